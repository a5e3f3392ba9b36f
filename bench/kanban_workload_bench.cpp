// What the workload page of a board with 1,000 cards of 30 assignees costs to build its entries:
// the board's cards and columns through KanbanService, each assignee's availability for the
// linked planning through SprintTimeService (one record per member in the space's state), the
// names through a lookup, and KanbanWorkloadScreen::entries, beside one loadKanbanCards of the
// same board alone (goal: under 3 ms).

#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "plugins/kanban/kanban_records.h"
#include "plugins/kanban/kanban_service.h"
#include "plugins/kanban/kanban_workload.h"
#include "plugins/sprint/sprint_service.h"
#include "plugins/sprint/sprint_time_records.h"
#include "plugins/sprint/sprint_time_service.h"

#include <benchmark/benchmark.h>

#include <numeric>

using namespace diz::backend;
using diz::Json;

namespace {

// Builds one board in memory and times two reads of it. Constructing a Board signs in a local
// account graph, puts the cards, columns, availabilities and power levels into its state cache as
// ready-made events, and then creates the services over that graph. Both benchmarks construct the
// Board and load its cards once before their loop, so this setup stays out of the measured time.
// Each pass then checks its result against the constants below, so the fixture and the checks have
// to change together.
constexpr int kCards = 1000;
// Must not be a multiple of 7. Every card with i % 7 == 3 is unassigned, so with 35 assignees
// member 3 would never get a card and the count of entries in BM_WorkloadEntries would fall short.
constexpr int kAssignees = 30;
const QString kSpace = QStringLiteral("!space:hs");
// The contents built in Board repeat this id as the literal "board", so a new value has to be set
// there too.
const QString kBoard = QStringLiteral("board");
const QString kPlanning = QStringLiteral("q3");

std::shared_ptr<AccountGraph> localAccount() {
  AccountGraph::Options options;
  options.homeServer = QStringLiteral("https://hs");
  // Time stands still at one instant, and the second function drops each callback it is handed, so
  // no work delayed through this clock runs during a measurement.
  options.clock = Clock([] { return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC); },
                        [](std::chrono::milliseconds, QObject*, const std::function<void()>&) {});
  std::shared_ptr<AccountGraph> graph = AccountGraph::create(std::move(options));
  // The same user id is returned by each ownUserId below and holds level 100 in the power levels.
  graph->mirrorService().setSession(QStringLiteral("@me:hs"), std::nullopt, std::nullopt);
  return graph;
}

// Takes a card index as well as a member index, as it wraps: 1 and 31 both give "@m1:hs".
QString memberOf(int i) { return QStringLiteral("@m%1:hs").arg(i % kAssignees); }

FetchedStateEvent eventOf(const QString& type, const QString& key, const QString& sender, Json content) {
  return {type, key, sender, std::move(content), QDateTime::fromMSecsSinceEpoch(1'600'000'000'000, Qt::UTC)};
}

