// The rooms the two chat pickers offer: where the own user may post (share), and every room but
// the spaces (forward), both newest first, over an installed account's mirror and state cache.

#include "chatlist_fixture.h"
#include "chats/chat_list_service.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace diz::chatlist;
using namespace diz::chatlist::testing;

namespace {

// These tests fill the room mirror through replaceRooms and, where posting rights matter, the
// state cache through putState or noState, then ask the service for its targets. The answer is
// reduced to room ids and compared as an ordered list, so one comparison covers both which rooms
// are offered and their order. Sharing goes through postableRooms, which needs cached power levels
// as well as the mirror, while forwarding goes through the static forwardTargets with a search
// text. State has to be in place before the service is asked, because levels that were not put
// there count as a refusal.
const char* const kOpenLevels = R"({"events_default":0,"events":{}})";

QStringList idsOf(const QList<DizRoom>& rooms) {
  QStringList ids;
  for (const DizRoom& room : rooms) ids.append(room.roomId);
  return ids;
}

class PickerTargetsTest : public ChatListAccountTest {
 protected:
  // A joined room with levels that let everybody post unless a case says otherwise.
  DizRoom postable(const QString& id, qint64 lastActivityMs) {
    // Putting the levels into the cache is a side effect here. The room itself is just returned,
    // and the caller still has to hand it to replaceRooms.
    DizRoom room = roomOf(id, lastActivityMs);
    putState(id, s("m.room.power_levels"), QString(), kOpenLevels);
    return room;
  }
};

TEST_F(PickerTargetsTest, PostableRoomsLeaveOutWhatCannotTakeAMessage) {
  struct Case {
    const char* name;
    std::function<void(DizRoom&)> shape;
    // Three meanings: JSON text is cached as the event, an empty string records that the room has
    // no such event, and nullptr leaves the cache untouched, so the levels stay unread.
    const char* levels;
    bool offered;
  };
  const std::vector<Case> cases{
      {"joined chat", [](DizRoom&) {}, kOpenLevels, true},
      {"space channel", [](DizRoom& r) { r.parentSpaceIds = {s("!space:example.org")}; }, kOpenLevels, true},
      {"direct chat", [](DizRoom& r) { r.isDirect = true; }, kOpenLevels, true},
      {"messages need 50", [](DizRoom&) {}, R"({"events":{"m.room.message":50}})", false},
      {"everything needs 10", [](DizRoom&) {}, R"({"events_default":10})", false},
      {"messages need 50, own level 50",
       [](DizRoom& r) {
         // A level of 50 against a required 50 is enough, so the limit is inclusive. The same
         // levels refuse the room in the case above, which keeps the level roomOf gives it.
         r.ownPowerLevel = 50;
         r.powerLevelKnown = true;
       },
       R"({"events":{"m.room.message":50}})", true},
      // Without a power-levels event everybody may post; not read yet, nobody may for now.
      {"no power-levels event", [](DizRoom&) {}, "", true},
      {"power levels not read yet", [](DizRoom&) {}, nullptr, false},
      {"pending invitation", [](DizRoom& r) { r.membership = DizMembership::invite; }, kOpenLevels, false},
      {"left", [](DizRoom& r) { r.membership = DizMembership::leave; }, kOpenLevels, false},
      {"banned", [](DizRoom& r) { r.membership = DizMembership::ban; }, kOpenLevels, false},
      {"space", [](DizRoom& r) { r.isSpace = true; }, kOpenLevels, false},
      {"status room", [](DizRoom& r) { r.roomType = DizRoom::kStatusRoomType; }, kOpenLevels, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A fresh room id per case: a refused room's levels are asked for once and then cached.
    const QString id = QStringLiteral("!r%1:example.org").arg(++n);
    DizRoom room = roomOf(id);
    c.shape(room);
    // The pointer is tested before its first character is read, since nullptr is one of the cases.
    if (c.levels && *c.levels) {
      putState(id, s("m.room.power_levels"), QString(), c.levels);
    } else if (c.levels) {
      noState(id, s("m.room.power_levels"));
    }
    // The mirror now holds this one room, so the answer is either its id or an empty list, and no
    // room of an earlier case can slip in.
    graph->roomMirror().replaceRooms({room});
    EXPECT_EQ(idsOf(ChatListService().postableRooms()), c.offered ? QStringList{id} : QStringList{}) << c.name;
  }
}

TEST_F(PickerTargetsTest, PostableRoomsLeaveOutToolAndClosedTicketRooms) {
  const QString notes = s("!notizen:example.org");
  const QString ticket = s("!ticket:example.org");
  const QString open = s("!offen:example.org");
  // All three rooms could take a message by their power levels, so the two that go missing are
  // left out because of the account data and the ticket state put below.
  graph->roomMirror().replaceRooms({postable(notes, 3000), postable(ticket, 2000), postable(open, 1000)});
  putAccountData("com.diz.personal_notes_room", R"({"room_id":"!notizen:example.org"})");
  putState(ticket, s("com.diz.ticket"), QString(), R"({"status":"closed"})");
  EXPECT_EQ(idsOf(ChatListService().postableRooms()), QStringList{open});
}

TEST_F(PickerTargetsTest, PostableRoomsComeNewestFirst) {
  const QString older = s("!alt:example.org");
  const QString newest = s("!neu:example.org");
  const QString middle = s("!mitte:example.org");
  // The times 1000, 9000, 5000 are neither rising nor falling, so neither keeping nor reversing
  // the given order would pass.
  graph->roomMirror().replaceRooms({postable(older, 1000), postable(newest, 9000), postable(middle, 5000)});
  EXPECT_EQ(idsOf(ChatListService().postableRooms()), (QStringList{newest, middle, older}));
}

TEST_F(PickerTargetsTest, NoTargetsBeforeTheMirrorHasItsRoomList) {
  graph->roomMirror().clear();
  EXPECT_TRUE(ChatListService().postableRooms().isEmpty());
  EXPECT_TRUE(ChatListService::forwardTargets(QString()).isEmpty());
}

TEST_F(PickerTargetsTest, ForwardTargetsAreEveryRoomButTheSpacesNewestFirst) {
  // With 9000 the space is the newest room and would head the list if it were not dropped. No
  // power levels are put for these rooms, and the invitation is expected too, although
  // postableRooms refuses one.
  DizRoom space = roomOf(s("!space:example.org"), 9000);
  space.isSpace = true;
  DizRoom invited = roomOf(s("!eingeladen:example.org"), 7000);
  invited.membership = DizMembership::invite;
  DizRoom direct = roomOf(s("!direkt:example.org"), 8000);
  direct.isDirect = true;
  DizRoom channel = roomOf(s("!kanal:example.org"), 5000);
  channel.parentSpaceIds = {space.roomId};
  const DizRoom plain = roomOf(s("!gruppe:example.org"), 6000);
  graph->roomMirror().replaceRooms({space, invited, direct, channel, plain});
  EXPECT_EQ(idsOf(ChatListService::forwardTargets(QString())),
            (QStringList{direct.roomId, invited.roomId, plain.roomId, channel.roomId}));
}

TEST_F(PickerTargetsTest, TheForwardQueryIsTakenAsTyped) {
  const auto named = [](const char* id, const char* name, qint64 time) {
    DizRoom room = roomOf(s(id), time);
    room.name = s(name);
    return room;
  };
  // The space's name matches "TEAM", "team " and the single blank, so those cases also show that a
  // search does not bring spaces back.
  DizRoom space = named("!s:example.org", "Team Space", 9000);
  space.isSpace = true;
  graph->roomMirror().replaceRooms({named("!a:example.org", "Team Nord", 3000),
                                    named("!b:example.org", "Teamrunde", 2000),
                                    named("!c:example.org", "Familie", 1000), space});
  struct Case {
    const char* query;
    QStringList ids;
  };
  // Blanks count and case does not: "team " finds "Team Nord" but not "Teamrunde", " team" finds
  // nothing, and a single blank finds the one remaining name that contains a blank.
  const std::vector<Case> cases{
      {"", {s("!a:example.org"), s("!b:example.org"), s("!c:example.org")}},
      {" ", {s("!a:example.org")}},
      {"TEAM", {s("!a:example.org"), s("!b:example.org")}},
      {"team ", {s("!a:example.org")}},
      {" team", {}},
      {"fam", {s("!c:example.org")}},
      {"xyz", {}},
  };
  for (const Case& c : cases) {
    // The quotes make leading and trailing blanks of the query visible in a failure message.
    EXPECT_EQ(idsOf(ChatListService::forwardTargets(s(c.query))), c.ids) << '"' << c.query << '"';
  }
}

}  // namespace
