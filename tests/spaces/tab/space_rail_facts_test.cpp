// The rail's kept badges, quiet dots and muted markers against a fresh computation over the
// whole mirror, after each step of a table of changes: counts and levels of a channel, a channel
// moving to another space, a child arriving and leaving, a room naming a space the mirror does
// not hold, the space itself, a direct chat, a new room list, a ticket closing and opening, a
// space's children and the personal notes room. Changes of single rooms, in the mirror or in
// their state, read only their spaces again.

#include "spaces/tab/space_rail_facts.h"
#include "backend/mirror/room_mirror.h"
#include "backend/state/room_state_access.h"
#include "chatlist_fixture.h"
#include "chats/chat_list_filter.h"
#include "chats/chat_list_service.h"
#include "chats/visible_channels.h"
#include "spaces/tab/space_badges.h"
#include "spaces/tab/space_rail_model.h"
#include "spaces/tab/space_rail_state.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace diz::spacenav;
using namespace diz::chatlist::testing;

namespace kept_rail_facts {
namespace {

const QString kClub = QStringLiteral("!verein:example.org");
const QString kTeam = QStringLiteral("!team:example.org");
const QString kQuiet = QStringLiteral("!leise:example.org");
const QString kAbsent = QStringLiteral("!fremd:example.org");

struct RailFacts {
  QHash<QString, SpaceBadge> badges;
  QSet<QString> quiet;
  QMap<QString, bool> muted;
  bool operator==(const RailFacts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const RailFacts& facts) {
  QStringList ids = facts.badges.keys();
  std::sort(ids.begin(), ids.end());
  for (const QString& id : ids) {
    out << id.toStdString() << " {" << facts.badges.value(id).details.join(QStringLiteral(", ")).toStdString() << " h"
        << facts.badges.value(id).highlights << "} ";
  }
  QStringList quiet(facts.quiet.begin(), facts.quiet.end());
  std::sort(quiet.begin(), quiet.end());
  out << "quiet: " << quiet.join(QLatin1Char(' ')).toStdString() << " muted:";
  for (auto it = facts.muted.cbegin(); it != facts.muted.cend(); ++it) {
    if (it.value()) out << ' ' << it.key().toStdString();
  }
  return out;
}

class SpaceRailFactsTest : public ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    rail = std::make_unique<SpaceRailState>(*graph, SpaceRailState::Options{});
  }
  void TearDown() override {
    rail.reset();
    ChatListAccountTest::TearDown();
  }

  static DizRoom space(const QString& id) {
    DizRoom room = roomOf(id);
    room.isSpace = true;
    room.ownPowerLevel = 100;
    room.powerLevelKnown = true;
    return room;
  }
  // Every type the answers read is loaded, so no read asks the server and no late answer
  // empties the kept answers in the middle of a step.
  void loadEmptyState(const QStringList& spaces, const QStringList& rooms) {
    for (const QString& id : spaces) {
      for (const char* type : {"m.space.child", "m.room.power_levels", "com.diz.vault", "com.diz.channel_section",
                               "com.diz.section", "com.diz.role", "com.diz.member_roles", "com.diz.role_config",
                               "com.diz.space_security", "com.diz.space_approval"})
        noState(id, s(type));
    }
    for (const QString& id : rooms) {
      for (const char* type : {"com.diz.travel.room", "com.diz.room_plugin", "com.diz.ticket", "com.diz.vault",
                               "com.diz.channel_access", "com.diz.channel_section", "m.space.parent"})
        noState(id, s(type));
    }
  }
  static DizRoom channel(const char* id, const QString& parent, qint64 notifying, qint64 unread,
                         DizNotifyState state = DizNotifyState::all) {
    DizRoom room = roomOf(s(id));
    if (!parent.isEmpty()) room.parentSpaceIds = {parent};
    room.notificationCount = notifying;
    room.unreadCount = unread;
    room.notifyState = state;
    return room;
  }
  DizRoom mirrored(const char* id) const { return *graph->roomMirror().room(s(id)); }

  // The answers as every caller computed them before they were kept: one pass over all rooms.
  RailFacts fresh() const {
    diz::rooms::ChatListFilter filter = diz::rooms::buildChatListFilter();
    const QList<DizRoom> rooms = graph->roomMirror().rooms();
    RailFacts facts{spaceBadgesOf(rooms, filter), diz::chatlist::ChatListService::quietSpaceIdsOf(rooms, filter), {}};
    for (const DizRoom& room : graph->roomMirror().spaces()) {
      facts.muted.insert(room.roomId,
                         isSpaceMutedInRail(room, diz::chatlist::visibleChannelsOfSpace(room.roomId), filter));
    }
    return facts;
  }
  RailFacts kept() const {
    SpaceRailFacts& facts = rail->facts();
    RailFacts out{facts.badges(), facts.quietSpaceIds(), {}};
    for (const DizRoom& room : graph->roomMirror().spaces()) out.muted.insert(room.roomId, facts.isMuted(room.roomId));
    return out;
  }
  // The state change announced to the readers (the cache's notice is due on the test clock).
  void awaitStateNotice(const std::function<void()>& change) {
    QSignalSpy notice(&graph->roomStateAccess(), &diz::backend::RoomStateAccess::changed);
    change();
    clock.runFor(diz::backend::StateCache::kNotifyDelay);
    ASSERT_GE(notice.size(), 1);
  }

