# The event calendars' board list: the cards of 30 boards over 3,000 events in six data rooms,
# beside the six reads of the events alone.
add_executable(bench_event_calendar_boards ${CMAKE_CURRENT_LIST_DIR}/event_calendar_boards_bench.cpp)
target_link_libraries(bench_event_calendar_boards PRIVATE diz_calendar diz_backend benchmark::benchmark
  benchmark::benchmark_main)
vynora_qt_defaults(bench_event_calendar_boards)
