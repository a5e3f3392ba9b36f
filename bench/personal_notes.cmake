# The personal notes: the store's rebuild over 3,000 messages of the notes room (600 notes in
# 2,400 versions, 150 folder versions, 300 attachments, chat) beside one grouping pass alone.
add_executable(bench_personal_notes ${CMAKE_CURRENT_LIST_DIR}/personal_notes_bench.cpp)
target_include_directories(bench_personal_notes PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_compile_definitions(bench_personal_notes PRIVATE DIZ_RUN_TASK_WITHOUT_GTEST)
target_link_libraries(bench_personal_notes PRIVATE diz_notes Qt6::Test benchmark::benchmark diz_qt_bench_main)
vynora_qt_defaults(bench_personal_notes)
