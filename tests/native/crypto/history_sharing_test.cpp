// A room's history for a member invited after it was written: the sessions made while the
// history was shared go to the invited user's devices as forwarded keys, and the invited device
// takes such keys only from the user who invited it into that very room.
#include "crypto/megolm_session.h"
#include "device_net.h"
#include "store/database.h"

#include <gtest/gtest.h>

#include <set>

namespace diz::native::crypto::testing {
namespace {

const std::string kTripRoom = "!reise:example.org";
const std::string kOtherRoom = "!anderer:example.org";
const std::string kAliceId = "@alice:example.org";
const std::string kBobId = "@bob:example.org";
const std::string kCarolId = "@carol:example.org";

Json plainText(const std::string& body) { return Json{{"msgtype", "m.text"}, {"body", body}}; }

// Alice writes into the room before Bob is in it; Bob's device is on the net all along.
class HistorySharingTest : public ::testing::Test {
 protected:
  // Both rooms are encrypted, but Alice is the sole recipient in the trip room, so what she writes
  // sends no key to Bob. Visibility stays unset here; a test sets it before its first send,
  // because a session is tied to the visibility it was made under.
  HistorySharingTest() {
    world.encryption[kTripRoom] = Json{{"algorithm", kMegolmAlgorithm}};
    world.encryption[kOtherRoom] = Json{{"algorithm", kMegolmAlgorithm}};
    world.recipients[kTripRoom] = {kAliceId};
  }

  // Encrypts under the recipients and visibility that the world holds at this moment, so a test
  // changes the world first and sends afterwards.
  Json send(const std::string& body) { return alice.enc().encrypt(kTripRoom, "m.room.message", plainText(body)); }

  // Wraps the content as an event sent by Alice, whoever handed Bob the key. A failed decryption
  // comes back as an outcome with an empty event and a reason.
  DecryptOutcome bobReads(const std::string& eventId, const Json& content) {
    return bob.enc().decrypt(kTripRoom, alice.event(kTripRoom, eventId, content));
  }

