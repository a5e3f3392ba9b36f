// Cross-signing through the real bridge and the real native library: one device makes the
// account's signing identity, another account then finds that device signed while the account's
// second device stays unsigned; renewing the identity asks for the password, a refused one keeps
// everything as it was, and a renewed identity is no longer taken on trust by the other account;
// with the key backup's recovery key the second device takes the signing keys and signs itself.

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

using bridge::NativeError;
using bridge::VaultPeerCheck;

// Whether /keys/query shows the device's keys, and with which signatures, to the asking member.
Json listedDevice(const NativeAccount& asking, const NativeAccount& owner) {
  const MatrixHttp http(TestHomeserver::instance());
  const std::string& user = owner.credentials().userId;
  const std::string& device = owner.credentials().deviceId;
  const Json answer = http.callOk("POST", "/_matrix/client/v3/keys/query",
                                  Json{{"device_keys", {{user, Json::array({device})}}}}, asking.token());
  return answer.value("device_keys", Json::object()).value(user, Json::object()).value(device, Json());
}

// Cycles the account's mirror until its device keys are on the server.
void untilPublished(NativeAccount& account) {
  if (!listedDevice(account, account).is_null()) return;
  account.syncUntil("the device keys on the server",
                    [&](const bridge::SyncResult&) { return !listedDevice(account, account).is_null(); });
}

std::optional<VaultPeerCheck> peerCheck(const NativeAccount& asking, const NativeAccount& owner) {
  return runTask(bridge::nativeCheckVaultPeer(asking.mirror(), owner.userId(), q(owner.credentials().deviceId)));
}

// The first signing identity of the account, made as the app makes it (see NativeAccount).
QString madeIdentity(NativeAccount& account) { return account.makeSigningIdentity(); }

bool madeAndSigned(const QString& status) { return NativeAccount::isMadeAndSigned(status); }

// The crypto status line of the account's device (backup and signing identity).
QString statusText(NativeAccount& account) { return runTask(bridge::nativeBackupStatusText(account.mirror())); }

// Anna with two devices and Bernd, every device's keys on the server.
class CrossSigning : public ::testing::Test {
 protected:
  void SetUp() override {
    untilPublished(anna);
    m_second = std::make_unique<NativeAccount>(anna.signInAgain());
    m_second->openMirror();
    untilPublished(*m_second);
  }

  RoomPair m_two = RoomPair::accounts();
  NativeAccount& anna = m_two.a;
  NativeAccount& bernd = m_two.b;
  std::unique_ptr<NativeAccount> m_second;
};

