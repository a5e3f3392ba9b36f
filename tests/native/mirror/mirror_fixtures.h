// What the mirror engine's tests share: a temporary directory, a real SQLCipher store with the
// engine's tables, canned sync answers built in code or read from fixtures/.
#pragma once

#include "mirror/sync_applier.h"
#include "net/json.h"
#include "store/database.h"
#include "timeline/timeline_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace diz::native::testing {

inline const std::string kOwnUser = "@ich:hs.test";
inline const std::string kStoreKey = "c2NobMO8c3NlbCBmw7xyIGRlbiBUZXN0";

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return m_path; }
  std::string sub(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

// The text of the NativeError that fn throws; "(kein Fehler)" when it throws none.
std::string failureText(const std::function<void()>& fn);

// Whether condition comes to hold within limit, asked again and again: for a state of another
// thread that announces itself by no event.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(10));

// The fixture file's JSON (fixtures/<name>).
Json loadFixture(const std::string& name);
std::string readFile(const std::string& path);

// Events and answers in the server's shape.
Json stateEvent(const std::string& type, const std::string& key, Json content,
                const std::string& sender = "@alice:hs.test", std::int64_t ts = 1000);
Json messageEvent(const std::string& id, const std::string& sender, const std::string& body, std::int64_t ts,
                  const std::string& msgtype = "m.text");
Json member(const std::string& userId, const std::string& membership, const std::string& displayName = {},
            std::int64_t ts = 900);
// {"next_batch": next, "rooms": {"join": {roomId: room}}} for each pair.
Json syncAnswer(const std::string& next, const std::vector<std::pair<std::string, Json>>& joined);
// A joined room's section with these state and timeline events.
Json joinedRoom(std::vector<Json> state, std::vector<Json> timeline = {});

// A store in a temporary directory with the engine's tables and the stored timelines; applies
// answers as the engine does (one transaction, each timeline section into the stored timelines)
// and builds summaries.
class StoreHarness : public ::testing::Test {
 protected:
  void SetUp() override;

  SyncApplyOutcome apply(const Json& answer, bool incremental = false);
  List<RoomSummary> summaries(const std::vector<std::string>& roomIds);
  RoomSummary summary(const std::string& roomId);
  std::int64_t count(const std::string& sql);

  TempDir m_dir;
  std::shared_ptr<store::Database> m_db;
  std::unique_ptr<TimelineStore> m_timelines;
  std::vector<std::string> m_timelinesSeen;
};

}  // namespace diz::native::testing
