// The room half of end-to-end encryption between devices of an in-process net: sharing,
// decryption, bad input, replay, restart, rotation and the key exchange of the own devices.
#include "crypto/crypto_store.h"
#include "crypto/megolm_session.h"
#include "device_net.h"
#include "runtime/native_error.h"

#include <gtest/gtest.h>

namespace diz::native::crypto::testing {
namespace {

const std::string kRoom = "!room:example.org";
const std::string kAlice = "@alice:example.org";
const std::string kBob = "@bob:example.org";
const std::string kCarol = "@carol:example.org";

// Works on its own copy, so the caller's object stays as it was. Keys in the patch replace those
// of the same name and new ones are added; patched(event, {{"sender", kCarol}}) changes the sender
// and nothing else.
Json patched(Json j, const Json& patch) {
  j.update(patch);
  return j;
}

// Starts from the algorithm and lays the extra settings over it, so
// megolm({{"rotation_period_msgs", 1}}) holds two entries. An extra entry named algorithm would
// replace the default.
Json megolm(const Json& extra = Json::object()) {
  Json settings{{"algorithm", kMegolmAlgorithm}};
  settings.update(extra);
  return settings;
}

// Puts one device of Alice and one of Bob on a shared net. Tests steer them by changing the world
// (recipients, encryption settings, clock) or the net (unreachable, delayed), then compare what
// one side sent with what the other can read.
class RoomEncryptionTest : public ::testing::Test {
 protected:
  // Runs after both devices have been built, so the room becomes encrypted while they already
  // exist. Tests change the same maps later, between two sends, and expect the next send to
  // follow.
  RoomEncryptionTest() {
    world.encryption[kRoom] = megolm();
    world.recipients[kRoom] = {kAlice, kBob};
  }

  Json text(const std::string& body) { return Json{{"msgtype", "m.text"}, {"body", body}}; }

  // Alice sends, Bob's device reads it as the server delivers it.
  DecryptOutcome roundTrip(const std::string& eventId, const std::string& body, std::int64_t ts = 5000) {
    const Json content = alice.enc().encrypt(kRoom, "m.room.message", text(body));
    return bob.enc().decrypt(kRoom, alice.event(kRoom, eventId, content, ts));
  }

  // World and net must be declared before the devices, which are built from them. Members are made
  // in this order and destroyed in reverse, so the devices also go first at the end.
  World world;
  DeviceNet net;
  Device alice{net, world, kAlice, "ALICE1"};
  Device bob{net, world, kBob, "BOB1"};
};

TEST_F(RoomEncryptionTest, TheFirstSendSharesTheKeyWithEveryRecipientDeviceAndTheyDecrypt) {
  const Json content = alice.enc().encrypt(kRoom, "m.room.message", text("Hallo Bob"));
  EXPECT_EQ(content.at("algorithm"), kMegolmAlgorithm);
  EXPECT_EQ(content.at("sender_key"), alice.id().curve25519);
  EXPECT_EQ(content.at("device_id"), "ALICE1");
  EXPECT_EQ(content.dump().find("Hallo Bob"), std::string::npos) << "no plaintext leaves the device";

  // Alice is a recipient too, yet one share is expected: her sending device gets no copy over the
  // net, which leaves BOB1.
  const std::vector<Sent> keys = net.sentOf("m.room_key");
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].to, "BOB1");
  EXPECT_EQ(keys[0].content.at("session_id"), content.at("session_id"));

  const DecryptOutcome out = bob.enc().decrypt(kRoom, alice.event(kRoom, "$1", content));
  ASSERT_TRUE(out.event) << out.reason;
  EXPECT_EQ(out.event->at("type"), "m.room.message");
  EXPECT_EQ(out.event->at("content").at("body"), "Hallo Bob");
  EXPECT_EQ(out.event->at("event_id"), "$1");
  EXPECT_EQ(out.event->at("sender"), kAlice);
  EXPECT_FALSE(out.unverified) << "the key came from the sender's own device";

  // The session went once; the next message needs no new share.
  alice.enc().encrypt(kRoom, "m.room.message", text("zweite"));
  EXPECT_EQ(net.sentOf("m.room_key").size(), 1u);
}

TEST_F(RoomEncryptionTest, OwnMessagesDecryptOnTheSendingDevice) {
  // The share goes to other devices, as the test above counts, so reading this back depends on
  // what Alice's device kept of its own session while encrypting.
  const Json content = alice.enc().encrypt(kRoom, "m.room.message", text("an mich"));
  const DecryptOutcome out = alice.enc().decrypt(kRoom, alice.event(kRoom, "$own", content));
  ASSERT_TRUE(out.event) << out.reason;
  EXPECT_EQ(out.event->at("content").at("body"), "an mich");
}

TEST_F(RoomEncryptionTest, RelationsStayReadableOutsideAndInsideTheCipher) {
  const Json reaction{{"m.relates_to", {{"rel_type", "m.annotation"}, {"event_id", "$target"}, {"key", "👍"}}}};
  const Json content = alice.enc().encrypt(kRoom, "m.reaction", reaction);
  // Home servers refuse an annotation without its aggregation key.
  EXPECT_EQ(content.at("m.relates_to"), (Json{{"rel_type", "m.annotation"}, {"event_id", "$target"}, {"key", "👍"}}));
  const DecryptOutcome out = bob.enc().decrypt(kRoom, alice.event(kRoom, "$r", content));
  ASSERT_TRUE(out.event) << out.reason;
  EXPECT_EQ(out.event->at("type"), "m.reaction");
  // The relation must also come back out of the decrypted content, since a reader of the decrypted
  // event looks for it there and not in the outer envelope.
  EXPECT_EQ(out.event->at("content").at("m.relates_to").at("key"), "👍");
}

