// The timeline engine's hot paths at a realistic size: a room with 50,000 stored events (one in
// ten a reaction, one in fifty an edit), fed through storeSyncTimeline in sync-sized batches, and
// the window reads every refresh of an open timeline makes.
#include "timeline_fixture.h"

#include "store/database.h"
#include "timeline/timeline_store.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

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

// The batches as the sync hands them over, made before the clock runs: what is measured is
// storing them, not building the fixture.
std::vector<Json> allBatches() {
  std::vector<Json> out;
  out.reserve(kEvents / kBatch);
  for (int k = 0; k < kEvents; k += kBatch) out.push_back(batch(k, kBatch));
  return out;
}

void BM_StoreSyncBatches(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const std::vector<Json> batches = allBatches();
    TempStore dir;
    auto mirror = makeMirror(dir.dir(), "http://127.0.0.1:9", "", "@me:fake.test");
    state.ResumeTiming();
    for (const Json& b : batches) {
      store::Transaction tx(mirror->db());
      mirror->timelines().storeSyncTimeline(kRoom, b);
      tx.commit();
      mirror->timelines().cycleCommitted({kRoom});
    }
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_StoreSyncBatches)->Unit(benchmark::kMillisecond)->Iterations(1);

// The floors: the same rows into the same table, in as many transactions of the same size, with
// one prepared statement and nothing else: into an unencrypted file (range 0) and into a file
// encrypted as the store is (range 1). BM_StoreSyncBatches is read as a ratio to these.
struct Row {
  std::string eventId, sender, type, content, relType, relTarget, reactionKey;
  std::int64_t ts = 0;
};

std::vector<Row> rowsOf(const Json& timeline) {
  std::vector<Row> rows;
  for (const Json& e : timeline.at("events")) {
    Row r;
    r.eventId = e.at("event_id").get<std::string>();
    r.sender = e.at("sender").get<std::string>();
    r.type = e.at("type").get<std::string>();
    r.content = e.at("content").dump();
    r.ts = e.at("origin_server_ts").get<std::int64_t>();
    const Json& content = e.at("content");
    if (const auto rel = content.find("m.relates_to"); rel != content.end()) {
      r.relType = rel->value("rel_type", "");
      r.relTarget = rel->value("event_id", "");
      r.reactionKey = rel->value("key", "");
    }
    rows.push_back(std::move(r));
  }
  return rows;
}

void BM_StoreFloor(benchmark::State& state) {
  const bool encrypted = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::vector<Row>> batches;
    for (const Json& b : allBatches()) batches.push_back(rowsOf(b));
    TempStore dir;
    auto db = store::Database::open(dir.dir(), encrypted ? "dGVzdC1zY2hsdWVzc2Vs" : "");
    TimelineStore tables(*db);
    std::int64_t pos = 0;
    state.ResumeTiming();
    store::Statement insert = db->prepare(
        "INSERT INTO timeline_events (room_id, event_id, pos, sender, type, state_key, content, ts, txn_id,"
        " rel_type, rel_target, reaction_key, redacted, hidden) VALUES (?,?,?,?,?,NULL,?,?,NULL,?,?,?,0,0)");
    for (const std::vector<Row>& rows : batches) {
      store::Transaction tx(*db);
      for (const Row& r : rows) {
        insert.bind(1, kRoom).bind(2, r.eventId).bind(3, ++pos).bind(4, r.sender).bind(5, r.type);
        insert.bind(6, r.content).bind(7, r.ts).bind(8, r.relType).bind(9, r.relTarget).bind(10, r.reactionKey);
        insert.run();
        insert.reset();
      }
      tx.commit();
    }
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_StoreFloor)->ArgName("encrypted")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// Opening an existing encrypted store: the key derivation is most of it.
void BM_OpenExistingStore(benchmark::State& state) {
  TempStore dir;
  { store::Database::open(dir.dir(), "dGVzdC1zY2hsdWVzc2Vs")->exec("CREATE TABLE t (x)"); }
  for (auto _ : state) benchmark::DoNotOptimize(store::Database::open(dir.dir(), "dGVzdC1zY2hsdWVzc2Vs"));
}
BENCHMARK(BM_OpenExistingStore)->Unit(benchmark::kMillisecond);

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
