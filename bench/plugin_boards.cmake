# The boards of the plugins: a space's 1,000 config entries read as boards, and a move of 1,000
# entries between channels, each beside its floor in the same run.
add_executable(bench_plugin_boards ${CMAKE_CURRENT_LIST_DIR}/plugin_boards_bench.cpp)
target_include_directories(bench_plugin_boards PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_compile_definitions(bench_plugin_boards PRIVATE DIZ_RUN_TASK_WITHOUT_GTEST)
target_link_libraries(bench_plugin_boards PRIVATE diz_plugins Qt6::Test benchmark::benchmark diz_qt_bench_main)
vynora_qt_defaults(bench_plugin_boards)
