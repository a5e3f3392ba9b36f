# The room vault: the envelope and its cipher, key rings and ring ids, the ring store with its
# timers on a clock the test moves, and the vault on the account's state road against the
# scriptable double.
set(_vt ${CMAKE_CURRENT_LIST_DIR}/vault)
vynora_add_test(vault_envelope_test LABEL unit
  SOURCES ${_vt}/vault_envelope_test.cpp
  LIBS diz_backend)
vynora_qt_defaults(vault_envelope_test)

vynora_add_test(vault_rings_test LABEL unit
  SOURCES ${_vt}/vault_key_ring_test.cpp ${_vt}/vault_ring_store_test.cpp
  LIBS diz_backend diz_test_qt_main Qt6::Test)
target_include_directories(vault_rings_test PRIVATE ${CMAKE_CURRENT_LIST_DIR}/mirror_caches)
vynora_qt_defaults(vault_rings_test)

vynora_add_test(room_vault_test LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/native_calls/native_test_env.cpp
    ${_vt}/room_vault_test.cpp
    ${_vt}/opened_items_test.cpp
  LIBS diz_backend diz_test_qt_main Qt6::Test)
target_compile_definitions(room_vault_test PRIVATE DIZ_DOUBLE_PATH="$<TARGET_FILE:diz_matrix_double>")
target_include_directories(room_vault_test PRIVATE ${CMAKE_CURRENT_LIST_DIR}/state_access
  ${CMAKE_CURRENT_LIST_DIR}/native_calls ${PROJECT_SOURCE_DIR}/tests/core/bridge
  ${PROJECT_SOURCE_DIR}/tests/support/native_double)
add_dependencies(room_vault_test diz_matrix_double)
vynora_qt_defaults(room_vault_test)
