// One incremental sync cycle of an account with 1,000 joined rooms, of which 20 have a new
// message, in the real core in-process against the fake home server: the cycle after the first
// sync as the app's loop runs it every time something happens.
//
// Goal on the development machine: the core's share under 5 ms.
//
// The time is the CPU time of the calling thread, on which the core runs the whole cycle (the
// request's client side, the parse, the transaction, the summaries of the changed rooms); the
// server answers on threads of its own. Counters: cycle_wall_ms (the cycle on the wall clock,
// the server's answer included), rooms_changed (the summaries the cycle answered).
#include "timeline_fixture.h"

#include "fake_homeserver.h"
#include "handle/mirror_object.h"
#include "mirror/mirror_core.h"
#include "mirror/mirror_opening.h"
#include "net/http_client.h"
#include "net/json.h"
#include "net/matrix_client.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace diz::native {
namespace {

constexpr int kRooms = 1000;
constexpr int kStateEventsPerRoom = 20;
constexpr int kTouchedRooms = 20;
const std::string kStoreKey = "YmVuY2ggc3RvcmUga2V5IGZvciB0aGUgY3ljbGU=";

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

void BM_NativeIncrementalSync(benchmark::State& state) {
  diz::testing::FakeHomeserver server;
  const diz::testing::SeededUser me = server.seedUserWithRooms("bench", kRooms, kStateEventsPerRoom);
  testing::TempStore dir;
  const DizSpiegel mirror = MirrorOpening::afterLogin(
      OpeningPlace{server.baseUrl(), {server.caPem()}, dir.dir() + "/diz_native_store", kStoreKey}, me.userId,
      me.deviceId, me.accessToken);
  MirrorCore& core = mirror.as<MirrorObject>().core();
  std::string token = core.catchUp(std::nullopt, 0).nextBatch;
  // The next cycles start with what the first one left: no device keys or one-time keys to send.
  token = core.catchUp(token, 0).nextBatch;

  const net::MatrixClient sender(std::make_shared<net::HttpClient>(std::vector<std::string>{server.caPem()}),
                                 server.baseUrl(), me.accessToken);
  int message = 0;
  std::size_t changed = 0;
  double wallMs = 0;
  for (auto _ : state) {
    for (int r = 0; r < kTouchedRooms; ++r) {
      const std::string& room = me.roomIds[std::size_t((message + r * 37) % kRooms)];
      const std::string txn = "bench" + std::to_string(message) + "_" + std::to_string(r);
      sender.put("/_matrix/client/v3/rooms/" + net::MatrixClient::escape(room) + "/send/m.room.message/" + txn,
                 Json{{"msgtype", "m.text"}, {"body", "Nachricht " + std::to_string(message)}});
    }
    ++message;
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = threadCpuMs();
    const SyncResult result = core.catchUp(token, 0);
    const double cpuMs = threadCpuMs() - cpuStart;
    wallMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
    state.SetIterationTime(cpuMs / 1000.0);
    changed += result.roomSummaries.size();
    token = result.nextBatch;
  }
  state.counters["cycle_wall_ms"] = benchmark::Counter(wallMs, benchmark::Counter::kAvgIterations);
  state.counters["rooms_changed"] = benchmark::Counter(double(changed), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_NativeIncrementalSync)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace diz::native

BENCHMARK_MAIN();
