# The bulletin board: one board of 500 posts with 5,000 read marks (its list and unread count) and
# a list of 20 boards (their counts), each beside one read of the posts alone, plain and in a space
# whose vault is on.
add_executable(bench_bulletin_board ${CMAKE_CURRENT_LIST_DIR}/bulletin_board_bench.cpp)
target_link_libraries(bench_bulletin_board PRIVATE diz_club diz_backend benchmark::benchmark benchmark::benchmark_main)
vynora_qt_defaults(bench_bulletin_board)
