# The call manager over rooms and sends held in memory, its ring deadline on a clock the test
# moves.
set(_ca ${CMAKE_CURRENT_LIST_DIR}/calls)
vynora_add_test(call_manager_test LABEL unit
  SOURCES ${_ca}/call_manager_test.cpp
  LIBS diz_backend diz_test_qt_main Qt6::Test)
target_include_directories(call_manager_test PRIVATE ${_ca} ${CMAKE_CURRENT_LIST_DIR}/mirror_caches
  ${PROJECT_SOURCE_DIR}/tests/support)
vynora_qt_defaults(call_manager_test)
