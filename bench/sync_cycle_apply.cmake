# Applying one sync cycle to the room mirror and the caches, with the change notices.
add_executable(bench_sync_cycle_apply ${CMAKE_CURRENT_LIST_DIR}/sync_cycle_apply_bench.cpp)
target_link_libraries(bench_sync_cycle_apply PRIVATE diz_backend benchmark::benchmark benchmark::benchmark_main)
vynora_qt_defaults(bench_sync_cycle_apply)
