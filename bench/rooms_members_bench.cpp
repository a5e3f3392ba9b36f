// The member lists of 100 rooms of 500 members each, requested at once and loaded through the
// rooms' worker (one room at a time, 120 ms apart, on the real clock) against the native double,
// which answers at once. Reported: the wall time until every room's members are mirrored, the
// floor of the same run (the worker's spacing alone, with loads that do nothing), their ratio,
// and the CPU time of the client's UI thread.

#include "backend/mirror/room_mirror.h"
#include "backend/services/member_load_worker.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/state_cache.h"
#include "bridge/operations.h"
#include "bridge/records.h"
#include "double_bench.h"
#include "run_task.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <benchmark/benchmark.h>

using namespace diz::backend;
using namespace diz::bridge;
using diz::bench::startBridge;
using diz::bench::theDouble;
using diz::bench::threadCpuMs;
using diz::bridge::testing::encodeAll;
using diz::bridge::testing::hex;

namespace {

constexpr int kRooms = 100;
constexpr int kMembers = 500;

QString roomOf(int i) { return QStringLiteral("!raum%1:vynora.example").arg(i); }

QList<DizRoom> rooms() {
  QList<DizRoom> out;
  for (int i = 0; i < kRooms; ++i) {
    RoomSummary summary{};
    summary.roomId = roomOf(i);
    summary.displayName = QStringLiteral("Raum");
    summary.membership = QStringLiteral("join");
    summary.notificationMode = QStringLiteral("all");
    summary.lastActivity = 1000;
    out.append(DizRoom::fromSummary(summary));
  }
  return out;
}

// The worker's spacing alone: the same queue with loads that do nothing.
double spacingFloorMs() {
  RoomMirror mirror;
  mirror.replaceRooms(rooms());
  MemberLoadWorker worker([](QString) -> QCoro::Task<void> { co_return; }, [&mirror] { return mirror.isLoaded(); },
                          [](const QString&) {});
  QElapsedTimer elapsed;
  elapsed.start();
  for (int i = 0; i < kRooms; ++i) worker.enqueue(roomOf(i));
  // The last room's load is done once only its spacing is left.
  while (worker.isRunning() && !worker.queued().isEmpty()) {  // NOLINT(bugprone-infinite-loop)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  const double ms = double(elapsed.nsecsElapsed()) / 1e6;
  while (worker.isRunning()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);  // NOLINT
  return ms;
}

void BM_MemberLoadsOfManyRooms(benchmark::State& state) {
  startBridge();
  QList<MemberRecord> members;
  for (int m = 0; m < kMembers; ++m) {
    members.append(MemberRecord{QStringLiteral("@mitglied%1:vynora.example").arg(m),
                                QStringLiteral("Mitglied %1").arg(m), std::nullopt, QStringLiteral("join"),
                                m == 0 ? 100 : 0});
  }
  const QByteArray list = hex("00") + encodeAll(members);
  const QByteArray none = hex("00") + encodeAll(QList<MemberRecord>{});
  const QByteArray count = hex("00") + encodeAll(quint32(kMembers));
  double floorMs = 0;
  double loadedMs = 0;
  double clientMs = 0;
  for (auto _ : state) {
    floorMs += spacingFloorMs();

    theDouble().reset();
    theDouble().script(41, theDouble().handleReply(1));
    const DizSpiegel handle =
        diz::testing::runTask(openMirrorAtStart(QStringLiteral("https://hs"), QString(), QString(), QString(), {},
                                                QStringLiteral("/s"), std::nullopt, QStringLiteral("{}")));
    // The store holds no members yet; the server answers every room in full.
    for (int i = 0; i < kRooms; ++i) theDouble().script(57, none);
    for (int i = 0; i < kRooms; ++i) {
      theDouble().script(58, count);
      theDouble().script(57, list);
    }
    RoomMirror mirror;
    StateCache cache;
    mirror.replaceRooms(rooms());
    RoomsFacade facade([] { return std::optional(QStringLiteral("@anna:vynora.example")); },
                       [&handle] { return std::optional<DizSpiegel>(handle); }, mirror, cache);
    int loaded = 0;
    QObject::connect(&mirror, &RoomMirror::roomUpdated, [&loaded] { ++loaded; });

    QElapsedTimer elapsed;
    elapsed.start();
    const double before = threadCpuMs();
    for (int i = 0; i < kRooms; ++i) facade.requestMembers(roomOf(i));
    while (loaded < kRooms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);  // NOLINT
    clientMs += threadCpuMs() - before;
    const double ms = double(elapsed.nsecsElapsed()) / 1e6;
    loadedMs += ms;
    state.SetIterationTime(ms / 1e3);
    if (mirror.membersOf(roomOf(kRooms - 1)).size() != kMembers) state.SkipWithError("a member list is missing");
    while (facade.memberWorker().isRunning()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);  // NOLINT
  }
  const auto avg = benchmark::Counter::kAvgIterations;
  state.counters["all_loaded_ms"] = benchmark::Counter(loadedMs, avg);
  state.counters["spacing_floor_ms"] = benchmark::Counter(floorMs, avg);
  state.counters["ratio_to_floor"] = benchmark::Counter(floorMs > 0 ? loadedMs / floorMs : 0.0);
  state.counters["client_thread_cpu_ms"] = benchmark::Counter(clientMs, avg);
  state.SetItemsProcessed(state.iterations() * kRooms * kMembers);
}
BENCHMARK(BM_MemberLoadsOfManyRooms)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
