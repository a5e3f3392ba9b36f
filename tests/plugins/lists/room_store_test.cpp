// The per-room store base of the list plugins: the registry's hand-out and its sweep on the
// backend clock (listeners keep a store, idleness of 15 minutes drops it, the timer runs until
// sign-out), the writes of one item event or tombstone, and the coalesced rebuilds.

#include "plugins/framework/history/room_store.h"
#include "list_test_room.h"

#include "run_task.h"

#include "backend/base/backend_clock.h"
#include "backend/timeline/room_timeline.h"
#include "plugins/framework/catalog/builtin_catalog.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/history/room_store_families.h"
#include "plugins/framework/history/room_store_registry.h"
#include "plugins/framework/history/voter_state.h"
#include "plugins/lists/lists_family.h"
#include "plugins/lists/shopping/shopping_room_store.h"
#include "plugins/lists/todo/todo_room_store.h"

#include <QCoroTask>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace diz::testing {
namespace {

using namespace std::chrono_literals;

// A clock the test moves; its delayed calls wait until the test fires them.
struct HandClock {
  // Unix time in milliseconds. The tests rely only on differences from this start value, so its
  // exact size does not matter.
  qint64 nowMs = 1'700'000'000'000;
  struct Later {
    std::chrono::milliseconds delay;
    // Weak on purpose: it turns null once the context object is destroyed, which is how a call
    // whose owner has gone is recognised in advance().
    QPointer<QObject> context;
    std::function<void()> action;
  };
  std::vector<Later> pending;

  // The returned clock captures this HandClock by address, so the HandClock has to stay in place
  // and outlive whatever holds a copy. The tests declare it before the registry for that reason.
  backend::Clock clock() {
    return backend::Clock([this] { return QDateTime::fromMSecsSinceEpoch(nowMs, Qt::UTC); },
                          [this](std::chrono::milliseconds delay, QObject* context, std::function<void()> action) {
                            pending.push_back({delay, context, std::move(action)});
                          });
  }
  // Moves the time by `step` and runs the calls that fell due (their context still alive).
  void advance(std::chrono::milliseconds step) {
    // The time moves first, so an action that reads the clock sees the moment after the step.
    nowMs += step.count();
    // The list is taken out before the loop because an action may schedule again while it runs.
    // Such a new call lands in the fresh list and waits for a later advance, so a repeating timer
    // fires at most once per call, however large the step.
    std::vector<Later> due = std::exchange(pending, {});
    for (Later& later : due) {
      // A delay equal to the step counts as due: 300 s left with a step of 300 s fires, while 300
      // s left with a step of 60 s stays queued with 240 s.
      if (later.delay > step) {
        later.delay -= step;
        pending.push_back(std::move(later));
      } else if (later.context) {
        later.action();
      }
    }
  }
};

// The smallest store that can be built: its fold ignores the messages, so the registry tests
// depend on nothing but hand-out and idle time.
class PlainStore : public plugins::RoomStore {
 public:
  PlainStore(QString roomId, plugins::TimelineStoreParts parts) : RoomStore(std::move(roomId), std::move(parts), {}) {}
  int folds = 0;

