// The vault's write road on the real native core: a plugin write in a room whose vault is on
// reaches the server only as an envelope; a second member reads it in plain once it holds the
// ring, and before that reads it as locked, never as empty.

#include "matrix_http.h"
#include "native_account.h"
#include "room_pair.h"
#include "run_task.h"
#include "sync_lookup.h"
#include "test_homeserver.h"

#include "backend/base/backend_errors.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/compose_backend.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/media_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/session/native_session_provider.h"
#include "backend/state/room_state_access.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/vault/room_vault.h"
#include "backend/vault/vault_envelope.h"
#include "backend/vault/vault_ring_store.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace diz::testing {
namespace {

const QString kNotesType = QStringLiteral("com.diz.notes");
const QString kKey = QStringLiteral("n1");

QList<QString> rootCertificates() {
  QList<QString> roots;
  for (const std::string& pem : TestHomeserver::instance().rootCertificates()) roots.append(q(pem));
  return roots;
}

void signInto(backend::AccountGraph& graph, NativeAccount& account) {
  graph.sessions().setRootCertificates(rootCertificates());
  graph.mirrorService().setSession(q(account.credentials().userId), q(account.credentials().deviceId),
                                   q(account.credentials().accessToken));
  graph.mirrorService().setHandle(account.mirror());
}

// The item as the server keeps it, read with the reader's token.
HttpAnswer serverAnswer(const NativeAccount& reader, const QString& roomId) {
  return MatrixHttp(TestHomeserver::instance())
      .call("GET",
            "/_matrix/client/v3/rooms/" + MatrixHttp::escape(s(roomId)) + "/state/" + s(kNotesType) + "/" + s(kKey),
            nullptr, reader.token());
}

// The room as the mirror lists it once a sync brought it.
void mirrorRoom(backend::AccountGraph& graph, const QString& roomId) {
  backend::DizRoom room;
  room.roomId = roomId;
  graph.roomMirror().replaceRooms({room});
}

TEST(VaultOnNativeCore, APluginWriteIsStoredAsAnEnvelopeAndReadOnlyWithTheRing) {
  RoomPair pair = RoomPair::make("Tresorraum");
  TestHomeserver& server = TestHomeserver::instance();

  // A switches the room's vault on and writes a note through the installed backend.
  backend::AccountGraph& a = backend::composeBackend(q(server.baseUrl()));
  signInto(a, pair.a);
  mirrorRoom(a, pair.roomId);
  runTask(a.roomsFacade().loadFullState(pair.roomId));
  const backend::VaultKeyRing ring = runTask(a.vaultRingStore().enableVault(pair.roomId));
  ASSERT_TRUE(a.vaultRingStore().isVaultEnabled(pair.roomId));
  backend::RoomStateAccess& access = backend::DizBackend::instance().roomStateAccess();
  runTask(access.writeState(pair.roomId, kNotesType, kKey, Json{{"titel", "Geheimplan"}}));

  // The server holds an envelope of the ring's current epoch, and nothing in plain.
  Json stored;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const HttpAnswer answer = serverAnswer(pair.b, pair.roomId);
        if (answer.status != 200) return false;
        stored = answer.json();
        return true;
      },
      20000))
      << "the write reached the server";
  ASSERT_TRUE(backend::isVaultEnvelope(stored)) << stored.dump();
  EXPECT_EQ(stored["kid"], s(ring.currentKid));
  EXPECT_EQ(stored.dump().find("Geheimplan"), std::string::npos);
  EXPECT_EQ(serverAnswer(pair.a, pair.roomId).json(), stored);

  // B, a member without the ring, reads it as locked: left out, counted, never as {}.
  backend::AccountGraph::Options options;
  options.homeServer = q(server.baseUrl());
  options.stores.secureStore = std::make_shared<backend::InMemorySecureStore>();
  const std::shared_ptr<backend::AccountGraph> b = backend::AccountGraph::create(std::move(options));
  signInto(*b, pair.b);
  mirrorRoom(*b, pair.roomId);
  runTask(b->roomsFacade().loadFullState(pair.roomId));
  backend::RoomStateAccess& bAccess = b->roomStateAccess();
  EXPECT_TRUE(b->vaultRingStore().isVaultEnabled(pair.roomId));
  EXPECT_EQ(bAccess.readState(pair.roomId, kNotesType, kKey), std::nullopt);
  EXPECT_TRUE(bAccess.readStates(pair.roomId, kNotesType).isEmpty());
  EXPECT_EQ(b->roomVault().lockedEntryCounts().value(pair.roomId), 1);
  // Nor may B overwrite what it cannot read.
  EXPECT_THROW(runTask(bAccess.writeState(pair.roomId, kNotesType, kKey, Json{{"titel", "Überschrieben"}})),
               backend::PluginDataLockedException);

  // Once B holds the ring (as a delivery from A's device merges it), the note reads in plain.
  runTask(b->vaultRingStore().mergeRing(pair.roomId, ring));
  EXPECT_EQ(bAccess.readState(pair.roomId, kNotesType, kKey), (Json{{"titel", "Geheimplan"}}));
  EXPECT_EQ(bAccess.readStates(pair.roomId, kNotesType).value(kKey), (Json{{"titel", "Geheimplan"}}));
  EXPECT_FALSE(b->roomVault().lockedEntryCounts().contains(pair.roomId));
  const backend::StateContentMap fetched = runTask(bAccess.fetchStates(pair.roomId, kNotesType));
  EXPECT_EQ(fetched.value(kKey), (Json{{"titel", "Geheimplan"}}));
}

}  // namespace
}  // namespace diz::testing
