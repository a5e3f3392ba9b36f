// The first sync of an account with 1,000 joined rooms of 20 state events each, from the fake
// home server through the real bridge and the real native library, and the idle sync after it.
// Each iteration is a fresh account with a fresh store; the time is the first cycle's (the
// request, the core's decoding and storing, and the bridge's decoding into records).
//
// Goal on the development machine: the first cycle under 2 s and the process under 150 MB.
//
// Counters: first_sync_ms and idle_sync_ms (wall time of each cycle), client_thread_cpu_ms (the
// UI thread's share of the first cycle: the bridge's encoding and decoding), server_share_ms (the
// fake server answering the same initial sync over plain HTTP, measured afterwards),
// rss_before_mb (the process with the seeded fake server, before the mirror opens) and
// peak_rss_mb (the process's peak after both cycles). Run more accounts with
// --benchmark_repetitions=N; the first repetition's peak is the figure, since freed memory of
// the worker threads' malloc arenas is not handed back between repetitions.

#include "fake_homeserver.h"
#include "library_bench.h"
#include "operations.h"
#include "run_task.h"
#include "text.h"

#include <QTemporaryDir>

#include <httplib.h>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <fstream>

namespace {

using diz::toQString;
using diz::bench::peakRssMb;
using diz::bench::randomStoreKey;
using Clock = std::chrono::steady_clock;

constexpr int kRooms = 1000;
constexpr int kStateEventsPerRoom = 20;
constexpr int kCallTimeoutMs = 120000;

double currentRssMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double millisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// CPU time of the calling (the client's UI) thread: the bridge's encoding and decoding.
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// The server's share: the same initial sync fetched over plain HTTP, answer read and dropped.
double serverInitialSyncMs(const diz::testing::FakeHomeserver& server, const std::string& token,
                           const QTemporaryDir& dir) {
  const std::string caFile = dir.filePath(QStringLiteral("ca.pem")).toStdString();
  std::ofstream(caFile, std::ios::binary) << server.caPem();
  httplib::Client client(server.baseUrl());
  client.set_ca_cert_path(caFile);
  client.set_read_timeout(std::chrono::seconds(120));
  const auto start = Clock::now();
  const auto answer = client.Get("/_matrix/client/v3/sync?timeout=0", {{"Authorization", "Bearer " + token}});
  const double ms = millisSince(start);
  return answer && answer->status == 200 ? ms : -1.0;
}

void BM_NativeFirstSync(benchmark::State& state) {
  int account = 0;
  for (auto _ : state) {
    diz::testing::FakeHomeserver server;
    const auto seeded = server.seedUserWithRooms("bench" + std::to_string(account++), kRooms, kStateEventsPerRoom);
    QTemporaryDir storeRoot;
    const QString storeDir = storeRoot.filePath(QStringLiteral("diz_native_store"));
    const double rssBefore = currentRssMb();

    const diz::bridge::DizSpiegel mirror = diz::testing::runTask(diz::bridge::openMirrorAfterLogin(
        toQString(server.baseUrl()), QString(), QString(), QString(), {toQString(server.caPem())}, storeDir,
        randomStoreKey(), toQString(seeded.userId), toQString(seeded.deviceId), toQString(seeded.accessToken)));

    const auto firstStart = Clock::now();
    const double cpuStart = threadCpuMs();
    const diz::bridge::SyncResult first =
        diz::testing::runTask(diz::bridge::nativeCatchUp(mirror, std::nullopt, 0), kCallTimeoutMs);
    const double firstMs = millisSince(firstStart);
    const double clientCpuMs = threadCpuMs() - cpuStart;

    const auto idleStart = Clock::now();
    const diz::bridge::SyncResult idle =
        diz::testing::runTask(diz::bridge::nativeCatchUp(mirror, first.nextBatch, 0), kCallTimeoutMs);
    const double idleMs = millisSince(idleStart);
    const double peakMb = peakRssMb();

    state.SetIterationTime(firstMs / 1000.0);
    std::size_t stateEvents = 0;
    for (const auto& batch : first.stateBatches) stateEvents += std::size_t(batch.events.size());
    if (first.roomSummaries.size() != kRooms) {
      state.SkipWithError("the first cycle did not list every room");
      break;
    }
    state.counters["first_sync_ms"] = firstMs;
    state.counters["idle_sync_ms"] = idleMs;
    state.counters["client_thread_cpu_ms"] = clientCpuMs;
    state.counters["server_share_ms"] = serverInitialSyncMs(server, seeded.accessToken, storeRoot);
    state.counters["rooms"] = double(first.roomSummaries.size());
    state.counters["state_events"] = double(stateEvents);
    state.counters["idle_rooms"] = double(idle.roomSummaries.size());
    state.counters["rss_before_mb"] = rssBefore;
    state.counters["peak_rss_mb"] = peakMb;
  }
}
BENCHMARK(BM_NativeFirstSync)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return diz::bench::runBenchmarks(argc, argv); }