TEST_F(RoomEncryptionTest, BadInputLeavesTheEventUndecryptableWithItsReason) {
  const Json good = alice.enc().encrypt(kRoom, "m.room.message", text("gut"));
  // A message of a session Bob never got, made beside the room's own session.
  OutboundMegolm foreign = OutboundMegolm::create();
  // Session id and ciphertext are swapped together. The message is then well formed in itself, and
  // the missing session is what stops it; swapping one alone would test a mismatch instead.
  Json unknown = good;
  unknown["session_id"] = foreign.id();
  unknown["ciphertext"] = foreign.encrypt(R"({"type":"m.room.message","content":{}})");

  // Both helpers change a copy of the good content, so a row differs from a readable message in
  // one key and the good event can still be read at the end.
  auto with = [&](const char* key, const Json& value) {
    Json c = good;
    c[key] = value;
    return c;
  };
  auto without = [&](const char* key) {
    Json c = good;
    c.erase(key);
    return c;
  };
  // The reason is a part of the expected text, looked up with find, so the wording around it may
  // vary.
  struct Case {
    const char* name;
    Json raw;
    const char* reason;
  };
  // The event ids differ from row to row because the findings are counted afterwards: nine rows,
  // $a to $i, must leave nine findings. The last row keeps the ciphertext intact and changes the
  // outer sender, so it gets as far as the comparison with the key's owner.
  const std::vector<Case> cases = {
      {"malformed ciphertext", alice.event(kRoom, "$a", with("ciphertext", "kein-megolm")), "Nicht zu entschlüsseln"},
      {"truncated ciphertext",
       alice.event(kRoom, "$b", with("ciphertext", good.at("ciphertext").get<std::string>().substr(0, 20))),
       "Nicht zu entschlüsseln"},
      {"unknown session", alice.event(kRoom, "$c", unknown), "Schlüssel fehlt"},
      {"wrong algorithm", alice.event(kRoom, "$d", with("algorithm", "m.olm.v1.curve25519-aes-sha2")),
       "Verfahren nicht unterstützt"},
      {"ciphertext missing", alice.event(kRoom, "$e", without("ciphertext")), "unvollständig"},
      {"ciphertext not text", alice.event(kRoom, "$f", with("ciphertext", 42)), "unvollständig"},
      {"session id missing", alice.event(kRoom, "$g", without("session_id")), "unvollständig"},
      {"content not an object", alice.event(kRoom, "$h", Json::array({1, 2})), "Inhalt fehlt"},
      {"another sender than the key's", patched(alice.event(kRoom, "$i", good), {{"sender", kCarol}}),
       "passt nicht zum Schlüssel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DecryptOutcome out;
    ASSERT_NO_THROW(out = bob.enc().decrypt(kRoom, c.raw));
    EXPECT_FALSE(out.event);
    EXPECT_NE(out.reason.find(c.reason), std::string::npos) << out.reason;
  }
  // Failed reads are remembered per room. The list has to hold one entry for each row above, with
  // a reason that can be shown.
  const std::vector<SelfCheckFinding> findings = bob.enc().findings(kRoom);
  EXPECT_EQ(findings.size(), cases.size());
  for (const SelfCheckFinding& f : findings) EXPECT_FALSE(f.reason.empty()) << f.eventId;
  // The good event still decrypts after all of them.
  EXPECT_TRUE(bob.enc().decrypt(kRoom, alice.event(kRoom, "$ok", good)).event);
}

TEST_F(RoomEncryptionTest, APlaintextThatIsNoEventOfThisRoomIsRefused) {
  alice.enc().encrypt(kRoom, "m.room.message", text("teilt den Schlüssel"));
  // Alice's device encrypts odd plaintexts with a session she shares by hand.
  OutboundMegolm session = OutboundMegolm::create();
  // The event carries Alice's real device id and both identity keys, because a room key from an
  // unknown device is not taken. The session key is read before the loop encrypts anything, so it
  // starts at index 0 and reaches all plaintexts below.
  bob.enc().onDeviceEvent(DecryptedDeviceEvent{kAlice, "ALICE1", alice.id().curve25519, alice.id().ed25519,
                                               "m.room_key",
                                               Json{{"algorithm", kMegolmAlgorithm},
                                                    {"room_id", kRoom},
                                                    {"session_id", session.id()},
                                                    {"session_key", session.sessionKey()}}});
  struct Case {
    const char* name;
    std::string plain;
    const char* reason;
  };
  // These plaintexts decrypt without trouble and fail in the check that follows. The last row is
  // 200 nested arrays, balanced but with an array at the top, and must end with the same reason as
  // broken text.
  const std::vector<Case> cases = {
      {"not JSON", "kein json", "kein JSON-Objekt"},
      {"truncated JSON", R"({"type":"m.room.message","content":{"bo)", "kein JSON-Objekt"},
      {"no type", R"({"content":{}})", "ohne Typ"},
      {"content not an object", R"({"type":"m.room.message","content":"x"})", "ohne Typ oder Inhalt"},
      {"another room", R"({"type":"m.room.message","content":{},"room_id":"!other:example.org"})", "anderen Raum"},
      {"too deep", std::string(200, '[') + std::string(200, ']'), "kein JSON-Objekt"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Encrypting inside the loop gives each plaintext its own message index, and the counter gives
    // it its own event id. Reusing one ciphertext under a new id would run into the replay check
    // and hide the reason under test.
    const Json content{{"algorithm", kMegolmAlgorithm},
                       {"sender_key", alice.id().curve25519},
                       {"session_id", session.id()},
                       {"ciphertext", session.encrypt(c.plain)}};
    const DecryptOutcome out = bob.enc().decrypt(kRoom, alice.event(kRoom, "$p" + std::to_string(n++), content));
    EXPECT_FALSE(out.event);
    EXPECT_NE(out.reason.find(c.reason), std::string::npos) << out.reason;
  }
}

TEST_F(RoomEncryptionTest, AReplayedIndexIsRefusedUnderAnotherEventIdOrTimestamp) {
  const Json content = alice.enc().encrypt(kRoom, "m.room.message", text("einmal"));
  // This first read ties the message index to event $first and timestamp 100. The reads below
  // repeat the pair or change one half of it.
  ASSERT_TRUE(bob.enc().decrypt(kRoom, alice.event(kRoom, "$first", content, 100)).event);
  // The same event again (a second sync, a page of history) is fine.
  EXPECT_TRUE(bob.enc().decrypt(kRoom, alice.event(kRoom, "$first", content, 100)).event);

  const DecryptOutcome otherId = bob.enc().decrypt(kRoom, alice.event(kRoom, "$replay", content, 100));
  EXPECT_FALSE(otherId.event);
  EXPECT_NE(otherId.reason.find("Wiederholung abgewiesen"), std::string::npos) << otherId.reason;
  // Here the event id matches and the timestamp is one off, 101 instead of 100. That alone must be
  // enough for a refusal, so both values have to be stored with the index.
  const DecryptOutcome otherTime = bob.enc().decrypt(kRoom, alice.event(kRoom, "$first", content, 101));
  EXPECT_FALSE(otherTime.event);
  EXPECT_NE(otherTime.reason.find("Wiederholung"), std::string::npos) << otherTime.reason;
}

TEST_F(RoomEncryptionTest, AfterARestartOldMessagesStillDecryptAndTheReplayCheckHolds) {
  const Json first = alice.enc().encrypt(kRoom, "m.room.message", text("vor dem Neustart"));
  ASSERT_TRUE(bob.enc().decrypt(kRoom, alice.event(kRoom, "$1", first)).event);
  // Both sides restart, so whatever the reads below need, the sessions as well as the replay
  // records, must have been kept outside the running objects.
  bob.restart();
  alice.restart();

  const DecryptOutcome again = bob.enc().decrypt(kRoom, alice.event(kRoom, "$1", first));
  ASSERT_TRUE(again.event) << again.reason;
  EXPECT_EQ(again.event->at("content").at("body"), "vor dem Neustart");
  // The same ciphertext under a second event id. If the record of the first read were lost in the
  // restart, this replay would pass.
  EXPECT_FALSE(bob.enc().decrypt(kRoom, alice.event(kRoom, "$2", first)).event);

  // Alice goes on with the same session and index after her restart.
  const Json second = alice.enc().encrypt(kRoom, "m.room.message", text("danach"));
  EXPECT_EQ(second.at("session_id"), first.at("session_id"));
  EXPECT_EQ(net.sentOf("m.room_key").size(), 1u);
  // Alice's second message must use index 1. Had she resumed at index 0, Bob would refuse $3 as a
  // replay of $1, so this read also checks that her ratchet position was saved.
  const DecryptOutcome next = bob.enc().decrypt(kRoom, alice.event(kRoom, "$3", second));
  ASSERT_TRUE(next.event) << next.reason;
  EXPECT_EQ(next.event->at("content").at("body"), "danach");
}

TEST_F(RoomEncryptionTest, TheSessionRotatesByTheRoomsSettingsAMemberLeavingAndOnRequest) {
  // The hook runs between two sends in one room and changes the conditions there; the flag tells
  // whether the second send must use another session id.
  struct Case {
    const char* name;
    Json settings;
    std::function<void(const std::string& roomId)> between;
    bool rotates;
  };
  // The limits are inclusive. With a count of 1 the first message already uses up the session, and
  // with a period of 1000 ms an advance of 1000 rotates while 999 does not. Someone joining keeps
  // the session, whereas someone leaving ends it.
  const std::vector<Case> cases = {
      {"nothing changed", megolm(), [](const std::string&) {}, false},
      {"message count reached", megolm({{"rotation_period_msgs", 1}}), [](const std::string&) {}, true},
      {"period over", megolm({{"rotation_period_ms", 1000}}), [&](const std::string&) { world.now += 1000; }, true},
      {"period not yet over", megolm({{"rotation_period_ms", 1000}}), [&](const std::string&) { world.now += 999; },
       false},
      {"a member left", megolm(), [&](const std::string& r) { world.recipients[r] = {kAlice}; }, true},
      {"a member joined", megolm(),
       [&](const std::string& r) {
         // Carol has no device in this net, so the row changes the member list without adding a
         // target for the key.
         world.recipients[r] = {kAlice, kBob, kCarol};
       },
       false},
      {"discarded", megolm(), [&](const std::string& r) { EXPECT_TRUE(alice.enc().discardOutbound(r)); }, true},
  };
  int room = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new room for each row, !r0 to !r6, keeps sessions and settings of earlier rows out of the
    // comparison. The clock is shared and stays advanced, but it moves between the two sends of a
    // row, so the differences hold.
    const std::string roomId = "!r" + std::to_string(room++) + ":example.org";
    world.encryption[roomId] = c.settings;
    world.recipients[roomId] = {kAlice, kBob};
    const Json before = alice.enc().encrypt(roomId, "m.room.message", text("a"));
    c.between(roomId);
    const Json after = alice.enc().encrypt(roomId, "m.room.message", text("b"));
    EXPECT_EQ(before.at("session_id") != after.at("session_id"), c.rotates);
  }
  // A room that has no outbound session has nothing to discard, and the call reports that with
  // false instead of throwing.
  EXPECT_FALSE(alice.enc().discardOutbound("!none:example.org"));
}

TEST_F(RoomEncryptionTest, ALeftMemberGetsNoNewKeyAndALateDeviceOnlyReadsFromItsShareOn) {
  const Json first = alice.enc().encrypt(kRoom, "m.room.message", text("vorher"));
  // The second device appears after the first message. A new device does not rotate the session;
  // it gets the same one from index 1, so it reads $2 (index 1) but not $1 (index 0).
  Device bob2(net, world, kBob, "BOB2");
  const Json second = alice.enc().encrypt(kRoom, "m.room.message", text("nachher"));
  EXPECT_EQ(first.at("session_id"), second.at("session_id"));
  EXPECT_FALSE(bob2.enc().decrypt(kRoom, alice.event(kRoom, "$1", first)).event);
  EXPECT_TRUE(bob2.enc().decrypt(kRoom, alice.event(kRoom, "$2", second)).event);

  world.recipients[kRoom] = {kAlice};
  // Counted before the third send because earlier shares are still in the list. Alice has no
  // second device, so once Bob is gone the new session has no target and the count must stay the
  // same.
  const std::size_t sharesBefore = net.sentOf("m.room_key").size();
  const Json third = alice.enc().encrypt(kRoom, "m.room.message", text("ohne Bob"));
  EXPECT_NE(third.at("session_id"), second.at("session_id"));
  EXPECT_EQ(net.sentOf("m.room_key").size(), sharesBefore) << "no device of Bob gets the new session";
  EXPECT_FALSE(bob.enc().decrypt(kRoom, alice.event(kRoom, "$3", third)).event);
}

TEST_F(RoomEncryptionTest, ADeviceThatCouldNotBeReachedGetsTheKeyWithTheNextSend) {
  // The failed share must not stop the message, and must not be recorded as done either. Otherwise
  // the next send would skip BOB1 and the device would stay without the key.
  net.unreachable.insert("BOB1");
  const Json first = alice.enc().encrypt(kRoom, "m.room.message", text("eins"));
  EXPECT_FALSE(bob.enc().decrypt(kRoom, alice.event(kRoom, "$1", first)).event);
  net.unreachable.clear();
  const Json second = alice.enc().encrypt(kRoom, "m.room.message", text("zwei"));
  // The attempt that did not get through is not in the list, so one entry means the retry with the
  // second message. That share starts at index 1, which is why $2 is the message read here.
  EXPECT_EQ(net.sentOf("m.room_key").size(), 1u);
  EXPECT_TRUE(bob.enc().decrypt(kRoom, alice.event(kRoom, "$2", second)).event);
}

TEST_F(RoomEncryptionTest, PrepareSharesAheadOfTheFirstSend) {
  // Shares the room's session without sending a message. The encrypt at the end must reuse that
  // session, so the count of shares stays at one throughout.
  alice.enc().prepare(kRoom);
  EXPECT_EQ(net.sentOf("m.room_key").size(), 1u);
  alice.enc().prepare("!plain:example.org");  // not encrypted: nothing to prepare
  EXPECT_EQ(net.sentOf("m.room_key").size(), 1u);
  alice.enc().encrypt(kRoom, "m.room.message", text("x"));
  EXPECT_EQ(net.sentOf("m.room_key").size(), 1u);
}

TEST_F(RoomEncryptionTest, EncryptingFailsClearlyWithoutTransportOrWithAForeignAlgorithm) {
  world.encryption["!odd:example.org"] = Json{{"algorithm", "m.unbekannt"}};
  // Two settings that must not fall back to plaintext: an algorithm that is not supported, and a
  // room for which the world holds no encryption entry.
  EXPECT_THROW(alice.enc().encrypt("!odd:example.org", "m.room.message", text("x")), NativeError);
  EXPECT_THROW(alice.enc().encrypt("!plain:example.org", "m.room.message", text("x")), NativeError);
  // Comes last because it takes Alice's transport away for the rest of the test. The room itself
  // is set up properly, so the missing transport is the cause of the error.
  alice.enc().setTransport(nullptr);
  // Written as try and catch because the message is checked as well as the type. FAIL ends the
  // test if the call returns normally.
  try {
    alice.enc().encrypt(kRoom, "m.room.message", text("x"));
    FAIL() << "sent without a way to share the key";
  } catch (const NativeError& e) {
    EXPECT_NE(std::string(e.what()).find("keine Geräteschlüssel"), std::string::npos) << e.what();
  }
}

TEST_F(RoomEncryptionTest, ALateKeyIsAnnouncedAndThenDecrypts) {
  std::vector<std::string> arrived;
  bob.enc().setSessionArrived(
      [&](const std::string& roomId, const std::string& sessionId) { arrived.push_back(roomId + " " + sessionId); });
  // A delayed device differs from an unreachable one: its share is held back and handed over by
  // releaseHeld, so the same key arrives after the event was read, with no second send.
  net.delayed.insert("BOB1");
  const Json content = alice.enc().encrypt(kRoom, "m.room.message", text("spät"));
  const DecryptOutcome missing = bob.enc().decrypt(kRoom, alice.event(kRoom, "$late", content));
  EXPECT_EQ(missing.reason, "Schlüssel fehlt");
  ASSERT_EQ(bob.enc().findings(kRoom).size(), 1u);
  EXPECT_FALSE(bob.enc().findings(kRoom)[0].sessionInStore);
  EXPECT_EQ(bob.enc().roomsWithUndecryptable(), std::vector<std::string>{kRoom});

  net.releaseHeld();
  ASSERT_EQ(arrived.size(), 1u);
  EXPECT_EQ(arrived[0], kRoom + " " + content.at("session_id").get<std::string>());
  // The announcement alone does not give the event; it has to be read again. That successful read
  // clears the finding and, as it was the only one, takes the room off the list.
  EXPECT_TRUE(bob.enc().decrypt(kRoom, alice.event(kRoom, "$late", content)).event);
  EXPECT_TRUE(bob.enc().findings(kRoom).empty());
  EXPECT_TRUE(bob.enc().roomsWithUndecryptable().empty());
  EXPECT_EQ(bob.enc().takeCounts().arrivedKeys, 1u);
}

TEST_F(RoomEncryptionTest, AWithheldKeyShowsAsRefused) {
  net.unreachable.insert("BOB1");
  const Json content = alice.enc().encrypt(kRoom, "m.room.message", text("nicht für dich"));
  // Read once before the refusal arrives, so that a finding exists. The refusal then has to change
  // this entry, which is checked below without another read.
  bob.enc().decrypt(kRoom, alice.event(kRoom, "$w", content));
  bob.enc().onDeviceEvent(DecryptedDeviceEvent{kAlice, "ALICE1", alice.id().curve25519, alice.id().ed25519,
                                               "m.room_key.withheld",
                                               Json{{"algorithm", kMegolmAlgorithm},
                                                    {"room_id", kRoom},
                                                    {"session_id", content.at("session_id")},
                                                    {"sender_key", alice.id().curve25519},
                                                    {"code", "m.unverified"},
                                                    {"reason", "Gerät nicht bestätigt"}}});
  const std::vector<SelfCheckFinding> findings = bob.enc().findings(kRoom);
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_TRUE(findings[0].refused);
  // Made of a fixed beginning and the reason text sent with the refusal, so the other side's
  // wording reaches the user.
  EXPECT_EQ(findings[0].reason, "Schlüssel verweigert: Gerät nicht bestätigt");
  EXPECT_EQ(findings[0].senderId, kAlice);
  EXPECT_EQ(findings[0].sessionId, content.at("session_id"));
  // Refused keys are not asked for.
  EXPECT_EQ(bob.enc().requestKeys(kRoom).sessionsRequested, 0u);
  // Read again, the event names the refusal as its reason.
  EXPECT_EQ(bob.enc().decrypt(kRoom, alice.event(kRoom, "$w", content)).reason,
            "Schlüssel verweigert: Gerät nicht bestätigt");
}

// A refusal counts only when it comes from the device that made the session; any other is
// dropped with a log line, and the key is still asked for.
TEST_F(RoomEncryptionTest, ARefusalFromAnyoneButTheSessionsDeviceIsDropped) {
  net.unreachable.insert("BOB1");
  const Json content = alice.enc().encrypt(kRoom, "m.room.message", text("nicht für dich"));
  // Reachable again before the rows run, since the request for the key at the end has to get out.
  net.unreachable.clear();
  const std::string sessionId = content.at("session_id").get<std::string>();
  const Json refusal{{"algorithm", kMegolmAlgorithm},       {"room_id", kRoom},       {"session_id", sessionId},
                     {"sender_key", alice.id().curve25519}, {"code", "m.unverified"}, {"reason", "untergeschoben"}};
  // Names Carol's own key instead of Alice's. A session is identified by its sender key as well as
  // its id, so this refusal is about another session, even though the id is the same.
  Json ownKey = refusal;
  ownKey["sender_key"] = "curve-carol";
  Json noKey = refusal;
  noKey.erase("sender_key");
  struct Case {
    const char* name;
    DecryptedDeviceEvent event;
    bool dropped;  // false: taken, but for that device's own sessions only
  };
  const std::string kind = "m.room_key.withheld";
  // Four rows are dropped with one log line each. Being the same user is not enough: ALICE2 is
  // refused because its key is not the one named in the refusal. Carol's row about her own key is
  // taken silently and leaves Alice's session alone.
  const std::vector<Case> cases = {
      {"another user naming the session's key", {kCarol, "CAROL1", "curve-carol", "ed-carol", kind, refusal}, true},
      {"another user naming its own key", {kCarol, "CAROL1", "curve-carol", "ed-carol", kind, ownKey}, false},
      {"a key of no known device", {kAlice, "", "", "", kind, refusal}, true},
      {"the sender's other device", {kAlice, "ALICE2", "curve-alice2", "ed-alice2", kind, refusal}, true},
      {"no sender key", {kAlice, "ALICE1", alice.id().curve25519, alice.id().ed25519, kind, noKey}, true},
  };
  EXPECT_EQ(bob.enc().decrypt(kRoom, alice.event(kRoom, "$v", content)).reason, "Schlüssel fehlt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_THROW(bob.enc().onDeviceEvent(c.event));
    const std::vector<SelfCheckFinding> findings = bob.enc().findings(kRoom);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_FALSE(findings[0].refused);
    EXPECT_EQ(findings[0].reason, "Schlüssel fehlt");
    EXPECT_EQ(bob.enc().decrypt(kRoom, alice.event(kRoom, "$v", content)).reason, "Schlüssel fehlt");
    // Taking the counts also empties them, so this has to happen once per round. Otherwise the
    // lines of earlier rows would add up and the expected one or zero would not hold.
    const std::vector<std::string> lines = bob.enc().takeCounts().logLines;
    ASSERT_EQ(lines.size(), c.dropped ? 1u : 0u);
    if (c.dropped) {
      EXPECT_NE(lines[0].find("nicht vom Gerät, das sie gemacht hat"), std::string::npos) << lines[0];
    }
  }
  EXPECT_EQ(bob.enc().requestKeys(kRoom).sessionsRequested, 1u) << "the key is still asked for";
}

TEST_F(RoomEncryptionTest, RoomKeysFromUnknownDevicesOrWithAWrongSessionIdAreNotTaken) {
  OutboundMegolm session = OutboundMegolm::create();
  // A complete, matching key, read before the message below is encrypted. The rows can therefore
  // fail only by what they change: the sender's device, one field, the content's shape or the
  // event type.
  const Json key{{"algorithm", kMegolmAlgorithm},
                 {"room_id", kRoom},
                 {"session_id", session.id()},
                 {"session_key", session.sessionKey()}};
  Json wrongId = key;
  wrongId["session_id"] = "falsch";
  Json badKey = key;
  badKey["session_key"] = "kaputt";
  struct Case {
    const char* name;
    DecryptedDeviceEvent event;
  };
  // The last row carries the valid key unchanged but as a forwarded one. Alice is another user to
  // Bob, and keys handed on are taken from own devices.
  const std::vector<Case> cases = {
      {"unknown device", {kAlice, "", alice.id().curve25519, "", "m.room_key", key}},
      {"session id not the key's", {kAlice, "ALICE1", alice.id().curve25519, "", "m.room_key", wrongId}},
      {"key unreadable", {kAlice, "ALICE1", alice.id().curve25519, "", "m.room_key", badKey}},
      {"content not an object", {kAlice, "ALICE1", alice.id().curve25519, "", "m.room_key", Json("x")}},
      {"forwarded by another user", {kAlice, "ALICE1", alice.id().curve25519, "", "m.forwarded_room_key", key}},
  };
  const Json message{{"algorithm", kMegolmAlgorithm},
                     {"sender_key", alice.id().curve25519},
                     {"session_id", session.id()},
                     {"ciphertext", session.encrypt(R"({"type":"m.room.message","content":{}})")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_THROW(bob.enc().onDeviceEvent(c.event));
    // Were one of these keys stored, this message would decrypt, because the key covers index 0.
    // The failing read is thus the proof that nothing was taken.
    EXPECT_FALSE(bob.enc().decrypt(kRoom, alice.event(kRoom, "$k", message)).event);
  }
  EXPECT_EQ(bob.enc().takeCounts().logLines.size(), cases.size());
}

TEST_F(RoomEncryptionTest, AKeyFromTheBackupDecryptsOnlyForTheSenderWhoseDeviceHasItsKeys) {
  Device restored{net, world, kBob, "BOB9"};
  // Cut off during the send, so this device has no key from Alice and the import below is its
  // single source.
  net.unreachable.insert("BOB9");
  const Json content = alice.enc().encrypt(kRoom, "m.room.message", text("aus der Sicherung"));
  net.unreachable.clear();
  const std::string sessionId = content.at("session_id").get<std::string>();
  // An inbound session is looked up by room, session id and sender key together. It is stored
  // pickled under the store's own pickle key, so both are needed to open it, and the export begins
  // at the earliest index Bob holds.
  const std::optional<StoredInbound> held = bob.enc().store().inbound(kRoom, sessionId, alice.id().curve25519);
  ASSERT_TRUE(held);
  const std::string exported =
      InboundMegolm::unpickle(held->pickle, bob.enc().store().pickleKey()).exportAt(held->firstIndex);
  restored.enc().importSession(kRoom, sessionId, alice.id().curve25519, alice.id().ed25519, exported);

  // The device lists this device holds: Mallory's device has other keys than the session's maker.
  const std::string mallory = "@mallory:example.org";
  // A second store object on the same database. Lists written through it are the ones the restored
  // device consults when it decrypts, so the test can change them between reads.
  CryptoStore devices(restored.db());
  devices.replaceDevices(kAlice, {alice.id()});
  devices.replaceDevices(mallory, {DeviceIdentity{mallory, "MALLORY1", "curve-mallory", "ed-mallory"}});
  // The content stays Alice's and the key fits it, so decryption alone would succeed. Mallory has
  // a listed device, but with another curve25519 key than the session's, and this mismatch leads
  // to the refusal.
  Json forged = alice.event(kRoom, "$untergeschoben", content);
  forged["sender"] = mallory;
  const DecryptOutcome refused = restored.enc().decrypt(kRoom, forged);
  EXPECT_FALSE(refused.event);
  EXPECT_EQ(refused.reason, "Schlüssel gehört zu keinem Gerät von " + mallory);

  // A device whose signing key is not the one the backup entry claims did not make it either.
  devices.replaceDevices(kAlice, {DeviceIdentity{kAlice, "ALICE1", alice.id().curve25519, "ed-anders"}});
  // The curve25519 key matches this time, so the read gets one step further and fails on the
  // ed25519 key given at the import. The two mismatches have different reasons.
  const DecryptOutcome wrongSigner = restored.enc().decrypt(kRoom, alice.event(kRoom, "$echt", content));
  EXPECT_FALSE(wrongSigner.event);
  EXPECT_EQ(wrongSigner.reason, "Signaturschlüssel des Schlüssels passt nicht zum Gerät von " + kAlice);

  devices.replaceDevices(kAlice, {alice.id()});
  // The same event that was refused a moment ago. Refused reads must not claim the message index,
  // or the attempt under $untergeschoben would now make this one look like a replay.
  const DecryptOutcome real = restored.enc().decrypt(kRoom, alice.event(kRoom, "$echt", content));
  ASSERT_TRUE(real.event) << real.reason;
  EXPECT_EQ(real.event->at("content").at("body"), "aus der Sicherung");
  EXPECT_TRUE(real.unverified) << "a key from the backup does not vouch for its sender";
}

// Bob's second device lacks a key; his first one holds it.
class OwnDevicesTest : public RoomEncryptionTest {
 protected:
  // Runs once bob2 exists, so Alice's send finds both devices of Bob but reaches one. The net is
  // opened again for the requests, and the failed read leaves the finding from which requestKeys
  // works.
  OwnDevicesTest() {
    net.unreachable.insert("BOB2");
    content = alice.enc().encrypt(kRoom, "m.room.message", text("für beide Geräte"));
    net.unreachable.clear();
    EXPECT_FALSE(bob2.enc().decrypt(kRoom, alice.event(kRoom, "$m", content)).event);
  }
  Device bob2{net, world, kBob, "BOB2"};
  Json content;
};

TEST_F(OwnDevicesTest, ARequestToTheOwnOtherDeviceIsAnsweredByForwarding) {
  // The request starts from the findings of the room: one unreadable event gives one session to
  // ask for, sent to two devices but counted once.
  const KeyRequestResult result = bob2.enc().requestKeys(kRoom);
  EXPECT_EQ(result.undecryptableSeen, 1u);
  EXPECT_EQ(result.sessionsRequested, 1u);
  EXPECT_TRUE(result.unreachableSenders.empty());
  // The standard request goes to the own other device and to the device that made the session.
  const std::vector<Sent> requests = net.sentOf("m.room_key_request");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].to, "BOB1");
  EXPECT_EQ(requests[1].to, "ALICE1");
  for (const Sent& request : requests) {
    EXPECT_EQ(request.content.at("action"), "request");
    EXPECT_EQ(request.content.at("requesting_device_id"), "BOB2");
    EXPECT_EQ(request.content.at("body").at("session_id"), content.at("session_id"));
    EXPECT_EQ(request.content.at("body").at("sender_key"), alice.id().curve25519);
  }
  // The answer leaves after the cycle that brought the request.
  EXPECT_TRUE(net.sentOf("m.forwarded_room_key").empty());
  bob.enc().sendKeyAnswers();
  const std::vector<Sent> forwards = net.sentOf("m.forwarded_room_key");
  ASSERT_EQ(forwards.size(), 1u);
  EXPECT_EQ(forwards[0].to, "BOB2");
  EXPECT_EQ(bob.enc().takeCounts().answeredRequests, 1u);
  // The forwarded key has already been taken in by now: the net delivers it during sendKeyAnswers,
  // so no further step is needed before reading.
  EXPECT_EQ(bob2.enc().takeCounts().forwardedTaken, 1u);

  const DecryptOutcome out = bob2.enc().decrypt(kRoom, alice.event(kRoom, "$m", content));
  ASSERT_TRUE(out.event) << out.reason;
  EXPECT_EQ(out.event->at("content").at("body"), "für beide Geräte");
  EXPECT_TRUE(out.unverified) << "a key handed on by an own device does not vouch for its sender";
  EXPECT_EQ(bob2.enc().requestKeys(kRoom).undecryptableSeen, 0u);
}

