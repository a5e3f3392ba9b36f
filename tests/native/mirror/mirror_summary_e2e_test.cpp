// Room summaries against the fake home server as a real one sends them: redactions, edits and
// reactions after the last message, rooms named by heroes with members loaded lazily, and the
// full member list on request.
#include "mirror_server_fixture.h"

#include "fake_homeserver.h"
#include "handle/mirror_object.h"
#include "mirror/mirror_core.h"
#include "mirror/mirror_opening.h"
#include "runtime/native_error.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>

namespace diz::native::testing {
namespace {

using diz::testing::FakeHomeserver;
using diz::testing::SeededUser;
using ::testing::HasSubstr;

// Drives a mirror with real sync cycles while Bob writes through his own client, then checks what
// the room summaries say. A test seeds a room with bobsRoom, runs a first catchUp without a token,
// lets Bob act, and passes the returned nextBatch to the next catchUp so that it answers the
// changes since. Summaries are read from the cycle's answer, from roomList or from
// changedSummaries, which have to agree on the stored state. The rooms stay on the server for the
// whole test, so a summary is looked up by room id and not by position.
const char* const kSecret = "PIN 1234";

// The result points into the list, so the list has to be a named variable that outlives it. An
// absent room gives null, which the tests assert against before they read fields.
const RoomSummary* find(const List<RoomSummary>& list, const std::string& roomId) {
  const auto it = std::find_if(list.begin(), list.end(), [&](const RoomSummary& s) { return s.roomId == roomId; });
  return it == list.end() ? nullptr : &*it;
}

// The user ids of the member events stored for the room.
std::vector<std::string> storedMembers(MirrorCore& core, const std::string& roomId) {
  std::vector<std::string> ids;
  for (const RoomStateBatch& batch : core.storedStateOfTypes({"m.room.member"})) {
    if (batch.roomId != roomId) continue;
    for (const StateEventRecord& e : batch.events) ids.push_back(e.stateKey);
  }
  // Sorted because the store's order is not part of what is checked; expected lists are written in
  // the order bob, carol, ich.
  std::sort(ids.begin(), ids.end());
  return ids;
}

class MirrorSummaryE2E : public MirrorServerTest {
 protected:
  DizSpiegel openMine() { return openAs(m_me); }
  static std::string txn() {
    // The Matrix API takes a repeated transaction id as a resend of the same request and makes no
    // new event. The counter is shared by the whole process, so t1, t2 and so on never repeat
    // between helpers or tests.
    static std::atomic<int> n{0};
    return "t" + std::to_string(++n);
  }
  static std::string send(const net::MatrixClient& client, const std::string& roomId, const std::string& type,
                          const Json& content) {
    // A missing event_id throws here, so a failed send ends the test at its cause and not in a
    // later comparison.
    return client.put(roomPath(roomId, "/send/" + type + "/" + txn()), content).at("event_id").get<std::string>();
  }
  static std::string say(const net::MatrixClient& client, const std::string& roomId, const std::string& body) {
    return send(client, roomId, "m.room.message", Json{{"msgtype", "m.text"}, {"body", body}});
  }

  // Bob's room (unnamed unless given a name) that the listed users joined, in this order.
  std::string bobsRoom(const Json& options, const std::vector<const SeededUser*>& joining) {
    // Invitations go out with the creation and the joins follow, since a room created without a
    // preset is closed to uninvited users. Bob is a member as its creator, so two joining users
    // make a room of three.
    Json request = options;
    request["invite"] = Json::array();
    for (const SeededUser* u : joining) request["invite"].push_back(u->userId);
    std::string roomId = m_bob.post("/_matrix/client/v3/createRoom", request).at("room_id").get<std::string>();
    for (const SeededUser* u : joining) clientOf(*u).post(roomPath(roomId, "/join"), Json::object());
    return roomId;
  }

