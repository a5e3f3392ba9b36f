// An encrypted room end to end against the fake home server: the real mirror of Alice (sync,
// timelines, sending) with its room encryption, and a device of Bob beside it; the Olm channel
// between them is the in-process net of the crypto tests.
#include "crypto/megolm_session.h"
#include "device_net.h"
#include "exchange/encrypted_file.h"
#include "exchange/room_reads.h"
#include "mirror/mirror_core.h"
#include "server_fixture.h"
#include "timeline/timeline_sender.h"

#include <gtest/gtest.h>

#include <set>

namespace diz::native::testing {
namespace {

using crypto::testing::Device;
using crypto::testing::DeviceNet;
using crypto::testing::NetTransport;
using crypto::testing::World;

// Alice is the user of the base fixture, with a complete mirror. Bob is split in two: m_bobApi
// talks to the server in his name, and the device bob encrypts and decrypts. A message from Bob
// therefore takes two steps, encrypting with the one and sending through the other.
class EncryptedRoomTest : public ServerTimelineTest {
 protected:
  EncryptedRoomTest()
      : m_bob(m_server.seedUserWithRooms("bob", 0, 0)),
        m_bobApi(makeMirror(m_bobDir.dir(), m_server.baseUrl(), m_server.caPem(), m_bob.userId, m_bob.accessToken)) {
    // The room is made encrypted before anything is sent, so no test starts with plaintext
    // messages in it.
    api().put("/_matrix/client/v3/rooms/" + net::MatrixClient::escape(m_room) + "/state/m.room.encryption/",
              Json{{"algorithm", crypto::kMegolmAlgorithm}});
    // Alice invites and Bob joins through his own client, so both are members on the server before
    // Alice's first sync.
    api().post("/_matrix/client/v3/rooms/" + net::MatrixClient::escape(m_room) + "/invite",
               Json{{"user_id", m_bob.userId}});
    bobApi().post("/_matrix/client/v3/rooms/" + net::MatrixClient::escape(m_room) + "/join", Json::object());
    // Repeats the room's encryption and members by hand for the device net. Changes on the server
    // do not reach this copy, so the two have to be kept in step where Bob's device depends on
    // them.
    world.encryption[m_room] = Json{{"algorithm", crypto::kMegolmAlgorithm}};
    world.recipients[m_room] = {m_user.userId, m_bob.userId};
    // Alice's crypto gets its transport and its place in the net before the first sync, so that
    // keys can travel as soon as a test sends something.
    m_mirror->crypto()->setTransport(&m_aliceTransport);
    net.add(m_aliceDevice, m_mirror->crypto());
    catchUp();
    hub().openTimeline(m_room);
  }
  // Runs before any member is destroyed, so the net forgets Alice's crypto while both still exist.
  // The name must match the device id in m_aliceDevice.
  ~EncryptedRoomTest() override { net.remove("DEVICE"); }

  const net::MatrixClient& bobApi() { return m_bobApi->client(); }

  void catchUp() {
    // Without a token yet the first call is a full sync; each later one continues from the
    // position the last one returned. Tests call this whenever the mirror has to learn what
    // happened on the server.
    m_since = m_mirror->core().catchUp(m_since.empty() ? Opt<Text>() : Opt<Text>(m_since), 0).nextBatch;
  }

  // The room's events as the server keeps them, oldest first.
  std::vector<Json> serverEvents() {
    // The server answers newest first. Inserting each event at the front turns the order round,
    // and skipping those with a state_key leaves out the encryption and membership events from the
    // constructor, so tests can count messages alone.
    const Json answer = api().get("/_matrix/client/v3/rooms/" + net::MatrixClient::escape(m_room) + "/messages",
                                  {{"dir", "b"}, {"limit", "200"}});
    std::vector<Json> events;
    for (const Json& e : answer.at("chunk")) {
      if (!e.contains("state_key")) events.insert(events.begin(), e);
    }
    return events;
  }

  // Bob's device sends as Bob.
  std::string bobSends(const Json& encryptedContent) {
    // The content is already encrypted and goes out as it is. A new transaction id per call makes
    // the server store a second event even for identical content, which the replay test relies on.
    return bobApi()
        .put(sendPath() + "m.room.encrypted/" + bobApi().newTransactionId(), encryptedContent)
        .at("event_id")
        .get<std::string>();
  }