struct Board {
  // Declared first, so destroyed last: the services below are built on its room state access. For
  // the same reason sprints stands before times, which is built from it.
  std::shared_ptr<AccountGraph> graph = localAccount();
  std::unique_ptr<diz::kanban::KanbanService> service;
  std::unique_ptr<diz::sprint::SprintService> sprints;
  std::unique_ptr<diz::sprint::SprintTimeService> times;
  Board() {
    QList<FetchedStateEvent> cards;
    for (int i = 0; i < kCards; ++i) {
      // Card 65 belongs to member 5, lies in column 65 / 30 % 3 = 2 and is estimated at 65 % 7 *
      // 60 = 120 minutes. The column changes per block of 30 cards because i % 3 would tie each
      // member to a single column, 30 being divisible by 3. Three neighbouring cards share an
      // order value.
      const Json content{{"title", "Karte " + std::to_string(i)},
                         {"description", "Eine Beschreibung, die etwas länger ist als ein Titel."},
                         {"column_id", "col_board_" + std::to_string((i / kAssignees) % 3)},
                         {"order", i / 3},
                         {"assignee_id", i % 7 == 3 ? Json(nullptr) : Json(memberOf(i).toStdString())},
                         {"due_date", nullptr},
                         {"estimated_minutes", (i % 7) * 60},
                         {"label_ids", Json::array({"label_1"})},
                         {"created_by", memberOf(i).toStdString()},
                         {"created_at", "2025-01-01T10:00:00.000Z"},
                         {"deleted", false},
                         {"board_id", "board"},
                         {"attachments", Json::array()}};
      cards.append(eventOf(diz::kanban::kCardType, QStringLiteral("card_%1").arg(i), memberOf(i), content));
    }
    graph->stateCache().putType(kSpace, diz::kanban::kCardType, cards);
    QList<FetchedStateEvent> columns;
    const char* names[] = {"Offen", "In Arbeit", "Erledigt"};
    for (int c = 0; c < 3; ++c) {
      columns.append(eventOf(diz::kanban::kColumnType, QStringLiteral("col_board_%1").arg(c), QStringLiteral("@me:hs"),
                             Json{{"name", names[c]}, {"color", 4284704497}, {"order", c}, {"board_id", "board"}}));
    }
    graph->stateCache().putType(kSpace, diz::kanban::kColumnType, columns);
    QList<FetchedStateEvent> availabilities;
    for (int m = 0; m < kAssignees; ++m) {
      // Three days of 300 minutes make 900 minutes, the 15 hours that BM_WorkloadEntries expects.
      const Json week{{"plannings",
                       {{kPlanning.toStdString(),
                         {{"weekly_minutes", {300, 300, 300, 0, 0, 0, 0}}, {"exceptions", Json::array()}}}}}};
      // The member's own id is the state key, which gives one record per member.
      availabilities.append(eventOf(diz::sprint::kAvailabilityType, memberOf(m), memberOf(m), week));
    }
    graph->stateCache().putType(kSpace, diz::sprint::kAvailabilityType, availabilities);
    graph->stateCache().putType(kSpace, QStringLiteral("m.room.power_levels"),
                                {eventOf(QStringLiteral("m.room.power_levels"), QString(), QStringLiteral("@me:hs"),
                                         Json{{"users", {{"@me:hs", 100}}}})});
    diz::kanban::KanbanService::Parts parts;
    parts.ownUserId = [] { return std::optional<QString>(QStringLiteral("@me:hs")); };
    service = std::make_unique<diz::kanban::KanbanService>(graph->roomStateAccess(), graph->roomsFacade(), nullptr,
                                                           std::move(parts));
    diz::sprint::SprintService::Parts sprintParts;
    sprintParts.ownUserId = [] { return std::optional<QString>(QStringLiteral("@me:hs")); };
    sprints = std::make_unique<diz::sprint::SprintService>(graph->roomStateAccess(), nullptr, std::move(sprintParts));
    diz::sprint::SprintTimeService::Parts timeParts;
    timeParts.ownUserId = [] { return std::optional<QString>(QStringLiteral("@me:hs")); };
    times = std::make_unique<diz::sprint::SprintTimeService>(graph->roomStateAccess(), *sprints, std::move(timeParts));
  }
};

void BM_LoadKanbanCardsFloor(benchmark::State& state) {
  Board board;
  board.service->loadKanbanCards(kSpace, kBoard);
  for (auto _ : state) {
    const QList<diz::kanban::KanbanCard> cards = board.service->loadKanbanCards(kSpace, kBoard);
    if (cards.size() != kCards) state.SkipWithError("cards missing");
    benchmark::DoNotOptimize(cards);
  }
}
BENCHMARK(BM_LoadKanbanCardsFloor)->Unit(benchmark::kMicrosecond);

void BM_WorkloadEntries(benchmark::State& state) {
  Board board;
  board.service->loadKanbanCards(kSpace, kBoard);
  for (auto _ : state) {
    diz::kanban::KanbanWorkloadScreen::Inputs inputs;
    inputs.cards = board.service->loadKanbanCards(kSpace, kBoard);
    inputs.columns = board.service->loadKanbanColumns(kSpace, kBoard);
    inputs.planningId = kPlanning;
    // Called from entries while board is alive, so the capture by reference holds. Each call loads
    // the availability again, which makes that read part of the measured time.
    inputs.weeklyHours = [&board](const QString& userId, const QString& planningId) {
      // The week is copied out because the loaded availability is a temporary that ends with this
      // statement.
      const QList<double> week = board.times->loadAvailability(kSpace, userId).plannings.value(planningId).weeklyHours;
      // The start value is 0.0 and not 0, as an int would make accumulate cut off fractions of an
      // hour at each step. An empty week sums to 0.
      return std::accumulate(week.begin(), week.end(), 0.0);
    };
    // Finds no name for anyone, so the lookup itself adds next to nothing to the time.
    inputs.displayName = [](const QString&) -> std::optional<QString> { return std::nullopt; };
    const diz::kanban::KanbanWorkload workload = diz::kanban::KanbanWorkloadScreen::entries(inputs);
    // The size is tested first, which keeps first() from running on an empty list. Exactly 30
    // entries also means that the unassigned cards add none of their own.
    if (workload.entries.size() != kAssignees || workload.entries.first().weeklyHours != 15.0) {
      state.SkipWithError("entries wrong");
    }
    benchmark::DoNotOptimize(workload);
  }
}
BENCHMARK(BM_WorkloadEntries)->Unit(benchmark::kMicrosecond);

}  // namespace
