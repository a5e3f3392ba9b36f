// What a board list and a board move cost on the UI thread. readBoards of a space with 1,000
// agenda config entries beside readStates of the same type alone (goal: under 2 ms); a move of a
// board's 1,000 entries to another channel (moveStateEntries: 1,000 writes to the target and
// 1,000 clearings at the source) beside 2,000 bare writeState calls (goal: under 300 ms).

#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "backend/vault/vault_road.h"
#include "plugins/framework/boards/move_state_entries.h"
#include "plugins/framework/boards/plugin_board.h"
#include "run_task.h"

#include <benchmark/benchmark.h>

using namespace diz::backend;
using diz::Json;

namespace {

constexpr int kEntries = 1000;
const QString kSpace = QStringLiteral("!space:hs");
const QString kFrom = QStringLiteral("!x:hs");
const QString kTo = QStringLiteral("!y:hs");
const QString kConfig = QStringLiteral("com.diz.agenda.config");
const QString kEntry = QStringLiteral("com.diz.agenda.eintrag");

// Pads to four digits, 7 giving e0007 and 999 giving e0999, so the keys sort as text in the order
// of their numbers.
QString keyOf(int i) { return QStringLiteral("e%1").arg(i, 4, 10, QLatin1Char('0')); }

// Writes are accepted and never reach a server: they stay pending over the cached content.
QCoro::Task<void> writeLocally(QString, QString, QString, Json, std::optional<QString>) { co_return; }

// Builds an account that works from its cache alone: time stands still, and the only road function
// set is the write that returns at once.
std::shared_ptr<AccountGraph> localAccount() {
  AccountGraph::Options options;
  options.homeServer = QStringLiteral("https://hs");
  // The second function drops its callback, so work scheduled through this clock never runs and
  // cannot disturb a measurement.
  options.clock = Clock([] { return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC); },
                        [](std::chrono::milliseconds, QObject*, const std::function<void()>&) {});
  options.makeRoad = [](RoomStateApi&, RoomStateFill&) {
    VaultRoad road;
    road.writeEncryptedState = &writeLocally;
    return road;
  };
  std::shared_ptr<AccountGraph> graph = AccountGraph::create(std::move(options));
  graph->mirrorService().setSession(QStringLiteral("@me:hs"), std::nullopt, std::nullopt);
  return graph;
}

// Builds the whole list first and hands it over in one putType call. The sender is another user
// than the session's, and the event time lies before the fixed clock.
void fill(StateCache& cache, const QString& room, const QString& type, const std::function<Json(int)>& content) {
  QList<FetchedStateEvent> events;
  for (int i = 0; i < kEntries; ++i) {
    events.append({type, keyOf(i), QStringLiteral("@other:hs"), content(i),
                   QDateTime::fromMSecsSinceEpoch(1'600'000'000'000, Qt::UTC)});
  }
  cache.putType(room, type, events);
}

struct Space {
  std::shared_ptr<AccountGraph> graph = localAccount();
  Space() {
    fill(graph->stateCache(), kSpace, kConfig, [](int i) {
      // 7919 shares no factor with 1,000, so each order from 0 to 999 occurs once but scattered: i
      // = 1 gives 919, i = 2 gives 838. Key order and board order therefore differ. The largest
      // product, about 7.9 million, fits an int.
      return Json{{"name", "Agenda " + std::to_string(i)}, {"ziel_id", "!x:hs"}, {"order", (i * 7919) % kEntries}};
    });
    fill(graph->stateCache(), kFrom, kEntry, [](int i) {
      // Entries alternate between two boards, 500 each; the filter of the move decides whether
      // both count.
      return Json{{"brett_id", i % 2 == 0 ? "b1" : "b2"}, {"titel", "Eintrag " + std::to_string(i)}};
    });
    // Gives the target an explicit empty list, so the cache has been told about this type in both
    // channels before anything is written.
    graph->stateCache().putType(kTo, kEntry, {});
  }
};

void BM_ReadStatesFloor(benchmark::State& state) {
  Space space;
  for (auto _ : state) {
    const StateContentMap entries = space.graph->roomStateAccess().readStates(kSpace, kConfig);
    // The check and the release of the map are timed as well; BM_ReadBoards has the same shape, so
    // the two figures stay comparable.
    if (entries.size() != kEntries) state.SkipWithError("entries missing");
    benchmark::DoNotOptimize(entries);
  }
}
BENCHMARK(BM_ReadStatesFloor)->Unit(benchmark::kMicrosecond);

void BM_ReadBoards(benchmark::State& state) {
  Space space;
  const diz::plugins::BoardReadRule rule{kConfig, QStringLiteral("Agenda"), false, {}};
  for (auto _ : state) {
    const QList<diz::plugins::PluginBoard> boards =
        diz::plugins::readBoards(space.graph->roomStateAccess(), kSpace, rule);
    if (boards.size() != kEntries) state.SkipWithError("boards missing");
    benchmark::DoNotOptimize(boards);
  }
}
BENCHMARK(BM_ReadBoards)->Unit(benchmark::kMicrosecond);

void BM_BareWritesFloor(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    // A new Space for each iteration, because the writes stay pending in the graph and would pile
    // up over the next round.
    auto space = std::make_unique<Space>();
    RoomStateAccess& access = space->graph->roomStateAccess();
    state.ResumeTiming();
    for (int i = 0; i < kEntries; ++i) {
      // Each write is run to its end before the next starts. This floor therefore pays for 2,000
      // runTask calls, where the move below needs one.
      diz::testing::runTask(access.writeState(kTo, kEntry, keyOf(i), Json{{"brett_id", "b1"}}));
      // The empty object is how an entry is cleared at the source.
      diz::testing::runTask(access.writeState(kFrom, kEntry, keyOf(i), Json::object()));
    }
    state.PauseTiming();
    // Torn down while the clock is paused. Left to the end of the scope, the destructor would run
    // after ResumeTiming and be counted.
    space.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BareWritesFloor)->Unit(benchmark::kMillisecond);

void BM_MoveStateEntries(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    // The move empties the source, so a Space used twice would have no full set of 1,000 entries
    // left to move.
    auto space = std::make_unique<Space>();
    // Every entry belongs to the moved board.
    diz::plugins::EntryFilter all = [](const QString&, const Json&) { return true; };
    state.ResumeTiming();
    // The target channel is passed first and the source last; swapping them would read from the
    // empty channel. The filter accepts b1 and b2 alike, so all 1,000 entries go; one that kept b1
    // alone would move 500 and fail the check.
    const diz::plugins::MoveCounts counts = diz::testing::runTask(diz::plugins::moveStateEntries(
        diz::plugins::StateDoor::of(space->graph->roomStateAccess()), all, kTo, kSpace, kEntry, kFrom));
    if (counts.moved != kEntries) state.SkipWithError("entries not moved");
    state.PauseTiming();
    space.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MoveStateEntries)->Unit(benchmark::kMillisecond);

}  // namespace
