// The rooms facade of two accounts on the real native core: rooms made through it, joined by the
// other account, members and power levels both see, m.direct of a direct chat, and a read marker
// of one that the other reads as a receipt.

#include "account_rooms.h"
#include "fake_homeserver.h"
#include "native_account.h"
#include "room_pair.h"
#include "run_task.h"
#include "sync_lookup.h"
#include "test_homeserver.h"

#include "backend/account_data/account_data_api.h"
#include "backend/account_data/account_data_cache.h"
#include "backend/account_data/account_data_store.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/session/native_session_provider.h"
#include "backend/state/state_cache.h"
#include "bridge/operations.h"

#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace diz::testing {
namespace {

// Each test gets two newly registered accounts, each with a rooms facade on top of its own mirror.
// The facades share nothing but the server, so what one does reaches the other only when that one
// syncs.
class RoomsFacadeOnNativeCore : public ::testing::Test {
 protected:
  void SetUp() override {
    // The bridge has to be ready before a mirror is opened, and the mirrors have to be open before
    // AccountRooms is built on them.
    ensureNativeBridge();
    a.openMirror();
    b.openMirror();
    roomsA = std::make_unique<AccountRooms>(a);
    roomsB = std::make_unique<AccountRooms>(b);
    roomsA->sync();
    roomsB->sync();
  }

  NativeAccount a = NativeAccount::registerNew("anna");
  NativeAccount b = NativeAccount::registerNew("bert");
  // Declared behind the accounts on purpose of lifetime: members are destroyed in reverse order,
  // so each facade goes before the account it was built on.
  std::unique_ptr<AccountRooms> roomsA;
  std::unique_ptr<AccountRooms> roomsB;
};

// An empty answer means that the facade does not have the member at the moment. The tests
// therefore wait for a value first and compare the membership afterwards.
std::optional<backend::DizMembership> membershipOf(backend::RoomsFacade& facade, const QString& roomId,
                                                   const QString& userId) {
  const std::optional<backend::DizUser> member = facade.member(roomId, userId);
  if (!member) return std::nullopt;
  return member->membership;
}

TEST_F(RoomsFacadeOnNativeCore, AGroupIsJoinedAndBothSeeMembersAndPowerLevels) {
  backend::NewRoomOptions group;
  group.name = QStringLiteral("Vorstand");
  group.encrypted = false;
  const QString roomId = runTask(roomsA->facade.createRoom(group));
  ASSERT_TRUE(roomId.startsWith(QLatin1Char('!'))) << s(roomId);
  // The new room has to arrive by sync before A's facade knows it; the id returned by createRoom
  // alone does not put it there.
  roomsA->syncUntil("the new group", [&] { return roomsA->facade.room(roomId).has_value(); });
  runTask(roomsA->facade.inviteUser(roomId, b.userId()));

  roomsB->syncUntil("the invitation", [&] {
    const std::optional<backend::DizRoom> room = roomsB->facade.room(roomId);
    return room && room->membership == backend::DizMembership::invite;
  });
  runTask(roomsB->facade.join(roomId));
  roomsB->syncUntil("the joined room", [&] {
    const std::optional<backend::DizRoom> room = roomsB->facade.room(roomId);
    return room && room->membership == backend::DizMembership::join;
  });
  // A's store follows the join first: its member list is read at A's sync position.
  roomsA->syncUntil("bert's join", [&] { return roomsA->facade.room(roomId)->joinedMemberCount == 2; });

  // qWaitFor keeps the Qt event loop running while it polls, so work that finishes through events
  // can complete. After 30 seconds it gives up and the test stops here, before the member is
  // dereferenced.
  ASSERT_TRUE(QTest::qWaitFor([&] { return membershipOf(roomsA->facade, roomId, b.userId()).has_value(); }, 30000));
  EXPECT_EQ(membershipOf(roomsA->facade, roomId, b.userId()), backend::DizMembership::join);
  ASSERT_TRUE(QTest::qWaitFor([&] { return membershipOf(roomsB->facade, roomId, a.userId()).has_value(); }, 30000));
  EXPECT_EQ(roomsB->facade.member(roomId, a.userId())->powerLevel, 100);
  // isAdmin follows the power level: A has 100 as the creator, B is no admin at the default level,
  // and B becomes one at 50 further down without being the creator.
  EXPECT_TRUE(roomsA->facade.isAdmin(roomId));
  EXPECT_FALSE(roomsB->facade.isAdmin(roomId));

  runTask(roomsA->facade.setPowerLevel(roomId, b.userId(), 50));
  roomsB->syncUntil("bert's new level", [&] { return roomsB->facade.ownPowerLevel(roomId) == 50; });
  EXPECT_TRUE(roomsB->facade.isAdmin(roomId));
  // A changed the level but has not synced since. This sync brings the change into A's store
  // before the members are loaded and bert's 50 is looked up.
  roomsA->sync();
  const QList<backend::DizUser> members = runTask(roomsA->facade.loadMembers(roomId));
  const auto bert = std::find_if(members.cbegin(), members.cend(),
                                 [&](const backend::DizUser& user) { return user.userId == b.userId(); });
  ASSERT_NE(bert, members.cend());
  EXPECT_EQ(bert->powerLevel, 50);
}

TEST_F(RoomsFacadeOnNativeCore, ADirectChatIsNotedInMDirect) {
  backend::NewRoomOptions direct;
  direct.isDirect = true;
  direct.invitees = {b.userId()};
  const QString roomId = runTask(roomsA->facade.createRoom(direct));

  // The store holds account data as the sync brings it.
  std::optional<Json> stored;
  roomsA->syncUntil("m.direct", [&] {
    stored = roomsA->storedAccountData(QStringLiteral("m.direct"));
    return stored && stored->is_object();
  });
  EXPECT_EQ(stored->value(s(b.userId()), Json::array()), Json::array({s(roomId)}));
  // Written once, as the server records it: no second write from a cached copy.
  if (const FakeHomeserver* fake = TestHomeserver::instance().fake()) {
    // Can be checked on the fake only, which records its requests. It has to stand before the
    // second chat, as that one writes m.direct again and would raise the count to 2.
    const std::vector<std::string> writes = fake->requestTargets("PUT", "/_matrix/client/v3/user/");
    EXPECT_EQ(std::count_if(writes.begin(), writes.end(),
                            [](const std::string& target) { return target.ends_with("/account_data/m.direct"); }),
              1);
  }
  // Asked while there is just one chat with this partner, so the answer can only be this room.
  roomsA->syncUntil("the direct chat", [&] { return roomsA->facade.directRoomIdWith(b.userId()) == roomId; });
  // The options above do not mention encryption, unlike those of the groups, which switch it off.
  // A direct chat is encrypted by default.
  EXPECT_TRUE(roomsA->facade.room(roomId)->isEncrypted);

  // A second direct chat with the same partner is added to the list, the first stays.
  const QString second = runTask(roomsA->facade.createRoom(direct));
  const Json both = Json::array({s(roomId), s(second)});
  roomsA->syncUntil("m.direct with both chats", [&] {
    stored = roomsA->storedAccountData(QStringLiteral("m.direct"));
    return stored && stored->value(s(b.userId()), Json::array()) == both;
  });

  roomsB->syncUntil("the invitation", [&] { return roomsB->facade.room(roomId).has_value(); });
  runTask(roomsB->facade.join(roomId));
  roomsA->syncUntil("bert's join", [&] { return roomsA->facade.room(roomId)->joinedMemberCount == 2; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return membershipOf(roomsA->facade, roomId, b.userId()).has_value(); }, 30000));
  EXPECT_EQ(membershipOf(roomsA->facade, roomId, b.userId()), backend::DizMembership::join);
}

