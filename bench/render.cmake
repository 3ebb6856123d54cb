# The demo scene lives in app/.
hex_bench(NAME render_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/render_bench.cpp
  DEPS hex_app_demo hex_engine_gfx hex_engine_loop)