TEST_F(CrossSigning, AnIdentityMadeOnOneDeviceIsTrustedByAnotherAccountUntilItIsRenewed) {
  NativeAccount& second = *m_second;

  EXPECT_FALSE(peerCheck(bernd, anna).has_value()) << "no identity yet: nothing signed";
  EXPECT_TRUE(statusText(anna).contains(QStringLiteral("Signaturidentität FEHLT"))) << s(statusText(anna));
  EXPECT_PRED1(madeAndSigned, madeIdentity(anna));
  EXPECT_TRUE(statusText(anna).endsWith(QStringLiteral("; Signaturidentität vorhanden"))) << s(statusText(anna));
  EXPECT_TRUE(
      statusText(second).endsWith(QStringLiteral("Signaturidentität vorhanden, auf diesem Gerät nicht geladen")))
      << s(statusText(second));

  const std::optional<VaultPeerCheck> seen = peerCheck(bernd, anna);
  ASSERT_TRUE(seen.has_value());
  EXPECT_TRUE(seen->isSigned);
  EXPECT_FALSE(seen->blocked);
  EXPECT_FALSE(seen->extra) << "Bernd took Anna's identity on first sight, he did not sign it";
  const std::optional<VaultPeerCheck> own = peerCheck(anna, anna);
  ASSERT_TRUE(own.has_value());
  EXPECT_TRUE(own->extra) << "the own identity";

  // The second device holds no private key: it stays unsigned and says why.
  EXPECT_FALSE(peerCheck(bernd, second).has_value());
  EXPECT_FALSE(peerCheck(anna, second).has_value());
  EXPECT_EQ(failureText<NativeError>(bridge::nativeSignOwnDevice(second.mirror())),
            QStringLiteral("Dieses Gerät hält keinen Selbstsignaturschlüssel"));

  // Arguments that name nothing valid fail before any request.
  EXPECT_FALSE(failureText<NativeError>(
                   bridge::nativeCheckVaultPeer(bernd.mirror(), QStringLiteral("anna"), q(anna.credentials().deviceId)))
                   .isEmpty());
  EXPECT_FALSE(peerCheck(bernd, bernd).has_value()) << "an account without identity";

  // Renewing needs the password; a wrong one keeps the identity on both sides.
  const Json signedBefore = listedDevice(bernd, anna);
  EXPECT_EQ(
      failureText<NativeError>(bridge::nativeRenewSigningKey(anna.mirror())),
      QStringLiteral("Signaturidentität nicht hochgeladen: der Server verlangt eine Bestätigung (m.login.password)"));
  EXPECT_EQ(failureText<NativeError>(bridge::nativeRenewSigningKeyWithToken(anna.mirror(), QStringLiteral("falsch"))),
            QStringLiteral("Signaturidentität nicht hochgeladen: Bestätigung abgelehnt (M_FORBIDDEN)"));
  EXPECT_EQ(runTask(bridge::nativeCreateSigningIdentity(anna.mirror())), QStringLiteral("Signaturidentität vorhanden"));
  EXPECT_EQ(listedDevice(bernd, anna), signedBefore);
  ASSERT_TRUE(peerCheck(bernd, anna).has_value());

  const QString password = q(anna.credentials().password);
  EXPECT_EQ(runTask(bridge::nativeRenewSigningKeyWithToken(anna.mirror(), password)),
            QStringLiteral("Signaturidentität erneuert, Gerät signiert"));
  EXPECT_NE(listedDevice(bernd, anna), signedBefore);
  EXPECT_FALSE(peerCheck(bernd, anna).has_value()) << "a changed identity is not taken on trust";
  const std::optional<VaultPeerCheck> ownAfter = peerCheck(anna, anna);
  ASSERT_TRUE(ownAfter.has_value());
  EXPECT_TRUE(ownAfter->extra);
}

TEST_F(CrossSigning, ASecondDeviceTakesTheSigningKeysWithTheRecoveryKeyAndIsThenTrusted) {
  NativeAccount& second = *m_second;
  ASSERT_PRED1(madeAndSigned, madeIdentity(anna));

  // Setting up the key backup puts the signing keys into secret storage under its recovery key.
  const bridge::BackupSetupResult setup = runTask(bridge::nativeSetUpKeyBackup(anna.mirror(), std::nullopt));
  ASSERT_FALSE(setup.recoveryKey.isEmpty());
  const MatrixHttp http(TestHomeserver::instance());
  const std::string& user = anna.credentials().userId;
  const Json stored = http.callOk(
      "GET", "/_matrix/client/v3/user/" + MatrixHttp::escape(user) + "/account_data/m.cross_signing.self_signing",
      nullptr, anna.token());
  EXPECT_TRUE(stored.contains("encrypted")) << stored.dump();

  EXPECT_FALSE(peerCheck(bernd, second).has_value());
  (void)runTask(bridge::nativeRestoreKeyBackup(second.mirror(), setup.recoveryKey));
  runTask(bridge::nativeSignOwnDevice(second.mirror()));

  const std::optional<VaultPeerCheck> seen = peerCheck(bernd, second);
  ASSERT_TRUE(seen.has_value());
  EXPECT_TRUE(seen->isSigned);
  EXPECT_FALSE(seen->blocked);
  const std::optional<VaultPeerCheck> own = peerCheck(second, anna);
  ASSERT_TRUE(own.has_value());
  EXPECT_TRUE(own->extra) << "the second device now holds the own identity";
  EXPECT_EQ(runTask(bridge::nativeCreateSigningIdentity(second.mirror())),
            QStringLiteral("Signaturidentität vorhanden"));
}

