// What the score counter's channel list costs on the UI thread: a space of 30 channels with 50
// games each, built as the screen builds it (the visible channels, each channel's games listed
// and counted, the rows), beside the 30 reads of the channels' game states alone (goal: the build
// under 5 ms).

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "plugins/score_counter/score_counter_cache.h"
#include "plugins/score_counter/score_counter_screens.h"

#include <benchmark/benchmark.h>

using namespace diz::backend;
using diz::Json;

namespace {

// At most 100, since channelId pads to two digits and joined cuts exactly two digits out of the id
// for the room's name.
constexpr int kChannels = 30;
// At most 100, since game ids are numbered c * 100 + g: with more, the last games of one channel
// would take the ids of the next channel's first ones.
constexpr int kGamesPerChannel = 50;
const QString kSpace = QStringLiteral("!space:hs");
const QString kOwn = QStringLiteral("@me:hs");
const QString kGameType = QStringLiteral("com.diz.score_counter.game");

// Channel 3 becomes "!c03:hs", from which joined takes the two characters at index 2 and names the
// room "Tisch 03".
QString channelId(int i) { return QStringLiteral("!c%1:hs").arg(i, 2, 10, QLatin1Char('0')); }

DizRoom joined(const QString& id, bool isSpace) {
  DizRoom room;
  room.roomId = id;
  room.name = isSpace ? QStringLiteral("Spielerunde") : QStringLiteral("Tisch ") + id.mid(2, 2);
  room.isSpace = isSpace;
  room.membership = DizMembership::join;
  room.ownPowerLevel = 100;
  room.powerLevelKnown = true;
  // The upward half of the link between space and channel; the m.space.child events put on kSpace
  // below are the downward half and must name the same channels.
  if (!isSpace) room.parentSpaceIds = {kSpace};
  return room;
}

// A filled account installed as the global backend for as long as the object lives. Declare it
// before the screen, which is handed no graph: locals are destroyed in reverse order, so the
// screen is gone before the backend is uninstalled.
struct Space {
  std::shared_ptr<AccountGraph> graph;

  Space() {
    AccountGraph::Options options;
    options.homeServer = QStringLiteral("https://hs");
    // Time stands still, and the second function drops the callback it is given, so nothing
    // scheduled through this clock runs during a measurement.
    options.clock = Clock([] { return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC); },
                          [](std::chrono::milliseconds, QObject*, const std::function<void()>&) {});
    graph = AccountGraph::create(std::move(options));
    graph->mirrorService().setSession(kOwn, std::nullopt, std::nullopt);
    QList<DizRoom> rooms{joined(kSpace, true)};
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1'600'000'000'000, Qt::UTC);
    StateCache& cache = graph->stateCache();
    QList<FetchedStateEvent> children;
    for (int c = 0; c < kChannels; ++c) {
      rooms.append(joined(channelId(c), false));
      children.append({QStringLiteral("m.space.child"), channelId(c), kOwn, Json{{"via", Json::array({"hs"})}}, at});
      QList<FetchedStateEvent> games;
      for (int g = 0; g < kGamesPerChannel; ++g) {
        // Channel 2, game 7 gives 207, so the id ends in 000000000207. The id is the event's state
        // key and must be unique within its channel.
        const QString id = QStringLiteral("00000000-0000-4000-8000-%1").arg(c * 100 + g, 12, 10, QLatin1Char('0'));
        games.append({kGameType, id, kOwn,
                      Json{{"title", "Spiel " + std::to_string(g)},
                           {"playerNames", Json::array({"Anna", "Ben", "Cem", "Dora"})},
                           {"rounds", Json::parse("[[5,3,0,-2],[10,0,5,5],[0,25,1,1]]")},
                           {"archived", false},
                           {"createdAt", "2024-01-01T10:00:00.000Z"},
                           {"updatedAt", "2024-01-01T10:00:00.000123Z"},
                           {"createdBy", kOwn.toStdString()}},
                      at});
      }
      cache.putType(channelId(c), kGameType, games);
      cache.putType(
          channelId(c), QStringLiteral("m.room.power_levels"),
          {{QStringLiteral("m.room.power_levels"), QString(), kOwn, Json{{"users", {{kOwn.toStdString(), 100}}}}, at}});
    }
    cache.putType(kSpace, QStringLiteral("m.space.child"), children);
    graph->roomMirror().replaceRooms(rooms);
    // Installed only once the cache and the mirror are filled. The graph stays shared with this
    // struct, so a benchmark can still reach its state cache directly.
    DizBackend::install(std::make_unique<DizBackend>(graph));
  }
  // The library may call a benchmark function several times to settle its iteration count, and
  // each call builds its own Space, so the global backend is cleared in between.
  ~Space() { DizBackend::uninstall(); }
};

