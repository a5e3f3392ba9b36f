// What a tally sheet costs on the UI thread in a space holding 50 sheets with 100 items each
// (5,000 item entries): the items of one sheet (TallyIndex::itemsOf), and the sheet screen's
// redraw after one stroke notice (the index invalidated, sheet and items read again, the one
// changed tile redrawn), beside one read of the item type alone (goal: both under 3 ms). Each
// round of the redraw one stroke is written first, outside the measured time. The redraw also
// after another member's stroke as a sync brings it, and every case again in a space whose vault
// is on, its sheets and items sealed (the spaces the app makes have it on): there the stroke
// arrives sealed through the sync's state step, as a watching sheet sees it.

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "backend/vault/vault_road.h"
#include "plugins/tally/tally_index.h"
#include "plugins/tally/tally_screens.h"
#include "run_task.h"
#include "vault_space.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <stdexcept>

using namespace diz::backend;
using diz::Json;

namespace {

constexpr int kSheets = 50;
constexpr int kItemsPerSheet = 100;
constexpr qsizetype kItemEntries = qsizetype{kSheets} * kItemsPerSheet;
const QString kSpace = QStringLiteral("!space:hs");
const QString kOwn = QStringLiteral("@me:hs");

QString sheetId(int i) {
  return QStringLiteral("s%1_%2").arg(i, 3, 10, QLatin1Char('0')).arg(i * 7, 4, 16, QLatin1Char('0'));
}

// Writes are accepted and never reach a server: they stay pending over the cached content.
QCoro::Task<void> writeLocally(QString, QString, QString, Json, std::optional<QString>) { co_return; }

struct Space {
  std::shared_ptr<AccountGraph> graph;
  std::optional<diz::bench::VaultSpace> vault;
  // The items as their writers wrote them, in plain.
  QList<FetchedStateEvent> itemEvents;

  explicit Space(bool vaultOn = false) {
    AccountGraph::Options options;
    options.homeServer = QStringLiteral("https://hs");
    options.clock = Clock([] { return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC); },
                          [](std::chrono::milliseconds, QObject*, const std::function<void()>&) {});
    // With the vault on the account's own vault road reads the sealed records; no case writes.
    if (!vaultOn) {
      options.makeRoad = [](RoomStateApi&, RoomStateFill&) {
        VaultRoad road;
        road.writeEncryptedState = &writeLocally;
        return road;
      };
    }
    graph = AccountGraph::create(std::move(options));
    graph->mirrorService().setSession(kOwn, std::nullopt, std::nullopt);
    DizRoom space;
    space.roomId = kSpace;
    space.name = QStringLiteral("Stammtischrunde");
    space.isSpace = true;
    space.membership = DizMembership::join;
    space.ownPowerLevel = 100;
    space.powerLevelKnown = true;
    if (vaultOn) vault.emplace(*graph, kSpace);
    graph->roomMirror().upsertRooms({space});

    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1'600'000'000'000, Qt::UTC);
    QList<FetchedStateEvent> sheets;
    QList<FetchedStateEvent> items;
    for (int s = 0; s < kSheets; ++s) {
      sheets.append({QStringLiteral("com.diz.bierdeckel"), sheetId(s), kOwn,
                     Json{{"name", "Deckel " + std::to_string(s)},
                          {"target_type", "channel"},
                          {"target_id", "!c" + std::to_string(s) + ":hs"},
                          {"order", s}},
                     at});
      for (int i = 0; i < kItemsPerSheet; ++i) {
        const QString key = sheetId(s) + QStringLiteral("_i%1_%2").arg(i).arg(i * 13, 4, 16, QLatin1Char('0'));
        items.append({QStringLiteral("com.diz.bierdeckel.item"), key, kOwn,
                      Json{{"bierdeckel_id", sheetId(s).toStdString()},
                           {"name", "Artikel " + std::to_string(i)},
                           {"price_cents", 100 + i},
                           {"count", i % 5},
                           {"order", kItemsPerSheet - i}},
                      at});
      }
    }
    itemEvents = items;
    StateCache& cache = graph->stateCache();
    cache.putType(kSpace, QStringLiteral("com.diz.bierdeckel"), diz::bench::asWritten(vault, kSpace, sheets));
    cache.putType(kSpace, QStringLiteral("com.diz.bierdeckel.item"), diz::bench::asWritten(vault, kSpace, items));
    cache.putType(
        kSpace, QStringLiteral("m.room.power_levels"),
        {{QStringLiteral("m.room.power_levels"), QString(), kOwn, Json{{"users", {{kOwn.toStdString(), 100}}}}, at}});
    if (vaultOn) {
      // The cache holds the items as the server hands them on: envelopes only.
      const std::optional<StateItems> cached = cache.statesOfType(kSpace, QStringLiteral("com.diz.bierdeckel.item"));
      for (const StateItems::Item& item : cached.value()) {
        if (!item.record.content.contains("ct")) throw std::runtime_error("an item was not sealed");
      }
    }
    DizBackend::install(std::make_unique<DizBackend>(graph));
  }
  ~Space() { DizBackend::uninstall(); }
};

