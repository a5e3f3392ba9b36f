# What a kanban board screen's reload costs on the UI thread for 8 columns of 60 cards: the three
# loaders with the cards grouped by column once and the board's rows set into its model, beside
# the three loaders alone (goal: under 8 ms).
add_executable(bench_kanban_board ${CMAKE_CURRENT_LIST_DIR}/kanban_board_bench.cpp)
target_link_libraries(bench_kanban_board PRIVATE diz_kanban_screens Qt6::Test benchmark::benchmark diz_qt_bench_main)
vynora_qt_defaults(bench_kanban_board)
