// Session and sync through the real bridge and the real native library: accounts made by
// ordinary registration, a room that two accounts share, and what their sync cycles return.

#include "bridge/native_errors.h"
#include "bridge/operations.h"
#include "failure_text.h"
#include "native_account.h"
#include "room_pair.h"
#include "run_task.h"
#include "sync_lookup.h"
#include "test_homeserver.h"

#include <gtest/gtest.h>

namespace diz::testing {
namespace {

using bridge::NativeError;
using bridge::SyncResult;

// The table drives TestHomeserver::checkAddress directly, with no server involved. A refusal shows
// as a std::runtime_error and an accepted address as a plain return.
TEST(TestServerChoice, PlainHttpIsAcceptedForLoopbackAddressesOnly) {
  struct Case {
    const char* url;
    bool accepted;
  };
  const Case cases[] = {
      {"https://matrix.example.org", true},
      {"https://10.0.0.5:8448", true},
      {"http://127.0.0.1:8008", true},
      {"http://127.10.0.3", true},
      {"http://localhost:8008/", true},
      {"http://[::1]:8008", true},
      {"http://matrix.example.org", false},
      {"http://10.0.0.5:8008", false},
      {"http://127.0.0.1.example.org", false},
      {"http://localhost.example.org", false},
      {"ftp://127.0.0.1", false},
      {"127.0.0.1:8008", false},
  };
  for (const Case& c : cases) {
    // This stays true unless checkAddress throws std::runtime_error. An exception of another type
    // escapes the loop and fails the whole test instead of counting as a refusal.
    bool accepted = true;
    try {
      TestHomeserver::checkAddress(c.url);
    } catch (const std::runtime_error&) {
      accepted = false;
    }
    EXPECT_EQ(accepted, c.accepted) << c.url;
  }
}

TEST(SessionSync, TheFirstCycleListsEveryJoinedRoomAndAnIdleCycleBringsNoRoomNews) {
  NativeAccount anna = NativeAccount::registerNew("anna");
  anna.openMirror();
  NewRoom kasseRoom;
  kasseRoom.name = QStringLiteral("Kasse");
  kasseRoom.topic = QStringLiteral("Beiträge und Belege");
  const QString kasse = anna.createRoom(kasseRoom);
  NewRoom vorstandRoom;
  vorstandRoom.name = QStringLiteral("Vorstand");
  const QString vorstand = anna.createRoom(vorstandRoom);

  // Both rooms exist before this first sync call, so one cycle has to bring them together, marked
  // as a complete list.
  const SyncResult first = anna.sync(0);
  EXPECT_FALSE(first.nextBatch.isEmpty());
  EXPECT_TRUE(first.roomListComplete);
  ASSERT_EQ(first.roomSummaries.size(), 2);
  const auto room = findRoom(first, kasse);
  // An assertion rather than an expectation, because dereferencing an empty optional below would
  // be undefined behaviour.
  ASSERT_TRUE(room.has_value());
  EXPECT_EQ(room->displayName, QStringLiteral("Kasse"));
  EXPECT_EQ(room->topic, std::optional<QString>(QStringLiteral("Beiträge und Belege")));
  EXPECT_EQ(room->membership, QStringLiteral("join"));
  EXPECT_EQ(room->joinedMemberCount, 1u);
  EXPECT_TRUE(room->powerLevelKnown);
  // Anna created the room, which gives her level 100. powerLevelKnown is checked as well, so that
  // a level that was merely filled in does not pass for one that was read.
  EXPECT_EQ(room->powerLevel, 100);
  EXPECT_EQ(room->creatorId, std::optional<QString>(anna.userId()));
  EXPECT_FALSE(room->isSpace);
  EXPECT_TRUE(findRoom(first, vorstand).has_value());
  EXPECT_FALSE(stateEvents(first, kasse, QStringLiteral("m.room.create")).isEmpty());

  // Nothing happens between the two cycles, so this one may only move the batch token.
  // roomListComplete is false here, so a room that is absent from such a result has not been left.
  const SyncResult idle = anna.sync(0);
  EXPECT_FALSE(idle.nextBatch.isEmpty());
  EXPECT_FALSE(idle.roomListComplete);
  EXPECT_TRUE(idle.timelineRooms.isEmpty());
  EXPECT_TRUE(idle.stateBatches.isEmpty());
  EXPECT_TRUE(idle.removedRoomIds.isEmpty());
  EXPECT_TRUE(idle.changedStateTypes.isEmpty());
}

TEST(SessionSync, TheInvitedMembersNextCycleReturnsTheAppsStateEventAndTheMessage) {
  NativeAccount anna = NativeAccount::registerNew("anna");
  NativeAccount bernd = NativeAccount::registerNew("bernd");
  anna.openMirror();
  // nativeWriteState below takes Anna's session, while inviting, joining and syncing go through a
  // mirror. Bernd only does the latter and needs no session of his own.
  anna.takeOverSession();
  bernd.openMirror();
  // Both accounts sync once before the room exists, so the invitation has to reach Bernd through a
  // later cycle.
  anna.sync();
  bernd.sync();

  NewRoom newRoom;
  newRoom.name = QStringLiteral("Tauschbörse");
  const QString roomId = anna.createRoom(newRoom);
  runTask(bridge::nativeInvite(anna.mirror(), roomId, bernd.userId()));

  const SyncResult invited =
      bernd.syncUntil("the invitation", [&](const SyncResult& r) { return findRoom(r, roomId).has_value(); });
  // The dereferences below have no check of their own: they rely on syncUntil handing back a cycle
  // for which the predicate held.
  const auto invitation = findRoom(invited, roomId);
  EXPECT_EQ(invitation->membership, QStringLiteral("invite"));
  EXPECT_EQ(invitation->inviterId, std::optional<QString>(anna.userId()));

  runTask(bridge::nativeJoinRoom(bernd.mirror(), roomId));
  // Finding the room is not enough here, since it was already listed as an invitation; the
  // membership must have become "join". Waiting for that also gets the join out of the way before
  // the board and the message are sent.
  bernd.syncUntil("the joined room", [&](const SyncResult& r) {
    const auto room = findRoom(r, roomId);
    return room && room->membership == QStringLiteral("join");
  });

  const Json board = {{"titel", "Planung"}, {"spalten", Json::array({"Offen", "Erledigt"})}, {"version", 3}};
  // The state write completes before the message is sent, so the message is the newer event and
  // must be the one in latestEventId below. Matrix event ids start with '$'.
  const QString stateEventId = runTask(bridge::nativeWriteState(
      anna.session(), roomId, QStringLiteral("com.diz.kanban.board"), QStringLiteral("board_1"), q(board.dump())));
  EXPECT_TRUE(stateEventId.startsWith(QLatin1Char('$'))) << s(stateEventId);
  const QString messageId = RoomPair::sendConfirmed(anna, roomId, QStringLiteral("Hallo Bernd, das Board steht."));

  // Both are on the server now: Bernd's very next cycle carries both.
  const SyncResult next = bernd.sync(0);
  const auto boards = stateEvents(next, roomId, QStringLiteral("com.diz.kanban.board"));
  // Exactly one: a board delivered twice in the same cycle fails here, and the index below needs
  // at least one entry.
  ASSERT_EQ(boards.size(), 1);
  EXPECT_EQ(boards[0].stateKey, QStringLiteral("board_1"));
  EXPECT_EQ(boards[0].senderId, anna.userId());
  // Compared as parsed JSON, so differences in spacing do not matter. Text that is not JSON parses
  // to a discarded value, which does not equal the board.
  EXPECT_EQ(parse(boards[0].contentJson), board);
  EXPECT_GT(boards[0].timestamp, 0);
  EXPECT_TRUE(changedTypes(next, roomId).contains(QStringLiteral("com.diz.kanban.board")));
  EXPECT_TRUE(next.timelineRooms.contains(roomId));

  const auto room = findRoom(next, roomId);
  ASSERT_TRUE(room.has_value());
  ASSERT_TRUE(room->lastMessage.has_value());
  EXPECT_EQ(room->lastMessage->eventId, messageId);
  EXPECT_EQ(room->lastMessage->body, QStringLiteral("Hallo Bernd, das Board steht."));
  EXPECT_EQ(room->lastMessage->senderId, anna.userId());
  EXPECT_EQ(room->lastMessage->eventType, QStringLiteral("m.room.message"));
  EXPECT_EQ(room->lastMessage->msgtype, QStringLiteral("m.text"));
  EXPECT_EQ(room->latestEventId, std::optional<QString>(messageId));
  EXPECT_EQ(room->joinedMemberCount, 2u);

  // Already delivered: the cycle after that has nothing of it again.
  const SyncResult after = bernd.sync(0);
  EXPECT_TRUE(stateEvents(after, roomId, QStringLiteral("com.diz.kanban.board")).isEmpty());
  EXPECT_FALSE(after.timelineRooms.contains(roomId));
}

TEST(SessionSync, TheFullMemberListComesOnRequestWithPowerLevels) {
  NativeAccount anna = NativeAccount::registerNew("anna");
  NativeAccount bernd = NativeAccount::registerNew("bernd");
  anna.openMirror();
  bernd.openMirror();
  const QString roomId = anna.createRoom(NewRoom{});
  runTask(bridge::nativeInvite(anna.mirror(), roomId, bernd.userId()));
  runTask(bridge::nativeJoinRoom(bernd.mirror(), roomId));
  // Anna's mirror first has to learn of Bernd's join, so the test syncs until her summary counts
  // two joined members before it asks for the list.
  anna.syncUntil("the room with both members", [&](const SyncResult& r) {
    const auto room = findRoom(r, roomId);
    return room && room->joinedMemberCount == 2u;
  });

  const QList<bridge::MemberRecord> members = runTask(bridge::nativeMembers(anna.mirror(), roomId));
  ASSERT_EQ(members.size(), 2);
  for (const bridge::MemberRecord& member : members) {
    EXPECT_EQ(member.membership, QStringLiteral("join"));
    // Anna as creator has 100 and Bernd, to whom nobody gave a level, has the default 0. The list
    // may come in either order, so the expected level is chosen by user id.
    EXPECT_EQ(member.powerLevel, member.userId == anna.userId() ? 100 : 0) << s(member.userId);
  }
  EXPECT_EQ(runTask(bridge::nativeMemberCount(anna.mirror(), roomId)), 2u);
}

TEST(SessionSync, TheTakenOverSessionActsForItsOwnUserOnly) {
  NativeAccount anna = NativeAccount::registerNew("anna");
  NativeAccount bernd = NativeAccount::registerNew("bernd");
  anna.takeOverSession();

  runTask(bridge::nativeSetDisplayName(anna.session(), QStringLiteral("Anna Aus Dem Test")));
  const bridge::ProfileRecord profile = runTask(bridge::nativeFetchProfile(anna.session(), anna.userId()));
  EXPECT_EQ(profile.displayName, std::optional<QString>(QStringLiteral("Anna Aus Dem Test")));

  // Anna's token presented as Bernd's session is refused, not taken over for the wrong user.
  ensureNativeBridge();
  QList<QString> roots;
  for (const std::string& pem : TestHomeserver::instance().rootCertificates()) roots.append(q(pem));
  // Device id and token both belong to Anna and only the user id is Bernd's, so the refusal can
  // come from nothing but that mismatch.
  const QString text = failureText<NativeError>(
      bridge::takeOverSession(q(TestHomeserver::instance().baseUrl()), QString(), QString(), QString(), bernd.userId(),
                              q(anna.credentials().deviceId), q(anna.token()), roots));
  EXPECT_FALSE(text.isEmpty());
  // The failure text must not repeat the token that was handed in.
  EXPECT_FALSE(text.contains(q(anna.token())));
}

}  // namespace
}  // namespace diz::testing
