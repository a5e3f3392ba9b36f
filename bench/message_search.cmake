# The in-chat search over a 5,000-message window with edits, against folding the edits alone.
add_executable(bench_message_search ${CMAKE_CURRENT_LIST_DIR}/message_search_bench.cpp)
target_include_directories(bench_message_search PRIVATE ${PROJECT_SOURCE_DIR}/tests/chat ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(bench_message_search PRIVATE diz_chat benchmark::benchmark diz_qt_bench_main)
vynora_qt_defaults(bench_message_search)
