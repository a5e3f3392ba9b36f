# Native session, the native-or-fallback call shapes, the error classifier and the state outbox.
target_sources(diz_backend PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/backend_error_classifier.cpp
  ${CMAKE_CURRENT_LIST_DIR}/error_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/korb_eintrag.cpp
  ${CMAKE_CURRENT_LIST_DIR}/native_calls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/native_session_provider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/state_outbox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/state_outbox_sender.cpp
  ${CMAKE_CURRENT_LIST_DIR}/state_outbox_store.cpp
)
