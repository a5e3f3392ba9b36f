# The keyboard dictionary's suggest and pruning at 20,000 words and the encrypted file store at
# 15 MiB, each against its floor.
add_executable(bench_composer_helpers ${CMAKE_CURRENT_LIST_DIR}/composer_helpers_bench.cpp)
target_include_directories(bench_composer_helpers PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_compile_definitions(bench_composer_helpers PRIVATE DIZ_RUN_TASK_WITHOUT_GTEST)
target_link_libraries(bench_composer_helpers PRIVATE diz_chat Qt6::Test benchmark::benchmark diz_qt_bench_main)
vynora_qt_defaults(bench_composer_helpers)