void itemTypeReadFloor(benchmark::State& state, bool vaultOn) {
  Space space(vaultOn);
  RoomStateAccess& access = space.graph->roomStateAccess();
  // Once before the measured reads: with the vault on, the vault opens the sealed items here.
  benchmark::DoNotOptimize(access.readStates(kSpace, QStringLiteral("com.diz.bierdeckel.item")));
  for (auto _ : state) {
    const StateContentMap items = access.readStates(kSpace, QStringLiteral("com.diz.bierdeckel.item"));
    if (items.size() != kItemEntries) state.SkipWithError("items missing");
    benchmark::DoNotOptimize(items);
  }
}

void BM_TallyItemTypeReadFloor(benchmark::State& state) { itemTypeReadFloor(state, false); }
BENCHMARK(BM_TallyItemTypeReadFloor)->Unit(benchmark::kMicrosecond);

// The same read of the sealed items once the vault has opened them.
void BM_TallyItemTypeReadFloorVaultOn(benchmark::State& state) { itemTypeReadFloor(state, true); }
BENCHMARK(BM_TallyItemTypeReadFloorVaultOn)->Unit(benchmark::kMicrosecond);

// The floor of the redraws after a synced stroke: the same read right after one item changed as
// the sync's state step applies it (with the vault on, sealed outside the measured time).
void itemTypeReadAfterOneChangeFloor(benchmark::State& state, bool vaultOn) {
  Space space(vaultOn);
  RoomStateAccess& access = space.graph->roomStateAccess();
  benchmark::DoNotOptimize(access.readStates(kSpace, QStringLiteral("com.diz.bierdeckel.item")));
  int round = 0;
  for (auto _ : state) {
    FetchedStateEvent stroke = space.itemEvents[round % kItemEntries];
    stroke.content["count"] = 10 + round;
    ++round;
    QList<FetchedStateEvent> change{std::move(stroke)};
    diz::bench::applyChange(state, *space.graph, space.vault, kSpace, std::move(change));
    const StateContentMap items = access.readStates(kSpace, QStringLiteral("com.diz.bierdeckel.item"));
    if (items.size() != kItemEntries) state.SkipWithError("items missing");
    benchmark::DoNotOptimize(items);
  }
}

void BM_TallyItemTypeReadAfterOneChangeFloor(benchmark::State& state) { itemTypeReadAfterOneChangeFloor(state, false); }
BENCHMARK(BM_TallyItemTypeReadAfterOneChangeFloor)->Unit(benchmark::kMicrosecond);

void BM_TallyItemTypeReadAfterOneChangeFloorVaultOn(benchmark::State& state) {
  itemTypeReadAfterOneChangeFloor(state, true);
}
BENCHMARK(BM_TallyItemTypeReadAfterOneChangeFloorVaultOn)->Unit(benchmark::kMicrosecond);

