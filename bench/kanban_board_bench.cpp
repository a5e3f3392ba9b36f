// What the kanban board screen's reload costs for a board of 8 columns with 60 cards each (with
// two labels, an estimate and a due date each) and 6 labels: the three loaders, the cards grouped
// by column once into the board's rows (made again only where they changed, as the screen does),
// and the rows set into the screen's model, with one card
// in another column on every other pass as after a move; beside the three loaders alone (goal:
// under 8 ms per reload). And the same reload after the sync brought a moved card.

#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "plugins/framework/screens/keyed_row_model.h"
#include "plugins/kanban/kanban_board_rules.h"
#include "plugins/kanban/kanban_records.h"
#include "plugins/kanban/kanban_service.h"

#include <benchmark/benchmark.h>

using namespace diz::backend;
using diz::Json;

namespace {

constexpr int kColumns = 8;
constexpr int kCardsPerColumn = 60;
constexpr int kLabels = 6;
const QString kSpace = QStringLiteral("!space:hs");
const QString kBoard = QStringLiteral("board");

FetchedStateEvent stateEvent(const QString& type, const QString& key, Json content) {
  return {type, key, QStringLiteral("@me:hs"), std::move(content),
          QDateTime::fromMSecsSinceEpoch(1'600'000'000'000, Qt::UTC)};
}

struct Board {
  std::shared_ptr<AccountGraph> graph;
  std::unique_ptr<diz::kanban::KanbanService> service;

  Board() {
    AccountGraph::Options options;
    options.homeServer = QStringLiteral("https://hs");
    options.clock = Clock([] { return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC); },
                          [](std::chrono::milliseconds, QObject*, const std::function<void()>&) {});
    graph = AccountGraph::create(std::move(options));
    graph->mirrorService().setSession(QStringLiteral("@me:hs"), std::nullopt, std::nullopt);
    QList<FetchedStateEvent> columns;
    QList<FetchedStateEvent> cards;
    QList<FetchedStateEvent> labels;
    for (int c = 0; c < kColumns; ++c) {
      columns.append(stateEvent(
          diz::kanban::kColumnType, QStringLiteral("col_%1").arg(c),
          Json{{"name", "Spalte " + std::to_string(c)}, {"color", 4284704497u}, {"order", c}, {"board_id", "board"}}));
      for (int i = 0; i < kCardsPerColumn; ++i) {
        cards.append(stateEvent(diz::kanban::kCardType, QStringLiteral("card_%1_%2").arg(c).arg(i),
                                Json{{"title", "Karte " + std::to_string(i)},
                                     {"description", "Eine Beschreibung, die etwas länger ist als ein Titel."},
                                     {"column_id", "col_" + std::to_string(c)},
                                     {"order", i},
                                     {"assignee_id", nullptr},
                                     {"due_date", "2025-03-01T00:00:00.000"},
                                     {"estimated_minutes", 90},
                                     {"label_ids", Json::array({"label_" + std::to_string(i % kLabels),
                                                                "label_" + std::to_string((i + 1) % kLabels)})},
                                     {"created_by", "@me:hs"},
                                     {"created_at", "2025-01-01T10:00:00.000Z"},
                                     {"deleted", false},
                                     {"board_id", "board"},
                                     {"attachments", Json::array()}}));
      }
    }
    for (int l = 0; l < kLabels; ++l) {
      labels.append(
          stateEvent(diz::kanban::kLabelType, QStringLiteral("label_%1").arg(l),
                     Json{{"name", "Label " + std::to_string(l)}, {"color", 4293870660u}, {"board_id", "board"}}));
    }
    graph->stateCache().putType(kSpace, diz::kanban::kColumnType, columns);
    graph->stateCache().putType(kSpace, diz::kanban::kCardType, cards);
    graph->stateCache().putType(kSpace, diz::kanban::kLabelType, labels);
    graph->stateCache().putType(
        kSpace, QStringLiteral("m.room.power_levels"),
        {stateEvent(QStringLiteral("m.room.power_levels"), QString(), Json{{"users", {{"@me:hs", 100}}}})});
    diz::kanban::KanbanService::Parts parts;
    parts.ownUserId = [] { return std::optional<QString>(QStringLiteral("@me:hs")); };
    service = std::make_unique<diz::kanban::KanbanService>(graph->roomStateAccess(), graph->roomsFacade(), nullptr,
                                                           std::move(parts));
    // The guard has seen the cards once, as on a screen that reloads.
    service->loadKanbanCards(kSpace, kBoard);
  }
};

void BM_ThreeLoadersFloor(benchmark::State& state) {
  Board board;
  for (auto _ : state) {
    const auto columns = board.service->loadKanbanColumns(kSpace, kBoard);
    const auto cards = board.service->loadKanbanCards(kSpace, kBoard);
    const auto labels = board.service->loadKanbanLabels(kSpace, kBoard);
    if (columns.size() != kColumns || cards.size() != kColumns * kCardsPerColumn || labels.size() != kLabels) {
      state.SkipWithError("board incomplete");
    }
    benchmark::DoNotOptimize(cards);
  }
}
BENCHMARK(BM_ThreeLoadersFloor)->Unit(benchmark::kMicrosecond);

void BM_BoardReload(benchmark::State& state) {
  Board board;
  diz::plugins::KeyedRowModel model({"key", "name", "colour", "count", "cards"});
  diz::kanban::KanbanBoardRows rows;
  bool moved = false;
  for (auto _ : state) {
    const auto columns = board.service->loadKanbanColumns(kSpace, kBoard);
    QList<diz::kanban::KanbanCard> cards = board.service->loadKanbanCards(kSpace, kBoard);
    const auto labels = board.service->loadKanbanLabels(kSpace, kBoard);
    if (moved && !cards.isEmpty()) cards.first().columnId = QStringLiteral("col_1");
    moved = !moved;
    model.setRows(rows.rows(columns, cards, labels));
    if (model.rowCountValue() != kColumns) state.SkipWithError("columns missing");
  }
}
BENCHMARK(BM_BoardReload)->Unit(benchmark::kMicrosecond);

// The reload after a card really moved: the sync brings the card's new column into the state
// first, so the cards are taken and decoded anew (an unchanged board's reload answers from what
// the last one decoded).
void BM_BoardReloadAfterACardMoved(benchmark::State& state) {
  Board board;
  diz::plugins::KeyedRowModel model({"key", "name", "colour", "count", "cards"});
  diz::kanban::KanbanBoardRows rows;
  const std::optional<Json> stored =
      board.graph->roomStateAccess().readState(kSpace, diz::kanban::kCardType, QStringLiteral("card_0_0"));
  if (!stored) {
    state.SkipWithError("the card is missing");
    return;
  }
  bool moved = false;
  for (auto _ : state) {
    moved = !moved;
    Json content = *stored;
    content["column_id"] = moved ? "col_1" : "col_0";
    board.graph->stateCache().applyStateEvents(
        kSpace, {stateEvent(diz::kanban::kCardType, QStringLiteral("card_0_0"), std::move(content))});
    const auto columns = board.service->loadKanbanColumns(kSpace, kBoard);
    const QList<diz::kanban::KanbanCard> cards = board.service->loadKanbanCards(kSpace, kBoard);
    const auto labels = board.service->loadKanbanLabels(kSpace, kBoard);
    model.setRows(rows.rows(columns, cards, labels));
    if (model.rowCountValue() != kColumns) state.SkipWithError("columns missing");
  }
}
BENCHMARK(BM_BoardReloadAfterACardMoved)->Unit(benchmark::kMicrosecond);

}  // namespace
