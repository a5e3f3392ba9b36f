# The calendar: one read of a room's 2,000 events and 30 categories (decode, UTC to local, sort,
# the rule of who may make an event), beside one read of the two types alone.
# And the calendar screen's redraw after a tap on a day, beside the pass grouping the events by day.
add_executable(bench_calendar_events ${CMAKE_CURRENT_LIST_DIR}/calendar_events_bench.cpp)
target_include_directories(bench_calendar_events PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_compile_definitions(bench_calendar_events PRIVATE DIZ_RUN_TASK_WITHOUT_GTEST)
target_link_libraries(bench_calendar_events PRIVATE diz_calendar diz_calendar_screens diz_backend Qt6::Test
  benchmark::benchmark diz_qt_bench_main)
vynora_qt_defaults(bench_calendar_events)
