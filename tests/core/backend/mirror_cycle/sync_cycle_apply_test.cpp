// One sync cycle's result applied to the room mirror, the state cache, the presence cache and the
// account-data cache: complete and delta room lists, removed rooms, state only for loaded types,
// the snapshot scheduling of changed rooms, undecodable content.

#include "backend/mirror/sync_cycle_apply.h"
#include "backend/account_data/account_data_cache.h"
#include "backend/account_data/account_data_watch.h"
#include "backend/mirror/room_mirror.h"
#include "backend/presence/presence_cache.h"
#include "backend/state/state_cache.h"
#include "cycle_fixture.h"
#include "manual_time.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::Json;
namespace bridge = diz::bridge;

namespace {

// Feeds hand-built SyncResult values into SyncCycleApply and checks the four stores it writes to,
// with no native call involved. One apply() spreads a result over the room mirror, the state
// cache, the account data and the presence, and reports rooms whose state was stored through a
// callback, which here fills `scheduled`. The state cache takes in only types it has loaded
// before, so the constructor prepares one type for both rooms. Its change notices wait on the
// manual clock, so a test has to fire the clock to receive them.
class SyncCycleApplyTest : public ::testing::Test {
 protected:
  SyncCycleApplyTest() {
    mirror.replaceRooms({DizRoom::fromSummary(summaryOf(room)), DizRoom::fromSummary(summaryOf(other))});
    // An empty list still marks the type as loaded, and that is what lets later sync state in.
    cache.putType(room, s("com.diz.todo"), {});
    cache.putType(other, s("com.diz.todo"), {});
    // Clears the notices caused by the setup, so that pending waits counted later come from the
    // test itself.
    clock.fireAll();
  }

  QStringList roomIds() const {
    QStringList ids;
    for (const DizRoom& r : mirror.rooms()) ids.append(r.roomId);
    return ids;
  }

  const QString room = s("!r:example.org");
  const QString other = s("!o:example.org");
  ManualClock clock;
  RoomMirror mirror{clock.asClock()};
  StateCache cache{clock.asClock()};
  AccountDataCache accountData;
  PresenceCache presence;
  QStringList scheduled;
  // Stands last because it refers to the stores and the list above it.
  SyncCycleApply apply{{mirror, cache, accountData, presence}, [this](const QString& id) { scheduled.append(id); }};
};

TEST_F(SyncCycleApplyTest, ACompleteRoomListReplacesTheMirrorAlsoWhenEmpty) {
  struct Case {
    const char* name;
    QList<bridge::RoomSummary> summaries;
    QStringList expected;
  };
  const std::vector<Case> cases = {
      {"empty complete list", {}, {}},
      {"one room", {summaryOf(s("!neu:example.org"))}, {s("!neu:example.org")}},
  };
  for (const Case& c : cases) {
    // A new mirror per case starts out not loaded, so isLoaded() below can become true only
    // through apply().
    RoomMirror fresh{clock.asClock()};
    // The callback for changed rooms can be left out.
    SyncCycleApply onFresh{{fresh, cache, accountData, presence}};
    bridge::SyncResult result{};
    result.roomListComplete = true;
    result.roomSummaries = c.summaries;
    QSignalSpy changed(&fresh, &RoomMirror::changed);
    onFresh.apply(result);
    QStringList ids;
    for (const DizRoom& r : fresh.rooms()) ids.append(r.roomId);
    EXPECT_EQ(ids, c.expected) << c.name;
    EXPECT_TRUE(fresh.isLoaded()) << c.name;
    // One signal per cycle, also when the complete list is empty and no room was added.
    EXPECT_EQ(changed.count(), 1) << c.name;
  }
  bridge::SyncResult empty{};
  empty.roomListComplete = true;
  // This mirror starts with two rooms, so here the empty list has something to clear.
  apply.apply(empty);
  EXPECT_TRUE(mirror.rooms().isEmpty());
  EXPECT_TRUE(mirror.isLoaded());
}

TEST_F(SyncCycleApplyTest, ADeltaUpsertsThenRemovesAndTheRemovedRoomForgetsItsState) {
  bridge::SyncResult result{};
  // roomListComplete stays false, which makes this a delta: a room it does not mention, such as
  // `room`, stays in the mirror.
  result.roomSummaries = {summaryOf(s("!neu:example.org"))};
  result.removedRoomIds = {other};
  apply.apply(result);
  EXPECT_EQ(roomIds(), (QStringList{s("!neu:example.org"), room}));
  EXPECT_FALSE(cache.isTypeLoaded(other, s("com.diz.todo")));
  // A forgotten type answers nullopt, as if it had never been loaded, and not an empty set of
  // states.
  EXPECT_EQ(cache.statesOfType(other, s("com.diz.todo")), std::nullopt);
  EXPECT_TRUE(cache.isTypeLoaded(room, s("com.diz.todo")));
  // One coalesced notice for the forgotten room.
  QSignalSpy notified(&cache, &StateCache::changed);
  // The notice was still waiting on the clock when the spy was attached after apply(), so firing
  // now delivers it to the spy.
  clock.fireAll();
  EXPECT_EQ(notified.count(), 1);
}

TEST_F(SyncCycleApplyTest, ARoomRemovedInACompleteListForgetsItsStateToo) {
  bridge::SyncResult result{};
  result.roomListComplete = true;
  result.roomSummaries = {summaryOf(room)};
  // The complete list already drops the room from the mirror by leaving it out; its cached state
  // is forgotten because its id is named here.
  result.removedRoomIds = {other};
  apply.apply(result);
  EXPECT_EQ(roomIds(), QStringList{room});
  EXPECT_FALSE(cache.isTypeLoaded(other, s("com.diz.todo")));
}

TEST_F(SyncCycleApplyTest, StateGoesOnlyIntoLoadedTypesAndOnlyThoseRoomsAreScheduled) {
  struct Case {
    const char* name;
    QString roomId;
    const char* type;
    bool stored;
  };
  const std::vector<Case> cases = {
      {"loaded type of a cached room", room, "com.diz.todo", true},
      {"type the cache never loaded", room, "com.diz.poll", false},
      {"room the cache never loaded", s("!fremd:example.org"), "com.diz.todo", false},
  };
  for (const Case& c : cases) {
    scheduled.clear();
    // Uses up the notice of the case before, so that the count of 1 or 0 below belongs to this
    // case.
    clock.fireAll();
    bridge::SyncResult result{};
    result.stateBatches = {bridge::RoomStateBatch{c.roomId, {stateEvent(c.type, "a", R"({"titel":"Milch"})")}}};
    apply.apply(result);
    const auto states = cache.statesOfType(c.roomId, s(c.type));
    // A type that was never loaded gives nullopt, so has_value() must come first. The sync state
    // is dropped in that case and does not create an entry.
    EXPECT_EQ(states.has_value() && states->contains(s("a")), c.stored) << c.name;
    EXPECT_EQ(scheduled, c.stored ? QStringList{c.roomId} : QStringList{}) << c.name;
    // Dropped state causes neither a snapshot nor a change notice.
    EXPECT_EQ(clock.pendingCount(), c.stored ? 1 : 0) << c.name;
  }
  // The entry from the first case is still there; the two later cases touched another type and
  // another room.
  const StateRecord* item = cache.statesOfType(room, s("com.diz.todo"))->find(s("a"));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->content, (Json{{"titel", "Milch"}}));
  EXPECT_EQ(item->sender, s("@anna:example.org"));
  EXPECT_EQ(item->time.toMSecsSinceEpoch(), 1'700'000'000'000);
}

