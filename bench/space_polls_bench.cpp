// What the space polls screen costs on the UI thread when a vote comes in: the list of a space
// with 50 polls and 2,000 per-voter vote entries refreshed (the polls, every tally from one read
// of the vote states, the sections, the cards whose values changed), beside that read of the
// vote states alone (goal: the refresh under 5 ms). Each round one own vote is written first,
// outside the measured time, so every refresh has a changed card to draw.

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "backend/vault/vault_road.h"
#include "plugins/framework/boards/poll_index.h"
#include "plugins/framework/history/voter_state.h"
#include "plugins/lists/polls/space_polls_screens.h"
#include "run_task.h"

#include <benchmark/benchmark.h>

using namespace diz::backend;
using diz::Json;

namespace {

constexpr int kPolls = 50;
constexpr int kVotersPerPoll = 40;
const QString kSpace = QStringLiteral("!space:hs");
const QString kOwn = QStringLiteral("@me:hs");

// Padded to three digits, so 7 becomes "p007" and the ids sort as text in the same order as their
// numbers.
QString pollId(int i) { return QStringLiteral("p%1").arg(i, 3, 10, QLatin1Char('0')); }
QString voter(int i) { return QStringLiteral("@v%1:hs").arg(i); }

// Writes are accepted and never reach a server: they stay pending over the cached content.
QCoro::Task<void> writeLocally(QString, QString, QString, Json, std::optional<QString>) { co_return; }

// The graph is shared with the installed DizBackend, which is global. The constructor installs it
// last, once the mirror and cache are filled, and the destructor takes it out again, so each
// benchmark starts with its own account.
struct Space {
  std::shared_ptr<AccountGraph> graph;

  Space() {
    AccountGraph::Options options;
    options.homeServer = QStringLiteral("https://hs");
    options.clock = Clock([] { return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC); },
                          [](std::chrono::milliseconds, QObject*, const std::function<void()>&) {});
    // Has to be set before the options are moved into create(). The road's writer completes at
    // once, so a vote does not wait for a network.
    options.makeRoad = [](RoomStateApi&, RoomStateFill&) {
      VaultRoad road;
      road.writeEncryptedState = &writeLocally;
      return road;
    };
    graph = AccountGraph::create(std::move(options));
    graph->mirrorService().setSession(kOwn, std::nullopt, std::nullopt);
    DizRoom space;
    space.roomId = kSpace;
    space.name = QStringLiteral("Verein");
    space.isSpace = true;
    space.membership = DizMembership::join;
    space.ownPowerLevel = 100;
    space.powerLevelKnown = true;
    graph->roomMirror().replaceRooms({space});

    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1'600'000'000'000, Qt::UTC);
    StateCache& cache = graph->stateCache();
    QList<FetchedStateEvent> polls;
    QList<FetchedStateEvent> votes;
    for (int p = 0; p < kPolls; ++p) {
      // Each poll is created 60,000 ms after the one before, so no two share a creation time.
      const std::string created = QDateTime::fromMSecsSinceEpoch(1'600'000'000'000 + p * 60'000, Qt::UTC)
                                      .toString(Qt::ISODateWithMs)
                                      .toStdString();
      // Every poll targets the section "sec", which is cached further down under that same key.
      // Even numbers allow several answers, odd ones a single one, so both kinds are in the list.
      polls.append({QStringLiteral("com.diz.poll"), pollId(p), voter(p),
                    Json{{"question", "Frage " + std::to_string(p)},
                         {"options", Json::array({"A", "B", "C", "D"})},
                         {"creator", voter(p).toStdString()},
                         {"target_type", "section"},
                         {"target_id", "sec"},
                         {"multi_select", p % 2 == 0},
                         {"closed", false},
                         {"created_at", created}},
                    at});
      for (int v = 0; v < kVotersPerPoll; ++v) {
        // The key joins poll and voter, as in "p003|@v7:hs", so each voter has one entry per poll.
        // The answer shifts with both numbers: poll 3 and voter 7 give (3 + 7) % 4 = 2. Over 40
        // voters each of the four options gets 10 votes.
        votes.append({QStringLiteral("com.diz.poll.vote"), pollId(p) + QStringLiteral("|") + voter(v), voter(v),
                      Json{{"poll_id", pollId(p).toStdString()},
                           {"options", Json::array({(p + v) % 4})},
                           {"voter", voter(v).toStdString()}},
                      at});
      }
    }
    cache.putType(kSpace, QStringLiteral("com.diz.poll"), polls);
    cache.putType(kSpace, QStringLiteral("com.diz.poll.vote"), votes);
    // This type differs from the one above by its last letter. The 2,000 votes are under
    // "com.diz.poll.vote"; this one is put with an empty list.
    cache.putType(kSpace, QStringLiteral("com.diz.poll.votes"), {});
    cache.putType(kSpace, QStringLiteral("com.diz.section"),
                  {{QStringLiteral("com.diz.section"), QStringLiteral("sec"), kOwn, Json{{"name", "Vorstand"}}, at}});
    // Matches the level 100 set on the mirror's room, and asks for level 0 to send a vote, so the
    // own user may vote.
    cache.putType(kSpace, QStringLiteral("m.room.power_levels"),
                  {{QStringLiteral("m.room.power_levels"), QString(), kOwn,
                    Json{{"users", {{kOwn.toStdString(), 100}}}, {"events", {{"com.diz.poll.vote", 0}}}}, at}});
    DizBackend::install(std::make_unique<DizBackend>(graph));
  }
  ~Space() { DizBackend::uninstall(); }
};

void BM_VoteStatesReadFloor(benchmark::State& state) {
  Space space;
  for (auto _ : state) {
    const diz::plugins::VoterStates votes =
        diz::plugins::readVoterStates(space.graph->roomStateAccess(), kSpace, QStringLiteral("com.diz.poll.vote"));
    // The result is grouped by poll, so 50 is expected here and not the 2,000 single entries.
    if (votes.size() != kPolls) state.SkipWithError("votes missing");
    benchmark::DoNotOptimize(votes);
  }
}
BENCHMARK(BM_VoteStatesReadFloor)->Unit(benchmark::kMicrosecond);

void BM_SpacePollsRefreshAfterVote(benchmark::State& state) {
  Space space;
  // Declared after the Space, so it is destroyed first, while the backend is still installed.
  diz::plugins::lists::SpacePollsController screen;
  screen.setSpaceId(kSpace);
  // Checked directly after setSpaceId with no event loop run in between, so the rows must be there
  // when that call returns.
  if (screen.polls()->rowCount() != kPolls) state.SkipWithError("polls missing");
  diz::plugins::PollIndex& index = diz::plugins::PollIndex::of(*space.graph);
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Polls are voted on in turn, and a poll's next vote names another option: round 0 gives p000
    // option 0, round 50 gives it 50 % 4 = 2, round 100 option 0 again. The own user is not among
    // the cached voters.
    diz::testing::runTask(index.vote(kSpace, pollId(round % kPolls), round % 4));
    ++round;
    state.ResumeTiming();
    screen.reload();
    // Without this check a refresh that finds nothing to redraw would pass as a very fast one.
    if (screen.polls()->lastChanges().updated < 1) state.SkipWithError("the voted card was not redrawn");
  }
}
BENCHMARK(BM_SpacePollsRefreshAfterVote)->Unit(benchmark::kMicrosecond);

}  // namespace
