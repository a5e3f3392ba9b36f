// The state cache: loaded types against missing types, whole-room puts that keep members,
// single events only for loaded types, forgetting rooms, the coalesced change notice, and the
// snapshot format kept in the native store.

#include "backend/state/state_cache.h"
#include "backend/state/room_state_snapshot.h"
#include "base/text.h"
#include "manual_time.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>
#include "test_text.h"

using namespace diz::backend;
using diz::Json;
using diz::backend::testing::ManualClock;

namespace {

const QString kMember = s("m.room.member");
const QString kName = s("m.room.name");
const QString kTodo = s("com.diz.todo");

// The fixed default time and sender make two events built with the same arguments equal, so tests
// can compare whole events. An empty state key stands for state that exists once per room, such as
// the name.
FetchedStateEvent ev(const QString& type, const char* stateKey, Json content = Json::object(),
                     const char* sender = "@anna:example.org", qint64 ms = 1'700'000'000'000) {
  return FetchedStateEvent{type, s(stateKey), s(sender), std::move(content),
                           QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)};
}

class StateCacheTest : public ::testing::Test {
 protected:
  // Fires the pending notice and answers how many change signals arrived since the last call.
  int noticesAfterFire() {
    // The manual clock runs the scheduled notice right here, so no test has to wait. Clearing the
    // spy makes each call count from the previous one.
    clock.fireAll();
    const int n = int(spy.count());
    spy.clear();
    return n;
  }

  // The order of these members matters: the cache is built from the clock and the spy from the
  // cache. Destruction runs the other way round, so neither outlives what it uses.
  ManualClock clock;
  StateCache cache{clock.asClock()};
  QSignalSpy spy{&cache, &StateCache::changed};
};

// A type is loaded if it was put on its own or if its whole room was put. Members are the
// exception: a whole put marked as coming without them leaves them missing.
TEST_F(StateCacheTest, LoadedTypesAgainstMissingTypes) {
  struct Case {
    const char* name;
    std::function<void()> setUp;
    QString type;
    bool loaded;
  };
  const std::vector<Case> cases = {
      {"never cached", [] {}, kName, false},
      {"one type put", [&] { cache.putType(s("!r"), kTodo, {}); }, kTodo, true},
      {"another type of that room", [&] { cache.putType(s("!r"), kTodo, {}); }, kName, false},
      {"whole room without members: other types", [&] { cache.replaceRoomState(s("!r"), {ev(kName, "")}, false); },
       kTodo, true},
      {"whole room without members: members", [&] { cache.replaceRoomState(s("!r"), {ev(kName, "")}, false); }, kMember,
       false},
      {"whole room with members", [&] { cache.replaceRoomState(s("!r"), {ev(kMember, "@a:x")}, true); }, kMember, true},
      {"members put on their own after a whole put",
       [&] {
         cache.replaceRoomState(s("!r"), {}, false);
         cache.putType(s("!r"), kMember, {ev(kMember, "@a:x")});
       },
       kMember, true},
  };
  for (const Case& c : cases) {
    cache.clear();
    // The lambdas run here and not while the table is built, so each one starts from the cache
    // cleared just above.
    c.setUp();
    EXPECT_EQ(cache.isTypeLoaded(s("!r"), c.type), c.loaded) << c.name;
    // A missing type gives no value, a loaded one gives a map that may be empty. Both queries must
    // agree on this.
    EXPECT_EQ(cache.statesOfType(s("!r"), c.type).has_value(), c.loaded) << c.name;
  }
}

TEST_F(StateCacheTest, AWholePutKeepsEarlierMembersAndReportsThemLoaded) {
  cache.putType(s("!r"), kMember, {ev(kMember, "@a:x", {{"membership", "join"}})});
  // The last argument says whether the list includes the members. With false, their absence from
  // the list means unknown, not gone, so @a:x stays cached and loaded.
  cache.replaceRoomState(s("!r"), {ev(kName, "", {{"name", "Vorstand"}})}, false);
  ASSERT_TRUE(cache.isTypeLoaded(s("!r"), kMember));
  const auto members = cache.statesOfType(s("!r"), kMember);
  ASSERT_TRUE(members);
  ASSERT_EQ(members->size(), 1);
  EXPECT_EQ(members->value(s("@a:x")).content, (Json{{"membership", "join"}}));
  EXPECT_EQ(cache.statesOfType(s("!r"), kName)->value(QString()).content, (Json{{"name", "Vorstand"}}));
}

