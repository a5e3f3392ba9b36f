// Server-side key backup and secret storage through the real bridge and the real native
// library: a device sets up the backup, its room keys go up as they arrive, and a new device
// of the same account with nothing but the recovery key restores them, reads a stored secret
// and decrypts what came before it signed in. A wrong key, a deleted backup and a renewal are
// refused or retired without leaving half a state behind.

#include "bridge/native_errors.h"
#include "bridge/operations.h"
#include "failure_text.h"
#include "fake_homeserver.h"
#include "matrix_http.h"
#include "native_account.h"
#include "room_pair.h"
#include "run_task.h"
#include "sync_lookup.h"
#include "test_homeserver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace diz::testing {
namespace {

using bridge::DizSicherungsStand;
using bridge::NativeError;
using bridge::TimelinePage;

constexpr int kSetupMs = 60000;

class KeyBackup : public ::testing::Test {
 protected:
  void SetUp() override { m_pair = std::make_unique<RoomPair>(RoomPair::make("Sicherungsraum", true)); }
  RoomPair& pair() { return *m_pair; }

  // The backup as the server reports it: its version and how many sessions it holds.
  static Json serverBackup(const NativeAccount& account) {
    const MatrixHttp http(TestHomeserver::instance());
    return http.callOk("GET", "/_matrix/client/v3/room_keys/version", nullptr, account.token());
  }

  static DizSicherungsStand state(NativeAccount& account) {
    return runTask(bridge::nativeBackupState(account.mirror()));
  }

  static QString statusText(NativeAccount& account) {
    return runTask(bridge::nativeBackupStatusText(account.mirror()));
  }

  // Cycles the mirror until every key it holds is in the backup.
  static void untilBackedUp(NativeAccount& account) {
    account.syncUntil("every room key in the backup",
                      [&](const bridge::SyncResult&) { return state(account) == DizSicherungsStand::eingerichtet; });
  }

  // The account data of that type as the server holds it.
  static Json accountData(const NativeAccount& account, const std::string& type) {
    const MatrixHttp http(TestHomeserver::instance());
    return http.callOk("GET",
                       "/_matrix/client/v3/user/" + MatrixHttp::escape(s(account.userId())) + "/account_data/" + type,
                       nullptr, account.token());
  }

  static std::string defaultKeyId(const NativeAccount& account) {
    return accountData(account, "m.secret_storage.default_key").value("key", "");
  }

  static bool decrypted(const TimelinePage& page, const QString& body) {
    for (const bridge::EventRecord& event : page.events) {
      if (!event.undecryptable && event.body == body) return true;
    }
    return false;
  }

  // A new device of the first account that has joined the room and seen its messages, but none
  // of their keys.
  NativeAccount newDevice(const QString& lastBody) {
    NativeAccount device = pair().a.signInAgain();
    device.openMirror();
    const QString roomId = pair().roomId;
    RoomPair::windowUntil(device, roomId, "the older messages, still locked", [&](const TimelinePage& page) {
      for (const bridge::EventRecord& event : page.events) {
        if (event.undecryptable) return true;
      }
      return decrypted(page, lastBody);
    });
    return device;
  }

