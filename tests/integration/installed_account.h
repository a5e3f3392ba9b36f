#pragma once

// One account of the fake home server as the app composes it and installs it as the backend,
// with its rooms put into the graph's mirror by its own sync cycles.

#include "native_account.h"
#include "sync_lookup.h"
#include "test_homeserver.h"

#include "backend/composition/account_graph.h"
#include "backend/composition/compose_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/session/native_session_provider.h"
#include "operations.h"

#include <QList>

#include <string>

namespace diz::testing {

// The account's graph as the start sequence composes and installs it.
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
}

}  // namespace diz::testing
