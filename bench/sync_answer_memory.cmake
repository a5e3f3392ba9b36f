# The memory one sync answer costs while it is read, against the tree it leaves.
add_executable(bench_sync_answer_memory ${CMAKE_CURRENT_LIST_DIR}/sync_answer_memory_bench.cpp)
target_link_libraries(bench_sync_answer_memory PRIVATE diz_native_net benchmark::benchmark)
