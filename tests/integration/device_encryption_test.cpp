// The device half of end-to-end encryption through the real bridge and the real native library:
// two accounts exchange Olm-encrypted device messages, a reopened store is the same device with
// its sessions, and claimed one-time keys are replaced.

#include "bridge/operations.h"
#include "fake_homeserver.h"
#include "matrix_http.h"
#include "native_account.h"
#include "run_task.h"
#include "sync_lookup.h"
#include "test_homeserver.h"

#include <gtest/gtest.h>

#include <memory>
#include "test_text.h"

namespace diz::testing {
namespace {

Json parsedJson(const QString& text) { return Json::parse(text.toStdString()); }
const std::string kToDevicePath = "/_matrix/client/v3/sendToDevice/";
const std::string kUploadPath = "/_matrix/client/v3/keys/upload";

class DeviceEncryption : public ::testing::Test {
 protected:
  void SetUp() override {
    m_anna = std::make_unique<NativeAccount>(NativeAccount::registerNew("anna"));
    m_bernd = std::make_unique<NativeAccount>(NativeAccount::registerNew("bernd"));
    anna().openMirror();
    bernd().openMirror();
    // The first cycle of each puts its device keys on the server.
    anna().sync();
    bernd().sync();
  }
  NativeAccount& anna() { return *m_anna; }
  NativeAccount& bernd() { return *m_bernd; }

  // Cycles the account until a device message arrived; answers all that came.
  static QList<bridge::ToDeviceRecord> receive(NativeAccount& account, const std::string& what) {
    QList<bridge::ToDeviceRecord> received;
    account.syncUntil(what, [&](const bridge::SyncResult&) {
      received += runTask(bridge::nativeFetchDeviceMessages(account.mirror()));
      return !received.isEmpty();
    });
    return received;
  }

