hex_bench(NAME sound_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/sound_bench.cpp
  DEPS hex_services_sound hex_engine_audio hex_engine_assets)
