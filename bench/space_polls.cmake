# The space polls screen: a space with 50 polls and 2,000 vote entries refreshing its list after
# a vote, beside one read of the vote states in the same run.
add_executable(bench_space_polls ${CMAKE_CURRENT_LIST_DIR}/space_polls_bench.cpp)
target_include_directories(bench_space_polls PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_compile_definitions(bench_space_polls PRIVATE DIZ_RUN_TASK_WITHOUT_GTEST)
target_link_libraries(bench_space_polls PRIVATE diz_list_screens Qt6::Test benchmark::benchmark diz_qt_bench_main)
vynora_qt_defaults(bench_space_polls)
