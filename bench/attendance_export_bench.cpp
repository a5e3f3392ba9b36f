// What an attendance list's numbers and exports cost for 500 members and 200 sessions, each
// session with about half of the members present:
// - the floor: one pass collecting every session's present ids into a hash set;
// - the statistics per member;
// - the CSV text (goal: under 20 ms);
// - the PDF: the table's rows, and the whole document built and written (its time, and the
//   process's peak memory afterwards as the counter "peak_MiB"), also for smaller lists.

#include "plugins/attendance/attendance_stats.h"

#include <QGuiApplication>
#include <QSet>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

using namespace diz::plugins::attendance;

namespace {

constexpr int kMembers = 500;
constexpr int kSessions = 200;

struct Data {
  AttendanceMembers members;
  QList<AttendanceSession> sessions;
};

Data made(int members, int sessions) {
  Data d;
  for (int m = 0; m < members; ++m) {
    d.members.append({QStringLiteral("@mitglied%1:verein.example").arg(m), QStringLiteral("Mitglied %1").arg(m)});
  }
  const QDateTime first(QDate(2026, 1, 5), QTime(18, 0));
  for (int s = 0; s < sessions; ++s) {
    AttendanceSession session;
    session.id = QStringLiteral("t%1").arg(s);
    session.listId = QStringLiteral("l");
    session.title = QStringLiteral("Training %1").arg(s);
    session.date = first.addDays(s);
    for (int m = 0; m < members; ++m) {
      if ((m * 7 + s * 3) % 2 == 0) session.presentMembers.append(d.members.at(m).first);
    }
    d.sessions.append(std::move(session));
  }
  return d;
}

const Data& data() {
  static const Data full = made(kMembers, kSessions);
  return full;
}

double peakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_PresentIdsAlone(benchmark::State& state) {
  const Data& d = data();
  for (auto _ : state) {
    QList<QSet<QString>> sets;
    sets.reserve(d.sessions.size());
    for (const AttendanceSession& session : d.sessions) {
      sets.append(QSet<QString>(session.presentMembers.cbegin(), session.presentMembers.cend()));
    }
    benchmark::DoNotOptimize(sets);
  }
}
BENCHMARK(BM_PresentIdsAlone)->Unit(benchmark::kMillisecond);

void BM_MemberStats(benchmark::State& state) {
  const Data& d = data();
  for (auto _ : state) benchmark::DoNotOptimize(memberStats(d.sessions, d.members));
}
BENCHMARK(BM_MemberStats)->Unit(benchmark::kMillisecond);

void BM_CsvText(benchmark::State& state) {
  const Data& d = data();
  for (auto _ : state) benchmark::DoNotOptimize(attendanceCsv(QStringLiteral("Training"), d.sessions, d.members));
}
BENCHMARK(BM_CsvText)->Unit(benchmark::kMillisecond);

void BM_PdfRows(benchmark::State& state) {
  const Data& d = data();
  for (auto _ : state) benchmark::DoNotOptimize(attendancePdfRows(d.sessions, d.members));
}
BENCHMARK(BM_PdfRows)->Unit(benchmark::kMillisecond);

// Members and sessions as the two arguments; the last pair is the list of 500 and 200.
void BM_PdfDocument(benchmark::State& state) {
  const Data d = made(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    const auto document = attendancePdf(QStringLiteral("Training"), d.sessions, d.members);
    benchmark::DoNotOptimize(diz::shared::renderPdf(*document));
  }
  state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(BM_PdfDocument)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Args({60, 20})
    ->Args({500, 20})
    ->Args({60, 200})
    ->Args({kMembers, kSessions});

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
