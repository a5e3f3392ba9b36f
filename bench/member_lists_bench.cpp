// A member list of 2,000 entries with 10 columns in its channel's state: one keystroke's work of
// the list screen (the entries read, searched for "mül" and sorted by the entry date; goal: under
// 8 ms) beside one readStates of the same entries alone, also with the channel in a space whose
// vault is on and the entries sealed, and after one entry changed. readMemberCsvFile over a 5 MB file of
// 12 columns (goal: under 150 ms) beside reading the file's bytes alone.

#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "plugins/club/members/member_cells.h"
#include "plugins/club/members/member_csv.h"
#include "plugins/club/members/member_list_service.h"
#include "vault_space.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

using namespace diz::backend;
using diz::Json;

namespace {

constexpr int kEntries = 2000;
const QString kChannel = QStringLiteral("!mitglieder:hs");
const QString kSpace = QStringLiteral("!verein:hs");
const char* const kNames[] = {"Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker"};

Json entryValues(int i) {
  return Json{
      {"nachname", std::string(kNames[i % 8]) + "-" + std::to_string(i)},
      {"vorname", "Vorname " + std::to_string(i)},
      {"nummer", std::to_string(1000 + i)},
      {"eintritt", std::to_string(1 + i % 28) + "." + std::to_string(1 + i % 12) + "." + std::to_string(1970 + i % 50)},
      {"email", "person" + std::to_string(i) + "@example.org"},
      {"telefon", "030 " + std::to_string(100000 + i)},
      {"anschrift", "Hauptstraße " + std::to_string(i) + ", 10115 Berlin"},
      {"extra0", "a"},
      {"extra1", "b"},
      {"extra2", "c"}};
}

FetchedStateEvent entryEvent(int i, Json values) {
  return FetchedStateEvent{diz::club::kMemberEntryType, QStringLiteral("e%1").arg(i, 5, 10, QLatin1Char('0')),
                           QStringLiteral("@vorstand:hs"), Json{{"liste_id", "liste"}, {"werte", std::move(values)}},
                           QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC)};
}

struct Members {
  std::shared_ptr<AccountGraph> graph;
  std::optional<diz::bench::VaultSpace> vault;
  std::unique_ptr<diz::club::MemberListService> service;
  diz::club::MemberList list;

  explicit Members(bool vaultOn = false) {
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
    if (vaultOn) {
      vault.emplace(*graph, kSpace);
      vault->addChannel(kChannel);
    }
    QList<FetchedStateEvent> entries;
    for (int i = 0; i < kEntries; ++i) entries.append(entryEvent(i, entryValues(i)));
    graph->stateCache().putType(kChannel, diz::club::kMemberEntryType,
                                diz::bench::asWritten(vault, kChannel, std::move(entries)));
    service = std::make_unique<diz::club::MemberListService>(graph->roomStateAccess(), graph->roomsFacade(), nullptr);
  }
};

Members& members() {
  static Members made;
  return made;
}

void readStates(benchmark::State& state, Members& m) {
  // Once before the measured reads: with the vault on, the vault opens the sealed items here.
  benchmark::DoNotOptimize(m.graph->roomStateAccess().readStates(kChannel, diz::club::kMemberEntryType));
  for (auto _ : state) {
    benchmark::DoNotOptimize(m.graph->roomStateAccess().readStates(kChannel, diz::club::kMemberEntryType));
  }
  if (m.graph->roomStateAccess().readStates(kChannel, diz::club::kMemberEntryType).size() != kEntries) {
    state.SkipWithError("entries missing");
  }
  state.counters["entries"] = kEntries;
}

void BM_MemberEntriesReadStates2000(benchmark::State& state) { readStates(state, members()); }
BENCHMARK(BM_MemberEntriesReadStates2000)->Unit(benchmark::kMillisecond);

// The same read of the sealed entries once the vault has opened them.
void BM_MemberEntriesReadStatesVaultOn2000(benchmark::State& state) {
  Members m(true);
  readStates(state, m);
}
BENCHMARK(BM_MemberEntriesReadStatesVaultOn2000)->Unit(benchmark::kMillisecond);

// One keystroke's work: the entries read, sorted by the entry date, searched for "mül".
int searchAndSort(Members& m, const diz::club::MemberListColumn& column) {
  const QList<diz::club::MemberValues> sorted =
      diz::club::sortMemberEntries(m.service->loadEntries(m.list), column, true);
  int shown = 0;
  for (const diz::club::MemberValues& member : sorted) {
    if (diz::club::memberMatchesSearch(member, QStringLiteral("mül"))) ++shown;
  }
  return shown;
}

void keystrokes(benchmark::State& state, Members& m) {
  const diz::club::MemberListColumn eintritt = m.list.sortedColumns().at(3);
  if (m.service->loadEntries(m.list).size() != kEntries) {
    state.SkipWithError("the entries were not read");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(searchAndSort(m, eintritt));
  state.counters["entries"] = kEntries;
}

void BM_MemberSearchAndSort2000(benchmark::State& state) { keystrokes(state, members()); }
BENCHMARK(BM_MemberSearchAndSort2000)->Unit(benchmark::kMillisecond);

void BM_MemberSearchAndSortVaultOn2000(benchmark::State& state) {
  Members m(true);
  keystrokes(state, m);
}
BENCHMARK(BM_MemberSearchAndSortVaultOn2000)->Unit(benchmark::kMillisecond);

// The keystroke's work after the board changed one entry, as a sync brings it; with the vault on
// the entry arrives sealed (sealing it is the writer's work, not measured).
void keystrokeAfterOneChange(benchmark::State& state, bool vaultOn) {
  Members m(vaultOn);
  const diz::club::MemberListColumn eintritt = m.list.sortedColumns().at(3);
  const int before = searchAndSort(m, eintritt);
  int pass = 0;
  for (auto _ : state) {
    const int i = 1 + 8 * (pass % (kEntries / 8));
    Json values = entryValues(i);
    values["telefon"] = "030 " + std::to_string(200000 + pass++);
    QList<FetchedStateEvent> change{entryEvent(i, std::move(values))};
    diz::bench::applyChange(state, *m.graph, m.vault, kChannel, std::move(change));
    benchmark::DoNotOptimize(searchAndSort(m, eintritt));
  }
  // Only entries that are no "Müller" changed.
  if (before == 0 || searchAndSort(m, eintritt) != before) state.SkipWithError("the search lost or gained entries");
  state.counters["entries"] = kEntries;
}

void BM_MemberSearchAndSortAfterOneChange2000(benchmark::State& state) { keystrokeAfterOneChange(state, false); }
BENCHMARK(BM_MemberSearchAndSortAfterOneChange2000)->Unit(benchmark::kMillisecond);

void BM_MemberSearchAndSortAfterOneChangeVaultOn2000(benchmark::State& state) { keystrokeAfterOneChange(state, true); }
BENCHMARK(BM_MemberSearchAndSortAfterOneChangeVaultOn2000)->Unit(benchmark::kMillisecond);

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
