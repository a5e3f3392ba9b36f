# The debug protocol screen with 1,500 lines shown: the UI thread's time for one new line (the
# log's append, the list's row in and oldest row out, the frame), against formatting the line
# alone.
add_executable(bench_debug_log_view ${CMAKE_CURRENT_LIST_DIR}/debug_log_view_bench.cpp)
target_link_libraries(bench_debug_log_view PRIVATE diz_app diz_appplugin benchmark::benchmark)
vynora_qt_defaults(bench_debug_log_view)
