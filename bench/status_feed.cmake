# One reload of the status feed over 200 status rooms of 20 posts each, on the real native core
# against the fake home server, beside opening and closing the same timelines alone.
if(TARGET diz_integration_support AND TARGET diz_feed)
  add_executable(bench_status_feed ${CMAKE_CURRENT_LIST_DIR}/status_feed_bench.cpp)
  target_include_directories(bench_status_feed PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_link_libraries(bench_status_feed PRIVATE diz_feed diz_integration_support Qt6::Test benchmark::benchmark)
  target_compile_definitions(bench_status_feed PRIVATE DIZ_RUN_TASK_WITHOUT_GTEST)
  vynora_qt_defaults(bench_status_feed)
endif()
