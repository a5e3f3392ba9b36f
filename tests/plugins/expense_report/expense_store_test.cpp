// The expense store over a timeline the test feeds: the fold (the newest version, equal times
// by event id, tombstones, the own user's versions only, receipts that are own images with an
// item id), the clean-up without a reason, the queries and the switched-off modules, the shared
// and retried load, the writes and their refusal without a room, and the expense room's lookup
// over steps the test answers (no pointer, joined, left, invited, not there, there later) and
// the account's own steps waiting on the account's clock.

#include "list_test_room.h"
#include "personal_room_world.h"
#include "plugins/expense_report/expense_report_store.h"
#include "run_task.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "base/diz_error.h"
#include "manual_time.h"
#include "plugins/framework/history/personal_rooms.h"

#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace diz::plugins::expense_report::store_test {
namespace {

using testing::CoroutineGate;
using testing::eventRecord;
using testing::kMe;
using testing::kOther;
using testing::kRoom;
using testing::ListTestRoom;
using testing::runTask;

// Decodes as UTF-8, which the umlauts in the test data need, such as "Köln" and "Älteste"; a
// Latin-1 conversion would turn each of them into two wrong characters.
QString s(const char* text) { return QString::fromUtf8(text); }

const QString kMessage = QStringLiteral("m.room.message");

// Title and update time are what vary between versions of a report here; created_at stays 1. The
// fold's choice comes from the event's own time and id, passed separately to eventRecord.
Json reportJson(const char* id, const char* title, qint64 updated) {
  return Json{{"report_id", id},    {"title", title},  {"purpose", ""},        {"destination", ""},
              {"submitted", false}, {"created_at", 1}, {"updated_at", updated}};
}

// Distance and rate are the same for every kind, so a mileage item adds a known sum: 10000 m at 30
// cents per km gives 300 cents. That is the 300 in the expected totals below. Mileage and per diem
// items pass a gross of 0, so their share of a total cannot come from the gross amount.
Json itemJson(const char* id, const char* report, const char* kind, const char* date, qint64 created, qint64 gross) {
  return Json{{"item_id", id},      {"report_id", report},     {"kind", kind},         {"date", date},
              {"description", ""},  {"created_at", created},   {"gross_cents", gross}, {"vat_rate_bp", 1900},
              {"km_meters", 10000}, {"mileage_rate_cents", 30}};
}

Json photo(const char* itemId, const char* mxc) {
  Json content{{"msgtype", "m.image"}, {"body", "beleg.jpg"}, {"url", mxc}, {"info", {{"size", 1234}}}};
  // Tests the pointer, not the text: an empty string still writes the key with an empty value. The
  // fold test uses that for a photo whose key is there but names no item.
  if (itemId) content[kReceiptItemKey] = itemId;
  return content;
}

// The returned lambda is a coroutine that reads its capture. QCoro tasks start at once, so the
// room is copied into the result before the call returns, and the closure need not outlive the
// task.
TimelineRecordStore::RoomLookup fixedRoom(std::optional<QString> room) {
  return [room]() -> QCoro::Task<std::optional<QString>> { co_return room; };
}

// Returns after the load has run to its end, so callers can query at once. Passing std::nullopt as
// the lookup gives a store without a room; its load still ends without an exception, and the
// writes are what fail.
std::shared_ptr<ExpenseReportStore> loadedStore(ListTestRoom& room, std::optional<QString> lookup = kRoom) {
  auto store = std::make_shared<ExpenseReportStore>(fixedRoom(std::move(lookup)), room.parts());
  runTask(store->ensureLoaded());
  return store;
}

TEST(ExpenseStore, FoldsTheOwnNewestVersions) {
  ListTestRoom room;
  // The entries are deliberately not in time order. $r2b stands before $r2a although both carry
  // time 2000, and $f1 before $f0 although it is 100 later, so a fold that trusted list position
  // would give "Gleich A" and the photos the wrong way round.
  room.history = {
      eventRecord("$r1", kReportType, kMe, reportJson("r1", "Alt", 1), 1000),
      eventRecord("$r2b", kReportType, kMe, reportJson("r1", "Gleich B", 2), 2000),
      eventRecord("$r2a", kReportType, kMe, reportJson("r1", "Gleich A", 2), 2000),
      eventRecord("$g1", kReportType, kMe, reportJson("gone", "Weg", 1), 1000),
      eventRecord("$g2", kReportType, kMe, reportTombstone(s("gone"), 5), 3000),
      // Another member's versions never count, not even of the own report.
      eventRecord("$x1", kReportType, kOther, reportJson("r1", "Fremd", 9), 9000),
      eventRecord("$x2", kReportType, kOther, reportJson("fremd", "Fremd", 9), 9000),
      eventRecord("$i1", kItemType, kMe, itemJson("i1", "r1", "receipt", "2024-05-03T00:00:00.000", 2, 1190), 1100),
      eventRecord("$i2", kItemType, kMe, itemJson("i2", "r1", "receipt", "2024-05-02T00:00:00.000", 3, 500), 1200),
      eventRecord("$i3", kItemType, kMe, itemJson("i3", "r1", "receipt", "2024-05-03T00:00:00.000", 1, 700), 1300),
      eventRecord("$i4", kItemType, kMe, itemJson("i4", "r1", "mileage", "2024-05-04T00:00:00.000", 1, 0), 1400),
      eventRecord("$i5", kItemType, kOther, itemJson("i5", "r1", "receipt", "2024-05-04T00:00:00.000", 1, 99900), 1500),
      eventRecord("$s1", kSettingsType, kMe, ExpenseSettings{}.copyWith({.currencySymbol = s("EUR")}).toJson(), 100),
      eventRecord("$s2", kSettingsType, kMe, ExpenseSettings{}.copyWith({.currencySymbol = s("CHF")}).toJson(), 200),
      eventRecord("$s3", kSettingsType, kOther, ExpenseSettings{}.copyWith({.currencySymbol = s("XXX")}).toJson(), 300),
      eventRecord("$p1", kProfileType, kMe, Json{{"full_name", "Anna"}}, 100),
      eventRecord("$f1", kMessage, kMe, photo("i1", "mxc://fake.test/b"), 2500),
      eventRecord("$f0", kMessage, kMe, photo("i1", "mxc://fake.test/a"), 2400),
      eventRecord("$f2", kMessage, kOther, photo("i1", "mxc://fake.test/c"), 2600),
      eventRecord("$f3", kMessage, kMe, photo("", "mxc://fake.test/d"), 2700),
      eventRecord("$f4", kMessage, kMe,
                  Json{{"msgtype", "m.file"}, {"body", "x.pdf"}, {"url", "mxc://fake.test/e"}, {kReceiptItemKey, "i1"}},
                  2800),
  };
  const auto store = loadedStore(room);
  EXPECT_TRUE(store->isHistoryComplete());
  // Of the three report ids in the history one remains: "gone" ends in a tombstone at 3000, after
  // its version at 1000, and "fremd" was sent by the other member alone.
  ASSERT_EQ(store->reports().size(), 1);
  EXPECT_EQ(store->report(s("r1"))->title, s("Gleich B"));  // equal times: the larger event id
  EXPECT_FALSE(store->report(s("gone")));
  EXPECT_FALSE(store->report(s("fremd")));
  // $s2 at 200 beats $s1 at 100. The other member's $s3 is newer still, at 300, and must not win.
  EXPECT_EQ(store->settings().currencySymbol, s("CHF"));
  EXPECT_EQ(store->profile().fullName, s("Anna"));

  QStringList order;
  for (const ExpenseItem& item : store->itemsOf(s("r1"))) order.append(item.id);
  // Sorted by date, then by creation time: i2 is from May 2nd, i3 and i1 share May 3rd with
  // creation times 1 and 2, and i4 is from May 4th. Event times would give i1, i2, i3, i4 instead.
  EXPECT_EQ(order, (QStringList{s("i2"), s("i3"), s("i1"), s("i4")}));
  QStringList photos;
  for (const backend::DizMessage& m : store->receiptsFor(s("i1"))) photos.append(m.eventId);
  // Three of the five photo events drop out: $f2 comes from the other member, $f3 has an empty
  // item id, and $f4 is an m.file although it names i1. The two left are ordered by time, 2400
  // before 2500.
  EXPECT_EQ(photos, (QStringList{s("$f0"), s("$f1")}));
  EXPECT_TRUE(store->receiptsFor(s("i2")).isEmpty());
  EXPECT_EQ(store->receiptsOfReport(s("r1")).size(), 2);
  // Each entry pairs a photo with the item it belongs to, so a caller needs no second lookup.
  EXPECT_EQ(store->receiptsOfReport(s("r1")).first().second.id, s("i1"));
  // Comes to 2690 cents, where the 300 is the mileage item i4. The other member's i5 with 99900
  // would show up at once if it were counted.
  EXPECT_EQ(store->totalsOf(s("r1")).total, 1190 + 500 + 700 + 300);

  // The own superseded versions, redacted without a reason; the other member's stay.
  QSet<QString> redacted;
  // A redaction is recorded as event id and optional reason; the second part must be empty for
  // each of them.
  for (const auto& r : room.redactions) {
    redacted.insert(r.first);
    EXPECT_FALSE(r.second) << r.first.toStdString();
  }
  // Just the losing versions go. $r2b and $s2 stay as the newest of their keys, and so does the
  // tombstone $g2, since it is the newest version of "gone". The set leaves the order of the
  // redactions open.
  EXPECT_EQ(redacted, (QSet<QString>{s("$r1"), s("$r2a"), s("$g1"), s("$s1")}));
}

TEST(ExpenseStore, SwitchedOffModulesLeaveListsAndSums) {
  ListTestRoom room;
  room.history = {
      eventRecord("$r", kReportType, kMe, reportJson("r1", "R", 1), 1000),
      eventRecord("$a", kItemType, kMe, itemJson("a", "r1", "receipt", "2024-05-03T00:00:00.000", 1, 1000), 1100),
      eventRecord("$b", kItemType, kMe, itemJson("b", "r1", "mileage", "2024-05-03T00:00:00.000", 2, 0), 1200),
      eventRecord("$c", kItemType, kMe, itemJson("c", "r1", "per_diem", "2024-05-03T00:00:00.000", 3, 0), 1300),
      eventRecord("$s", kSettingsType, kMe, ExpenseSettings{}.copyWith({.perDiemEnabled = true}).toJson(), 900),
  };
  // The settings record switches on per diem and says nothing of mileage, yet all three kinds show
  // up below, so mileage is on by default.
  const auto store = loadedStore(room);
  EXPECT_EQ(store->visibleItemsOf(s("r1")).size(), 3);
  EXPECT_EQ(store->totalsOf(s("r1")).total, 1000 + 300 + 2800);
  EXPECT_EQ(store->enabledKinds().size(), 3);
  // copyWith starts from the current settings because a save sends a whole record; starting from a
  // fresh ExpenseSettings would reset the fields not named here.
  runTask(store->saveSettings(store->settings().copyWith({.mileageEnabled = false, .perDiemEnabled = false})));
  // Switching a module off hides its items and does not delete them. itemsOf still returns all
  // three, while visibleItemsOf and totalsOf leave out mileage and per diem.
  EXPECT_EQ(store->itemsOf(s("r1")).size(), 3);
  ASSERT_EQ(store->visibleItemsOf(s("r1")).size(), 1);
  EXPECT_EQ(store->totalsOf(s("r1")).total, 1000);
  EXPECT_EQ(store->enabledKinds(), QList<ExpenseItemKind>{ExpenseItemKind::receipt});
  // Mileage alone comes back, without a reload: 1000 + 300 = 1300. The 2800 for per diem stays out
  // because that module is still off.
  runTask(store->saveSettings(store->settings().copyWith({.mileageEnabled = true})));
  EXPECT_EQ(store->totalsOf(s("r1")).total, 1300);
}

TEST(ExpenseStore, TheLoadIsSharedAndRetriedAfterAFailure) {
  ListTestRoom room;
  room.history = {eventRecord("$r", kReportType, kMe, reportJson("r1", "R", 1), 1000)};
  // The gate holds the first open half way, so that the second caller arrives while the load is
  // still running. The single planned failure then hits that shared open.
  CoroutineGate gate;
  room.openGate = &gate;
  room.openFailures = 1;
  auto store = std::make_shared<ExpenseReportStore>(fixedRoom(kRoom), room.parts());
  bool firstDone = false;
  bool secondDone = false;
  bool firstFailed = false;
  // Captures nothing and takes everything as parameters, which are copied into the coroutine
  // frame, so the store stays alive while the task is suspended. The exception is caught here so
  // that the done flag is set on failure too; otherwise the wait below would run into its time
  // limit.
  auto run = [](std::shared_ptr<ExpenseReportStore> store, bool* done, bool* failed) -> QCoro::Task<void> {
    try {
      co_await store->ensureLoaded();
    } catch (const std::exception&) {
      if (failed) *failed = true;
    }
    *done = true;
  };
  backend::startDetached(run(store, &firstDone, &firstFailed));
  backend::startDetached(run(store, &secondDone, nullptr));
  // Shows that the load has really stopped inside the open. Without this check the two calls could
  // have run one after the other and the test would say nothing about sharing.
  ASSERT_TRUE(gate.isWaiting());
  gate.open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return firstDone && secondDone; }, 5000));
  // One open for two callers, and both have finished although it failed. A failed load must also
  // let go of its waiters.
  EXPECT_EQ(room.opens, 1);
  EXPECT_TRUE(firstFailed);
  EXPECT_FALSE(store->isHistoryComplete());
  // Without the gate the retry runs straight through. It has to open again, which shows that the
  // failure was not kept as the lasting result of the load.
  room.openGate = nullptr;
  runTask(store->ensureLoaded());
  EXPECT_EQ(room.opens, 2);
  EXPECT_TRUE(store->isHistoryComplete());
  EXPECT_TRUE(store->report(s("r1")));
  // After a success a further call opens nothing: the count stays at 2.
  runTask(store->ensureLoaded());
  EXPECT_EQ(room.opens, 2);
}

