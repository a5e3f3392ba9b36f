// Writes one /sync answer into the store: rooms and memberships, state, account data (global
// and per room), the own read receipts and markers, unread counts, member counts and heroes, each
// room's activity and last message (last_message.h), presence, the to-device queue and the events
// for notifications. Malformed parts are skipped with a log line. The
// caller holds one transaction around apply() and commits it.
#pragma once

#include "crypto/room_key_transport.h"
#include "net/json_fwd.h"
#include "runtime/native_types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace diz::native::store {
class Database;
}

namespace diz::native {

struct SyncTimelineEvent;

struct SyncApplyOutcome {
  std::string nextBatch;
  std::vector<std::string> changedRooms;  // joined and invited rooms in the answer, in order
  bool allRoomsChanged = false;           // m.direct or push rules changed: every summary may
  List<Text> removedRoomIds;
  List<RoomRemoval> removals;  // one per left room: the own membership and who set it
  List<RoomStateBatch> stateBatches;
  List<PresenceRecord> presence;
  List<TypingRecord> typing;
  List<AccountDataRecord> accountData;
  List<Text> timelineRooms;
  List<StateTypeChange> changedStateTypes;
  // Joined rooms the store held no state of before this answer: their batch in stateBatches is
  // all of their stored state, in the order written.
  std::unordered_set<std::string> wholeStateRooms;
  std::size_t skipped = 0;
};

class SyncApplier {
 public:
  // Gets every joined or left room's "timeline" section, inside the transaction, with its events
  // as the applier read them (any nesting beyond reason left out), which it may take instead of
  // reading them once more. A joined room's last message is settled after it: a redacted one falls back to the
  // stored timelines'.
  using TimelineSink =
      std::function<void(const std::string& roomId, const Json& timeline, std::vector<SyncTimelineEvent>& events)>;

  // An m.room.encrypted to-device event: the decrypted event to queue instead, or nothing when
  // it is not to be queued.
  using DeviceEventDecryptor =
      std::function<std::optional<crypto::DecryptedDeviceEvent>(const std::string& sender, const Json& content)>;

  // An unencrypted to-device event the key exchange takes (true: not to be queued).
  using PlainKeyEventHandler =
      std::function<bool(const std::string& sender, const std::string& type, const Json& content)>;

  struct Options {
    bool queueNotifications = false;  // keep message events of others for operation 59
    std::int64_t nowMs = 0;           // for presence ages
  };

  // The caller holds the database lock.
  SyncApplier(store::Database& db, std::string ownUserId, TimelineSink sink);
  ~SyncApplier();
  SyncApplier(const SyncApplier&) = delete;
  SyncApplier& operator=(const SyncApplier&) = delete;

  // The rooms of one section of the answer ("join", "invite", "leave"), each key and value handed
  // to the visitor in order; the room's value need live only while the visitor runs.
  using RoomVisitor = std::function<void(const std::string& roomId, const Json& room)>;
  using RoomSource = std::function<void(const char* section, const RoomVisitor& visit)>;

  // NativeError for an answer without next_batch (nothing is written then); store failures
  // pass as StoreError. With a room source the rooms come from it and the answer's "rooms" is
  // not read.
  SyncApplyOutcome apply(const Json& response, const Options& options, const RoomSource& rooms = {});
  // Without one, encrypted to-device events are queued as they came, marked encrypted.
  void setDeviceEventDecryptor(DeviceEventDecryptor decryptor);
  void setPlainKeyEventHandler(PlainKeyEventHandler handler);

  static constexpr int kPendingEventsKept = 500;
  static constexpr int kDeviceMessagesKept = 2000;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace diz::native
