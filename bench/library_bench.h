// What the benchmarks that run the real native library through the bridge share: starting the
// bridge with the built library, their main, a fresh store key, and the process's peak memory.
#pragma once

#include "bridge/loaded_library.h"
#include "bridge/native_lib.h"
#include "run_task.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QString>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace diz::bench {

inline double peakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

inline QString randomStoreKey() {
  QByteArray bytes(32, Qt::Uninitialized);
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 8);
  return QString::fromLatin1(bytes.toBase64());
}

inline void startBridge() {
  diz::bridge::NativeLibOverrides overrides;
  overrides.library =
      diz::bridge::LoadedLibrary::open(QStringLiteral(DIZ_NATIVE_LIB_PATH), QStringLiteral("by open(benchmark)"));
  diz::testing::runTask(diz::bridge::NativeLib::instance().start(overrides));
}

// The whole main of such a benchmark: the application object, the bridge, then the benchmarks.
inline int runBenchmarks(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  startBridge();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace diz::bench
