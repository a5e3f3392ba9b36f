// The feed's reload at the size of a busy contact list: 200 status rooms of other accounts, each
// with 20 posts, read by one account through its composed backend on the real native core
// against the fake home server. Reported per reload: the wall time, the CPU time of the UI thread
// (the thread the reload runs on; the native core works on its own threads), and beside it the
// floor of the same run: opening and closing the 200 timelines alone, with their ratio.

#include "installed_account.h"
#include "native_account.h"
#include "run_task.h"

#include "backend/composition/diz_backend.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/timeline/room_timeline.h"
#include "bridge/operations.h"
#include "feed/status_feed_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <ctime>

namespace diz::testing {
namespace {

constexpr int kRooms = 200;
constexpr int kPosts = 20;

double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The reader, invited to 200 status rooms of ten posters, each room with its posts.
struct Feeds {
  NativeAccount reader = NativeAccount::registerNew("leser");
  std::vector<NativeAccount> posters;
  QStringList roomIds;

  Feeds() {
    reader.openMirror();
    reader.takeOverSession();
    for (int p = 0; p < 10; ++p) {
      posters.push_back(NativeAccount::registerNew("poster" + std::to_string(p)));
      posters.back().openMirror();
    }
    for (int r = 0; r < kRooms; ++r) {
      NativeAccount& owner = posters.at(std::size_t(r % 10));
      NewRoom room;
      room.name = QStringLiteral("Status");
      room.creationContent = Json{{"type", "com.diz.status_room"}};
      room.invitees = {reader.userId()};
      const QString roomId = owner.createRoom(room);
      for (int k = 0; k < kPosts; ++k) {
        const QString content = QString::fromStdString(Json{
            {"msgtype", "m.text"},
            {"body", "Beitrag " + std::to_string(k) + " in Raum " +
                         std::to_string(r)}}.dump());
        runTask(bridge::nativeSendEvent(owner.mirror(), roomId, QStringLiteral("m.room.message"), content), 30000);
      }
      runTask(bridge::nativeJoinRoom(reader.mirror(), roomId), 30000);
      roomIds.append(roomId);
    }
  }
};

Feeds& feeds() {
  static Feeds made;
  return made;
}

// The reader's graph, installed as the backend, with every status room mirrored as joined.
backend::AccountGraph& readerGraph() {
  Feeds& f = feeds();
  backend::AccountGraph& graph = installFor(f.reader);
  feed::StatusFeedService& service = feed::StatusFeedService::of(graph);
  for (int round = 0; round < 100 && service.joinedStatusRooms().size() < kRooms; ++round) {
    syncInto(f.reader, graph.roomMirror());
  }
  return graph;
}

void BM_FeedReload(benchmark::State& state) {
  backend::AccountGraph& graph = readerGraph();
  feed::StatusFeedService& service = feed::StatusFeedService::of(graph);
  // The first reload marks every room read; the measured ones read as every later one does.
  const QList<feed::FeedEntry> first = runTask(service.loadFeed(), 120000);
  double uiMs = 0;
  double wallMs = 0;
  qsizetype posts = 0;
  for (auto _ : state) {
    QElapsedTimer wall;
    wall.start();
    const double cpu = threadCpuMs();
    const QList<feed::FeedEntry> entries = runTask(service.loadFeed(), 120000);
    uiMs += threadCpuMs() - cpu;
    wallMs += double(wall.nsecsElapsed()) / 1e6;
    posts = entries.size();
    benchmark::DoNotOptimize(entries);
  }
  // The floor: the same timelines opened and closed, nothing read.
  double floorMs = 0;
  double floorUiMs = 0;
  {
    QElapsedTimer wall;
    wall.start();
    const double cpu = threadCpuMs();
    for (const backend::DizRoom& room : service.joinedStatusRooms()) {
      const std::shared_ptr<backend::RoomTimeline> timeline =
          runTask(graph.roomsFacade().openTimeline(room.roomId), 30000);
      runTask(timeline->close(), 30000);
    }
    floorMs = double(wall.nsecsElapsed()) / 1e6;
    floorUiMs = threadCpuMs() - cpu;
  }
  const double n = double(state.iterations());
  state.counters["rooms"] = double(service.joinedStatusRooms().size());
  state.counters["posts"] = double(posts);
  state.counters["first_posts"] = double(first.size());
  state.counters["reload_ms"] = wallMs / n;
  state.counters["ui_thread_ms"] = uiMs / n;
  state.counters["open_timelines_ms"] = floorMs;
  state.counters["open_timelines_ui_ms"] = floorUiMs;
  // What the feed adds on the UI thread to opening and closing the timelines.
  state.counters["feed_ui_ms"] = uiMs / n - floorUiMs;
  state.counters["ratio_to_floor"] = floorMs > 0 ? (wallMs / n) / floorMs : 0;
  backend::DizBackend::uninstall();
}
BENCHMARK(BM_FeedReload)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace diz::testing

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
