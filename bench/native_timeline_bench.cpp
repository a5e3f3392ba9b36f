// The timeline engine's hot paths at a realistic size: a room with 50,000 stored events (one in
// ten a reaction, one in fifty an edit), fed through storeSyncTimeline in sync-sized batches, and
// the window reads every refresh of an open timeline makes.
#include "timeline_fixture.h"

#include <benchmark/benchmark.h>

namespace diz::native {
namespace {

using namespace testing;

constexpr int kEvents = 50000;
constexpr int kBatch = 100;
const std::string kRoom = "!bench:fake.test";

Json batch(int start, int count) {
  Json events = Json::array();
  for (int k = start; k < start + count; ++k) {
    const std::string id = "$e" + std::to_string(k);
    if (k % 10 == 9) {
      events.push_back(reactionEvent(id, "@b:x", "$e" + std::to_string(k - 1), "👍", k));
    } else if (k % 50 == 49) {
      events.push_back(editEvent(id, "@a:x", "$e" + std::to_string(k - 3), "neu " + id, k));
    } else {
      events.push_back(messageEvent(id, k % 2 ? "@a:x" : "@b:x", "Nachricht " + id, k));
    }
  }
  return syncTimeline(std::move(events), false, "p" + std::to_string(start));
}

void store(MirrorObject& mirror, int start, int count) {
  store::Transaction tx(mirror.db());
  mirror.timelines().storeSyncTimeline(kRoom, batch(start, count));
  tx.commit();
  mirror.timelines().cycleCommitted({kRoom});
}

struct Filled {
  TempStore dir;
  Ref<MirrorObject> mirror = makeMirror(dir.dir(), "http://127.0.0.1:9", "", "@me:fake.test");
  Filled() {
    for (int k = 0; k < kEvents; k += kBatch) store(*mirror, k, kBatch);
  }
};

Filled& filled() {
  static Filled f;
  return f;
}

void BM_StoreSyncBatches(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    TempStore dir;
    auto mirror = makeMirror(dir.dir(), "http://127.0.0.1:9", "", "@me:fake.test");
    state.ResumeTiming();
    for (int k = 0; k < kEvents; k += kBatch) store(*mirror, k, kBatch);
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_StoreSyncBatches)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WindowOfOpenTimeline(benchmark::State& state) {
  TimelineHub& hub = filled().mirror->timelines();
  hub.openTimeline(kRoom);
  for (auto _ : state) benchmark::DoNotOptimize(hub.window(kRoom));
  hub.closeTimeline(kRoom);
}
BENCHMARK(BM_WindowOfOpenTimeline)->Unit(benchmark::kMicrosecond);

void BM_WindowAfterPagingBack(benchmark::State& state) {
  TimelineHub& hub = filled().mirror->timelines();
  hub.openTimeline(kRoom);
  hub.loadOlder(kRoom, static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(hub.window(kRoom));
  state.counters["events"] = static_cast<double>(hub.window(kRoom).events.size());
  hub.closeTimeline(kRoom);
}
BENCHMARK(BM_WindowAfterPagingBack)->Arg(470)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace diz::native
