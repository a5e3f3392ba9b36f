# Opening a room of 5,000 messages and paging back 30 at a time to its start: each page through
# the bridge from the native double into the room timeline and the message list's model.
add_executable(bench_message_list ${CMAKE_CURRENT_LIST_DIR}/message_list_bench.cpp)
target_include_directories(bench_message_list PRIVATE ${PROJECT_SOURCE_DIR}/tests/support
  ${PROJECT_SOURCE_DIR}/tests/support/native_double ${PROJECT_SOURCE_DIR}/tests/core/bridge)
target_compile_definitions(bench_message_list PRIVATE DIZ_DOUBLE_PATH="$<TARGET_FILE:diz_matrix_double>"
  DIZ_RUN_TASK_WITHOUT_GTEST)
target_link_libraries(bench_message_list PRIVATE diz_chat Qt6::Test benchmark::benchmark diz_qt_bench_main)
add_dependencies(bench_message_list diz_matrix_double)
vynora_qt_defaults(bench_message_list)
