# The member lists: a search and a column sort over 2,000 entries of 10 columns per keystroke
# beside one read of the same entries alone, and the CSV reader over a 5 MB file beside reading
# the file's bytes alone.
add_executable(bench_member_lists ${CMAKE_CURRENT_LIST_DIR}/member_lists_bench.cpp)
target_link_libraries(bench_member_lists PRIVATE diz_club diz_backend benchmark::benchmark benchmark::benchmark_main)
vynora_qt_defaults(bench_member_lists)
