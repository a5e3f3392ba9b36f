// The space rail and the opened space on the UI thread, over an account whose mirror and state
// cache hold 100 spaces of 50 channels each (5,100 rooms), every child entry, tool and ticket
// state cached. The rail keeps each space's badge, dot and muted marker until one of its rooms
// changes, so a rebuild is measured after a change: BM_RailRebuildAfterRoomChange: one channel's
// unread counts change in the mirror (a different space each time), then the rail's rows are
// rebuilt (goal: under 4 ms); BM_RailRebuildAfterStateChange: one channel's ticket state changes
// in the state cache (a different space each time; the cache's notice awaited outside the
// measurement), then the rows are rebuilt; BM_RailFirstRebuild: the rebuild with nothing kept, as
// after a change of a space or a new room list. BM_Overview500Channels: the section blocks of one
// space of 500 channels in 10 sections (goal: under 4 ms). The floor BM_CopyMirrorRooms:
// copying the mirror's rooms.

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/state_cache.h"
#include "spaces/tab/collapsed_sections_store.h"
#include "spaces/tab/space_overview_model.h"
#include "spaces/tab/space_rail_model.h"
#include "spaces/tab/space_rail_state.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>

using namespace diz::backend;
using diz::Json;

namespace {

constexpr int kSpaces = 100;
constexpr int kChannelsPerSpace = 50;
constexpr int kBigChannels = 500;
constexpr int kBigSections = 10;
const QString kOwn = QStringLiteral("@ich:vynora.example");

struct RailAccount {
  std::shared_ptr<AccountGraph> graph;
  std::unique_ptr<diz::spacenav::SpaceRailState> rail;
  QString bigSpace;
};

DizRoom joined(const QString& id, const QString& name) {
  DizRoom room;
  room.roomId = id;
  room.name = name;
  room.membership = DizMembership::join;
  room.lastActivity = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
  return room;
}

RailAccount& railAccount() {
  static RailAccount* const a = [] {
    auto* out = new RailAccount;
    AccountGraph::Options options;
    options.homeServer = QStringLiteral("https://hs.vynora.example");
    out->graph = AccountGraph::create(std::move(options));
    out->graph->mirrorService().setSession(kOwn, QStringLiteral("GERAET"), QStringLiteral("geheim"));
    StateCache& cache = out->graph->stateCache();
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    QList<DizRoom> rooms;
    const auto addSpace = [&](int s, int channels, int sections) {
      const QString spaceId = QStringLiteral("!space%1:vynora.example").arg(s, 3, 10, QLatin1Char('0'));
      DizRoom space = joined(spaceId, QStringLiteral("Space %1").arg(s));
      space.isSpace = true;
      space.ownPowerLevel = 100;
      space.powerLevelKnown = true;
      rooms.append(space);
      QList<FetchedStateEvent> children;
      QList<FetchedStateEvent> channelSections;
      QList<FetchedStateEvent> sectionEvents;
      for (int k = 0; k < sections; ++k) {
        sectionEvents.append(FetchedStateEvent{QStringLiteral("com.diz.section"), QStringLiteral("b%1").arg(k), kOwn,
                                               Json{{"name", "Bereich"}, {"order", k}}, at});
      }
      for (int c = 0; c < channels; ++c) {
        DizRoom channel =
            joined(QStringLiteral("!k%1_%2:vynora.example").arg(s).arg(c), QStringLiteral("Kanal %1").arg(c));
        channel.parentSpaceIds = {spaceId};
        channel.notificationCount = c % 7 == 0 ? 2 : 0;
        channel.unreadCount = c % 5 == 0 ? 3 : 0;
        channel.notifyState = c % 11 == 0 ? DizNotifyState::mentionsOnly : DizNotifyState::all;
        rooms.append(channel);
        children.append(FetchedStateEvent{QStringLiteral("m.space.child"), channel.roomId, kOwn,
                                          Json{{"via", Json::array({"vynora.example"})}}, at});
        if (sections > 0) {
          channelSections.append(FetchedStateEvent{QStringLiteral("com.diz.channel_section"), channel.roomId, kOwn,
                                                   Json{{"section_id", "b" + std::to_string(c % sections)}}, at});
        }
        for (const char* type : {"com.diz.travel.room", "com.diz.room_plugin", "com.diz.ticket",
                                 "com.diz.channel_access", "com.diz.channel_section", "m.space.parent"}) {
          cache.putType(channel.roomId, QString::fromUtf8(type), {});
        }
      }
      cache.putType(spaceId, QStringLiteral("m.space.child"), children);
      cache.putType(spaceId, QStringLiteral("com.diz.channel_section"), channelSections);
      cache.putType(spaceId, QStringLiteral("com.diz.section"), sectionEvents);
      for (const char* type : {"com.diz.role", "com.diz.member_roles", "com.diz.role_config", "com.diz.space_security",
                               "m.room.power_levels", "com.diz.vault", "com.diz.space_approval"}) {
        cache.putType(spaceId, QString::fromUtf8(type), {});
      }
      return spaceId;
    };
    for (int s = 0; s < kSpaces; ++s) addSpace(s, kChannelsPerSpace, 0);
    out->bigSpace = addSpace(kSpaces, kBigChannels, kBigSections);
    out->graph->roomMirror().replaceRooms(rooms);
    DizBackend::install(std::make_unique<DizBackend>(out->graph));
    out->rail = std::make_unique<diz::spacenav::SpaceRailState>(*out->graph, diz::spacenav::SpaceRailState::Options{});
    return out;
  }();
  return *a;
}

void BM_RailRebuildAfterRoomChange(benchmark::State& state) {
  RailAccount& a = railAccount();
  diz::spacenav::SpaceRailModel model;
  model.setState(a.rail.get());
  RoomMirror& mirror = a.graph->roomMirror();
  int turn = 0;
  qint64 badgeRows = 0;
  for (auto _ : state) {
    // A new message in channel 3 of the next space: its counts go up or back down.
    const int space = turn % kSpaces;
    std::optional<DizRoom> channel = mirror.room(QStringLiteral("!k%1_3:vynora.example").arg(space));
    channel->notificationCount = (turn / kSpaces) % 2 == 0 ? 1 : 0;
    channel->unreadCount = channel->notificationCount + 1;
    mirror.upsertRooms({*channel});
    model.rebuild();
    ++turn;
  }
  for (const auto& tile : model.tiles()) badgeRows += tile.hasBadge ? 1 : 0;
  state.counters["rows"] = double(model.rowCount());
  state.counters["badges"] = double(badgeRows);
  state.counters["rooms"] = double(mirror.rooms().size());
}
BENCHMARK(BM_RailRebuildAfterRoomChange)->Unit(benchmark::kMillisecond);

void BM_RailRebuildAfterStateChange(benchmark::State& state) {
  RailAccount& a = railAccount();
  diz::spacenav::SpaceRailModel model;
  model.setState(a.rail.get());
  // Only the measured rebuild reads the change, not one the event loop runs while the notice is
  // awaited.
  QObject::disconnect(a.rail.get(), nullptr, &model, nullptr);
  StateCache& cache = a.graph->stateCache();
  bool noticed = false;
  const QMetaObject::Connection notice =
      QObject::connect(&cache, &StateCache::roomsChanged, [&noticed] { noticed = true; });
  const QDateTime at = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
  const auto changeTicket = [&](int turn) {
    const QString channel = QStringLiteral("!k%1_0:vynora.example").arg(turn % kSpaces);
    const Json ticket = (turn / kSpaces) % 2 == 0 ? Json{{"status", "closed"}} : Json{{"status", "open"}};
    noticed = false;
    cache.putType(channel, QStringLiteral("com.diz.ticket"),
                  {FetchedStateEvent{QStringLiteral("com.diz.ticket"), QString(), kOwn, ticket, at}});
    while (!noticed) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  };
  // The set-up's own notice (every room) comes first; then everything is read once.
  changeTicket(kSpaces);
  model.rebuild();
  int turn = 0;
  for (auto _ : state) {
    state.PauseTiming();
    changeTicket(turn++);
    const bool stale = a.rail->facts().staleCount() >= 1;
    state.ResumeTiming();
    if (!stale) {
      state.SkipWithError("the change left nothing to read again");
      break;
    }
    model.rebuild();
  }
  QObject::disconnect(notice);
  state.counters["rows"] = double(model.rowCount());
}
BENCHMARK(BM_RailRebuildAfterStateChange)->Unit(benchmark::kMillisecond);

void BM_RailFirstRebuild(benchmark::State& state) {
  RailAccount& a = railAccount();
  diz::spacenav::SpaceRailModel model;
  model.setState(a.rail.get());
  for (auto _ : state) {
    a.rail->facts().reset();
    model.rebuild();
  }
  state.counters["rows"] = double(model.rowCount());
}
BENCHMARK(BM_RailFirstRebuild)->Unit(benchmark::kMillisecond);

void BM_Overview500Channels(benchmark::State& state) {
  RailAccount& a = railAccount();
  diz::backend::startDetached(a.rail->selectSpace(a.graph->roomMirror().room(a.bigSpace)));
  diz::spacenav::CollapsedSectionsStore collapsed(nullptr);
  qint64 channels = 0;
  for (auto _ : state) {
    const QList<diz::spacenav::OverviewBlock> blocks = diz::spacenav::overviewBlocksOf(*a.rail, collapsed, {});
    channels = 0;
    for (const auto& block : blocks) channels += block.channels.size();
    benchmark::DoNotOptimize(blocks);
  }
  state.counters["channels"] = double(channels);
}
BENCHMARK(BM_Overview500Channels)->Unit(benchmark::kMillisecond);

// The floor: the copy of the mirror's rooms that a rebuild reads.
void BM_CopyMirrorRooms(benchmark::State& state) {
  RailAccount& a = railAccount();
  for (auto _ : state) {
    const QList<DizRoom> rooms = a.graph->roomMirror().rooms();
    benchmark::DoNotOptimize(rooms);
  }
}
BENCHMARK(BM_CopyMirrorRooms)->Unit(benchmark::kMillisecond);

}  // namespace
