# The chat list's model over 2,000 mirrored rooms: a sync cycle that brings new messages to 20
# of them, and the rows it signals.
add_executable(bench_chat_list_model ${CMAKE_CURRENT_LIST_DIR}/chat_list_model_bench.cpp)
target_link_libraries(bench_chat_list_model PRIVATE diz_chatlist benchmark::benchmark diz_qt_bench_main)
vynora_qt_defaults(bench_chat_list_model)
