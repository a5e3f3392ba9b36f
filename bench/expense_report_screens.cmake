# The report screen's redraw after one store change for a report of 300 positions of the three
# kinds with 100 receipt photos, beside the report's totals alone.
add_executable(bench_expense_report_screens ${CMAKE_CURRENT_LIST_DIR}/expense_report_screens_bench.cpp)
target_include_directories(bench_expense_report_screens PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_compile_definitions(bench_expense_report_screens PRIVATE DIZ_RUN_TASK_WITHOUT_GTEST)
target_link_libraries(bench_expense_report_screens PRIVATE diz_expense_report_screens Qt6::Gui Qt6::Test
  benchmark::benchmark)
vynora_qt_defaults(bench_expense_report_screens)
