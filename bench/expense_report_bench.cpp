// What the expense reports cost (goal for the rebuild: under 5 ms):
// - the store's rebuild on every timeline change: 3,000 messages with 40 reports (each changed
//   once), 600 items (300 of them changed once), 300 receipt photos, settings and profile
//   versions and chat, beside one pass grouping the report and item versions alone;
// - the report's PDF for 200 items and 50 receipt photos of 1600 × 1600 (built and written),
//   beside decoding the 50 photos alone; the process's peak memory afterwards as "peak_MiB".

#include "backend/timeline/room_timeline.h"
#include "fed_timeline_parts.h"
#include "plugins/expense_report/expense_report_pdf.h"
#include "plugins/expense_report/expense_report_store.h"
#include "plugins/framework/history/record_fold.h"
#include "run_task.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

using namespace diz;
using namespace diz::plugins::expense_report;

namespace {

const QString kRoom = QStringLiteral("!reisekosten:hs");
const QString kMe = QStringLiteral("@ich:hs");

// Linux gives ru_maxrss in KiB, hence the division by 1024. The value is the highest point since
// the process started and never falls, so a later benchmark also reports the peaks of those before
// it.
double peakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Wraps content as a confirmed event sent by the own user. The number is padded to five digits, 42
// becoming "$e00042", so ids also sort in sending order up to 99999.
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

// Depends on i alone, so a second call with the same number yields the same content. Item 43
// belongs to report-3, is a receipt over 1043 cents and is dated 2024-08-16. Days stop at 28,
// which keeps the date valid in every month.
ExpenseItem itemNumber(int i) {
  ExpenseItem item;
  item.id = QStringLiteral("item-%1").arg(i);
  item.reportId = QStringLiteral("report-%1").arg(i % 40);
  item.kind = i % 3 == 0 ? ExpenseItemKind::mileage : ExpenseItemKind::receipt;
  item.date = QDateTime(QDate(2024, 1 + i % 12, 1 + i % 28), QTime(0, 0));
  item.description = QStringLiteral("Position %1").arg(i);
  item.createdAt = 1'700'000'000'000 + i;
  item.grossCents = 1000 + i;
  item.km = 10.5 + i;
  return item;
}

// Oldest first, as the core gives a window.
bridge::TimelinePage history() {
  // n and ms advance together with each record, so no two events share an id or a timestamp, and
  // the page is in time order.
  bridge::TimelinePage page;
  qint64 ms = 1'700'000'000'000;
  int n = 0;
  for (int v = 0; v < 10; ++v) {
    page.events.append(record(n++, kSettingsType, ExpenseSettings{}.toJson(), ms++));
    page.events.append(record(n++, kProfileType, ExpenseProfile{}.toJson(), ms++));
  }
  // The version is the outer loop, so all 40 first versions come before any second one, and the
  // two versions of a report lie 40 events apart.
  for (int version = 0; version < 2; ++version) {
    for (int r = 0; r < 40; ++r) {
      ExpenseReport report;
      report.id = QStringLiteral("report-%1").arg(r);
      report.title = QStringLiteral("Reise %1 v%2").arg(r).arg(version);
      // Read before ms++ below, so the report's own time equals the timestamp of its event.
      report.updatedAt = ms;
      page.events.append(record(n++, kReportType, report.toJson(), ms++));
    }
  }
  // The last 300 rounds repeat the ids 0 to 299: i = 650 is item-50 again. That makes 900 events
  // for 600 items, 300 of them with two versions.
  for (int i = 0; i < 900; ++i) {
    const int id = i < 600 ? i : i - 600;
    page.events.append(record(n++, kItemType, itemNumber(id).toJson(), ms++));
  }
  // Photo p refers to item 2p, so the 300 photos belong to the items with even numbers, up to
  // item-598.
  for (int p = 0; p < 300; ++p) {
    const Json photo{{"msgtype", "m.image"},
                     {"body", "beleg.jpg"},
                     {"url", QStringLiteral("mxc://hs/beleg%1").arg(p).toStdString()},
                     {"info", {{"size", 200000}, {"mimetype", "image/jpeg"}}},
                     {kReceiptItemKey, QStringLiteral("item-%1").arg(p * 2).toStdString()}};
    page.events.append(record(n++, QStringLiteral("m.room.message"), photo, ms++));
  }
  // 20 settings and profile versions, 80 report versions, 900 item versions and 300 photos make
  // 1,300 events; chat fills the remaining 1,700. Adding records above reduces the chat and leaves
  // the total at 3,000.
  while (n < 3000) {
    page.events.append(
        record(n++, QStringLiteral("m.room.message"), Json{{"msgtype", "m.text"}, {"body", "Notiz"}}, ms++));
  }
  page.hasOlder = false;
  return page;
}

struct Room {
  std::shared_ptr<backend::RoomTimeline> timeline =
      std::make_shared<backend::RoomTimeline>(kRoom, bridge::DizSpiegel{});
  std::shared_ptr<ExpenseReportStore> store;

