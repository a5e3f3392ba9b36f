// The planning's timeline over 60 days with 20 dated sprints and 30 members who have a profile
// and bookings, and the workload of one sprint with 200 items among the 30 members, each read
// through the account's room state access from its cache, beside one readStates of each of the
// two time types alone (goals: the timeline under 8 ms, the workload under 3 ms).

#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "plugins/sprint/sprint_records.h"
#include "plugins/sprint/sprint_time_records.h"
#include "plugins/sprint/sprint_views.h"

#include <benchmark/benchmark.h>

namespace {

using diz::Json;
using diz::backend::AccountGraph;
using diz::backend::FetchedStateEvent;
using diz::backend::RoomStateAccess;
namespace sprint = diz::sprint;

// The benchmarks check their results against these counts: one profile and one booking record per
// person, one bar per sprint, one workload row per person.
constexpr int kPeople = 30;
constexpr int kSprints = 20;
constexpr int kSprintItems = 200;
const QString kRoom = QStringLiteral("!planning:hs");
const QString kPlanning = QStringLiteral("q3");
const QDate kFirstDay(2026, 3, 2);

// The same string is state key, sender and item assignee, so a member's records and items match
// only if all of them come from here.
QString person(int n) { return QStringLiteral("@p%1:hs").arg(n); }

std::string isoDay(const QDate& day) { return day.toString(Qt::ISODate).toStdString(); }

diz::plugins::RecordTime midnight(const QDate& day) { return {QDateTime(day, QTime(0, 0)), 0}; }

// Only the members' profiles and bookings go into the account's cache. The sprints and items stay
// plain lists that the benchmarks hand straight to the functions under test, so reading those is
// no part of the measured time.
struct Planning {
  std::shared_ptr<AccountGraph> graph;
  QList<sprint::Sprint> sprints;
  QList<sprint::SprintItem> items;

