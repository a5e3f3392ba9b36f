// What the sprint item editor's findItem and the planning page's backlog cost for a planning of
// 400 items (half of them in the backlog, the rest spread over 12 sprints) read through the
// account's room state access from its cache, beside one readStates of the items' type alone
// (goal: under 2 ms per build); and one build of the planning page's two tabs with a linked board
// of 300 cards, beside one readStates of the items and one of the cards (goal: under 6 ms). The
// account's creator guard has seen the items once, as on a page that rebuilds. The backlog also
// after one item changed, there also in a space whose vault is on and its records sealed.

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/screens/keyed_row_model.h"
#include "plugins/sprint/sprint_planning_model.h"
#include "plugins/sprint/sprint_records.h"
#include "plugins/sprint/sprint_screens.h"
#include "plugins/sprint/sprint_service.h"
#include "vault_space.h"

#include <benchmark/benchmark.h>

#include <optional>

using namespace diz::backend;
using diz::Json;

namespace {

constexpr int kItems = 400;
constexpr int kSprints = 12;
constexpr int kCards = 300;
const QString kSpace = QStringLiteral("!space:hs");
const QDateTime kSent = QDateTime::fromMSecsSinceEpoch(1'600'000'000'000, Qt::UTC);

std::shared_ptr<AccountGraph> localAccount() {
  AccountGraph::Options options;
  options.homeServer = QStringLiteral("https://hs");
  options.clock = Clock([] { return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC); },
                        [](std::chrono::milliseconds, QObject*, const std::function<void()>&) {});
  std::shared_ptr<AccountGraph> graph = AccountGraph::create(std::move(options));
  graph->mirrorService().setSession(QStringLiteral("@me:hs"), std::nullopt, std::nullopt);
  return graph;
}

struct Planning {
  std::shared_ptr<AccountGraph> graph = localAccount();
  std::optional<diz::bench::VaultSpace> vault;
  std::unique_ptr<diz::sprint::SprintService> service;
  std::unique_ptr<diz::sprint::SprintPlanningModel> model;
  QList<FetchedStateEvent> itemEvents;
  explicit Planning(bool vaultOn = false) {
    if (vaultOn) vault.emplace(*graph, kSpace);
    QList<FetchedStateEvent> sprints;
    for (int s = 0; s < kSprints; ++s) {
      const Json content{
          {"name", "Sprint " + std::to_string(s)},
          {"goal", ""},
          {"start_date", nullptr},
          {"end_date", nullptr},
          {"status", s < 10 ? "done" : "active"},
          {"created_by", "@me:hs"},
          {"created_at", "2025-01-" + std::string(s < 9 ? "0" : "") + std::to_string(s + 1) + "T10:00:00.000Z"},
          {"planning_id", "p1"}};
      sprints.append(
          {diz::sprint::kSprintType, QStringLiteral("sprint_%1").arg(s), QStringLiteral("@me:hs"), content, kSent});
    }
    QList<FetchedStateEvent> items;
    for (int i = 0; i < kItems; ++i) {
      Json shares = Json::array();
      if (i % 2 == 1) shares.push_back(Json{{"sprint_id", "sprint_" + std::to_string(i % kSprints)}, {"minutes", 90}});
      const std::string author = "@m" + std::to_string(i % 20) + ":hs";
      const Json content{{"title", "Item " + std::to_string(i)},
                         {"description", "Eine Beschreibung, die etwas länger ist als ein Titel."},
                         {"points", 3},
                         {"priority", i % 3 == 0 ? "high" : "low"},
                         {"allocations", shares},
                         {"sprint_id", ""},
                         {"assignee", author},
                         {"estimated_minutes", 240},
                         {"remaining_minutes", -60},
                         {"status", "todo"},
                         {"created_by", author},
                         {"created_at", "2025-01-01T10:00:00.000Z"},
                         {"deleted", false},
                         {"kanban_card_id", i % 4 == 0 ? "card_" + std::to_string(i) : std::string()},
                         {"planning_id", "p1"}};
      items.append(
          {diz::sprint::kItemType, QStringLiteral("item_%1").arg(i), QString::fromStdString(author), content, kSent});
    }
    QList<FetchedStateEvent> cards;
    for (int c = 0; c < kCards; ++c) {
      const Json content{{"title", "Karte " + std::to_string(c)},
                         {"description", "Was auf der Karte steht, eine Zeile."},
                         {"column_id", "col_" + std::to_string(c % 4)},
                         {"order", c},
                         {"assignee_id", ""},
                         {"estimated_minutes", 120},
                         {"board_id", "team"},
                         {"attachments", Json::array()}};
      cards.append({QStringLiteral("com.diz.kanban.card"), QStringLiteral("card_%1").arg(c * 2),
                    QStringLiteral("@me:hs"), content, kSent});
    }
    graph->stateCache().putType(kSpace, QStringLiteral("com.diz.kanban.card"),
                                diz::bench::asWritten(vault, kSpace, std::move(cards)));
    itemEvents = items;
    graph->stateCache().putType(kSpace, diz::sprint::kItemType, diz::bench::asWritten(vault, kSpace, std::move(items)));
    graph->stateCache().putType(kSpace, diz::sprint::kSprintType,
                                diz::bench::asWritten(vault, kSpace, std::move(sprints)));
    graph->stateCache().putType(kSpace, QStringLiteral("m.room.power_levels"),
                                {{QStringLiteral("m.room.power_levels"), QString(), QStringLiteral("@me:hs"),
                                  Json{{"users", {{"@me:hs", 100}}}}, kSent}});
    diz::sprint::SprintService::Parts parts;
    parts.ownUserId = [] { return std::optional<QString>(QStringLiteral("@me:hs")); };
    service = std::make_unique<diz::sprint::SprintService>(graph->roomStateAccess(), nullptr, std::move(parts));
    // The planning model reads only while the installed account's plugin services run.
    DizBackend::install(std::make_unique<DizBackend>(graph));
    diz::plugins::AccountPlugins::of(*graph);
    model = std::make_unique<diz::sprint::SprintPlanningModel>(service.get(), kSpace, QStringLiteral("p1"),
                                                               QStringLiteral("team"));
    model->reload();
  }
  ~Planning() {
    model.reset();
    service.reset();
    DizBackend::uninstall();
  }
};

