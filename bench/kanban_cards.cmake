# What loading one kanban board's cards costs on the UI thread, in a space with 5 boards and
# 2,500 cards, beside one read of the cards' state type alone (goal: under 3 ms).
add_executable(bench_kanban_cards ${CMAKE_CURRENT_LIST_DIR}/kanban_cards_bench.cpp)
target_link_libraries(bench_kanban_cards PRIVATE diz_kanban Qt6::Test benchmark::benchmark diz_qt_bench_main)
vynora_qt_defaults(bench_kanban_cards)
