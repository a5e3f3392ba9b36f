# The member list of a room with 10,000 members through operation 57, live and from the store.
add_executable(bench_native_members ${CMAKE_CURRENT_LIST_DIR}/native_members_bench.cpp)
target_include_directories(bench_native_members PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(bench_native_members PRIVATE diz_bridge diz_fake_homeserver Qt6::Core Qt6::Test
  benchmark::benchmark)
target_compile_definitions(bench_native_members PRIVATE DIZ_NATIVE_LIB_PATH="$<TARGET_FILE:diz_matrix>"
  DIZ_RUN_TASK_WITHOUT_GTEST)
add_dependencies(bench_native_members diz_matrix)
vynora_qt_defaults(bench_native_members)
