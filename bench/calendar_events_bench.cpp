// A room's calendar read as the calendar screen reads it: 2,000 events of four members in three
// calendars (two with edit roles) and 30 categories, decoded, turned into local time, sorted
// and judged by the rule of who may make an event (goal: under 5 ms), beside one
// readStatesWithSender of the two types alone, the floor every read pays; after one change also in
// a space whose vault is on, its records sealed. And the calendar
// screen's redraw after a tap on a day over those events (the 42 cells with their dots, the day's
// cards; goal: under 4 ms), beside the one pass that groups the events by day.

#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "plugins/calendar/calendars/calendar_event_store.h"
#include "plugins/calendar/calendars/calendar_index.h"
#include "plugins/calendar/calendars/calendar_month.h"
#include "plugins/calendar/calendars/calendar_screens.h"
#include "run_task.h"
#include "vault_space.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

using namespace diz::backend;
using diz::Json;
namespace calendar = diz::plugins::calendar;

namespace {

// Must stay without a common factor with 7919, which spreads the event keys in Room; with a
// multiple of 7919, keys would repeat and later events would replace earlier ones.
constexpr int kEvents = 2000;
constexpr int kCategories = 30;
const QString kSpace = QStringLiteral("!verein:hs");

// One room with its state put straight into the state cache, and the store that reads it. The
// members are destroyed in reverse order, so the store and the vault go before the graph they were
// built from.
struct Room {
  std::shared_ptr<AccountGraph> graph;
  std::optional<diz::bench::VaultSpace> vault;
  std::unique_ptr<calendar::CalendarEventStore> store;

  explicit Room(bool vaultOn = false) {
    AccountGraph::Options options;
    options.homeServer = QStringLiteral("https://hs");
    // Time stands still at one instant and delayed callbacks are dropped, so no timer work runs in
    // between the measured passes.
    options.clock = Clock([] { return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC); },
                          [](std::chrono::milliseconds, QObject*, const std::function<void()>&) {});
    graph = AccountGraph::create(std::move(options));
    graph->mirrorService().setSession(QStringLiteral("@me:hs"), std::nullopt, std::nullopt);
    // Has to come before the first put: asWritten is handed this optional and can seal only if it
    // is already filled.
    if (vaultOn) vault.emplace(*graph, kSpace);
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    const QString owner = QStringLiteral("@owner:hs");
    // Each state type goes through here, so the plain and the vault-on room hold the same records
    // and differ only in what asWritten makes of them.
    const auto put = [&](const QString& type, QList<FetchedStateEvent> events) {
      graph->stateCache().putType(kSpace, type, diz::bench::asWritten(vault, kSpace, std::move(events)));
    };
    // The owner has level 100 and @m1 50; @m2 and @m3 are not listed and so have Matrix's default
    // of 0. The event type asks for 0, so the levels alone stop none of the four, and the
    // calendars' edit roles make the difference. The two raw strings join into one JSON text
    // before parsing.
    put(QStringLiteral("m.room.power_levels"),
        {FetchedStateEvent{QStringLiteral("m.room.power_levels"), QString(), owner,
                           Json::parse(R"({"users":{"@owner:hs":100,"@m1:hs":50},"events":)"
                                       R"({"com.diz.calendar.event":0},"state_default":50})"),
                           time}});
    put(QStringLiteral("com.diz.role"), {FetchedStateEvent{QStringLiteral("com.diz.role"), QStringLiteral("r1"), owner,
                                                           Json{{"name", "Trainer"}}, time}});
    // Only @m2 holds r1, the role that two of the calendars ask for; @m3 has neither a role nor a
    // raised level.
    put(QStringLiteral("com.diz.member_roles"),
        {FetchedStateEvent{QStringLiteral("com.diz.member_roles"), QString(), owner,
                           Json::parse(R"({"assignments":{"@m2:hs":["r1"]}})"), time}});
    put(QStringLiteral("com.diz.role_config"), {});
    QList<FetchedStateEvent> calendars;
    const char* calendarIds[] = {"team", "jugend", "offen"};
    for (const char* id : calendarIds) {
      // The std::string makes this a comparison of text; two char pointers would be compared by
      // address. "offen" gets an empty role list, "team" and "jugend" get r1.
      const Json roles = std::string(id) == "offen" ? Json::array() : Json::array({"r1"});
      calendars.append(FetchedStateEvent{
          calendar::kCalendarType, QString::fromLatin1(id), owner,
          Json{{"name", id}, {"target_type", "channel"}, {"target_id", "!c"}, {"edit_roles", roles}, {"order", 0}},
          time});
    }
    put(calendar::kCalendarType, calendars);
    const char* members[] = {"@owner:hs", "@m1:hs", "@m2:hs", "@m3:hs"};
    QList<FetchedStateEvent> events;
    for (int i = 0; i < kEvents; ++i) {
      // One event every 90 minutes, each an hour long, so none overlap and a full day holds up to
      // 16. The last one, i = 1999, starts 10,794,600 seconds after the first, nearly 125 days
      // later.
      const QDateTime start = time.addSecs(qint64(i) * 5400);
      const Json content{{"title", "Training " + std::to_string(i)},
                         {"description", "Halle 2, bitte pünktlich"},
                         {"start", calendar::calendarTimeText(start).toStdString()},
                         {"end", calendar::calendarTimeText(start.addSecs(3600)).toStdString()},
                         {"creator", members[i % 4]},
                         {"calendar_id", calendarIds[i % 3]},
                         {"category_id", "cat_" + std::to_string(i % kCategories)},
                         {"created_at", calendar::calendarTimeText(time).toStdString()}};
      // The keys are the numbers 0 to 1999 in mixed order, each once: i = 0 gives e0, i = 1 gives
      // e1919, i = 2 gives e1838. Key order therefore does not match start order, and sorting by
      // start has real work to do.
      events.append(FetchedStateEvent{calendar::kCalendarEventType, QStringLiteral("e%1").arg((i * 7919) % kEvents),
                                      QString::fromLatin1(members[i % 4]), content, time});
    }
    put(calendar::kCalendarEventType, events);
    QList<FetchedStateEvent> categories;
    for (int i = 0; i < kCategories; ++i) {
      // The names run against the ids, cat_0 being "Kategorie 30" and cat_29 "Kategorie 1", so the
      // order of the ids is not the order of the names. The colour is above 2147483647 and does
      // not fit a signed 32-bit int.
      categories.append(FetchedStateEvent{
          calendar::kCalendarCategoryType, QStringLiteral("cat_%1").arg(i), owner,
          Json{{"name", "Kategorie " + std::to_string(kCategories - i)}, {"color", 4284704497U}}, time});
    }
    put(calendar::kCalendarCategoryType, categories);
    calendar::CalendarEventStore::Parts parts;
    // The reader is none of the four senders, so no event in the room is the user's own.
    parts.ownUserId = [] { return std::optional<QString>(QStringLiteral("@me:hs")); };
    store = std::make_unique<calendar::CalendarEventStore>(graph->roomStateAccess(), graph->roomsFacade(), nullptr,
                                                           std::move(parts));
  }
};

