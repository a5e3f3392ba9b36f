#pragma once

// A signed-in account of the real native core handed to an account graph as the start sequence
// does, and its sync cycles applied to the graph's room mirror as the sync loop applies them.

#include "bridge/operations.h"
#include "native_account.h"
#include "run_task.h"
#include "sync_lookup.h"
#include "test_homeserver.h"

#include "backend/composition/account_graph.h"
#include "backend/composition/compose_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/session/native_session_provider.h"

namespace diz::testing {

// The account's graph, composed and installed as the backend.
inline backend::AccountGraph& installFor(NativeAccount& account) {
  TestHomeserver& server = TestHomeserver::instance();
  backend::AccountGraph& graph = backend::composeBackend(q(server.baseUrl()));
  QList<QString> roots;
  for (const std::string& pem : server.rootCertificates()) roots.append(q(pem));
  graph.sessions().setRootCertificates(roots);
  graph.mirrorService().setSession(q(account.credentials().userId), q(account.credentials().deviceId),
                                   q(account.credentials().accessToken));
  graph.mirrorService().setHandle(account.mirror());
  return graph;
}

// One cycle of the account's core, its rooms into the graph's mirror.
inline void syncInto(NativeAccount& account, backend::RoomMirror& mirror) {
  const bridge::SyncResult result = account.sync(1);
  QList<backend::DizRoom> rooms;
  for (const bridge::RoomSummary& summary : result.roomSummaries) rooms.append(backend::DizRoom::fromSummary(summary));
  if (!mirror.isLoaded()) {
    mirror.replaceRooms(rooms);
  } else if (!rooms.isEmpty()) {
    mirror.upsertRooms(rooms);
  }
  for (const bridge::TypingRecord& typing : result.typing) mirror.setTyping(typing.roomId, typing.userIds);
}

// The loop's backfill for rooms without a time: the room list read again into the mirror.
inline void backfillInto(NativeAccount& account, backend::RoomMirror& mirror) {
  const QList<bridge::RoomSummary> summaries = runTask(bridge::nativeRoomList(account.mirror()));
  QList<backend::DizRoom> rooms;
  for (const bridge::RoomSummary& summary : summaries) rooms.append(backend::DizRoom::fromSummary(summary));
  if (!rooms.isEmpty()) mirror.upsertRooms(rooms);
}

}  // namespace diz::testing
