// The capacities of one sprint of 14 days for 50 members, each with a weekly profile, 5
// exceptions and 10 bookings of the planning, with the planned hours of 100 items, read through
// the account's room state access from its cache (both reads with their senders), beside one
// readStates of each of the two time types alone (goal: under 2 ms); also after one member's
// bookings changed, there also in a space whose vault is on and its records sealed.

#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "plugins/sprint/sprint_capacity.h"
#include "plugins/sprint/sprint_records.h"
#include "plugins/sprint/sprint_time_records.h"
#include "vault_space.h"

#include <benchmark/benchmark.h>

#include <optional>

using namespace diz::backend;
using diz::Json;

namespace {

constexpr int kMembers = 50;
constexpr int kItems = 100;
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

QString member(int m) { return QStringLiteral("@m%1:hs").arg(m); }

// The member's ten bookings of the planning, each of the minutes given.
FetchedStateEvent bookingsOf(int m, int minutes) {
  Json list = Json::array();
  for (int b = 0; b < 10; ++b) {
    list.push_back(Json{{"id", "tb_" + std::to_string(b)},
                        {"date", "2026-03-1" + std::to_string(b % 5)},
                        {"minutes", minutes},
                        {"sprint_id", b % 2 ? "s1" : "s0"},
                        {"item_id", ""},
                        {"comment", "Arbeit"}});
  }
  return {diz::sprint::kBookingType, member(m), member(m), Json{{"plannings", {{"p1", list}}}}, kSent};
}

struct Team {
  std::shared_ptr<AccountGraph> graph = localAccount();
  std::optional<diz::bench::VaultSpace> vault;
  QList<diz::sprint::SprintItem> items;
  diz::sprint::Sprint sprint;
  explicit Team(bool vaultOn = false) {
    if (vaultOn) vault.emplace(*graph, kSpace);
    QList<FetchedStateEvent> availabilities;
    QList<FetchedStateEvent> bookings;
    for (int m = 0; m < kMembers; ++m) {
      Json exceptions = Json::array();
      for (int e = 0; e < 5; ++e) {
        exceptions.push_back(Json{{"from", "2026-03-0" + std::to_string(2 + e)},
                                  {"to", "2026-03-0" + std::to_string(3 + e)},
                                  {"minutes", 120 * e},
                                  {"note", "Urlaub"}});
      }
      const Json availability{
          {"plannings",
           {{"p1", {{"weekly_minutes", {480, 480, 480, 480, 240, 0, 0}}, {"exceptions", exceptions}}},
            {"p2", {{"weekly_minutes", {60, 60, 60, 60, 60, 0, 0}}, {"exceptions", Json::array()}}}}}};
      availabilities.append({diz::sprint::kAvailabilityType, member(m), member(m), availability, kSent});
      bookings.append(bookingsOf(m, 90));
    }
    graph->stateCache().putType(kSpace, diz::sprint::kAvailabilityType,
                                diz::bench::asWritten(vault, kSpace, std::move(availabilities)));
    graph->stateCache().putType(kSpace, diz::sprint::kBookingType,
                                diz::bench::asWritten(vault, kSpace, std::move(bookings)));
    for (int i = 0; i < kItems; ++i) {
      diz::sprint::SprintItem item;
      item.id = QStringLiteral("item_%1").arg(i);
      item.assignee = member(i % kMembers);
      item.estimatedHours = 4;
      item.allocations.append({QStringLiteral("s1"), i % 3 ? 0.0 : 1.5});
      items.append(item);
    }
    sprint.id = QStringLiteral("s1");
    sprint.startDate = diz::plugins::RecordTime{QDateTime(QDate(2026, 3, 2), QTime(0, 0)), 0};
    sprint.endDate = diz::plugins::RecordTime{QDateTime(QDate(2026, 3, 15), QTime(0, 0)), 0};
  }
};

void BM_ReadStatesFloor(benchmark::State& state) {
  Team team;
  RoomStateAccess& access = team.graph->roomStateAccess();
  for (auto _ : state) {
    const auto availabilities = access.readStates(kSpace, diz::sprint::kAvailabilityType);
    const auto bookings = access.readStates(kSpace, diz::sprint::kBookingType);
    if (availabilities.size() != kMembers || bookings.size() != kMembers) state.SkipWithError("records missing");
    benchmark::DoNotOptimize(availabilities);
    benchmark::DoNotOptimize(bookings);
  }
}
BENCHMARK(BM_ReadStatesFloor)->Unit(benchmark::kMicrosecond);

// The two reads with their senders that the capacities take, alone.
void readWithSenders(benchmark::State& state, bool vaultOn) {
  Team team(vaultOn);
  RoomStateAccess& access = team.graph->roomStateAccess();
  // Once before the measured reads: with the vault on, the vault opens the sealed items here.
  benchmark::DoNotOptimize(access.readStatesWithSender(kSpace, diz::sprint::kAvailabilityType));
  benchmark::DoNotOptimize(access.readStatesWithSender(kSpace, diz::sprint::kBookingType));
  for (auto _ : state) {
    const auto availabilities = access.readStatesWithSender(kSpace, diz::sprint::kAvailabilityType);
    const auto bookings = access.readStatesWithSender(kSpace, diz::sprint::kBookingType);
    if (availabilities.size() != kMembers || bookings.size() != kMembers) state.SkipWithError("records missing");
    benchmark::DoNotOptimize(availabilities);
    benchmark::DoNotOptimize(bookings);
  }
}

void BM_ReadWithSenders(benchmark::State& state) { readWithSenders(state, false); }
BENCHMARK(BM_ReadWithSenders)->Unit(benchmark::kMicrosecond);

// The same of the sealed records once the vault has opened them.
void BM_ReadWithSendersVaultOn(benchmark::State& state) { readWithSenders(state, true); }
BENCHMARK(BM_ReadWithSendersVaultOn)->Unit(benchmark::kMicrosecond);

QList<diz::sprint::MemberCapacity> capacities(Team& team) {
  RoomStateAccess& access = team.graph->roomStateAccess();
  return diz::sprint::sprintCapacities(team.items, team.sprint, QStringLiteral("p1"),
                                       access.readStatesWithSender(kSpace, diz::sprint::kAvailabilityType),
                                       access.readStatesWithSender(kSpace, diz::sprint::kBookingType));
}

void BM_SprintCapacities(benchmark::State& state) {
  Team team;
  for (auto _ : state) {
    const QList<diz::sprint::MemberCapacity> rows = capacities(team);
    if (rows.size() != kMembers || !(rows.first().capacity > 0.0)) state.SkipWithError("capacities missing");
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(BM_SprintCapacities)->Unit(benchmark::kMicrosecond);

// The capacities again after one member's bookings changed, as a sync brings them; with the vault
// on they arrive sealed (sealing them is the member's work, not measured).
void capacitiesAfterOneChange(benchmark::State& state, bool vaultOn) {
  Team team(vaultOn);
  benchmark::DoNotOptimize(capacities(team));
  int pass = 0;
  for (auto _ : state) {
    QList<FetchedStateEvent> change{bookingsOf(pass % kMembers, 60 + pass % 7)};
    ++pass;
    diz::bench::applyChange(state, *team.graph, team.vault, kSpace, std::move(change));
    const QList<diz::sprint::MemberCapacity> rows = capacities(team);
    if (rows.size() != kMembers || !(rows.first().capacity > 0.0)) state.SkipWithError("capacities missing");
    benchmark::DoNotOptimize(rows);
  }
}

void BM_SprintCapacitiesAfterOneChange(benchmark::State& state) { capacitiesAfterOneChange(state, false); }
BENCHMARK(BM_SprintCapacitiesAfterOneChange)->Unit(benchmark::kMicrosecond);

void BM_SprintCapacitiesAfterOneChangeVaultOn(benchmark::State& state) { capacitiesAfterOneChange(state, true); }
BENCHMARK(BM_SprintCapacitiesAfterOneChangeVaultOn)->Unit(benchmark::kMicrosecond);

}  // namespace
