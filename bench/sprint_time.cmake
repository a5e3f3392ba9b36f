# What the capacities of one sprint cost: 14 days, 50 members with 5 exceptions each, their
# planned and booked hours, beside one read of the two time types alone (goal: under 2 ms).
add_executable(bench_sprint_time ${CMAKE_CURRENT_LIST_DIR}/sprint_time_bench.cpp)
target_link_libraries(bench_sprint_time PRIVATE diz_sprint Qt6::Test benchmark::benchmark diz_qt_bench_main)
vynora_qt_defaults(bench_sprint_time)