TEST_F(StateCacheTest, AWholePutWithoutAnyCachedMembersLeavesThemMissingUntilMembersCome) {
  cache.replaceRoomState(s("!r"), {ev(kName, "")}, false);
  EXPECT_FALSE(cache.isTypeLoaded(s("!r"), kMember));
  cache.replaceRoomState(s("!r"), {ev(kName, ""), ev(kMember, "@a:x")}, true);
  EXPECT_TRUE(cache.isTypeLoaded(s("!r"), kMember));
  // A later put without members keeps the ones now cached.
  cache.replaceRoomState(s("!r"), {ev(kTodo, "t1")}, false);
  EXPECT_TRUE(cache.isTypeLoaded(s("!r"), kMember));
  EXPECT_EQ(cache.statesOfType(s("!r"), kMember)->size(), 1);
  // The name was cached by the previous put but is not in this list. For types other than members
  // a whole put replaces everything, so the name is now loaded and empty, not missing.
  EXPECT_TRUE(cache.statesOfType(s("!r"), kName)->isEmpty());
}

// A put for a type replaces and does not merge: after a and b, a put with c leaves c alone.
TEST_F(StateCacheTest, PutTypeReplacesAllItemsOfTheType) {
  cache.putType(s("!r"), kTodo, {ev(kTodo, "a"), ev(kTodo, "b")});
  cache.putType(s("!r"), kTodo, {ev(kTodo, "c")});
  const auto items = cache.statesOfType(s("!r"), kTodo);
  ASSERT_TRUE(items);
  EXPECT_EQ(items->keys(), QStringList{s("c")});
  // An empty answer is a loaded, empty type.
  cache.putType(s("!r"), kTodo, {});
  ASSERT_TRUE(cache.statesOfType(s("!r"), kTodo));
  EXPECT_TRUE(cache.statesOfType(s("!r"), kTodo)->isEmpty());
}

TEST_F(StateCacheTest, ApplyStateEventsStoresOnlyLoadedTypesOfCachedRooms) {
  // Events for a room that was not cached are dropped, and no notice is scheduled. Storing them
  // would make a fragment look like the room's full state.
  EXPECT_FALSE(cache.applyStateEvents(s("!never"), {ev(kName, "")}));
  EXPECT_FALSE(cache.isTypeLoaded(s("!never"), kName));
  EXPECT_EQ(clock.pendingCount(), 0);

  cache.putType(s("!r"), kTodo, {ev(kTodo, "a", {{"v", 1}})});
  // This drops the notice of the put above, so the 0 expected below speaks for the two
  // applyStateEvents() calls alone.
  noticesAfterFire();
  EXPECT_FALSE(cache.applyStateEvents(s("!r"), {}));
  EXPECT_FALSE(cache.applyStateEvents(s("!r"), {ev(kName, "", {{"name", "x"}})}));
  EXPECT_EQ(noticesAfterFire(), 0);
  EXPECT_FALSE(cache.isTypeLoaded(s("!r"), kName));

  // One batch may mix both kinds. The name is skipped because its type is not loaded, a is
  // overwritten and b is added; the result is true because something was stored.
  EXPECT_TRUE(cache.applyStateEvents(s("!r"), {ev(kName, ""), ev(kTodo, "a", {{"v", 2}}), ev(kTodo, "b")}));
  EXPECT_EQ(noticesAfterFire(), 1);
  const auto todo = cache.statesOfType(s("!r"), kTodo);
  EXPECT_EQ(todo->value(s("a")).content, (Json{{"v", 2}}));
  EXPECT_TRUE(todo->contains(s("b")));
  EXPECT_FALSE(cache.isTypeLoaded(s("!r"), kName));

  // A whole room takes every type except missing members.
  cache.replaceRoomState(s("!w"), {}, false);
  EXPECT_TRUE(cache.applyStateEvents(s("!w"), {ev(kName, ""), ev(kMember, "@a:x")}));
  EXPECT_TRUE(cache.statesOfType(s("!w"), kName)->contains(QString()));
  EXPECT_FALSE(cache.statesOfType(s("!w"), kMember));
}

// The first change schedules a notice, and the other 19 join it instead of scheduling their own or
// pushing it back into a second timer.
TEST_F(StateCacheTest, ManyChangesGiveOneNoticeAfterSixteenMilliseconds) {
  for (int i = 0; i < 20; ++i) cache.putType(s("!r"), kTodo, {ev(kTodo, "a", {{"i", i}})});
  ASSERT_EQ(clock.pendingCount(), 1);
  EXPECT_EQ(clock.delayOf(0), std::chrono::milliseconds(16));
  EXPECT_EQ(spy.count(), 0);
  EXPECT_EQ(noticesAfterFire(), 1);
  // After the notice the next change schedules anew.
  cache.forgetRoom(s("!r"));
  EXPECT_EQ(clock.pendingCount(), 1);
  EXPECT_EQ(noticesAfterFire(), 1);
}