void readStatesFloor(benchmark::State& state, bool vaultOn) {
  Planning planning(vaultOn);
  RoomStateAccess& access = planning.graph->roomStateAccess();
  // Once before the measured reads: with the vault on, the vault opens the sealed items here.
  benchmark::DoNotOptimize(access.readStates(kSpace, diz::sprint::kItemType));
  for (auto _ : state) {
    const auto read = access.readStates(kSpace, diz::sprint::kItemType);
    if (read.size() != kItems) state.SkipWithError("items missing");
    benchmark::DoNotOptimize(read);
  }
}

void BM_ReadStatesFloor(benchmark::State& state) { readStatesFloor(state, false); }
BENCHMARK(BM_ReadStatesFloor)->Unit(benchmark::kMicrosecond);

// The same read of the sealed items once the vault has opened them.
void BM_ReadStatesFloorVaultOn(benchmark::State& state) { readStatesFloor(state, true); }
BENCHMARK(BM_ReadStatesFloorVaultOn)->Unit(benchmark::kMicrosecond);

void BM_Backlog(benchmark::State& state) {
  Planning planning;
  for (auto _ : state) {
    const QList<diz::sprint::SprintItem> backlog = planning.service->loadBacklog(kSpace, QStringLiteral("p1"));
    if (backlog.size() != kItems / 2) state.SkipWithError("backlog incomplete");
    benchmark::DoNotOptimize(backlog);
  }
}
BENCHMARK(BM_Backlog)->Unit(benchmark::kMicrosecond);