  Room() {
    // The window goes in before the store is loaded, so that ensureLoaded finds the whole history
    // to fold.
    timeline->applyWindow(history(), true);
    store = std::make_shared<ExpenseReportStore>([]() -> QCoro::Task<std::optional<QString>> { co_return kRoom; },
                                                 bench::fedTimelineParts(timeline, kMe));
    diz::testing::runTask(store->ensureLoaded());
    // 40 and 600 are the counts after folding; 80 or 900 would mean that versions were taken as
    // separate records. The constructor throws, so no benchmark measures a store that is empty or
    // wrongly folded.
    if (store->reports().size() != 40 || store->items().size() != 600)
      throw std::runtime_error("the store did not fold the room");
  }
};

void BM_GroupingPassFloor(benchmark::State& state) {
  Room room;
  for (auto _ : state) {
    // The snapshot is taken inside the loop and thus belongs to the floor.
    const QList<backend::DizMessage> snapshot = room.timeline->messageSnapshot();
    const plugins::RecordGroups reports = plugins::groupRecordEvents(snapshot, kReportType, "report_id");
    const plugins::RecordGroups items = plugins::groupRecordEvents(snapshot, kItemType, "item_id");
    benchmark::DoNotOptimize(reports.size() + items.size());
  }
}
BENCHMARK(BM_GroupingPassFloor)->Unit(benchmark::kMillisecond);

void BM_StoreRebuild(benchmark::State& state) {
  Room room;
  for (auto _ : state) {
    room.store->rebuild();
    benchmark::DoNotOptimize(room.store->items().size());
  }
}
BENCHMARK(BM_StoreRebuild)->Unit(benchmark::kMillisecond);

QByteArray receiptPhoto() {
  // The pixels start out uninitialised; the gradient fill covers the whole image before the text
  // is drawn. Drawing text needs the QGuiApplication, so this may only be called once main has
  // created it.
  QImage image(1600, 1600, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, 1600, 1600);
  gradient.setColorAt(0, QColor(0xF0, 0xE0, 0xC0));
  gradient.setColorAt(1, QColor(0x30, 0x50, 0x90));
  painter.fillRect(image.rect(), gradient);
  for (int line = 0; line < 60; ++line)
    painter.drawText(100, 100 + line * 24, QStringLiteral("Beleg Zeile %1").arg(line));
  // The painter must let go of the image before it is saved.
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 85);
  return bytes;
}

struct PdfInputs {
  QList<ExpenseItem> items;
  QList<QPair<ExpenseItem, QByteArray>> photos;
  ExpenseReport report;

  PdfInputs() {
    for (int i = 0; i < 200; ++i) items.append(itemNumber(i));
    const QByteArray photo = receiptPhoto();
    // All 50 entries share the bytes of one JPEG, as QByteArray copies are implicitly shared. The
    // input holds the photo once, while decoding still does the full work 50 times.
    for (int p = 0; p < 50; ++p) photos.append({items.at(p), photo});
    report.id = QStringLiteral("report-0");
    report.title = QStringLiteral("Messe");
  }
};

// Built on first use and not at program start, because the photo can only be painted after main
// has set up the application.
const PdfInputs& pdfInputs() {
  static const PdfInputs inputs;
  return inputs;
}

void BM_DecodePhotosFloor(benchmark::State& state) {
  const PdfInputs& in = pdfInputs();
  for (auto _ : state) {
    qint64 pixels = 0;
    for (const auto& photo : in.photos) {
      QImage image;
      image.loadFromData(photo.second);
      pixels += qint64(image.width()) * image.height();
    }
    benchmark::DoNotOptimize(pixels);
  }
  state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(BM_DecodePhotosFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReportPdf(benchmark::State& state) {
  const PdfInputs& in = pdfInputs();
  const ExpenseSettings settings;
  // Computed once before the loop, so the totals are not part of the PDF's time.
  const ExpenseTotals totals = computeExpenseTotals(in.items, settings);
  qint64 bytes = 0;
  for (auto _ : state) {
    // Building and writing both lie inside the loop; bytes keeps the size of the last document for
    // the counter below.
    const auto document = buildExpenseReportPdf(in.items, ExpenseProfile{}, in.photos, in.report, settings,
                                                shared::loadPdfFonts(), totals);
    bytes = shared::renderPdf(*document).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["peak_MiB"] = peakMiB();
  state.counters["pdf_KiB"] = double(bytes) / 1024.0;
}
BENCHMARK(BM_ReportPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  // Has to be set before QGuiApplication is constructed, which picks the platform plugin. A value
  // from the environment takes precedence.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
