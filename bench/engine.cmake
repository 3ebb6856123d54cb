hex_bench(NAME engine_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/engine_bench.cpp
  DEPS hex_engine_loop)