// Cycles the account until device messages arrived; answers all that came.
QList<bridge::ToDeviceRecord> received(NativeAccount& account, const char* what) {
  QList<bridge::ToDeviceRecord> all;
  account.syncUntil(what, [&](const bridge::SyncResult&) {
    all += runTask(bridge::nativeFetchDeviceMessages(account.mirror()));
    return !all.isEmpty();
  });
  return all;
}

// What the first device makes of a call answered on the second, as the server hands it over.
std::optional<bool> answeredVerified(NativeAccount& from, NativeAccount& to, const char* what) {
  runTask(bridge::nativeSendToDevices(from.mirror(), {to.userId()}, QStringLiteral("com.diz.call.answered"),
                                      q(Json{{"einladung", "c1"}, {"raum", "!r:hs.test"}}.dump())));
  for (const bridge::ToDeviceRecord& message : received(to, what)) {
    if (message.eventType == QStringLiteral("com.diz.call.answered") && message.encrypted) {
      return message.deviceVerified;
    }
  }
  return std::nullopt;
}

// An own device is vouched for only by the account's identity held here: before there is one
// (the server may keep it from being made), a device the server lists as the account's own,
// however well its keys are self-signed, is unverified; so is one the identity did not sign.
TEST_F(CrossSigning, AnOwnDeviceIsVerifiedOnlyThroughTheIdentityThisDeviceHolds) {
  NativeAccount& second = *m_second;
  FakeHomeserver* fake = TestHomeserver::instance().fake();
  if (fake != nullptr) {
    // The server refuses the first identity: none is made.
    fake->askAuthForFirstSigningKeys(true);
    EXPECT_FALSE(failureText<NativeError>(bridge::nativeCreateSigningIdentity(anna.mirror())).isEmpty());
    fake->askAuthForFirstSigningKeys(false);
  }
  EXPECT_EQ(answeredVerified(second, anna, "a message of the second device, no identity"), false);

  ASSERT_PRED1(madeAndSigned, madeIdentity(anna));
  EXPECT_EQ(answeredVerified(second, anna, "a message of the unsigned second device"), false);

  const bridge::BackupSetupResult setup = runTask(bridge::nativeSetUpKeyBackup(anna.mirror(), std::nullopt));
  (void)runTask(bridge::nativeRestoreKeyBackup(second.mirror(), setup.recoveryKey));
  runTask(bridge::nativeSignOwnDevice(second.mirror()));
  EXPECT_EQ(answeredVerified(second, anna, "a message of the signed second device"), true);
}

// A server that asks for the password even for the first signing keys (a real server does; the
// fake is switched to): op 87 ends in an error that names the stage, and the same identity made
// with the password succeeds.
TEST_F(CrossSigning, AServerThatAsksForTheFirstKeysGetsThePassword) {
  FakeHomeserver* fake = TestHomeserver::instance().fake();
  const auto askFirstKeys = [fake](bool ask) {
    if (fake) fake->askAuthForFirstSigningKeys(ask);
  };
  askFirstKeys(true);
  const QString asked = failureText<NativeError>(bridge::nativeCreateSigningIdentity(anna.mirror()));
  askFirstKeys(false);
  EXPECT_EQ(asked, QStringLiteral(
                       "Signaturidentität nicht hochgeladen: der Server verlangt eine Bestätigung (m.login.password)"));
  EXPECT_TRUE(statusText(anna).contains(QStringLiteral("Signaturidentität FEHLT"))) << s(statusText(anna));
  askFirstKeys(true);
  const QString made = runTask(bridge::nativeRenewSigningKeyWithToken(anna.mirror(), q(anna.credentials().password)));
  askFirstKeys(false);
  EXPECT_PRED1(madeAndSigned, made);
  EXPECT_TRUE(statusText(anna).endsWith(QStringLiteral("; Signaturidentität vorhanden"))) << s(statusText(anna));
  ASSERT_TRUE(peerCheck(bernd, anna).has_value());
}

}  // namespace
}  // namespace diz::testing
