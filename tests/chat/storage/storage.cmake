# The encrypted file store over a secure store in memory, and over the real keychain in a D-Bus
# session of its own.
set(_stg ${CMAKE_CURRENT_LIST_DIR})
vynora_add_test(encrypted_file_store_test UNREGISTERED
  SOURCES ${_stg}/encrypted_file_store_test.cpp
  LIBS diz_chat diz_test_qt_main Qt6::Test OpenSSL::Crypto)
target_include_directories(encrypted_file_store_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/app)
vynora_qt_defaults(encrypted_file_store_test)
add_test(NAME encrypted_file_store_test COMMAND encrypted_file_store_test --gtest_filter=EncryptedFileStoreTest.*)
set_tests_properties(encrypted_file_store_test PROPERTIES LABELS unit TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
vynora_add_bus_test(encrypted_file_store_keychain_test TARGET encrypted_file_store_test BUS keyring
  FILTER EncryptedFileStoreKeychain.* LABEL integration)

# The keyboard dictionary on an injected clock, with its word list files made in the test and
# the lists the build generated.
vynora_add_test(keyboard_dictionary_test LABEL unit
  SOURCES ${_stg}/keyboard_dictionary_test.cpp
  LIBS diz_chat diz_test_qt_main Qt6::Test)
target_include_directories(keyboard_dictionary_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/app
  ${PROJECT_SOURCE_DIR}/tests/core/backend/mirror_caches)
add_dependencies(keyboard_dictionary_test vynora_word_lists)
vynora_qt_defaults(keyboard_dictionary_test)
