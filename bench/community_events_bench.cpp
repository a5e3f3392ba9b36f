// The community events screen's build as it runs at every redraw: 100 upcoming events published
// by a moderator, 10 proposals and 3,000 answers of 30 members, read through the account's
// service, the answers read once and grouped by event, every row's time line and count line made
// (goal: under 5 ms), beside one readStatesWithSender of the answers alone, the floor every
// build pays.

#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "plugins/calendar/community/community_event_records.h"
#include "plugins/calendar/community/community_event_screens.h"
#include "plugins/calendar/community/community_event_service.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace diz::backend;
using diz::Json;
namespace calendar = diz::plugins::calendar;

namespace {

// Event i belongs to member i % 30 and each member answers each event, so these two counts give
// the 3,000 answers. The proposals come from members 0 to 9, who are answerers as well; a request
// count above 30 would bring in senders who have answered nothing.
constexpr int kCommunityEvents = 100;
constexpr int kCommunityMembers = 30;
constexpr int kCommunityRequests = 10;
const QString kCommunitySpace = QStringLiteral("!nachbarn:hs");

// The service is built from the graph's state access and rooms facade. Members are destroyed in
// reverse order, so declaring the graph first lets the service go before it.
struct CommunityRoom {
  std::shared_ptr<AccountGraph> graph;
  std::unique_ptr<calendar::CommunityEventService> service;

  CommunityRoom() {
    AccountGraph::Options options;
    options.homeServer = QStringLiteral("https://hs");
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    // Time stands still at one instant, and the second function ignores its arguments, so a
    // callback handed to this clock for later is dropped.
    options.clock =
        Clock([time] { return time; }, [](std::chrono::milliseconds, QObject*, const std::function<void()>&) {});
    graph = AccountGraph::create(std::move(options));
    graph->mirrorService().setSession(QStringLiteral("@me:hs"), std::nullopt, std::nullopt);
    const QString moderator = QStringLiteral("@mod:hs");
    // Writes the events of one type straight into the state cache. The list is taken by value, so
    // callers that pass a named list keep their own copy.
    const auto put = [&](const QString& type, QList<FetchedStateEvent> events) {
      graph->stateCache().putType(kCommunitySpace, type, std::move(events));
    };
    // The moderator's 100 clears the 50 asked for community events. The own user has no entry, and
    // with no users_default in the content Matrix gives it 0.
    put(QStringLiteral("m.room.power_levels"),
        {FetchedStateEvent{QStringLiteral("m.room.power_levels"), QString(), moderator,
                           Json::parse(R"({"users":{"@mod:hs":100},"events":{"com.diz.community_event":50},)"
                                       R"("state_default":50})"),
                           time}});
    QList<FetchedStateEvent> events;
    QList<FetchedStateEvent> answers;
    const char* statuses[] = {"yes", "maybe", "no"};
    for (int i = 0; i < kCommunityEvents; ++i) {
      // Event 0 starts one day after the fixed time and event 99 a hundred days after it, so all
      // of them lie ahead.
      const QDateTime start = time.addSecs(qint64(i + 1) * 86400);
      const QString member = QStringLiteral("@m%1:hs").arg(i % kCommunityMembers);
      Json content =
          calendar::proposalContent(QStringLiteral("Fest %1").arg(i), start, start.addSecs(7200), QStringLiteral("Hof"),
                                    QStringLiteral("Bitte Kuchen mitbringen"), member, time.toMSecsSinceEpoch() * 1000);
      content = calendar::approvedContent(content, moderator, time.toMSecsSinceEpoch() * 1000);
      const QString id = QStringLiteral("e%1").arg(i);
      events.append(FetchedStateEvent{calendar::kCommunityEventType, id, moderator, content, time});
      // The status rotates with event and member: event 1 and member 1 give index 2, "no". As 30
      // is divisible by 3, each event gets ten answers of each status.
      for (int m = 0; m < kCommunityMembers; ++m) {
        const QString answerer = QStringLiteral("@m%1:hs").arg(m);
        answers.append(FetchedStateEvent{calendar::kCommunityRsvpType, calendar::rsvpStateKey(id, answerer), answerer,
                                         Json{{"status", statuses[(i + m) % 3]}}, time});
      }
    }
    QList<FetchedStateEvent> requests;
    for (int i = 0; i < kCommunityRequests; ++i) {
      const QString member = QStringLiteral("@m%1:hs").arg(i);
      // Proposals start half a day apart, from 12 hours to 5 days ahead, last one hour instead of
      // two, and never pass through approvedContent.
      const QDateTime start = time.addSecs(qint64(i + 1) * 43200);
      requests.append(
          FetchedStateEvent{calendar::kCommunityRequestType, QStringLiteral("r%1").arg(i), member,
                            calendar::proposalContent(QStringLiteral("Vorschlag %1").arg(i), start, start.addSecs(3600),
                                                      QString(), QString(), member, time.toMSecsSinceEpoch() * 1000),
                            time});
    }
    put(calendar::kCommunityEventType, events);
    put(calendar::kCommunityRsvpType, answers);
    put(calendar::kCommunityRequestType, requests);
    // The service gets the same frozen time as the graph, so its notion of now cannot move between
    // iterations.
    calendar::CommunityEventService::Parts parts;
    parts.ownUserId = [] { return std::optional<QString>(QStringLiteral("@me:hs")); };
    parts.now = [time] { return time; };
    service = std::make_unique<calendar::CommunityEventService>(graph->roomStateAccess(), graph->roomsFacade(), nullptr,
                                                                std::move(parts));
  }
};

// Built on the first call and shared by both benchmarks; each calls it ahead of its loop, so
// filling the cache is not timed.
CommunityRoom& communityRoom() {
  static CommunityRoom made;
  return made;
}

void BM_CommunityReadAnswersWithSender3000(benchmark::State& state) {
  CommunityRoom& r = communityRoom();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        r.graph->roomStateAccess().readStatesWithSender(kCommunitySpace, calendar::kCommunityRsvpType));
  }
  // Worked out from the constants, not counted from what was read.
  state.counters["answers"] = kCommunityEvents * kCommunityMembers;
}
BENCHMARK(BM_CommunityReadAnswersWithSender3000)->Unit(benchmark::kMillisecond);

void BM_CommunityScreenBuild100Events3000Answers(benchmark::State& state) {
  CommunityRoom& r = communityRoom();
  // One build ahead of the timed loop proves that all 100 events come through. Without this check
  // a build that dropped events would simply look faster. Answers and proposals are not checked.
  const calendar::CommunityScreenRows first =
      calendar::buildCommunityRows(*r.service, r.graph->roomsFacade(), kCommunitySpace, QStringLiteral("de"));
  if (first.events.size() != kCommunityEvents) {
    state.SkipWithError("not every event was shown");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        calendar::buildCommunityRows(*r.service, r.graph->roomsFacade(), kCommunitySpace, QStringLiteral("de")));
  }
  state.counters["events"] = kCommunityEvents;
  state.counters["answers"] = kCommunityEvents * kCommunityMembers;
}
BENCHMARK(BM_CommunityScreenBuild100Events3000Answers)->Unit(benchmark::kMillisecond);

}  // namespace
