#pragma once

// What the benchmarks of screens share: the UI thread's CPU time, finding an item by its name,
// and a main that renders offscreen on the UI thread, where the frames are measured.

#include "app/app_engine.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QList>
#include <QQuickItem>
#include <QString>

#include <ctime>

namespace diz::bench {

inline double uiThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

inline QQuickItem* findNamed(QQuickItem* root, const QString& name) {
  if (root->objectName() == name) return root;
  const QList<QQuickItem*> children = root->childItems();
  for (QQuickItem* child : children) {
    if (QQuickItem* found = findNamed(child, name)) return found;
  }
  return nullptr;
}

inline constexpr double kFrameBudgetMs = 1000.0 / 60.0;

// The UI thread's time of the frames of a run: their mean and the slowest, against the budget
// of a 60 Hz frame.
struct FrameTimes {
  double totalMs = 0;
  double slowestMs = 0;
  int frames = 0;

  void add(double ms) {
    totalMs += ms;
    slowestMs = ms > slowestMs ? ms : slowestMs;
    ++frames;
  }
  double meanMs() const { return frames ? totalMs / frames : 0.0; }
  void report(benchmark::State& state) const {
    state.counters["frame_ms"] = meanMs();
    state.counters["slowest_frame_ms"] = slowestMs;
    state.counters["budget_ms"] = kFrameBudgetMs;
    state.counters["frames"] = double(frames) / double(state.iterations());
  }
};

// Offscreen, with the frames rendered on the UI thread (the basic render loop).
inline int runViewBenchmarks(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QSG_RENDER_LOOP", "basic");
  QGuiApplication app(argc, argv);
  diz::app::useAppStyle();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace diz::bench
