# The sticker service against the fake app server's manifest on an injected clock.
set(_stk ${CMAKE_CURRENT_LIST_DIR})
vynora_add_test(sticker_service_test LABEL integration
  SOURCES ${_stk}/sticker_service_test.cpp
  LIBS diz_chat diz_fake_app_server diz_test_qt_main Qt6::Test)
target_include_directories(sticker_service_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/support
  ${PROJECT_SOURCE_DIR}/tests/app ${PROJECT_SOURCE_DIR}/tests/core/backend/mirror_caches)
vynora_qt_defaults(sticker_service_test)