// The backlog again after another member changed one item of it, as a sync brings it; with the
// vault on the item arrives sealed (sealing it is the writer's work, not measured).
void backlogAfterOneChange(benchmark::State& state, bool vaultOn) {
  Planning planning(vaultOn);
  benchmark::DoNotOptimize(planning.service->loadBacklog(kSpace, QStringLiteral("p1")));
  int pass = 0;
  for (auto _ : state) {
    // An item without shares: one of the backlog.
    FetchedStateEvent item = planning.itemEvents[2 * (pass % (kItems / 2))];
    item.content["title"] = "Item geändert " + std::to_string(pass++);
    QList<FetchedStateEvent> change{std::move(item)};
    diz::bench::applyChange(state, *planning.graph, planning.vault, kSpace, std::move(change));
    const QList<diz::sprint::SprintItem> backlog = planning.service->loadBacklog(kSpace, QStringLiteral("p1"));
    if (backlog.size() != kItems / 2) state.SkipWithError("backlog incomplete");
    benchmark::DoNotOptimize(backlog);
  }
}

void BM_BacklogAfterOneChange(benchmark::State& state) { backlogAfterOneChange(state, false); }
BENCHMARK(BM_BacklogAfterOneChange)->Unit(benchmark::kMicrosecond);

void BM_BacklogAfterOneChangeVaultOn(benchmark::State& state) { backlogAfterOneChange(state, true); }
BENCHMARK(BM_BacklogAfterOneChangeVaultOn)->Unit(benchmark::kMicrosecond);

// The editor of an item of a sprint (the last item): looked up in the state's backlog, then in
// the model's sprints; with the vault on the items are sealed.
void editorFindItem(benchmark::State& state, bool vaultOn) {
  Planning planning(vaultOn);
  diz::sprint::SprintItemEditorController editor;
  editor.setModel(planning.model.get());
  editor.setItemId(QStringLiteral("item_%1").arg(kItems - 1));
  for (auto _ : state) {
    const std::optional<diz::sprint::SprintItem> found = editor.findItem();
    if (!found) state.SkipWithError("item missing");
    benchmark::DoNotOptimize(found);
  }
}

void BM_EditorFindItem(benchmark::State& state) { editorFindItem(state, false); }
BENCHMARK(BM_EditorFindItem)->Unit(benchmark::kMicrosecond);

void BM_EditorFindItemVaultOn(benchmark::State& state) { editorFindItem(state, true); }
BENCHMARK(BM_EditorFindItemVaultOn)->Unit(benchmark::kMicrosecond);

void BM_ReadStatesOfItemsAndCardsFloor(benchmark::State& state) {
  Planning planning;
  RoomStateAccess& access = planning.graph->roomStateAccess();
  for (auto _ : state) {
    const auto items = access.readStates(kSpace, diz::sprint::kItemType);
    const auto cards = access.readStates(kSpace, QStringLiteral("com.diz.kanban.card"));
    if (items.size() != kItems || cards.size() != kCards) state.SkipWithError("entries missing");
    benchmark::DoNotOptimize(items);
    benchmark::DoNotOptimize(cards);
  }
}
BENCHMARK(BM_ReadStatesOfItemsAndCardsFloor)->Unit(benchmark::kMicrosecond);

// One build of the planning page's two tabs: the rows and the row models' update, as a redraw
// after a change of one item makes it.
void BM_PlanningPageBuild(benchmark::State& state) {
  Planning planning;
  diz::plugins::KeyedRowModel backlog(
      {"key", "title", "description", "hours", "points", "colour", "assignee", "chip", "chipName", "linked"});
  diz::plugins::KeyedRowModel sprints({"key", "name", "status", "statusText", "goal", "dates", "itemsText",
                                       "pointsText", "hoursText", "progress", "items"});
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Another member's edit of one item since the last build.
    planning.itemEvents[0].content["title"] = "Item 0 " + std::to_string(++round);
    planning.graph->stateCache().putType(kSpace, diz::sprint::kItemType, planning.itemEvents);
    state.ResumeTiming();
    diz::sprint::PlanningPageRows page = diz::sprint::planningPageRows(*planning.service, *planning.model);
    if (page.backlog.size() != kItems / 2 || page.sprints.size() != kSprints || page.cards.isEmpty()) {
      state.SkipWithError("page incomplete");
    }
    backlog.setRows(page.backlog);
    sprints.setRows(page.sprints);
    benchmark::DoNotOptimize(page);
  }
}
BENCHMARK(BM_PlanningPageBuild)->Unit(benchmark::kMicrosecond);

}  // namespace