 private:
  std::unique_ptr<NativeAccount> m_anna;
  std::unique_ptr<NativeAccount> m_bernd;
};

TEST_F(DeviceEncryption, TwoAccountsExchangeOlmEncryptedDeviceMessages) {
  FakeHomeserver* fake = TestHomeserver::instance().fake();
  const int encryptedPuts = fake ? fake->requestCount("PUT", kToDevicePath + "m.room.encrypted/") : 0;
  const Json ring = {{"ring", "!raum:hs.test"}, {"schluessel", "geheim"}};
  EXPECT_TRUE(runTask(bridge::nativeSendToDevice(anna().mirror(), bernd().userId(), q(bernd().credentials().deviceId),
                                                 QStringLiteral("com.diz.vault.send"), q(ring.dump()))));
  if (fake) {
    EXPECT_EQ(fake->requestCount("PUT", kToDevicePath + "m.room.encrypted/"), encryptedPuts + 1);
    EXPECT_EQ(fake->requestCount("PUT", kToDevicePath + "com.diz.vault.send/"), 0) << "nothing in the clear";
  }

  QList<bridge::ToDeviceRecord> received = receive(bernd(), "Anna's encrypted ring");
  ASSERT_EQ(received.size(), 1);
  EXPECT_EQ(received[0].senderId, anna().userId());
  EXPECT_EQ(received[0].eventType, QStringLiteral("com.diz.vault.send"));
  EXPECT_EQ(parsedJson(received[0].contentJson), ring);
  EXPECT_TRUE(received[0].encrypted);
  EXPECT_EQ(received[0].senderDevice, q(anna().credentials().deviceId));
  EXPECT_TRUE(received[0].deviceVerified) << "Anna's device keys checked out";

  // The answer to every device of Anna goes over the session Bernd's device made.
  const Json answer = {{"antwort", "danke"}};
  runTask(bridge::nativeSendToDevices(bernd().mirror(), {anna().userId()}, QStringLiteral("com.diz.test.antwort"),
                                      q(answer.dump())));
  received = receive(anna(), "Bernd's encrypted answer");
  ASSERT_EQ(received.size(), 1);
  EXPECT_EQ(received[0].senderId, bernd().userId());
  EXPECT_EQ(received[0].eventType, QStringLiteral("com.diz.test.antwort"));
  EXPECT_EQ(parsedJson(received[0].contentJson), answer);
  EXPECT_TRUE(received[0].encrypted);

  // A device without keys gets nothing, and the caller hears so.
  EXPECT_FALSE(runTask(bridge::nativeSendToDevice(anna().mirror(), bernd().userId(), QStringLiteral("KEINGERAET"),
                                                  QStringLiteral("com.diz.vault.send"), q(ring.dump()))));
}

TEST_F(DeviceEncryption, AReopenedStoreIsTheSameDeviceAndUploadsNoNewDeviceKeys) {
  FakeHomeserver* fake = TestHomeserver::instance().fake();
  const Json before = fake ? fake->uploadedKeys(anna().credentials().userId, anna().credentials().deviceId) : Json();
  if (fake) {
    ASSERT_TRUE(before["device_keys"].is_object());
  }
  runTask(bridge::nativeSendToDevices(bernd().mirror(), {anna().userId()}, QStringLiteral("com.diz.test.eins"),
                                      q(Json{{"n", 1}}.dump())));
  ASSERT_EQ(receive(anna(), "the first message").size(), 1);
  const int uploads = fake ? fake->requestCount("POST", kUploadPath) : 0;

  // The store closes with the old mirror and opens again.
  anna().openMirrorIn(anna().storeDir(), anna().storeKey());
  anna().sync();
  if (fake) {
    const Json after = fake->uploadedKeys(anna().credentials().userId, anna().credentials().deviceId);
    EXPECT_EQ(after["device_keys"], before["device_keys"]);
    EXPECT_EQ(fake->requestCount("POST", kUploadPath), uploads) << "no keys uploaded again";
  }

  // Bernd's session still reaches the reopened device.
  runTask(bridge::nativeSendToDevices(bernd().mirror(), {anna().userId()}, QStringLiteral("com.diz.test.zwei"),
                                      q(Json{{"n", 2}}.dump())));
  const QList<bridge::ToDeviceRecord> received = receive(anna(), "the second message");
  ASSERT_EQ(received.size(), 1);
  EXPECT_EQ(received[0].eventType, QStringLiteral("com.diz.test.zwei"));
}

// The keys go up beside the first cycle's request, so the answer it got may have been made
// before they arrived and count none. They still go up once: the server holds half of an Olm
// account's 100 one-time keys and its fallback key, and the cycles after it add none.
TEST_F(DeviceEncryption, TheFirstCyclePutsTheKeysOnTheServerOnce) {
  constexpr int kOneTimeKeys = 50;
  FakeHomeserver* fake = TestHomeserver::instance().fake();
  const int uploads = fake ? fake->requestCount("POST", kUploadPath) : 0;
  anna().syncPastOwnKeys();
  anna().sync();
  // What the server counts of the device's keys, in an answer it makes now.
  const Json counted =
      MatrixHttp(TestHomeserver::instance())
          .callOk("GET", "/_matrix/client/v3/sync?timeout=0&since=" + MatrixHttp::escape(s(*anna().since())), nullptr,
                  anna().token());
  EXPECT_EQ(counted["device_one_time_keys_count"], Json({{"signed_curve25519", kOneTimeKeys}}));
  EXPECT_EQ(counted["device_unused_fallback_key_types"], Json::array({"signed_curve25519"}));
  if (fake) {
    EXPECT_EQ(fake->requestCount("POST", kUploadPath), uploads) << "none after the first cycle";
  }
}

TEST_F(DeviceEncryption, AClaimedOneTimeKeyIsReplacedInTheNextCycle) {
  DIZ_REQUIRE_FAKE_HOMESERVER();
  FakeHomeserver* fake = TestHomeserver::instance().fake();
  const auto unclaimed = [&] {
    return fake->uploadedKeys(anna().credentials().userId, anna().credentials().deviceId)["one_time_keys"].size();
  };
  const std::size_t full = unclaimed();
  ASSERT_GT(full, 0u);
  runTask(bridge::nativeSendToDevices(bernd().mirror(), {anna().userId()}, QStringLiteral("com.diz.test.eins"),
                                      q(Json::object().dump())));
  EXPECT_EQ(unclaimed(), full - 1);
  anna().syncUntil("the one-time keys topped up", [&](const bridge::SyncResult&) { return unclaimed() == full; });
}

}  // namespace
}  // namespace diz::testing
