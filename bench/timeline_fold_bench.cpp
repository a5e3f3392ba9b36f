// What a rebuild of a timeline-backed plugin store costs on the UI thread: the fold of 3,000
// messages of four record types (lists under the author rule, entries, votes under the voter
// filter, boxes), of which a third are older versions of their records, beside taking the
// timeline's message snapshot alone (goal: the fold under 5 ms), and beside one pass over the
// snapshot that reads each message's type. The rebuild runs on every
// change notice of the timeline, so it is measured after the first one (whose clean-up
// redactions are started once).

#include "probe_record_store.h"

#include "backend/timeline/room_timeline.h"

#include <benchmark/benchmark.h>

using namespace diz;
using diz::testing::ProbeRecordStore;

namespace {

constexpr int kPerType = 750;
const QString kRoom = QStringLiteral("!raum:hs");
const QString kMe = QStringLiteral("@ich:hs");

bridge::EventRecord record(const QString& eventId, const QString& type, const QString& sender, const Json& content,
                           qint64 ms) {
  bridge::EventRecord event;
  event.eventId = eventId;
  event.senderId = sender;
  event.eventType = type;
  event.contentJson = QString::fromStdString(content.dump());
  event.originServerTs = ms;
  event.sendState = bridge::DizSendezustand::bestaetigt;
  return event;
}

// Oldest first, as the core gives a window: per type 500 records, 250 of them with an older
// version before the newest.
bridge::TimelinePage history() {
  bridge::TimelinePage page;
  qint64 ms = 1'700'000'000'000;
  int n = 0;
  const QList<QString> types = {testing::kProbeList, testing::kProbeEntry, testing::kProbeVote, testing::kProbeBox};
  for (const QString& type : types) {
    for (int i = 0; i < kPerType; ++i) {
      // Versions 0..499 are the records' first versions; 500..749 newer versions of 0..249.
      const int recordIndex = i < 500 ? i : i - 500;
      const std::string voter = "@m" + std::to_string(recordIndex) + ":hs";
      Json content;
      QString sender = kMe;
      if (type == testing::kProbeVote) {
        sender = QString::fromStdString(voter);
        content = Json{{"id", "L:" + voter}, {"list_id", "L"}, {"voter", voter}, {"wahl", i}};
      } else {
        content =
            Json{{"id", "r" + std::to_string(recordIndex)}, {"name", "Eintrag"}, {"menge", i}, {"erledigt", false}};
      }
      page.events.append(record(QStringLiteral("$e%1").arg(n++), type, sender, content, ms++));
    }
  }
  page.hasOlder = false;
  return page;
}

plugins::TimelineStoreParts parts(const std::shared_ptr<backend::RoomTimeline>& timeline) {
  plugins::TimelineStoreParts parts;
  parts.openTimeline = [timeline](const QString&) -> QCoro::Task<std::shared_ptr<backend::RoomTimeline>> {
    return [](std::shared_ptr<backend::RoomTimeline> t) -> QCoro::Task<std::shared_ptr<backend::RoomTimeline>> {
      co_return t;
    }(timeline);
  };
  parts.loadOlder = [](std::shared_ptr<backend::RoomTimeline>) -> QCoro::Task<void> { co_return; };
  parts.redact = [](QString, QString, std::optional<QString>) -> QCoro::Task<void> { co_return; };
  parts.ownUserId = [] { return std::optional<QString>(kMe); };
  parts.memberLevel = [](const QString&, const QString&) -> qint64 { return 0; };
  return parts;
}

struct Loaded {
  std::shared_ptr<backend::RoomTimeline> timeline =
      std::make_shared<backend::RoomTimeline>(kRoom, bridge::DizSpiegel{});
  std::shared_ptr<ProbeRecordStore> store;

  Loaded() {
    timeline->applyWindow(history(), true);
    plugins::TimelineStoreOptions options = ProbeRecordStore::options();
    options.marksRoomRead = false;
    store = std::make_shared<ProbeRecordStore>(kRoom, parts(timeline), options);
    store->ensureLoaded();
    if (!store->isHistoryComplete() || store->entries.size() != 500 ||
        store->votes.value(QStringLiteral("L")).size() != 500) {
      throw std::runtime_error("the store did not fold the history");
    }
  }
};

void BM_MessageSnapshotFloor(benchmark::State& state) {
  Loaded loaded;
  for (auto _ : state) {
    QList<backend::DizMessage> snapshot = loaded.timeline->messageSnapshot();
    benchmark::DoNotOptimize(snapshot);
  }
}
BENCHMARK(BM_MessageSnapshotFloor)->Unit(benchmark::kMicrosecond);

// A second floor: the snapshot and one pass that reads each message's type, as any fold must.
void BM_SnapshotPassFloor(benchmark::State& state) {
  Loaded loaded;
  for (auto _ : state) {
    const QList<backend::DizMessage> snapshot = loaded.timeline->messageSnapshot();
    int ofTheFamily = 0;
    for (const backend::DizMessage& message : snapshot)
      ofTheFamily += message.eventType == testing::kProbeEntry ? 1 : 0;
    benchmark::DoNotOptimize(ofTheFamily);
  }
}
BENCHMARK(BM_SnapshotPassFloor)->Unit(benchmark::kMicrosecond);

void BM_Fold(benchmark::State& state) {
  Loaded loaded;
  for (auto _ : state) {
    loaded.store->rebuild();
    benchmark::DoNotOptimize(loaded.store->entries);
  }
  state.counters["messages"] = double(loaded.timeline->messageSnapshot().size());
  state.counters["records"] = double(loaded.store->lists.size() + loaded.store->entries.size() + 500 + 500);
}
BENCHMARK(BM_Fold)->Unit(benchmark::kMicrosecond);

}  // namespace
