# The cash book: one draw's figures of a book with 10,000 bookings on 4 accounts and the receipt
# parser over 200 lines, each beside one read of the same bookings alone.
add_executable(bench_cash_book ${CMAKE_CURRENT_LIST_DIR}/cash_book_bench.cpp)
target_link_libraries(bench_cash_book PRIVATE diz_club diz_backend benchmark::benchmark benchmark::benchmark_main)
vynora_qt_defaults(bench_cash_book)