TEST(ExpenseStore, ALongHistoryCountsAsLoadedOnlyAtItsStart) {
  // 160 messages, 10 shown at first and one more per page: 100 pages do not reach the oldest
  // report, so the load is not complete and the next one pages on.
  ListTestRoom room;
  // The one report is the oldest entry, so it becomes visible on the very last page. The 159
  // messages after it are no records of the store and just fill the timeline.
  room.history.append(eventRecord("$alt", kReportType, kMe, reportJson("alt", "Älteste", 1), 1000));
  for (int i = 1; i < 160; ++i) {
    room.history.append(eventRecord(QStringLiteral("$n%1").arg(i), kMessage, kMe,
                                    Json{{"msgtype", "m.text"}, {"body", "x"}}, 1000 + i));
  }
  room.shown = 10;
  TimelineStoreParts parts = room.parts();
  // Replaces the page step with one that shows a single further entry. This must happen before the
  // parts are handed to the store. The cap at the history's size keeps the window valid once the
  // start is reached.
  parts.loadOlder = [&room](std::shared_ptr<backend::RoomTimeline> timeline) -> QCoro::Task<void> {
    room.shown = std::min<int>(int(room.history.size()), room.shown + 1);
    timeline->applyWindow(room.window(), false);
    co_return;
  };
  auto store = std::make_shared<ExpenseReportStore>(fixedRoom(kRoom), parts);
  runTask(store->ensureLoaded());
  // The first load ends at 10 + 100 = 110 of 160 entries. The store must not call that complete,
  // or the missing report would look as if it did not exist.
  EXPECT_FALSE(store->isHistoryComplete());
  EXPECT_FALSE(store->report(s("alt")));
  // Goes on from the 110 entries already shown; the remaining 50 fit well within another 100
  // pages.
  runTask(store->ensureLoaded());
  EXPECT_TRUE(store->isHistoryComplete());
  EXPECT_EQ(store->report(s("alt"))->title, s("Älteste"));
}