  Planning() {
    AccountGraph::Options options;
    options.homeServer = QStringLiteral("https://hs");
    // The clock stands still at 09:00 on the first day, and its second function drops whatever it
    // is given, so nothing scheduled through this clock ever runs during a measurement.
    options.clock = diz::backend::Clock([] { return QDateTime(kFirstDay, QTime(9, 0)); },
                                        [](std::chrono::milliseconds, QObject*, const std::function<void()>&) {});
    graph = AccountGraph::create(std::move(options));
    graph->mirrorService().setSession(person(0), std::nullopt, std::nullopt);
    const QDateTime sent(kFirstDay, QTime(8, 0));
    QList<FetchedStateEvent> profiles;
    QList<FetchedStateEvent> bookings;
    for (int p = 0; p < kPeople; ++p) {
      Json away = Json::array();
      for (int e = 0; e < 4; ++e) {
        // Shifts the exceptions by member so that they don't all fall on the same days: person 8
        // gets day offsets 1, 15, 29 and 43, each running to two days later.
        const QDate from = kFirstDay.addDays(p % 7 + e * 14);
        away.push_back(Json{{"from", isoDay(from)}, {"to", isoDay(from.addDays(2))}, {"minutes", 60}, {"note", ""}});
      }
      // One record per member, with the planning's id as the key below "plannings". The week adds
      // up to 2040 minutes, or 34 hours, over five days.
      profiles.append({sprint::kAvailabilityType, person(p), person(p),
                       Json{{"plannings",
                             {{kPlanning.toStdString(),
                               {{"weekly_minutes", {480, 420, 480, 360, 300, 0, 0}}, {"exceptions", away}}}}}},
                       sent});
      Json booked = Json::array();
      for (int b = 0; b < 12; ++b) {
        // The bookings lie four days apart, on offsets 0 to 44. With 12 of them the modulo never
        // wraps, so they name sprint_0 to sprint_11.
        booked.push_back(Json{{"id", "tb_" + std::to_string(b)},
                              {"date", isoDay(kFirstDay.addDays(b * 4))},
                              {"minutes", 120},
                              {"sprint_id", "sprint_" + std::to_string(b % kSprints)},
                              {"item_id", ""},
                              {"comment", ""}});
      }
      bookings.append(
          {sprint::kBookingType, person(p), person(p), Json{{"plannings", {{kPlanning.toStdString(), booked}}}}, sent});
    }
    graph->stateCache().putType(kRoom, sprint::kAvailabilityType, profiles);
    graph->stateCache().putType(kRoom, sprint::kBookingType, bookings);
    // Twenty sprints of a week or two, overlapping, over 60 days.
    for (int n = 0; n < kSprints; ++n) {
      sprint::Sprint made;
      made.id = QStringLiteral("sprint_%1").arg(n);
      made.name = QStringLiteral("Sprint %1").arg(n + 1);
      made.status = n < 5 ? sprint::SprintStatus::done : sprint::SprintStatus::planning;
      made.startDate = midnight(kFirstDay.addDays(n * 2));
      // Sprint 0 runs from day 0 to day 7, sprint 7 from day 14 to day 28. The latest end is that
      // of sprint 19, on day 48.
      made.endDate = midnight(kFirstDay.addDays(n * 2 + 7 + n % 8));
      made.planningId = kPlanning;
      sprints.append(made);
    }
    for (int i = 0; i < kSprintItems; ++i) {
      sprint::SprintItem item;
      item.id = QStringLiteral("item_%1").arg(i);
      // 19 of the 200 items have no assignee. The 11 shares no factor with the 30 people, so
      // everyone still gets items; with 33 people, persons 0, 11 and 22 would get none.
      item.assignee = i % 11 == 0 ? QString() : person(i % kPeople);
      item.estimatedHours = 1 + i % 6;
      item.points = i % 5;
      item.status = static_cast<sprint::SprintItemStatus>(i % 3);
      // Every item has a share in sprint_0, the sprint the workload is built for; every fourth one
      // carries 2.0 there, the others 0.0.
      item.allocations.append({QStringLiteral("sprint_0"), i % 4 ? 0.0 : 2.0});
      // The index runs from 1 to 19, so the second share never names sprint_0 again: item 57 gives
      // 1 + 57 % 19 = 1.
      if (i % 3 == 0) item.allocations.append({QStringLiteral("sprint_%1").arg(1 + i % (kSprints - 1)), 0.0});
      item.planningId = kPlanning;
      items.append(item);
    }
  }
};

void BM_ReadStatesFloor(benchmark::State& state) {
  // Built before the loop, so filling the cache isn't timed.
  Planning planning;
  RoomStateAccess& access = planning.graph->roomStateAccess();
  for (auto _ : state) {
    // Reads without the senders, unlike the timeline and workload below, which take both types
    // through readStatesWithSender.
    const auto profiles = access.readStates(kRoom, sprint::kAvailabilityType);
    const auto bookings = access.readStates(kRoom, sprint::kBookingType);
    if (profiles.size() != kPeople || bookings.size() != kPeople) state.SkipWithError("records missing");
    benchmark::DoNotOptimize(profiles);
    benchmark::DoNotOptimize(bookings);
  }
}
BENCHMARK(BM_ReadStatesFloor)->Unit(benchmark::kMicrosecond);

// One build of the timeline: the layout, then each bar's planned and available hours.
void BM_TimelineBuild(benchmark::State& state) {
  Planning planning;
  RoomStateAccess& access = planning.graph->roomStateAccess();
  for (auto _ : state) {
    // A fixed date, 2026-03-12, gives every pass the same input, whatever day the benchmark runs.
    const sprint::TimelineLayout layout = sprint::timelineLayout(planning.sprints, kFirstDay.addDays(10));
    // Both reads stand inside the loop, so their cost counts towards the build.
    const QList<sprint::TimelineBarFigures> bars =
        sprint::timelineFigures(layout, planning.sprints, planning.items, kPlanning,
                                access.readStatesWithSender(kRoom, sprint::kAvailabilityType),
                                access.readStatesWithSender(kRoom, sprint::kBookingType));
    // The size is tested first, so first() is never called on an empty list. The sprints alone
    // cover 49 days, so 60 is reached only if the layout extends beyond them.
    if (bars.size() != kSprints || layout.days < 60 || bars.first().available <= 0) state.SkipWithError("bars missing");
    benchmark::DoNotOptimize(bars);
  }
}
BENCHMARK(BM_TimelineBuild)->Unit(benchmark::kMicrosecond);

// One build of the workload's rows of the sprint with all 200 items.
void BM_WorkloadRows(benchmark::State& state) {
  Planning planning;
  RoomStateAccess& access = planning.graph->roomStateAccess();
  // Cuts the user id down to its local part: "@p7:hs" becomes "p7".
  const auto shortName = [](const QString& userId) { return userId.mid(1).section(QLatin1Char(':'), 0, 0); };
  for (auto _ : state) {
    const QList<sprint::SprintWorkloadRow> rows =
        sprint::sprintWorkloadRows(planning.items, planning.sprints.first(), kPlanning,
                                   access.readStatesWithSender(kRoom, sprint::kAvailabilityType),
                                   access.readStatesWithSender(kRoom, sprint::kBookingType), shortName);
    // Exactly one row per person is expected, so the items without an assignee must not add a row
    // of their own.
    if (rows.size() != kPeople) state.SkipWithError("rows missing");
    QStringList summaries;
    // The summary texts are made within the timed pass too, so the figure covers the rows and
    // their wording.
    for (const sprint::SprintWorkloadRow& row : rows) summaries << sprint::workloadMemberSummary(row);
    benchmark::DoNotOptimize(summaries);
  }
}
BENCHMARK(BM_WorkloadRows)->Unit(benchmark::kMicrosecond);

}  // namespace
