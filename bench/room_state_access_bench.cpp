// What a plugin screen pays to redraw: reading the 500 items of one state type through
// RoomStateAccess while 100 of them have writes on their way. Goal: under 1 ms for all 500.

#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "backend/vault/vault_road.h"

#include <benchmark/benchmark.h>

using namespace diz::backend;
using diz::Json;

namespace {

constexpr int kItems = 500;
constexpr int kPendingWrites = 100;
const QString kRoom = QStringLiteral("!plugin:hs");
const QString kType = QStringLiteral("com.diz.todo");

QString itemKey(int i) { return QStringLiteral("item%1").arg(i, 4, 10, QLatin1Char('0')); }

// Writes are accepted and never reach a server: they stay pending over the cached content.
QCoro::Task<void> writeLocally(QString, QString, QString, Json, std::optional<QString>) { co_return; }

diz::backend::VaultRoad localRoad() {
  diz::backend::VaultRoad road;
  road.writeEncryptedState = &writeLocally;
  return road;
}

// The account as the app builds it, without a mirror or a native session.
std::shared_ptr<AccountGraph> localAccount() {
  AccountGraph::Options options;
  options.homeServer = QStringLiteral("https://hs");
  // Notices would need an event loop; the reads are what is measured.
  options.clock = Clock([] { return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC); },
                        [](std::chrono::milliseconds, QObject*, const std::function<void()>&) {});
  options.makeRoad = [](RoomStateApi&, RoomStateFill&) { return localRoad(); };
  std::shared_ptr<AccountGraph> graph = AccountGraph::create(std::move(options));
  graph->mirrorService().setSession(QStringLiteral("@me:hs"), std::nullopt, std::nullopt);
  return graph;
}

struct Road {
  std::shared_ptr<AccountGraph> graph = localAccount();
  StateCache& cache = graph->stateCache();
  RoomStateAccess& access = graph->roomStateAccess();

  Road() {
    QList<FetchedStateEvent> items;
    for (int i = 0; i < kItems; ++i) {
      items.append({kType, itemKey(i), QStringLiteral("@other:hs"),
                    Json{{"title", "Eintrag " + std::to_string(i)}, {"done", false}, {"order", i}},
                    QDateTime::fromMSecsSinceEpoch(1'600'000'000'000, Qt::UTC)});
    }
    cache.putType(kRoom, kType, items);
    // Every fifth item has a write on its way.
    for (int i = 0; i < kPendingWrites; ++i) {
      const int item = i * (kItems / kPendingWrites);
      access.writeState(kRoom, kType, itemKey(item),
                        Json{{"title", "geändert " + std::to_string(item)}, {"done", true}, {"order", item}});
    }
  }
};

void BM_ReadStateOfEachItem(benchmark::State& state) {
  Road road;
  QList<QString> keys;
  for (int i = 0; i < kItems; ++i) keys.append(itemKey(i));
  for (auto _ : state) {
    int pending = 0;
    for (const QString& key : keys) {
      const std::optional<Json> content = road.access.readState(kRoom, kType, key);
      pending += content && content->at("done").get<bool>() ? 1 : 0;
    }
    if (pending != kPendingWrites) state.SkipWithError("the pending writes do not show");
    benchmark::DoNotOptimize(pending);
  }
  state.SetItemsProcessed(state.iterations() * kItems);
  state.counters["pending"] = double(road.access.pendingWriteCount());
}
BENCHMARK(BM_ReadStateOfEachItem)->Unit(benchmark::kMicrosecond);

void BM_ReadStatesOfTheType(benchmark::State& state) {
  Road road;
  for (auto _ : state) {
    const StateContentMap items = road.access.readStates(kRoom, kType);
    if (items.size() != kItems) state.SkipWithError("items missing");
    benchmark::DoNotOptimize(items);
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ReadStatesOfTheType)->Unit(benchmark::kMicrosecond);

}  // namespace