  // Gives null if the page does not have the event, so a test can tell a missing event from one
  // that is shown but undecryptable. The result points into the page's own list.
  const EventRecord* shown(const TimelinePage& page, const std::string& eventId) {
    for (const EventRecord& e : page.events) {
      if (e.eventId == eventId) return &e;
    }
    return nullptr;
  }

  // Members are built in this order and destroyed in reverse. The transport and bob use net, and
  // bob also needs world and the user id in m_bob; m_bobApi needs m_bob and its directory. Moving
  // one up would hand it something not yet built.
  World world;
  DeviceNet net;
  // The keys are plain labels. Tests address this device in the net by its id, to delay what it
  // receives or to remove it.
  crypto::DeviceIdentity m_aliceDevice{m_user.userId, "DEVICE", "curve-alice", "ed-alice"};
  NetTransport m_aliceTransport{net, m_aliceDevice};
  diz::testing::SeededUser m_bob;
  TempStore m_bobDir;
  Ref<MirrorObject> m_bobApi;
  Device bob{net, world, m_bob.userId, "BOBDEV"};
};

TEST_F(EncryptedRoomTest, TextEditAndReactionLeaveEncryptedAndReadBackOnBothSides) {
  const std::string id = hub().sender().send(m_room, "m.room.message", R"({"msgtype":"m.text","body":"Geheim"})");
  // The edit and the reaction both refer to the first event's id, but each goes out as an event of
  // its own, which makes three on the server.
  hub().sender().edit(m_room, id, "Geheim bearbeitet");
  hub().sender().react(m_room, id, "👍");

  const std::vector<Json> stored = serverEvents();
  ASSERT_EQ(stored.size(), 3u);
  for (const Json& e : stored) {
    EXPECT_EQ(e.at("type"), "m.room.encrypted");
    // Searches the whole event and not just its ciphertext, so text left in an unencrypted field,
    // such as the new content of an edit, would be found too.
    EXPECT_EQ(e.dump().find("Geheim"), std::string::npos) << "plaintext on the server: " << e.dump();
  }
  // The relation stays outside the ciphertext, so the server can still tell that the event is a
  // reaction.
  EXPECT_EQ(stored[2].at("content").at("m.relates_to").at("rel_type"), "m.annotation");
  // Three messages but one key: the session is shared with Bob's device on the first send and
  // reused for the edit and the reaction.
  EXPECT_EQ(net.sentOf("m.room_key").size(), 1u);

  const crypto::DecryptOutcome text = bob.enc().decrypt(m_room, stored[0]);
  ASSERT_TRUE(text.event) << text.reason;
  EXPECT_EQ(text.event->at("content").at("body"), "Geheim");
  const crypto::DecryptOutcome edit = bob.enc().decrypt(m_room, stored[1]);
  ASSERT_TRUE(edit.event) << edit.reason;
  EXPECT_EQ(edit.event->at("content").at("m.new_content").at("body"), "Geheim bearbeitet");

  // Alice's own messages come back to her through the sync in encrypted form, so her mirror must
  // be able to decrypt what it sent.
  catchUp();
  const TimelinePage page = hub().window(m_room);
  // The page is searched for the first event's id, because the edit and the reaction are folded
  // into that record: it has the new body and one reaction.
  const EventRecord* record = shown(page, id);
  ASSERT_NE(record, nullptr);
  EXPECT_FALSE(record->undecryptable);
  EXPECT_EQ(record->eventType, "m.room.message");
  EXPECT_EQ(record->body, "Geheim bearbeitet");
  ASSERT_EQ(record->reactions.size(), 1u);
  EXPECT_EQ(record->reactions[0].key, "👍");
}

TEST_F(EncryptedRoomTest, AFileAndItsPreviewGoUpEncryptedAndDecryptWithTheirDescription) {
  FileSendRequest r;
  r.roomId = m_room;
  r.fileName = "bericht.txt";
  r.mimeType = "text/plain";
  r.msgtype = "m.file";
  const std::string data = "Vertraulicher Dateiinhalt";
  r.bytes.assign(data.begin(), data.end());
  const std::string preview = "Vorschaubild";
  // The preview gives the send a second upload, which must be encrypted in its own right.
  r.previewBytes = Bytes(preview.begin(), preview.end());
  r.previewMime = "image/png";
  hub().sender().sendFile(r);

  const std::vector<Json> stored = serverEvents();
  ASSERT_EQ(stored.size(), 1u);
  const crypto::DecryptOutcome out = bob.enc().decrypt(m_room, stored[0]);
  ASSERT_TRUE(out.event) << out.reason;
  const Json& content = out.event->at("content");
  // An encrypted file is described under "file", and its preview under "thumbnail_file". A plain
  // link beside them would point to the upload without saying how to decrypt it.
  EXPECT_FALSE(content.contains("url"));
  EXPECT_FALSE(content.at("info").contains("thumbnail_url"));
  const Json& file = content.at("file");
  const Json& thumb = content.at("info").at("thumbnail_file");
  const std::string fileBytes = bobApi().download(file.at("url").get<std::string>()).first;
  const std::string thumbBytes = bobApi().download(thumb.at("url").get<std::string>()).first;
  // What the server stores must not contain the text. The description inside the decrypted event
  // is then enough to get the original bytes back, for the file and for the preview.
  EXPECT_EQ(fileBytes.find("Vertraulich"), std::string::npos);
  EXPECT_EQ(EncryptedFile::decrypt(file, fileBytes), data);
  EXPECT_EQ(EncryptedFile::decrypt(thumb, thumbBytes), preview);
}

TEST_F(EncryptedRoomTest, BobsMessagesDecryptInTheSyncAReplayedIndexIsRefused) {
  // Encrypted once and sent twice below, so two events carry the same session and the same message
  // index.
  const Json content = bob.enc().encrypt(m_room, "m.room.message", Json{{"msgtype", "m.text"}, {"body", "Von Bob"}});
  const std::string first = bobSends(content);
  const std::string replay = bobSends(content);
  // Both copies arrive in one sync. The first one uses the index, and the second is refused
  // because the index already belongs to another event.
  catchUp();
  const TimelinePage page = hub().window(m_room);
  const EventRecord* ok = shown(page, first);
  ASSERT_NE(ok, nullptr);
  EXPECT_FALSE(ok->undecryptable);
  EXPECT_EQ(ok->body, "Von Bob");
  const EventRecord* refused = shown(page, replay);
  // The refused copy still has its place in the timeline, marked undecryptable, instead of
  // vanishing.
  ASSERT_NE(refused, nullptr);
  EXPECT_TRUE(refused->undecryptable);

  const std::vector<SelfCheckFinding> findings = m_mirror->crypto()->findings(m_room);
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].eventId, replay);
  EXPECT_EQ(findings[0].senderId, m_bob.userId);
  // The key is there, so the finding shows a refused message and not a missing key.
  EXPECT_TRUE(findings[0].sessionInStore);
  EXPECT_NE(findings[0].reason.find("Wiederholung abgewiesen"), std::string::npos) << findings[0].reason;
  // A refused replay counts as a gap as well, so the room is listed here.
  EXPECT_EQ(RoomReads::roomsWithGaps(*m_mirror), std::vector<std::string>{m_room});
}

