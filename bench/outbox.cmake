# Delivering a full state outbox (1,000 entries in 50 room|type groups) against the native double.
add_executable(bench_outbox ${CMAKE_CURRENT_LIST_DIR}/outbox_bench.cpp
  ${PROJECT_SOURCE_DIR}/tests/core/backend/native_calls/outbox_road.cpp)
target_include_directories(bench_outbox PRIVATE ${PROJECT_SOURCE_DIR}/tests/support
  ${PROJECT_SOURCE_DIR}/tests/support/native_double ${PROJECT_SOURCE_DIR}/tests/core/bridge
  ${PROJECT_SOURCE_DIR}/tests/core/backend/native_calls)
target_compile_definitions(bench_outbox PRIVATE DIZ_DOUBLE_PATH="$<TARGET_FILE:diz_matrix_double>"
  DIZ_RUN_TASK_WITHOUT_GTEST)
target_link_libraries(bench_outbox PRIVATE diz_backend Qt6::Test benchmark::benchmark diz_qt_bench_main)
add_dependencies(bench_outbox diz_matrix_double)
vynora_qt_defaults(bench_outbox)
