# Filling the state cache: memory per cached event and the time to fill.
add_executable(bench_state_cache ${CMAKE_CURRENT_LIST_DIR}/state_cache_bench.cpp)
target_link_libraries(bench_state_cache PRIVATE diz_backend benchmark::benchmark benchmark::benchmark_main)
vynora_qt_defaults(bench_state_cache)
