# The personal notes' list: the rows after one note changed, 600 notes in 40 folders, every
# folder open, beside the store's notesInFolder over all folders alone.
add_executable(bench_personal_notes_list ${CMAKE_CURRENT_LIST_DIR}/personal_notes_list_bench.cpp)
target_include_directories(bench_personal_notes_list PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_compile_definitions(bench_personal_notes_list PRIVATE DIZ_RUN_TASK_WITHOUT_GTEST)
target_link_libraries(bench_personal_notes_list PRIVATE diz_notes diz_notes_screens Qt6::Test benchmark::benchmark
  diz_qt_bench_main)
vynora_qt_defaults(bench_personal_notes_list)
