// The chat's box on the timeline: the fold of configs and entries (the box whose first version
// came first, the newest version of each entry, tombstones and saves after them, the author from
// the sender), the clean-up of the own superseded versions, the writes with "id" first and the
// exact tombstone, a refused send that changes nothing, the history paged on until its start,
// the registry's sweep on a hand-moved clock and the catalog's names of store and index.

#include "plugins/group_cash/group_cash_room_store.h"
#include "list_test_room.h"
#include "run_task.h"

#include "backend/base/backend_clock.h"
#include "plugins/framework/catalog/builtin_catalog.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/family_registry.h"
#include "plugins/framework/history/room_store_families.h"
#include "plugins/framework/history/room_store_registry.h"
#include "plugins/group_cash/group_cash_family.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace diz::plugins::group_cash::room_store_test {
namespace {

using namespace std::chrono_literals;
using testing::eventRecord;
using testing::kMe;
using testing::kOther;
using testing::kRoom;
using testing::ListTestRoom;
using testing::runTask;

QString s(const char* text) { return QString::fromUtf8(text); }

// The id stands inside the content, as a timeline event has no state key to carry it. Tests repeat
// an id to build further versions of the same box.
Json config(const char* id, const char* name, Json guests = Json::object()) {
  return Json{{"id", id},
              {"name", name},
              {"target_type", "room"},
              {"target_id", kRoom.toStdString()},
              {"currency", "EUR"},
              {"settled", false},
              {"order", 0},
              {"custom_members", std::move(guests)}};
}

// claimedAuthor fills created_by and can differ from the event's sender, which lets a test tell
// which of the two the store believes.
Json entry(const char* id, const char* box, const char* title, qint64 cents, const char* claimedAuthor) {
  return Json{{"id", id},
              {"gruppenkasse_id", box},
              {"title", title},
              {"amount_cents", cents},
              {"currency", "EUR"},
              {"paid_by", "@b:x"},
              {"split_among", Json::array({"@a:x", "@b:x"})},
              {"created_by", claimedAuthor},
              {"created_at", "2025-03-02T08:00:00.000Z"}};
}

// The load is run to its end before the store is handed out. Events added to the room later are
// taken in by the tests through rebuild().
std::shared_ptr<GroupCashRoomStore> loadedStore(ListTestRoom& room) {
  auto store = std::make_shared<GroupCashRoomStore>(kRoom, room.parts());
  runTask(store->ensureLoaded());
  return store;
}

TEST(GroupCashRoomStore, TheBoxIsTheConfigWhoseFirstVersionCameFirst) {
  struct Case {
    const char* name;
    QList<bridge::EventRecord> events;
    std::optional<const char*> box;
    const char* boxName;
  };
  // The last argument of each event is its time, and it decides the place. In the second case
  // m1_bbbb starts at 1000 and m0_aaaa at 1500, so m1_bbbb stays the box although its newest
  // version is from 3000; that version only supplies the name "Neu". At equal times the smaller id
  // wins, even when it comes second in the history, so that clients agree. A tombstone takes its
  // id out, and the next config moves up.
  const Case cases[] = {
      {"a smaller id sent later does not replace the box",
       {eventRecord("$1", kConfigType, kMe, config("m1_aaaa", "Urlaub"), 1000),
        eventRecord("$2", kConfigType, kOther, config("0", "Fremd"), 2000)},
       "m1_aaaa",
       "Urlaub"},
      {"a later version keeps the place of its first one",
       {eventRecord("$1", kConfigType, kMe, config("m1_bbbb", "Alt"), 1000),
        eventRecord("$2", kConfigType, kOther, config("m0_aaaa", "Zweite"), 1500),
        eventRecord("$3", kConfigType, kMe, config("m1_bbbb", "Neu"), 3000)},
       "m1_bbbb",
       "Neu"},
      {"two created at once: the smaller id on every client",
       {eventRecord("$2", kConfigType, kOther, config("m1_bbbb", "B"), 1000),
        eventRecord("$1", kConfigType, kMe, config("m1_aaaa", "A"), 1000)},
       "m1_aaaa",
       "A"},
      {"a deleted config is no box",
       {eventRecord("$1", kConfigType, kMe, config("m1_aaaa", "A"), 1000),
        eventRecord("$2", kConfigType, kMe, Json{{"id", "m1_aaaa"}, {"deleted", true}}, 2000),
        eventRecord("$3", kConfigType, kOther, config("m2_aaaa", "B"), 3000)},
       "m2_aaaa",
       "B"},
      {"no config", {eventRecord("$1", kEntryType, kMe, entry("e1", "k", "T", 100, "@a:x"), 1000)}, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    ListTestRoom room;
    room.history = c.events;
    const auto store = loadedStore(room);
    // Must be an ASSERT: the lines below dereference the box once the case expects one.
    ASSERT_EQ(store->box().has_value(), c.box.has_value()) << c.name;
    if (!c.box) continue;
    EXPECT_EQ(store->box()->id, s(*c.box)) << c.name;
    EXPECT_EQ(store->box()->name, s(c.boxName)) << c.name;
    EXPECT_EQ(store->boxById(s(*c.box)), store->box()) << c.name;
  }
}

TEST(GroupCashRoomStore, EntriesFoldToTheirNewestVersionWithTheSenderAsAuthor) {
  ListTestRoom room;
  // Three threads run through this history: e1, begun by the other member and last changed by the
  // own user, with a created_by that names someone else; f1, closed by a tombstone; and g1, which
  // belongs to another box.
  room.history = {
      eventRecord("$c", kConfigType, kMe, config("k", "Kasse"), 500),
      eventRecord("$e1", kEntryType, kOther, entry("e1", "k", "Finca", 9000, "@me:x"), 1000),
      eventRecord("$e2", kEntryType, kOther, entry("e1", "k", "Finca groß", 9900, "@me:x"), 2000),
      eventRecord("$e3", kEntryType, kMe, entry("e1", "k", "Finca korrigiert", 9500, "@me:x"), 3000),
      eventRecord("$f1", kEntryType, kOther, entry("f1", "k", "Taxi", 300, "@a:x"), 3500),
      eventRecord("$f2", kEntryType, kOther, Json{{"id", "f1"}, {"deleted", true}}, 4000),
      eventRecord("$g1", kEntryType, kOther, entry("g1", "andere", "Fremd", 100, "@a:x"), 1000),
  };
  const auto store = loadedStore(room);
  // Counts e1 and g1, as entries() covers every box of the room; expensesOf() is what narrows it
  // to one.
  ASSERT_EQ(store->entries().size(), 2);
  const GroupCashExpense finca = store->entries().value(s("e1"));
  EXPECT_EQ(finca.title, s("Finca korrigiert"));
  EXPECT_EQ(finca.amountCents, 9500);
  EXPECT_EQ(finca.createdBy, kOther) << "the first version's sender, not the content's claim";
  EXPECT_FALSE(store->entries().contains(s("f1")));
  const QList<GroupCashExpense> ofBox = store->expensesOf(s("k"));
  ASSERT_EQ(ofBox.size(), 1) << "another box's entries stay out";

  // Saved again after its tombstone: present again.
  room.add(eventRecord("$f3", kEntryType, kOther, entry("f1", "k", "Taxi neu", 350, "@a:x"), 5000));
  // The tombstone is only the newest version as of 4000. The save at 5000 is newer and wins, so a
  // deletion does not block its id for good.
  store->rebuild();
  EXPECT_EQ(store->entries().value(s("f1")).title, s("Taxi neu"));
  // Ids missing or not text and failed sends take no part.
  room.add(eventRecord("$x1", kEntryType, kOther, Json{{"id", 5}, {"title", "Zahl"}}, 6000));
  // No id means there is nothing to group the event by, so it is left out and does not become an
  // entry with an empty id.
  room.add(eventRecord("$x2", kEntryType, kOther, Json{{"title", "Ohne"}}, 6000));
  // At 7000 this is the newest version of f1, but it never reached the room, so the one from 5000
  // has to stay visible.
  room.add(eventRecord("$x3", kEntryType, kMe, entry("f1", "k", "Gescheitert", 1, "@a:x"), 7000,
                       bridge::DizSendezustand::gescheitert));
  store->rebuild();
  EXPECT_EQ(store->entries().size(), 3) << "e1, f1 again and the other box's g1";
  EXPECT_EQ(store->entries().value(s("f1")).title, s("Taxi neu"));
  // A winner still sending shows at once; its older own version is cleaned up only once it is
  // confirmed.
  const qsizetype redactedBefore = room.redactions.size();
  // Confirmed and from the own user, this version would be due for clean-up as soon as a confirmed
  // newer one replaces it.
  room.add(eventRecord("$y1", kEntryType, kMe, entry("h1", "k", "Eis", 400, "@a:x"), 8000));
  room.add(eventRecord("$y2", kEntryType, kMe, entry("h1", "k", "Eis groß", 500, "@a:x"), 9000,
                       bridge::DizSendezustand::unterwegs));
  store->rebuild();
  EXPECT_EQ(store->entries().value(s("h1")).title, s("Eis groß"));
  // Compared with the count taken before. If the old version were redacted now and the pending
  // send then failed, the room would be left with no version of the entry.
  EXPECT_EQ(room.redactions.size(), redactedBefore);
}

TEST(GroupCashRoomStore, OwnSupersededVersionsAreRedactedOnceTheConfigsFirstStays) {
  ListTestRoom room;
  // The config keeps two of its versions, $c1 and $c3. The first one's time decides which config
  // is the box, so redacting it would move the start from 1000 to 3000 and could hand the place to
  // another config. Entries do not compete for a place, so of the own ones only the newest stays.
  room.history = {
      eventRecord("$c1", kConfigType, kMe, config("k", "Kasse"), 1000),
      eventRecord("$c2", kConfigType, kMe, config("k", "Kasse", Json{{"custom::1", "Carla"}}), 2000),
      eventRecord("$c3", kConfigType, kMe, config("k", "Kasse!", Json{{"custom::1", "Carla"}}), 3000),
      eventRecord("$e1", kEntryType, kMe, entry("e1", "k", "Eins", 100, "@a:x"), 1100),
      eventRecord("$e2", kEntryType, kMe, entry("e1", "k", "Zwei", 200, "@a:x"), 1200),
      eventRecord("$e3", kEntryType, kMe, entry("e1", "k", "Drei", 300, "@a:x"), 1300),
      eventRecord("$o1", kEntryType, kOther, entry("o1", "k", "Ihre", 100, "@a:x"), 1100),
      eventRecord("$o2", kEntryType, kOther, entry("o1", "k", "Ihre neu", 100, "@a:x"), 1200),
  };
  const auto store = loadedStore(room);
  // A further fold over the same events must not ask for the same redactions again; a repeated id
  // would lengthen the list compared below.
  store->rebuild();
  QStringList redacted;
  for (const auto& [eventId, reason] : room.redactions) {
    redacted.append(eventId);
    EXPECT_EQ(reason, s("com.diz.plugin.cleanup"));
  }
  // Sorted because the order in which the redactions go out is not part of the rule.
  redacted.sort();
  EXPECT_EQ(redacted, (QStringList{s("$c2"), s("$e1"), s("$e2")}))
      << "once per store; the config's first version stays, another member's versions stay";
  EXPECT_EQ(store->box()->name, s("Kasse!"));
}

TEST(GroupCashRoomStore, WritesSendTheRecordWithIdFirstAndChangeTheStoreAfterwards) {
  ListTestRoom room;
  // The room supplies the time for the writes, so created_at and the settled time below can be
  // compared exactly.
  room.nowMicros = 1'740'848'645'123'456;
  const auto store = loadedStore(room);
  const int revision = store->revision();
  // The currency comes first and the name second; both are texts, so swapping them would still
  // compile. The id is generated, which is why the expected JSON is built from the returned box.
  const GroupCashBox box = runTask(store->createConfig(s("CHF"), s("WG")));
  ASSERT_EQ(room.sent.size(), 1);
  EXPECT_EQ(room.sent[0].first, kConfigType);
  EXPECT_EQ(room.sent[0].second.dump(),
            R"({"id":")" + box.id.toStdString() + R"(","name":"WG","target_type":"room","target_id":")" +
                kRoom.toStdString() + R"(","currency":"CHF","settled":false,"order":0,"custom_members":{}})");
  EXPECT_EQ(store->box(), box);
  EXPECT_EQ(store->revision(), revision + 1);
  // The box already there is returned unchanged, so the asked currency and name, EUR and "Zweite",
  // are dropped. A caller has to use the returned box and not what it asked for.
  EXPECT_EQ(runTask(store->createConfig(s("EUR"), s("Zweite"))), box) << "an existing box: nothing sent";
  EXPECT_EQ(room.sent.size(), 1);
  EXPECT_EQ(store->box(), box) << "the store keeps its box after handing it out";

