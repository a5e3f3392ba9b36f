# The fold of a timeline-backed plugin store: 3,000 messages of four record types, a third of
# them superseded, beside taking the timeline's message snapshot alone, in the same run.
add_executable(bench_timeline_fold ${CMAKE_CURRENT_LIST_DIR}/timeline_fold_bench.cpp)
target_include_directories(bench_timeline_fold PRIVATE ${PROJECT_SOURCE_DIR}/tests/support
  ${PROJECT_SOURCE_DIR}/tests/plugins)
target_compile_definitions(bench_timeline_fold PRIVATE DIZ_RUN_TASK_WITHOUT_GTEST)
target_link_libraries(bench_timeline_fold PRIVATE diz_plugins Qt6::Test benchmark::benchmark diz_qt_bench_main)
vynora_qt_defaults(bench_timeline_fold)
