// One delivery of a full outbox: 1,000 queued writes in 50 room|type groups, each group one
// fetch and 20 writes against the native double with scripted success replies, and the stored
// outbox rewritten once per group. Reported as process CPU time (the double's reply threads
// included) and, as a counter, the CPU time of the client's own UI thread.

#include "backend/outbox/state_outbox.h"
#include "backend/outbox/state_outbox_sender.h"
#include "backend/session/native_session_provider.h"
#include "bridge/operations.h"
#include "bridge/records.h"
#include "double_bench.h"
#include "outbox_road.h"
#include "run_task.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

using namespace diz::backend;
using namespace diz::bridge;
using diz::Json;
using diz::bench::startBridge;
using diz::bench::theDouble;
using diz::bench::threadCpuMs;
using diz::bridge::testing::encodeAll;
using diz::bridge::testing::hex;

namespace {

constexpr int kGroups = 50;
constexpr int kPerGroup = 20;

// Runs the task to its end, waking for each reply instead of polling: the test helper's
// polling sleeps would dominate a run of a thousand round trips.
template <class T>
T runToEnd(QCoro::Task<T>&& task) {
  std::optional<T> result;
  std::exception_ptr error;
  bool done = false;
  auto watcher = [](QCoro::Task<T> t, std::optional<T>& out, std::exception_ptr& err,
                    bool& finished) -> QCoro::Task<void> {
    try {
      out = co_await std::move(t);
    } catch (...) {
      err = std::current_exception();
    }
    finished = true;
  }(std::move(task), result, error, done);
  // The watcher sets done from the event loop.
  while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);  // NOLINT(bugprone-infinite-loop)
  if (error) std::rethrow_exception(error);
  return std::move(*result);
}

QString roomOf(int group) { return QStringLiteral("!raum%1:vynora.example").arg(group / 5); }
QString typeOf(int group) { return QStringLiteral("com.diz.kanban.karte%1").arg(group % 5); }
Json baseOf(int group, int i) {
  return Json{{"titel", "Karte " + std::to_string(i)}, {"spalte", "Offen"}, {"gruppe", group}};
}

void BM_DeliverFullOutbox(benchmark::State& state) {
  startBridge();
  double clientMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    theDouble().reset();
    theDouble().script(41, theDouble().handleReply(1));
    const DizSpiegel mirror =
        diz::testing::runTask(openMirrorAtStart(QStringLiteral("https://hs"), QString(), QString(), QString(), {},
                                                QStringLiteral("/s"), std::nullopt, QStringLiteral("{}")));
    NativeSessionProvider provider(
        QStringLiteral("https://hs"), [] { return std::optional(QStringLiteral("@anna:vynora.example")); },
        [] { return std::optional(QStringLiteral("DEV")); }, [] { return std::optional(QStringLiteral("t")); });
    theDouble().script(1, theDouble().handleReply(0));
    diz::testing::runTask(provider.session());

    StateOutbox outbox([&] { return std::optional<DizSpiegel>(mirror); });
    theDouble().script(49, hex("00") + encodeAll(QString()));
    diz::testing::runTask(outbox.reload());
    // Half the entries were written over an existing item (base = the server's content), half
    // created new ones.
    for (int g = 0; g < kGroups; ++g) {
      QList<StateKeyContent> server;
      for (int i = 0; i < kPerGroup; ++i) {
        KorbEintrag e;
        e.roomId = roomOf(g);
        e.type = typeOf(g);
        e.stateKey = QStringLiteral("karte_%1").arg(i);
        e.itemKey = e.roomId + QLatin1Char('|') + e.type + QLatin1Char('|') + e.stateKey;
        e.content = Json{{"titel", "Karte " + std::to_string(i)}, {"spalte", "In Arbeit"}, {"gruppe", g}};
        if (i % 2 == 0) {
          e.base = baseOf(g, i);
          server.append(StateKeyContent{e.stateKey, QString::fromStdString(baseOf(g, i).dump())});
        }
        e.created = e.version = 1765800000000 + qint64{g} * kPerGroup + i;
        outbox.store().put(std::move(e));
      }
      theDouble().script(5, hex("00") + encodeAll(server));
      for (int i = 0; i < kPerGroup; ++i) theDouble().script(21, hex("00") + encodeAll(QStringLiteral("$e")));
      theDouble().script(50, hex("00"));
    }
    StateOutboxSender sender(outbox, diz::backend::testing::nativeRoad(provider));
    state.ResumeTiming();

    const double before = threadCpuMs();
    const int delivered = runToEnd(sender.run());
    clientMs += threadCpuMs() - before;

    state.PauseTiming();
    if (delivered != kGroups * kPerGroup || !outbox.entries().isEmpty()) {
      state.SkipWithError("not every entry was delivered");
    }
    state.ResumeTiming();
  }
  state.counters["client_thread_cpu_ms"] = benchmark::Counter(clientMs, benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * kGroups * kPerGroup);
}
BENCHMARK(BM_DeliverFullOutbox)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