TEST_F(OwnDevicesTest, WithoutAnOwnOtherDeviceTheSessionsDeviceIsAskedAndWithoutBothTheSenderIsNamed) {
  // Leaves the device that made the session as the one still to ask. The counters are emptied next
  // so that the log line checked later stems from this request.
  net.remove("BOB1");
  (void)alice.enc().takeCounts();
  KeyRequestResult result = bob2.enc().requestKeys(kRoom);
  EXPECT_EQ(result.undecryptableSeen, 1u);
  EXPECT_EQ(result.stillMissing, 1u);
  EXPECT_EQ(result.sessionsRequested, 1u);
  EXPECT_TRUE(result.unreachableSenders.empty());
  ASSERT_EQ(net.sentOf("m.room_key_request").size(), 1u);
  EXPECT_EQ(net.sentOf("m.room_key_request")[0].to, "ALICE1");
  // Another user's device is asked, but only the own devices answer.
  const std::vector<std::string> aliceLines = alice.enc().takeCounts().logLines;
  ASSERT_EQ(aliceLines.size(), 1u);
  EXPECT_NE(aliceLines[0].find("nicht beantwortet"), std::string::npos) << aliceLines[0];
  alice.enc().sendKeyAnswers();
  EXPECT_TRUE(net.sentOf("m.forwarded_room_key").empty());

  // With both gone there is nobody to send to. The count of requested sessions falls to zero, and
  // the sender is named so that the user can be told whose device is missing.
  net.remove("ALICE1");
  result = bob2.enc().requestKeys(kRoom);
  EXPECT_EQ(result.stillMissing, 1u);
  EXPECT_EQ(result.sessionsRequested, 0u);
  EXPECT_EQ(result.unreachableSenders, std::vector<std::string>{kAlice});
}