  // The arguments are amount, currency, box id, payer, split and title. The author is not among
  // them: created_by is filled with the own user.
  const GroupCashExpense added = runTask(store->addExpense(1250, s("CHF"), box.id, kMe, {kMe, kOther}, s("Pizza")));
  EXPECT_EQ(room.sent[1].first, kEntryType);
  EXPECT_EQ(room.sent[1].second.dump(),
            R"({"id":")" + added.id.toStdString() + R"(","gruppenkasse_id":")" + box.id.toStdString() +
                R"(","title":"Pizza","amount_cents":1250,"currency":"CHF","paid_by":")" + kMe.toStdString() +
                R"(","split_among":[")" + kMe.toStdString() + R"(",")" + kOther.toStdString() + R"("],"created_by":")" +
                kMe.toStdString() + R"(","created_at":"2025-03-01T17:04:05.123456Z"})");
  EXPECT_EQ(store->expensesOf(box.id), (QList<GroupCashExpense>{added}));

  // The guest's id is made by the store and carries the custom:: prefix, which keeps it apart from
  // the ids of room members.
  const GroupCashBox withGuest = runTask(store->addCustomMember(box, s("Carla")));
  ASSERT_EQ(withGuest.customMembers.size(), 1);
  EXPECT_TRUE(withGuest.customMembers.firstKey().startsWith(s("custom::")));
  // Passes on the box that the previous call returned, the one that already contains the guest.
  runTask(store->markSettled(withGuest));
  EXPECT_TRUE(store->box()->settled);
  EXPECT_EQ(store->box()->settledAtMicros, room.nowMicros);

  runTask(store->deleteExpense(added));
  // A tombstone is just the id and the deleted flag. It goes out as one more event of the same id,
  // and the fold then treats it as the newest version.
  EXPECT_EQ(room.sent.last().second.dump(), R"({"id":")" + added.id.toStdString() + R"(","deleted":true})");
  EXPECT_TRUE(store->expensesOf(box.id).isEmpty());

  // A refused send reaches the caller before the store changes.
  room.failSendAt = room.sendAttempts;
  // Setting failSendAt to the number of attempts so far makes the very next send fail.
  const int before = store->revision();
  // The store may change only after the send has succeeded. If it changed first, the screen would
  // show an expense that the room does not have.
  EXPECT_ANY_THROW(runTask(store->addExpense(1, s("CHF"), box.id, kMe, {}, s("Nie"))));
  EXPECT_EQ(store->revision(), before);
  EXPECT_TRUE(store->expensesOf(box.id).isEmpty());
  EXPECT_EQ(store->roomId(), kRoom);
}

