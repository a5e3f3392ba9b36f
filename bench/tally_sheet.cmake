# The tally: one sheet's items of a space holding 50 sheets with 100 items each, and the sheet's
# redraw after one stroke notice, beside one read of the item type alone.
add_executable(bench_tally_sheet ${CMAKE_CURRENT_LIST_DIR}/tally_sheet_bench.cpp)
target_include_directories(bench_tally_sheet PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_compile_definitions(bench_tally_sheet PRIVATE DIZ_RUN_TASK_WITHOUT_GTEST)
target_link_libraries(bench_tally_sheet PRIVATE diz_tally_screens Qt6::Test benchmark::benchmark diz_qt_bench_main)
vynora_qt_defaults(bench_tally_sheet)
