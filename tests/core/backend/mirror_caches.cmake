# The room mirror, the state cache, its fill and the power-level check, the account-data cache and
# store. The native calls run through the real bridge against the scriptable double.
set(_mc ${CMAKE_CURRENT_LIST_DIR}/mirror_caches)

vynora_add_test(mirror_caches_test LABEL unit
  SOURCES
    ${_mc}/account_data_test.cpp
    ${_mc}/native_fixture.cpp
    ${_mc}/power_level_check_test.cpp
    ${_mc}/room_mirror_test.cpp
    ${_mc}/room_state_api_test.cpp
    ${_mc}/room_state_fill_test.cpp
    ${_mc}/room_state_fill_write_test.cpp
    ${_mc}/state_cache_test.cpp
  LIBS diz_backend diz_test_qt_main Qt6::Test)
target_include_directories(mirror_caches_test PRIVATE ${_mc}
  ${PROJECT_SOURCE_DIR}/tests/core/bridge
  ${PROJECT_SOURCE_DIR}/tests/support/native_double)
target_compile_definitions(mirror_caches_test PRIVATE DIZ_DOUBLE_PATH="$<TARGET_FILE:diz_matrix_double>")
add_dependencies(mirror_caches_test diz_matrix_double)
vynora_qt_defaults(mirror_caches_test)
