# The game server's load generator: a second process that drives one or more servers over
# loopback with the client's mix of requests (not a Google Benchmark binary: it reports
# throughput and latency of a timed run).
find_package(nlohmann_json 3 REQUIRED)
add_executable(server_load ${CMAKE_CURRENT_SOURCE_DIR}/server_load.cpp)
target_link_libraries(server_load PRIVATE nlohmann_json::nlohmann_json)
hex_warnings(server_load)
