// What a tally sheet costs on the UI thread in a space holding 50 sheets with 100 items each
// (5,000 item entries): the items of one sheet (TallyIndex::itemsOf), and the sheet screen's
// redraw after one stroke notice (the index invalidated, sheet and items read again, the one
// changed tile redrawn), beside one read of the item type alone (goal: both under 3 ms). Each
// round of the redraw one stroke is written first, outside the measured time.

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

#include <benchmark/benchmark.h>

using namespace diz::backend;
using diz::Json;

namespace {

constexpr int kSheets = 50;
constexpr int kItemsPerSheet = 100;
const QString kSpace = QStringLiteral("!space:hs");
const QString kOwn = QStringLiteral("@me:hs");

QString sheetId(int i) {
  return QStringLiteral("s%1_%2").arg(i, 3, 10, QLatin1Char('0')).arg(i * 7, 4, 16, QLatin1Char('0'));
}

// Writes are accepted and never reach a server: they stay pending over the cached content.
QCoro::Task<void> writeLocally(QString, QString, QString, Json, std::optional<QString>) { co_return; }

struct Space {
  std::shared_ptr<AccountGraph> graph;

  Space() {
    AccountGraph::Options options;
    options.homeServer = QStringLiteral("https://hs");
    options.clock = Clock([] { return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC); },
                          [](std::chrono::milliseconds, QObject*, const std::function<void()>&) {});
    options.makeRoad = [](RoomStateApi&, RoomStateFill&) {
      VaultRoad road;
      road.writeEncryptedState = &writeLocally;
      return road;
    };
    graph = AccountGraph::create(std::move(options));
    graph->mirrorService().setSession(kOwn, std::nullopt, std::nullopt);
    DizRoom space;
    space.roomId = kSpace;
    space.name = QStringLiteral("Stammtischrunde");
    space.isSpace = true;
    space.membership = DizMembership::join;
    space.ownPowerLevel = 100;
    space.powerLevelKnown = true;
    graph->roomMirror().replaceRooms({space});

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
    StateCache& cache = graph->stateCache();
    cache.putType(kSpace, QStringLiteral("com.diz.bierdeckel"), sheets);
    cache.putType(kSpace, QStringLiteral("com.diz.bierdeckel.item"), items);
    cache.putType(
        kSpace, QStringLiteral("m.room.power_levels"),
        {{QStringLiteral("m.room.power_levels"), QString(), kOwn, Json{{"users", {{kOwn.toStdString(), 100}}}}, at}});
    DizBackend::install(std::make_unique<DizBackend>(graph));
  }
  ~Space() { DizBackend::uninstall(); }
};

void BM_TallyItemTypeReadFloor(benchmark::State& state) {
  Space space;
  for (auto _ : state) {
    const StateContentMap items =
        space.graph->roomStateAccess().readStates(kSpace, QStringLiteral("com.diz.bierdeckel.item"));
    if (items.size() != kSheets * kItemsPerSheet) state.SkipWithError("items missing");
    benchmark::DoNotOptimize(items);
  }
}
BENCHMARK(BM_TallyItemTypeReadFloor)->Unit(benchmark::kMicrosecond);

void BM_TallyItemsOfOneSheet(benchmark::State& state) {
  Space space;
  diz::plugins::tally::TallyIndex& index = diz::plugins::tally::TallyIndex::of(*space.graph);
  for (auto _ : state) {
    const QList<diz::plugins::tally::TallyItem> items = index.itemsOf(kSpace, sheetId(kSheets / 2));
    if (items.size() != kItemsPerSheet) state.SkipWithError("the sheet's items missing");
    benchmark::DoNotOptimize(items);
  }
}
BENCHMARK(BM_TallyItemsOfOneSheet)->Unit(benchmark::kMicrosecond);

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

}  // namespace
