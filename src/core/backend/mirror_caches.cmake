# The room mirror, the state cache with its sync, and the account-data cache and store.
target_sources(diz_backend PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/account_data_api.cpp
  ${CMAKE_CURRENT_LIST_DIR}/account_data_cache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/account_data_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/account_data_watch.h
  ${CMAKE_CURRENT_LIST_DIR}/diz_message.cpp
  ${CMAKE_CURRENT_LIST_DIR}/diz_room.cpp
  ${CMAKE_CURRENT_LIST_DIR}/room_change.cpp
  ${CMAKE_CURRENT_LIST_DIR}/room_mirror.cpp
  ${CMAKE_CURRENT_LIST_DIR}/room_state_api.cpp
  ${CMAKE_CURRENT_LIST_DIR}/room_state_snapshot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/room_state_sync.cpp
  ${CMAKE_CURRENT_LIST_DIR}/state_cache.cpp
)
target_link_libraries(diz_backend PUBLIC nlohmann_json::nlohmann_json)
