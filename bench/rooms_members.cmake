# Member loads of many rooms through the rooms' worker, against the native double.
add_executable(bench_rooms_members ${CMAKE_CURRENT_LIST_DIR}/rooms_members_bench.cpp)
target_include_directories(bench_rooms_members PRIVATE ${PROJECT_SOURCE_DIR}/tests/support
  ${PROJECT_SOURCE_DIR}/tests/support/native_double ${PROJECT_SOURCE_DIR}/tests/core/bridge)
target_compile_definitions(bench_rooms_members PRIVATE DIZ_DOUBLE_PATH="$<TARGET_FILE:diz_matrix_double>"
  DIZ_RUN_TASK_WITHOUT_GTEST)
target_link_libraries(bench_rooms_members PRIVATE diz_backend Qt6::Test benchmark::benchmark)
add_dependencies(bench_rooms_members diz_matrix_double)
vynora_qt_defaults(bench_rooms_members)
