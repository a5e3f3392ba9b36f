// One room's part of a /sync answer for one device: rooms.join, rooms.invite or rooms.leave,
// written as JSON text.
#pragma once

#include "json.h"
#include "push_evaluator.h"
#include "server_state.h"
#include "sync_request.h"
#include "user_device.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace diz::testing::homeserver {

// One section's filter of a sync request: the event types it keeps ("m.room.*" ends in a
// wildcard) and how many of the newest it keeps. Without the section everything is kept.
class SectionFilter {
 public:
  SectionFilter(const SyncRequest& request, const char* name);

  bool keeps(const std::string& type) const;
  // Keeps the matching events, then the newest `limit` of them; true when the limit cut some.
  bool apply(Json& events) const;
  // The same over a room's event indices.
  bool apply(const Room& room, std::vector<std::size_t>& indices) const;

 private:
  const nlohmann::json* m_types = nullptr;  // the request's filter keeps its own JSON type
  std::optional<std::size_t> m_limit;
};

class RoomSection {
 public:
  RoomSection(ServerState& state, const UserDevice& who, const SyncRequest& request, const PushEvaluator& rules,
              std::uint64_t rulesPosition);

  // Each appends the room's object to `out` and answers true, or leaves `out` alone and answers
  // false when the room has nothing new for this device.
  bool joined(const Room& room, std::string& out);
  bool invited(const Room& room, std::string& out) const;
  bool left(const Room& room, std::string& out) const;

 private:
  struct Window {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool limited = false;
    std::vector<std::size_t> state;
  };

  // The timeline up to `end` and the state it starts from; incremental after `since` unless full.
  Window window(const Room& room, std::size_t end, bool full) const;
  void appendEvents(std::string& out, const Room& room, const std::vector<std::size_t>& indices) const;
  // The window's events the timeline section keeps (types, then the newest `limit`).
  void appendTimeline(std::string& out, const Room& room, const Window& window) const;
  Json ephemeral(const Room& room, bool full) const;
  Json accountData(const Room& room, bool full) const;
  // The state section's events: with lazy loading only the member events of the timeline's
  // senders, of the given heroes and the own one are among them.
  std::vector<std::size_t> stateEvents(const Room& room, const Window& window,
                                       const std::vector<std::string>& heroes) const;
  Json summary(const Room& room, bool full) const;
  std::vector<std::string> heroIds(const Room& room) const;
  static bool named(const Room& room);
  std::string displayName(const Room& room) const;

  ServerState& m_state;
  const UserDevice& m_who;
  const SyncRequest& m_request;
  const PushEvaluator& m_rules;
  std::uint64_t m_rulesPosition;
  std::int64_t m_now;
  SectionFilter m_stateFilter;
  SectionFilter m_timelineFilter;
  SectionFilter m_ephemeralFilter;
  SectionFilter m_accountDataFilter;
};

}  // namespace diz::testing::homeserver
