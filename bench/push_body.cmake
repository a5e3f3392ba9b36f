# The push worker's processing of one catch-up answer of 200 lines on a fake clock, against
# parsing the same lines alone.
add_executable(bench_push_body ${CMAKE_CURRENT_LIST_DIR}/push_body_bench.cpp)
target_include_directories(bench_push_body PRIVATE ${PROJECT_SOURCE_DIR}/tests/core/backend/mirror_caches
  ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(bench_push_body PRIVATE diz_notifications Qt6::Test benchmark::benchmark diz_qt_bench_main)
target_compile_definitions(bench_push_body PRIVATE DIZ_RUN_TASK_WITHOUT_GTEST)
vynora_qt_defaults(bench_push_body)
