// What one tick in the session sheet costs on the UI thread for a list of 500 members and guests
// (goal: under 2 ms): the sheet's redraw, as AttendanceSessionSheetController runs it after the
// tick (the ticked row marked among the shown rows, the model's update, which sends one changed
// row; the header count is the size of the present set), beside the floor: building the sheet's
// member map (id → name) alone.

#include "plugins/attendance/attendance_screens.h"

#include <QGuiApplication>
#include <QSet>

#include <benchmark/benchmark.h>

using namespace diz::plugins;
using namespace diz::plugins::attendance;

namespace {

constexpr int kPeople = 500;

AttendanceMembers people() {
  AttendanceMembers members;
  for (int i = 0; i < kPeople; ++i) {
    const bool guest = i % 10 == 9;
    members.append({guest ? QStringLiteral("custom::g%1").arg(i) : QStringLiteral("@mitglied%1:verein.example").arg(i),
                    QStringLiteral("Mitglied %1").arg(i)});
  }
  return members;
}

QList<QVariantMap> rowsOf(const AttendanceMembers& members, const QSet<QString>& present, const QSet<QString>& busy) {
  QList<SheetRowState> rows;
  rows.reserve(members.size());
  for (const auto& member : members) {
    rows.append({member.first, member.second, present.contains(member.first), busy.contains(member.first)});
  }
  return attendanceSheetRows(rows, true, true, members.first().first);
}

void BM_MemberMapFloor(benchmark::State& state) {
  for (auto _ : state) {
    AttendanceMembers members = people();
    benchmark::DoNotOptimize(members);
  }
}
BENCHMARK(BM_MemberMapFloor)->Unit(benchmark::kMicrosecond);

void BM_SheetTickRedraw(benchmark::State& state) {
  const AttendanceMembers members = people();
  QSet<QString> present;
  for (int i = 0; i < kPeople; i += 2) present.insert(members.at(i).first);
  KeyedRowModel model({"key", "name", "letter", "guest", "present", "busy", "tickable"});
  QList<QVariantMap> shown = rowsOf(members, present, {});
  model.setRows(shown);
  int tick = 0;
  for (auto _ : state) {
    const QString id = members.at(tick++ % kPeople).first;
    const bool now = !present.remove(id);
    if (now) present.insert(id);
    markSheetRow(shown, id, now, false);
    model.setRows(shown);
    benchmark::DoNotOptimize(present.size());
  }
  state.counters["updated_rows"] = model.lastChanges().updated;
}
BENCHMARK(BM_SheetTickRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
