# The chats tab over 2,000 rooms, scrolled frame by frame offscreen: the UI thread's time per
# frame against the 16.7 ms of a 60 Hz frame, and the model's part alone as the floor; the frames
# of a theme change over it against frames without one.
add_executable(bench_chat_list_view ${CMAKE_CURRENT_LIST_DIR}/chat_list_view_bench.cpp)
target_link_libraries(bench_chat_list_view PRIVATE diz_app diz_appplugin diz_settings benchmark::benchmark)
vynora_qt_defaults(bench_chat_list_view)