  SeededUser m_me = m_server.seedUserWithRooms("ich", 0, 0);
  SeededUser m_bobUser = m_server.seedUserWithRooms("bob", 0, 0);
  SeededUser m_carol = m_server.seedUserWithRooms("carol", 0, 0);
  // Built from m_bobUser, so it has to stay declared after it: members are initialised in the
  // order of declaration.
  net::MatrixClient m_bob = clientOf(m_bobUser);
};

TEST_F(MirrorSummaryE2E, ARedactedLastMessageLeavesTheRoomList) {
  // Version 10 carries the redaction's target at the top, 11 in the content as well.
  for (const char* version : {"10", "11"}) {
    SCOPED_TRACE(version);
    // Each version gets a store of its own, so the second pass starts with a first cycle again.
    // The room of the first pass is still joined on the server and may show up beside the new one.
    const DizSpiegel m = openAs(m_me, std::string("store_") + version);
    const std::string roomId = bobsRoom({{"name", "Kasse"}, {"room_version", version}}, {&m_me});
    const std::string hello = say(m_bob, roomId, "Hallo");
    const std::string secret = say(m_bob, roomId, kSecret);
    // This cycle stores both messages, which is what lets the summary fall back to the first one
    // after the redaction.
    const SyncResult first = core(m).catchUp(std::nullopt, 0);
    ASSERT_NE(find(first.roomSummaries, roomId), nullptr);
    ASSERT_EQ(find(first.roomSummaries, roomId)->lastMessage->body, kSecret);
    const std::int64_t activity = find(first.roomSummaries, roomId)->lastActivity;

    m_bob.put(roomPath(roomId, "/redact/" + net::MatrixClient::escape(secret) + "/" + txn()), Json::object());
    const SyncResult next = core(m).catchUp(first.nextBatch, 0);
    const RoomSummary* synced = find(next.roomSummaries, roomId);
    ASSERT_NE(synced, nullptr);
    const List<RoomSummary> list = core(m).roomList();
    const RoomSummary* listed = find(list, roomId);
    ASSERT_NE(listed, nullptr);
    // The cycle's own answer and the list read from the store afterwards have to tell the same.
    for (const RoomSummary* s : {synced, listed}) {
      ASSERT_TRUE(s->lastMessage.has_value());
      EXPECT_EQ(s->lastMessage->eventId, hello) << "the previous message the stored timeline knows";
      EXPECT_EQ(s->lastMessage->body, "Hallo");
      // The activity stays at the time of the redacted message, although the message now shown is
      // older, so the room keeps its place in the list.
      EXPECT_EQ(s->lastActivity, activity);
    }
    // The summary long poll answers the stored copy too, once something wakes it.
    core(m).members(roomId);
    const auto changed = core(m).changedSummaries(5000);
    ASSERT_NE(find(changed, roomId), nullptr);
    EXPECT_EQ(find(changed, roomId)->lastMessage->body, "Hallo");
  }
}

TEST_F(MirrorSummaryE2E, AnEditShowsOnTheLastMessageButAnOlderOneMovesNothing) {
  const DizSpiegel m = openMine();
  const std::string roomId = bobsRoom({{"name", "Kasse"}}, {&m_me});
  const std::string original = say(m_bob, roomId, "Geheimzahl 1");
  const SyncResult first = core(m).catchUp(std::nullopt, 0);
  const std::int64_t activity = find(first.roomSummaries, roomId)->lastActivity;

  // An edit is an event of its own that names its target. Its outer body carries a star for
  // clients that don't know edits, while the new text stands in m.new_content; the summary has to
  // show the latter, without the star.
  const auto editOf = [&](const std::string& target, const std::string& body) {
    send(m_bob, roomId, "m.room.message",
         Json{{"msgtype", "m.text"},
              {"body", "* " + body},
              {"m.new_content", {{"msgtype", "m.text"}, {"body", body}}},
              {"m.relates_to", {{"rel_type", "m.replace"}, {"event_id", target}}}});
  };
  editOf(original, "Geheimzahl geändert");
  const SyncResult edited = core(m).catchUp(first.nextBatch, 0);
  const RoomSummary* s = find(edited.roomSummaries, roomId);
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->lastMessage.has_value());
  // The text is the edit's, but id, activity and latest event remain those of the original
  // message.
  EXPECT_EQ(s->lastMessage->eventId, original);
  EXPECT_EQ(s->lastMessage->body, "Geheimzahl geändert");
  EXPECT_EQ(s->lastActivity, activity);
  EXPECT_EQ(s->latestEventId, original);

  const std::string later = say(m_bob, roomId, "Neues Thema");
  // A cycle of its own for the new message, so that laterActivity is its time and the old
  // message's second edit arrives alone afterwards.
  const SyncResult moved = core(m).catchUp(edited.nextBatch, 0);
  const std::int64_t laterActivity = find(moved.roomSummaries, roomId)->lastActivity;
  editOf(original, "Geheimzahl nochmal geändert");
  const SyncResult older = core(m).catchUp(moved.nextBatch, 0);
  s = find(older.roomSummaries, roomId);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->lastMessage->eventId, later);
  EXPECT_EQ(s->lastMessage->body, "Neues Thema");
  EXPECT_EQ(s->lastActivity, laterActivity);
  EXPECT_EQ(s->latestEventId, later);
}

