# The sync loop on a clock the test moves, with native calls the test answers; the mirror
# service's opening and its start trigger against the scriptable double.
set(_ml ${CMAKE_CURRENT_LIST_DIR}/mirror_loop)

vynora_add_test(mirror_sync_loop_test LABEL unit
  SOURCES ${_ml}/sync_loop_test.cpp
  LIBS diz_backend diz_test_qt_main Qt6::Test)
target_include_directories(mirror_sync_loop_test PRIVATE ${_ml} ${CMAKE_CURRENT_LIST_DIR}/mirror_caches)
vynora_qt_defaults(mirror_sync_loop_test)

vynora_add_test(mirror_service_test LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/native_calls/native_test_env.cpp
    ${_ml}/mirror_service_test.cpp
  LIBS diz_backend diz_test_qt_main Qt6::Test)
target_compile_definitions(mirror_service_test PRIVATE DIZ_DOUBLE_PATH="$<TARGET_FILE:diz_matrix_double>")
target_include_directories(mirror_service_test PRIVATE ${_ml} ${CMAKE_CURRENT_LIST_DIR}/mirror_caches
  ${CMAKE_CURRENT_LIST_DIR}/native_calls ${PROJECT_SOURCE_DIR}/tests/core/bridge
  ${PROJECT_SOURCE_DIR}/tests/support/native_double)
add_dependencies(mirror_service_test diz_matrix_double)
vynora_qt_defaults(mirror_service_test)

vynora_add_test(first_sync_wait_test LABEL unit
  SOURCES ${_ml}/first_sync_wait_test.cpp
  LIBS diz_backend diz_test_qt_main Qt6::Test)
target_include_directories(first_sync_wait_test PRIVATE ${_ml} ${CMAKE_CURRENT_LIST_DIR}/mirror_caches)
vynora_qt_defaults(first_sync_wait_test)