TEST(ExpenseStore, WritesSendWholeRecordsAndChangeTheMapsAfterTheSend) {
  ListTestRoom room;
  const auto store = loadedStore(room);
  const ExpenseReport made =
      runTask(store->createReport(s("Messe Köln"), s("Messe"), s("Köln"), std::nullopt, std::nullopt));
  // A version 4 UUID in lower case without braces: the third group starts with 4 and the fourth
  // with 8, 9, a or b. QUuid's default text form with braces would not match.
  static const QRegularExpression uuid(
      QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
  EXPECT_TRUE(uuid.match(made.id).hasMatch()) << made.id.toStdString();
  // The test clock counts microseconds while the records hold milliseconds, hence the division by
  // 1000 here and in the tombstone's time.
  EXPECT_EQ(made.createdAt, room.nowMicros / 1000);
  EXPECT_EQ(made.updatedAt, made.createdAt);
  ASSERT_EQ(room.sent.size(), 1);
  EXPECT_EQ(room.sent.at(0).first, kReportType);
  EXPECT_EQ(room.sent.at(0).second, made.toJson());
  EXPECT_EQ(store->report(made.id), made);

  // newItem fills in an id, the creation time and a date at midnight for the caller to edit. The
  // item becomes part of the report with addItem, which sends it as it then stands, changed
  // distance included.
  ExpenseItem item = store->newItem(made.id, ExpenseItemKind::mileage);
  EXPECT_EQ(item.mileageRateCents, 30);
  EXPECT_EQ(item.date.time(), QTime(0, 0));
  EXPECT_EQ(item.createdAt, room.nowMicros / 1000);
  EXPECT_TRUE(uuid.match(item.id).hasMatch()) << item.id.toStdString();
  item.km = 123.4;
  runTask(store->addItem(item));
  EXPECT_EQ(room.sent.last().second, item.toJson());
  EXPECT_EQ(store->itemsOf(made.id).size(), 1);

  // A refused send changes nothing.
  room.failSendAt = room.sendAttempts;
  // failSendAt is an index counted from 0, so the number of attempts so far names the next one:
  // after two sends the attempt with index 2 fails. Later attempts go through again, which the
  // delete below needs.
  ExpenseReport renamed = made.copyWith({.title = s("Umbenannt")});
  EXPECT_THROW(runTask(store->updateReport(renamed)), DizError);
  EXPECT_EQ(store->report(made.id)->title, s("Messe Köln"));

  // Moves the clock on by 5 s, so the report tombstone's time differs from createdAt. A delete
  // that reused the old time would fail the comparison below.
  room.nowMicros += 5'000'000;
  runTask(store->deleteReport(made.id));
  ASSERT_GE(room.sent.size(), 4);
  // The item's tombstone goes out before the report's, which comes last.
  EXPECT_EQ(room.sent.at(room.sent.size() - 2).second, itemTombstone(item.id));
  EXPECT_EQ(room.sent.last().second, reportTombstone(made.id, room.nowMicros / 1000));
  EXPECT_FALSE(store->report(made.id));
  EXPECT_TRUE(store->itemsOf(made.id).isEmpty());
}

TEST(ExpenseStore, DeletingAnItemReleasesItsPhotosAfterTheRedaction) {
  ListTestRoom room;
  room.history = {
      eventRecord("$i", kItemType, kMe, itemJson("i1", "r1", "receipt", "2024-05-03T00:00:00.000", 1, 100), 1000),
      eventRecord("$p1", kMessage, kMe, photo("i1", "mxc://fake.test/eins"), 1100),
      eventRecord("$p2", kMessage, kMe, photo("i1", "mxc://fake.test/zwei"), 1200),
  };
  QList<QUrl> released;
  TimelineStoreParts parts = room.parts();
  // Records which files are let go, in order. The media step is separate from the redaction, so
  // the two lists can be compared on their own.
  parts.releaseStoredMedia = [&released](QUrl uri) -> QCoro::Task<void> {
    released.append(uri);
    co_return;
  };
  auto store = std::make_shared<ExpenseReportStore>(fixedRoom(kRoom), parts);
  runTask(store->ensureLoaded());
  ASSERT_EQ(store->receiptsFor(s("i1")).size(), 2);
  runTask(store->deleteItem(s("i1")));
  QStringList redacted;
  for (const auto& r : room.redactions) redacted.append(r.first);
  EXPECT_EQ(redacted, (QStringList{s("$p1"), s("$p2")}));
  // The release may still be running when deleteItem returns, so the test lets the event loop turn
  // until both files have arrived. The redactions and the tombstone are checked without such a
  // wait.
  ASSERT_TRUE(QTest::qWaitFor([&] { return released.size() == 2; }, 5000));
  EXPECT_EQ(released, (QList<QUrl>{QUrl(s("mxc://fake.test/eins")), QUrl(s("mxc://fake.test/zwei"))}));
  EXPECT_EQ(room.sent.last().second, itemTombstone(s("i1")));
  EXPECT_TRUE(store->receiptsFor(s("i1")).isEmpty());
}

TEST(ExpenseStore, DeletingAReportDeletesEveryItemByDateThenCreationAndSkipsAFailedRedaction) {
  ListTestRoom room;
  room.history = {
      eventRecord("$r", kReportType, kMe, reportJson("r1", "R", 1), 1000),
      eventRecord("$a", kItemType, kMe, itemJson("a", "r1", "receipt", "2024-05-03T00:00:00.000", 7, 1000), 1100),
      eventRecord("$b", kItemType, kMe, itemJson("b", "r1", "mileage", "2024-05-03T00:00:00.000", 2, 0), 1200),
      eventRecord("$c", kItemType, kMe, itemJson("c", "r1", "per_diem", "2024-05-01T00:00:00.000", 9, 0), 1300),
      eventRecord("$d", kItemType, kMe, itemJson("d", "r2", "receipt", "2024-04-01T00:00:00.000", 1, 500), 1400),
      eventRecord("$p1", kMessage, kMe, photo("a", "mxc://fake.test/eins"), 1500),
      eventRecord("$p2", kMessage, kMe, photo("a", "mxc://fake.test/zwei"), 1600),
      // Both modules off: their items are hidden, but a deleted report takes them along.
      eventRecord("$s", kSettingsType, kMe,
                  ExpenseSettings{}.copyWith({.mileageEnabled = false, .perDiemEnabled = false}).toJson(), 900),
  };
  QList<QUrl> released;
  TimelineStoreParts parts = room.parts();
  // Copied before parts.redact is overwritten, so the wrapper can pass on to the room's own step.
  // Reading parts.redact inside the wrapper would lead it back to itself.
  const auto redact = parts.redact;
  parts.redact = [redact](QString roomId, QString eventId, std::optional<QString> reason) -> QCoro::Task<void> {
    // Throws before the call is passed on, so $p1 does not appear in room.redactions. The delete
    // has to go on with $p2 and the tombstones all the same.
    if (eventId == QLatin1String("$p1")) throw DizError(QStringLiteral("redaction refused"));
    co_await redact(std::move(roomId), std::move(eventId), std::move(reason));
  };
  parts.releaseStoredMedia = [&released](QUrl uri) -> QCoro::Task<void> {
    released.append(uri);
    co_return;
  };
  auto store = std::make_shared<ExpenseReportStore>(fixedRoom(kRoom), parts);
  runTask(store->ensureLoaded());
  // One of the three items is visible. The delete below must go by all items of the report, or the
  // hidden ones would stay behind without a report.
  ASSERT_EQ(store->visibleItemsOf(s("r1")).size(), 1);
  // The trailing 999 microseconds show that the time is cut to milliseconds, not rounded: the
  // tombstone must say ...123 and not ...124.
  room.nowMicros = 1'700'000'000'123'999;
  runTask(store->deleteReport(s("r1")));

  QList<Json> sent;
  for (const auto& pair : room.sent) sent.append(pair.second);
  // c comes first with May 1st although it was created last, at 9. b and a share May 3rd, and b
  // goes first with creation time 2 against 7.
  EXPECT_EQ(sent, (QList<Json>{itemTombstone(s("c")), itemTombstone(s("b")), itemTombstone(s("a")),
                               reportTombstone(s("r1"), 1'700'000'000'123)}))
      << "by date, equal dates by creation time, the switched-off kinds too, the report last";
  EXPECT_EQ(room.sent.last().first, kReportType);
  QStringList redacted;
  for (const auto& r : room.redactions) redacted.append(r.first);
  EXPECT_EQ(redacted, QStringList{s("$p2")}) << "the refused one is skipped, the next one follows";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !released.isEmpty(); }, 5000));
  EXPECT_EQ(released, QList<QUrl>{QUrl(s("mxc://fake.test/zwei"))}) << "a file stays while its message stays";
  EXPECT_FALSE(store->report(s("r1")));
  EXPECT_TRUE(store->itemsOf(s("r1")).isEmpty());
  // No report record exists for r2, and its item is kept nevertheless: an item does not need its
  // report to be in the store.
  EXPECT_EQ(store->itemsOf(s("r2")).size(), 1) << "another report's item stays";
}

