# The message list of a chat of 5,000 messages, scrolled frame by frame offscreen and fed new
# messages at its bottom: the UI thread's time per frame against the 16.7 ms of a 60 Hz frame,
# and the rows' part alone as the floor.
add_executable(bench_message_list_view ${CMAKE_CURRENT_LIST_DIR}/message_list_view_bench.cpp)
target_link_libraries(bench_message_list_view PRIVATE diz_app diz_appplugin benchmark::benchmark)
vynora_qt_defaults(bench_message_list_view)