// Built on the first call and shared by the benchmarks that only read. A benchmark that changes
// records needs a Room of its own, or the figures and counts of the others would depend on the run
// order.
Room& room() {
  static Room made;
  return made;
}

void readStatesWithSender(benchmark::State& state, Room& r) {
  // Once before the measured reads: with the vault on, the vault opens the sealed items here.
  benchmark::DoNotOptimize(r.graph->roomStateAccess().readStatesWithSender(kSpace, calendar::kCalendarEventType));
  benchmark::DoNotOptimize(r.graph->roomStateAccess().readStatesWithSender(kSpace, calendar::kCalendarCategoryType));
  for (auto _ : state) {
    benchmark::DoNotOptimize(r.graph->roomStateAccess().readStatesWithSender(kSpace, calendar::kCalendarEventType));
    benchmark::DoNotOptimize(r.graph->roomStateAccess().readStatesWithSender(kSpace, calendar::kCalendarCategoryType));
  }
  // Checked after the loop, outside the measured time; a short read would otherwise pass as a fast
  // one.
  if (r.graph->roomStateAccess().readStatesWithSender(kSpace, calendar::kCalendarEventType).size() != kEvents) {
    state.SkipWithError("events missing");
  }
  state.counters["events"] = kEvents;
}

void BM_CalendarReadStatesWithSender2000(benchmark::State& state) { readStatesWithSender(state, room()); }
BENCHMARK(BM_CalendarReadStatesWithSender2000)->Unit(benchmark::kMillisecond);

// The same reads of the sealed records once the vault has opened them.
void BM_CalendarReadStatesWithSenderVaultOn2000(benchmark::State& state) {
  // Built anew whenever the library calls this function to settle the iteration count, but before
  // the loop and so not measured.
  Room r(true);
  readStatesWithSender(state, r);
}
BENCHMARK(BM_CalendarReadStatesWithSenderVaultOn2000)->Unit(benchmark::kMillisecond);

void BM_CalendarEventsAndCategories2000(benchmark::State& state) {
  Room& r = room();
  // This read also comes before the timing, so whatever the first read of the events costs is not
  // in the result.
  const qsizetype shown = r.store->events(kSpace).size();
  // Of four senders, the one without a role writes only into the open calendar.
  if (shown == 0 || shown == kEvents || r.store->categories(kSpace).size() != kCategories) {
    state.SkipWithError("the rule let all or none through");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(r.store->events(kSpace));
    benchmark::DoNotOptimize(r.store->categories(kSpace));
  }
  state.counters["events"] = kEvents;
  state.counters["shown"] = double(shown);
}
BENCHMARK(BM_CalendarEventsAndCategories2000)->Unit(benchmark::kMillisecond);

