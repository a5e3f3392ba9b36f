// What a sync leaves in the store, table by table, compared with a recorded copy: a first sync
// and two incremental cycles of fixed answers (fixtures/store_contents_sync.json) through the
// mirror engine against the fake home server, after each cycle every table the cycles write,
// rows in key order, JSON texts compared by their parsed value. Any change of the write path
// that stores something else fails here.
//
// The recorded copy is fixtures/store_contents_expected.json. After a deliberate change of what
// the store holds, write it again and review the difference:
//   DIZ_WRITE_STORE_CONTENTS=1 build/tests/native/mirror/native_store_contents_test
#include "mirror_server_fixture.h"

#include "fake_homeserver.h"
#include "handle/mirror_object.h"
#include "mirror/mirror_core.h"
#include "store/database.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>

namespace diz::native::testing {
namespace {

using diz::testing::RawAnswer;
using diz::testing::SeededUser;
using Plain = nlohmann::json;  // sorted keys: JSON texts compare by value, not by member order

const std::string kExpectedFile = std::string(DIZ_MIRROR_FIXTURES) + "/store_contents_expected.json";

// The tables a sync cycle writes. The device's own keys and sessions are random and are left out.
const std::vector<std::string> kTables = {
    "mirror_meta",         "mirror_rooms",    "mirror_state",     "mirror_invite_state",   "mirror_room_account_data",
    "mirror_account_data", "mirror_presence", "mirror_to_device", "mirror_pending_events", "mirror_receipts",
    "timeline_events",     "timeline_rooms",  "timeline_gaps",    "megolm_undecryptable",  "megolm_withheld_keys"};

std::int64_t wallMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A cycle's span on the wall clock: presence times are stored as "now minus the age".
struct Span {
  std::int64_t before = 0;
  std::int64_t after = 0;
};

class StoreContents : public MirrorServerTest {
 protected:
  // Columns of the table's primary key in key order; every column when it has none.
  static std::vector<std::string> keyColumns(store::Database& db, const std::string& table,
                                             std::vector<std::string>& all) {
    std::vector<std::pair<std::int64_t, std::string>> keyed;
    auto info = db.prepare("PRAGMA table_info(" + table + ")");
    while (info.step()) {
      all.push_back(info.text(1));
      if (info.integer(5) > 0) keyed.emplace_back(info.integer(5), info.text(1));
    }
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::string> out;
    out.reserve(keyed.size());
    for (auto& [order, name] : keyed) out.push_back(name);
    return out.empty() ? all : out;
  }

  // The stored form made comparable: integers as integers, presence times as the age they were
  // stored with, the session's random values by name, JSON objects and arrays parsed.
  Plain cell(const store::Statement& row, int column, const std::string& table, const std::string& name) const {
    if (row.isNull(column)) return nullptr;
    if (table == "mirror_presence" && name == "last_active_ts") return presenceAge(row.integer(column));
    if (m_integerColumns.count(table + "." + name)) return row.integer(column);
    const std::string text = row.text(column);
    if (text == m_me.deviceId) return "<device>";
    if (text == m_me.accessToken) return "<token>";
    if (text == m_server.baseUrl()) return "<server>";
    if (!text.empty() && (text.front() == '{' || text.front() == '[')) {
      Plain parsed = Plain::parse(text, nullptr, false);
      if (!parsed.is_discarded()) return parsed;
    }
    return text;
  }

  // "cycle N: age" for a time stored as the wall clock of cycle N minus a whole-second age.
  Plain presenceAge(std::int64_t stored) const {
    for (std::size_t k = 0; k < m_spans.size(); ++k) {
      const std::int64_t most = m_spans[k].after - stored;
      const std::int64_t least = m_spans[k].before - stored;
      const std::int64_t rounded = (most + 500) / 1000 * 1000;
      if (rounded >= least && rounded <= most) return "cycle " + std::to_string(k + 1) + ": " + std::to_string(rounded);
    }
    return "unexplained " + std::to_string(stored);
  }

