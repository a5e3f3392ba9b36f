// Opening a room of 5,000 messages and paging back 30 at a time to its start. Each page is the
// core's whole window (up to 5,000 events), answered by the native double, decoded and converted
// on the timeline's preparing thread, applied by the room timeline and shown by the message
// list's model on the UI thread. Counters, in CPU time: of the UI thread a page on average and
// the last (largest) page, of that the visible rules and the model's update; of the other
// threads (the preparing thread and the double's) a page on average and the last page; and as
// the floor, the rows of the same messages built alone (no conversion, no comparison with the
// rows shown, no signals).

#include "backend/timeline/room_timeline.h"
#include "bridge/operations.h"
#include "chat/message_list_model.h"
#include "chat/message_visibility.h"
#include "double_bench.h"
#include "run_task.h"

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace diz::backend;
using namespace diz::bridge;
using diz::bench::processCpuMs;
using diz::bench::startBridge;
using diz::bench::theDouble;
using diz::bench::threadCpuMs;
using diz::bridge::testing::encodeAll;
using diz::bridge::testing::hex;

namespace {

constexpr int kMessages = 5000;
constexpr int kPage = RoomTimeline::kOlderPage;
const QString kRoom = QStringLiteral("!bench:vynora.example");

// A chat as people write it: four members, a photo every tenth message, reactions on some.
EventRecord eventAt(int n) {
  EventRecord e;
  e.eventId = QStringLiteral("$ereignis%1:vynora.example").arg(n);
  e.senderId = QStringLiteral("@mitglied%1:vynora.example").arg(n % 4);
  e.eventType = QStringLiteral("m.room.message");
  e.originServerTs = 1'700'000'000'000 + qint64(n) * 40'000;
  e.isMessage = true;
  e.sendState = DizSendezustand::bestaetigt;
  if (n % 10 == 0) {
    e.contentJson = QStringLiteral(R"({"msgtype":"m.image","body":"foto%1.jpg","url":"mxc://vynora.example/m%1",)"
                                   R"("info":{"mimetype":"image/jpeg","size":183211,"w":1280,"h":960}})")
                        .arg(n);
    e.body = QStringLiteral("foto%1.jpg").arg(n);
  } else {
    e.body = QStringLiteral("Nachricht %1: Treffen wir uns morgen um zehn am Vereinsheim?").arg(n);
    e.contentJson = QStringLiteral(R"({"msgtype":"m.text","body":"%1"})").arg(e.body);
  }
  if (n % 7 == 0) e.reactions = {ReactionRecord{QStringLiteral("👍"), e.senderId, QStringLiteral("$r%1").arg(n)}};
  return e;
}

// The window after `pages` pages back: the newest (pages + 1) * 30 events, oldest first.
QByteArray windowFrame(const QList<EventRecord>& all, int pages) {
  const qsizetype shown = std::min<qsizetype>(all.size(), qsizetype(pages + 1) * kPage);
  TimelinePage page{all.mid(all.size() - shown), shown < all.size(), 0};
  return hex("00") + encodeAll(page);
}

struct Frames {
  QList<QByteArray> windows;  // [0] the first window, [k] the one after k pages back
};

const Frames& frames() {
  static const Frames* const f = [] {
    auto* out = new Frames;
    QList<EventRecord> all;
    for (int n = 0; n < kMessages; ++n) all.append(eventAt(n));
    for (int k = 0; k * kPage < kMessages; ++k) out->windows.append(windowFrame(all, k));
    return out;
  }();
  return *f;
}

// A clock whose delayed calls never come: the watch loop's back-off after the double's
// unscripted wait parks it until the close.
Clock parkedClock() {
  return Clock({}, [](std::chrono::milliseconds, QObject*, const std::function<void()>&) {});
}

void BM_PageBackThroughARoomOf5000(benchmark::State& state) {
  startBridge();
  const Frames& f = frames();
  double pagesMs = 0, lastPageMs = 0, rulesMs = 0, modelMs = 0, floorMs = 0, otherMs = 0, lastOtherMs = 0;
  int pages = 0;
  for (auto _ : state) {
    theDouble().reset();
    theDouble().script(41, theDouble().handleReply(1));
    const DizSpiegel mirror = diz::testing::runTask(
        openMirrorAtStart(QStringLiteral("https://hs"), QString(), QStringLiteral("c"), QStringLiteral("r"), {},
                          QStringLiteral("/store"), std::nullopt, QStringLiteral("{}")));
    theDouble().script(105, hex("00"));
    theDouble().script(100, f.windows.front());
    const std::shared_ptr<RoomTimeline> timeline =
        diz::testing::runTask(RoomTimeline::open(kRoom, mirror, parkedClock()));

    diz::chat::MessageListModel model;
    const diz::chat::VisibilityContext context;
    QList<diz::chat::MessageListItem> floorRows;
    QObject::connect(timeline.get(), &RoomTimeline::changed, &model, [&] {
      const double start = threadCpuMs();
      const QList<DizMessage> visible = diz::chat::visibleMessagesOf(timeline->messageSnapshot(), context);
      const double ruled = threadCpuMs();
      model.show(visible);
      const double shown = threadCpuMs();
      rulesMs += ruled - start;
      modelMs += shown - ruled;
      floorRows = diz::chat::buildListItems(visible, false);
      floorMs += threadCpuMs() - shown;
    });
    model.show(diz::chat::visibleMessagesOf(timeline->messageSnapshot(), context));

    for (int k = 1; k < f.windows.size(); ++k) {
      theDouble().script(101, f.windows[k]);
      const double start = threadCpuMs();
      const double processStart = processCpuMs();
      diz::testing::runTask(timeline->loadOlder());
      const double spent = threadCpuMs() - start;
      const double elsewhere = processCpuMs() - processStart - spent;
      pagesMs += spent;
      lastPageMs = spent;
      otherMs += elsewhere;
      lastOtherMs = elsewhere;
      ++pages;
    }
    if (model.rowCount() < kMessages) state.SkipWithError("the list does not hold every message");
    theDouble().script(106, hex("00"));
    diz::testing::runTask(timeline->close());
    benchmark::DoNotOptimize(floorRows);
  }
  const double perPage = pages ? 1.0 / pages : 0.0;
  state.counters["page_ms"] = pagesMs * perPage;
  state.counters["last_page_ms"] = lastPageMs;
  state.counters["rules_ms"] = rulesMs * perPage;
  state.counters["model_ms"] = modelMs * perPage;
  state.counters["floor_rows_ms"] = floorMs * perPage;
  state.counters["other_threads_ms"] = otherMs * perPage;
  state.counters["last_other_threads_ms"] = lastOtherMs;
  state.counters["pages"] = double(pages) / double(state.iterations());
}
BENCHMARK(BM_PageBackThroughARoomOf5000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same pages decoded beforehand: what the timeline and the list do with a page once the
// bridge has handed it over.
void BM_ApplyDecodedPagesOf5000(benchmark::State& state) {
  startBridge();
  QList<TimelinePage> decoded;
  for (const QByteArray& frame : frames().windows) {
    diz::wire::Reader reader(reinterpret_cast<const std::uint8_t*>(frame.constData()) + 1,
                             std::size_t(frame.size() - 1), nullptr);
    TimelinePage page;
    readValue(reader, page);
    decoded.append(std::move(page));
  }
  double applyMs = 0, lastMs = 0, convertMs = 0;
  int pages = 0;
  for (auto _ : state) {
    RoomTimeline timeline(kRoom, DizSpiegel());
    diz::chat::MessageListModel model;
    const diz::chat::VisibilityContext context;
    QObject::connect(&timeline, &RoomTimeline::changed, &model,
                     [&] { model.show(diz::chat::visibleMessagesOf(timeline.messageSnapshot(), context)); });
    timeline.applyWindow(decoded.front(), false);
    for (qsizetype k = 1; k < decoded.size(); ++k) {
      const double start = threadCpuMs();
      timeline.applyWindow(decoded[k], true);
      const double converted = threadCpuMs();
      emit timeline.changed(DizTimelineChange{});
      const double spent = threadCpuMs() - start;
      convertMs += converted - start;
      applyMs += spent;
      lastMs = spent;
      ++pages;
    }
    if (model.rowCount() < kMessages) state.SkipWithError("the list does not hold every message");
  }
  const double perPage = pages ? 1.0 / pages : 0.0;
  state.counters["page_ms"] = applyMs * perPage;
  state.counters["last_page_ms"] = lastMs;
  state.counters["convert_ms"] = convertMs * perPage;
}
BENCHMARK(BM_ApplyDecodedPagesOf5000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
