# Sources that compile on their own instead of in their target's unity batches: each defines a
# file-local name (a log tag, a schema text, a small helper, in an anonymous namespace or at file
# scope) that another source of the same target defines too, or uses a name that would then be
# ambiguous. A source leaves this list once its names are unique within its target.
#   vynora_unity_skip(<target> <source relative to the root>...)
function(vynora_unity_skip target)
  list(TRANSFORM ARGN PREPEND ${PROJECT_SOURCE_DIR}/)
  foreach(_source IN LISTS ARGN)
    if(NOT EXISTS ${_source})
      message(FATAL_ERROR "vynora_unity_skip(${target}): no such source ${_source}")
    endif()
  endforeach()
  set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
vynora_unity_skip(backend_native_calls_test
  tests/core/backend/native_calls/korb_eintrag_test.cpp)
vynora_unity_skip(backend_types_test
  tests/core/backend/backend_errors_test.cpp
  tests/core/backend/backend_models_test.cpp)
vynora_unity_skip(diz_backend
  src/core/backend/mirror/after_sync_round.cpp
  src/core/backend/mirror/mirror_sync_loop.cpp
  src/core/backend/storage/preferences_store.cpp
  src/core/backend/vault/vault_ring_store.cpp)
vynora_unity_skip(diz_chatview
  src/chat/view/chat_screen_hooks.cpp)
vynora_unity_skip(diz_native_crypto
  native/crypto/room_encryption.cpp
  native/crypto/crypto_store.cpp
  native/crypto/device_encryption.cpp
  native/crypto/secret_storage.cpp)
vynora_unity_skip(diz_native_net
  native/net/answer_tree.cpp)
vynora_unity_skip(fake_homeserver_test
  tests/support/fake_homeserver/tests/controls_test.cpp)
vynora_unity_skip(mirror_caches_test
  tests/core/backend/mirror_caches/room_mirror_test.cpp
  tests/core/backend/mirror_caches/room_state_api_test.cpp
  tests/core/backend/mirror_caches/room_state_fill_test.cpp
  tests/core/backend/mirror_caches/room_state_fill_write_test.cpp
  tests/core/backend/mirror_caches/state_cache_test.cpp)
vynora_unity_skip(native_mirror_e2e_test
  tests/native/mirror/hostile_server_e2e_test.cpp
  tests/native/mirror/sync_limits_e2e_test.cpp)
vynora_unity_skip(native_mirror_test
  tests/native/mirror/last_message_test.cpp)
vynora_unity_skip(native_olm_test
  tests/native/crypto/cross_signing_test.cpp)
vynora_unity_skip(rooms_facade_test
  tests/core/backend/rooms/room_operations_test.cpp
  tests/core/backend/rooms/room_queries_test.cpp)
vynora_unity_skip(shared_https_test
  tests/core/shared/update_checker_test.cpp)
vynora_unity_skip(state_access_test
  tests/core/backend/state_access/access_lifetime_test.cpp
  tests/core/backend/state_access/send_and_reload_test.cpp
  tests/core/backend/state_access/service_lifetime_test.cpp)

# g++ 12 at -O1 reports a false -Wmaybe-uninitialized in the std::optional<QString> moves of the
# mention sort when this source shares its batch.
vynora_unity_skip(diz_chat
  src/chat/composer/mentions.cpp)