TEST(ExpenseStore, AReportWithoutItemsSendsOnlyItsTombstone) {
  ListTestRoom room;
  room.history = {eventRecord("$r", kReportType, kMe, reportJson("r1", "R", 1), 1000)};
  const auto store = loadedStore(room);
  runTask(store->deleteReport(s("r1")));
  ASSERT_EQ(room.sent.size(), 1);
  // Compares the text and not the parsed value, which also fixes the order of the keys and that
  // updated_at is written as a number.
  EXPECT_EQ(room.sent.first().second.dump(),
            R"({"report_id":"r1","deleted":true,"updated_at":)" + std::to_string(room.nowMicros / 1000) + "}");
}

TEST(ExpenseStore, TheItemsGroupedByReportAreTheVisibleItemsOfEachReport) {
  ListTestRoom room;
  room.history = {
      eventRecord("$r1", kReportType, kMe, reportJson("r1", "R1", 1), 1000),
      eventRecord("$r2", kReportType, kMe, reportJson("r2", "R2", 2), 1001),
      eventRecord("$r3", kReportType, kMe, reportJson("r3", "R3", 3), 1002),
      eventRecord("$a", kItemType, kMe, itemJson("a", "r1", "receipt", "2024-05-03T00:00:00.000", 1, 1000), 1100),
      eventRecord("$b", kItemType, kMe, itemJson("b", "r1", "mileage", "2024-05-02T00:00:00.000", 2, 0), 1200),
      eventRecord("$c", kItemType, kMe, itemJson("c", "r2", "per_diem", "2024-05-01T00:00:00.000", 3, 0), 1300),
      eventRecord("$d", kItemType, kMe, itemJson("d", "r2", "receipt", "2024-05-01T00:00:00.000", 4, 200), 1400),
  };
  const auto store = loadedStore(room);
  struct Case {
    const char* name;
    bool mileage;
    bool perDiem;
  };
  // The cases run one after another on the same store, each saving both switches, so none depends
  // on what the one before left behind. With mileage off r1 keeps a and r2 keeps both items; with
  // both off a and d remain.
  const Case cases[] = {{"all on", true, true}, {"mileage off", false, true}, {"both off", false, false}};
  const auto idsOf = [](QList<ExpenseItem> items) {
    QStringList ids;
    for (const ExpenseItem& item : items) ids.append(item.id);
    // Sorted because the comparison is about which items belong to a report, not about their
    // order.
    ids.sort();
    return ids;
  };
  for (const Case& c : cases) {
    runTask(
        store->saveSettings(store->settings().copyWith({.mileageEnabled = c.mileage, .perDiemEnabled = c.perDiem})));
    const QHash<QString, QList<ExpenseItem>> byReport = store->visibleItemsByReport();
    for (const QString& report : {s("r1"), s("r2"), s("r3")}) {
      // value() gives an empty list for a missing key, so r3 passes here whether or not it has an
      // entry. That is why the check after this loop asks for the key itself.
      EXPECT_EQ(idsOf(byReport.value(report)), idsOf(store->visibleItemsOf(report)))
          << c.name << " " << report.toStdString();
    }
    EXPECT_FALSE(byReport.contains(s("r3"))) << c.name << ": no items, no entry";
  }
}

