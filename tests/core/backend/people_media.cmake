# PeopleService, MediaService and the sending paths of the rooms on a whole account graph,
# against the scriptable native double.
set(_pm ${CMAKE_CURRENT_LIST_DIR}/people_media)
vynora_add_test(backend_people_media_test LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/native_calls/native_test_env.cpp
    ${_pm}/people_service_test.cpp
    ${_pm}/media_service_test.cpp
    ${_pm}/room_sending_test.cpp
    ${_pm}/lifetime_test.cpp
  LIBS diz_backend diz_test_qt_main Qt6::Test Qt6::Gui)
target_compile_definitions(backend_people_media_test PRIVATE DIZ_DOUBLE_PATH="$<TARGET_FILE:diz_matrix_double>")
target_include_directories(backend_people_media_test PRIVATE ${_pm} ${CMAKE_CURRENT_LIST_DIR}/native_calls
  ${CMAKE_CURRENT_LIST_DIR}/mirror_caches ${PROJECT_SOURCE_DIR}/tests/core/bridge
  ${PROJECT_SOURCE_DIR}/tests/support/native_double)
add_dependencies(backend_people_media_test diz_matrix_double)
vynora_qt_defaults(backend_people_media_test)