TEST_F(OwnDevicesTest, WhatIsStillMissingIsCountedWhenTheAnswerIsMade) {
  ASSERT_EQ(bob2.enc().requestKeys(kRoom).sessionsRequested, 1u);
  // The own other device's answer arrives while nobody reads the room's events again.
  bob.enc().sendKeyAnswers();
  // The key is stored now, but the finding stays until someone reads the event again. The next
  // request has to sort out this state.
  ASSERT_EQ(bob2.enc().takeCounts().forwardedTaken, 1u);
  // The owner of the stored events reads them again whenever a session is announced.
  int reread = 0;
  // Set after the key came in, so its arrival does not trigger the callback. The call during
  // requestKeys does, and the read inside it clears the finding before the result is counted.
  bob2.enc().setSessionArrived([&](const std::string& roomId, const std::string&) {
    ++reread;
    bob2.enc().decrypt(roomId, alice.event(kRoom, "$m", content));
  });
  const KeyRequestResult result = bob2.enc().requestKeys(kRoom);
  // Seen counts the events that were open at the start, missing those still open after the
  // rereading: 1 and 0 here, with one call of the callback in between.
  EXPECT_EQ(result.undecryptableSeen, 1u);
  EXPECT_EQ(result.stillMissing, 0u) << "its key is here now: found again";
  EXPECT_EQ(reread, 1);
  EXPECT_TRUE(bob2.enc().findings(kRoom).empty());
}

