hex_bench(NAME render3d_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/render3d_bench.cpp
  DEPS hex_engine_render hex_app_demo hex_engine_loop hex_board)
