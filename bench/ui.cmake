# The SDL platform provides the SVG rasteriser the vector sprites use (during warm-up only).
hex_bench(NAME ui_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ui_bench.cpp
  DEPS hex_gameplay hex_engine_ui hex_engine_sdl hex_engine_loop)