TEST_F(OwnDevicesTest, AnOwnDeviceTheTrustCheckRefusesGetsNoRoomKeyAndHandsOnNoKey) {
  RoomFacts facts = factsOf(world);
  facts.trustsOwnDevice = [](const DeviceIdentity& device) { return device.deviceId != "BOB2"; };
  // A second encryption object on BOB1's database and identity, differing from the first in its
  // trust check, which refuses BOB2 and accepts other own devices.
  RoomEncryption strict(bob.db(), kBob, facts);
  NetTransport transport(net, bob.id());
  strict.setTransport(&transport);
  world.recipients["!neu:example.org"] = {kAlice, kBob};
  world.encryption["!neu:example.org"] = megolm();
  strict.encrypt("!neu:example.org", "m.room.message", text("nur für vertraute Geräte"));
  std::vector<std::string> keyTargets;
  for (const Sent& sent : net.sentOf("m.room_key")) {
    // The list also holds Alice's share to BOB1 from the setup, so it is filtered by sender. BOB1
    // needs no share itself and BOB2 is refused, which leaves ALICE1.
    if (sent.from == "BOB1") keyTargets.push_back(sent.to);
  }
  EXPECT_EQ(keyTargets, std::vector<std::string>{"ALICE1"});

  // A key handed on by that device is refused; the same from a trusted own device is taken.
  OutboundMegolm session = OutboundMegolm::create();
  // A forwarded key travels in the exported form, not as the session key used for a first share,
  // and has to name the original sender key and the signing key claimed for it.
  const Json forwarded{{"algorithm", kMegolmAlgorithm},
                       {"room_id", kRoom},
                       {"session_id", session.id()},
                       {"session_key", InboundMegolm::fromSessionKey(session.sessionKey()).exportAt(0)},
                       {"sender_key", alice.id().curve25519},
                       {"sender_claimed_ed25519_key", alice.id().ed25519},
                       {"forwarding_curve25519_key_chain", Json::array()}};
  strict.onDeviceEvent(
      {kBob, "BOB2", bob2.id().curve25519, bob2.id().ed25519, "m.forwarded_room_key", forwarded, true});
  RoomEncryption::Counts counts = strict.takeCounts();
  EXPECT_EQ(counts.forwardedTaken, 0u);
  ASSERT_EQ(counts.logLines.size(), 1u);
  EXPECT_NE(counts.logLines[0].find("nicht vertrauten eigenen Gerät"), std::string::npos) << counts.logLines[0];
  // The same content from BOB3, which the check accepts. As the counts were emptied after the
  // refusal, the one below belongs to this event.
  strict.onDeviceEvent({kBob, "BOB3", "curve-bob3", "ed-bob3", "m.forwarded_room_key", forwarded, true});
  EXPECT_EQ(strict.takeCounts().forwardedTaken, 1u);
}

