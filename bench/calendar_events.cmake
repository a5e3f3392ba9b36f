# The calendar: one read of a room's 2,000 events and 30 categories (decode, UTC to local, sort,
# the rule of who may make an event), beside one read of the two types alone.
add_executable(bench_calendar_events ${CMAKE_CURRENT_LIST_DIR}/calendar_events_bench.cpp)
target_link_libraries(bench_calendar_events PRIVATE diz_calendar diz_backend benchmark::benchmark
  benchmark::benchmark_main)
vynora_qt_defaults(bench_calendar_events)
