// The mirror engine of one account: opening, sync cycles into the store, room summaries and
// read markers, room state and account data, to-device messages, the persisted outbox.
#pragma once

#include "runtime/native_types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace diz::native {

class MirrorObject;
struct SyncTuning;

class MirrorCore {
 public:
  // Creates its tables in owner.db() when missing and registers the mirror as its store's
  // owner, which supersedes an older mirror of the same store in this process.
  explicit MirrorCore(MirrorObject& owner);
  ~MirrorCore();
  MirrorCore(const MirrorCore&) = delete;
  MirrorCore& operator=(const MirrorCore&) = delete;

  // Sync (operations 24 and 25).
  SyncResult catchUp(const Opt<Text>& since, I32 pollSeconds);
  void abortCatchUp();
  // The sync's transfer limits (tests shorten them).
  void setSyncTuning(const SyncTuning& tuning);
  // The presence every later sync sends (operation 127).
  void setSyncPresence(const std::string& presence);

  // A newer mirror opened this store: the running and every later cycle fail with
  // "Abgleich abgelöst"; the store is not written by this mirror any more.
  void supersede();
  bool superseded() const;
  bool closed() const;
  MirrorObject& owner() const;

  // Rooms (operations 104 and 61).
  List<RoomSummary> changedSummaries(I32 timeoutMs);
  List<RoomSummary> roomList();
  // Rooms whose summary changed outside a sync answer; wakes the summary long poll.
  void noteSummariesChanged(const std::vector<std::string>& roomIds);
  // How many summary long polls are waiting (diagnostics; tests wait for it).
  int waitingSummaryPolls() const;

  // Session (operations 103, 90 and 26).
  Opt<Text> diagnostics() const;
  Text sessionSnapshot();
  // POST /logout; on success the mirror is closed and its store removed. A refused logout
  // fails and deletes nothing.
  void signOut();

  // The stored picture (operations 52, 109, 110, 113, 48).
  List<StoredReadMarker> storedReadMarkers();
  List<StoredRoomSnapshot> storedRoomSnapshots();
  void storeRoomSnapshot(const std::string& roomId, const std::string& snapshot);
  List<RoomStateBatch> storedStateOfTypes(const List<Text>& types);
  Opt<Text> accountData(const std::string& type);

  // Room state from the server (operations 111 and 112).
  List<StateEventRecord> stateFromServer(const std::string& roomId, const std::string& type);
  List<StateEventRecord> fullState(const std::string& roomId);

  // The full member list from the server, stored (operations 57 and 58).
  List<MemberRecord> members(const std::string& roomId);
  U32 joinedMemberCount(const std::string& roomId);

  // Queues (operations 47 and 59) and the outbox (49 and 50).
  List<ToDeviceRecord> fetchDeviceMessages();
  List<FetchedEvent> fetchPendingEvents();
  Text readOutbox();
  void writeOutbox(const std::string& text);

  // After a committed cycle: what the diagnostics report.
  void noteCommitted(std::int64_t roomsInStore, bool hasSince);

 private:
  // NativeError with the reason when this mirror may no longer write its store.
  void requireOwner() const;

  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace diz::native
