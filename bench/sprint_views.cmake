# What the planning's timeline (20 dated sprints, 30 members with time data, 60 days; goal under
# 8 ms) and one sprint's workload (200 items, 30 members; goal under 3 ms) cost, beside one read of
# the two time types alone.
add_executable(bench_sprint_views ${CMAKE_CURRENT_LIST_DIR}/sprint_views_bench.cpp)
target_link_libraries(bench_sprint_views PRIVATE diz_sprint Qt6::Test benchmark::benchmark diz_qt_bench_main)
vynora_qt_defaults(bench_sprint_views)
