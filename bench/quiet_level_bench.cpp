// The quiet level of space channels on the UI thread, over an account whose mirror holds 2,000
// rooms: 20 spaces of 49 channels each, every channel at mentions only or on the loud list, and
// 1,000 group and direct chats at all, which each run tests and leaves; so a run after a room
// change finds nothing to switch. BM_ApplyQuietLevel: one run of
// SpaceStille::applyQuietLevel, the settings cached (goal: under 10 ms); the floor
// BM_MirrorScan: the scan of the mirror's rooms and their levels alone.

#include "backend/account_data/account_data_cache.h"
#include "backend/base/json.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "notifications/space_stille.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace diz::backend;
using diz::Json;

namespace {

constexpr int kSpaces = 20;
constexpr int kChats = 1000;
constexpr int kChannelsPerSpace = 49;
const QString kOwn = QStringLiteral("@ich:vynora.example");

struct QuietAccount {
  std::shared_ptr<AccountGraph> graph;
  std::unique_ptr<diz::notifications::SpaceStille> stille;
};

QuietAccount& quietAccount() {
  static QuietAccount* const a = [] {
    auto* out = new QuietAccount;
    AccountGraph::Options options;
    options.homeServer = QStringLiteral("https://hs.vynora.example");
    out->graph = AccountGraph::create(std::move(options));
    out->graph->mirrorService().setSession(kOwn, QStringLiteral("GERAET"), QStringLiteral("geheim"));
    QList<DizRoom> rooms;
    Json loud = Json::array();
    for (int s = 0; s < kSpaces; ++s) {
      const QString spaceId = QStringLiteral("!space%1:vynora.example").arg(s, 3, 10, QLatin1Char('0'));
      DizRoom space;
      space.roomId = spaceId;
      space.isSpace = true;
      space.membership = DizMembership::join;
      rooms.append(space);
      for (int c = 0; c < kChannelsPerSpace; ++c) {
        DizRoom channel;
        channel.roomId = QStringLiteral("!k%1_%2:vynora.example").arg(s).arg(c);
        channel.membership = DizMembership::join;
        channel.parentSpaceIds = {spaceId};
        // Every tenth channel stays loud by the user's choice; the others are quiet already.
        if (c % 10 == 0) {
          loud.push_back(channel.roomId.toStdString());
        } else {
          channel.notifyState = DizNotifyState::mentionsOnly;
        }
        rooms.append(channel);
      }
    }
    for (int c = 0; c < kChats; ++c) {
      DizRoom chat;
      chat.roomId = QStringLiteral("!chat%1:vynora.example").arg(c);
      chat.membership = DizMembership::join;
      chat.isDirect = c % 2 == 0;
      rooms.append(chat);
    }
    out->graph->roomMirror().replaceRooms(rooms);
    out->graph->accountDataCache().put(QStringLiteral("com.diz.space_benachrichtigung"),
                                       Json{{"stufe", "leise"}, {"laut", loud}});
    DizBackend::install(std::make_unique<DizBackend>(out->graph));
    out->stille = std::make_unique<diz::notifications::SpaceStille>(diz::notifications::SpaceStille::Parts{
        out->graph->accountDataStore(), out->graph->roomsFacade(), out->graph->roomMirror()});
    return out;
  }();
  return *a;
}

void BM_ApplyQuietLevel(benchmark::State& state) {
  QuietAccount& a = quietAccount();
  for (auto _ : state) {
    QCoro::Task<void> run = a.stille->applyQuietLevel();
    // Nothing to switch: the run ends without waiting.
    if (!run.isReady()) state.SkipWithError("the run waited");
  }
  state.counters["rooms"] = double(a.graph->roomMirror().rooms().size());
  state.counters["failed"] = double(a.stille->failedChannels().size());
}
BENCHMARK(BM_ApplyQuietLevel)->Unit(benchmark::kMillisecond);

// The floor: the scan of the mirror's rooms and their levels that every run makes.
void BM_MirrorScan(benchmark::State& state) {
  QuietAccount& a = quietAccount();
  for (auto _ : state) {
    int atAll = 0;
    for (const DizRoom& room : a.graph->roomMirror().rooms()) {
      if (room.notifyState == DizNotifyState::all) ++atAll;
    }
    benchmark::DoNotOptimize(atAll);
  }
}
BENCHMARK(BM_MirrorScan)->Unit(benchmark::kMillisecond);

}  // namespace
