// What KanbanService::loadKanbanCards costs for one board of a space with 5 boards and 2,500
// cards (500 each, spread over three columns, with labels, an estimate and an attachment), read
// through the account's room state access from its cache, beside one readStates of the cards'
// type alone (goal: under 3 ms per load). The account's guard has seen the cards once, as on a
// screen that reloads. After one change also in a space whose vault is on, its cards sealed.

#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "plugins/kanban/kanban_records.h"
#include "plugins/kanban/kanban_service.h"
#include "vault_space.h"

#include <benchmark/benchmark.h>

#include <optional>

using namespace diz::backend;
using diz::Json;

namespace {

constexpr int kBoards = 5;
constexpr int kCardsPerBoard = 500;
const QString kSpace = QStringLiteral("!space:hs");

std::shared_ptr<AccountGraph> localAccount() {
  AccountGraph::Options options;
  options.homeServer = QStringLiteral("https://hs");
  options.clock = Clock([] { return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC); },
                        [](std::chrono::milliseconds, QObject*, const std::function<void()>&) {});
  std::shared_ptr<AccountGraph> graph = AccountGraph::create(std::move(options));
  graph->mirrorService().setSession(QStringLiteral("@me:hs"), std::nullopt, std::nullopt);
  return graph;
}

struct Space {
  std::shared_ptr<AccountGraph> graph = localAccount();
  std::optional<diz::bench::VaultSpace> vault;
  std::unique_ptr<diz::kanban::KanbanService> service;
  explicit Space(bool vaultOn = false) {
    if (vaultOn) vault.emplace(*graph, kSpace);
    QList<FetchedStateEvent> cards;
    for (int b = 0; b < kBoards; ++b) {
      for (int i = 0; i < kCardsPerBoard; ++i) {
        const std::string board = "board" + std::to_string(b);
        const std::string author = "@m" + std::to_string(i % 20) + ":hs";
        const Json content{
            {"title", "Karte " + std::to_string(i)},
            {"description", "Eine Beschreibung, die etwas länger ist als ein Titel."},
            {"column_id", "col_" + board + "_" + std::to_string(i % 3)},
            {"order", i / 3},
            {"assignee_id", nullptr},
            {"due_date", "2025-03-01T00:00:00.000"},
            {"estimated_minutes", 90},
            {"label_ids", Json::array({"label_1", "label_2"})},
            {"created_by", author},
            {"created_at", "2025-01-01T10:00:00.000Z"},
            {"deleted", false},
            {"board_id", board},
            {"attachments", Json::array({Json{{"event_id", "$e"}, {"name", "a.pdf"}, {"msgtype", "m.file"}}})}};
        cards.append({diz::kanban::kCardType, QStringLiteral("card_%1_%2").arg(b).arg(i),
                      QString::fromStdString(author), content,
                      QDateTime::fromMSecsSinceEpoch(1'600'000'000'000, Qt::UTC)});
      }
    }
    graph->stateCache().putType(kSpace, diz::kanban::kCardType, diz::bench::asWritten(vault, kSpace, cards));
    graph->stateCache().putType(
        kSpace, QStringLiteral("m.room.power_levels"),
        {{QStringLiteral("m.room.power_levels"), QString(), QStringLiteral("@me:hs"),
          Json{{"users", {{"@me:hs", 100}}}}, QDateTime::fromMSecsSinceEpoch(1'600'000'000'000, Qt::UTC)}});
    diz::kanban::KanbanService::Parts parts;
    parts.ownUserId = [] { return std::optional<QString>(QStringLiteral("@me:hs")); };
    service = std::make_unique<diz::kanban::KanbanService>(graph->roomStateAccess(), graph->roomsFacade(), nullptr,
                                                           std::move(parts));
  }
};

void readStatesFloor(benchmark::State& state, bool vaultOn) {
  Space space(vaultOn);
  RoomStateAccess& access = space.graph->roomStateAccess();
  // Once before the measured reads: with the vault on, the vault opens the sealed items here.
  benchmark::DoNotOptimize(access.readStates(kSpace, diz::kanban::kCardType));
  for (auto _ : state) {
    const auto read = access.readStates(kSpace, diz::kanban::kCardType);
    if (read.size() != kBoards * kCardsPerBoard) state.SkipWithError("cards missing");
    benchmark::DoNotOptimize(read);
  }
}

void BM_ReadStatesFloor(benchmark::State& state) { readStatesFloor(state, false); }
BENCHMARK(BM_ReadStatesFloor)->Unit(benchmark::kMicrosecond);

// The same read of the sealed cards once the vault has opened them.
void BM_ReadStatesFloorVaultOn(benchmark::State& state) { readStatesFloor(state, true); }
BENCHMARK(BM_ReadStatesFloorVaultOn)->Unit(benchmark::kMicrosecond);

void BM_LoadKanbanCards(benchmark::State& state) {
  Space space;
  space.service->loadKanbanCards(kSpace, QStringLiteral("board2"));
  for (auto _ : state) {
    const QList<diz::kanban::KanbanCard> cards = space.service->loadKanbanCards(kSpace, QStringLiteral("board2"));
    if (cards.size() != kCardsPerBoard) state.SkipWithError("cards missing");
    benchmark::DoNotOptimize(cards);
  }
}
BENCHMARK(BM_LoadKanbanCards)->Unit(benchmark::kMicrosecond);

// The board's cards again after another member changed one card of it, as a sync brings it; with
// the vault on, the change arrives sealed (sealing it is the writer's work, not measured).
void loadAfterOneChange(benchmark::State& state, bool vaultOn) {
  Space space(vaultOn);
  space.service->loadKanbanCards(kSpace, QStringLiteral("board2"));
  int pass = 0;
  for (auto _ : state) {
    const int i = pass % kCardsPerBoard;
    const Json content{{"title", "Karte " + std::to_string(i) + " geändert " + std::to_string(pass)},
                       {"column_id", "col_board2_" + std::to_string(i % 3)},
                       {"order", i / 3},
                       {"created_by", "@m" + std::to_string(i % 20) + ":hs"},
                       {"created_at", "2025-01-01T10:00:00.000Z"},
                       {"deleted", false},
                       {"board_id", "board2"}};
    ++pass;
    QList<FetchedStateEvent> change{{diz::kanban::kCardType, QStringLiteral("card_2_%1").arg(i),
                                     QStringLiteral("@m%1:hs").arg(i % 20), content,
                                     QDateTime::fromMSecsSinceEpoch(1'600'000'000'000, Qt::UTC)}};
    diz::bench::applyChange(state, *space.graph, space.vault, kSpace, std::move(change));
    const QList<diz::kanban::KanbanCard> cards = space.service->loadKanbanCards(kSpace, QStringLiteral("board2"));
    if (cards.size() != kCardsPerBoard) state.SkipWithError("cards missing");
    benchmark::DoNotOptimize(cards);
  }
}

void BM_LoadKanbanCardsAfterOneChange(benchmark::State& state) { loadAfterOneChange(state, false); }
BENCHMARK(BM_LoadKanbanCardsAfterOneChange)->Unit(benchmark::kMicrosecond);

void BM_LoadKanbanCardsAfterOneChangeVaultOn(benchmark::State& state) { loadAfterOneChange(state, true); }
BENCHMARK(BM_LoadKanbanCardsAfterOneChangeVaultOn)->Unit(benchmark::kMicrosecond);

}  // namespace
