// Which rooms the chat list shows, in which order, and the counts of the home tabs, over an
// installed account whose mirror and state cache hold rooms of every kind.

#include "base/diz_error.h"
#include "chatlist_fixture.h"
#include "chats/chat_list_service.h"

#include <gtest/gtest.h>

using namespace diz::chatlist;
using namespace diz::chatlist::testing;
using diz::Json;

namespace {

// Checks which rooms ChatListService lists, how it sorts them and what it counts, without a model
// in between. Each fixture test writes rooms to the mirror, adds account data or room state where
// a rule depends on it, and then asks a service for the result. Two plain tests cover the missing
// backend and the text of the count badge.
const QString kRulesSpace = QStringLiteral("!space:example.org");

class ChatListSelectionTest : public ChatListAccountTest {
 protected:
  // Keeps the service's order, so the same helper serves the checks on selection and on sorting.
  QStringList listedIds(const ChatListService& service) {
    QStringList ids;
    for (const DizRoom& room : service.chatRooms()) ids.append(room.roomId);
    return ids;
  }
};

TEST_F(ChatListSelectionTest, EachKindOfRoomIsListedOrHidden) {
  struct Case {
    const char* name;
    // Turns an ordinary joined room into the kind under test, so each row of the table differs
    // from the listed default in one property.
    std::function<void(DizRoom&)> shape;
    bool listed;
  };
  const QString invitedBy = s("@fremd:example.org");
  const std::vector<Case> cases{
      {"joined chat", [](DizRoom&) {}, true},
      {"pending invitation", [](DizRoom& r) { r.membership = DizMembership::invite; }, true},
      {"left", [](DizRoom& r) { r.membership = DizMembership::leave; }, false},
      {"banned", [](DizRoom& r) { r.membership = DizMembership::ban; }, false},
      {"space", [](DizRoom& r) { r.isSpace = true; }, false},
      {"status room", [](DizRoom& r) { r.roomType = DizRoom::kStatusRoomType; }, false},
      {"other room type", [](DizRoom& r) { r.roomType = s("com.example.other"); }, true},
      {"inside a space", [](DizRoom& r) { r.parentSpaceIds = {s("!irgendwo:example.org")}; }, false},
      {"contact request", [&](DizRoom& r) { r.inviterId = invitedBy; }, false},
  };
  for (const Case& c : cases) {
    DizRoom room = roomOf(s("!r:example.org"));
    c.shape(room);
    // Replacing the whole mirror leaves one room per case, so no case sees the room of the one
    // before.
    graph->roomMirror().replaceRooms({room});
    // A room for which this predicate returns true is left out of the list. Only the contact
    // request case sets this inviter; the others pass through it unaffected.
    const ChatListService service([&](const DizRoom& r) { return r.inviterId == invitedBy; });
    EXPECT_EQ(listedIds(service), c.listed ? QStringList{room.roomId} : QStringList{}) << c.name;
  }
}

TEST_F(ChatListSelectionTest, RoomsOfToolsTicketsAndSpacesStayOut) {
  const QStringList ids{s("!notizen:example.org"), s("!spesen:example.org"), s("!plugin:example.org"),
                        s("!reise:example.org"),   s("!ticket:example.org"), s("!offen:example.org"),
                        s("!kind:example.org"),    s("!ex:example.org"),     s("!frei:example.org"),
                        s("!aus:example.org")};
  QList<DizRoom> rooms;
  for (const QString& id : ids) rooms.append(roomOf(id));
  DizRoom space = roomOf(kRulesSpace);
  space.isSpace = true;
  // The space is left on purpose: its child entries must still count even though the user is no
  // longer in it.
  space.membership = DizMembership::leave;
  rooms.append(space);
  graph->roomMirror().replaceRooms(rooms);
  putAccountData("com.diz.personal_notes_room", R"({"room_id":"!notizen:example.org"})");
  putAccountData("com.diz.expense_room", R"({"room_id":"!spesen:example.org"})");
  // The plugin entry hides a room only when dedicated is true; the same entry with false below
  // keeps "!aus" in the list. Tickets work alike: closed hides the room, open does not.
  putState(s("!plugin:example.org"), s("com.diz.room_plugin"), s("todo"), R"({"dedicated":true})");
  putState(s("!aus:example.org"), s("com.diz.room_plugin"), s("todo"), R"({"dedicated":false})");
  putState(s("!reise:example.org"), s("com.diz.travel.room"), QString(), R"({"name":"Rom"})");
  putState(s("!ticket:example.org"), s("com.diz.ticket"), QString(), R"({"status":"closed"})");
  putState(s("!offen:example.org"), s("com.diz.ticket"), QString(), R"({"status":"open"})");
  // A space the user left still tells which rooms are its children; an empty entry does not.
  putState(kRulesSpace, s("m.space.child"), s("!kind:example.org"), R"({"via":["example.org"]})");
  putState(kRulesSpace, s("m.space.child"), s("!ex:example.org"), R"({})");

  const ChatListService service;
  // The rooms were made without a time of their own, so the id decides: "!aus" comes first
  // although it was added after the other three.
  EXPECT_EQ(listedIds(service), (QStringList{s("!aus:example.org"), s("!ex:example.org"), s("!frei:example.org"),
                                             s("!offen:example.org")}));
}

TEST_F(ChatListSelectionTest, NewestActivityComesFirst) {
  graph->roomMirror().replaceRooms({roomOf(s("!a:example.org"), 3000), roomOf(s("!b:example.org"), 9000),
                                    roomOf(s("!c:example.org"), 3000), roomOf(s("!d:example.org"), 1)});
  // 9000 leads and 1 ends the list; the two rooms at 3000 are tied and follow in order of their
  // ids, a before c.
  EXPECT_EQ(listedIds(ChatListService()),
            (QStringList{s("!b:example.org"), s("!a:example.org"), s("!c:example.org"), s("!d:example.org")}));
}

// An installed backend with a cleared mirror yields empty results and zeros, in contrast to the
// missing backend, which throws.
TEST_F(ChatListSelectionTest, BeforeTheFirstRoomListEverythingIsEmpty) {
  graph->roomMirror().clear();
  const ChatListService service;
  EXPECT_TRUE(service.chatRooms().isEmpty());
  EXPECT_EQ(service.communitiesUnreadCount(), 0);
  EXPECT_EQ(service.badgeCount(), 0);
  EXPECT_FALSE(service.hasQuietSpaces());
}

TEST(ChatListWithoutBackendTest, FailsWithTheStateError) {
  diz::backend::DizBackend::uninstall();
  // The check spans the whole expression, so the error may come from building the service or from
  // reading the rooms.
  EXPECT_THROW(ChatListService().chatRooms(), diz::StateError);
}

TEST(CountBadgeTextTest, CapsAt99) {
  // 99 is the last number shown as it is; from 100 on the text stays "99+", so its length is
  // bounded.
  for (const auto& [count, text] :
       std::vector<std::pair<qint64, const char*>>{{0, "0"}, {1, "1"}, {99, "99"}, {100, "99+"}, {12345, "99+"}}) {
    EXPECT_EQ(countBadgeText(count), s(text)) << count;
  }
}

class ChatListCountsTest : public ChatListAccountTest {
 protected:
  // The three numbers are notifications, mentions and unread messages, in that order. All are
  // qint64, so swapped arguments would compile and silently test something else.
  DizRoom counted(const char* id, qint64 notifying, qint64 mentions, qint64 unread,
                  DizNotifyState state = DizNotifyState::all) {
    DizRoom room = roomOf(s(id));
    room.notificationCount = notifying;
    room.highlightCount = mentions;
    room.unreadCount = unread;
    room.notifyState = state;
    return room;
  }
  // Replaces the parent list instead of adding to it, so the room belongs to exactly the one space
  // given.
  DizRoom inSpace(DizRoom room, const QString& space = kRulesSpace) {
    room.parentSpaceIds = {space};
    return room;
  }
};

// Of the rooms in spaces only "!kanal" counts, with 2. "!nurerw" has a mention but no
// notification, "!aus" is set to none, "!leise" and "!leise2" have unread messages without
// notifications, and "!geheim" is restricted. Among the chats, 6 for "!stumm" and 4 for the
// invitation stay out of the badge.
TEST_F(ChatListCountsTest, TheTabsCountWithMutesApplied) {
  DizRoom space = roomOf(kRulesSpace);
  space.isSpace = true;
  DizRoom hiddenChannel = inSpace(counted("!geheim:example.org", 7, 0, 7));
  DizRoom invited = counted("!eingeladen:example.org", 4, 0, 4);
  invited.membership = DizMembership::invite;
  graph->roomMirror().replaceRooms({
      space,
      counted("!laut:example.org", 3, 1, 3),
      // Muted: still in the chats count, not in the app badge when set to none.
      counted("!erwaehnt:example.org", 5, 2, 5, DizNotifyState::mentionsOnly),
      counted("!stumm:example.org", 6, 0, 6, DizNotifyState::none),
      invited,
      inSpace(counted("!kanal:example.org", 2, 0, 2)),
      inSpace(counted("!nurerw:example.org", 0, 1, 1)),
      inSpace(counted("!aus:example.org", 9, 0, 9, DizNotifyState::none)),
      inSpace(counted("!leise:example.org", 0, 0, 4)),
      inSpace(counted("!leise2:example.org", 0, 0, 2), s("!anderer:example.org")),
      hiddenChannel,
  });
  // The channel is restricted to a role that the space defines below but that this test assigns to
  // nobody, so its 7 notifications must not show up in the communities count.
  putState(hiddenChannel.roomId, s("com.diz.channel_access"), QString(),
           R"({"allowedRoles":["vorstand"],"isRestricted":true})");
  putState(kRulesSpace, s("com.diz.role"), s("vorstand"), R"({"name":"Vorstand"})");

  const ChatListService service;
  EXPECT_EQ(service.communitiesUnreadCount(), 2);
  // Joined chats not set to none: 3 + 5; the invitation does not count; plus the communities.
  EXPECT_EQ(service.badgeCount(), 3 + 5 + 2);
  // A channel with unread messages but no notifications makes its space quiet. "!leise" does so
  // for the rules space although "!kanal" notifies there, and "!leise2" for a space known only by
  // its id, with no room of its own in the mirror.
  EXPECT_EQ(service.quietSpaceIds(), (QSet<QString>{kRulesSpace, s("!anderer:example.org")}));
  EXPECT_TRUE(service.hasQuietSpaces());
}

}  // namespace
