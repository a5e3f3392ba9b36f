// A real MirrorObject on a fresh SQLCipher file in a temporary directory, for the timeline
// engine's tests. Without a server the API client points at a closed loopback port.
#pragma once

#include "handle/mirror_object.h"
#include "mirror/mirror_opening.h"
#include "net/http_client.h"
#include "net/json.h"
#include "net/matrix_client.h"
#include "runtime/ref.h"
#include "store/database.h"
#include "timeline/timeline_hub.h"

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace diz::native::testing {

// Provides what the timeline tests run on: a temporary directory, a mirror with its database
// opened there, short waits, and JSON events shaped as a Matrix server sends them. A TempStore has
// to outlive the mirror opened in it, because its destructor deletes the directory with all its
// contents. The event builders return plain Json, which a test can still alter before it is parsed
// or wrapped by syncTimeline. Their default times rise from message to edit, reaction and
// redaction (1000, 2000, 3000, 4000).
inline std::string makeTempDir() {
  std::random_device rd;
  const auto dir =
      std::filesystem::temp_directory_path() / ("diz_timeline_" + std::to_string(rd()) + std::to_string(rd()));
  // An existing directory would be accepted without an error, so keeping stores apart rests on the
  // two random numbers in the name.
  std::filesystem::create_directories(dir);
  return dir.string();
}

class TempStore {
 public:
  TempStore() : m_dir(makeTempDir()) {}
  ~TempStore() {
    // With an error code passed in, a failed removal is reported there instead of thrown; an
    // exception leaving a destructor would end the whole test program.
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
  }
  const std::string& dir() const { return m_dir; }

 private:
  std::string m_dir;
};

inline Ref<MirrorObject> makeMirror(const std::string& dir, const std::string& baseUrl, const std::string& caPem,
                                    const std::string& userId, const std::string& token = "token") {
  std::vector<std::string> roots;
  // An empty text means there is no extra root certificate, as in the tests without a server; it
  // must not be handed on as a certificate.
  if (!caPem.empty()) roots.push_back(caPem);
  auto http = std::make_shared<net::HttpClient>(roots);
  auto client = std::make_shared<net::MatrixClient>(http, baseUrl, token);
  auto db = store::Database::open(dir, "dGVzdC1zY2hsdWVzc2Vs");
  return MirrorOpening::assemble(client, db, userId, "DEVICE");
}

// Short waits so failing paths end quickly.
inline TimelineTuning fastTuning() {
  // Starts from the default tuning, so all values but these two stay as they are in normal use.
  TimelineTuning t;
  t.requestTimeout = std::chrono::milliseconds(3000);
  t.retryDelay = std::chrono::milliseconds(20);
  return t;
}

// Builders of server events as /sync or /messages deliver them.
inline Json messageEvent(const std::string& id, const std::string& sender, const std::string& body,
                         std::int64_t ts = 1000) {
  return Json{{"event_id", id},
              {"sender", sender},
              {"type", "m.room.message"},
              {"origin_server_ts", ts},
              {"content", {{"msgtype", "m.text"}, {"body", body}}}};
}

inline Json editEvent(const std::string& id, const std::string& sender, const std::string& target,
                      const std::string& text, std::int64_t ts = 2000) {
  // The body is the fallback for clients that do not know edits, such as "* neu" for the text
  // "neu"; the real text is in m.new_content. A test that expects "neu" without the star therefore
  // proves which of the two was used.
  return Json{{"event_id", id},
              {"sender", sender},
              {"type", "m.room.message"},
              {"origin_server_ts", ts},
              {"content",
               {{"msgtype", "m.text"},
                {"body", "* " + text},
                {"m.new_content", {{"msgtype", "m.text"}, {"body", text}}},
                {"m.relates_to", {{"rel_type", "m.replace"}, {"event_id", target}}}}}};
}

inline Json reactionEvent(const std::string& id, const std::string& sender, const std::string& target,
                          const std::string& key, std::int64_t ts = 3000) {
  return Json{{"event_id", id},
              {"sender", sender},
              {"type", "m.reaction"},
              {"origin_server_ts", ts},
              {"content", {{"m.relates_to", {{"rel_type", "m.annotation"}, {"event_id", target}, {"key", key}}}}}};
}

inline Json redactionEvent(const std::string& id, const std::string& sender, const std::string& target,
                           std::int64_t ts = 4000) {
  // The target stands at the top level, as in rooms before version 11. The content is an empty
  // object and not left out, because fromServer refuses an event without content.
  return Json{{"event_id", id},         {"sender", sender},  {"type", "m.room.redaction"},
              {"origin_server_ts", ts}, {"redacts", target}, {"content", Json::object()}};
}

// The limited flag says that events were left out ahead of the first one listed, and prev_batch is
// the token for paging back from there.
inline Json syncTimeline(Json events, bool limited = false, const std::string& prevBatch = "p0") {
  return Json{{"events", std::move(events)}, {"limited", limited}, {"prev_batch", prevBatch}};
}

inline std::vector<std::string> idsOf(const TimelinePage& page) {
  std::vector<std::string> ids;
  // A record without an event id is listed as "~" and its transaction id, for example "~txn1", so
  // that it stays distinguishable in a list of ids.
  for (const EventRecord& e : page.events)
    ids.push_back(e.eventId.empty() ? "~" + e.transactionId.value_or("") : e.eventId);
  return ids;
}

}  // namespace diz::native::testing
