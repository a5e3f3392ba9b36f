# The device's stores: the preferences file in temporary folders, and the keychain store against
# a secret service of its own (open, and locked) and against none, each in a D-Bus session of its
# own.
set(_st ${CMAKE_CURRENT_LIST_DIR}/storage)

vynora_add_test(preferences_store_test LABEL unit
  SOURCES ${_st}/preferences_store_test.cpp
  LIBS diz_backend diz_test_qt_main Qt6::Test)
target_include_directories(preferences_store_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/app)
vynora_qt_defaults(preferences_store_test)

vynora_add_test(keychain_secure_store_test UNREGISTERED
  SOURCES ${_st}/keychain_secure_store_test.cpp
  LIBS diz_backend diz_test_qt_main Qt6::Test)
target_include_directories(keychain_secure_store_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/app)
vynora_qt_defaults(keychain_secure_store_test)
vynora_add_bus_test(keychain_with_secret_service_test TARGET keychain_secure_store_test BUS keyring
  FILTER KeychainWithSecretService.* LABEL integration)
vynora_add_bus_test(keychain_locked_test TARGET keychain_secure_store_test BUS keyring
  FILTER KeychainLocked.* LABEL integration)
vynora_add_bus_test(keychain_without_secret_service_test TARGET keychain_secure_store_test BUS empty
  FILTER KeychainWithoutSecretService.* LABEL integration)
