// A member list of 2,000 entries with 10 columns in its channel's state: one keystroke's work of
// the list screen (the entries read, searched for "mül" and sorted by the entry date; goal: under
// 8 ms) beside one readStates of the same entries alone. readMemberCsvFile over a 5 MB file of
// 12 columns (goal: under 150 ms) beside reading the file's bytes alone.

#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "plugins/club/members/member_cells.h"
#include "plugins/club/members/member_csv.h"
#include "plugins/club/members/member_list_service.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace diz::backend;
using diz::Json;

namespace {

constexpr int kEntries = 2000;
const QString kChannel = QStringLiteral("!mitglieder:hs");

struct Members {
  std::shared_ptr<AccountGraph> graph;
  std::unique_ptr<diz::club::MemberListService> service;
  diz::club::MemberList list;

  Members() {
    AccountGraph::Options options;
    options.homeServer = QStringLiteral("https://hs");
    options.clock = Clock([] { return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC); },
                          [](std::chrono::milliseconds, QObject*, const std::function<void()>&) {});
    graph = AccountGraph::create(std::move(options));
    graph->mirrorService().setSession(QStringLiteral("@me:hs"), std::nullopt, std::nullopt);
    list = diz::club::MemberList{QStringLiteral("liste"), QStringLiteral("Mitglieder"), kChannel,
                                 diz::club::defaultMemberColumns()};
    for (int c = 0; c < 3; ++c) {
      list.columns.append({QStringLiteral("extra%1").arg(c),
                           QStringLiteral("Extra %1").arg(c),
                           diz::club::Spaltenart::text,
                           7 + c,
                           {}});
    }
    const char* names[] = {"Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker"};
    QList<FetchedStateEvent> entries;
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    for (int i = 0; i < kEntries; ++i) {
      Json values{{"nachname", std::string(names[i % 8]) + "-" + std::to_string(i)},
                  {"vorname", "Vorname " + std::to_string(i)},
                  {"nummer", std::to_string(1000 + i)},
                  {"eintritt",
                   std::to_string(1 + i % 28) + "." + std::to_string(1 + i % 12) + "." + std::to_string(1970 + i % 50)},
                  {"email", "person" + std::to_string(i) + "@example.org"},
                  {"telefon", "030 " + std::to_string(100000 + i)},
                  {"anschrift", "Hauptstraße " + std::to_string(i) + ", 10115 Berlin"},
                  {"extra0", "a"},
                  {"extra1", "b"},
                  {"extra2", "c"}};
      entries.append(
          FetchedStateEvent{diz::club::kMemberEntryType, QStringLiteral("e%1").arg(i, 5, 10, QLatin1Char('0')),
                            QStringLiteral("@vorstand:hs"), Json{{"liste_id", "liste"}, {"werte", values}}, time});
    }
    graph->stateCache().putType(kChannel, diz::club::kMemberEntryType, entries);
    service = std::make_unique<diz::club::MemberListService>(graph->roomStateAccess(), graph->roomsFacade(), nullptr);
  }
};

Members& members() {
  static Members made;
  return made;
}

void BM_MemberEntriesReadStates2000(benchmark::State& state) {
  Members& m = members();
  for (auto _ : state) {
    benchmark::DoNotOptimize(m.graph->roomStateAccess().readStates(kChannel, diz::club::kMemberEntryType));
  }
  state.counters["entries"] = kEntries;
}
BENCHMARK(BM_MemberEntriesReadStates2000)->Unit(benchmark::kMillisecond);

void BM_MemberSearchAndSort2000(benchmark::State& state) {
  Members& m = members();
  const diz::club::MemberListColumn eintritt = m.list.sortedColumns().at(3);
  if (m.service->loadEntries(m.list).size() != kEntries) {
    state.SkipWithError("the entries were not read");
    return;
  }
  for (auto _ : state) {
    const QList<diz::club::MemberValues> sorted =
        diz::club::sortMemberEntries(m.service->loadEntries(m.list), eintritt, true);
    int shown = 0;
    for (const diz::club::MemberValues& member : sorted) {
      if (diz::club::memberMatchesSearch(member, QStringLiteral("mül"))) ++shown;
    }
    benchmark::DoNotOptimize(shown);
  }
  state.counters["entries"] = kEntries;
}
BENCHMARK(BM_MemberSearchAndSort2000)->Unit(benchmark::kMillisecond);

struct CsvFile {
  QTemporaryDir dir;
  QString path;

  CsvFile() {
    path = dir.filePath(QStringLiteral("mitglieder.csv"));
    QByteArray bytes = "Nachname;Vorname;Nummer;Eintritt;E-Mail;Telefon;Anschrift;A;B;C;D;E\r\n";
    for (int i = 0; bytes.size() < 5 * 1024 * 1024; ++i) {
      bytes += "M\xFCller-" + QByteArray::number(i) + ";Anna;" + QByteArray::number(1000 + i) +
               ";05.03.07;anna@example.org;030 123456;\"Hauptstra\xDF" + "e 1; 10115 Berlin\";a;b;c;d;e\r\n";
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  }
};

CsvFile& csvFile() {
  static CsvFile made;
  return made;
}

void BM_CsvFileBytes5MB(benchmark::State& state) {
  CsvFile& f = csvFile();
  for (auto _ : state) {
    QFile file(f.path);
    if (!file.open(QIODevice::ReadOnly)) state.SkipWithError("the file could not be read");
    benchmark::DoNotOptimize(file.readAll());
  }
}
BENCHMARK(BM_CsvFileBytes5MB)->Unit(benchmark::kMillisecond);

void BM_ReadMemberCsvFile5MB(benchmark::State& state) {
  CsvFile& f = csvFile();
  for (auto _ : state) {
    const diz::club::CsvRows rows = diz::club::readMemberCsvFile(f.path);
    benchmark::DoNotOptimize(rows.size());
  }
}
BENCHMARK(BM_ReadMemberCsvFile5MB)->Unit(benchmark::kMillisecond);

}  // namespace
