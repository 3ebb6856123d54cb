hex_bench(NAME level_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/level_bench.cpp DEPS hex_level)
target_compile_definitions(level_bench PRIVATE HEX_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
