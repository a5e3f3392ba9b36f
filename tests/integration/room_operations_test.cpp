// The room operations through the real bridge and the real native library: membership between
// two accounts, power levels, room settings, creating spaces and direct chats, notification
// levels as push rules, reports, and arguments refused before any request.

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

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace diz::testing {
namespace {

using bridge::NativeError;
using bridge::SyncResult;

// Cuts behind the first colon, so a port stays part of the name: "@anna:localhost:8008" gives
// "localhost:8008". An id without a colon comes back whole, because indexOf answers -1 and the cut
// then starts at 0.
QString serverOf(const QString& userId) { return userId.mid(userId.indexOf(QLatin1Char(':')) + 1); }

// The user's membership as the room's member list on the server has it ("" when none).
QString membershipOf(NativeAccount& viewer, const QString& roomId, const QString& userId) {
  // Asks for the list anew at each call, so a check may follow straight after an operation without
  // a sync of the viewer. Someone who was kicked or who left is still found here with "leave"; an
  // empty answer means that the list has no entry at all for the user.
  for (const bridge::MemberRecord& member : runTask(bridge::nativeMembers(viewer.mirror(), roomId))) {
    if (member.userId == userId) return member.membership;
  }
  return {};
}

// Turns a condition on one room into a condition on a whole sync result, the form syncUntil waits
// for. A result that does not contain the room counts as not yet, so the wait goes on. The room id
// and the condition are copied into the closure, which lets callers pass temporaries; what the
// condition itself captured by reference must still outlive the wait.
std::function<bool(const SyncResult&)> roomWhere(const QString& roomId,
                                                 const std::function<bool(const bridge::RoomSummary&)>& holds) {
  return [roomId, holds](const SyncResult& r) {
    const auto room = findRoom(r, roomId);
    return room && holds(*room);
  };
}

// The waiting half of a removal check. The tests hand the result that syncUntil answers for it on
// to removalOf, which finds the membership and the sender belonging to the same removal.
std::function<bool(const SyncResult&)> roomRemoved(const QString& roomId) {
  return [roomId](const SyncResult& r) { return r.removedRoomIds.contains(roomId); };
}

// The removal of the room as a sync named it.
std::optional<bridge::RoomRemoval> removalOf(const SyncResult& result, const QString& roomId) {
  // The first entry for the room wins. An empty optional rather than a default record lets the
  // tests stop at ASSERT_TRUE before they dereference it.
  for (const bridge::RoomRemoval& removal : result.removals) {
    if (removal.roomId == roomId) return removal;
  }
  return std::nullopt;
}

// The state of one type in the room as the server has it now.
QList<bridge::StateEventRecord> serverState(NativeAccount& viewer, const QString& roomId, const QString& type) {
  return runTask(bridge::nativeStateFromServer(viewer.mirror(), roomId, type));
}

// A room has one power level event, under the empty state key, so the front of the list is the
// whole answer. Without such an event the result is a null Json, not an empty object.
Json powerLevels(NativeAccount& viewer, const QString& roomId) {
  const auto levels = serverState(viewer, roomId, QStringLiteral("m.room.power_levels"));
  return levels.isEmpty() ? Json() : parse(levels.front().contentJson);
}

// Anna and Bernd, each with an open mirror, in no room together yet.
struct TwoAccounts {
  NativeAccount anna;
  NativeAccount bernd;
};

TwoAccounts twoAccounts() {
  // Both accounts are registered before a mirror is opened. No sync runs here, so a test that
  // needs one account to have a starting position syncs it itself, as the membership test does
  // with Bernd.
  TwoAccounts two{NativeAccount::registerNew("anna"), NativeAccount::registerNew("bernd")};
  two.anna.openMirror();
  two.bernd.openMirror();
  return two;
}

// Takes Bernd through one room: invited, joined, kicked, joined, banned, unbanned, joined, left.
// The steps build on each other and cannot be reordered. After a step the server's member list is
// read through Anna, and where the news has to reach Bernd, his own syncs are checked too.
TEST(RoomOperations, MembershipRoundTripBetweenTwoAccounts) {
  TwoAccounts two = twoAccounts();
  NativeAccount& anna = two.anna;
  NativeAccount& bernd = two.bernd;
  // Gives Bernd a sync position from before the room exists, so that the invitation reaches him as
  // news in a later sync.
  bernd.sync();
  NewRoom newRoom;
  newRoom.name = QStringLiteral("Mitgliederraum");
  const QString roomId = anna.createRoom(newRoom);
  const QString b = bernd.userId();
  // 403 with the error code the client-server protocol allows there: servers answer a banned user
  // with M_BAD_STATE.
  const auto refused = [](const QString& text) {
    return text.contains(u"HTTP 403") && (text.contains(u"M_FORBIDDEN") || text.contains(u"M_BAD_STATE"));
  };
  // A fresh join attempt at each call. It is used at four points where Bernd lacks a valid
  // invitation: before the first one, after the kick, during the ban and after the unban. An
  // attempt that succeeded would also spoil the steps behind it, since he would then be a member.
  const auto joinRefused = [&] {
    return refused(failureText<NativeError>(bridge::nativeJoinRoom(bernd.mirror(), roomId)));
  };
  // Brings Bernd back after a removal, checked only on the server's side. It does not sync him; a
  // step that needs the joined room in his mirror has to wait for it afterwards.
  const auto inviteAndJoin = [&] {
    runTask(bridge::nativeInvite(anna.mirror(), roomId, b));
    EXPECT_EQ(membershipOf(anna, roomId, b), QStringLiteral("invite"));
    runTask(bridge::nativeJoinRoom(bernd.mirror(), roomId));
    EXPECT_EQ(membershipOf(anna, roomId, b), QStringLiteral("join"));
  };

  EXPECT_TRUE(joinRefused()) << "a private room needs an invitation";
  runTask(bridge::nativeInvite(anna.mirror(), roomId, b));
  // The inviter is compared as well as the membership, because the summary of an invited room has
  // to tell the user who is asking.
  bernd.syncUntil("the invitation", roomWhere(roomId, [&](const bridge::RoomSummary& room) {
                    return room.membership == QStringLiteral("invite") && room.inviterId == anna.userId();
                  }));
  runTask(bridge::nativeJoinRoom(bernd.mirror(), roomId));
  EXPECT_EQ(membershipOf(anna, roomId, b), QStringLiteral("join"));
  // Two joined members are Anna and Bernd. Waiting for the count as well makes sure that Bernd's
  // mirror has taken in the joined room, not just the change of his own membership, before the
  // kick takes it away again.
  bernd.syncUntil("the joined room", roomWhere(roomId, [](const bridge::RoomSummary& room) {
                    return room.membership == QStringLiteral("join") && room.joinedMemberCount == 2;
                  }));

  runTask(bridge::nativeKick(anna.mirror(), roomId, b, std::nullopt));
  EXPECT_EQ(membershipOf(anna, roomId, b), QStringLiteral("leave"));
  // syncUntil answers the result that met the condition, and the removal is read from that very
  // result. A later sync need not name it again.
  const std::optional<bridge::RoomRemoval> kicked = removalOf(bernd.syncUntil("the kick", roomRemoved(roomId)), roomId);
  ASSERT_TRUE(kicked);
  EXPECT_EQ(kicked->membership, QStringLiteral("leave"));
  EXPECT_EQ(kicked->senderId, anna.userId()) << "the removal names who removed him";
  EXPECT_TRUE(joinRefused()) << "a kick ends the membership and the invitation with it";

  inviteAndJoin();
  // Lets Bernd's mirror see the room as joined before the ban, so the removal that follows is a
  // new one and not the kick seen a second time.
  bernd.syncUntil("the joined room again", roomWhere(roomId, [](const bridge::RoomSummary& room) {
                    return room.membership == QStringLiteral("join");
                  }));
  runTask(bridge::nativeBan(anna.mirror(), roomId, b, std::nullopt));
  EXPECT_EQ(membershipOf(anna, roomId, b), QStringLiteral("ban"));
  const std::optional<bridge::RoomRemoval> banned = removalOf(bernd.syncUntil("the ban", roomRemoved(roomId)), roomId);
  ASSERT_TRUE(banned);
  EXPECT_EQ(banned->membership, QStringLiteral("ban"));
  EXPECT_EQ(banned->senderId, anna.userId());
  EXPECT_TRUE(joinRefused()) << "banned";
  // The ban blocks Anna's side too: even the room's creator cannot invite him until it is lifted.
  // This is why the unban has to come before the next inviteAndJoin.
  EXPECT_TRUE(refused(failureText<NativeError>(bridge::nativeInvite(anna.mirror(), roomId, b))))
      << "a banned user is not invited";
  // Lifting a ban leads to "leave", the state of someone who was kicked, and not back to the
  // membership from before the ban.
  runTask(bridge::nativeUnban(anna.mirror(), roomId, b));
  EXPECT_EQ(membershipOf(anna, roomId, b), QStringLiteral("leave"));
  EXPECT_TRUE(joinRefused()) << "an unban is no invitation";

  inviteAndJoin();
  // Forgetting is tried twice around the leave. While Bernd is joined the server refuses it with
  // status 400; the same call after nativeLeaveRoom has to go through, and as it runs without
  // failureText there, a refusal would fail the test.
  EXPECT_TRUE(failureText<NativeError>(bridge::nativeForgetRoom(bernd.mirror(), roomId)).contains(u"HTTP 400"))
      << "a joined room is not forgotten";
  runTask(bridge::nativeLeaveRoom(bernd.mirror(), roomId));
  EXPECT_EQ(membershipOf(anna, roomId, b), QStringLiteral("leave"));
  const std::optional<bridge::RoomRemoval> left =
      removalOf(bernd.syncUntil("the room left", roomRemoved(roomId)), roomId);
  ASSERT_TRUE(left);
  EXPECT_EQ(left->membership, QStringLiteral("leave"));
  // The unban also ended in "leave", but with Anna as the sender. Only the sender shows that this
  // removal is Bernd's own departure.
  EXPECT_EQ(left->senderId, b) << "left by himself";
  runTask(bridge::nativeForgetRoom(bernd.mirror(), roomId));
  EXPECT_TRUE(failureText<NativeError>(bridge::nativeKick(bernd.mirror(), roomId, anna.userId(), std::nullopt))
                  .contains(u"M_FORBIDDEN"))
      << "who left may not kick";
}

// Anna made the room and has level 100, Bernd starts at the default of 0. Setting a topic needs
// state_default, which is 50, so 0 is refused and 50 is just enough. The same topic is sent before
// and after the change, which leaves the level as the only difference between the two attempts.
TEST(RoomOperations, ARaisedPowerLevelLetsTheMemberWriteWhatWasRefused) {
  RoomPair pair = RoomPair::make("Vorstandszimmer");
  const QString b = pair.b.userId();
  const QString refused = failureText<NativeError>(
      bridge::nativeSetRoomTopic(pair.b.mirror(), pair.roomId, QStringLiteral("Bernds Thema")));
  EXPECT_TRUE(refused.contains(u"M_FORBIDDEN")) << s(refused);
  // The failure text carries the code a second time in a fixed bracketed form, which can be found
  // without knowing the rest of the wording. The check above would be met by this marker alone, so
  // the two are not interchangeable.
  EXPECT_TRUE(refused.contains(u"[DIZ_ERRCODE=M_FORBIDDEN]")) << s(refused);
  EXPECT_TRUE(failureText<NativeError>(bridge::nativeKick(pair.b.mirror(), pair.roomId, pair.a.userId(), std::nullopt))
                  .contains(u"M_FORBIDDEN"));

  runTask(bridge::nativeSetPowerLevel(pair.a.mirror(), pair.roomId, b, 50));
  // The power level event is replaced as a whole by each write; the server merges nothing. An
  // operation that sent only Bernd's entry would take Anna's 100 and the other fields away, so the
  // entries next to the changed one are checked too.
  const Json levels = powerLevels(pair.a, pair.roomId);
  EXPECT_EQ(levels["users"][s(b)], 50);
  EXPECT_EQ(levels["users"][s(pair.a.userId())], 100) << "the other levels stay";
  EXPECT_EQ(levels["state_default"], 50);

  runTask(bridge::nativeSetRoomTopic(pair.b.mirror(), pair.roomId, QStringLiteral("Bernds Thema")));
  pair.a.syncUntil("Bernd's topic", roomWhere(pair.roomId, [](const bridge::RoomSummary& room) {
                     return room.topic == QStringLiteral("Bernds Thema");
                   }));
  // The number counts only together with powerLevelKnown. Bernd's own mirror is asked here, since
  // he did not make the change and learns of it by sync.
  pair.b.syncUntil("the raised level", roomWhere(pair.roomId, [](const bridge::RoomSummary& room) {
                     return room.powerLevelKnown && room.powerLevel == 50;
                   }));
  // Still below Anna: a kick needs a level above the target's.
  EXPECT_TRUE(failureText<NativeError>(bridge::nativeKick(pair.b.mirror(), pair.roomId, pair.a.userId(), std::nullopt))
                  .contains(u"M_FORBIDDEN"));
  // The server compares the new value with the sender's own level: 100 is more than Bernd's 50.
  // That he may send power level events at all at 50 does not help him here.
  EXPECT_TRUE(failureText<NativeError>(bridge::nativeSetPowerLevel(pair.b.mirror(), pair.roomId, b, 100))
                  .contains(u"M_FORBIDDEN"))
      << "nobody raises themselves above their own level";
}

// Anna writes four separate state events and Bernd, who wrote none of them, has to end up with all
// four in his summary. The room starts unencrypted and under another name, so no condition is met
// from the outset.
TEST(RoomOperations, NameTopicAvatarAndEncryptionReachTheOtherMember) {
  RoomPair pair = RoomPair::make("Alter Name");
  // The test uploads nothing under this address. The room avatar is a piece of text in a state
  // event, and only that text is compared at the other end.
  const QString avatar = QStringLiteral("mxc://") + serverOf(pair.a.userId()) + QStringLiteral("/raumbild");
  runTask(bridge::nativeSetRoomName(pair.a.mirror(), pair.roomId, QStringLiteral("Neuer Name")));
  runTask(bridge::nativeSetRoomTopic(pair.a.mirror(), pair.roomId, QStringLiteral("Worum es geht")));
  runTask(bridge::nativeSetRoomAvatar(pair.a.mirror(), pair.roomId, avatar));
  runTask(bridge::nativeEnableEncryption(pair.a.mirror(), pair.roomId));

  // The four events may reach Bernd in one sync or spread over several. One condition for all of
  // them waits until a single summary shows the final state, whichever way they arrive.
  pair.b.syncUntil("the new settings", roomWhere(pair.roomId, [&](const bridge::RoomSummary& room) {
                     return room.displayName == QStringLiteral("Neuer Name") &&
                            room.topic == QStringLiteral("Worum es geht") && room.avatarUrl == avatar &&
                            room.isEncrypted;
                   }));
  // Encryption is read a second time from the server, because the summary has only a flag while
  // the event names the algorithm and who switched it on.
  const auto encryption = serverState(pair.b, pair.roomId, QStringLiteral("m.room.encryption"));
  ASSERT_EQ(encryption.size(), 1);
  EXPECT_EQ(parse(encryption.front().contentJson)["algorithm"], "m.megolm.v1.aes-sha2");
  EXPECT_EQ(encryption.front().senderId, pair.a.userId());
}

TEST(RoomOperations, ASpaceIsCreatedWithItsChildren) {
  NativeAccount anna = NativeAccount::registerNew("anna");
  anna.openMirror();
  const std::string via = s(serverOf(anna.userId()));
  QList<QString> children;
  Json initialState = Json::array();
  // The children are created first because a space refers to them by id: each m.space.child event
  // has the child's room id as its state key. The "via" list names servers through which the child
  // can be joined, here the one server the test knows.
  for (const char* name : {"Allgemein", "Termine"}) {
    NewRoom child;
    child.name = QString::fromUtf8(name);
    children.append(anna.createRoom(child));
    initialState.push_back(
        {{"type", "m.space.child"}, {"state_key", s(children.back())}, {"content", {{"via", Json::array({via})}}}});
  }
  NewRoom space;
  space.name = QStringLiteral("Verein");
  space.isSpace = true;
  // The child links travel with the creation request, so the space needs no further state events
  // and does not exist for a while without its children.
  space.initialState = initialState;
  const QString spaceId = anna.createRoom(space);

  const SyncResult result = anna.syncUntil("the space", roomWhere(spaceId, [](const bridge::RoomSummary& room) {
                                             return room.isSpace && room.displayName == QStringLiteral("Verein");
                                           }));
  // No check for an empty result is needed: the condition of syncUntil has already found the space
  // in this same result.
  EXPECT_FALSE(findRoom(result, spaceId)->isEncrypted);
  const auto create = serverState(anna, spaceId, QStringLiteral("m.room.create"));
  ASSERT_EQ(create.size(), 1);
  EXPECT_EQ(parse(create.front().contentJson)["type"], "m.space");
  QList<QString> childKeys;
  for (const auto& event : serverState(anna, spaceId, QStringLiteral("m.space.child"))) {
    childKeys.append(event.stateKey);
    EXPECT_EQ(parse(event.contentJson)["via"], Json::array({via}));
  }
  // The server promises no order for state events, so both lists are sorted before they are
  // compared. A missing, extra or doubled child still shows, as the lists then differ in length or
  // content.
  std::sort(childKeys.begin(), childKeys.end());
  std::sort(children.begin(), children.end());
  EXPECT_EQ(childKeys, children);
}

// A direct chat leaves traces in three places, and the test looks at each: Anna's account data
// m.direct, the room's own state, and the invitation that Bernd receives.
TEST(RoomOperations, ADirectChatIsEncryptedAndMarkedInTheOwnDirectList) {
  TwoAccounts two = twoAccounts();
  NativeAccount& anna = two.anna;
  NativeAccount& bernd = two.bernd;
  NewRoom direct;
  direct.encrypted = true;
  direct.isDirect = true;
  direct.invitees = {bernd.userId()};
  const QString roomId = anna.createRoom(direct);

  const SyncResult seen = anna.syncUntil("the direct chat", roomWhere(roomId, [&](const bridge::RoomSummary& room) {
                                           return room.isDirect && room.directUserId == bernd.userId();
                                         }));
  EXPECT_TRUE(findRoom(seen, roomId)->isEncrypted);
  const auto directList = runTask(bridge::nativeGetAccountData(anna.mirror(), QStringLiteral("m.direct")));
  ASSERT_TRUE(directList.has_value());
  // m.direct maps a partner's user id to a list of room ids. Anna's account is new, so the list
  // must hold this one room and nothing else.
  EXPECT_EQ(parse(*directList)[s(bernd.userId())], Json::array({s(roomId)}));
  const auto encryption = serverState(anna, roomId, QStringLiteral("m.room.encryption"));
  ASSERT_EQ(encryption.size(), 1);
  EXPECT_EQ(parse(encryption.front().contentJson)["algorithm"], "m.megolm.v1.aes-sha2");
  // Anna's own member event is in the list as well and is skipped. The is_direct flag belongs to
  // the invitation: m.direct is private to Anna, so this is how Bernd's client can tell that the
  // room is meant as a direct chat.
  for (const auto& member : serverState(anna, roomId, QStringLiteral("m.room.member"))) {
    if (member.stateKey != bernd.userId()) continue;
    EXPECT_EQ(parse(member.contentJson)["membership"], "invite");
    EXPECT_EQ(parse(member.contentJson)["is_direct"], true);
  }
  bernd.syncUntil("the invitation", roomWhere(roomId, [](const bridge::RoomSummary& room) {
                    return room.membership == QStringLiteral("invite");
                  }));

  // A second direct chat with him goes beside the first.
  const QString second = anna.createRoom(direct);
  anna.syncUntil("the second direct chat",
                 roomWhere(second, [](const bridge::RoomSummary& room) { return room.isDirect; }));
  // The array is compared with its order: the first chat stays in front and the new one is
  // appended. An update that replaced the partner's entry would leave only the second id.
  const auto updated = runTask(bridge::nativeGetAccountData(anna.mirror(), QStringLiteral("m.direct")));
  ASSERT_TRUE(updated.has_value());
  EXPECT_EQ(parse(*updated)[s(bernd.userId())], Json::array({s(roomId), s(second)}));
}

// The user's push rules of one kind named by the room, as the server keeps them.
Json roomRules(const NativeAccount& account, const char* kind, const QString& roomId) {
  // Asks the server over plain HTTP instead of through the mirror, so that what the bridge wrote
  // is not judged by the bridge's own reading. The rules are copied out, as the answer they are
  // taken from is a temporary.
  const Json rules = MatrixHttp(TestHomeserver::instance())
                         .callOk("GET", "/_matrix/client/v3/pushrules/", nullptr, account.token())["global"][kind];
  Json found = Json::array();
  for (const Json& rule : rules) {
    if (rule.value("rule_id", "") == s(roomId)) found.push_back(rule);
  }
  return found;
}

// Moves one room from level to level and checks two things at each stop: which rules the server
// now holds, and which mode the room's summary derives from them.
TEST(RoomOperations, NotifyLevelsBecomeRoomPushRulesAndReadBack) {
  NativeAccount anna = NativeAccount::registerNew("anna");
  anna.openMirror();
  NewRoom newRoom;
  newRoom.name = QStringLiteral("Laut oder leise");
  const QString roomId = anna.createRoom(newRoom);
  // An override rule applies to all rooms unless it has conditions. This one ties it to the single
  // room; without it, muting one room would silence the whole account.
  const Json roomCondition = {{"kind", "event_match"}, {"key", "room_id"}, {"pattern", s(roomId)}};
  struct Case {
    const char* level;
    const char* mode;  // what the room's summary reads back
    bool roomRule;
    bool overrideRule;
  };
  // The order matters, because a change must also take away the rule of the level before. From the
  // first row to the second the room rule goes from 1 to 0 and the override from 0 to 1; "alles"
  // needs neither and leaves the account's default rules in charge. The later rows go back through
  // the same levels from other starting points.
  const Case cases[] = {
      {"erwaehnungen", "mentions", true, false},
      {"nichts", "mute", false, true},
      {"alles", "all", false, false},
      {"nichts", "mute", false, true},
      {"erwaehnungen", "mentions", true, false},
      {"alles", "all", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    runTask(bridge::nativeSetNotifyLevel(anna.mirror(), roomId, QString::fromUtf8(c.level)));
    const Json room = roomRules(anna, "room", roomId);
    const Json overrides = roomRules(anna, "override", roomId);
    ASSERT_EQ(room.size(), c.roomRule ? 1u : 0u);
    ASSERT_EQ(overrides.size(), c.overrideRule ? 1u : 0u);
    // Both silent levels use an empty action list; the kind of rule makes the difference. Override
    // and content rules are evaluated before room rules, so a mention still notifies past a silent
    // room rule, while a silent override rule can end the evaluation before the mention is looked
    // at.
    if (c.roomRule) {
      EXPECT_EQ(room[0]["actions"], Json::array());
    }
    if (c.overrideRule) {
      EXPECT_EQ(overrides[0]["actions"], Json::array());
      EXPECT_EQ(overrides[0]["conditions"], Json::array({roomCondition}));
    }
    anna.syncUntil(std::string("the mode ") + c.mode, roomWhere(roomId, [&](const bridge::RoomSummary& summary) {
                     return summary.notificationMode == QString::fromUtf8(c.mode);
                   }));
  }
  // The refusal quotes the rejected level, so the text shows which value was wrong.
  EXPECT_TRUE(failureText<NativeError>(bridge::nativeSetNotifyLevel(anna.mirror(), roomId, QStringLiteral("laut")))
                  .contains(u"laut"));
}

// Four rooms cover the four combinations of rule kind, room or override, and effect, silent or
// notifying. Only the two notifying ones may go.
TEST(RoomOperations, RemovingTheRoomPushRulesTakesOnlyThoseThatNotifyEveryEvent) {
  NativeAccount anna = NativeAccount::registerNew("anna");
  anna.openMirror();
  QList<QString> rooms;
  for (const char* name : {"Eins", "Zwei", "Drei", "Vier"}) {
    NewRoom newRoom;
    newRoom.name = QString::fromUtf8(name);
    rooms.append(anna.createRoom(newRoom));
  }
  // The app's own levels: silent rules without actions.
  runTask(bridge::nativeSetNotifyLevel(anna.mirror(), rooms[0], QStringLiteral("nichts")));
  runTask(bridge::nativeSetNotifyLevel(anna.mirror(), rooms[1], QStringLiteral("erwaehnungen")));
  // Room-wide rules that announce every event, as another client writes them.
  const MatrixHttp http(TestHomeserver::instance());
  // A room rule has no conditions, since its rule id is already the room it applies to.
  http.callOk("PUT", "/_matrix/client/v3/pushrules/global/room/" + s(rooms[2]),
              Json{{"actions", Json::array({"notify", Json{{"set_tweak", "sound"}, {"value", "default"}}})}},
              anna.token());
  // The room id also serves as the id of this override rule. roomRules searches by that id, so the
  // check at the end can find the rule if it is still there.
  http.callOk(
      "PUT", "/_matrix/client/v3/pushrules/global/override/" + s(rooms[3]),
      Json{{"conditions", Json::array({Json{{"kind", "event_match"}, {"key", "room_id"}, {"pattern", s(rooms[3])}}})},
           {"actions", Json::array({"notify"})}},
      anna.token());
  // A keyword of the user's own, which is no room rule.
  http.callOk("PUT", "/_matrix/client/v3/pushrules/global/content/vereinsfest",
              Json{{"pattern", "Vereinsfest"}, {"actions", Json::array({"notify"})}}, anna.token());

  // The count covers the rules of "Drei" and "Vier" only. The two silent rules and the keyword
  // must not be counted, which the second run confirms: they are still in place and it answers 0.
  EXPECT_EQ(runTask(bridge::nativeRemoveRoomPushRules(anna.mirror())), 2u);
  EXPECT_EQ(roomRules(anna, "override", rooms[0]).size(), 1u) << "a muted room stays muted";
  EXPECT_EQ(roomRules(anna, "room", rooms[1]).size(), 1u) << "a room at mentions stays there";
  EXPECT_TRUE(roomRules(anna, "room", rooms[2]).empty());
  EXPECT_TRUE(roomRules(anna, "override", rooms[3]).empty());
  const Json content =
      http.callOk("GET", "/_matrix/client/v3/pushrules/global/content/vereinsfest", nullptr, anna.token());
  EXPECT_EQ(content["pattern"], "Vereinsfest");
  EXPECT_EQ(runTask(bridge::nativeRemoveRoomPushRules(anna.mirror())), 0u) << "nothing left to remove";
}

// Covers both forms of address that nativeJoinRoom takes, a room id and an alias. Bernd is never
// invited here, so the public join rule alone lets him in.
TEST(RoomOperations, AnOpenRoomAndAnAliasAreJoinedWithoutInvitation) {
  TwoAccounts two = twoAccounts();
  NativeAccount& anna = two.anna;
  NativeAccount& bernd = two.bernd;
  NewRoom open;
  open.name = QStringLiteral("Offener Kanal");
  open.open = true;
  const QString openRoom = anna.createRoom(open);
  runTask(bridge::nativeJoinRoom(bernd.mirror(), openRoom));
  EXPECT_EQ(membershipOf(anna, openRoom, bernd.userId()), QStringLiteral("join"));
  const auto joinRule = serverState(anna, openRoom, QStringLiteral("m.room.join_rules"));
  ASSERT_EQ(joinRule.size(), 1);
  EXPECT_EQ(parse(joinRule.front().contentJson)["join_rule"], "public");

  // Directory aliases come from createRoom's room_alias_name, which the operation does not set.
  const std::string aliasName = "treff_" + s(bernd.userId().mid(1, bernd.userId().indexOf(QLatin1Char(':')) - 1));
  // The alias name holds Bernd's local part: in "@bernd:host" the colon is at 6 and mid(1, 5)
  // gives "bernd", hence "treff_bernd". User ids are unique on a server, so accounts of other runs
  // on the same server get other aliases.
  const QString alias = q("#" + aliasName + ":") + serverOf(anna.userId());
  const QString aliasRoom =
      q(MatrixHttp(TestHomeserver::instance())
            .createRoom(anna.token(), Json{{"preset", "public_chat"}, {"room_alias_name", aliasName}}));
  // Joined by alias but looked up by id: the member list and the summary know the room under the
  // id that the creation returned.
  runTask(bridge::nativeJoinRoom(bernd.mirror(), alias));
  EXPECT_EQ(membershipOf(anna, aliasRoom, bernd.userId()), QStringLiteral("join"));
  bernd.syncUntil("the room joined by its alias", roomWhere(aliasRoom, [&](const bridge::RoomSummary& room) {
                    return room.membership == QStringLiteral("join") && room.canonicalAlias == alias;
                  }));
  // Well formed, so it passes the argument check and the refusal comes from the server's
  // directory.
  const QString unknown = q("#nirgends" + aliasName + ":") + serverOf(anna.userId());
  EXPECT_TRUE(failureText<NativeError>(bridge::nativeJoinRoom(bernd.mirror(), unknown)).contains(u"M_NOT_FOUND"));
}

// A report of an event that does not exist ends as the server answers it: newer servers (and
// the fake) refuse it with M_NOT_FOUND, older ones accept it.
TEST(RoomOperations, AReportEndsAsTheServerAnswersIt) {
  RoomPair pair = RoomPair::make("Meldestelle");
  const QString eventId = RoomPair::sendConfirmed(pair.b, pair.roomId, QStringLiteral("Kauft billige Uhren!"));
  runTask(bridge::nativeReportEvent(pair.a.mirror(), pair.roomId, eventId, QStringLiteral("Werbung")));
  const std::string missing = "$gibtEsNicht1234567890abcdef";
  const MatrixHttp http(TestHomeserver::instance());
  // The same report is first sent without the bridge to learn how this server answers. The bridge
  // is then held to that answer, so the test needs no list of server versions.
  const HttpAnswer direct = http.call(
      "POST",
      "/_matrix/client/v3/rooms/" + MatrixHttp::escape(s(pair.roomId)) + "/report/" + MatrixHttp::escape(missing),
      Json{{"reason", "Werbung"}}, pair.a.token());
  if (TestHomeserver::instance().isFake()) {
    EXPECT_EQ(direct.status, 404);
  }
  if (direct.status == 200) {
    runTask(bridge::nativeReportEvent(pair.a.mirror(), pair.roomId, q(missing), QStringLiteral("Werbung")));
    return;
  }
  const QString refused = failureText<NativeError>(
      bridge::nativeReportEvent(pair.a.mirror(), pair.roomId, q(missing), QStringLiteral("Werbung")));
  // An answer that is not a JSON object leaves the code empty; what is then compared is the
  // status.
  const Json answer = direct.json();
  const std::string code = answer.is_object() ? answer.value("errcode", "") : std::string();
  EXPECT_TRUE(refused.contains(q("HTTP " + std::to_string(direct.status)))) << s(refused);
  EXPECT_TRUE(refused.contains(q(code))) << s(refused);
}

// Each row breaks one argument and keeps the others usable, so the expected piece of text can be
// traced to that argument. Most of these pieces name the kind of value that was wanted.
TEST(RoomOperations, MalformedArgumentsAreRefusedBeforeAnyRequest) {
  RoomPair pair = RoomPair::make("Eingangsprüfung");
  const bridge::DizSpiegel& m = pair.a.mirror();
  const QString room = pair.roomId;
  const QString user = pair.b.userId();
  const auto create = [&](const QString& initialState, const std::optional<QString>& creation,
                          const std::optional<QString>& levels, const QList<QString>& invitees) {
    // The inner lambda copies its arguments. They arrive as references to temporaries of the table
    // below, which are gone by the time the loop makes the call.
    return [=] {
      runTask(bridge::nativeCreateRoom(m, QStringLiteral("x"), std::nullopt, false, false, false, false, invitees,
                                       initialState, creation, levels));
    };
  };
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* textHas;
  };
  // The calls are stored, not made, while the table is built. Some rows pass a value that is valid
  // elsewhere, such as a user id where a room id belongs, so a check for mere emptiness would not
  // do. The power level row uses 2 to the power of 60, beyond the 2^53 - 1 that Matrix allows for
  // integers.
  const std::vector<Case> cases = {
      {"join without sigil", [&] { runTask(bridge::nativeJoinRoom(m, QStringLiteral("Vereinsheim"))); }, "Raumadresse"},
      {"alias without server", [&] { runTask(bridge::nativeJoinRoom(m, QStringLiteral("#treff"))); }, "Raumadresse"},
      {"leave a user id", [&] { runTask(bridge::nativeLeaveRoom(m, user)); }, "Raum-ID"},
      {"forget an empty id", [&] { runTask(bridge::nativeForgetRoom(m, QString())); }, "Raum-ID"},
      {"invite a local part", [&] { runTask(bridge::nativeInvite(m, room, QStringLiteral("bernd"))); }, "Benutzer-ID"},
      {"kick with a space", [&] { runTask(bridge::nativeKick(m, room, QStringLiteral("@b ernd:x"), std::nullopt)); },
       "Benutzer-ID"},
      {"ban in an alias", [&] { runTask(bridge::nativeBan(m, QStringLiteral("#a:b"), user, std::nullopt)); },
       "Raum-ID"},
      {"unban nobody", [&] { runTask(bridge::nativeUnban(m, room, QString())); }, "Benutzer-ID"},
      {"power level out of range", [&] { runTask(bridge::nativeSetPowerLevel(m, room, user, qint64(1) << 60)); },
       "Bereich"},
      {"power level of a room id", [&] { runTask(bridge::nativeSetPowerLevel(m, room, room, 50)); }, "Benutzer-ID"},
      {"avatar from the web",
       [&] { runTask(bridge::nativeSetRoomAvatar(m, room, QStringLiteral("https://example.org/a.png"))); }, "mxc"},
      {"name of no room", [&] { runTask(bridge::nativeSetRoomName(m, QStringLiteral("Raum"), room)); }, "Raum-ID"},
      {"topic, newline in the id",
       [&] { runTask(bridge::nativeSetRoomTopic(m, QStringLiteral("!a\n:b"), QStringLiteral("t"))); }, "Raum-ID"},
      {"encryption of an event id", [&] { runTask(bridge::nativeEnableEncryption(m, QStringLiteral("$e"))); },
       "Raum-ID"},
      {"unknown notify level", [&] { runTask(bridge::nativeSetNotifyLevel(m, room, QStringLiteral("Alles"))); },
       "Benachrichtigungsstufe"},
      {"report a room id", [&] { runTask(bridge::nativeReportEvent(m, room, room, QStringLiteral("x"))); },
       "Ereignis-ID"},
      {"initial state not JSON", create(QStringLiteral("[{"), std::nullopt, std::nullopt, {}), "JSON"},
      {"initial state an object", create(QStringLiteral("{}"), std::nullopt, std::nullopt, {}), "Liste"},
      {"initial state without type",
       create(QStringLiteral(R"([{"state_key":"","content":{}}])"), std::nullopt, std::nullopt, {}), "type"},
      {"initial state content a list",
       create(QStringLiteral(R"([{"type":"m.room.topic","content":[]}])"), std::nullopt, std::nullopt, {}), "content"},
      {"initial state key a number",
       create(QStringLiteral(R"([{"type":"a","state_key":1,"content":{}}])"), std::nullopt, std::nullopt, {}),
       "state_key"},
      {"creation content a list", create(QStringLiteral("[]"), QStringLiteral("[]"), std::nullopt, {}),
       "Erstellungsinhalt"},
      {"power levels not JSON", create(QStringLiteral("[]"), std::nullopt, QStringLiteral("stufen"), {}),
       "Machtstufen"},
      {"invitee without server", create(QStringLiteral("[]"), std::nullopt, std::nullopt, {QStringLiteral("@b")}),
       "Benutzer-ID"},
  };
  FakeHomeserver* fake = TestHomeserver::instance().fake();
  // Setting up the pair has already caused requests, so only the difference to this count matters.
  // Nothing may talk to the server between here and the comparison after the loop. With a real
  // server there is no counter and the texts alone are checked.
  const int before = fake ? fake->requestCount("", "/_matrix/") : 0;
  // A row that fails does not stop the loop, and its name in the message tells which one it was.
  for (const Case& c : cases) {
    const QString text = failureText<NativeError>(c.call);
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.textHas))) << c.name << ": " << s(text);
  }
  if (fake) {
    EXPECT_EQ(fake->requestCount("", "/_matrix/"), before) << "no request for a refused argument";
  }
}

}  // namespace
}  // namespace diz::testing