  // The order of these members matters: the devices keep references to world and net, and their
  // destructors call net.remove(). Being declared last, they are destroyed first.
  World world;
  DeviceNet net;
  Device alice{net, world, kAliceId, "ALICE1"};
  Device bob{net, world, kBobId, "BOB1"};
  Device bobPhone{net, world, kBobId, "BOB2"};
  Device carol{net, world, kCarolId, "CAROL1"};
};

// Runs the whole path from writing through sharing to reading for each row. A readable row needs a
// history open to later members, a Bob who is invited or joined, and a session that carries the
// flag; the refused rows each break one of these.
TEST_F(HistorySharingTest, TheInvitedUserGetsTheSharedHistoryOnlyWhileTheRoomSharesIt) {
  struct Case {
    const char* name;
    const char* visibility;  // while Alice wrote and invited
    const char* membership;  // Bob's, as the server has it after the invite
    bool oldSession;         // stored before sessions carried the flag
    bool readable;
  };
  const std::vector<Case> cases = {
      {"shared history, invited", "shared", "invite", false, true},
      {"world readable, joined meanwhile", "world_readable", "join", false, true},
      {"history for joined members only", "joined", "invite", false, false},
      {"history from the invite on", "invited", "invite", false, false},
      {"visibility not known", "", "invite", false, false},
      {"user not invited", "shared", "leave", false, false},
      {"user never in the room", "shared", "", false, false},
      {"session stored before the flag", "shared", "invite", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case on devices of their own.
    World w;
    // The fixture's devices stay out of this: with a net and stores of its own, no key from an
    // earlier row can make a later one readable, and the counts start at zero.
    w.encryption = world.encryption;
    w.recipients[kTripRoom] = {kAliceId};
    w.visibility[kTripRoom] = c.visibility;
    w.inviter[kBobId][kTripRoom] = kAliceId;
    DeviceNet n;
    Device a{n, w, kAliceId, "ALICE1"};
    Device b{n, w, kBobId, "BOB1"};
    const Json content = a.enc().encrypt(kTripRoom, "m.room.message", plainText("vor der Einladung"));
    // Clears the flag in Alice's store after she has written, which leaves a row like one from
    // before the flag existed. Visibility and membership would allow sharing here, so the flag
    // alone decides.
    if (c.oldSession) {
      std::lock_guard lock(a.db().lock());
      a.db().exec("UPDATE megolm_inbound SET shared_history = 0");
    }
    EXPECT_TRUE(n.sentOf("m.room_key").empty()) << "Bob was not in the room when Alice wrote";

    const HistoryShareResult shared = a.enc().shareHistory(kTripRoom, kBobId, c.membership, c.visibility);
    // One message makes one session, and Bob has one device in this net, so a readable row gives
    // one session and one forwarded key. A refused row must send nothing at all, not merely fail
    // to decrypt.
    EXPECT_EQ(shared.sessions, c.readable ? 1u : 0u);
    EXPECT_EQ(n.sentOf("m.forwarded_room_key").size(), c.readable ? 1u : 0u);
    const DecryptOutcome out = b.enc().decrypt(kTripRoom, a.event(kTripRoom, "$vorher", content));
    EXPECT_EQ(out.event.has_value(), c.readable) << out.reason;
    if (out.event) {
      EXPECT_EQ(out.event->at("content").at("body"), "vor der Einladung");
      EXPECT_TRUE(out.unverified) << "a key handed on by another does not vouch for its sender";
    }
    // In the refused rows this list is empty and the loop checks nothing. In the others the
    // forwarded key must name Alice's curve25519 key as the origin and carry the flag, without
    // which Bob's device refuses it.
    for (const Sent& s : n.sentOf("m.forwarded_room_key")) {
      EXPECT_EQ(s.content.at("shared_history"), true);
      EXPECT_EQ(s.content.at("sender_key"), a.id().curve25519);
    }
  }
}

// Two messages go out under one session, at indexes 0 and 1. Since the key is exported at the
// first index held, a single forwarded key per device has to open both. The counts are one
// session, two devices and none missed.
TEST_F(HistorySharingTest, EveryDeviceOfTheInvitedUserGetsTheKeysAtTheFirstIndexHeld) {
  world.visibility[kTripRoom] = "shared";
  world.inviter[kBobId][kTripRoom] = kAliceId;
  const Json first = send("erste");
  const Json second = send("zweite");
  const HistoryShareResult shared = alice.enc().shareHistory(kTripRoom, kBobId, "invite", "shared");
  EXPECT_EQ(shared.sessions, 1u);
  EXPECT_EQ(shared.devices, 2u);
  EXPECT_EQ(shared.missed, 0u);
  // The net sees Carol's device too, so comparing the exact set of device ids proves that she was
  // left out as well as that both of Bob's devices were reached.
  std::set<std::string> reached;
  for (const Sent& s : net.sentOf("m.forwarded_room_key")) reached.insert(s.to);
  EXPECT_EQ(reached, (std::set<std::string>{"BOB1", "BOB2"})) << "Carol is not invited and gets nothing";
  for (Device* device : {&bob, &bobPhone}) {
    SCOPED_TRACE(device->id().deviceId);
    for (const auto& [eventId, content] : {std::pair{"$1", first}, std::pair{"$2", second}}) {
      const DecryptOutcome out = device->enc().decrypt(kTripRoom, alice.event(kTripRoom, eventId, content));
      EXPECT_TRUE(out.event) << out.reason;
    }
  }
}

// Shows that a session keeps the visibility it was created under. Of the two sessions, the one
// made under "joined" stays behind, even though the room is shared again by the time Bob is
// invited.
TEST_F(HistorySharingTest, AVisibilityChangeStartsANewSessionAndOnlyTheSharedOneIsHandedOn) {
  world.visibility[kTripRoom] = "shared";
  world.inviter[kBobId][kTripRoom] = kAliceId;
  const Json before = send("geteilt");
  world.visibility[kTripRoom] = "joined";
  const Json after = send("nur für Mitglieder");
  EXPECT_NE(before.at("session_id"), after.at("session_id")) << "the session rotates with the visibility";
  // Back to "shared" before the invitation, so that the room's present state does not block
  // sharing and the flag on each session has to make the difference.
  world.visibility[kTripRoom] = "shared";
  const HistoryShareResult shared = alice.enc().shareHistory(kTripRoom, kBobId, "invite", "shared");
  EXPECT_EQ(shared.sessions, 1u);
  EXPECT_TRUE(bobReads("$geteilt", before).event);
  const DecryptOutcome hidden = bobReads("$verborgen", after);
  EXPECT_FALSE(hidden.event);
  // The reason shows that Bob lacks the key altogether, rather than holding one that fails to
  // decrypt.
  EXPECT_EQ(hidden.reason, "Schlüssel fehlt");
}

// Feeds hand-built events straight into Bob's sink, because shareHistory() would send them with
// Alice's real identity and leave no way to vary the sender.
TEST_F(HistorySharingTest, AForwardedKeyFromAnotherUserIsTakenOnlyFromTheInviterOfItsRoom) {
  world.visibility[kTripRoom] = "shared";
  const Json content = send("vom Einladenden");
  // What Alice's device would hand on, given to Bob's device below under different senders.
  const std::optional<StoredInbound> held = alice.enc().store().inbound(kTripRoom, content.at("session_id"), "");
  ASSERT_TRUE(held);
  // The same fields that a shared session travels with. The session key is exported at the first
  // index held, so it covers Alice's message from the start.
  const Json forwarded{
      {"algorithm", kMegolmAlgorithm},
      {"room_id", kTripRoom},
      {"sender_key", alice.id().curve25519},
      {"sender_claimed_ed25519_key", alice.id().ed25519},
      {"session_id", held->sessionId},
      {"session_key",
       InboundMegolm::unpickle(held->pickle, alice.enc().store().pickleKey()).exportAt(held->firstIndex)},
      {"forwarding_curve25519_key_chain", Json::array()},
      {"shared_history", true}};
  // Same session key, but filed under a room into which Carol invited Bob. Alice's invitation to
  // the trip room must not count for it.
  Json otherRoom = forwarded;
  otherRoom["room_id"] = kOtherRoom;
  Json unflagged = forwarded;
  unflagged.erase("shared_history");
  const DeviceIdentity a = alice.id();
  const DeviceIdentity c = carol.id();
  struct Case {
    const char* name;
    std::map<std::string, std::string> bobsInvites;  // room → inviter
    DecryptedDeviceEvent event;
    bool taken;
  };
  // The accepted row has to stay last: all rows share Bob's one store, and once the key is in it,
  // the refused rows after it would find the message readable.
  const std::vector<Case> cases = {
      {"no invite known",
       {},
       {kAliceId, a.deviceId, a.curve25519, a.ed25519, "m.forwarded_room_key", forwarded},
       false},
      {"from a stranger",
       {{kTripRoom, kAliceId}},
       {kCarolId, c.deviceId, c.curve25519, c.ed25519, "m.forwarded_room_key", forwarded},
       false},
      {"invited by someone else",
       {{kTripRoom, kCarolId}},
       {kAliceId, a.deviceId, a.curve25519, a.ed25519, "m.forwarded_room_key", forwarded},
       false},
      {"room id of another room",
       {{kTripRoom, kAliceId}, {kOtherRoom, kCarolId}},
       {kAliceId, a.deviceId, a.curve25519, a.ed25519, "m.forwarded_room_key", otherRoom},
       false},
      {"unknown device", {{kTripRoom, kAliceId}}, {kAliceId, "", "", "", "m.forwarded_room_key", forwarded}, false},
      {"not marked as shared history",
       {{kTripRoom, kAliceId}},
       {kAliceId, a.deviceId, a.curve25519, a.ed25519, "m.forwarded_room_key", unflagged},
       false},
      {"from the inviter",
       {{kTripRoom, kAliceId}},
       {kAliceId, a.deviceId, a.curve25519, a.ed25519, "m.forwarded_room_key", forwarded},
       true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Works without a restart, since Bob's inviter lookup reads the world each time it is asked.
    world.inviter[kBobId] = k.bobsInvites;
    // Drops what earlier rows counted. Without this emptying, the log lines would add up over the
    // refused rows and the check for exactly one would fail.
    bob.enc().takeCounts();
    ASSERT_NO_THROW(bob.enc().onDeviceEvent(k.event));
    const RoomEncryption::Counts counts = bob.enc().takeCounts();
    EXPECT_EQ(counts.forwardedTaken, k.taken ? 1u : 0u);
    // A refusal leaves one log line and an accepted key none. Whatever is logged must not contain
    // the session key, which would open the history to anyone reading the log.
    EXPECT_EQ(counts.logLines.size(), k.taken ? 0u : 1u);
    for (const std::string& line : counts.logLines) {
      EXPECT_EQ(line.find(forwarded.at("session_key").get<std::string>()), std::string::npos) << "no key in the log";
    }
    const DecryptOutcome out = bobReads("$e", content);
    EXPECT_EQ(out.event.has_value(), k.taken) << out.reason;
    if (out.event) EXPECT_TRUE(out.unverified);
    // A key filed under another room never opens this one's events.
    EXPECT_FALSE(bob.enc().store().inbound(kOtherRoom, held->sessionId, ""));
  }
}

// Passes one session along a chain, Alice to Bob to Carol. Carol's device knows Bob as her
// inviter, so it takes the key from him although Alice made the session.
TEST_F(HistorySharingTest, TheFlagSurvivesARestartAndAnInvitedMemberCanHandTheHistoryOn) {
  world.visibility[kTripRoom] = "shared";
  world.inviter[kBobId][kTripRoom] = kAliceId;
  world.inviter[kCarolId][kTripRoom] = kBobId;
  const Json content = send("weitergegeben");
  alice.enc().shareHistory(kTripRoom, kBobId, "invite", "shared");
  // Reopening the database forces the flags below to come from disk. If sharedHistory were lost
  // here, Bob would have nothing to hand on.
  bob.restart();
  const std::optional<StoredInbound> kept = bob.enc().store().inbound(kTripRoom, content.at("session_id"), "");
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->sharedHistory);
  EXPECT_TRUE(kept->forwarded);
  // Bob, now joined, invites Carol.
  const HistoryShareResult shared = bob.enc().shareHistory(kTripRoom, kCarolId, "invite", "shared");
  EXPECT_EQ(shared.sessions, 1u);
  const DecryptOutcome out = carol.enc().decrypt(kTripRoom, alice.event(kTripRoom, "$w", content));
  ASSERT_TRUE(out.event) << out.reason;
  // Alice is still the sender of the event, but the key came by way of Bob, so the message is
  // readable and yet unverified.
  EXPECT_TRUE(out.unverified);
}

TEST_F(HistorySharingTest, NothingIsSharedWithTheOwnUserOrForARoomWithoutEncryption) {
  world.visibility[kTripRoom] = "shared";
  // Gives Alice a session made under shared visibility, so that the zero below comes from the
  // target being herself and not from an empty store.
  send("für mich");
  EXPECT_EQ(alice.enc().shareHistory(kTripRoom, kAliceId, "join", "shared").sessions, 0u);
  // This room has a visibility but no entry in the encryption table, so its facts report no
  // encryption content.
  world.visibility["!klar:example.org"] = "shared";
  EXPECT_EQ(alice.enc().shareHistory("!klar:example.org", kBobId, "invite", "shared").sessions, 0u);
  EXPECT_TRUE(net.sentOf("m.forwarded_room_key").empty());
}

}  // namespace
}  // namespace diz::native::crypto::testing
