// What the report screen costs on the UI thread (goal: under 4 ms): its redraw after one store
// change for a report of 300 positions (100 receipts, 100 mileage trips, 100 per diems) with 100
// receipt photos, beside the report's totals alone (`totalsOf`), which every redraw computes.
// What the report list costs (goal: under 2 ms): its cards, each with its totals and its count of
// visible positions, after one store change for 40 reports with 2,000 positions between them,
// beside one pass over the positions alone.

#include "backend/timeline/room_timeline.h"
#include "fed_timeline_parts.h"
#include "plugins/expense_report/expense_report_screens.h"
#include "plugins/expense_report/expense_report_store.h"
#include "run_task.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace diz;
using namespace diz::plugins::expense_report;

namespace {

const QString kRoom = QStringLiteral("!reisekosten:hs");
const QString kMe = QStringLiteral("@ich:hs");
// Shared by the seeding, the folding check and the screen, so that all three mean the same report.
const QString kReport = QStringLiteral("report-0");

bridge::EventRecord record(int n, const QString& type, const Json& content, qint64 ms) {
  bridge::EventRecord event;
  event.eventId = QStringLiteral("$e%1").arg(n, 5, 10, QLatin1Char('0'));
  event.senderId = kMe;
  event.eventType = type;
  event.contentJson = QString::fromStdString(content.dump());
  event.originServerTs = ms;
  event.sendState = bridge::DizSendezustand::bestaetigt;
  return event;
}

// One settings record, one report, 300 items and 100 photos: 402 events, each record in a single
// version, in time order.
bridge::TimelinePage history() {
  bridge::TimelinePage page;
  qint64 ms = 1'700'000'000'000;
  int n = 0;
  // copyWith changes per diems alone; the other settings keep their defaults.
  page.events.append(record(n++, kSettingsType, ExpenseSettings{}.copyWith({.perDiemEnabled = true}).toJson(), ms++));
  ExpenseReport report;
  report.id = kReport;
  report.title = QStringLiteral("Messe Köln");
  report.updatedAt = ms;
  page.events.append(record(n++, kReportType, report.toJson(), ms++));
  for (int i = 0; i < 300; ++i) {
    ExpenseItem item;
    item.id = QStringLiteral("item-%1").arg(i);
    item.reportId = kReport;
    // i % 3 picks the kind: 0 is a receipt, 1 mileage, 2 per diem, 100 of each. The photo loop
    // below relies on receipts sitting at the multiples of 3.
    item.kind =
        i % 3 == 0 ? ExpenseItemKind::receipt : (i % 3 == 1 ? ExpenseItemKind::mileage : ExpenseItemKind::perDiem);
    item.date = QDateTime(QDate(2024, 1 + i % 12, 1 + i % 28), QTime(0, 0));
    item.description = QStringLiteral("Position %1").arg(i);
    item.createdAt = 1'700'000'000'000 + i;
    item.grossCents = 1190 + i;
    // Even and odd items alternate between the two rates. Receipts sit at 0, 3, 6 and so on, where
    // the parity alternates too, so they split evenly between both.
    item.vatRateBp = i % 2 == 0 ? 1900 : 700;
    item.km = 10.5 + i;
    item.fromLocation = QStringLiteral("Bonn");
    item.toLocation = QStringLiteral("Köln");
    item.breakfastProvided = i % 4 == 0;
    page.events.append(record(n++, kItemType, item.toJson(), ms++));
  }
  for (int p = 0; p < 100; ++p) {
    // Photo p refers to item 3p, which is always a receipt: p = 7 gives item-21. Each of the 100
    // receipts gets one photo.
    const Json photo{{"msgtype", "m.image"},
                     {"body", "beleg.jpg"},
                     {"url", QStringLiteral("mxc://hs/beleg%1").arg(p).toStdString()},
                     {"info", {{"size", 200000}, {"mimetype", "image/jpeg"}}},
                     {kReceiptItemKey, QStringLiteral("item-%1").arg(p * 3).toStdString()}};
    page.events.append(record(n++, QStringLiteral("m.room.message"), photo, ms++));
  }
  page.hasOlder = false;
  return page;
}

// 40 reports of 50 positions each, the three kinds in turn, mileage switched off.
bridge::TimelinePage manyReports() {
  bridge::TimelinePage page;
  qint64 ms = 1'700'000'000'000;
  int n = 0;
  // With mileage off, the mileage items seeded below are still in the store, so the cards have
  // positions of a disabled kind to deal with.
  page.events.append(record(n++, kSettingsType,
                            ExpenseSettings{}.copyWith({.mileageEnabled = false, .perDiemEnabled = true}).toJson(),
                            ms++));
  for (int r = 0; r < 40; ++r) {
    ExpenseReport report;
    report.id = QStringLiteral("report-%1").arg(r);
    report.title = QStringLiteral("Reise %1").arg(r);
    report.startDate = QDateTime(QDate(2024, 1 + r % 12, 1), QTime(0, 0));
    // ms itself grows by one per report, so with r added the values rise in steps of two and no
    // two reports share one.
    report.updatedAt = ms + r;
    page.events.append(record(n++, kReportType, report.toJson(), ms++));
  }
  // Item i goes to report i % 40, which makes 50 per report. As 40 is not a multiple of 3, the
  // kind changes from one item of a report to its next, and each report holds 16 or 17 of every
  // kind.
  for (int i = 0; i < 2000; ++i) {
    ExpenseItem item;
    item.id = QStringLiteral("item-%1").arg(i);
    item.reportId = QStringLiteral("report-%1").arg(i % 40);
    item.kind =
        i % 3 == 0 ? ExpenseItemKind::receipt : (i % 3 == 1 ? ExpenseItemKind::mileage : ExpenseItemKind::perDiem);
    item.date = QDateTime(QDate(2024, 1 + i % 12, 1 + i % 28), QTime(0, 0));
    item.createdAt = 1'700'000'000'000 + i;
    item.grossCents = 1190 + i;
    item.vatRateBp = i % 2 == 0 ? 1900 : 700;
    item.km = 10.5 + i;
    page.events.append(record(n++, kItemType, item.toJson(), ms++));
  }
  page.hasOlder = false;
  return page;
}

struct Room {
  std::shared_ptr<backend::RoomTimeline> timeline =
      std::make_shared<backend::RoomTimeline>(kRoom, bridge::DizSpiegel{});
  std::shared_ptr<ExpenseReportStore> store;

