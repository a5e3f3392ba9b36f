# The community events screen's build for 100 upcoming events with 3,000 answers beside one read
# of the answers with their senders.
add_executable(bench_community_events ${CMAKE_CURRENT_LIST_DIR}/community_events_bench.cpp)
target_include_directories(bench_community_events PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(bench_community_events PRIVATE diz_calendar diz_calendar_screens diz_backend Qt6::Test
  benchmark::benchmark diz_qt_bench_main)
vynora_qt_defaults(bench_community_events)