  std::unique_ptr<SpaceRailState> rail;
};

struct Step {
  const char* name;
  std::function<void()> change;
  // How many spaces are stale after the change (-1: everything is).
  qsizetype stale;
  // What the rail shows changes.
  bool shown = true;
};

TEST_F(SpaceRailFactsTest, KeptAnswersEqualAFreshComputationAfterEveryChange) {
  // The team's channels are all at mentions only (muted); a child of the team is listed before
  // the mirror holds it, one child carries no parent of its own.
  awaitStateNotice([&] {
    loadEmptyState(
        {kClub, kTeam, kQuiet, kAbsent},
        {s("!a:example.org"), s("!b:example.org"), s("!t1:example.org"), s("!t2:example.org"), s("!ohne:example.org"),
         s("!l:example.org"), s("!dm:example.org"), s("!spaeter:example.org"), s("!x:example.org")});
    putState(kTeam, s("m.space.child"), s("!spaeter:example.org"), R"({"via": ["example.org"]})");
    putState(kTeam, s("m.space.child"), s("!ohne:example.org"), R"({"via": ["example.org"]})");
    putState(kTeam, s("m.space.child"), s("!t1:example.org"), R"({"via": ["example.org"]})");
    putState(kClub, s("m.space.child"), s("!a:example.org"), R"({"via": ["example.org"]})");
    graph->roomMirror().replaceRooms({
        space(kClub),
        space(kTeam),
        space(kQuiet),
        channel("!a:example.org", kClub, 3, 3),
        channel("!b:example.org", kClub, 0, 2),
        channel("!t1:example.org", kTeam, 0, 0, DizNotifyState::mentionsOnly),
        channel("!t2:example.org", kTeam, 1, 1, DizNotifyState::mentionsOnly),
        channel("!ohne:example.org", QString(), 0, 0, DizNotifyState::mentionsOnly),
        channel("!l:example.org", kQuiet, 0, 4, DizNotifyState::mentionsOnly),
        channel("!dm:example.org", QString(), 2, 2),
    });
  });
  ASSERT_EQ(kept(), fresh());
  ASSERT_TRUE(kept().muted.value(kTeam));

  const std::vector<Step> steps = {
      {"a channel's count rises",
       [this] {
         DizRoom room = mirrored("!b:example.org");
         room.notificationCount = 5;
         room.highlightCount = 1;
         graph->roomMirror().upsertRooms({room});
       },
       1},
      {"a channel is set to none",
       [this] {
         DizRoom room = mirrored("!a:example.org");
         room.notifyState = DizNotifyState::none;
         graph->roomMirror().upsertRooms({room});
       },
       1},
      {"a listed child arrives loud",
       [this] { graph->roomMirror().upsertRooms({channel("!spaeter:example.org", QString(), 0, 1)}); }, 1},
      {"the loud child leaves again", [this] { graph->roomMirror().removeRooms({s("!spaeter:example.org")}); }, 1},
      {"a channel moves to the team",
       [this] {
         DizRoom room = mirrored("!b:example.org");
         room.parentSpaceIds = {kTeam};
         graph->roomMirror().upsertRooms({room});
       },
       2},
      {"a room names a space the mirror does not hold",
       [this] { graph->roomMirror().upsertRooms({channel("!x:example.org", kAbsent, 7, 7)}); }, 1},
      {"a quiet channel gets loud",
       [this] {
         DizRoom room = mirrored("!l:example.org");
         room.notifyState = DizNotifyState::all;
         room.unreadCount = 0;
         graph->roomMirror().upsertRooms({room});
       },
       1},
      {"a direct chat changes",
       [this] {
         DizRoom room = mirrored("!dm:example.org");
         room.notificationCount = 9;
         graph->roomMirror().upsertRooms({room});
       },
       0, false},
      {"the space itself notifies",
       [this] {
         DizRoom room = mirrored("!verein:example.org");
         room.notificationCount = 2;
         graph->roomMirror().upsertRooms({room});
       },
       -1},
      {"a new room list",
       [this] {
         QList<DizRoom> rooms = graph->roomMirror().rooms();
         rooms.removeIf([](const DizRoom& room) { return room.roomId == s("!t2:example.org"); });
         graph->roomMirror().replaceRooms(rooms);
       },
       -1},
      {"a channel's ticket closes",
       [this] {
         awaitStateNotice(
             [&] { putState(s("!b:example.org"), s("com.diz.ticket"), QString(), R"({"status": "closed"})"); });
       },
       1},
      {"the ticket opens again",
       [this] {
         awaitStateNotice(
             [&] { putState(s("!b:example.org"), s("com.diz.ticket"), QString(), R"({"status": "open"})"); });
       },
       1},
      {"the club lists the direct chat as its child",
       [this] {
         awaitStateNotice(
             [&] { putState(kClub, s("m.space.child"), s("!dm:example.org"), R"({"via": ["example.org"]})"); });
       },
       -1},
      {"a channel becomes the personal notes room",
       [this] { putAccountData("com.diz.personal_notes_room", R"({"room_id": "!x:example.org"})"); }, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    ASSERT_EQ(rail->facts().staleCount(), 0);
    const RailFacts before = fresh();
    step.change();
    EXPECT_EQ(rail->facts().staleCount(), step.stale);
    const RailFacts after = fresh();
    if (step.shown) {
      EXPECT_NE(after, before);
    } else {
      EXPECT_EQ(after, before);
    }
    EXPECT_EQ(kept(), after);
  }
  // The tiles read the same answers.
  QHash<QString, RailTile> tiles;
  for (const RailTile& tile : railTilesOf(*rail)) tiles.insert(tile.spaceId, tile);
  const RailFacts last = fresh();
  for (const QString& id : {kClub, kTeam, kQuiet}) {
    EXPECT_EQ(tiles.value(id).hasBadge, last.badges.contains(id)) << id.toStdString();
    EXPECT_EQ(tiles.value(id).muted, last.muted.value(id)) << id.toStdString();
  }
}

}  // namespace
}  // namespace kept_rail_facts