void BM_GameStatesReadFloor(benchmark::State& state) {
  Space space;
  for (auto _ : state) {
    qsizetype games = 0;
    for (int c = 0; c < kChannels; ++c)
      games += space.graph->roomStateAccess().readStates(channelId(c), kGameType).size();
    if (games != kChannels * kGamesPerChannel) state.SkipWithError("games missing");
    benchmark::DoNotOptimize(games);
  }
}
BENCHMARK(BM_GameStatesReadFloor)->Unit(benchmark::kMicrosecond);

void BM_ChannelListBuild(benchmark::State& state) {
  Space space;
  diz::plugins::score_counter::ScoreCounterPluginController screen;
  screen.setSpaceId(kSpace);
  // The rows must be there right after setSpaceId. The first build therefore lies outside the
  // loop, which times repeated reloads only.
  if (screen.channels()->rowCount() != kChannels) state.SkipWithError("channels missing");
  for (auto _ : state) {
    screen.reload();
    benchmark::DoNotOptimize(screen.channels()->rowCount());
  }
  // The space after the number keeps a count such as 500 from passing. The literal has to follow
  // kGamesPerChannel.
  if (!screen.channels()->rows().first().value(QStringLiteral("subtitle")).toString().startsWith(QStringLiteral("50 ")))
    state.SkipWithError("the games were not counted");
}
BENCHMARK(BM_ChannelListBuild)->Unit(benchmark::kMicrosecond);

// The list's rebuild after one game of one channel changed, as a sync brings it.
void BM_ChannelListAfterOneGameChanged(benchmark::State& state) {
  Space space;
  diz::plugins::score_counter::ScoreCounterPluginController screen;
  screen.setSpaceId(kSpace);
  if (screen.channels()->rowCount() != kChannels) state.SkipWithError("channels missing");
  const QDateTime at = QDateTime::fromMSecsSinceEpoch(1'600'000'000'000, Qt::UTC);
  // Starts at 0 with each call, together with a fresh Space.
  int pass = 0;
  for (auto _ : state) {
    // Walks the channels in turn: pass 31 changes channel 1, whose game 0 has the id ending in
    // 100.
    const int c = pass % kChannels;
    const QString id = QStringLiteral("00000000-0000-4000-8000-%1").arg(c * 100, 12, 10, QLatin1Char('0'));
    // The pass number as the last score makes every write differ from the one before it in that
    // channel. The other fields repeat the seeded game, its updatedAt included, so only the rounds
    // tell the change.
    const std::string round = "[[5,3,0," + std::to_string(pass) + "]]";
    ++pass;
    // Applying the event is part of the measured time, as is building its JSON. It carries the
    // type and key of a seeded game, so it stands for a change to that game and not for a new one.
    space.graph->stateCache().applyStateEvents(channelId(c),
                                               {{kGameType, id, kOwn,
                                                 Json{{"title", "Spiel 0"},
                                                      {"playerNames", Json::array({"Anna", "Ben", "Cem", "Dora"})},
                                                      {"rounds", Json::parse(round)},
                                                      {"archived", false},
                                                      {"createdAt", "2024-01-01T10:00:00.000Z"},
                                                      {"updatedAt", "2024-01-01T10:00:00.000123Z"},
                                                      {"createdBy", kOwn.toStdString()}},
                                                 at}});
    screen.reload();
    benchmark::DoNotOptimize(screen.channels()->rowCount());
  }
  // Still 50 after all passes: the changed games replaced their earlier state and added none.
  if (!screen.channels()->rows().first().value(QStringLiteral("subtitle")).toString().startsWith(QStringLiteral("50 ")))
    state.SkipWithError("the games were not counted");
}
BENCHMARK(BM_ChannelListAfterOneGameChanged)->Unit(benchmark::kMicrosecond);

}  // namespace
