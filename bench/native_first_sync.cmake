# The first sync of 1,000 rooms from the fake home server through the bridge and the real core.
add_executable(bench_native_first_sync ${CMAKE_CURRENT_LIST_DIR}/native_first_sync_bench.cpp)
target_include_directories(bench_native_first_sync PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(bench_native_first_sync PRIVATE diz_bridge diz_fake_homeserver Qt6::Core Qt6::Test
  benchmark::benchmark)
target_compile_definitions(bench_native_first_sync PRIVATE DIZ_NATIVE_LIB_PATH="$<TARGET_FILE:diz_matrix>"
  DIZ_RUN_TASK_WITHOUT_GTEST)
add_dependencies(bench_native_first_sync diz_matrix)
vynora_qt_defaults(bench_native_first_sync)
