# The sync loop on a clock the test moves, with native calls the test answers; the mirror
# service's opening and its start trigger against the scriptable double.
set(_ml ${CMAKE_CURRENT_LIST_DIR}/mirror_loop)

vynora_add_test(mirror_sync_loop_test LABEL unit
  SOURCES ${_ml}/sync_loop_test.cpp
  LIBS diz_backend diz_test_qt_main Qt6::Test)
target_include_directories(mirror_sync_loop_test PRIVATE ${_ml} ${CMAKE_CURRENT_LIST_DIR}/mirror_caches)
vynora_qt_defaults(mirror_sync_loop_test)