 protected:
  void fold(const QList<backend::DizMessage>&) override { ++folds; }
};

TEST(RoomStoreRegistry, HandsOutOneStorePerRoomAndTouchesIt) {
  HandClock time;
  plugins::TimelineStoreParts parts;
  parts.clock = time.clock();
  int made = 0;
  // The maker captures made and parts by reference, so both are declared before the registry that
  // keeps it.
  plugins::RoomStoreRegistry registry(time.clock(), [&](const QString& room) {
    ++made;
    return std::make_shared<PlainStore>(room, parts);
  });
  // An empty registry has no timer; the first hand-out below starts it.
  EXPECT_FALSE(registry.isSweepRunning());
  const auto first = registry.getOrCreate(QStringLiteral("!a:x"));
  ASSERT_EQ(time.pending.size(), 1U);
  EXPECT_EQ(time.pending.front().delay, std::chrono::milliseconds(300s));
  // Shorter than the sweep period, so no sweep runs here and the queued call merely has 240 s
  // left.
  time.advance(60s);
  const auto again = registry.getOrCreate(QStringLiteral("!a:x"));
  const auto other = registry.getOrCreate(QStringLiteral("!b:x"));
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
  // Three hand-outs but two rooms: the second request for the first room did not reach the maker.
  EXPECT_EQ(made, 2);
  // The store was made 60 s earlier, so equality with the present time shows that the repeated
  // hand-out renewed its last use.
  EXPECT_EQ(first->lastUseMs(), time.nowMs);
  EXPECT_TRUE(registry.isSweepRunning());
  // One timer for the registry, however many hand-outs.
  EXPECT_EQ(time.pending.size(), 1U);
}

TEST(RoomStoreRegistry, TheSweepDropsIdleStoresWithoutListenersAndKeepsRunning) {
  HandClock time;
  plugins::TimelineStoreParts parts;
  parts.clock = time.clock();
  plugins::RoomStoreRegistry registry(time.clock(),
                                      [&](const QString& room) { return std::make_shared<PlainStore>(room, parts); });
  const QString watched = QStringLiteral("!watched:x");
  const QString idle = QStringLiteral("!idle:x");
  const QString recent = QStringLiteral("!recent:x");
  QObject screen;
  // The connection is the only thing that tells this store apart from the idle one. The returned
  // pointer is a temporary, so the test itself holds no reference to the store.
  QObject::connect(registry.getOrCreate(watched).get(), &plugins::TimelineRecordStore::revisionChanged, &screen, [] {});
  // Held weakly, so that the test can see the store being destroyed without keeping it alive
  // itself.
  std::weak_ptr<plugins::RoomStore> idleStore = registry.getOrCreate(idle);

  // 600 s: the first two sweeps find nothing idle for 15 minutes.
  time.advance(300s);
  // The steps match the sweep period because advance() fires a waiting call once at most; a single
  // step of 600 s would run one sweep instead of two.
  time.advance(300s);
  registry.getOrCreate(recent);
  EXPECT_EQ(registry.size(), 3);
  // 900 s: the idle store reaches 15 minutes exactly and goes; the watched one stays.
  time.advance(300s);
  // The watched store has been idle for the same 900 s as the dropped one, so its listener is what
  // saves it.
  EXPECT_TRUE(registry.has(watched));
  EXPECT_FALSE(registry.has(idle));
  EXPECT_TRUE(registry.has(recent));
  EXPECT_TRUE(idleStore.expired());
  // 1500 s: the recent one (handed out at 600 s) goes at the first sweep at or after 1500 s.
  time.advance(300s);
  // 1200 s on the clock, but only 600 s since this store was handed out.
  EXPECT_TRUE(registry.has(recent));
  // Now 1500 s, which is exactly 900 s after the hand-out at 600 s, so the limit is inclusive here
  // as well.
  time.advance(300s);
  EXPECT_FALSE(registry.has(recent));
  EXPECT_TRUE(registry.has(watched));
  // Each sweep has queued one successor and no more, even after five of them.
  EXPECT_EQ(time.pending.size(), 1U);

  // A store handed out again gets a new one that loads afresh.
  const auto fresh = registry.getOrCreate(idle);
  EXPECT_EQ(fresh->revision(), 0);

  // The test still holds a pointer to the fresh store here; the registry gives up its own entries
  // regardless.
  registry.disposeAll();
  EXPECT_EQ(registry.size(), 0);
  EXPECT_FALSE(registry.isSweepRunning());
  // The stopped timer's call finds its context gone.
  time.advance(300s);
  // A call that was merely put off would still be queued. An empty list means it was discarded
  // without running and without scheduling another.
  EXPECT_TRUE(time.pending.empty());
}

// A store of one record type that counts its folds and keeps the live record ids.
class CountingStore : public plugins::RoomStore {
 public:
  // The options are passed to the base constructor, which runs before this class's own members
  // exist; options() is static so that it can be called at that point.
  CountingStore(QString roomId, plugins::TimelineStoreParts parts, bool coalesce = true)
      : RoomStore(std::move(roomId), std::move(parts), options(coalesce)) {}
  static plugins::TimelineStoreOptions options(bool coalesce) {
    plugins::TimelineStoreOptions options;
    options.coalesceRebuilds = coalesce;
    return options;
  }
  int folds = 0;
  // Overwritten by every fold, so it shows the result of the latest rebuild and does not
  // accumulate.
  QStringList live;

