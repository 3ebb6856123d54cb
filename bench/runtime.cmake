hex_bench(NAME runtime_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/runtime_bench.cpp
  DEPS hex_runtime hex_engine_ui hex_engine_sdl)
target_compile_definitions(runtime_bench PRIVATE HEX_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