TEST(GroupCashRoomStore, ALongHistoryCountsAsLoadedOnlyAtItsStart) {
  ListTestRoom room;
  // Being the oldest of 131 events, the config comes into view only with the last page.
  room.history.append(eventRecord("$c", kConfigType, kOther, config("k", "Alt"), 1));
  for (int i = 0; i < 130; ++i) {
    room.history.append(
        eventRecord(QStringLiteral("$m%1").arg(i), s("m.room.message"), kOther, Json{{"body", "hallo"}}, 10 + i));
  }
  // Starts with 5 events in view. At one event per page, 100 pages reach 105 of the 131, and the
  // remaining 26 are left to the second load.
  room.shown = 5;
  plugins::TimelineStoreParts parts = room.parts();
  // One more event per page.
  int pages = 0;
  // room and pages are captured by reference and have to outlive the store that calls this. The
  // min keeps the window from growing past the history.
  parts.loadOlder = [&room, &pages](std::shared_ptr<backend::RoomTimeline> timeline) -> QCoro::Task<void> {
    ++pages;
    room.shown = std::min<int>(int(room.history.size()), room.shown + 1);
    timeline->applyWindow(room.window(), false);
    co_return;
  };
  // Built by hand because loadedStore() takes the room's own parts and would miss the slow loader
  // above.
  const auto store = std::make_shared<GroupCashRoomStore>(kRoom, parts);
  runTask(store->ensureLoaded());
  // One call gives up after 100 pages even if the start is not reached, which bounds the work of a
  // single load. The history then has to count as incomplete, or an existing box would be taken
  // for missing.
  EXPECT_EQ(pages, 100);
  EXPECT_FALSE(store->isHistoryComplete());
  EXPECT_FALSE(store->box()) << "the box lies further back";
  runTask(store->ensureLoaded());
  EXPECT_TRUE(store->isHistoryComplete()) << "the next load pages on from where the first stopped";
  ASSERT_TRUE(store->box());
  EXPECT_EQ(store->box()->name, s("Alt"));
}

