# Room state access, sending and the reload after sending, and the composition of the backend,
# against the scriptable native double.
set(_sa ${CMAKE_CURRENT_LIST_DIR}/state_access)
set(_sa_env ${CMAKE_CURRENT_LIST_DIR}/native_calls/native_test_env.cpp)

vynora_add_test(state_access_test LABEL unit
  SOURCES
    ${_sa_env}
    ${_sa}/pending_writes_test.cpp
    ${_sa}/room_state_access_test.cpp
    ${_sa}/send_and_reload_test.cpp
    ${_sa}/access_lifetime_test.cpp
    ${_sa}/service_lifetime_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/native_calls/outbox_road.cpp
  LIBS diz_backend diz_test_qt_main Qt6::Test)

vynora_add_test(compose_backend_test LABEL unit
  SOURCES
    ${_sa_env}
    ${_sa}/compose_backend_test.cpp
  LIBS diz_backend diz_test_qt_main Qt6::Test)

foreach(_t state_access_test compose_backend_test)
  target_compile_definitions(${_t} PRIVATE DIZ_DOUBLE_PATH="$<TARGET_FILE:diz_matrix_double>")
  target_include_directories(${_t} PRIVATE ${_sa} ${CMAKE_CURRENT_LIST_DIR}/native_calls
    ${CMAKE_CURRENT_LIST_DIR}/mirror_caches
    ${PROJECT_SOURCE_DIR}/tests/core/bridge ${PROJECT_SOURCE_DIR}/tests/support/native_double)
  add_dependencies(${_t} diz_matrix_double)
  vynora_qt_defaults(${_t})
endforeach()

# Its own process: nothing in it installs a backend.
vynora_add_test(backend_not_installed_test LABEL unit
  SOURCES ${_sa}/backend_not_installed_test.cpp
  LIBS diz_backend)
vynora_qt_defaults(backend_not_installed_test)
