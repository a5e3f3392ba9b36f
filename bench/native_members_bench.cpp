// The member list of a room with 10,000 joined members through operation 57, from the fake home
// server through the real bridge and the real native library.
//
// BM_MembersLive: a fresh store each iteration (the first sync, untimed), then the call that
// loads the list from the server and merges it into the store. BM_MembersFromStore: the calls
// after that, which read the store alone.
//
// Goal on the development machine: from the store under 300 ms per call.
//
// Counters: members (records answered), peak_rss_mb (the process's peak so far).

#include "base/text.h"
#include "bridge/operations.h"
#include "fake_homeserver.h"
#include "library_bench.h"
#include "run_task.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using diz::toQString;
using diz::bench::peakRssMb;
using diz::bench::randomStoreKey;

constexpr int kMembers = 10000;
constexpr int kCallTimeoutMs = 120000;

// One server with the seeded room for every benchmark of the process.
struct Seeded {
  diz::testing::FakeHomeserver server;
  diz::testing::SeededUser owner = server.seedRoomWithMembers("bench", kMembers);
};

Seeded& seeded() {
  static Seeded s;
  return s;
}

// A fresh store that has synced once.
struct Mirror {
  QTemporaryDir root;
  diz::bridge::DizSpiegel handle;

  Mirror() {
    const Seeded& s = seeded();
    handle = diz::testing::runTask(diz::bridge::openMirrorAfterLogin(
        toQString(s.server.baseUrl()), QString(), QString(), QString(), {toQString(s.server.caPem())},
        root.filePath(QStringLiteral("diz_native_store")), randomStoreKey(), toQString(s.owner.userId),
        toQString(s.owner.deviceId), toQString(s.owner.accessToken)));
    diz::testing::runTask(diz::bridge::nativeCatchUp(handle, std::nullopt, 0), kCallTimeoutMs);
  }
};

QList<diz::bridge::MemberRecord> members(const Mirror& mirror) {
  return diz::testing::runTask(diz::bridge::nativeMembers(mirror.handle, toQString(seeded().owner.roomIds.front())),
                               kCallTimeoutMs);
}

void report(benchmark::State& state, qsizetype count) {
  state.counters["members"] = double(count);
  state.counters["peak_rss_mb"] = peakRssMb();
  if (count != kMembers + 1) state.SkipWithError("the list does not hold every member");
}

void BM_MembersLive(benchmark::State& state) {
  qsizetype count = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto mirror = std::make_unique<Mirror>();
    state.ResumeTiming();
    count = members(*mirror).size();
    state.PauseTiming();
    mirror.reset();
    state.ResumeTiming();
  }
  report(state, count);
}
BENCHMARK(BM_MembersLive)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_MembersFromStore(benchmark::State& state) {
  const Mirror mirror;
  members(mirror);  // loads and stores the list
  qsizetype count = 0;
  for (auto _ : state) count = members(mirror).size();
  report(state, count);
}
BENCHMARK(BM_MembersFromStore)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return diz::bench::runBenchmarks(argc, argv); }
