// The main of the benchmarks that need a Qt application object and nothing more; built with
// DIZ_GUI_BENCH_MAIN, a GUI application object on the offscreen platform (unless one is set).
#ifdef DIZ_GUI_BENCH_MAIN
#include <QGuiApplication>
#else
#include <QCoreApplication>
#endif

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
#ifdef DIZ_GUI_BENCH_MAIN
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
#else
  QCoreApplication app(argc, argv);
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
