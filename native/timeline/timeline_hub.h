// The timeline engine of one mirror: the stored timeline of each room, the windows the client
// reads (open, window, older, wait, close), local echoes with their send states, and sending.
#pragma once

#include "net/json.h"
#include "native_types.h"

#include <string>
#include <vector>

namespace diz::native {

class SpiegelObject;

class TimelineHub {
 public:
  // Creates its tables in owner.db() when missing.
  explicit TimelineHub(SpiegelObject& owner);
  ~TimelineHub();
  TimelineHub(const TimelineHub&) = delete;
  TimelineHub& operator=(const TimelineHub&) = delete;

  // Called by the sync engine inside the cycle's store transaction (the database lock is held),
  // once per joined or left room with its "timeline" section of the sync answer ("events",
  // "limited", "prev_batch"). Stores the events, matches own echoes by transaction id, skips
  // malformed events with a log line. Never throws for bad server data.
  void storeSyncTimeline(const std::string& roomId, const Json& timeline);

  // Called by the sync engine after the cycle's transaction committed, with the rooms whose
  // timeline changed in it: wakes the waiters of nativeWaitTimeline.
  void cycleCommitted(const std::vector<std::string>& changedRooms);

  // The room's newest stored event, for the room summary's last message (none when the room
  // has no stored event). Takes the database lock itself.
  Opt<EventRecord> latestEvent(const std::string& roomId);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace diz::native
