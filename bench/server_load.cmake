# The game server's load generator: a second process that drives one or more servers over
# loopback with the client's mix of requests (not a Google Benchmark binary: it reports
# throughput and latency of a timed run).
find_package(nlohmann_json 3 REQUIRED)
add_executable(server_load ${CMAKE_CURRENT_SOURCE_DIR}/server_load.cpp)
target_link_libraries(server_load PRIVATE nlohmann_json::nlohmann_json)
hex_warnings(server_load)

# A two-second smoke run in the suite: the generator, the server and the read-back still work
# together (the figures come from the long runs in server/README.md, never from here).
if(HEX_BUILD_TESTS)
  add_test(NAME server_load_smoke
    COMMAND sh -c "rm -f \"$1\"*; exec \"$2\" --server \"$3\" --db \"sqlite:$1\" --rate 200 --seconds 2 --connections 8 --players 40"
            sh ${PROJECT_BINARY_DIR}/server-load-smoke.db $<TARGET_FILE:server_load> $<TARGET_FILE:hexserver>)
  set_tests_properties(server_load_smoke PROPERTIES LABELS server TIMEOUT 60)
endif()