TEST(ExpenseStore, WithoutARoomEveryWriteFails) {
  ListTestRoom room;
  const auto store = loadedStore(room, std::nullopt);
  EXPECT_TRUE(store->roomId().isEmpty());
  ExpenseReport report;
  report.id = s("r");
  ExpenseItem item;
  item.id = s("i");
  // The task is created by the caller, before the try is entered. The refusal must therefore come
  // out of the task when it is run, not out of the call that makes it. A StateError alone is
  // caught; another exception leaves the helper and fails the test.
  const auto expectRefused = [&](QCoro::Task<void>&& task, const char* name) {
    try {
      runTask(std::move(task));
      ADD_FAILURE() << name << " did not fail";
    } catch (const StateError& error) {
      EXPECT_EQ(error.message(), kNoExpenseRoom) << name;
    }
  };
  // createReport returns a task with a report, while the helper takes one without a result, so a
  // small coroutine awaits it and drops the value. The store is a parameter, not a capture,
  // because the lambda object is gone before the task is run.
  expectRefused(
      [](auto store) -> QCoro::Task<void> {
        co_await store->createReport(s("T"), {}, {}, std::nullopt, std::nullopt);
      }(store),
      "createReport");
  expectRefused([](auto store, ExpenseItem item) -> QCoro::Task<void> { co_await store->addItem(item); }(store, item),
                "addItem");
  expectRefused(store->updateReport(report), "updateReport");
  expectRefused(store->deleteReport(report.id), "deleteReport");
  expectRefused(store->updateItem(item), "updateItem");
  expectRefused(store->deleteItem(item.id), "deleteItem");
  expectRefused(store->attachReceipt(item.id, PendingReceiptPhoto::of("x", s("a.jpg"))), "attachReceipt");
  expectRefused(store->saveSettings(ExpenseSettings{}), "saveSettings");
  expectRefused(store->saveProfile(ExpenseProfile{}), "saveProfile");
  // The refusal comes before anything is sent, for all nine writes.
  EXPECT_TRUE(room.sent.isEmpty());
}

