// The vault's write road on the real native core: a plugin write in a room whose vault is on
// reaches the server only as an envelope; a second member reads it in plain once it holds the
// ring, and before that reads it as locked, never as empty. A ring another device of the own
// account delivers is taken without a request only once the account's identity, held here,
// vouches for that device.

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
#include "backend/vault/vault_ring_exchange.h"
#include "backend/vault/vault_ring_store.h"
#include "bridge/operations.h"
#include "log/debug_log.h"

#include <QRandomGenerator>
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

// Whether /keys/query shows the device's keys to the account itself.
bool ownDeviceListed(const NativeAccount& account) {
  const std::string& user = account.credentials().userId;
  const std::string& device = account.credentials().deviceId;
  const Json answer = MatrixHttp(TestHomeserver::instance())
                          .callOk("POST", "/_matrix/client/v3/keys/query",
                                  Json{{"device_keys", {{user, Json::array({device})}}}}, account.token());
  return answer.value("device_keys", Json::object()).value(user, Json::object()).contains(device);
}

void untilListed(NativeAccount& account) {
  if (ownDeviceListed(account)) return;
  account.syncUntil("the device keys on the server",
                    [&](const bridge::SyncResult&) { return ownDeviceListed(account); });
}

backend::VaultKeyRing freshRing(const char* kid) {
  QByteArray key(32, Qt::Uninitialized);
  for (char& byte : key) byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
  return backend::VaultKeyRing{QMap<QString, QByteArray>{{QString::fromLatin1(kid), key}}, QString::fromLatin1(kid)};
}

// The first device's verdict on a ring its other device sent: the graph's exchange reads the
// device messages the core decrypted after each sync cycle until the ring was taken or refused.
// True: taken and stored.
bool ringTaken(NativeAccount& from, NativeAccount& to, backend::AccountGraph& graph, const QString& spaceId,
               const char* requestId, const backend::VaultKeyRing& ring, const char* what) {
  runTask(bridge::nativeSendToDevices(
      from.mirror(), {to.userId()}, QStringLiteral("com.diz.vault.send"),
      q(Json{{"space_id", s(spaceId)}, {"request_id", requestId}, {"ring", ring.toJson()}}.dump())));
  log::DebugLog::instance().clear();
  const auto decided = [] {
    const log::OperationCounter counter =
        log::DebugLog::instance().counters().value(QStringLiteral("vault:ringEmpfangen"));
    return counter.nativeCalls + counter.fallbackCalls > 0;
  };
  to.syncUntil(what, [&](const bridge::SyncResult&) {
    runTask(graph.vaultRingExchange().fetchDeviceMessages());
    return decided();
  });
  const std::optional<backend::VaultKeyRing> stored = runTask(graph.vaultRingStore().loadRing(spaceId));
  const bool taken = log::DebugLog::instance().counters().value(QStringLiteral("vault:ringEmpfangen")).nativeCalls > 0;
  EXPECT_EQ(taken, stored && stored->keys == ring.keys) << what << ": what was stored follows the verdict";
  return taken;
}

// The server lists a second device under the own account, its keys well-formed and self-signed
// (a device of the server's own making looks no different). While the account has no signing
// identity, or that device is not signed by it, its ring is taken only in answer to an open
// request of this device; once the identity held here signed it, no request is needed.
TEST(VaultOnNativeCore, AnOwnDevicesRingIsTakenWithoutARequestOnlyThroughTheAccountsIdentity) {
  RoomPair two = RoomPair::accounts();
  NativeAccount& anna = two.a;
  untilListed(anna);
  NativeAccount second = anna.signInAgain();
  second.openMirror();
  untilListed(second);

  backend::AccountGraph::Options options;
  options.homeServer = q(TestHomeserver::instance().baseUrl());
  options.stores.secureStore = std::make_shared<backend::InMemorySecureStore>();
  const std::shared_ptr<backend::AccountGraph> graph = backend::AccountGraph::create(std::move(options));
  signInto(*graph, anna);
  backend::VaultRingExchange& exchange = graph->vaultRingExchange();

  const QString space = QStringLiteral("!tresor:hs.test");
  EXPECT_FALSE(ringTaken(second, anna, *graph, space, "", freshRing("k1"), "no identity, no request"));
  exchange.setOpenRequest(space, QStringLiteral("r1"));
  EXPECT_FALSE(ringTaken(second, anna, *graph, space, "r2", freshRing("k2"), "no identity, another request"));
  EXPECT_TRUE(ringTaken(second, anna, *graph, space, "r1", freshRing("k3"), "no identity, the open request"));
  EXPECT_FALSE(exchange.openRequest(space)) << "the answer closed the request";

  // The identity made here; the second device is not signed by it yet.
  ASSERT_TRUE(NativeAccount::isMadeAndSigned(anna.makeSigningIdentity()));
  const QString other = QStringLiteral("!tresor2:hs.test");
  EXPECT_FALSE(ringTaken(second, anna, *graph, other, "", freshRing("k4"), "identity, the device unsigned"));

  // The second device takes the signing keys through the key backup and signs itself.
  const bridge::BackupSetupResult setup = runTask(bridge::nativeSetUpKeyBackup(anna.mirror(), std::nullopt));
  (void)runTask(bridge::nativeRestoreKeyBackup(second.mirror(), setup.recoveryKey));
  runTask(bridge::nativeSignOwnDevice(second.mirror()));
  EXPECT_TRUE(ringTaken(second, anna, *graph, other, "", freshRing("k5"), "identity, the device signed"));
}

}  // namespace
}  // namespace diz::testing
