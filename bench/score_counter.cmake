# The score counter's channel list: a space of 30 channels with 50 games each built, beside the
# 30 reads of the channels' game states in the same run.
add_executable(bench_score_counter ${CMAKE_CURRENT_LIST_DIR}/score_counter_bench.cpp)
target_include_directories(bench_score_counter PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_compile_definitions(bench_score_counter PRIVATE DIZ_RUN_TASK_WITHOUT_GTEST)
target_link_libraries(bench_score_counter PRIVATE diz_score_counter Qt6::Test benchmark::benchmark diz_qt_bench_main)
vynora_qt_defaults(bench_score_counter)
