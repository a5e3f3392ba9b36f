# The rooms of an account: the queries and their background loads, the member worker, the room
# operations and room creation, the read markers. Native calls run through the real bridge
# against the scriptable double.
set(_rm ${CMAKE_CURRENT_LIST_DIR}/rooms)
vynora_add_test(rooms_facade_test LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/mirror_caches/native_fixture.cpp
    ${_rm}/account_switch_test.cpp
    ${_rm}/member_worker_test.cpp
    ${_rm}/presence_lifecycle_test.cpp
    ${_rm}/room_questions_test.cpp
    ${_rm}/room_operations_test.cpp
    ${_rm}/room_queries_test.cpp
  LIBS diz_backend diz_test_qt_main Qt6::Test)
target_include_directories(rooms_facade_test PRIVATE ${_rm} ${CMAKE_CURRENT_LIST_DIR}/mirror_caches
  ${CMAKE_CURRENT_LIST_DIR}/mirror_cycle
  ${PROJECT_SOURCE_DIR}/tests/core/bridge
  ${PROJECT_SOURCE_DIR}/tests/support
  ${PROJECT_SOURCE_DIR}/tests/support/native_double)
target_compile_definitions(rooms_facade_test PRIVATE DIZ_DOUBLE_PATH="$<TARGET_FILE:diz_matrix_double>")
add_dependencies(rooms_facade_test diz_matrix_double)
vynora_qt_defaults(rooms_facade_test)