// A clock the test moves; its delayed calls run when they fall due.
struct HandClock {
  qint64 nowMs = 1'700'000'000'000;
  // The QPointer turns null when its object is destroyed, so a call whose context is gone is
  // dropped and does not run on a dead object.
  struct Later {
    std::chrono::milliseconds delay;
    QPointer<QObject> context;
    std::function<void()> action;
  };
  std::vector<Later> pending;

  // Both lambdas hold this, so the HandClock must stay where it is and outlive every clock made
  // from it.
  backend::Clock clock() {
    return backend::Clock([this] { return QDateTime::fromMSecsSinceEpoch(nowMs, Qt::UTC); },
                          [this](std::chrono::milliseconds delay, QObject* context, std::function<void()> action) {
                            pending.push_back({delay, context, std::move(action)});
                          });
  }
  // The time moves before the actions run, so they see the new time. pending is emptied first: a
  // call scheduled by an action waits for the next step, and a call that renews itself runs at
  // most once per step. A delay equal to the step is due; with a step of 300 ms, one of 500 ms
  // waits with 200 ms left.
  void advance(std::chrono::milliseconds step) {
    nowMs += step.count();
    std::vector<Later> due = std::exchange(pending, {});
    for (Later& later : due) {
      if (later.delay > step) {
        later.delay -= step;
        pending.push_back(std::move(later));
      } else if (later.context) {
        later.action();
      }
    }
  }
};