 private:
  std::unique_ptr<RoomPair> m_pair;
};

TEST_F(KeyBackup, ANewDeviceWithOnlyTheRecoveryKeyRestoresTheKeysAndReadsTheSecret) {
  NativeAccount& first = pair().a;
  EXPECT_FALSE(runTask(bridge::nativeHasServerBackup(first.mirror())));
  EXPECT_EQ(state(first), DizSicherungsStand::fehlt);
  EXPECT_TRUE(statusText(first).contains(QStringLiteral("FEHLT"))) << s(statusText(first));

  const bridge::BackupSetupResult setup = runTask(bridge::nativeSetUpKeyBackup(first.mirror(), std::nullopt), kSetupMs);
  EXPECT_EQ(setup.replacedBackup, std::nullopt);
  EXPECT_EQ(setup.recoveryKey.count(QLatin1Char(' ')), 11) << s(setup.recoveryKey);
  EXPECT_TRUE(runTask(bridge::nativeHasServerBackup(first.mirror())));

  // Two messages of the device's own session, one of the other member's.
  const QString own1 = QStringLiteral("Kassenbericht liegt im Schrank");
  const QString own2 = QStringLiteral("Schlüssel beim Hausmeister");
  const QString other = QStringLiteral("Danke, hole ihn morgen");
  RoomPair::sendConfirmed(first, pair().roomId, own1);
  RoomPair::sendConfirmed(first, pair().roomId, own2);
  RoomPair::sendConfirmed(pair().b, pair().roomId, other);
  RoomPair::windowUntil(first, pair().roomId, "the other member's message",
                        [&](const TimelinePage& page) { return decrypted(page, other); });
  untilBackedUp(first);
  EXPECT_TRUE(statusText(first).contains(QStringLiteral("eingerichtet"))) << s(statusText(first));
  const Json onServer = serverBackup(first);
  EXPECT_EQ(onServer.value("count", 0), 2) << onServer.dump();

  runTask(bridge::nativeStoreSecret(first.mirror(), setup.recoveryKey, QStringLiteral("com.diz.vault.!ring:test"),
                                    QStringLiteral("{\"current\":\"k1\"}")));

  NativeAccount second = newDevice(other);
  EXPECT_TRUE(runTask(bridge::nativeHasServerBackup(second.mirror())));
  EXPECT_EQ(state(second), DizSicherungsStand::fehlt) << "the backup is not open on the new device";
  EXPECT_TRUE(statusText(second).contains(QStringLiteral("nicht geöffnet"))) << s(statusText(second));

  // A wrong key opens nothing and keeps nothing.
  const QString wrong = QStringLiteral("EsSz ykH7 LCZx 7Cae cmKD wcmY JRXi Ybtu 8iQ3 t8Ez nRwK pUY1");
  const QString refused = failureText<NativeError>(bridge::nativeRestoreKeyBackup(second.mirror(), wrong));
  EXPECT_TRUE(refused.contains(QStringLiteral("passt nicht"))) << s(refused);
  EXPECT_TRUE(failureText<NativeError>(
                  bridge::nativeReadSecret(second.mirror(), wrong, QStringLiteral("com.diz.vault.!ring:test")))
                  .contains(QStringLiteral("passt nicht")));
  EXPECT_EQ(state(second), DizSicherungsStand::fehlt);
  EXPECT_FALSE(decrypted(RoomPair::window(second, pair().roomId), own1));

  const quint32 restored = runTask(bridge::nativeRestoreKeyBackup(second.mirror(), setup.recoveryKey), kSetupMs);
  EXPECT_EQ(restored, onServer.value("count", 0u));
  EXPECT_EQ(
      runTask(bridge::nativeReadSecret(second.mirror(), setup.recoveryKey, QStringLiteral("com.diz.vault.!ring:test"))),
      QStringLiteral("{\"current\":\"k1\"}"));
  EXPECT_EQ(runTask(bridge::nativeReadSecret(second.mirror(), setup.recoveryKey, QStringLiteral("nicht.abgelegt"))),
            std::nullopt);
  RoomPair::windowUntil(second, pair().roomId, "the older messages decrypted", [&](const TimelinePage& page) {
    return decrypted(page, own1) && decrypted(page, own2) && decrypted(page, other);
  });
  EXPECT_EQ(state(second), DizSicherungsStand::eingerichtet) << "what came from the backup is not sent again";
}

TEST_F(KeyBackup, ABackupThatNoLongerExistsIsMissingEverywhere) {
  NativeAccount& first = pair().a;
  const bridge::BackupSetupResult setup = runTask(bridge::nativeSetUpKeyBackup(first.mirror(), std::nullopt), kSetupMs);
  const std::string version = serverBackup(first).value("version", "");
  const MatrixHttp http(TestHomeserver::instance());
  http.callOk("DELETE", "/_matrix/client/v3/room_keys/version/" + version, nullptr, first.token());

  EXPECT_FALSE(runTask(bridge::nativeHasServerBackup(first.mirror())));
  EXPECT_EQ(state(first), DizSicherungsStand::fehlt);
  EXPECT_TRUE(statusText(first).contains(QStringLiteral("FEHLT")));
  const QString text = failureText<NativeError>(bridge::nativeRestoreKeyBackup(first.mirror(), setup.recoveryKey));
  EXPECT_TRUE(text.contains(QStringLiteral("Keine Schlüsselsicherung"))) << s(text);
  // New keys find no version to go to; the device stops uploading instead of failing each cycle.
  FakeHomeserver* fake = TestHomeserver::instance().fake();
  if (fake == nullptr) GTEST_SKIP() << "the rest counts the uploads the fake server records";
  const int before = fake->requestCount("PUT", "/_matrix/client/v3/room_keys/keys");
  RoomPair::sendConfirmed(first, pair().roomId, QStringLiteral("Nach dem Löschen"));
  first.sync();
  first.sync();
  EXPECT_EQ(fake->requestCount("PUT", "/_matrix/client/v3/room_keys/keys"), before + 1);
  EXPECT_EQ(state(first), DizSicherungsStand::fehlt);
}

TEST_F(KeyBackup, ARenewalFromAPassphraseRetiresTheReplacedVersion) {
  NativeAccount& first = pair().a;
  const bridge::BackupSetupResult old = runTask(bridge::nativeSetUpKeyBackup(first.mirror(), std::nullopt), kSetupMs);
  const std::string oldVersion = serverBackup(first).value("version", "");
  runTask(bridge::nativeStoreSecret(first.mirror(), old.recoveryKey, QStringLiteral("com.diz.vault.!alt:test"),
                                    QStringLiteral("ring")));
  RoomPair::sendConfirmed(first, pair().roomId, QStringLiteral("Vor der Erneuerung"));
  untilBackedUp(first);

  const bridge::BackupSetupResult renewed =
      runTask(bridge::nativeSetUpKeyBackup(first.mirror(), QStringLiteral("ABCDEFGHJKMNPQRSTUVWXYZ2")), kSetupMs);
  ASSERT_TRUE(renewed.replacedBackup.has_value());
  EXPECT_EQ(s(*renewed.replacedBackup), oldVersion);
  EXPECT_NE(renewed.recoveryKey, old.recoveryKey);
  const std::string newVersion = serverBackup(first).value("version", "");
  EXPECT_NE(newVersion, oldVersion);
  // The device's keys go into the new version with the next sync cycles.
  untilBackedUp(first);
  EXPECT_EQ(serverBackup(first).value("count", 0), 1);
  // The passphrase's key is described with m.pbkdf2.
  const MatrixHttp http(TestHomeserver::instance());
  const Json defaultKey = http.callOk(
      "GET",
      "/_matrix/client/v3/user/" + MatrixHttp::escape(s(first.userId())) + "/account_data/m.secret_storage.default_key",
      nullptr, first.token());
  const Json description = http.callOk("GET",
                                       "/_matrix/client/v3/user/" + MatrixHttp::escape(s(first.userId())) +
                                           "/account_data/m.secret_storage.key." + defaultKey.value("key", ""),
                                       nullptr, first.token());
  EXPECT_EQ(description["passphrase"].value("algorithm", ""), "m.pbkdf2") << description.dump();

  // The ring is stored under the new key too, then the old version and the old copies go.
  runTask(bridge::nativeStoreSecret(first.mirror(), renewed.recoveryKey, QStringLiteral("com.diz.vault.!alt:test"),
                                    QStringLiteral("ring")));
  const quint32 notMoved = runTask(bridge::nativeInvalidateOldKey(
      first.mirror(), *renewed.replacedBackup, {QStringLiteral("!alt:test"), QStringLiteral("!leer:test")}));
  EXPECT_EQ(notMoved, 0u) << "every ring is under the new key";
  EXPECT_EQ(http.call("GET", "/_matrix/client/v3/room_keys/version/" + oldVersion, nullptr, first.token()).status, 404);
  EXPECT_EQ(
      runTask(bridge::nativeReadSecret(first.mirror(), renewed.recoveryKey, QStringLiteral("com.diz.vault.!alt:test"))),
      QStringLiteral("ring"));
  // The old recovery key no longer opens anything.
  EXPECT_FALSE(failureText<NativeError>(
                   bridge::nativeReadSecret(first.mirror(), old.recoveryKey, QStringLiteral("com.diz.vault.!alt:test")))
                   .isEmpty());
  // The passphrase itself restores the renewed backup as well.
  EXPECT_EQ(
      runTask(bridge::nativeRestoreKeyBackup(first.mirror(), QStringLiteral("ABCDEFGHJKMNPQRSTUVWXYZ2")), kSetupMs),
      1u);
  // The current version is never retired.
  EXPECT_FALSE(failureText<NativeError>(bridge::nativeInvalidateOldKey(first.mirror(), q(newVersion), {})).isEmpty());
}

TEST_F(KeyBackup, AFailedSetupLeavesNoVersionBehind) {
  NativeAccount& first = pair().a;
  FakeHomeserver* fake = TestHomeserver::instance().fake();
  if (fake == nullptr) GTEST_SKIP() << "needs the fake server's failure control";
  fake->failNext("/_matrix/client/v3/user/", 500, R"({"errcode":"M_UNKNOWN","error":"kaputt"})");
  EXPECT_FALSE(failureText<NativeError>(bridge::nativeSetUpKeyBackup(first.mirror(), std::nullopt)).isEmpty());
  EXPECT_FALSE(runTask(bridge::nativeHasServerBackup(first.mirror())));
  EXPECT_EQ(state(first), DizSicherungsStand::fehlt);
}

TEST_F(KeyBackup, TheRecoveryKitMergeMovesTheBackupUnderTheNewCode) {
  NativeAccount& first = pair().a;
  const bridge::BackupSetupResult setup = runTask(bridge::nativeSetUpKeyBackup(first.mirror(), std::nullopt), kSetupMs);
  runTask(bridge::nativeStoreSecret(first.mirror(), setup.recoveryKey, QStringLiteral("m.cross_signing.master"),
                                    QStringLiteral("meister")));
  RoomPair::sendConfirmed(first, pair().roomId, QStringLiteral("Vor dem Zusammenlegen"));
  untilBackedUp(first);
  const std::string version = serverBackup(first).value("version", "");

  const QString code = QStringLiteral("QRSTUVWXYZ234567ABCDEFGH");
  EXPECT_FALSE(failureText<NativeError>(
                   bridge::nativeMergeRecoveryKit(first.mirror(), QStringLiteral("falsches geheimnis"), code))
                   .isEmpty());
  runTask(bridge::nativeMergeRecoveryKit(first.mirror(), setup.recoveryKey, code), kSetupMs);
  EXPECT_EQ(serverBackup(first).value("version", ""), version) << "the backup itself stays";
  EXPECT_EQ(runTask(bridge::nativeRestoreKeyBackup(first.mirror(), code), kSetupMs), 1u);
  EXPECT_EQ(runTask(bridge::nativeReadSecret(first.mirror(), code, QStringLiteral("m.cross_signing.master"))),
            QStringLiteral("meister"));
}

// A renewal carries every secret the device can open with the key it held; one it cannot open
// (a device that never held the old key renews) stays under the old key, and retiring the old
// key keeps that last copy instead of deleting it.
TEST_F(KeyBackup, ARenewalCarriesTheSecretsItCanOpenAndRetiringNeverDeletesTheLastCopy) {
  NativeAccount& first = pair().a;
  const bridge::BackupSetupResult old = runTask(bridge::nativeSetUpKeyBackup(first.mirror(), std::nullopt), kSetupMs);
  const std::string oldKey = defaultKeyId(first);
  const QString carried = QStringLiteral("com.diz.vault.!getragen:test");
  const QString stranded = QStringLiteral("com.diz.vault.!nur-alt:test");
  runTask(bridge::nativeStoreSecret(first.mirror(), old.recoveryKey, carried, QStringLiteral("ring-1")));
  first.sync();

  const bridge::BackupSetupResult renewed =
      runTask(bridge::nativeSetUpKeyBackup(first.mirror(), std::nullopt), kSetupMs);
  EXPECT_EQ(runTask(bridge::nativeReadSecret(first.mirror(), renewed.recoveryKey, carried)), QStringLiteral("ring-1"))
      << "the renewal stored the ring under the new key";
  EXPECT_EQ(runTask(bridge::nativeInvalidateOldKey(first.mirror(), *renewed.replacedBackup,
                                                   {QStringLiteral("!getragen:test")})),
            0u);
  EXPECT_EQ(accountData(first, s(carried))["encrypted"].size(), 1u) << "the old copy went";

  // A ring under the current key only, then a device that never held that key renews.
  const std::string middleKey = defaultKeyId(first);
  runTask(bridge::nativeStoreSecret(first.mirror(), renewed.recoveryKey, stranded, QStringLiteral("ring-2")));
  NativeAccount second = first.signInAgain();
  second.openMirror();
  second.sync();
  const bridge::BackupSetupResult third =
      runTask(bridge::nativeSetUpKeyBackup(second.mirror(), std::nullopt), kSetupMs);
  ASSERT_NE(defaultKeyId(second), middleKey);
  const quint32 notMoved = runTask(
      bridge::nativeInvalidateOldKey(second.mirror(), *third.replacedBackup, {QStringLiteral("!nur-alt:test")}));
  EXPECT_EQ(notMoved, 1u) << "the ring could not be moved";
  const Json ring = accountData(second, s(stranded));
  EXPECT_TRUE(ring["encrypted"].contains(middleKey)) << ring.dump();
  EXPECT_NE(oldKey, middleKey);
}

// The signing identity made after the backup goes into secret storage at once; one made while
// no storage key is open waits and goes in with the next restore. Either way a new device gets
// the signing keys with nothing but the recovery key.
TEST_F(KeyBackup, SigningKeysMadeAfterTheBackupComeBackWithTheRecoveryKey) {
  const struct {
    const char* what;
    bool backupFirst;
  } cases[] = {{"backup, then identity", true}, {"identity, then a restore", false}};
  for (const auto& c : cases) {
    NativeAccount account = NativeAccount::registerNew("signatur");
    account.openMirror();
    account.sync();
    QString recoveryKey;
    if (c.backupFirst) {
      recoveryKey = runTask(bridge::nativeSetUpKeyBackup(account.mirror(), std::nullopt), kSetupMs).recoveryKey;
      account.makeSigningIdentity();
    } else {
      // Another device sets the backup up; this one makes the identity, then restores.
      NativeAccount other = account.signInAgain();
      other.openMirror();
      account.makeSigningIdentity();
      recoveryKey = runTask(bridge::nativeSetUpKeyBackup(other.mirror(), std::nullopt), kSetupMs).recoveryKey;
      runTask(bridge::nativeRestoreKeyBackup(account.mirror(), recoveryKey), kSetupMs);
    }
    NativeAccount fresh = account.signInAgain();
    fresh.openMirror();
    EXPECT_TRUE(statusText(fresh).contains(QStringLiteral("nicht geladen"))) << c.what << ": " << s(statusText(fresh));
    runTask(bridge::nativeRestoreKeyBackup(fresh.mirror(), recoveryKey), kSetupMs);
    const QString status = statusText(fresh);
    EXPECT_TRUE(status.contains(QStringLiteral("Signaturidentität vorhanden"))) << c.what << ": " << s(status);
    EXPECT_FALSE(status.contains(QStringLiteral("nicht geladen"))) << c.what << ": " << s(status);
  }
}

}  // namespace
}  // namespace diz::testing
