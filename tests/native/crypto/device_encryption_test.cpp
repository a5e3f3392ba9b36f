// The device engine with two (or three) accounts in one process, each on its own real store,
// over an in-process key directory: identity on open, key uploads, device lists, the Olm channel
// both ways, and what is refused or dropped.
#include "key_directory.h"
#include "mirror_fixtures.h"

#include "crypto/crypto_error.h"
#include "crypto/crypto_store.h"
#include "crypto/device_encryption.h"
#include "crypto/olm_account.h"
#include "crypto/olm_session.h"
#include "crypto/pickle_key.h"
#include "crypto/signed_json.h"
#include "mirror/mirror_schema.h"
#include "mirror/pending_queues.h"
#include "store/database.h"
#include "timeline/readable_event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace diz::native::testing {
namespace {

using crypto::DecryptedDeviceEvent;
using crypto::DeviceEncryption;
using crypto::DeviceIdentity;

const std::string kAnna = "@anna:hs.test";
const std::string kBernd = "@bernd:hs.test";

// Members are destroyed in reverse order, so the engine goes before the store it was built on.
// Swapping the two would leave the engine with a dead reference for a moment.
struct Device {
  std::string userId;
  std::string deviceId;
  // Shared, so a test can hold a copy and keep the store open after the device itself is gone.
  std::shared_ptr<store::Database> db;
  std::unique_ptr<DeviceEncryption> engine;
};

class DeviceEncryptionTest : public ::testing::Test {
 protected:
  // Opens the store and builds the engine on it without asking for any upload. The reference stays
  // good while further devices are added, because the vector holds pointers and growing it doesn't
  // move the devices; m_devices.clear() ends it. Opening the same folder again gives the same
  // store, which is how tests play a restart.
  Device& open(const std::string& userId, const std::string& deviceId, const std::string& folder,
               const std::string& storeKey = kStoreKey) {
    auto device = std::make_unique<Device>();
    device->userId = userId;
    device->deviceId = deviceId;
    device->db = store::Database::open(m_dir.sub(folder), storeKey);
    // One store key serves twice: it opens the database above, and the pickle key for the account
    // is derived from it here.
    device->engine = std::make_unique<DeviceEncryption>(*device->db, m_directory.serverFor(userId, deviceId), userId,
                                                        deviceId, crypto::derivePickleKey(storeKey));
    m_devices.push_back(std::move(device));
    return *m_devices.back();
  }
  // Like open(), plus the step that precedes a sync request. That step uploads the keys, so other
  // devices can find this one and claim its one-time keys.
  Device& online(const std::string& userId, const std::string& deviceId, const std::string& folder) {
    Device& d = open(userId, deviceId, folder);
    d.engine->beforeRequest();
    return d;
  }

  // Everything the directory holds for the device, received as one sync cycle would.
  std::vector<std::optional<DecryptedDeviceEvent>> receiveAll(Device& d) {
    // One entry per message in the order of arrival. An empty entry means the engine returned
    // nothing: the message was refused, or it went to the room key sink.
    std::vector<std::optional<DecryptedDeviceEvent>> out;
    // Taking the inbox empties it, so a second call returns just what was sent since the first.
    for (const InboxMessage& m : m_directory.takeInbox(d.userId, d.deviceId)) {
      EXPECT_EQ(m.type, "m.room.encrypted");
      out.push_back(d.engine->receive(m.sender, m.content));
    }
    return out;
  }

