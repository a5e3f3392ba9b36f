// The event calendars' board list on an account whose state holds the events: 30 boards, five
// on each of six channels, over 3,000 events (500 per channel), the event counts of every card
// as the list draws them (goal: under 5 ms), beside the floor: one read of each channel's events,
// six reads in all, which every redraw pays.

#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "plugins/calendar/event_calendars/event_calendar_cache.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace diz::backend;
using diz::Json;
namespace calendar = diz::plugins::calendar;

namespace {

// Six rooms with five boards each make 30 boards, and 500 events over five boards make 100 per
// board. kEventsPerRoom should stay a multiple of kBoardsPerRoom, because the check before the
// timed loop expects the even share.
constexpr int kRooms = 6;
constexpr int kBoardsPerRoom = 5;
constexpr int kEventsPerRoom = 500;
const QString kSpace = QStringLiteral("!verein:hs");
const QString kMe = QStringLiteral("@me:hs");

QString channelOf(int room) { return QStringLiteral("!kanal%1:hs").arg(room); }

// graph is declared first and so destroyed last, after the cache that was built from its room
// access.
struct Stock {
  std::shared_ptr<AccountGraph> graph;
  std::unique_ptr<calendar::EventCalendarCache> cache;

  Stock() {
    AccountGraph::Options options;
    options.homeServer = QStringLiteral("https://hs");
    // Time stands still and scheduled callbacks are dropped, so no timer of this clock runs during
    // a measurement.
    options.clock = Clock([] { return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC); },
                          [](std::chrono::milliseconds, QObject*, const std::function<void()>&) {});
    graph = AccountGraph::create(std::move(options));
    graph->mirrorService().setSession(kMe, std::nullopt, std::nullopt);
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    // The own user has level 100, above the 50 that state events require by default, so this
    // account may write state in each channel.
    const Json levels{{"users", {{kMe.toStdString(), 100}}}, {"state_default", 50}};
    QList<FetchedStateEvent> configs;
    for (int room = 0; room < kRooms; ++room) {
      QList<FetchedStateEvent> events;
      for (int b = 0; b < kBoardsPerRoom; ++b) {
        // The last value numbers the boards across all rooms: room 2, b = 3 gives 13, and the 30
        // boards take 0 to 29 without a duplicate.
        const calendar::EventCalendarBoard board{
            QStringLiteral("b%1_%2").arg(room).arg(b), QStringLiteral("Kalender %1").arg(b),
            calendar::EventCalendarTargetType::channel, channelOf(room), room * kBoardsPerRoom + b};
        // Collected over all rooms and stored once after the loop, in the space. The events, by
        // contrast, are stored in the channel their board points to.
        configs.append({calendar::kEventCalendarConfigType, board.id, kMe, board.toJson(), time});
      }
      for (int i = 0; i < kEventsPerRoom; ++i) {
        // Must have the same form as the board ids above, or the event counts for no board. Event
        // 7 of room 2 belongs to b2_2.
        const Json content{{"board_id", QStringLiteral("b%1_%2").arg(room).arg(i % kBoardsPerRoom).toStdString()},
                           {"title", "Termin " + std::to_string(i)},
                           {"start_time", "2026-03-14T10:00:00.000"},
                           {"end_time", "2026-03-14T12:00:00.000"},
                           {"category_id", nullptr},
                           {"location", nullptr},
                           {"description", nullptr},
                           {"all_day", false},
                           {"created_by", kMe.toStdString()},
                           {"created_at", "2026-01-10T10:00:00.000Z"}};
        events.append(
            {calendar::kEventCalendarEventType, QStringLiteral("e%1_%2").arg(room).arg(i), kMe, content, time});
      }
      graph->stateCache().putType(channelOf(room), calendar::kEventCalendarEventType, events);
      graph->stateCache().putType(channelOf(room), QStringLiteral("m.room.power_levels"),
                                  {{QStringLiteral("m.room.power_levels"), QString(), kMe, levels, time}});
    }
    graph->stateCache().putType(kSpace, calendar::kEventCalendarConfigType, configs);
    // Only the own user's id is supplied; the other parts keep their defaults.
    diz::plugins::SpaceRecordParts parts;
    parts.ownUserId = [] { return std::optional<QString>(kMe); };
    cache = std::make_unique<calendar::EventCalendarCache>(graph->roomStateAccess(), graph->roomsFacade(), parts);
  }
};

// Seeded once, on first use, and shared by both benchmarks, which only read from it.
Stock& stock() {
  static Stock made;
  return made;
}

void BM_SixEventReads(benchmark::State& state) {
  Stock& s = stock();
  for (auto _ : state) {
    for (int room = 0; room < kRooms; ++room) {
      benchmark::DoNotOptimize(
          s.graph->roomStateAccess().readStates(channelOf(room), calendar::kEventCalendarEventType, kSpace));
    }
  }
  state.counters["events"] = kRooms * kEventsPerRoom;
}
BENCHMARK(BM_SixEventReads)->Unit(benchmark::kMillisecond);

void BM_BoardListCards30Boards3000Events(benchmark::State& state) {
  Stock& s = stock();
  // One load and count before the loop serves the check and keeps the very first pass out of the
  // timing.
  const QList<calendar::EventCalendarBoard> boards = s.cache->loadBoards(kSpace);
  const QHash<QString, qsizetype> first = s.cache->eventCountsOf(kSpace, boards);
  // The size is tested first, so boards.first() is never reached on an empty list. A board missing
  // from the hash yields 0 and fails against the expected 100.
  if (boards.size() != kRooms * kBoardsPerRoom || first.value(boards.first().id) != kEventsPerRoom / kBoardsPerRoom) {
    state.SkipWithError("the list does not count the boards' events");
    return;
  }
  // The boards are loaded again in each pass, so the time covers reading them as well as counting
  // their events.
  for (auto _ : state) {
    const QList<calendar::EventCalendarBoard> read = s.cache->loadBoards(kSpace);
    benchmark::DoNotOptimize(s.cache->eventCountsOf(kSpace, read));
  }
  state.counters["boards"] = kRooms * kBoardsPerRoom;
  state.counters["events"] = kRooms * kEventsPerRoom;
}
BENCHMARK(BM_BoardListCards30Boards3000Events)->Unit(benchmark::kMillisecond);

}  // namespace
