// The debug protocol screen ("/settings/native-protokoll") offscreen over the app's log holding
// its full 1,500 lines, half native calls and half fallbacks with their reasons. BM_NewLineOnTheShownProtocol: one
// new line arrives while the screen is shown: the log's append, the list's new row under the
// head and its oldest row dropped, the head's counters updated, then the frame rendered on the
// UI thread (goal: under 0.5 ms of the UI thread per line). The floor BM_FormatTheLineAlone: the
// same line's text worked out alone. The first run reports the ratio to the floor.

#include "app/app_engine.h"
#include "app/app_parts.h"
#include "log/debug_log.h"

#include "view_bench.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

Q_IMPORT_QML_PLUGIN(Vynora_AppPlugin)

using diz::bench::findNamed;
using diz::bench::uiThreadCpuMs;
using diz::log::DebugLog;
using diz::log::DebugLogEntry;

namespace {

DebugLogEntry lineAt(int n) {
  DebugLogEntry entry;
  entry.time = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + qint64(n) * 250);
  entry.native = n % 2 == 0;
  entry.text = QStringLiteral("zeitleiste:laden !raum%1:vynora.example").arg(n % 40);
  if (!entry.native) entry.detail = QStringLiteral("Zeitüberschreitung nach 10 s");
  return entry;
}

struct Screen {
  std::unique_ptr<diz::app::AppParts> parts = std::make_unique<diz::app::AppParts>(qGuiApp);
  std::unique_ptr<QQmlApplicationEngine> engine;
  QQuickWindow* window = nullptr;
  QQuickItem* lines = nullptr;
};

// The protocol screen over the app's log, filled to its 1,500 lines first.
Screen& shownProtocol() {
  static Screen* const s = [] {
    auto* out = new Screen;
    DebugLog& log = DebugLog::instance();
    log.clear();
    for (int n = 0; n < DebugLog::kMaxEntries; ++n) log.addLine(lineAt(n));
    out->engine = std::make_unique<QQmlApplicationEngine>();
    diz::app::prepareEngine(*out->engine, *out->parts);
    out->engine->loadData(
        "import QtQuick\nimport QtQuick.Window\nimport Vynora.About\n"
        "Window { width: 500; height: 900; visible: true\n"
        "  DebugLogScreen { anchors.fill: parent } }\n");
    out->window = qobject_cast<QQuickWindow*>(out->engine->rootObjects().value(0));
    if (out->window) {
      out->lines = findNamed(out->window->contentItem(), QStringLiteral("debugLines"));
      QImage first = out->window->grabWindow();
      benchmark::DoNotOptimize(first);
    }
    return out;
  }();
  return *s;
}

double g_floorMs = 0;

void BM_FormatTheLineAlone(benchmark::State& state) {
  int n = 0;
  double spent = 0;
  for (auto _ : state) {
    const double start = uiThreadCpuMs();
    QString text = lineAt(n++).format();
    spent += uiThreadCpuMs() - start;
    benchmark::DoNotOptimize(text);
  }
  g_floorMs = spent / double(state.iterations());
  state.counters["line_ms"] = g_floorMs;
}
BENCHMARK(BM_FormatTheLineAlone)->Unit(benchmark::kMicrosecond);

void BM_NewLineOnTheShownProtocol(benchmark::State& state) {
  Screen& s = shownProtocol();
  if (!s.lines || s.lines->property("count").toInt() < DebugLog::kMaxEntries) {
    state.SkipWithError("the protocol did not show its 1,500 lines");
    return;
  }
  DebugLog& log = DebugLog::instance();
  int n = int(DebugLog::kMaxEntries);
  diz::bench::FrameTimes times;
  for (auto _ : state) {
    const double start = uiThreadCpuMs();
    log.addLine(lineAt(n++));
    QImage frame = s.window->grabWindow();
    times.add(uiThreadCpuMs() - start);
    benchmark::DoNotOptimize(frame);
  }
  state.counters["line_ms"] = times.meanMs();
  state.counters["slowest_line_ms"] = times.slowestMs;
  state.counters["goal_ms"] = 0.5;
  state.counters["rows"] = s.lines->property("count").toInt();
  if (g_floorMs > 0) state.counters["ratio_to_floor"] = times.meanMs() / g_floorMs;
}
BENCHMARK(BM_NewLineOnTheShownProtocol)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

int main(int argc, char** argv) { return diz::bench::runViewBenchmarks(argc, argv); }