 protected:
  void fold(const QList<backend::DizMessage>& messages) override {
    ++folds;
    // The literal has to equal kItemType, which is defined only after this class; with a different
    // type the events the tests add would not be counted.
    live = liveRecords(plugins::groupRecordEvents(messages, QStringLiteral("com.diz.shopping.item"))).keys();
    live.sort();
  }
};

const QString kItemType = QStringLiteral("com.diz.shopping.item");

TEST(RoomStore, ThroughTheRegistryOneSharedLoadAndAFailedOneIsRetried) {
  ListTestRoom room;
  // Just the first opening fails, which leaves the later retry free to succeed.
  room.openFailures = 1;
  CoroutineGate gate;
  // The gate holds the opening half-way, so the second caller arrives while the first load is
  // still under way.
  room.openGate = &gate;
  HandClock time;
  plugins::RoomStoreRegistry registry(
      time.clock(), [&](const QString& id) { return std::make_shared<CountingStore>(id, room.parts()); });
  const auto store = registry.getOrCreate(kRoom);
  StartedTask<void> first(store->ensureLoaded());
  StartedTask<void> second(registry.getOrCreate(kRoom)->ensureLoaded());
  ASSERT_TRUE(gate.isWaiting());
  gate.open();
  ASSERT_TRUE(first.finish());
  ASSERT_TRUE(second.finish());
  EXPECT_TRUE(first.error());
  EXPECT_TRUE(second.error());
  // Both callers saw the error although the timeline was opened once: the second joined the
  // running load and shared its outcome.
  EXPECT_EQ(room.opens, 1);
  // The next screen loads again.
  room.openGate = nullptr;
  // The registry still returns the same store, so a success here proves that the store did not
  // keep the failed load as its final result.
  runTask(registry.getOrCreate(kRoom)->ensureLoaded());
  EXPECT_EQ(room.opens, 2);
  EXPECT_TRUE(store->isHistoryComplete());
}

TEST(RoomStore, AStoreDroppedWhileItsLoadRunsEndsTheLoadQuietly) {
  ListTestRoom room;
  CoroutineGate gate;
  room.openGate = &gate;
  HandClock time;
  plugins::RoomStoreRegistry registry(
      time.clock(), [&](const QString& id) { return std::make_shared<CountingStore>(id, room.parts()); });
  std::weak_ptr<plugins::RoomStore> weak;
  // Declared outside the block so that the running load outlives the local store pointer.
  std::optional<StartedTask<void>> load;
  {
    const auto store = registry.getOrCreate(kRoom);
    weak = store;
    load.emplace(store->ensureLoaded());
  }
  ASSERT_TRUE(gate.isWaiting());
  // Sign-out: every store disposed and forgotten while the timeline is still opening.
  registry.disposeAll();
  // With the local pointer and the registry entry gone, the store is destroyed at once, so the
  // suspended load does not own it.
  EXPECT_TRUE(weak.expired());
  gate.open();
  // The load resumes after its store has been destroyed; it must come to an end with an error
  // rather than hang.
  ASSERT_TRUE(load->finish());
  EXPECT_TRUE(load->error());
}

TEST(RoomStore, ChangesWithinOneLoopPassMakeOneRebuild) {
  ListTestRoom room;
  const auto store = std::make_shared<CountingStore>(kRoom, room.parts());
  runTask(store->ensureLoaded());
  // Loading folds too, so the counts below are measured from this value.
  const int folds = store->folds;
  QSignalSpy revisions(store.get(), &plugins::TimelineRecordStore::revisionChanged);
  for (int i = 0; i < 50; ++i) {
    room.add(
        eventRecord(QStringLiteral("$e%1").arg(i), kItemType, kOther, Json{{"id", "i" + std::to_string(i)}}, i + 1));
  }
  // The event loop has not run since the first add, so the rebuild is still only scheduled.
  EXPECT_EQ(store->folds, folds);
  // Waiting runs the event loop, which lets the one scheduled rebuild happen. The spy was attached
  // before the adds so that no signal could be missed.
  ASSERT_TRUE(revisions.wait());
  EXPECT_EQ(store->folds, folds + 1);
  EXPECT_EQ(store->live.size(), 50);
  EXPECT_EQ(revisions.count(), 1);
  // Without coalescing, every notice folds at once.
  const auto direct = std::make_shared<CountingStore>(kRoom, room.parts(), false);
  runTask(direct->ensureLoaded());
  const int before = direct->folds;
  room.add(eventRecord(QStringLiteral("$x"), kItemType, kOther, Json{{"id", "x"}}, 99));
  // Checked without running the event loop, so the fold took place inside add().
  EXPECT_EQ(direct->folds, before + 1);
}

TEST(RoomStore, OwnSupersededVersionsAreRedactedOneAfterAnother) {
  ListTestRoom room;
  for (int i = 0; i < 5; ++i) {
    // Each record r0 to r4 gets two own versions, for example r0 at times 10 and 20; the later one
    // stays and the earlier one is superseded.
    room.history.append(eventRecord(QStringLiteral("$old%1").arg(i), kItemType, kMe,
                                    Json{{"id", "r" + std::to_string(i)}, {"v", 1}}, 10 + i));
    room.history.append(eventRecord(QStringLiteral("$new%1").arg(i), kItemType, kMe,
                                    Json{{"id", "r" + std::to_string(i)}, {"v", 2}}, 20 + i));
  }
  // Older than both own versions of r0 and therefore superseded as well, but sent by another
  // member, so the cleanup has to leave it alone.
  room.history.append(eventRecord(QStringLiteral("$theirs"), kItemType, kOther, Json{{"id", "r0"}, {"v", 0}}, 1));
  CoroutineGate gate;
  room.redactGate = &gate;
  const auto store = std::make_shared<CountingStore>(kRoom, room.parts());
  // This returns while the first redaction is held at the gate, so loading does not wait for the
  // cleanup.
  runTask(store->ensureLoaded());
  // One redaction under way at a time, each with the reason, none of another member's.
  for (int n = 1; n <= 5; ++n) {
    ASSERT_TRUE(gate.isWaiting());
    // A redaction is recorded before it waits at the gate: in round 3 there are three entries, two
    // finished and one held.
    EXPECT_EQ(room.redactions.size(), n);
    gate.open();
  }
  // After five rounds nothing further is started, which also rules out a sixth redaction for the
  // other member's event.
  EXPECT_FALSE(gate.isWaiting());
  EXPECT_EQ(room.mostRedactionsAtOnce, 1);
  QStringList redacted;
  for (const auto& [eventId, reason] : room.redactions) {
    redacted.append(eventId);
    EXPECT_EQ(reason, QStringLiteral("com.diz.plugin.cleanup"));
  }
  // Which record is cleaned up first is left open; only the set of ids is compared.
  redacted.sort();
  EXPECT_EQ(redacted, QStringList({QStringLiteral("$old0"), QStringLiteral("$old1"), QStringLiteral("$old2"),
                                   QStringLiteral("$old3"), QStringLiteral("$old4")}));
}

TEST(RoomStore, WritesSendOneItemEventOrATombstone) {
  ListTestRoom room;
  room.ownAdmin = true;
  const auto store = std::make_shared<CountingStore>(kRoom, room.parts());
  // The store has not been loaded at this point; sending does not require it.
  runTask(store->sendEvent(kItemType, Json{{"id", "a"}, {"name", "Brot"}}));
  runTask(store->sendTombstone(kItemType, QStringLiteral("a")));
  ASSERT_EQ(room.sent.size(), 2);
  EXPECT_EQ(room.sent.at(0).second.dump(), R"({"id":"a","name":"Brot"})");
  EXPECT_EQ(room.sent.at(1).first, kItemType);
  // Compared as text, so key order counts: id stands before deleted, which an alphabetically
  // sorted object would reverse.
  EXPECT_EQ(room.sent.at(1).second.dump(), R"({"id":"a","deleted":true})");
  EXPECT_TRUE(store->isOwnAdmin());
  EXPECT_EQ(store->currentUserId(), kMe);
  EXPECT_EQ(plugins::newRecordId(QStringLiteral("item"), 1700000000123456), QStringLiteral("item_1700000000123456"));
  // The time is frozen, so ids built from prefix and microseconds alone would both be list_42; the
  // store has to keep them apart by other means.
  room.nowMicros = 42;
  const QString first = store->makeRecordId(QStringLiteral("list"));
  const QString second = store->makeRecordId(QStringLiteral("list"));
  EXPECT_NE(first, second);
  EXPECT_TRUE(first.startsWith(QStringLiteral("list_")));
}

TEST(RoomStore, TheCatalogNamesTheListStoresAndTheirMakersMakeThem) {
  plugins::PluginCatalog catalog;
  plugins::registerBuiltins(catalog, nullptr);
  plugins::FamilyRegistry registry(catalog);
  plugins::lists::registerFamily(registry);
  const std::shared_ptr<const plugins::RoomStoreFamilies> stores = registry.roomStores();
  struct Case {
    const char* id;
    bool isShopping;
  };
  // The id serves as the catalog key, as the expected store name and, through that name, as the
  // key for the maker.
  for (const Case test : {Case{"shopping", true}, Case{"todo", false}}) {
    const QString id = QString::fromLatin1(test.id);
    const auto tool = catalog.roomTools.byId(id);
    ASSERT_TRUE(tool) << test.id;
    EXPECT_EQ(tool->roomStore, id);
    const auto inSpaces = catalog.roomPlugins.byId(id);
    ASSERT_TRUE(inSpaces) << test.id;
    EXPECT_EQ(inSpaces->roomStore, id);
    const plugins::RoomStoreMaker maker = stores->maker(tool->roomStore);
    ASSERT_TRUE(maker) << test.id;
    ListTestRoom room;
    const std::shared_ptr<plugins::RoomStore> store = maker(kRoom, room.parts());
    EXPECT_EQ(store->roomId(), kRoom);
    // The two casts together pin the exact kind: a maker registered under the wrong name would
    // fail both checks.
    EXPECT_EQ(bool(std::dynamic_pointer_cast<plugins::lists::ShoppingRoomStore>(store)), test.isShopping) << test.id;
    EXPECT_EQ(bool(std::dynamic_pointer_cast<plugins::lists::TodoRoomStore>(store)), !test.isShopping) << test.id;
  }
  // An unknown name yields an empty maker, which callers can test before use.
  EXPECT_FALSE(stores->maker(QStringLiteral("gibtsnicht")));
  // The comparison includes the order, and it covers the two further stores of the family that the
  // loop above does not build.
  EXPECT_EQ(registry.roomStoresOf(QStringLiteral("lists")),
            QStringList({QStringLiteral("shopping"), QStringLiteral("todo"), QStringLiteral("doodle"),
                         QStringLiteral("poll")}));
}

TEST(VoterState, ThePerVoterEntryWinsOverTheAggregateVotes) {
  using Votes = QList<int>;
  const QMap<QString, Votes> aggregate = {{kMe, {0}}, {kOther, {1, 2}}};
  const QMap<QString, Votes> perVoter = {{kOther, {3}}, {kAdmin, {}}};
  const QMap<QString, Votes> merged = plugins::mergeVoterVotes(perVoter, aggregate);
  // The per-voter list replaces the aggregate one whole: kOther ends with 3 alone, not 1, 2 and 3.
  // An empty per-voter list still counts as an entry, and kMe, known only to the aggregate, is
  // carried over.
  EXPECT_EQ(merged, (QMap<QString, Votes>{{kMe, {0}}, {kOther, {3}}, {kAdmin, {}}}));
  EXPECT_EQ(plugins::mergeVoterVotes(QMap<QString, Votes>{}, aggregate), aggregate);
}

}  // namespace
}  // namespace diz::testing
