# The timeline engine on a stored room of 50,000 events: storing sync batches and reading windows.
add_executable(bench_native_timeline ${CMAKE_CURRENT_LIST_DIR}/native_timeline_bench.cpp)
target_include_directories(bench_native_timeline PRIVATE ${PROJECT_SOURCE_DIR}/tests/native/timeline)
target_link_libraries(bench_native_timeline PRIVATE diz_native_core benchmark::benchmark
  benchmark::benchmark_main)
