// The session migration over a large earlier database: reading 100,000 sessions from the file
// (goal < 3 s) beside a plain SELECT of the same rows with the same key, the sessions still to move
// when all 100,000 are marked (goal < 100 ms for the comparison with the markers, reported beside
// the whole step with its read), and writing one preference while the store holds the 100,000
// markers, beside the same write in a store without them.
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "legacy_fixture.h"
#include "run_task.h"
#include "umzug/legacy/legacy_database_reader.h"
#include "umzug/legacy/legacy_store.h"
#include "umzug/run/umzug_markers.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>

using namespace diz;
using namespace diz::umzug;

namespace {

constexpr int kSessions = 100000;
const std::string kKey = "alter-schlüssel";

// A pickle of the length libolm writes for an inbound group session.
std::string samplePickle() { return std::string(436, 'P'); }

// The file with 100,000 sessions, made once for all benchmarks of the run.
struct LargeFixture {
  QTemporaryDir dir;
  LegacyDatabaseReader reader{LegacyDatabaseReader::Settings{dir.path(), {}}};
  LargeFixture() {
    testing::LegacyDatabaseFixture db(reader.databasePath().toStdString(), kKey);
    db.setClient({{"token", "alt-token"}, {"user_id", "@ada:alt.test"}, {"homeserver_url", "https://alt.test"}});
    db.addRooms(50);
    db.addSessions(kSessions, samplePickle());
  }
};

LargeFixture& fixture() {
  static LargeFixture made;
  return made;
}

void BM_ReadSessions(benchmark::State& state) {
  const LegacyDatabaseReader& reader = fixture().reader;
  const QString key = QString::fromStdString(kKey);
  for (auto _ : state) {
    const LegacySessionRead read = reader.readSessions(key);
    if (read.sessions.size() != kSessions) state.SkipWithError("not every session was read");
    benchmark::DoNotOptimize(read);
  }
}
BENCHMARK(BM_ReadSessions)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: the same file opened with the same key, every row stepped and its texts copied.
void BM_PlainSelect(benchmark::State& state) {
  const std::string path = fixture().reader.databasePath().toStdString();
  for (auto _ : state) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
      throw std::runtime_error("not opened");
    const std::string pragma = "PRAGMA key = '" + kKey + "'";
    sqlite3_exec(db, pragma.c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT k, v FROM box_inbound_group_session", -1, &s, nullptr);
    int rows = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      std::string k(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
      std::string v(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
      benchmark::DoNotOptimize(k);
      benchmark::DoNotOptimize(v);
      ++rows;
    }
    sqlite3_finalize(s);
    sqlite3_close_v2(db);
    if (rows != kSessions) state.SkipWithError("not every row was stepped");
  }
}
BENCHMARK(BM_PlainSelect)->Unit(benchmark::kMillisecond)->Iterations(3);

// A store that holds the key and a marker list naming every session.
struct MarkedStore {
  QTemporaryDir dir;
  std::shared_ptr<backend::InMemorySecureStore> secure = std::make_shared<backend::InMemorySecureStore>();
  std::shared_ptr<backend::PreferencesStore> preferences;
  LegacyStore store{secure, fixture().reader};
  UmzugMarkers markers{nullptr};
  QList<MigrationSessionRecord> all;
  MarkedStore() {
    diz::testing::runTask(secure->write(LegacyStore::kKeyEntry, QString::fromStdString(kKey)));
    preferences = std::make_shared<backend::PreferencesStore>(dir.filePath(QStringLiteral("preferences.json")));
    markers = UmzugMarkers(preferences);
    all = diz::testing::runTask(store.allSessions(), 120000);
    QStringList ids;
    for (const MigrationSessionRecord& r : all) ids.append(r.sessionId);
    markers.add(ids);
  }
};

MarkedStore& marked() {
  static MarkedStore made;
  return made;
}

void BM_CompareWithMarkers(benchmark::State& state) {
  MarkedStore& m = marked();
  for (auto _ : state) {
    const QList<MigrationSessionRecord> left = m.markers.notYetMoved(m.all);
    if (!left.isEmpty()) state.SkipWithError("marked sessions were left");
    benchmark::DoNotOptimize(left);
  }
}
BENCHMARK(BM_CompareWithMarkers)->Unit(benchmark::kMillisecond);

void BM_SessionsToMoveWithRead(benchmark::State& state) {
  MarkedStore& m = marked();
  for (auto _ : state) {
    const QList<MigrationSessionRecord> left = diz::testing::runTask(sessionsToMove(m.store, m.markers), 120000);
    if (!left.isEmpty()) state.SkipWithError("marked sessions were left");
    benchmark::DoNotOptimize(left);
  }
}
BENCHMARK(BM_SessionsToMoveWithRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void writeOnePreference(benchmark::State& state, backend::PreferencesStore& preferences) {
  bool on = false;
  for (auto _ : state) {
    on = !on;
    preferences.setBool(QStringLiteral("diz_benchmark_schalter"), on);
  }
}

void BM_PreferenceWriteAfterMarkers(benchmark::State& state) { writeOnePreference(state, *marked().preferences); }
BENCHMARK(BM_PreferenceWriteAfterMarkers)->Unit(benchmark::kMillisecond);

void BM_PreferenceWritePlain(benchmark::State& state) {
  QTemporaryDir dir;
  backend::PreferencesStore preferences(dir.filePath(QStringLiteral("preferences.json")));
  preferences.setString(QStringLiteral("diz_sprache"), QStringLiteral("de"));
  writeOnePreference(state, preferences);
}
BENCHMARK(BM_PreferenceWritePlain)->Unit(benchmark::kMillisecond);

}  // namespace
