# Room state access, sending and the reload after sending, the composition of the backend with
# its slots and the least of the neighbouring services these need.
target_sources(diz_backend PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/backend_access.cpp
  ${CMAKE_CURRENT_LIST_DIR}/backend_slots.cpp
  ${CMAKE_CURRENT_LIST_DIR}/call_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/compose_backend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/crypto_service.h
  ${CMAKE_CURRENT_LIST_DIR}/diz_backend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/media_service.h
  ${CMAKE_CURRENT_LIST_DIR}/mirror_service.cpp
  ${CMAKE_CURRENT_LIST_DIR}/open_timelines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pending_writes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/people_service.h
  ${CMAKE_CURRENT_LIST_DIR}/push_rule_api.h
  ${CMAKE_CURRENT_LIST_DIR}/push_rule_service.h
  ${CMAKE_CURRENT_LIST_DIR}/refresh_timelines_after_send.cpp
  ${CMAKE_CURRENT_LIST_DIR}/room_state_access.cpp
  ${CMAKE_CURRENT_LIST_DIR}/room_timeline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/room_vault.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rooms_facade.cpp
  ${CMAKE_CURRENT_LIST_DIR}/state_content_map.h
  ${CMAKE_CURRENT_LIST_DIR}/state_write_key.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vault_exchange_service.h
  ${CMAKE_CURRENT_LIST_DIR}/vault_ring_exchange.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vault_ring_store.cpp
)
target_link_libraries(diz_backend PUBLIC nlohmann_json::nlohmann_json QCoro6::Core)
