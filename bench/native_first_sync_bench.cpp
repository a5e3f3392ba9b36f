// The first sync of an account with 1,000 joined rooms of 20 state events each, from the fake
// home server through the real bridge and the real native library, and the idle sync after it.
// Each iteration is a fresh account with a fresh store; the time is the first cycle's (the
// request, the core's decoding and storing, and the bridge's decoding into records). The fake's
// own work stays out of it: its answer to the core's first sync (with the core's filter) is made
// before the clock starts, the time it took reported apart, and handed out as it is, moved into
// the response without a copy; it counts the device's keys as the server does once the cycle's
// own upload went before its request. What the fake still does inside the window is sending those
// bytes over TLS on loopback.
//
// Goal on the development machine: the first cycle at most 1.5 times its floor (floor_ratio), and
// the core's peak under 100 MB.
//
// Counters: first_sync_ms and idle_sync_ms (wall time of each cycle), client_thread_cpu_ms (the
// UI thread's share of the first cycle: the bridge's encoding and decoding), server_share_ms (the
// fake server making that answer, outside the figure), answer_mb (its size), rss_before_mb (the
// process with the seeded fake server and the made answer, memory the fake freed handed back,
// before the mirror opens), peak_rss_mb (the process's peak from there through both cycles) and
// core_peak_mb (that peak less rss_before_mb: what the core and the bridge added).
//
// The floor of the same bytes, measured after the cycles on that answer: parse_floor_ms (simdjson
// reading it, nothing built) and the answer's rooms, state events and timeline events written as
// rows into a fresh encrypted store of the core, in one transaction, statements prepared once,
// none of which makes SQLite keep a statement journal, whose pages SQLCipher would encrypt once
// more. That insert is timed twice, each into its own fresh store, in turns which goes first:
// - insert_floor_ms: its commit writes the log and leaves it there, as the core's first sync
//   commits (no automatic checkpoint; the core copies the log into the file in its next cycle,
//   beside that cycle's request). The same storage work the first cycle does in its window.
//   floor_ratio is first_sync_ms / (parse_floor_ms + insert_floor_ms): the goal's figure.
// - insert_floor_checkpointed_ms: its commit also copies the log into the file, as SQLite does by
//   default once the log holds 1000 pages, which the first cycle does not do in its window.
//   floor_ratio_checkpointed is first_sync_ms / (parse_floor_ms + insert_floor_checkpointed_ms),
//   the figure reported before the first sync deferred its checkpoint.
// Run more accounts with --benchmark_repetitions=N; each repetition's peak counts from its own
// start.

#include "base/text.h"
#include "bridge/operations.h"
#include "crypto/olm_account.h"
#include "fake_homeserver.h"
#include "library_bench.h"
#include "mirror/mirror_schema.h"
#include "mirror/sync_engine.h"
#include "net/matrix_client.h"
#include "run_task.h"
#include "store/database.h"
#include "timeline/timeline_store.h"

#include <QTemporaryDir>

#include <httplib.h>

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using diz::toQString;
using diz::bench::randomStoreKey;
using Clock = std::chrono::steady_clock;

constexpr int kRooms = 1000;
constexpr int kStateEventsPerRoom = 20;
constexpr int kCallTimeoutMs = 120000;
const std::string kKeysUpload = "/_matrix/client/v3/keys/upload";

double currentRssMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The peak resident size since the last reset (VmHWM), in MB.
double highWaterMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return -1.0;
}

// From here the peak counts anew: the fake's freed memory is handed back, and the high-water
// mark starts at what is resident now.
void resetHighWater() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

double millisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// CPU time of the calling (the client's UI) thread: the bridge's encoding and decoding.
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// The server's share: the initial sync the core asks for (its filter), fetched over HTTP.
struct ServerAnswer {
  double ms = -1.0;
  std::string body;
};