using PointerWorld = testing::PersonalRoomWorld;

TEST(ExpenseRoomLookup, ThePointerDecides) {
  using M = backend::DizMembership;
  // known holds the memberships the world reports, answer the expected room, and made the number
  // of rooms created. An answer of nullopt with made at 0 means the lookup gave up without
  // touching the pointer.
  struct Case {
    const char* name;
    std::optional<Json> pointer;
    QHash<QString, M> known;
    std::optional<QString> answer;
    int made;
  };
  const QString old = s("!alt:fake.test");
  const Json oldPointer{{"room_id", old.toStdString()}};
  const Case cases[] = {
      {"no pointer: a new room, named", std::nullopt, {}, s("!neu0:fake.test"), 1},
      {"an empty pointer: a new room", Json{{"room_id", ""}}, {}, s("!neu0:fake.test"), 1},
      {"known and joined", oldPointer, {{old, M::join}}, old, 0},
      {"known and left: a new room", oldPointer, {{old, M::leave}}, s("!neu0:fake.test"), 1},
      {"known and banned: a new room", oldPointer, {{old, M::ban}}, s("!neu0:fake.test"), 1},
      {"invited: none", oldPointer, {{old, M::invite}}, std::nullopt, 0},
      {"unknown for the whole wait: none, the pointer stays", oldPointer, {}, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    // A fresh world per case, so the name of a new room starts at neu0 again and nothing written
    // by one case reaches the next.
    PointerWorld world;
    world.pointer = c.pointer;
    world.known = c.known;
    EXPECT_EQ(runTask(findOrCreateExpenseRoom(world.steps())), c.answer) << c.name;
    EXPECT_EQ(world.created.size(), c.made) << c.name;
    // A new room must be written to the pointer exactly once, in place of an empty, left or banned
    // one. Otherwise the next lookup would not find it and would create yet another.
    if (c.made == 1) {
      ASSERT_EQ(world.written.size(), 1) << c.name;
      EXPECT_EQ(world.written.first(), (Json{{"room_id", world.created.first().toStdString()}})) << c.name;
    } else {
      EXPECT_TRUE(world.written.isEmpty()) << c.name;
    }
  }
  // Without an own user or without a room list the lookup answers none and creates nothing. An
  // account that is not ready must not end up with a second expense room.
  PointerWorld signedOut;
  signedOut.own.reset();
  EXPECT_EQ(runTask(findOrCreateExpenseRoom(signedOut.steps())), std::nullopt);
  PointerWorld noList;
  noList.roomList = false;
  EXPECT_EQ(runTask(findOrCreateExpenseRoom(noList.steps())), std::nullopt);
  EXPECT_TRUE(noList.created.isEmpty() && signedOut.created.isEmpty());
}

TEST(ExpenseRoomLookup, APointerRoomArrivingLateIsFoundOnTheNextCall) {
  PointerWorld world;
  const QString old = s("!alt:fake.test");
  world.pointer = Json{{"room_id", old.toStdString()}};
  world.known.insert(old, backend::DizMembership::join);
  // The account is joined, but the room does not show up before the second lookup, as when the
  // room list is still filling.
  world.appearsAtLookup.insert(old, 2);
  const TimelineRecordStore::RoomLookup lookup = expenseRoomLookup(world.steps());
  // The same lookup object is asked twice on purpose: an answer of none must not be remembered,
  // while the pointer stays as it was.
  EXPECT_EQ(runTask(lookup()), std::nullopt);
  EXPECT_EQ(runTask(lookup()), old);
  EXPECT_TRUE(world.created.isEmpty());
  EXPECT_TRUE(world.written.isEmpty());
}

TEST(ExpenseRoomLookup, ConcurrentCallersShareOneLookup) {
  PointerWorld world;
  CoroutineGate gate;
  ExpenseRoomSteps steps = world.steps();
  // Stops in the middle of creating the room, the moment at which a second caller would still find
  // no pointer. Without sharing, both would create a room and one of the two would be lost to the
  // pointer.
  steps.createRoom = [&world, &gate]() -> QCoro::Task<QString> {
    co_await gate.wait();
    world.created.append(s("!neu:fake.test"));
    world.known.insert(s("!neu:fake.test"), backend::DizMembership::join);
    co_return s("!neu:fake.test");
  };
  const TimelineRecordStore::RoomLookup lookup = expenseRoomLookup(steps);
  std::optional<QString> first;
  std::optional<QString> second;
  int done = 0;
  // The lookup is passed by value and so lives in the coroutine frame for as long as the task is
  // suspended. The counter goes up after the answer is stored, so done == 2 means both answers can
  // be read.
  auto ask = [](TimelineRecordStore::RoomLookup lookup, std::optional<QString>* answer,
                int* done) -> QCoro::Task<void> {
    *answer = co_await lookup();
    ++*done;
  };
  backend::startDetached(ask(lookup, &first, &done));
  backend::startDetached(ask(lookup, &second, &done));
  ASSERT_TRUE(gate.isWaiting());
  gate.open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return done == 2; }, 5000));
  EXPECT_EQ(first, s("!neu:fake.test"));
  EXPECT_EQ(second, first);
  EXPECT_EQ(world.created.size(), 1);
}

