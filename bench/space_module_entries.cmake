# The module entries of one channel as the chat page rebuilds them, in a space with 50 channels,
# 20 board plugins switched on and 10 boards of each plugin in every channel, beside the same
# room state reads alone.
add_executable(bench_space_module_entries ${CMAKE_CURRENT_LIST_DIR}/space_module_entries_bench.cpp)
target_include_directories(bench_space_module_entries PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_compile_definitions(bench_space_module_entries PRIVATE DIZ_RUN_TASK_WITHOUT_GTEST)
target_link_libraries(bench_space_module_entries PRIVATE diz_plugin_modules Qt6::Test benchmark::benchmark
  diz_qt_bench_main)
vynora_qt_defaults(bench_space_module_entries)