TEST_F(EncryptedRoomTest, BadEventsStayUndecryptableAndTheRestOfTheCycleIsApplied) {
  const Json good = bob.enc().encrypt(m_room, "m.room.message", Json{{"msgtype", "m.text"}, {"body", "heil"}});
  // Names a session Alice knows but carries a broken ciphertext, so it gets as far as the
  // decryption itself and fails there.
  Json garbled = good;
  garbled["ciphertext"] = "AAAA";
  Json foreign = good;
  foreign["algorithm"] = "m.olm.v1.curve25519-aes-sha2";
  // A real session that is shared with nobody. Only its id is used, to make an event whose key
  // Alice cannot have.
  crypto::OutboundMegolm unshared = crypto::OutboundMegolm::create();
  Json unknown = good;
  unknown["session_id"] = unshared.id();
  // Entries in braces are evaluated from left to right, so the events are sent in the order
  // listed. The comparison by index at the end depends on that.
  const std::vector<std::pair<std::string, std::string>> bad = {
      {bobSends(garbled), "Nicht zu entschlüsseln"},
      {bobSends(foreign), "Verfahren nicht unterstützt"},
      {bobSends(unknown), "Schlüssel fehlt"},
      {bobSends(Json{{"algorithm", crypto::kMegolmAlgorithm}}), "unvollständig"},
  };
  // Sent last and from the same content as the altered copies. It must still decrypt, so the
  // failed attempts before it may not use up its message index or stop the sync.
  const std::string fine = bobSends(good);
  catchUp();
  const TimelinePage page = hub().window(m_room);
  for (const auto& [eventId, reason] : bad) {
    SCOPED_TRACE(reason);
    const EventRecord* e = shown(page, eventId);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->undecryptable);
  }
  ASSERT_NE(shown(page, fine), nullptr);
  EXPECT_EQ(shown(page, fine)->body, "heil");
  const std::vector<SelfCheckFinding> findings = m_mirror->crypto()->findings(m_room);
  // One finding for each bad event, in the order of arrival, and none for the good one.
  ASSERT_EQ(findings.size(), bad.size());
  for (std::size_t i = 0; i < bad.size(); ++i) {
    EXPECT_EQ(findings[i].eventId, bad[i].first);
    EXPECT_NE(findings[i].reason.find(bad[i].second), std::string::npos) << findings[i].reason;
  }
}