void itemsOfOneSheet(benchmark::State& state, bool vaultOn) {
  Space space(vaultOn);
  diz::plugins::tally::TallyIndex& index = diz::plugins::tally::TallyIndex::of(*space.graph);
  // Once before the measured reads, as the sheet's first draw: the whole read, which teaches the
  // index the sheets' keys (with the vault on, the vault opens the sealed items here).
  benchmark::DoNotOptimize(index.itemsOf(kSpace, sheetId(kSheets / 2)));
  for (auto _ : state) {
    const QList<diz::plugins::tally::TallyItem> items = index.itemsOf(kSpace, sheetId(kSheets / 2));
    if (items.size() != kItemsPerSheet) state.SkipWithError("the sheet's items missing");
    benchmark::DoNotOptimize(items);
  }
}

void BM_TallyItemsOfOneSheet(benchmark::State& state) { itemsOfOneSheet(state, false); }
BENCHMARK(BM_TallyItemsOfOneSheet)->Unit(benchmark::kMicrosecond);

void BM_TallyItemsOfOneSheetVaultOn(benchmark::State& state) { itemsOfOneSheet(state, true); }
BENCHMARK(BM_TallyItemsOfOneSheetVaultOn)->Unit(benchmark::kMicrosecond);

void BM_TallySheetRedrawAfterStroke(benchmark::State& state) {
  Space space;
  diz::plugins::tally::TallySheetController screen;
  screen.setSpaceId(kSpace);
  screen.setSheetId(sheetId(kSheets / 2));
  if (screen.items()->rowCount() != kItemsPerSheet) state.SkipWithError("items missing");
  diz::plugins::tally::TallyIndex& index = diz::plugins::tally::TallyIndex::of(*space.graph);
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const diz::plugins::tally::TallyItem item = screen.shown().at(round % kItemsPerSheet);
    diz::testing::runTask(index.incrementItem(kSpace, item));
    ++round;
    state.ResumeTiming();
    // What the stroke notice runs: the index's lists dropped, the sheet read and redrawn.
    index.invalidate(kSpace);
    screen.reload();
    if (screen.items()->lastChanges().updated != 1) state.SkipWithError("the stroked tile was not redrawn alone");
  }
}
BENCHMARK(BM_TallySheetRedrawAfterStroke)->Unit(benchmark::kMicrosecond);

// The redraw after another member's stroke on one item of the open sheet, as the sync's state
// step applies it (with the vault on it arrives sealed; sealing is the writer's work, not
// measured); then what the notice runs, as above.
void redrawAfterSyncedStroke(benchmark::State& state, bool vaultOn) {
  Space space(vaultOn);
  diz::plugins::tally::TallySheetController screen;
  screen.setSpaceId(kSpace);
  screen.setSheetId(sheetId(kSheets / 2));
  if (screen.items()->rowCount() != kItemsPerSheet) state.SkipWithError("items missing");
  diz::plugins::tally::TallyIndex& index = diz::plugins::tally::TallyIndex::of(*space.graph);
  const qsizetype firstItem = static_cast<qsizetype>(kSheets / 2) * kItemsPerSheet;
  int round = 0;
  for (auto _ : state) {
    FetchedStateEvent stroke = space.itemEvents[firstItem + round % kItemsPerSheet];
    stroke.sender = QStringLiteral("@bea:hs");
    stroke.content["count"] = 10 + round;
    ++round;
    QList<FetchedStateEvent> change{std::move(stroke)};
    diz::bench::applyChange(state, *space.graph, space.vault, kSpace, std::move(change));
    index.invalidate(kSpace);
    screen.reload();
    if (screen.items()->lastChanges().updated != 1) state.SkipWithError("the stroked tile was not redrawn alone");
  }
}

void BM_TallySheetRedrawAfterSyncedStroke(benchmark::State& state) { redrawAfterSyncedStroke(state, false); }
BENCHMARK(BM_TallySheetRedrawAfterSyncedStroke)->Unit(benchmark::kMicrosecond);

void BM_TallySheetRedrawAfterSyncedStrokeVaultOn(benchmark::State& state) { redrawAfterSyncedStroke(state, true); }
BENCHMARK(BM_TallySheetRedrawAfterSyncedStrokeVaultOn)->Unit(benchmark::kMicrosecond);

}  // namespace
