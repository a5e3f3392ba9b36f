# A burst of sends and state reads through the core's Matrix client against the fake home server
# over HTTPS: one client for the whole burst, and a new client per request as the floor.
add_executable(bench_native_request_burst ${CMAKE_CURRENT_LIST_DIR}/native_request_burst_bench.cpp)
target_link_libraries(bench_native_request_burst PRIVATE diz_native_core diz_fake_homeserver benchmark::benchmark
  benchmark::benchmark_main)