TEST_F(OwnDevicesTest, RequestsFromOtherUsersOrUntrustedDevicesAreNotAnswered) {
  // Complete and valid, for a session that BOB1 does hold. What the rows vary is who asks, so
  // silence cannot come from a missing key.
  const Json request{{"action", "request"},
                     {"body",
                      {{"algorithm", kMegolmAlgorithm},
                       {"room_id", kRoom},
                       {"sender_key", alice.id().curve25519},
                       {"session_id", content.at("session_id")}}},
                     {"request_id", "r1"},
                     {"requesting_device_id", "BOB2"}};
  Json otherDevice = request;
  otherDevice["requesting_device_id"] = "BOB9";
  struct Case {
    const char* name;
    DecryptedDeviceEvent event;
  };
  // An asker has to be another device of the same user, send under the device id named in the
  // request and use the curve25519 key known for that device. Each row breaks one of these
  // conditions.
  const std::vector<Case> cases = {
      {"another user", {kAlice, "ALICE1", alice.id().curve25519, "", "m.room_key_request", request}},
      {"device not the asking one", {kBob, "BOB2", bob2.id().curve25519, "", "m.room_key_request", otherDevice}},
      {"keys not the device's", {kBob, "BOB2", "curve-fremd", "", "m.room_key_request", request}},
      {"own device asking itself",
       {kBob, "BOB1", bob.id().curve25519, "", "m.room_key_request",
        patched(request, {{"requesting_device_id", "BOB1"}})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bob.enc().onDeviceEvent(c.event);
  }
  // Answers are collected and sent here, so a single flush after the loop checks the four rows
  // together.
  bob.enc().sendKeyAnswers();
  EXPECT_TRUE(net.sentOf("m.forwarded_room_key").empty());

  // A device the own trust check refuses gets nothing either, though the key is there.
  RoomFacts facts = factsOf(world);
  bool trusted = false;
  // Captures the flag by reference, so setting it to true later changes the answer of the object
  // already built.
  facts.trustsOwnDevice = [&trusted](const DeviceIdentity&) { return trusted; };
  RoomEncryption strict(bob.db(), kBob, facts);
  NetTransport transport(net, bob.id());
  strict.setTransport(&transport);
  strict.onDeviceEvent({kBob, "BOB2", bob2.id().curve25519, "", "m.room_key_request", request});
  strict.sendKeyAnswers();
  EXPECT_TRUE(net.sentOf("m.forwarded_room_key").empty());
  trusted = true;
  strict.onDeviceEvent({kBob, "BOB2", bob2.id().curve25519, "", "m.room_key_request", request});
  strict.sendKeyAnswers();
  // The identical request is answered once the flag is set, so the silence before came from the
  // trust check. A count of one also shows that the refused request is not answered belatedly.
  EXPECT_EQ(net.sentOf("m.forwarded_room_key").size(), 1u);
}

}  // namespace
}  // namespace diz::native::crypto::testing
