# The lists family's stores on the UI thread: one rebuild of a shopping, a to-do and a vote store
# over 3,000 messages (300 list records, 2,000 votes, the rest chat), and a burst of 50 timeline
# changes with four stores of the room open, beside one pass grouping the snapshot alone.
add_executable(bench_list_stores ${CMAKE_CURRENT_LIST_DIR}/list_stores_bench.cpp)
target_include_directories(bench_list_stores PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_compile_definitions(bench_list_stores PRIVATE DIZ_RUN_TASK_WITHOUT_GTEST)
target_link_libraries(bench_list_stores PRIVATE diz_lists Qt6::Test benchmark::benchmark diz_qt_bench_main)
vynora_qt_defaults(bench_list_stores)