// The account's steps wait on the account's clock: 15 s for the first room list, 10 s for the
// pointer's room.
TEST(ExpenseRoomLookup, TheAccountsWaitsRunOnItsClock) {
  using namespace std::chrono_literals;
  // Declared before the graph, because the graph runs on it and must not outlive it.
  backend::testing::ManualClock clock;
  std::shared_ptr<backend::AccountGraph> graph;
  {
    backend::AccountGraph::Options options;
    options.homeServer = QStringLiteral("https://hs.example.org");
    options.clock = clock.asClock();
    graph = backend::AccountGraph::create(std::move(options));
  }
  graph->mirrorService().setSession(kMe, QStringLiteral("GERAET"), QStringLiteral("geheim"));
  const ExpenseRoomSteps steps = expenseRoomSteps(*graph);
  EXPECT_EQ(steps.ownUserId(), kMe);

  // listArrived is optional to tell "no answer yet" from "answered no". For the room an empty
  // value is itself a valid answer, so roomDone has to say that the wait is over.
  struct Waits {
    std::optional<bool> listArrived;
    bool roomDone = false;
    std::optional<backend::DizRoom> room;
  };
  // Shared with the detached tasks, so they still have a place to write to if a failed ASSERT
  // leaves the test early.
  const auto waits = std::make_shared<Waits>();
  const auto awaitList = [](ExpenseRoomSteps steps, std::shared_ptr<Waits> out) -> QCoro::Task<void> {
    out->listArrived = co_await steps.awaitRoomList();
  };
  backend::startDetached(awaitList(steps, waits));
  clock.runFor(14999ms);
  // Gives a task that was woken too early the chance to run; without it the check below could pass
  // just because the event loop had not turned yet.
  QCoreApplication::processEvents();
  EXPECT_FALSE(waits->listArrived.has_value()) << "still waiting before 15 s";
  clock.runFor(1ms);
  // The 15 s pass on the manual clock. The 5000 ms here are real time and merely bound how long
  // the resumed task may take to write its answer.
  ASSERT_TRUE(QTest::qWaitFor([&] { return waits->listArrived.has_value(); }, 5000));
  EXPECT_FALSE(*waits->listArrived) << "no room list within 15 s";

  // With the room list there the wait answers at once.
  graph->roomMirror().replaceRooms({});
  // Cleared so that the old answer does not end the wait below. The list put in place just before
  // is empty: what counts is that a list has arrived, not that it holds rooms. The clock is not
  // moved, so a true answer cannot come from a time limit.
  waits->listArrived.reset();
  backend::startDetached(awaitList(steps, waits));
  ASSERT_TRUE(QTest::qWaitFor([&] { return waits->listArrived.has_value(); }, 5000));
  EXPECT_TRUE(*waits->listArrived);

  // The pointer's room: none after 10 s when the mirror does not show it.
  backend::startDetached([](ExpenseRoomSteps steps, std::shared_ptr<Waits> out) -> QCoro::Task<void> {
    out->room = co_await steps.waitForRoom(QStringLiteral("!alt:hs.example.org"));
    out->roomDone = true;
  }(steps, waits));
  // The mirror's room list is empty, so the wait has to last its full time: 9999 ms is not enough,
  // and the next millisecond ends it.
  clock.runFor(9999ms);
  QCoreApplication::processEvents();
  EXPECT_FALSE(waits->roomDone) << "still waiting before 10 s";
  clock.runFor(1ms);
  ASSERT_TRUE(QTest::qWaitFor([&] { return waits->roomDone; }, 5000));
  EXPECT_FALSE(waits->room.has_value());
  // Lets go of the graph while the clock is still there. The steps were made from this graph and
  // are not called after this point.
  graph.reset();
}

}  // namespace
}  // namespace diz::plugins::expense_report::store_test
