# The expense reports: the store's rebuild over 3,000 messages (40 reports, 600 items, 300
# receipt photos and their superseded versions) beside one grouping pass alone, and the report's
# PDF for 200 items and 50 receipt photos of 1600 × 1600 beside decoding the photos alone, with
# the peak memory.
add_executable(bench_expense_report ${CMAKE_CURRENT_LIST_DIR}/expense_report_bench.cpp)
target_include_directories(bench_expense_report PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_compile_definitions(bench_expense_report PRIVATE DIZ_RUN_TASK_WITHOUT_GTEST)
target_link_libraries(bench_expense_report PRIVATE diz_expense_report Qt6::Gui Qt6::Test benchmark::benchmark)
vynora_qt_defaults(bench_expense_report)