  // Applies the chosen history first and loads the store afterwards, so that the load folds the
  // full window. Without an argument it is the single large report.
  explicit Room(bool many = false) {
    timeline->applyWindow(many ? manyReports() : history(), true);
    store = std::make_shared<ExpenseReportStore>([]() -> QCoro::Task<std::optional<QString>> { co_return kRoom; },
                                                 bench::fedTimelineParts(timeline, kMe));
    diz::testing::runTask(store->ensureLoaded());
    // Each history has its own expected counts, so changing the sizes above means changing them
    // here. A mismatch throws before anything is timed.
    const bool folded = many ? store->items().size() == 2000 && store->reports().size() == 40
                             : store->itemsOf(kReport).size() == 300 && store->receiptsOfReport(kReport).size() == 100;
    if (!folded) throw std::runtime_error("the store did not fold the room");
  }
};

void BM_TotalsFloor(benchmark::State& state) {
  Room room;
  for (auto _ : state) benchmark::DoNotOptimize(room.store->totalsOf(kReport).total);
}
BENCHMARK(BM_TotalsFloor)->Unit(benchmark::kMillisecond);

void BM_ReportScreenRedraw(benchmark::State& state) {
  Room room;
  ExpenseScreenParts parts;
  parts.store = room.store;
  // The parts are in place before the controller is created, so the screen works on this room's
  // store.
  setExpenseScreenParts(parts);
  ExpenseReportController screen;
  screen.setReportId(kReport);
  // Confirms that setReportId has already filled the list with all 300 positions; otherwise the
  // loop would time an empty screen.
  if (screen.items()->rowCountValue() != 300) throw std::runtime_error("the screen shows no report");
  // Counted up locally from the store's current number, so each signal carries a new revision. The
  // records themselves stay the same, and every pass redraws identical data.
  int revision = room.store->revision();
  for (auto _ : state) {
    // What the store's change stream tells the shown screen after one change.
    emit room.store->revisionChanged(++revision);
    benchmark::DoNotOptimize(screen.totals().size());
  }
  // Takes the store out of the parts again, so the next benchmark starts without this room's store
  // and sets its own.
  setExpenseScreenParts(std::nullopt);
}
BENCHMARK(BM_ReportScreenRedraw)->Unit(benchmark::kMillisecond);

void BM_PositionsPassFloor(benchmark::State& state) {
  Room room(true);
  for (auto _ : state) {
    // A single addition per item over all 2,000 positions, about the least work any card
    // computation can do.
    qint64 sum = 0;
    for (const ExpenseItem& item : room.store->items()) sum += item.grossCents;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_PositionsPassFloor)->Unit(benchmark::kMillisecond);

void BM_ReportListCards(benchmark::State& state) {
  Room room(true);
  ExpenseScreenParts parts;
  parts.store = room.store;
  setExpenseScreenParts(parts);
  ExpenseReportListController screen;
  screen.load();
  // Loading finishes through the event loop, so events are processed by hand until loading() turns
  // false. The limit of 1,000 turns prevents an endless wait; if it is reached, the row check
  // below reports the failure.
  for (int turn = 0; turn < 1000 && screen.loading(); ++turn) QCoreApplication::processEvents();
  if (screen.reports()->rowCountValue() != 40) throw std::runtime_error("the list shows no cards");
  int revision = room.store->revision();
  for (auto _ : state) {
    emit room.store->revisionChanged(++revision);
    // Only the first card is read back.
    benchmark::DoNotOptimize(screen.reports()->rowAt(0));
  }
  setExpenseScreenParts(std::nullopt);
}
BENCHMARK(BM_ReportListCards)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Set before the application is constructed, since the platform plugin is chosen there; an
  // existing value is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // Comes after QGuiApplication, which has by then removed Qt's own options from argv, so those
  // are not reported as unrecognised.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
