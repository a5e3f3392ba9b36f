# Native session, the native-or-fallback calls, the error classifier and the state outbox,
# against the scriptable native double.
set(_nc ${CMAKE_CURRENT_LIST_DIR}/native_calls)
vynora_add_test(backend_native_calls_test LABEL unit
  SOURCES
    ${_nc}/native_test_env.cpp
    ${_nc}/outbox_road.cpp
    ${_nc}/refusal_and_classifier_test.cpp
    ${_nc}/native_session_test.cpp
    ${_nc}/native_or_fallback_test.cpp
    ${_nc}/korb_eintrag_test.cpp
    ${_nc}/state_outbox_store_test.cpp
    ${_nc}/state_outbox_test.cpp
    ${_nc}/state_outbox_sender_test.cpp
    ${_nc}/outbox_lifetime_test.cpp
  LIBS diz_backend diz_test_qt_main Qt6::Test)
target_compile_definitions(backend_native_calls_test PRIVATE DIZ_DOUBLE_PATH="$<TARGET_FILE:diz_matrix_double>")
target_include_directories(backend_native_calls_test PRIVATE ${_nc} ${PROJECT_SOURCE_DIR}/tests/core/bridge
  ${PROJECT_SOURCE_DIR}/tests/support/native_double)
add_dependencies(backend_native_calls_test diz_matrix_double)
vynora_qt_defaults(backend_native_calls_test)