  TempDir m_dir;
  KeyDirectory m_directory;
  // Declared last and so destroyed first: engines and stores are gone before the directory they
  // talk to and the folder they live in.
  std::vector<std::unique_ptr<Device>> m_devices;
};

TEST_F(DeviceEncryptionTest, OpeningUploadsSignedDeviceKeysOnceWithOneTimeAndFallbackKeys) {
  Device& anna = online(kAnna, "ANNA1", "anna");
  ASSERT_EQ(m_directory.uploads(kAnna, "ANNA1"), 1);
  const Json body = m_directory.uploaded(kAnna, "ANNA1");
  const DeviceIdentity own = anna.engine->ownDevice();
  EXPECT_EQ(body["device_keys"]["user_id"], kAnna);
  EXPECT_EQ(body["device_keys"]["device_id"], "ANNA1");
  EXPECT_EQ(body["device_keys"]["keys"]["curve25519:ANNA1"], own.curve25519);
  EXPECT_EQ(body["device_keys"]["keys"]["ed25519:ANNA1"], own.ed25519);
  EXPECT_EQ(body["device_keys"]["algorithms"], Json::array({"m.olm.v1.curve25519-aes-sha2", "m.megolm.v1.aes-sha2"}));
  EXPECT_EQ(body["one_time_keys"].size(), 50u);
  ASSERT_EQ(body["fallback_keys"].size(), 1u);
  // A missing flag reads as false and fails the check, so the key has to say itself that it is a
  // fallback key.
  EXPECT_EQ(body["fallback_keys"].begin()->value("fallback", false), true);

  anna.engine->beforeRequest();
  EXPECT_EQ(m_directory.uploads(kAnna, "ANNA1"), 1) << "uploaded once";
}

TEST_F(DeviceEncryptionTest, AFailedUploadSendsTheSameKeysAgainInTheNextCycle) {
  // The directory still counts and records the refused upload, so the counter below reads 1 and
  // the failed body can be compared with the second one.
  m_directory.failUploads = 1;
  Device& anna = online(kAnna, "ANNA1", "anna");
  ASSERT_EQ(m_directory.uploads(kAnna, "ANNA1"), 1);
  // Sending isn't enough: the keys count as uploaded once the directory has accepted them.
  EXPECT_FALSE(anna.engine->deviceKeysUploaded());
  const Json failed = m_directory.uploaded(kAnna, "ANNA1");

  anna.engine->beforeRequest();
  ASSERT_EQ(m_directory.uploads(kAnna, "ANNA1"), 2);
  EXPECT_TRUE(anna.engine->deviceKeysUploaded());
  const Json sent = m_directory.uploaded(kAnna, "ANNA1");
  // Equal bodies show that the keys of the failed attempt were kept. Had new ones been made, the
  // one-time keys would differ from those in the first body.
  EXPECT_EQ(sent["device_keys"], failed["device_keys"]);
  EXPECT_EQ(sent["one_time_keys"], failed["one_time_keys"]) << "the same 50 keys, none lost and none added";
  EXPECT_EQ(sent["fallback_keys"], failed["fallback_keys"]);
}

TEST_F(DeviceEncryptionTest, ReopeningTheStoreKeepsTheDeviceAndUploadsNothingNew) {
  // Outside the block, because the device it is copied from ends with m_devices.clear().
  DeviceIdentity first;
  {
    Device& anna = online(kAnna, "ANNA1", "anna");
    first = anna.engine->ownDevice();
    m_devices.clear();  // the store closes
  }
  Device& again = open(kAnna, "ANNA1", "anna");
  // The directory outlived the restart and its counter stands at 1. If the new engine forgot that
  // its keys were accepted, this call would raise it to 2.
  again.engine->beforeRequest();
  EXPECT_EQ(again.engine->ownDevice().curve25519, first.curve25519);
  EXPECT_EQ(again.engine->ownDevice().ed25519, first.ed25519);
  EXPECT_TRUE(again.engine->deviceKeysUploaded());
  EXPECT_EQ(m_directory.uploads(kAnna, "ANNA1"), 1);

  // A new device id on the same store is a new device with an account of its own.
  m_devices.clear();
  // The folder is the same, so the store still holds the account of ANNA1. The different signing
  // key shows that it isn't reused for another device id.
  Device& newDevice = online(kAnna, "ANNA2", "anna");
  EXPECT_NE(newDevice.engine->ownDevice().ed25519, first.ed25519);
  EXPECT_EQ(m_directory.uploads(kAnna, "ANNA2"), 1);
}

TEST_F(DeviceEncryptionTest, AStoredAccountUnderAnotherPickleKeyFailsCleanly) {
  {
    // Creating the engine is enough to store an account; no upload is needed for the second engine
    // to find one.
    Device& anna = open(kAnna, "ANNA1", "anna");
    // This copy keeps the store open when the device goes. The store key stays right that way, and
    // just the pickle key is wrong for the next engine.
    auto db = anna.db;
    m_devices.clear();
    // The constructor itself reads the account, so the error comes at once and no engine exists
    // that could replace the stored identity with a new one.
    EXPECT_THROW(DeviceEncryption(*db, m_directory.serverFor(kAnna, "ANNA1"), kAnna, "ANNA1",
                                  crypto::derivePickleKey("ein anderer Schlüssel")),
                 crypto::CryptoError);
  }
}

TEST_F(DeviceEncryptionTest, AnOlmMessageRoundTripsBothWays) {
  Device& anna = online(kAnna, "ANNA1", "anna");
  Device& bernd = online(kBernd, "BERND1", "bernd");

  const std::vector<DeviceIdentity> berndDevices = anna.engine->devicesOf({kBernd});
  ASSERT_EQ(berndDevices.size(), 1u);
  EXPECT_EQ(berndDevices[0].ed25519, bernd.engine->ownDevice().ed25519);
  const Json ping = {{"ring", "!raum"}, {"nummer", 7}};
  // sendEncrypted returns the devices it could not reach. An empty result means that each device
  // in the list got the message.
  EXPECT_TRUE(anna.engine->sendEncrypted(berndDevices, "com.diz.test.ping", ping).empty());
  EXPECT_EQ(m_directory.oneTimeKeysLeft(kBernd, "BERND1"), 49u) << "one one-time key claimed";

  (void)bernd.engine->devicesOf({kAnna});
  // Bernd looked up Anna's devices just before, so the sender key of the message can be matched
  // with ANNA1.
  auto received = receiveAll(bernd);
  ASSERT_EQ(received.size(), 1u);
  ASSERT_TRUE(received[0]);
  EXPECT_EQ(received[0]->sender, kAnna);
  EXPECT_EQ(received[0]->senderDevice, "ANNA1");
  EXPECT_EQ(received[0]->senderCurve25519, anna.engine->ownDevice().curve25519);
  EXPECT_EQ(received[0]->senderEd25519, anna.engine->ownDevice().ed25519);
  EXPECT_EQ(received[0]->type, "com.diz.test.ping");
  EXPECT_EQ(received[0]->content, ping);

  // The answer goes over the session Bernd made from the pre-key message: no claim needed.
  const std::vector<DeviceIdentity> annaDevices = bernd.engine->devicesOf({kAnna});
  EXPECT_TRUE(bernd.engine->sendEncrypted(annaDevices, "com.diz.test.pong", Json{{"ok", true}}).empty());
  EXPECT_EQ(m_directory.oneTimeKeysLeft(kAnna, "ANNA1"), 50u);
  received = receiveAll(anna);
  ASSERT_EQ(received.size(), 1u);
  ASSERT_TRUE(received[0]);
  EXPECT_EQ(received[0]->type, "com.diz.test.pong");
  EXPECT_EQ(received[0]->senderDevice, "BERND1");

  // The same message twice: the second copy cannot be read again.
  anna.engine->sendEncrypted(berndDevices, "com.diz.test.ping", ping);
  // Taken by hand instead of through receiveAll, so that the same content can be given to the
  // engine twice.
  const std::vector<InboxMessage> inbox = m_directory.takeInbox(kBernd, "BERND1");
  ASSERT_EQ(inbox.size(), 1u);
  EXPECT_TRUE(bernd.engine->receive(kAnna, inbox[0].content));
  // An Olm message key is used up by the first decryption, so a replay yields nothing instead of a
  // second event.
  EXPECT_FALSE(bernd.engine->receive(kAnna, inbox[0].content));
}

TEST_F(DeviceEncryptionTest, DeviceKeysThatDoNotCheckOutAreRefused) {
  Device& anna = online(kAnna, "ANNA1", "anna");
  Device& bernd = online(kBernd, "BERND1", "bernd");
  // This device stays untouched in each case. It has to remain in the list, which shows that one
  // bad entry doesn't spoil the answer for the user's other devices.
  online(kBernd, "BERND2", "bernd2");
  const struct {
    const char* name;
    // Changes the entry of BERND1 in the answer to a key query. The made-up values have the length
    // of real ones: 86 characters for a signature of 64 bytes and 43 for a key of 32 bytes, both
    // in unpadded base64.
    std::function<void(Json&)> tamper;
  } cases[] = {
      {"forged signature", [](Json& keys) { keys["signatures"][kBernd]["ed25519:BERND1"] = std::string(86, 'A'); }},
      {"changed key", [](Json& keys) { keys["keys"]["curve25519:BERND1"] = std::string(43, 'B'); }},
      {"other user id", [](Json& keys) { keys["user_id"] = kAnna; }},
      {"other device id", [](Json& keys) { keys["device_id"] = "BERND2"; }},
      {"no keys", [](Json& keys) { keys.erase("keys"); }},
      {"no signatures", [](Json& keys) { keys.erase("signatures"); }},
  };
  for (const auto& c : cases) {
    m_directory.tamperQuery = [&](Json& answer) { c.tamper(answer["device_keys"][kBernd]["BERND1"]); };
    // Marks Bernd's list as changed, which makes the engine query again and see this case's
    // answer. Without it devicesOf would return the list it already has.
    anna.engine->beforeApply(Json{{"device_lists", {{"changed", {kBernd}}}}});
    std::vector<std::string> ids;
    for (const DeviceIdentity& d : anna.engine->devicesOf({kBernd})) ids.push_back(d.deviceId);
    EXPECT_EQ(ids, std::vector<std::string>{"BERND2"}) << c.name;
  }

  // A device that comes back with another signing key keeps the one first seen.
  m_directory.tamperQuery = nullptr;
  anna.engine->beforeApply(Json{{"device_lists", {{"changed", {kBernd}}}}});
  // BERND1 is accepted here for the first time, since the cases above were all refused. This is
  // the moment its signing key is remembered, so it has to come before the impostor's answer.
  ASSERT_EQ(anna.engine->devicesOf({kBernd}).size(), 2u);
  const crypto::OlmAccount impostor = crypto::OlmAccount::create();
  m_directory.tamperQuery = [&](Json& answer) {
    Json& keys = answer["device_keys"][kBernd]["BERND1"];
    // The key is replaced first and the entry signed afterwards, because the signature covers the
    // keys. The result is consistent in itself, so the change of key is the one thing left to
    // refuse.
    keys["keys"]["ed25519:BERND1"] = impostor.identityKeys().ed25519;
    keys.erase("signatures");
    crypto::signJson(impostor, kBernd, "BERND1", keys);
  };
  anna.engine->beforeApply(Json{{"device_lists", {{"changed", {kBernd}}}}});
  const std::vector<DeviceIdentity> after = anna.engine->devicesOf({kBernd});
  // The device isn't dropped for the bad answer: it stays in the list with its old key.
  ASSERT_EQ(after.size(), 2u);
  for (const DeviceIdentity& d : after) {
    if (d.deviceId == "BERND1") {
      EXPECT_EQ(d.ed25519, bernd.engine->ownDevice().ed25519);
    }
  }
}

TEST_F(DeviceEncryptionTest, AForgedOneTimeKeyLeavesTheDeviceOut) {
  Device& anna = online(kAnna, "ANNA1", "anna");
  online(kBernd, "BERND1", "bernd");
  const crypto::OlmAccount impostor = crypto::OlmAccount::create();
  // The device keys are genuine here; just the claimed one-time key carries a signature by another
  // account under the name of BERND1.
  m_directory.tamperClaim = [&](Json& answer) {
    for (auto& [id, key] : answer["one_time_keys"][kBernd]["BERND1"].items()) {
      key.erase("signatures");
      crypto::signJson(impostor, kBernd, "BERND1", key);
    }
  };
  const std::vector<DeviceIdentity> devices = anna.engine->devicesOf({kBernd});
  const std::vector<DeviceIdentity> leftOut = anna.engine->sendEncrypted(devices, "com.diz.test.ping", Json::object());
  // The bad key doesn't throw. The device is reported back as left out, and nothing is sent to it.
  ASSERT_EQ(leftOut.size(), 1u);
  EXPECT_EQ(leftOut[0].deviceId, "BERND1");
  EXPECT_TRUE(m_directory.takeInbox(kBernd, "BERND1").empty());
}

// A message made with the wrappers directly, as a device that is not what it claims would make it.
Json forgedMessage(const crypto::OlmAccount& from, const DeviceIdentity& to, const std::string& oneTimeKey,
                   const std::string& plaintext) {
  // An outbound session needs just the receiver's identity key and one of its one-time keys, so
  // any account can make one. The plaintext is passed on unparsed, so it may be wrong or no JSON
  // at all.
  crypto::OlmSession session = crypto::OlmSession::outbound(from, to.curve25519, oneTimeKey);
  const crypto::OlmMessage m = session.encrypt(plaintext);
  return Json{{"algorithm", "m.olm.v1.curve25519-aes-sha2"},
              {"sender_key", from.identityKeys().curve25519},
              {"ciphertext", {{to.curve25519, {{"type", m.type}, {"body", m.body}}}}}};
}

TEST_F(DeviceEncryptionTest, MessagesWhoseSenderDoesNotCheckOutAreDropped) {
  Device& anna = online(kAnna, "ANNA1", "anna");
  Device& bernd = online(kBernd, "BERND1", "bernd");
  const DeviceIdentity a = anna.engine->ownDevice();
  const DeviceIdentity b = bernd.engine->ownDevice();
  (void)bernd.engine->devicesOf({kAnna});

  // Anna's own account, read from her store, makes messages whose only fault is the one named.
  const crypto::OlmAccount real = [&] {
    // The store is read directly here, past the engine, so its lock is held until the account has
    // been copied out.
    std::lock_guard lock(anna.db->lock());
    return crypto::OlmAccount::unpickle(crypto::derivePickleKey(kStoreKey),
                                        crypto::CryptoStore(*anna.db).account()->pickle);
  }();
  ASSERT_EQ(real.identityKeys().curve25519, a.curve25519);
  const crypto::OlmAccount impostor = crypto::OlmAccount::create();
  // Builds an inner event with all claims true and then applies one change, so a refusal can be
  // traced to that change.
  const auto plaintext = [&](const std::function<void(Json&)>& change) {
    Json inner = {{"type", "com.diz.test.ping"},
                  {"content", {{"n", 1}}},
                  {"sender", kAnna},
                  {"sender_device", "ANNA1"},
                  {"keys", {{"ed25519", a.ed25519}}},
                  {"recipient", kBernd},
                  {"recipient_keys", {{"ed25519", b.ed25519}}}};
    change(inner);
    return inner.dump();
  };
  const std::string nobody = "@niemand:hs.test";
  // Each case picks the account that encrypts, the sender named outside the ciphertext, and a
  // change to the claims inside it.
  const struct {
    const char* name;
    const crypto::OlmAccount* from;
    std::string sender;
    std::function<void(Json&)> change;
    bool accepted;
  } cases[] = {
      {"verified device, all claims true", &real, kAnna, [](Json&) {}, true},
      {"verified device, no sender device named", &real, kAnna, [](Json& j) { j.erase("sender_device"); }, true},
      {"known device with another key than its own", &impostor, kAnna, [](Json&) {}, false},
      {"unknown key naming no device", &impostor, kAnna, [](Json& j) { j.erase("sender_device"); }, false},
      {"unknown key naming a device id the store does not know", &impostor, kAnna,
       [](Json& j) { j["sender_device"] = "ANNA9"; }, false},
      {"a sender without any device", &impostor, nobody,
       [&nobody](Json& j) {
         // Inner and outer sender agree here, so what remains to refuse is that this user has no
         // device.
         j["sender"] = nobody;
         j["sender_device"] = "NIEMAND1";
       },
       false},
      {"another signing key than the device's", &real, kAnna,
       [](Json& j) { j["keys"]["ed25519"] = std::string(43, 'C'); }, false},
      {"another device id than the key's", &real, kAnna, [](Json& j) { j["sender_device"] = "ANNA2"; }, false},
      {"inner sender is someone else", &real, kAnna, [](Json& j) { j["sender"] = "@mallory:hs.test"; }, false},
      {"event sender differs from the inner one", &real, "@mallory:hs.test", [](Json&) {}, false},
      {"meant for another user", &real, kAnna, [](Json& j) { j["recipient"] = kAnna; }, false},
      {"meant for another device", &real, kAnna, [](Json& j) { j["recipient_keys"]["ed25519"] = std::string(43, 'C'); },
       false},
      {"no signing key", &real, kAnna, [](Json& j) { j.erase("keys"); }, false},
      {"no content", &real, kAnna, [](Json& j) { j.erase("content"); }, false},
      {"content nested deeper than an event may be", &real, kAnna,
       [](Json& j) {
         // Each round wraps the value once more: 200 rounds around an empty object give 201
         // levels.
         Json deep = Json::object();
         for (int level = 0; level < 200; ++level) deep = Json{{"x", std::move(deep)}};
         j["content"] = std::move(deep);
       },
       false},
  };
  for (const auto& c : cases) {
    Json claimed;
    // Used as a tap: it copies the answer to the claim and changes nothing.
    m_directory.tamperClaim = [&](Json& answer) { claimed = answer; };
    // Another user claims the key, as the directory allows. Each case takes a fresh one, because a
    // one-time key is good for a single new session.
    m_directory.serverFor("@mallory:hs.test", "M")
        ->claim(Json{{"one_time_keys", {{kBernd, {{"BERND1", "signed_curve25519"}}}}}});
    // The answer is nested by user, device and key id. The id isn't known beforehand, so the first
    // entry is taken.
    const std::string oneTimeKey = claimed["one_time_keys"][kBernd]["BERND1"].begin()->at("key").get<std::string>();
    const Json content = forgedMessage(*c.from, b, oneTimeKey, plaintext(c.change));
    const std::optional<DecryptedDeviceEvent> event = bernd.engine->receive(c.sender, content);
    // A refused message gives an empty result, not an exception.
    EXPECT_EQ(event.has_value(), c.accepted) << c.name;
    if (event) {
      // This holds also for the case that names no sender device: the device is then found by the
      // key that encrypted the message.
      EXPECT_EQ(event->senderDevice, "ANNA1") << c.name;
      EXPECT_TRUE(event->senderVerified) << c.name;
    }
  }

  // A message the engine makes itself is accepted.
  m_directory.tamperClaim = nullptr;
  anna.engine->sendEncrypted({b}, "com.diz.test.ping", Json{{"n", 1}});
  const auto received = receiveAll(bernd);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_TRUE(received[0]);
}

// Keeps a copy of each event, so the test can look at them after the engine's call has returned.
class RecordingSink : public crypto::RoomKeySink {
 public:
  void onDeviceEvent(const DecryptedDeviceEvent& event) override { events.push_back(event); }
  std::vector<DecryptedDeviceEvent> events;
};

TEST_F(DeviceEncryptionTest, RoomKeyEventsGoToTheSinkWhenOneIsSet) {
  Device& anna = online(kAnna, "ANNA1", "anna");
  Device& bernd = online(kBernd, "BERND1", "bernd");
  const std::vector<DeviceIdentity> berndDevices = anna.engine->devicesOf({kBernd});
  (void)bernd.engine->devicesOf({kAnna});
  const Json roomKey = {{"algorithm", "m.megolm.v1.aes-sha2"}, {"room_id", "!raum:hs.test"}};

  // Without a sink a room key is queued like any message.
  anna.engine->sendEncrypted(berndDevices, "m.room_key", roomKey);
  auto received = receiveAll(bernd);
  ASSERT_EQ(received.size(), 1u);
  ASSERT_TRUE(received[0]);
  EXPECT_EQ(received[0]->type, "m.room_key");

  RecordingSink sink;
  bernd.engine->setRoomKeySink(&sink);
  // The first four types belong to the sink and the fifth doesn't. It comes last, so it is entry 4
  // in what is received.
  for (const char* type :
       {"m.room_key", "m.forwarded_room_key", "m.room_key_request", "m.room_key.withheld", "com.diz.vault.send"}) {
    anna.engine->sendEncrypted(berndDevices, type, roomKey);
  }
  received = receiveAll(bernd);
  // The sink ends with this test body, but the engines live on in the fixture. It is removed
  // before the next ASSERT, which could leave the test early.
  bernd.engine->setRoomKeySink(nullptr);
  ASSERT_EQ(received.size(), 5u);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(received[i]) << "handed to the sink, not queued";
  ASSERT_TRUE(received[4]);
  EXPECT_EQ(received[4]->type, "com.diz.vault.send");
  // An empty entry above could also mean a refused message. Four recorded events show that they
  // arrived.
  ASSERT_EQ(sink.events.size(), 4u);
  EXPECT_EQ(sink.events[1].type, "m.forwarded_room_key");
  EXPECT_EQ(sink.events[0].senderDevice, "ANNA1");
  EXPECT_EQ(sink.events[0].content, roomKey);
}

TEST_F(DeviceEncryptionTest, OneTimeAndFallbackKeysAreToppedUpFromTheCounts) {
  Device& anna = online(kAnna, "ANNA1", "anna");
  ASSERT_EQ(m_directory.uploads(kAnna, "ANNA1"), 1);
  // The engine fills up to 50: with 10 left it makes 40, and an empty count object means none
  // left, so 50. A field that is absent says nothing and causes no upload. The same goes for
  // fallback keys, where an empty list means that the key was used and a missing list means
  // nothing.
  const struct {
    const char* name;
    Json answer;
    std::size_t oneTimeKeys;
    bool fallback;
  } cases[] = {
      {"enough keys", Json{{"device_one_time_keys_count", {{"signed_curve25519", 50}}}}, 0, false},
      {"nothing said", Json::object(), 0, false},
      {"ten left", Json{{"device_one_time_keys_count", {{"signed_curve25519", 10}}}}, 40, false},
      {"none left", Json{{"device_one_time_keys_count", Json::object()}}, 50, false},
      {"fallback used",
       Json{{"device_one_time_keys_count", {{"signed_curve25519", 50}}},
            {"device_unused_fallback_key_types", Json::array()}},
       0, true},
      {"fallback unused", Json{{"device_unused_fallback_key_types", {"signed_curve25519"}}}, 0, false},
  };
  for (const auto& c : cases) {
    // All cases run on the same device, so uploads are counted from where the last case ended.
    const int before = m_directory.uploads(kAnna, "ANNA1");
    anna.engine->afterCycle(DeviceEncryption::keyCountsOf(c.answer));
    if (c.oneTimeKeys == 0 && !c.fallback) {
      EXPECT_EQ(m_directory.uploads(kAnna, "ANNA1"), before) << c.name;
      continue;
    }
    ASSERT_EQ(m_directory.uploads(kAnna, "ANNA1"), before + 1) << c.name;
    const Json body = m_directory.uploaded(kAnna, "ANNA1");
    // The device keys were accepted at the start and aren't sent again with a top-up.
    EXPECT_FALSE(body.contains("device_keys")) << c.name;
    // The default covers the fallback case, where the body need not have one-time keys at all.
    EXPECT_EQ(body.value("one_time_keys", Json::object()).size(), c.oneTimeKeys) << c.name;
    EXPECT_EQ(body.contains("fallback_keys"), c.fallback) << c.name;
  }
}

TEST_F(DeviceEncryptionTest, ChangedAndLeftDeviceListsAreFollowed) {
  Device& anna = online(kAnna, "ANNA1", "anna");
  online(kBernd, "BERND1", "bernd");
  ASSERT_EQ(anna.engine->devicesOf({kBernd}).size(), 1u);
  const int queries = m_directory.queries();
  (void)anna.engine->devicesOf({kBernd});
  EXPECT_EQ(m_directory.queries(), queries) << "a current list is not asked again";

  online(kBernd, "BERND2", "bernd2");
  anna.engine->beforeApply(Json{{"device_lists", {{"changed", {kBernd}}}}});
  EXPECT_EQ(m_directory.queries(), queries + 1) << "outdated lists are refreshed in the cycle";
  // Answered from the refreshed list. The total of two further queries below leaves no room for
  // one here.
  EXPECT_EQ(anna.engine->devicesOf({kBernd}).size(), 2u);

  anna.engine->beforeApply(Json{{"device_lists", {{"left", {kBernd}}}}});
  EXPECT_EQ(anna.engine->devicesOf({kBernd}).size(), 2u) << "asked again once needed";
  EXPECT_EQ(m_directory.queries(), queries + 2);
  EXPECT_TRUE(anna.engine->devicesOf({"@niemand:hs.test"}).empty());
}

// A sync cycle's to-device section through the applier: each bad message fails alone.
class DeviceCycleTest : public StoreHarness {
 protected:
  KeyDirectory m_directory;
};

TEST_F(DeviceCycleTest, BrokenMessagesFailAloneAndTheRestOfTheCycleIsApplied) {
  TempDir other;
  auto annaDb = store::Database::open(other.sub("anna"), kStoreKey);
  DeviceEncryption anna(*annaDb, m_directory.serverFor(kAnna, "ANNA1"), kAnna, "ANNA1",
                        crypto::derivePickleKey(kStoreKey));
  // This engine works on the harness's store, the same one the applier writes to below.
  DeviceEncryption own(*m_db, m_directory.serverFor(kOwnUser, "ICH1"), kOwnUser, "ICH1",
                       crypto::derivePickleKey(kStoreKey));
  anna.beforeRequest();
  own.beforeRequest();

  anna.sendEncrypted(anna.devicesOf({kOwnUser}), "com.diz.test.ping", Json{{"n", 1}});
  anna.sendEncrypted(anna.devicesOf({kOwnUser}), "com.diz.test.ping", Json{{"n", 2}});
  std::vector<InboxMessage> inbox = m_directory.takeInbox(kOwnUser, "ICH1");
  ASSERT_EQ(inbox.size(), 2u);

  // A device that encrypts truncated JSON, and ciphertext that is no Olm message.
  const crypto::OlmAccount stranger = crypto::OlmAccount::create();
  Json claimed;
  m_directory.tamperClaim = [&](Json& answer) { claimed = answer; };
  m_directory.serverFor("@fremd:hs.test", "F")
      ->claim(Json{{"one_time_keys", {{kOwnUser, {{"ICH1", "signed_curve25519"}}}}}});
  const std::string oneTimeKey = claimed["one_time_keys"][kOwnUser]["ICH1"].begin()->at("key").get<std::string>();
  // This one decrypts correctly, and the fault shows when the plaintext is parsed.
  const Json truncated = forgedMessage(stranger, own.ownDevice(), oneTimeKey, R"({"type":"com.diz.test.ping","cont)");
  // A copy of the second message with a broken body. The intact original comes last in the list,
  // so it also shows that the failed copy didn't use up the message or harm the session.
  Json malformed = inbox[1].content;
  malformed["ciphertext"][own.ownDevice().curve25519]["body"] = "das ist kein Olm";

  // Of the six events the first, the fifth and the last are good. The others fail at different
  // points: a body that is no Olm message, plaintext that is cut off, and content without any
  // ciphertext.
  const Json toDevice = Json::array({
      {{"sender", kAnna}, {"type", "m.room.encrypted"}, {"content", inbox[0].content}},
      {{"sender", kAnna}, {"type", "m.room.encrypted"}, {"content", malformed}},
      {{"sender", "@fremd:hs.test"}, {"type", "m.room.encrypted"}, {"content", truncated}},
      {{"sender", kAnna}, {"type", "m.room.encrypted"}, {"content", {{"algorithm", "m.olm.v1.curve25519-aes-sha2"}}}},
      {{"sender", kAnna}, {"type", "com.diz.test.plain"}, {"content", {{"klar", true}}}},
      {{"sender", kAnna}, {"type", "m.room.encrypted"}, {"content", inbox[1].content}},
  });
  // The room stands for the rest of the cycle, which has to be applied in spite of the bad
  // messages.
  Json answer = syncAnswer("s2", {{"!raum:hs.test", joinedRoom({member(kOwnUser, "join")})}});
  answer["to_device"] = {{"events", toDevice}};

  // Runs before the transaction opens, because this step can query the directory.
  own.beforeApply(answer);
  {
    store::Transaction tx(*m_db);
    SyncApplier applier(*m_db, kOwnUser, [](const std::string&, const Json&, const std::vector<SyncTimelineEvent>&) {});
    // The applier hands over each encrypted event and gets an event or nothing back. With nothing
    // it drops the message and goes on.
    applier.setDeviceEventDecryptor(
        [&own](const std::string& sender, const Json& content) { return own.receive(sender, content); });
    applier.apply(answer, SyncApplier::Options{});
    tx.commit();
  }
  EXPECT_EQ(count("SELECT count(*) FROM mirror_rooms WHERE room_id = '!raum:hs.test'"), 1);
  // Messages come out in the order of the sync answer: ping 1, the plain one, ping 2.
  const List<ToDeviceRecord> queued = PendingQueues::drainDeviceMessages(*m_db);
  ASSERT_EQ(queued.size(), 3u);
  EXPECT_EQ(queued[0].eventType, "com.diz.test.ping");
  EXPECT_EQ(queued[0].contentJson, R"({"n":1})");
  EXPECT_EQ(queued[0].senderId, kAnna);
  EXPECT_TRUE(queued[0].encrypted);
  EXPECT_EQ(queued[0].senderDevice, "ANNA1");
  EXPECT_TRUE(queued[0].deviceVerified);
  EXPECT_EQ(queued[1].eventType, "com.diz.test.plain");
  EXPECT_FALSE(queued[1].encrypted);
  EXPECT_EQ(queued[1].senderDevice, "") << "nothing proves who sent a plain message";
  EXPECT_FALSE(queued[1].deviceVerified);
  EXPECT_EQ(queued[2].contentJson, R"({"n":2})");
  EXPECT_EQ(count("SELECT count(*) FROM mirror_to_device"), 0) << "nothing undecrypted is left queued";
}

}  // namespace
}  // namespace diz::native::testing