ServerAnswer serverInitialSync(const diz::testing::FakeHomeserver& server, const std::string& token,
                               const QTemporaryDir& dir) {
  const std::string caFile = dir.filePath(QStringLiteral("ca.pem")).toStdString();
  std::ofstream(caFile, std::ios::binary) << server.caPem();
  httplib::Client client(server.baseUrl());
  client.set_ca_cert_path(caFile);
  client.set_read_timeout(std::chrono::seconds(120));
  const std::string target = "/_matrix/client/v3/sync?timeout=0&filter=" +
                             diz::native::net::MatrixClient::escape(diz::native::SyncEngine::filterJson());
  const auto start = Clock::now();
  const auto answer = client.Get(target, {{"Authorization", "Bearer " + token}});
  const double ms = millisSince(start);
  if (!answer || answer->status != 200) return {};
  return {ms, answer->body};
}

// A server answers a device's first sync after that cycle's own upload of the device's keys,
// which goes before the request, and counts them: half the account's one-time keys and a fallback
// key. The answer made before the device existed counts none and would have the core top them up
// once more inside the cycle; the made answer counts them as the server will. After the cycle the
// server's count is checked against it.
std::size_t ownKeysCounted(std::string& body) {
  const std::size_t oneTimeKeys = diz::native::crypto::OlmAccount::create().maxOneTimeKeys() / 2;
  nlohmann::ordered_json answer = nlohmann::ordered_json::parse(body);
  answer["device_one_time_keys_count"] = {{"signed_curve25519", oneTimeKeys}};
  answer["device_unused_fallback_key_types"] = nlohmann::ordered_json::array({"signed_curve25519"});
  body = answer.dump();
  return oneTimeKeys;
}

double parseFloorMs(const std::string& body) {
  simdjson::dom::parser parser;
  const auto start = Clock::now();
  simdjson::dom::element root;
  if (parser.parse(body).get(root) != simdjson::SUCCESS) return -1.0;
  return millisSince(start);
}

// The rows a first sync of this answer writes at the least, made before the clock runs.
struct FloorRows {
  struct State {
    std::string room, type, stateKey, content, sender;
    std::int64_t ts = 0;
    std::optional<std::string> membership;
  };
  struct Event {
    std::string room, eventId, sender, type, content;
    std::optional<std::string> stateKey;
    std::int64_t ts = 0;
  };
  std::vector<std::string> rooms;
  std::vector<State> state;
  std::vector<Event> events;
};

std::string textOf(simdjson::dom::element e, const char* key) {
  std::string_view v;
  return e[key].get(v) == simdjson::SUCCESS ? std::string(v) : std::string();
}

FloorRows floorRowsOf(const std::string& body) {
  FloorRows rows;
  simdjson::dom::parser parser;
  simdjson::dom::object joined;
  if (parser.parse(body)["rooms"]["join"].get(joined) != simdjson::SUCCESS) return rows;
  for (const auto [roomKey, room] : joined) {
    const std::string roomId(roomKey);
    rows.rooms.push_back(roomId);
    auto addState = [&](simdjson::dom::element e) {
      std::string_view key;
      if (e["state_key"].get(key) != simdjson::SUCCESS) return;
      FloorRows::State s{
          roomId, textOf(e, "type"), std::string(key), simdjson::minify(e["content"]), textOf(e, "sender"),
          0,      std::nullopt};
      if (e["origin_server_ts"].get(s.ts) != simdjson::SUCCESS) s.ts = 0;
      std::string_view membership;
      if (e["content"]["membership"].get(membership) == simdjson::SUCCESS) s.membership = std::string(membership);
      rows.state.push_back(std::move(s));
    };
    simdjson::dom::array list;
    if (room["state"]["events"].get(list) == simdjson::SUCCESS)
      for (const auto e : list) addState(e);
    if (room["timeline"]["events"].get(list) != simdjson::SUCCESS) continue;
    for (const auto e : list) {
      addState(e);
      FloorRows::Event ev{roomId,
                          textOf(e, "event_id"),
                          textOf(e, "sender"),
                          textOf(e, "type"),
                          simdjson::minify(e["content"]),
                          std::nullopt,
                          0};
      std::string_view key;
      if (e["state_key"].get(key) == simdjson::SUCCESS) ev.stateKey = std::string(key);
      if (e["origin_server_ts"].get(ev.ts) != simdjson::SUCCESS) ev.ts = 0;
      rows.events.push_back(std::move(ev));
    }
  }
  return rows;
}