TEST_F(MirrorSummaryE2E, AReactionDoesNotMoveTheRoom) {
  const DizSpiegel m = openMine();
  const std::string roomId = bobsRoom({{"name", "Kasse"}}, {&m_me});
  const std::string message = say(m_bob, roomId, "Abstimmung");
  const SyncResult first = core(m).catchUp(std::nullopt, 0);
  // A copy, to compare with the state after the reaction.
  const RoomSummary before = *find(first.roomSummaries, roomId);

  send(m_bob, roomId, "m.reaction",
       Json{{"m.relates_to", {{"rel_type", "m.annotation"}, {"event_id", message}, {"key", "👍"}}}});
  const SyncResult next = core(m).catchUp(first.nextBatch, 0);
  EXPECT_EQ(next.timelineRooms, (List<Text>{roomId})) << "the timeline changed all the same";
  // Read from the stored list, so the test does not depend on whether the cycle reports a summary
  // for a mere reaction.
  const List<RoomSummary> list = core(m).roomList();
  const RoomSummary* after = find(list, roomId);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->lastActivity, before.lastActivity);
  EXPECT_EQ(after->latestEventId, message);
  EXPECT_EQ(after->lastMessage->eventId, message);
}

TEST_F(MirrorSummaryE2E, AnUnnamedRoomIsNamedByItsHeroes) {
  const DizSpiegel m = openMine();
  const std::string roomId = bobsRoom(Json::object(), {&m_carol, &m_me});
  // Enough talk that the members' joins fall out of the first sync's timeline.
  for (int i = 0; i < 25; ++i) say(m_bob, roomId, "Nachricht " + std::to_string(i));

  const SyncResult first = core(m).catchUp(std::nullopt, 0);
  const RoomSummary* s = find(first.roomSummaries, roomId);
  ASSERT_NE(s, nullptr);
  // The own account is left out of the name, though it counts among the three joined members.
  EXPECT_EQ(s->displayName, "bob, carol") << "Carol has not written, but as a hero her member event came along";
  EXPECT_EQ(s->joinedMemberCount, 3u);
}

TEST_F(MirrorSummaryE2E, TheFullMemberListComesOnRequest) {
  const DizSpiegel m = openMine();
  const std::string roomId = bobsRoom({{"name", "Werkstatt"}}, {&m_carol, &m_me});
  for (int i = 0; i < 25; ++i) say(m_bob, roomId, "Nachricht " + std::to_string(i));
  // This replaces the room's power levels as a whole, so Bob has to list himself with 100 or he
  // would drop to the default of 10. The own account is not listed and gets that 10.
  m_bob.put(roomPath(roomId, "/state/m.room.power_levels/"),
            Json{{"users", {{m_bobUser.userId, 100}, {m_carol.userId, 50}}}, {"users_default", 10}});

  const SyncResult first = core(m).catchUp(std::nullopt, 0);
  const RoomSummary* s = find(first.roomSummaries, roomId);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(storedMembers(core(m), roomId), (std::vector<std::string>{m_bobUser.userId, m_me.userId}))
      << "lazy loading in a named room: only the sender's and the own member event";
  EXPECT_EQ(s->displayName, "Werkstatt");
  EXPECT_EQ(s->joinedMemberCount, 3u);

  // Asks for the whole list, Carol included, and stores it: the two stored member events from
  // before become three below.
  const List<MemberRecord> members = core(m).members(roomId);
  ASSERT_EQ(members.size(), 3u);
  for (const MemberRecord& r : members) {
    EXPECT_EQ(r.membership, "join");
    if (r.userId == m_carol.userId) {
      EXPECT_EQ(r.displayName, "carol");
      EXPECT_EQ(r.powerLevel, 50);
    } else if (r.userId == m_me.userId) {
      EXPECT_EQ(r.powerLevel, 10) << "users_default";
    }
  }
  EXPECT_EQ(storedMembers(core(m), roomId), (std::vector<std::string>{m_bobUser.userId, m_carol.userId, m_me.userId}));
  const auto changed = core(m).changedSummaries(5000);
  EXPECT_NE(find(changed, roomId), nullptr) << "the stored members wake the summary poll";
  EXPECT_EQ(core(m).joinedMemberCount(roomId), 3u);

  // A well-formed id of a room the account is not in brings the server's refusal, while a text
  // that is no room id fails with a message about the id itself.
  EXPECT_THAT(failureText([&] { core(m).members("!nicht:fake.test"); }), HasSubstr("M_FORBIDDEN"));
  EXPECT_THAT(failureText([&] { core(m).joinedMemberCount("kein raum"); }), HasSubstr("Raum-ID"));
}

TEST_F(MirrorSummaryE2E, ARoomEveryoneElseLeftIsEmpty) {
  const DizSpiegel m = openMine();
  const std::string roomId = bobsRoom(Json::object(), {&m_me});
  // Bob leaves before the first cycle, so the mirror never saw him as joined and has to name him
  // from what the server tells about a former member. He appears with his user id here, not as
  // "bob" as in the hero test.
  m_bob.post(roomPath(roomId, "/leave"), Json::object());
  const SyncResult first = core(m).catchUp(std::nullopt, 0);
  const RoomSummary* s = find(first.roomSummaries, roomId);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->displayName, "Leerer Raum (war " + m_bobUser.userId + ")");
  EXPECT_EQ(s->joinedMemberCount, 1u);
}

}  // namespace
}  // namespace diz::native::testing
