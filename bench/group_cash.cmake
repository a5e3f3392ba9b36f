# The group cash on the UI thread: the chat store's rebuild over 3,000 messages (800 expense
# entries, 100 config versions, the rest chat) beside one pass over the same snapshot, and a
# space box's expenses with balances and payments over 5,000 expense state entries of 40 persons
# beside the state read of those entries alone; and the box screen's update after one expense
# arrives in a box of 2,000 expenses and 30 persons (balances, suggestions, chart sections and the
# changed rows) beside computing the balances alone.
add_executable(bench_group_cash ${CMAKE_CURRENT_LIST_DIR}/group_cash_bench.cpp)
target_include_directories(bench_group_cash PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_compile_definitions(bench_group_cash PRIVATE DIZ_RUN_TASK_WITHOUT_GTEST)
target_link_libraries(bench_group_cash PRIVATE diz_group_cash diz_group_cash_screens Qt6::Test benchmark::benchmark diz_qt_bench_main)
vynora_qt_defaults(bench_group_cash)
