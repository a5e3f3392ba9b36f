# The community wiki's search: one keystroke over 500 articles of 28,000 characters of plain text,
# beside one read of the room's article states in the same run.
add_executable(bench_wiki_search ${CMAKE_CURRENT_LIST_DIR}/wiki_search_bench.cpp)
target_include_directories(bench_wiki_search PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_compile_definitions(bench_wiki_search PRIVATE DIZ_RUN_TASK_WITHOUT_GTEST)
target_link_libraries(bench_wiki_search PRIVATE diz_wiki Qt6::Test benchmark::benchmark diz_qt_bench_main)
vynora_qt_defaults(bench_wiki_search)