TEST_F(StateCacheTest, TwentyChangesWithinTenMillisecondsGiveOneEventOnARealTimer) {
  StateCache real;
  QSignalSpy realSpy(&real, &StateCache::changed);
  // These calls change nothing because the room is not cached, so they must not add a signal.
  for (int i = 0; i < 20; ++i) real.applyStateEvents(s("!none"), {ev(kName, "")});  // no change at all
  // The loop does not return to the event loop, so the timer cannot fire between two puts.
  for (int i = 0; i < 20; ++i) real.putType(s("!r"), kTodo, {});
  ASSERT_TRUE(realSpy.wait(1000));
  EXPECT_EQ(realSpy.count(), 1);
}

// Forgetting has to remove the whole-room mark along with the items. If the mark stayed, the name
// would count as loaded and empty, and later events would be stored for a room whose state is
// gone.
TEST_F(StateCacheTest, ForgettingARoomRemovesStateAndMarks) {
  cache.replaceRoomState(s("!r"), {ev(kName, "")}, false);
  cache.putType(s("!r"), kTodo, {ev(kTodo, "a")});
  cache.putType(s("!other"), kTodo, {});
  noticesAfterFire();
  cache.forgetRoom(s("!r"));
  EXPECT_EQ(noticesAfterFire(), 1);
  EXPECT_FALSE(cache.isFullyLoaded(s("!r")));
  EXPECT_FALSE(cache.isTypeLoaded(s("!r"), kTodo));
  EXPECT_FALSE(cache.isTypeLoaded(s("!r"), kName));
  EXPECT_TRUE(cache.recordsOf(s("!r")).isEmpty());
  // Events after forgetting are not taken: the room has no cached state any more.
  EXPECT_FALSE(cache.applyStateEvents(s("!r"), {ev(kName, "")}));
  EXPECT_TRUE(cache.isTypeLoaded(s("!other"), kTodo));
}

TEST_F(StateCacheTest, CountsForTheDebugProtocol) {
  cache.replaceRoomState(s("!whole"), {ev(kName, "")}, false);
  cache.putType(s("!typed"), kTodo, {});
  cache.putType(s("!typed"), kName, {});
  cache.putType(s("!whole"), kMember, {});
  EXPECT_EQ(cache.roomCount(), 2);
  // The three are the two types put for !typed and the members put for !whole. The whole put
  // itself adds none, because it is kept as a mark on the room.
  EXPECT_EQ(cache.loadedTypeCount(), 3);
  cache.clear();
  EXPECT_EQ(cache.roomCount(), 0);
  EXPECT_EQ(cache.loadedTypeCount(), 0);
  EXPECT_FALSE(cache.isTypeLoaded(s("!typed"), kTodo));
  // No notice was fired before this point, so the four puts and the clear share a single one.
  EXPECT_EQ(noticesAfterFire(), 1);
}

TEST_F(StateCacheTest, RecordsOfARoomCarryTypeKeySenderContentAndTime) {
  cache.replaceRoomState(s("!r"), {ev(kName, "", {{"name", "A"}}, "@chef:x", 42), ev(kTodo, "t1", {{"x", 1}})}, false);
  const QList<FetchedStateEvent> records = cache.recordsOf(s("!r"));
  ASSERT_EQ(records.size(), 2);
  // The record is searched by type, so the test does not depend on the order in which recordsOf()
  // lists them.
  const auto name = std::find_if(records.cbegin(), records.cend(), [](const auto& r) { return r.type == kName; });
  ASSERT_NE(name, records.cend());
  EXPECT_EQ(*name, ev(kName, "", {{"name", "A"}}, "@chef:x", 42));
}

// The store format uses one short key per field: t type, k state key, s sender, z time in
// milliseconds, i content. Members are left out, while an empty sender, a time of 0 and empty
// content are still written. Content keeps its key order, with name before a.
TEST(RoomStateSnapshotTest, WritesTheStoreFormatWithoutMembers) {
  const QList<FetchedStateEvent> records = {
      ev(kName, "", {{"name", "Vorstand"}, {"a", 1}}, "@chef:example.org", 1'700'000'000'123),
      ev(kMember, "@anna:x", {{"membership", "join"}}),
      ev(kTodo, "t1", Json::object(), "", 0),
  };
  EXPECT_EQ(diz::toStdString(RoomStateSnapshot::write(records)),
            R"([{"t":"m.room.name","k":"","s":"@chef:example.org","z":1700000000123,"i":{"name":"Vorstand","a":1}},)"
            R"({"t":"com.diz.todo","k":"t1","s":"","z":0,"i":{}}])");
  EXPECT_EQ(RoomStateSnapshot::write({}), s("[]"));
}

}  // namespace
