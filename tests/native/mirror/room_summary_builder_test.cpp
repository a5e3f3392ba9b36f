// Room summaries built from what a sync stored: each case one room, its answer and the fields
// that must come out of it.
#include "mirror_fixtures.h"

#include "mirror/room_summary_builder.h"

#include <cctype>
#include <functional>
#include <mutex>

namespace diz::native::testing {
namespace {

// Feeds made-up sync answers into a store and checks the summaries that come out. A table holds
// one room and its check per case, and two parametrised tests run through it: one reads the
// summary back from the store, the other hands the builder the state the answer just wrote and
// expects an equal result. The tests after the table cover what one joined room can't express:
// account data, invitations, several answers in a row and the order of the built list. They share
// the harness's database, and an answer has to be applied before its summary is asked for.
const std::string kRoom = "!raum:hs.test";

// One row of the table. Room and check are functions, so the JSON is made and the expectations run
// inside the test and not while the program starts; both parametrised tests call them, so a check
// must hold for either way of building.
struct SummaryCase {
  const char* name;
  std::function<Json()> room;  // the joined room's section
  std::function<void(const RoomSummary&)> check;
};

// Sets the section in which the server names heroes and member counts. Both arguments are taken by
// value, and a summary already in the room would be replaced.
Json withSummary(Json room, Json summary) {
  room["summary"] = std::move(summary);
  return room;
}

// The first cases follow the order in which a display name is chosen: room name, alias, heroes,
// other members, empty room and at last the room id. A new row runs in both parametrised tests
// without further registration.
const SummaryCase kCases[] = {
    {"name wins over alias",
     [] {
       return joinedRoom({stateEvent("m.room.name", "", {{"name", "Vorstand"}}),
                          stateEvent("m.room.canonical_alias", "", {{"alias", "#vorstand:hs.test"}})});
     },
     [](const RoomSummary& s) {
       EXPECT_EQ(s.displayName, "Vorstand");
       EXPECT_EQ(s.canonicalAlias, "#vorstand:hs.test");
     }},
    {"alias when the name is empty",
     [] {
       // An empty name counts as no name, so the next source in the order is used.
       return joinedRoom({stateEvent("m.room.name", "", {{"name", ""}}),
                          stateEvent("m.room.canonical_alias", "", {{"alias", "#kasse:hs.test"}})});
     },
     [](const RoomSummary& s) { EXPECT_EQ(s.displayName, "#kasse:hs.test"); }},
    {"heroes from the summary, named by their membership",
     [] {
       // Carol's member event has no display name, so she appears with her user id beside Bob.
       return withSummary(joinedRoom({member("@bob:hs.test", "join", "Bob"), member("@carol:hs.test", "join"),
                                      member(kOwnUser, "join", "Ich")}),
                          {{"m.heroes", {"@bob:hs.test", "@carol:hs.test"}}, {"m.joined_member_count", 3}});
     },
     [](const RoomSummary& s) {
       EXPECT_EQ(s.displayName, "Bob, @carol:hs.test");
       EXPECT_EQ(s.joinedMemberCount, 3u);
     }},
    {"more members than heroes shown",
     [] {
       // Seven others and the own account make the eight joined members.
       std::vector<Json> state = {member(kOwnUser, "join", "Ich")};
       Json heroes = Json::array();
       for (const char* name : {"anna", "ben", "cem", "dana", "eva", "fynn", "gus"}) {
         const std::string id = std::string("@") + name + ":hs.test";
         // Turns "anna" into "Anna": the first letter in upper case, then the rest of the literal
         // from its second character.
         state.push_back(member(id, "join", std::string(1, static_cast<char>(std::toupper(name[0]))) + (name + 1)));
         // The server's list stops at five heroes, so Fynn and Gus are in the state but not among
         // the heroes.
         if (heroes.size() < 5) heroes.push_back(id);
       }
       return withSummary(joinedRoom(state),
                          {{"m.heroes", heroes}, {"m.joined_member_count", 8}, {"m.invited_member_count", 0}});
     },
     [](const RoomSummary& s) {
       // 8 joined and 0 invited, less the own account, are 7 others; 5 are named, which leaves 2.
       EXPECT_EQ(s.displayName, "Anna, Ben, Cem, Dana, Eva und 2 weitere");
       EXPECT_EQ(s.joinedMemberCount, 8u);
     }},
    {"invited members count as members",
     [] {
       // 2 joined and 1 invited, less the own account, are 2 others; Bob is named, so 1 remains.
       // Counting the joined alone would leave nobody over.
       return withSummary(
           joinedRoom({member("@bob:hs.test", "join", "Bob")}),
           {{"m.heroes", {"@bob:hs.test"}}, {"m.joined_member_count", 2}, {"m.invited_member_count", 1}});
     },
     [](const RoomSummary& s) { EXPECT_EQ(s.displayName, "Bob und 1 weitere"); }},
    {"two heroes of one display name get their user ids",
     [] {
       // The two Annas are not neighbours in the hero list, so equal names have to be found across
       // the whole list. Bob's name is unique and stays short, and the order of the heroes is
       // kept.
       return withSummary(
           joinedRoom({member("@anna1:hs.test", "join", "Anna"), member("@anna2:hs.test", "join", "Anna"),
                       member("@bob:hs.test", "join", "Bob")}),
           {{"m.heroes", {"@anna1:hs.test", "@bob:hs.test", "@anna2:hs.test"}}, {"m.joined_member_count", 4}});
     },
     [](const RoomSummary& s) { EXPECT_EQ(s.displayName, "Anna (@anna1:hs.test), Bob, Anna (@anna2:hs.test)"); }},
    {"empty room",
     [] {
       // With 1 joined, 0 invited and no hero there is nobody else to name, so the text has no
       // bracket.
       return withSummary(joinedRoom({member(kOwnUser, "join", "Ich")}),
                          {{"m.heroes", Json::array()}, {"m.joined_member_count", 1}, {"m.invited_member_count", 0}});
     },
     [](const RoomSummary& s) { EXPECT_EQ(s.displayName, "Leerer Raum"); }},
    {"empty room names who was there",
     [] {
       // The counts say that only the own account is left, so the heroes are former members. One
       // without a display name appears with the user id.
       return withSummary(joinedRoom({member("@weg:hs.test", "leave"), member("@fort:hs.test", "leave", "Fort")}),
                          {{"m.heroes", {"@weg:hs.test", "@fort:hs.test"}},
                           {"m.joined_member_count", 1},
                           {"m.invited_member_count", 0}});
     },
     [](const RoomSummary& s) { EXPECT_EQ(s.displayName, "Leerer Raum (war @weg:hs.test, Fort)"); }},
    {"other members when the server names no heroes; own member left out",
     [] {
       // Without a summary section the names come from the stored members. Joined and invited ones
       // are named, those who left are not, and Anna comes before Zoe although she was written
       // later.
       return joinedRoom({member(kOwnUser, "join", "Ich"), member("@zoe:hs.test", "join", "Zoe"),
                          member("@anna:hs.test", "invite", "Anna"), member("@gone:hs.test", "leave", "Weg")});
     },
     [](const RoomSummary& s) {
       EXPECT_EQ(s.displayName, "Anna, Zoe");
       // Zoe and the own account; Anna is named in the title but only invited, so she is not
       // counted.
       EXPECT_EQ(s.joinedMemberCount, 2u) << "counted from the joined members";
     }},
    {"room id when nothing names the room", [] { return joinedRoom({member(kOwnUser, "join")}); },
     [](const RoomSummary& s) { EXPECT_EQ(s.displayName, kRoom); }},
    {"topic, avatar, encryption, space type and creator by sender",
     [] {
       // The last argument of the create event is its sender. It differs from the creator in the
       // content, so the check can tell which of the two was taken.
       return joinedRoom(
           {stateEvent("m.room.create", "", {{"type", "m.space"}, {"creator", "@faker:hs.test"}}, "@gruender:hs.test"),
            stateEvent("m.room.topic", "", {{"topic", "Alles zum Verein"}}),
            stateEvent("m.room.avatar", "", {{"url", "mxc://hs.test/bild"}}),
            stateEvent("m.room.encryption", "", {{"algorithm", "m.megolm.v1.aes-sha2"}})});
     },
     [](const RoomSummary& s) {
       EXPECT_EQ(s.topic, "Alles zum Verein");
       EXPECT_EQ(s.avatarUrl, "mxc://hs.test/bild");
       EXPECT_TRUE(s.isEncrypted);
       EXPECT_TRUE(s.isSpace);
       EXPECT_EQ(s.roomType, "m.space");
       EXPECT_EQ(s.creatorId, "@gruender:hs.test") << "the sender, not the content's claim";
     }},
    {"custom room type is no space",
     [] {
       return joinedRoom({stateEvent("m.room.create", "", {{"type", "com.diz.status_room"}})});
     },
     [](const RoomSummary& s) {
       // The type is kept as sent, but only m.space makes a space. The room has neither encryption
       // nor topic, so it also shows what their absence gives: false and no value.
       EXPECT_FALSE(s.isSpace);
       EXPECT_EQ(s.roomType, "com.diz.status_room");
       EXPECT_FALSE(s.isEncrypted);
       EXPECT_FALSE(s.topic.has_value());
     }},
    {"own power level from users",
     [] {
       // The entry for the own user wins over users_default, 100 and not 5.
       return joinedRoom({stateEvent("m.room.power_levels", "", {{"users", {{kOwnUser, 100}}}, {"users_default", 5}})});
     },
     [](const RoomSummary& s) {
       EXPECT_TRUE(s.powerLevelKnown);
       EXPECT_EQ(s.powerLevel, 100);
     }},
    {"own power level from users_default",
     [] {
       // Another user's 50 must not be taken for the own level; without an entry of its own the
       // account gets users_default.
       return joinedRoom(
           {stateEvent("m.room.power_levels", "", {{"users", {{"@x:hs.test", 50}}}, {"users_default", 5}})});
     },
     [](const RoomSummary& s) {
       EXPECT_TRUE(s.powerLevelKnown);
       EXPECT_EQ(s.powerLevel, 5);
     }},
    {"power level given as text in an old room",
     [] {
       // Old room versions allow a level as a string, so "50" has to be read as the number.
       return joinedRoom({stateEvent("m.room.power_levels", "", {{"users", {{kOwnUser, "50"}}}})});
     },
     [](const RoomSummary& s) { EXPECT_EQ(s.powerLevel, 50); }},
    {"power level unknown without power levels", [] { return joinedRoom({member(kOwnUser, "join")}); },
     [](const RoomSummary& s) {
       // The flag tells this 0 apart from a level of 0 that the room really grants.
       EXPECT_FALSE(s.powerLevelKnown);
       EXPECT_EQ(s.powerLevel, 0);
     }},
    {"parents from m.space.parent, removed ones left out",
     [] {
       // The parent's room id is the state key. State events can't be deleted, so a parent is
       // removed by writing empty content, and an entry without via does not count.
       return joinedRoom({stateEvent("m.space.parent", "!space1:hs.test", {{"via", {"hs.test"}}}),
                          stateEvent("m.space.parent", "!space2:hs.test", Json::object())});
     },
     [](const RoomSummary& s) { EXPECT_EQ(s.parentSpaceIds, (List<Text>{"!space1:hs.test"})); }},
    {"unread counts; unread follows the notification count",
     [] {
       // A room without any state event, which also tests the second parametrised test's way
       // without a state batch.
       Json room = joinedRoom({});
       room["unread_notifications"] = {{"notification_count", 3}, {"highlight_count", 1}};
       return room;
     },
     [](const RoomSummary& s) {
       EXPECT_EQ(s.notificationCount, 3u);
       EXPECT_EQ(s.highlightCount, 1u);
       EXPECT_EQ(s.unreadCount, 3u);
     }},
    {"unread count when the server sends one",
     [] {
       Json room = joinedRoom({});
       room["unread_notifications"] = {{"notification_count", 2}, {"highlight_count", 0}};
       // This count stands beside unread_notifications and not inside it; when present it wins, so
       // the unread count is 7 although there are 2 notifications.
       room["org.matrix.msc2654.unread_count"] = 7;
       return room;
     },
     [](const RoomSummary& s) {
       EXPECT_EQ(s.notificationCount, 2u);
       EXPECT_EQ(s.unreadCount, 7u);
     }},
    {"negative counts from the server read as unchanged",
     [] {
       Json room = joinedRoom({});
       // A negative number and a text are both unusable, so the stored counts stay as they are.
       // The room is new, and so they read as 0.
       room["unread_notifications"] = {{"notification_count", -4}, {"highlight_count", "viel"}};
       return room;
     },
     [](const RoomSummary& s) {
       EXPECT_EQ(s.notificationCount, 0u);
       EXPECT_EQ(s.highlightCount, 0u);
     }},
    {"last message, activity and latest event",
     [] {
       // The first list is the state section, the second the timeline. The latest event by time is
       // the topic change at 7000, which sets the topic but must not become last message, latest
       // event or activity.
       return joinedRoom({member("@bob:hs.test", "join", "Bob")},
                         {messageEvent("$m1", "@bob:hs.test", "Hallo", 5000),
                          messageEvent("$m2", "@bob:hs.test", "Wie geht's?", 6000, "m.notice"),
                          stateEvent("m.room.topic", "", {{"topic", "neu"}}, "@bob:hs.test", 7000)});
     },
     [](const RoomSummary& s) {
       EXPECT_EQ(s.lastActivity, 6000) << "the topic change after it moves nothing";
       EXPECT_EQ(s.latestEventId, "$m2");
       ASSERT_TRUE(s.lastMessage.has_value());
       EXPECT_EQ(s.lastMessage->eventId, "$m2");
       EXPECT_EQ(s.lastMessage->body, "Wie geht's?");
       EXPECT_EQ(s.lastMessage->msgtype, "m.notice");
       EXPECT_EQ(s.lastMessage->senderId, "@bob:hs.test");
       // The name comes from Bob's member event in the state; the message itself carries only his
       // user id.
       EXPECT_EQ(s.lastMessage->senderName, "Bob");
       EXPECT_EQ(s.lastMessage->eventType, "m.room.message");
       EXPECT_EQ(s.lastMessage->timestamp, 6000);
       EXPECT_FALSE(s.lastMessage->undecryptable);
       EXPECT_EQ(s.topic, "neu") << "state from the timeline counts too";
     }},
    {"encrypted last message has no body and is undecryptable",
     [] {
       // The content carries a readable body on purpose: it must not reach the summary, since an
       // encrypted event's text is known only after decryption.
       Json ev = {{"type", "m.room.encrypted"},
                  {"event_id", "$e1"},
                  {"sender", "@x:hs.test"},
                  {"origin_server_ts", 10},
                  {"content", {{"algorithm", "m.megolm.v1.aes-sha2"}, {"body", "?"}}}};
       return joinedRoom({}, {ev});
     },
     [](const RoomSummary& s) {
       ASSERT_TRUE(s.lastMessage.has_value());
       EXPECT_TRUE(s.lastMessage->undecryptable);
       EXPECT_EQ(s.lastMessage->body, "");
       // The sender's name stays empty here and does not fall back to the user id, unlike the
       // names of heroes.
       EXPECT_EQ(s.lastMessage->senderName, "") << "unknown member";
     }},
    {"parents by key, an emptied one and a renamed room as last written",
     [] {
       // The timeline comes after the state section and overrides it: the name becomes "Neu", !c
       // loses its content and !b is added.
       return joinedRoom({stateEvent("m.room.name", "", {{"name", "Alt"}}),
                          stateEvent("m.space.parent", "!c:hs.test", {{"via", {"hs.test"}}}),
                          stateEvent("m.space.parent", "!a:hs.test", {{"via", {"hs.test"}}}),
                          stateEvent("m.room.create", "", {{"type", "m.space"}}, "@gruender:hs.test"),
                          stateEvent("m.room.encryption", "", {{"algorithm", "m.megolm.v1.aes-sha2"}})},
                         {stateEvent("m.space.parent", "!b:hs.test", {{"via", {"hs.test"}}}),
                          stateEvent("m.space.parent", "!c:hs.test", Json::object()),
                          stateEvent("m.room.name", "", {{"name", "Neu"}})});
     },
     [](const RoomSummary& s) {
       EXPECT_EQ(s.displayName, "Neu");
       // Sorted by room id, not by time of writing, which was !c, !a, !b.
       EXPECT_EQ(s.parentSpaceIds, (List<Text>{"!a:hs.test", "!b:hs.test"}));
       EXPECT_TRUE(s.isSpace);
       EXPECT_EQ(s.creatorId, "@gruender:hs.test");
       EXPECT_TRUE(s.isEncrypted);
     }},
    {"no message, no last message", [] { return joinedRoom({member(kOwnUser, "join")}); },
     [](const RoomSummary& s) {
       // Also fixes what a joined room shows without account data: notification mode "all" and no
       // direct chat.
       EXPECT_FALSE(s.lastMessage.has_value());
       EXPECT_EQ(s.membership, "join");
       EXPECT_EQ(s.notificationMode, "all");
       EXPECT_FALSE(s.isDirect);
     }},
};

// Joins the store harness with the table, so each case starts in a harness of its own.
class RoomSummaryCases : public StoreHarness, public ::testing::WithParamInterface<SummaryCase> {};

TEST_P(RoomSummaryCases, BuildsFromTheStore) {
  // The room goes through the store as in a real cycle, and the summary is then read back from
  // there.
  apply(syncAnswer("s1", {{kRoom, GetParam().room()}}));
  GetParam().check(summary(kRoom));
}

// A room new to the store is summed up from the state the answer just wrote, the same as from
// the store.
TEST_P(RoomSummaryCases, ARoomNewToTheStoreIsSummedUpFromItsWrittenState) {
  const SyncApplyOutcome outcome = apply(syncAnswer("s1", {{kRoom, GetParam().room()}}));
  const RoomSummary stored = summary(kRoom);
  // Held from here to the end of the test, because the builder works directly on the shared
  // database.
  std::lock_guard lock(m_db->lock());
  RoomSummaryBuilder builder(*m_db, kOwnUser);
  for (const RoomStateBatch& batch : outcome.stateBatches) {
    // A batch is handed over only if it is the room's whole state; the builder would otherwise
    // take a partial one for everything there is.
    if (outcome.wholeStateRooms.count(batch.roomId) > 0) builder.knowState(batch.roomId, batch.events);
  }
  // A room whose answer held no state event has no batch, as in the unread count cases, and then
  // does not count as a room with whole state.
  EXPECT_EQ(outcome.wholeStateRooms.count(kRoom), outcome.stateBatches.empty() ? 0u : 1u);
  const List<RoomSummary> written = builder.build({kRoom});
  ASSERT_EQ(written.size(), 1u);
  // Compares the whole summary, so a field that no case checks by itself must not differ between
  // the two ways either.
  EXPECT_EQ(written.front(), stored);
  GetParam().check(written.front());
}

INSTANTIATE_TEST_SUITE_P(Summaries, RoomSummaryCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SummaryCase>& info) {
                           // Test names may hold only letters, digits and underscores, so every
                           // other character becomes an underscore: "empty room" turns into
                           // empty_room. Two cases must still differ after that, as GoogleTest
                           // requires unique names.
                           std::string name;
                           for (const char c : std::string(info.param.name))
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           // The cast above matters because isalnum is undefined for negative
                           // values, which a plain char can have for non-ASCII text.
                           return name;
                         });

// The harness without parameters, for tests that need more than one joined room or more than one
// answer.
class RoomSummaryAccountData : public StoreHarness {};

TEST_F(RoomSummaryAccountData, DirectChatAndNotificationModeFromAccountData) {
  Json answer = syncAnswer("s1", {{"!dm:hs.test", joinedRoom({})},
                                  {"!laut:hs.test", joinedRoom({})},
                                  {"!stumm:hs.test", joinedRoom({})},
                                  {"!leise:hs.test", joinedRoom({})}});
  // m.direct maps a user to a list of rooms; the entry with a 5 in place of the list must be
  // skipped without spoiling Bob's. Among the push rules, an override rule named after a room
  // silences it, while a room rule with no actions leaves mentions.
  answer["account_data"] = {
      {"events",
       {{{"type", "m.direct"}, {"content", {{"@bob:hs.test", {"!dm:hs.test"}}, {"@kaputt:hs.test", 5}}}},
        {{"type", "m.push_rules"},
         {"content",
          {{"global",
            {{"override",
              {{{"rule_id", "!stumm:hs.test"}, {"enabled", true}, {"actions", {"dont_notify"}}},
               {{"rule_id", "!laut:hs.test"}, {"enabled", false}, {"actions", Json::array()}}}},
             {"room", {{{"rule_id", "!leise:hs.test"}, {"actions", Json::array()}}}}}}}}}}}};
  const SyncApplyOutcome outcome = apply(answer);
  // Account data can change the summary of any room, not just of those in the answer, so the
  // outcome marks them all.
  EXPECT_TRUE(outcome.allRoomsChanged);

  const RoomSummary dm = summary("!dm:hs.test");
  EXPECT_TRUE(dm.isDirect);
  EXPECT_EQ(dm.directUserId, "@bob:hs.test");
  EXPECT_EQ(summary("!stumm:hs.test").notificationMode, "mute");
  EXPECT_EQ(summary("!leise:hs.test").notificationMode, "mentions");
  EXPECT_EQ(summary("!laut:hs.test").notificationMode, "all") << "a disabled rule changes nothing";
  EXPECT_FALSE(summary("!laut:hs.test").isDirect);
}

TEST_F(RoomSummaryAccountData, InviteFromStrippedState) {
  // An invitation brings stripped state: events with type, key, sender and content, but no id or
  // time. The inviter is the sender of the own member event.
  const Json answer = {{"next_batch", "s1"},
                       {"rooms",
                        {{"invite",
                          {{"!einladung:hs.test",
                            {{"invite_state",
                              {{"events",
                                {{{"type", "m.room.name"},
                                  {"state_key", ""},
                                  {"sender", "@bob:hs.test"},
                                  {"content", {{"name", "Feier"}}}},
                                 {{"type", "m.room.member"},
                                  {"state_key", kOwnUser},
                                  {"sender", "@bob:hs.test"},
                                  {"content", {{"membership", "invite"}}}}}}}}}}}}}}};
  apply(answer);
  const RoomSummary s = summary("!einladung:hs.test");
  EXPECT_EQ(s.membership, "invite");
  EXPECT_EQ(s.inviterId, "@bob:hs.test");
  EXPECT_EQ(s.displayName, "Feier");
  // The stripped state holds no power levels, so the level is unknown and not 0.
  EXPECT_FALSE(s.powerLevelKnown);
  EXPECT_EQ(count("SELECT count(*) FROM mirror_state"), 0) << "stripped state stays apart";

  // Joining drops the stripped state; the room keeps its summary from the real state.
  apply(syncAnswer("s2", {{"!einladung:hs.test", joinedRoom({stateEvent("m.room.name", "", {{"name", "Feier!"}})})}}));
  // Once joined, the name comes from the real state, "Feier!" and no longer "Feier", and the
  // inviter is gone with the stripped events.
  EXPECT_EQ(count("SELECT count(*) FROM mirror_invite_state"), 0);
  const RoomSummary joined = summary("!einladung:hs.test");
  EXPECT_EQ(joined.membership, "join");
  EXPECT_EQ(joined.displayName, "Feier!");
  EXPECT_FALSE(joined.inviterId.has_value());
}

TEST_F(RoomSummaryAccountData, AnInvitationMarkedDirectIsADirectChatWithItsInviter) {
  // Gives an object with one invited room under its id, so several can be merged into one invite
  // section. Only the content of the own member event differs between them.
  const auto invite = [](const char* roomId, Json memberContent) {
    return Json{{roomId,
                 {{"invite_state",
                   {{"events",
                     {{{"type", "m.room.member"},
                       {"state_key", kOwnUser},
                       {"sender", "@bob:hs.test"},
                       {"content", std::move(memberContent)}}}}}}}}};
  };
  Json invites = invite("!dm:hs.test", {{"membership", "invite"}, {"is_direct", true}});
  // Merges by room id; the three ids differ, so no invitation replaces another.
  invites.update(invite("!gruppe:hs.test", {{"membership", "invite"}}));
  invites.update(invite("!falsch:hs.test", {{"membership", "invite"}, {"is_direct", "ja"}}));
  apply(Json{{"next_batch", "s1"}, {"rooms", {{"invite", invites}}}});
  const RoomSummary dm = summary("!dm:hs.test");
  EXPECT_TRUE(dm.isDirect);
  // There is no m.direct account data in this answer, so the partner can only come from the sender
  // of the invitation.
  EXPECT_EQ(dm.directUserId, "@bob:hs.test");
  EXPECT_FALSE(summary("!gruppe:hs.test").isDirect);
  EXPECT_FALSE(summary("!falsch:hs.test").isDirect) << "only the value true marks it";
}

// Only a room the store held no state of has its batch taken as all of its state.
TEST_F(RoomSummaryAccountData, ARoomWithStoredStateIsNotSummedUpFromTheAnswerAlone) {
  const Json room = joinedRoom({stateEvent("m.room.name", "", {{"name", "Vorstand"}})});
  EXPECT_EQ(apply(syncAnswer("s1", {{kRoom, room}})).wholeStateRooms.count(kRoom), 1u);
  // The second answer carries the topic alone. Taken as the room's whole state it would lose the
  // name, so the summary has to come from the store.
  const Json later = joinedRoom({stateEvent("m.room.topic", "", {{"topic", "Kasse"}})});
  const SyncApplyOutcome outcome = apply(syncAnswer("s2", {{kRoom, later}}), true);
  EXPECT_TRUE(outcome.wholeStateRooms.empty());
  EXPECT_EQ(summary(kRoom).displayName, "Vorstand");

  // State the store holds of a room it has no row of.
  {
    // Written past the sync on purpose, to get state without a row for its room. The inner block
    // ends the transaction before the next answer is applied.
    store::Transaction tx(*m_db);
    m_db->statement(
            "INSERT INTO mirror_state (room_id, type, state_key, content, sender, ts, membership)"
            " VALUES ('!alt:hs.test', 'm.room.name', '', '{\"name\":\"Alt\"}', '@a:hs.test', 1, NULL)")
        ->run();
    tx.commit();
  }
  // Brings a topic and no name, so "Alt" below can only come from the row inserted above.
  const Json renamed = joinedRoom({stateEvent("m.room.topic", "", {{"topic", "Neu"}})});
  // The room is new to the list of rooms, but what decides is whether state of it was stored, so
  // its batch must not pass for the whole.
  EXPECT_TRUE(apply(syncAnswer("s3", {{"!alt:hs.test", renamed}}), true).wholeStateRooms.empty());
  EXPECT_EQ(summary("!alt:hs.test").displayName, "Alt");
}

TEST_F(RoomSummaryAccountData, BuildSkipsUnknownRoomsAndKeepsOrder) {
  apply(syncAnswer("s1", {{"!a:hs.test", joinedRoom({})}, {"!b:hs.test", joinedRoom({})}}));
  // Three ids are asked for and two summaries come back: the unknown room leaves no gap or
  // placeholder, and the rest follow the order of the request and not that of the ids.
  const auto list = summaries({"!b:hs.test", "!fehlt:hs.test", "!a:hs.test"});
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].roomId, "!b:hs.test");
  EXPECT_EQ(list[1].roomId, "!a:hs.test");
}

}  // namespace
}  // namespace diz::native::testing