TEST(GroupCashRoomStore, TheCatalogNamesStoreAndIndexAndTheSweepDropsIdleStores) {
  // The order counts: the built-in entries go into the catalog first, then the family registers
  // its store maker, and only then are the names looked up.
  PluginCatalog catalog;
  registerBuiltins(catalog, nullptr);
  FamilyRegistry families(catalog);
  registerFamily(families);
  const auto tool = catalog.roomTools.byId(kGroupCashKey);
  ASSERT_TRUE(tool);
  // Tool and plugin name their store by text only, and the maker is looked up by that same key
  // further down. A mismatch would show at run time, not when compiling.
  EXPECT_EQ(tool->roomStore, kGroupCashKey);
  const auto plugin = catalog.roomPlugins.byId(kGroupCashKey);
  ASSERT_TRUE(plugin);
  EXPECT_EQ(plugin->stateStore, kGroupCashKey);
  EXPECT_EQ(families.roomStoresOf(s("group_cash")), QStringList{kGroupCashKey});
  const RoomStoreMaker maker = families.roomStores()->maker(kGroupCashKey);
  ASSERT_TRUE(maker);

  HandClock time;
  ListTestRoom room;
  TimelineStoreParts parts = room.parts();
  // The store gets the same clock as the registry, so both measure idleness on one time.
  parts.clock = time.clock();
  // Holds maker and parts by reference; they are declared before the registry and so are destroyed
  // after it.
  RoomStoreRegistry registry(time.clock(), [&](const QString& id) { return maker(id, parts); });
  const QString idle = s("!idle:x");
  const QString watched = s("!watched:x");
  // Weak on purpose: a shared pointer kept here would hold the store alive, and expired() below
  // could not show that the registry let it go.
  std::weak_ptr<RoomStore> idleStore = registry.getOrCreate(idle);
  EXPECT_TRUE(std::dynamic_pointer_cast<GroupCashRoomStore>(idleStore.lock()));
  QObject screen;
  // The slot does nothing; the connection itself is what marks the store as in use. It lasts as
  // long as screen does.
  QObject::connect(registry.getOrCreate(watched).get(), &TimelineRecordStore::revisionChanged, &screen, [] {});
  // Goes in steps of 300 s, as one step of 900 s would run a self-renewing sweep only once.
  time.advance(300s);
  time.advance(300s);
  EXPECT_TRUE(registry.has(idle)) << "600 s idle: kept";
  time.advance(300s);
  EXPECT_FALSE(registry.has(idle)) << "900 s idle: dropped";
  EXPECT_TRUE(idleStore.expired());
  EXPECT_TRUE(registry.has(watched)) << "a store a screen listens to stays";
  registry.disposeAll();
  // The sweep has to end with the stores, otherwise its delayed call would go on renewing itself
  // for an empty registry.
  EXPECT_FALSE(registry.isSweepRunning());
}

}  // namespace
}  // namespace diz::plugins::group_cash::room_store_test
