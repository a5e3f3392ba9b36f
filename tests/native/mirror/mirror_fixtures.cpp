/*
 * Builds canned Matrix JSON and drives it through the applier, the timeline store and the summary
 * builder on a database in a temporary directory. The free functions only produce or read data;
 * the harness holds the state, and its SetUp must run before its other methods because it opens
 * the database and creates the tables. Answers go in through apply, in one transaction, and come
 * out again as summaries or row counts, which are read under the database's lock.
 */
#include "mirror_fixtures.h"

#include "mirror/mirror_schema.h"
#include "mirror/room_summary_builder.h"
#include "runtime/native_error.h"
#include "timeline/readable_event.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace diz::native::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "diz_mirror_XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer, and
  // pattern holds the real name afterwards.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload reports failure without throwing a filesystem error; an exception
  // leaving a destructor would end the test process.
  std::filesystem::remove_all(m_path, ignored);
}

// Catches NativeError alone: another exception type passes through to the caller.
std::string failureText(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const NativeError& e) {
    return e.what();
  }
  return "(kein Fehler)";
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The condition is asked before the clock is read, so even a limit of zero asks once.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

std::string readFile(const std::string& path) {
  // Binary mode keeps the bytes as they are, which matters where database files are compared.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

Json loadFixture(const std::string& name) {
  return Json::parse(readFile(std::string(DIZ_MIRROR_FIXTURES) + "/" + name));
}

Json stateEvent(const std::string& type, const std::string& key, Json content, const std::string& sender,
                std::int64_t ts) {
  // Counts across all tests of the process, so ids stay distinct ("$s1", "$s2"), but the number an
  // event gets depends on the calls before it.
  static int counter = 0;
  return Json{{"type", type},     {"state_key", key},       {"content", std::move(content)},
              {"sender", sender}, {"origin_server_ts", ts}, {"event_id", "$s" + std::to_string(++counter)}};
}

Json messageEvent(const std::string& id, const std::string& sender, const std::string& body, std::int64_t ts,
                  const std::string& msgtype) {
  return Json{{"type", "m.room.message"},
              {"content", {{"msgtype", msgtype}, {"body", body}}},
              {"sender", sender},
              {"origin_server_ts", ts},
              {"event_id", id}};
}

Json member(const std::string& userId, const std::string& membership, const std::string& displayName, std::int64_t ts) {
  Json content = {{"membership", membership}};
  // Without a name the key is left out, which differs from an empty "displayname".
  if (!displayName.empty()) content["displayname"] = displayName;
  return stateEvent("m.room.member", userId, std::move(content), userId, ts);
}

Json syncAnswer(const std::string& next, const std::vector<std::pair<std::string, Json>>& joined) {
  Json join = Json::object();
  // If a room id occurs twice, the later pair replaces the earlier one.
  for (const auto& [id, room] : joined) join[id] = room;
  return Json{{"next_batch", next}, {"rooms", {{"join", join}}}};
}

Json joinedRoom(std::vector<Json> state, std::vector<Json> timeline) {
  return Json{{"state", {{"events", Json(std::move(state))}}},
              {"timeline", {{"events", Json(std::move(timeline))}, {"limited", false}}}};
}

void StoreHarness::SetUp() {
  // m_dir is declared before m_db, so the harness lets go of the database before the directory is
  // removed.
  m_db = store::Database::open(m_dir.sub("store"), kStoreKey);
  m_timelines = std::make_unique<TimelineStore>(*m_db);
  MirrorSchema::ensure(*m_db);
}

SyncApplyOutcome StoreHarness::apply(const Json& answer, bool incremental) {
  // Covers the timeline callback as well: if applying throws, the commit is not reached and the
  // answer is not kept.
  store::Transaction tx(*m_db);
  SyncApplier applier(
      *m_db, kOwnUser, [this](const std::string& roomId, const Json& timeline, std::vector<SyncTimelineEvent>& read) {
        // Noted before the events are sifted, so a room whose events are all unreadable still
        // appears here.
        m_timelinesSeen.push_back(roomId);
        // As the timeline engine takes them: sound events only.
        std::vector<TimelineEvent> events;
        for (SyncTimelineEvent& one : read) {
          std::string why;
          if (readableSyncEvent(nullptr, roomId, one, why)) events.push_back(std::move(*one.event));
        }
        const auto limited = timeline.find("limited");
        const auto prev = timeline.find("prev_batch");
        m_timelines->appendSync(
            roomId, events, limited != timeline.end() && limited->is_boolean() && limited->get<bool>(),
            prev != timeline.end() && prev->is_string() ? std::optional<std::string>(*prev) : std::nullopt);
      });
  SyncApplyOutcome outcome = applier.apply(answer, SyncApplier::Options{incremental, 1'700'000'000'000});
  tx.commit();
  return outcome;
}

List<RoomSummary> StoreHarness::summaries(const std::vector<std::string>& roomIds) {
  std::lock_guard lock(m_db->lock());
  return RoomSummaryBuilder(*m_db, kOwnUser).build(roomIds);
}

RoomSummary StoreHarness::summary(const std::string& roomId) {
  auto list = summaries({roomId});
  // Guards front(), which is undefined on an empty list.
  if (list.size() != 1) throw std::runtime_error("no summary for " + roomId);
  return list.front();
}

std::int64_t StoreHarness::count(const std::string& sql) {
  std::lock_guard lock(m_db->lock());
  auto q = m_db->prepare(sql);
  // -1 means the query gave no row, which keeps it apart from a count of 0.
  return q.step() ? q.integer(0) : -1;
}

}  // namespace diz::native::testing
