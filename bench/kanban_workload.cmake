# What building a kanban board's workload page costs on the UI thread: a board of 1,000 cards of 30
# assignees, its columns, the availabilities of the linked planning, beside one load of the
# board's cards alone (goal: under 3 ms).
add_executable(bench_kanban_workload ${CMAKE_CURRENT_LIST_DIR}/kanban_workload_bench.cpp)
target_link_libraries(bench_kanban_workload PRIVATE diz_kanban diz_sprint Qt6::Test benchmark::benchmark
  diz_qt_bench_main)
vynora_qt_defaults(bench_kanban_workload)