  Plain table(const std::string& name) {
    std::vector<std::string> columns;
    const std::vector<std::string> keys = keyColumns(*m_db, name, columns);
    std::string order;
    for (const std::string& k : keys) order += (order.empty() ? "" : ", ") + k;
    std::string select;
    for (const std::string& c : columns) select += (select.empty() ? "" : ", ") + c;
    Plain rows = Plain::array();
    auto s = m_db->prepare("SELECT " + select + " FROM " + name + " ORDER BY " + order);
    while (s.step()) {
      Plain row = Plain::object();
      for (std::size_t c = 0; c < columns.size(); ++c) {
        const int index = static_cast<int>(c);
        row[columns[c]] = cell(s, index, name, columns[c]);
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }

  Plain contents() {
    std::lock_guard lock(m_db->lock());
    m_integerColumns.clear();
    for (const std::string& t : kTables) {
      auto info = m_db->prepare("PRAGMA table_info(" + t + ")");
      while (info.step()) {
        if (info.text(2).rfind("INTEGER", 0) == 0) m_integerColumns.insert(t + "." + info.text(1));
      }
    }
    Plain out = Plain::object();
    for (const std::string& t : kTables) out[t] = table(t);
    return out;
  }

  // wholeTree: the answer names "rooms" twice, an empty one first, which the engine reads as one
  // tree instead of room by room; the later one counts, so the answer means the same.
  void runCycle(const Json& answer, const std::optional<std::string>& since, bool wholeTree = false) {
    const std::string body = answer.dump();
    m_server.answerNext("/_matrix/client/v3/sync",
                        RawAnswer(200, wholeTree ? R"({"rooms":{},)" + body.substr(1) : body));
    Span span;
    span.before = wallMs();
    const SyncResult result = core(m_mirror).catchUp(since, 0);
    span.after = wallMs();
    m_spans.push_back(span);
    m_since = result.nextBatch;
  }

  // The three cycles of the fixture, compared with the recorded copy after each.
  void expectRecordedContents(bool wholeTree, bool record) {
    const Json cycles = loadFixture("store_contents_sync.json").at("cycles");
    ASSERT_EQ(cycles.size(), 3u);
    Plain actual = Plain::object();
    const char* names[] = {"first sync", "second cycle", "third cycle"};
    for (std::size_t k = 0; k < cycles.size(); ++k) {
      runCycle(cycles[k], k == 0 ? std::nullopt : m_since, wholeTree);
      actual[names[k]] = contents();
    }

    if (record) std::ofstream(kExpectedFile, std::ios::binary) << actual.dump(1) << "\n";
    const Plain expected = Plain::parse(readFile(kExpectedFile));
    for (const char* phase : names) {
      ASSERT_TRUE(expected.contains(phase)) << phase;
      for (const std::string& t : kTables) {
        ASSERT_TRUE(expected[phase].contains(t)) << phase << " / " << t;
        EXPECT_EQ(actual[phase][t], expected[phase][t]) << phase << " / " << t << "\nstored:\n"
                                                        << actual[phase][t].dump(1) << "\nrecorded:\n"
                                                        << expected[phase][t].dump(1);
      }
    }
  }

  SeededUser m_me = m_server.seedUserWithRooms("ich", 0, 0);
  DizSpiegel m_mirror = openAs(m_me);
  store::Database* m_db = &m_mirror.as<MirrorObject>().db();
  std::vector<Span> m_spans;
  std::set<std::string> m_integerColumns;
  std::optional<std::string> m_since;
};

TEST_F(StoreContents, FirstSyncAndTwoCyclesStoreWhatWasRecorded) {
  expectRecordedContents(false, std::getenv("DIZ_WRITE_STORE_CONTENTS") != nullptr);
}

// An answer the engine cannot read room by room is read as one tree, and stores the same.
TEST_F(StoreContents, AnAnswerReadAsOneTreeStoresTheSame) { expectRecordedContents(true, false); }

// The comparison itself: a changed row, a missing row and a JSON text with its members in
// another order.
TEST_F(StoreContents, ComparisonSeesChangedRowsButNotMemberOrder) {
  const Json cycles = loadFixture("store_contents_sync.json").at("cycles");
  runCycle(cycles[0], std::nullopt);
  const Plain before = contents();
  {
    std::lock_guard lock(m_db->lock());
    m_db->exec(
        "UPDATE mirror_account_data SET content = '{ \"global\": {\"underride\": [], \"override\": []} }'"
        " WHERE type = 'm.push_rules'");
  }
  EXPECT_EQ(contents(), before) << "whitespace and member order are no difference";
  {
    std::lock_guard lock(m_db->lock());
    m_db->exec("UPDATE timeline_events SET redacted = 0 WHERE event_id = '$a5'");
  }
  const Plain changed = contents();
  EXPECT_NE(changed["timeline_events"], before["timeline_events"]);
  {
    std::lock_guard lock(m_db->lock());
    m_db->exec("DELETE FROM mirror_receipts WHERE user_id = '@bob:fake.test'");
  }
  EXPECT_NE(contents()["mirror_receipts"], before["mirror_receipts"]);
}

}  // namespace
}  // namespace diz::native::testing
