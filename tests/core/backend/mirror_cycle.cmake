# What a sync cycle feeds and what follows it: the apply of its result, the room snapshots, the
# device messages, the work after the cycle, the room time backfill and summary catch-up, the
# mirror readers. Native calls run through the real bridge against the scriptable double.
set(_cy ${CMAKE_CURRENT_LIST_DIR}/mirror_cycle)
vynora_add_test(mirror_cycle_test LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/mirror_caches/native_fixture.cpp
    ${_cy}/account_graph_cycle_test.cpp
    ${_cy}/after_sync_round_test.cpp
    ${_cy}/cycle_lifetime_test.cpp
    ${_cy}/device_messages_test.cpp
    ${_cy}/mirror_readers_test.cpp
    ${_cy}/room_backfill_test.cpp
    ${_cy}/room_snapshot_writer_test.cpp
    ${_cy}/summary_catch_up_test.cpp
    ${_cy}/sync_cycle_apply_test.cpp
  LIBS diz_backend diz_test_qt_main Qt6::Test)
target_include_directories(mirror_cycle_test PRIVATE ${_cy} ${CMAKE_CURRENT_LIST_DIR}/mirror_caches
  ${CMAKE_CURRENT_LIST_DIR}/calls
  ${PROJECT_SOURCE_DIR}/tests/core/bridge
  ${PROJECT_SOURCE_DIR}/tests/support/native_double)
target_compile_definitions(mirror_cycle_test PRIVATE DIZ_DOUBLE_PATH="$<TARGET_FILE:diz_matrix_double>")
add_dependencies(mirror_cycle_test diz_matrix_double)
vynora_qt_defaults(mirror_cycle_test)
