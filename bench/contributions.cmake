# The contributions: one draw of the dues view with 500 members, 3 tiers and 5,000 payments,
# beside one read of the three contribution types alone.
add_executable(bench_contributions ${CMAKE_CURRENT_LIST_DIR}/contributions_bench.cpp)
target_link_libraries(bench_contributions PRIVATE diz_club_screens diz_club diz_backend benchmark::benchmark
  benchmark::benchmark_main)
vynora_qt_defaults(bench_contributions)
