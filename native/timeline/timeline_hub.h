// The timeline engine of one mirror: the stored timeline of each room, the windows the client
// reads (open, window, older, wait, close), local echoes with their send states, and sending.
#pragma once

#include "net/json_fwd.h"
#include "runtime/native_types.h"
#include "timeline/timeline_tuning.h"

#include <memory>
#include <string>
#include <vector>

namespace diz::native {

class MirrorObject;
class TimelineSender;
struct SyncTimelineEvent;

class TimelineHub {
 public:
  // Creates its tables in owner.db() when missing.
  explicit TimelineHub(MirrorObject& owner);
  ~TimelineHub();
  TimelineHub(const TimelineHub&) = delete;
  TimelineHub& operator=(const TimelineHub&) = delete;

  // Called by the sync engine inside the cycle's store transaction (the database lock is held),
  // once per joined or left room with its "timeline" section of the sync answer ("events",
  // "limited", "prev_batch"). Stores the events, matches own echoes by transaction id, skips
  // malformed events with a log line. Never throws for bad server data.
  void storeSyncTimeline(const std::string& roomId, const Json& timeline);
  // The same with the section's events as the sync engine read them already (in order; any it
  // keeps from the timelines left out), which are taken from there instead of read once more.
  void storeSyncTimeline(const std::string& roomId, const Json& timeline, std::vector<SyncTimelineEvent>& events);

  // Called by the sync engine inside a first sync's transaction, before its rooms (true when the
  // indexes went aside) and, if they did, after them: an empty store's event indexes are built
  // once from the written events (see TimelineStore::setIndexesAside).
  bool setIndexesAside();
  void restoreIndexes();

  // Called by the sync engine after the cycle's transaction committed, with the rooms whose
  // timeline changed in it: wakes the waiters of nativeWaitTimeline.
  void cycleCommitted(const std::vector<std::string>& changedRooms);

  // The room's newest stored event, for the room summary's last message (none when the room
  // has no stored event). Takes the database lock itself.
  Opt<EventRecord> latestEvent(const std::string& roomId);

  // The operations on timelines. Failures are NativeError with the text for the client.
  void openTimeline(const std::string& roomId);
  void closeTimeline(const std::string& roomId);
  void reopenTimeline(const std::string& roomId);
  // The current window: shown events oldest first (own echoes last), and whether older remain.
  TimelinePage window(const std::string& roomId);
  // Extends the window by up to count older events, from the store and then the server.
  TimelinePage loadOlder(const std::string& roomId, int count);
  // The new window once the room's timeline changed after the last window the client got;
  // none when timeoutMs passed first or the timeline was closed. Holds no lock while waiting.
  Opt<TimelinePage> waitForChange(const std::string& roomId, int timeoutMs);
  // From the store, else from the server; none when the server does not know it.
  Opt<EventRecord> fetchEvent(const std::string& roomId, const std::string& eventId);
  // The newest event as the server has it (none for a room without events).
  Opt<EventRecord> serverLatest(const std::string& roomId);

  // Rooms whose stored history has a gap that paging back has not closed yet.
  std::vector<std::string> roomsWithGaps();

  // How many waits for the room are under way (diagnostics; tests wait for it).
  int waitingCount(const std::string& roomId);

  TimelineSender& sender();

  // Tests shorten the engine's waits; call before any other use.
  void setTuning(const TimelineTuning& tuning);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace diz::native