TEST_F(RoomsFacadeOnNativeCore, AReadMarkerOfOneIsTheOthersReceipt) {
  backend::NewRoomOptions group;
  group.encrypted = false;
  group.invitees = {b.userId()};
  const QString roomId = runTask(roomsA->facade.createRoom(group));
  roomsB->syncUntil("the invitation", [&] { return roomsB->facade.room(roomId).has_value(); });
  runTask(roomsB->facade.join(roomId));
  // Sent through the account's mirror and not through A's facade, so roomsA has to catch up by its
  // own sync later.
  const QString eventId = RoomPair::sendConfirmed(a, roomId, QStringLiteral("Bitte lesen"));

  roomsB->syncUntil("the message", [&] { return roomsB->facade.room(roomId)->latestEventId == eventId; });
  runTask(roomsB->facade.setReadMarker(roomId, eventId, true));
  // Read with no sync in between: the own marker moves as soon as the operation is done.
  EXPECT_EQ(roomsB->facade.ownReadMarker(roomId), eventId);

  // For a user without a receipt, value() gives a default entry whose event id does not match, so
  // the wait simply goes on.
  roomsA->syncUntil("bert's receipt",
                    [&] { return roomsA->facade.readReceipts(roomId).value(b.userId()).eventId == eventId; });
  // A private marker moves the own position but shows no receipt to others.
  const QString later = RoomPair::sendConfirmed(a, roomId, QStringLiteral("Noch eins"));
  roomsB->syncUntil("the second message", [&] { return roomsB->facade.room(roomId)->latestEventId == later; });
  runTask(roomsB->facade.setReadMarker(roomId, later, false));
  EXPECT_EQ(roomsB->facade.ownReadMarker(roomId), later);
  // That no receipt comes cannot be waited for directly. So A is first brought up to the second
  // message, and the receipts must have been fetched, before the comparison shows bert still at
  // the first one.
  roomsA->syncUntil("the second message read back",
                    [&] { return roomsA->facade.room(roomId)->latestEventId == later; });
  roomsA->facade.readReceipts(roomId);
  ASSERT_TRUE(QTest::qWaitFor([&] { return roomsA->mirror.receiptsFetchedAt(roomId).has_value(); }, 30000));
  EXPECT_EQ(roomsA->facade.readReceipts(roomId).value(b.userId()).eventId, eventId);
}

}  // namespace
}  // namespace diz::testing