TEST_F(EncryptedRoomTest, AKeyArrivingLaterDecryptsTheStoredEventInPlace) {
  // Has to come before Bob encrypts, because that is when the key is sent; the net then holds it
  // back for Alice's device.
  net.delayed.insert("DEVICE");
  const Json content = bob.enc().encrypt(m_room, "m.room.message", Json{{"msgtype", "m.text"}, {"body", "später"}});
  const std::string id = bobSends(content);
  catchUp();
  ASSERT_NE(shown(hub().window(m_room), id), nullptr);
  EXPECT_TRUE(shown(hub().window(m_room), id)->undecryptable);
  EXPECT_EQ(RoomReads::roomsWithGaps(*m_mirror), std::vector<std::string>{m_room});
  // The room preview shows the same state as the timeline: the last message is there but cannot be
  // read yet.
  const Opt<RoomSummary> before = RoomReads::preview(*m_mirror, m_room);
  ASSERT_TRUE(before && before->lastMessage);
  EXPECT_TRUE(before->lastMessage->undecryptable);

  // Delivers the held key. No sync follows, so everything checked below must come from the key's
  // arrival alone: the stored event, the list of gaps and the preview.
  net.releaseHeld();
  const EventRecord* now = shown(hub().window(m_room), id);
  ASSERT_NE(now, nullptr);
  EXPECT_FALSE(now->undecryptable);
  EXPECT_EQ(now->body, "später");
  EXPECT_TRUE(RoomReads::roomsWithGaps(*m_mirror).empty());
  const Opt<RoomSummary> after = RoomReads::preview(*m_mirror, m_room);
  ASSERT_TRUE(after && after->lastMessage);
  EXPECT_FALSE(after->lastMessage->undecryptable);
  EXPECT_EQ(after->lastMessage->body, "später");
}

TEST_F(EncryptedRoomTest, AfterReopeningTheStoreOldAndNewMessagesOfAKnownSessionDecrypt) {
  const std::string first =
      bobSends(bob.enc().encrypt(m_room, "m.room.message", Json{{"msgtype", "m.text"}, {"body", "alt"}}));
  catchUp();
  // The net has to let go of the old crypto before the mirror that owns it is dropped.
  net.remove("DEVICE");
  // Dropped in a step of its own. In a single assignment the new mirror would open the directory
  // while the old one still had it open.
  m_mirror = Ref<MirrorObject>();
  m_mirror = makeMirror(m_dir.dir(), m_server.baseUrl(), m_server.caPem(), m_user.userId, m_user.accessToken);
  // The new mirror has a new crypto, so the transport, the place in the net, the tuning and the
  // open timeline from the setup must all be put in place again.
  m_mirror->crypto()->setTransport(&m_aliceTransport);
  net.add(m_aliceDevice, m_mirror->crypto());
  hub().setTuning(fastTuning());
  hub().openTimeline(m_room);

  // Bob goes on with the session from before and sends no second key, so the reopened mirror can
  // read this only with the key kept in its store.
  const std::string second =
      bobSends(bob.enc().encrypt(m_room, "m.room.message", Json{{"msgtype", "m.text"}, {"body", "neu"}}));
  EXPECT_EQ(net.sentOf("m.room_key").size(), 1u) << "the session was shared once, before the reopening";
  catchUp();
  const TimelinePage page = hub().window(m_room);
  ASSERT_NE(shown(page, first), nullptr);
  EXPECT_EQ(shown(page, first)->body, "alt");
  ASSERT_NE(shown(page, second), nullptr);
  EXPECT_EQ(shown(page, second)->body, "neu");
  EXPECT_FALSE(shown(page, second)->undecryptable);
}