// The same read after the owner changed one event, as a sync brings it; with the vault on the
// event arrives sealed (sealing it is the owner's work, not measured).
void eventsAfterOneChange(benchmark::State& state, bool vaultOn) {
  Room r(vaultOn);
  const qsizetype shown = r.store->events(kSpace).size();
  const QDateTime time = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
  int pass = 0;
  for (auto _ : state) {
    // The number in the title makes each pass write content that differs from the pass before.
    // Everything else repeats what Room gave e0 (i = 0: owner, "team", "cat_0", the same start),
    // so the rule judges the event as before and the number shown must not change.
    const Json content{{"title", "Training geändert " + std::to_string(pass++)},
                       {"description", "Halle 2, bitte pünktlich"},
                       {"start", calendar::calendarTimeText(time).toStdString()},
                       {"end", calendar::calendarTimeText(time.addSecs(3600)).toStdString()},
                       {"creator", "@owner:hs"},
                       {"calendar_id", "team"},
                       {"category_id", "cat_0"},
                       {"created_at", calendar::calendarTimeText(time).toStdString()}};
    QList<FetchedStateEvent> change{FetchedStateEvent{calendar::kCalendarEventType, QStringLiteral("e0"),
                                                      QStringLiteral("@owner:hs"), content, time}};
    diz::bench::applyChange(state, *r.graph, r.vault, kSpace, std::move(change));
    benchmark::DoNotOptimize(r.store->events(kSpace));
    benchmark::DoNotOptimize(r.store->categories(kSpace));
  }
  // The test for 0 is needed because an empty result before and after would also count as equal.
  if (shown == 0 || r.store->events(kSpace).size() != shown || r.store->categories(kSpace).size() != kCategories) {
    state.SkipWithError("events or categories missing");
  }
  state.counters["events"] = kEvents;
}

void BM_CalendarEventsAfterOneChange2000(benchmark::State& state) { eventsAfterOneChange(state, false); }
BENCHMARK(BM_CalendarEventsAfterOneChange2000)->Unit(benchmark::kMillisecond);

void BM_CalendarEventsAfterOneChangeVaultOn2000(benchmark::State& state) { eventsAfterOneChange(state, true); }
BENCHMARK(BM_CalendarEventsAfterOneChangeVaultOn2000)->Unit(benchmark::kMillisecond);

// The screen over the same room, its model loaded once from the cache.
struct Screen {
  calendar::CalendarIndex index;
  calendar::CalendarScreenController controller;
  QList<calendar::CalendarEvent> events;
  QList<calendar::CalendarCategory> categories;

  explicit Screen(Room& r) : index(r.graph->roomStateAccess(), r.graph->roomsFacade(), nullptr) {
    // The screen's clock stands at the instant the first event starts, so the month it opens on
    // has events. Local time makes the day borders depend on the machine's time zone.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC).toLocalTime();
    controller.setClock([now] { return now; });
    controller.useModel(
        std::make_unique<calendar::CalendarScreenModel>(*r.store, index, kSpace, std::nullopt, [now] { return now; }));
    // The load has to run to its end before the two lists are taken from the model below.
    diz::testing::runTask(controller.model()->load());
    events = controller.model()->events();
    categories = controller.model()->categories();
  }
};

Screen& screen() {
  // room() is finished while this static is still being built, so at exit the screen is destroyed
  // first and the store its model uses is still there.
  static Screen made(room());
  return made;
}

void BM_CalendarGroupByDay2000(benchmark::State& state) {
  Screen& s = screen();
  calendar::CalendarDayGroups groups;
  for (auto _ : state) {
    groups.rebuild(s.events, s.categories);
    // rebuild leaves its result inside groups and returns nothing used here; the barrier keeps the
    // compiler from dropping those writes.
    benchmark::ClobberMemory();
  }
  state.counters["events"] = double(s.events.size());
}
BENCHMARK(BM_CalendarGroupByDay2000)->Unit(benchmark::kMillisecond);

void BM_CalendarSelectDayRedraw2000(benchmark::State& state) {
  Screen& s = screen();
  // Also guards first() below, which must not be called on an empty list.
  if (s.events.size() < 100 || s.categories.size() != kCategories) {
    state.SkipWithError("the model did not load the room");
    return;
  }
  const QDate first = s.events.first().start.toLocalTime().date();
  // Two neighbouring days taken in turn, so no pass selects the day the pass before it selected.
  const QString days[] = {first.toString(Qt::ISODate), first.addDays(1).toString(Qt::ISODate)};
  int turn = 0;
  // The difference between this count and the one after the loop shows whether a tap made the
  // controller group the events again, work that BM_CalendarGroupByDay2000 measures by itself.
  const int groupedBefore = s.controller.groupings();
  for (auto _ : state) {
    s.controller.selectDay(days[turn++ % 2]);
    benchmark::DoNotOptimize(s.controller.cells()->rows());
  }
  if (s.controller.groupings() != groupedBefore) state.SkipWithError("a day's tap grouped the events again");
  // Counts the cards of the day selected last: the first day after an odd number of passes, the
  // second after an even one.
  state.counters["cards"] = double(s.controller.entries()->rows().size());
}
BENCHMARK(BM_CalendarSelectDayRedraw2000)->Unit(benchmark::kMillisecond);

}  // namespace