TEST_F(SyncCycleApplyTest, ContentThatIsNoObjectBecomesAnEmptyObject) {
  // A list, a bare text and broken JSON are all valid input here: the event or record is kept and
  // just its content is replaced by {}.
  const std::vector<const char*> contents = {"[1,2]", "\"text\"", "{kaputt", ""};
  for (const char* content : contents) {
    bridge::SyncResult result{};
    // Uses the type loaded in the constructor; with another type the event would be dropped before
    // its content mattered.
    result.stateBatches = {bridge::RoomStateBatch{room, {stateEvent("com.diz.todo", "a", content)}}};
    result.accountData = {bridge::AccountDataRecord{s("com.diz.contacts"), s(content)}};
    apply.apply(result);
    EXPECT_EQ(cache.statesOfType(room, s("com.diz.todo"))->find(s("a"))->content, Json::object()) << content;
    EXPECT_EQ(accountData.get(s("com.diz.contacts")), Json::object()) << content;
  }
}

TEST_F(SyncCycleApplyTest, AccountDataWatchersHearOnlyRealChanges) {
  QSignalSpy changed(&accountData.watch(s("com.diz.contacts")), &AccountDataWatch::contentChanged);
  bridge::SyncResult result{};
  result.accountData = {bridge::AccountDataRecord{s("com.diz.contacts"), s(R"({"ids":["@a:x"]})")}};
  apply.apply(result);
  // The same content a second time is compared with what is stored and raises no signal, so the
  // count stays at 1.
  apply.apply(result);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(accountData.get(s("com.diz.contacts")), (Json{{"ids", Json::array({"@a:x"})}}));
}

TEST_F(SyncCycleApplyTest, PresenceIsKeptAndAnnouncedUntilTheStreamCloses) {
  QSignalSpy announced(&presence, &PresenceCache::presenceChanged);
  bridge::SyncResult result{};
  result.presence = {bridge::PresenceRecord{s("@a:x"), s("online"), 1'700'000'000'000, std::nullopt},
                     bridge::PresenceRecord{s("@b:x"), s("unavailable"), std::nullopt, std::nullopt},
                     bridge::PresenceRecord{s("@c:x"), s("busy"), std::nullopt, s("beschäftigt")}};
  apply.apply(result);
  // Every record is announced, including the one whose state is unknown.
  ASSERT_EQ(announced.count(), 3);
  EXPECT_EQ(presence.presenceOf(s("@a:x"))->presence, DizPresence::online);
  EXPECT_EQ(presence.presenceOf(s("@a:x"))->lastActive->toMSecsSinceEpoch(), 1'700'000'000'000);
  EXPECT_EQ(presence.presenceOf(s("@b:x"))->presence, DizPresence::unavailable);
  // A record without a last activity leaves the field empty instead of setting a zero time.
  EXPECT_FALSE(presence.presenceOf(s("@b:x"))->lastActive);
  // "busy" is not one of the known states and falls back to offline.
  EXPECT_EQ(presence.presenceOf(s("@c:x"))->presence, DizPresence::offline);

  // Closing stops the announcements but not the storing: @a:x changes from online to offline below
  // while the count of signals stays at 3.
  presence.closeStream();
  result.presence = {bridge::PresenceRecord{s("@a:x"), s("offline"), std::nullopt, std::nullopt}};
  apply.apply(result);
  EXPECT_EQ(announced.count(), 3);
  EXPECT_EQ(presence.presenceOf(s("@a:x"))->presence, DizPresence::offline);
}

}  // namespace