TEST_F(EncryptedRoomTest, InvitedMembersGetTheKeyUnlessTheHistoryIsForJoinedMembersOnly) {
  const diz::testing::SeededUser carol = m_server.seedUserWithRooms("carol", 0, 0);
  Device carolDevice(net, world, carol.userId, "CAROLDEV");
  api().post("/_matrix/client/v3/rooms/" + net::MatrixClient::escape(m_room) + "/invite",
             Json{{"user_id", carol.userId}});
  // Alice's mirror learns of the invitation through the sync. Without it she would not yet count
  // Carol among the recipients.
  catchUp();
  hub().sender().send(m_room, "m.room.message", R"({"msgtype":"m.text","body":"für Eingeladene"})");
  // Collects device ids in a set, so order and repeated sends do not matter. Alice's own sending
  // device is not expected among them.
  std::set<std::string> reached;
  for (const auto& sent : net.sentOf("m.room_key")) reached.insert(sent.to);
  EXPECT_EQ(reached, (std::set<std::string>{"BOBDEV", "CAROLDEV"}));

  api().put("/_matrix/client/v3/rooms/" + net::MatrixClient::escape(m_room) + "/state/m.room.history_visibility/",
            Json{{"history_visibility", "joined"}});
  // The new visibility has to reach the mirror as well before it can decide who gets the next key.
  catchUp();
  // Without this the next message would reuse the session already shared, no key would go out, and
  // the test could not see who is left out. The result also confirms that there was a session to
  // discard.
  ASSERT_TRUE(m_mirror->crypto()->discardOutbound(m_room));
  net.sent.clear();
  hub().sender().send(m_room, "m.room.message", R"({"msgtype":"m.text","body":"nur für Beigetretene"})");
  reached.clear();
  for (const auto& sent : net.sentOf("m.room_key")) reached.insert(sent.to);
  EXPECT_EQ(reached, (std::set<std::string>{"BOBDEV"}));
}

TEST_F(EncryptedRoomTest, AnEventFetchedFromTheServerAndTheServersLatestAreDecrypted) {
  const std::string id =
      bobSends(bob.enc().encrypt(m_room, "m.room.message", Json{{"msgtype", "m.text"}, {"body", "vom Server"}}));
  // There was no sync since Bob sent, so the mirror does not have the event yet. Both calls get it
  // from the server and decrypt it on the way, with the key Bob's device delivered while
  // encrypting.
  const Opt<EventRecord> fetched = hub().fetchEvent(m_room, id);
  ASSERT_TRUE(fetched);
  EXPECT_FALSE(fetched->undecryptable);
  EXPECT_EQ(fetched->body, "vom Server");
  const Opt<EventRecord> latest = hub().serverLatest(m_room);
  ASSERT_TRUE(latest);
  EXPECT_EQ(latest->eventId, id);
  EXPECT_EQ(latest->body, "vom Server");
}

TEST_F(EncryptedRoomTest, WithoutADeviceHalfASendFailsInsteadOfLeavingUnreadable) {
  // Takes away the way to other devices, so the key for a message can no longer be shared.
  m_mirror->crypto()->setTransport(nullptr);
  EXPECT_THROW(hub().sender().send(m_room, "m.room.message", R"({"msgtype":"m.text","body":"x"})"), NativeError);
  // The send fails before anything reaches the server: no plaintext event, and no encrypted one
  // that nobody could read.
  EXPECT_TRUE(serverEvents().empty());
}

}  // namespace
}  // namespace diz::native::testing
