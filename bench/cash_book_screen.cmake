# The cash book screen's redraw after a filter chip: the rows of a year with 10,000 bookings
# filtered and handed to the screen's row model, beside filtering them into a plain list alone.
add_executable(bench_cash_book_screen ${CMAKE_CURRENT_LIST_DIR}/cash_book_screen_bench.cpp)
target_link_libraries(bench_cash_book_screen PRIVATE diz_club_screens diz_qt_bench_main benchmark::benchmark)
vynora_qt_defaults(bench_cash_book_screen)