// How the floor's commit treats the write-ahead log.
enum class FloorCommit {
  LogKept,         // as the core's first sync: the log stays, no automatic checkpoint
  LogCheckpointed  // SQLite's default: the commit copies the log into the file past 1000 pages
};

// The rows into a fresh store of the core's schema, as one transaction.
double insertFloorMs(const FloorRows& rows, const std::string& directory, const std::string& key, FloorCommit commit) {
  namespace store = diz::native::store;
  const auto db = store::Database::open(directory, key);
  diz::native::MirrorSchema::ensure(*db);
  const diz::native::TimelineStore timelineTables(*db);
  if (commit == FloorCommit::LogKept) db->setAutoCheckpoint(0);
  const auto start = Clock::now();
  store::Transaction tx(*db);
  for (const std::string& room : rows.rooms) {
    db->statement("INSERT INTO mirror_rooms (room_id, membership) VALUES (?1, 'join')")->bind(1, room).run();
    db->statement("INSERT INTO timeline_rooms (room_id) VALUES (?1)")->bind(1, room).run();
  }
  for (const FloorRows::State& s : rows.state) {
    auto use = db->statement(
        "INSERT OR IGNORE INTO mirror_state (room_id, type, state_key, content, sender, ts, membership)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    use->bind(1, s.room).bind(2, s.type).bind(3, s.stateKey).bind(4, s.content).bind(5, s.sender).bind(6, s.ts);
    use->bindOptional(7, s.membership).run();
  }
  std::int64_t pos = 0;
  for (const FloorRows::Event& e : rows.events) {
    auto use = db->statement(
        "INSERT INTO timeline_events (room_id, event_id, pos, sender, type, state_key, content, ts)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    use->bind(1, e.room).bind(2, e.eventId).bind(3, ++pos).bind(4, e.sender).bind(5, e.type);
    use->bindOptional(6, e.stateKey).bind(7, e.content).bind(8, e.ts).run();
  }
  tx.commit();
  return millisSince(start);
}

void BM_NativeFirstSync(benchmark::State& state) {
  int account = 0;
  for (auto _ : state) {
    diz::testing::FakeHomeserver server;
    const auto seeded = server.seedUserWithRooms("bench" + std::to_string(account++), kRooms, kStateEventsPerRoom);
    QTemporaryDir storeRoot;
    const QString storeDir = storeRoot.filePath(QStringLiteral("diz_native_store"));
    // The answer the core's first sync gets, made now; the fake hands it out unchanged.
    ServerAnswer answer = serverInitialSync(server, seeded.accessToken, storeRoot);
    if (answer.ms < 0) {
      state.SkipWithError("the fake server gave no initial sync");
      break;
    }
    const std::size_t keysCounted = ownKeysCounted(answer.body);
    const int uploadsBefore = server.requestCount("POST", kKeysUpload);
    server.answerNext("/_matrix/client/v3/sync", diz::testing::RawAnswer(200, answer.body), 1);
    const int syncsBefore = server.requestCount("GET", "/_matrix/client/v3/sync");
    resetHighWater();
    const double rssBefore = currentRssMb();

    const diz::bridge::DizSpiegel mirror = diz::testing::runTask(diz::bridge::openMirrorAfterLogin(
        toQString(server.baseUrl()), QString(), QString(), QString(), {toQString(server.caPem())}, storeDir,
        randomStoreKey(), toQString(seeded.userId), toQString(seeded.deviceId), toQString(seeded.accessToken)));

    const auto firstStart = Clock::now();
    const double cpuStart = threadCpuMs();
    const diz::bridge::SyncResult first =
        diz::testing::runTask(diz::bridge::nativeCatchUp(mirror, std::nullopt, 0), kCallTimeoutMs);
    const double firstMs = millisSince(firstStart);
    const double clientCpuMs = threadCpuMs() - cpuStart;
    if (server.requestCount("GET", "/_matrix/client/v3/sync") != syncsBefore + 1) {
      state.SkipWithError("the first cycle did not take the made answer in one request");
      break;
    }
    if (server.requestCount("POST", kKeysUpload) != uploadsBefore + 1 ||
        server.uploadedKeys(seeded.userId, seeded.deviceId)["one_time_keys"].size() != keysCounted) {
      state.SkipWithError("the made answer did not count the keys the first cycle put on the server");
      break;
    }

    const auto idleStart = Clock::now();
    const diz::bridge::SyncResult idle =
        diz::testing::runTask(diz::bridge::nativeCatchUp(mirror, first.nextBatch, 0), kCallTimeoutMs);
    const double idleMs = millisSince(idleStart);
    const double peakMb = highWaterMb();

    state.SetIterationTime(firstMs / 1000.0);
    std::size_t stateEvents = 0;
    for (const auto& batch : first.stateBatches) stateEvents += std::size_t(batch.events.size());
    if (first.roomSummaries.size() != kRooms) {
      state.SkipWithError("the first cycle did not list every room");
      break;
    }
    state.counters["first_sync_ms"] = firstMs;
    state.counters["idle_sync_ms"] = idleMs;
    state.counters["client_thread_cpu_ms"] = clientCpuMs;
    const double parseFloor = parseFloorMs(answer.body);
    const FloorRows floorRows = floorRowsOf(answer.body);
    const auto floorInsert = [&](FloorCommit commit, const QString& name) {
      return insertFloorMs(floorRows, storeRoot.filePath(name).toStdString(), randomStoreKey().toStdString(), commit);
    };
    // Whichever goes first finds the caches colder; they take turns across the repetitions.
    static int floorTurn = 0;
    double insertFloor = 0.0;
    double insertFloorCheckpointed = 0.0;
    if (floorTurn++ % 2 == 0) {
      insertFloor = floorInsert(FloorCommit::LogKept, QStringLiteral("floor"));
      insertFloorCheckpointed = floorInsert(FloorCommit::LogCheckpointed, QStringLiteral("floor_checkpointed"));
    } else {
      insertFloorCheckpointed = floorInsert(FloorCommit::LogCheckpointed, QStringLiteral("floor_checkpointed"));
      insertFloor = floorInsert(FloorCommit::LogKept, QStringLiteral("floor"));
    }
    state.counters["server_share_ms"] = answer.ms;
    state.counters["answer_mb"] = double(answer.body.size()) / (1024.0 * 1024.0);
    state.counters["parse_floor_ms"] = parseFloor;
    state.counters["insert_floor_ms"] = insertFloor;
    state.counters["insert_floor_checkpointed_ms"] = insertFloorCheckpointed;
    state.counters["floor_ratio"] = firstMs / (parseFloor + insertFloor);
    state.counters["floor_ratio_checkpointed"] = firstMs / (parseFloor + insertFloorCheckpointed);
    state.counters["rooms"] = double(first.roomSummaries.size());
    state.counters["state_events"] = double(stateEvents);
    state.counters["idle_rooms"] = double(idle.roomSummaries.size());
    state.counters["rss_before_mb"] = rssBefore;
    state.counters["peak_rss_mb"] = peakMb;
    state.counters["core_peak_mb"] = peakMb - rssBefore;
  }
}
BENCHMARK(BM_NativeFirstSync)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return diz::bench::runBenchmarks(argc, argv); }
