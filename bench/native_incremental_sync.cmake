# One incremental sync cycle that touches 20 of 1,000 rooms, in the real core against the fake home server.
add_executable(bench_native_incremental_sync ${CMAKE_CURRENT_LIST_DIR}/native_incremental_sync_bench.cpp)
target_include_directories(bench_native_incremental_sync PRIVATE ${PROJECT_SOURCE_DIR}/tests/native/timeline)
target_link_libraries(bench_native_incremental_sync PRIVATE diz_native_core diz_fake_homeserver benchmark::benchmark)
