// The room half of end-to-end encryption for one mirror: encrypting a room's events with its
// outbound Megolm session (shared with every device of the room's recipients before the first
// message, rotated by the room's m.room.encryption settings, when a recipient went and on
// request), decrypting incoming m.room.encrypted events with the stored inbound sessions and the
// replay check of their message indices, and the room keys that arrive, are requested, withheld
// or forwarded between the own devices. The device half (Olm) is reached through the
// RoomKeyTransport; this class is its RoomKeySink.
#pragma once

#include "crypto/device_keys.h"
#include "crypto/megolm_store.h"
#include "crypto/room_key_transport.h"
#include "net/json.h"
#include "runtime/native_types.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace diz::native::crypto {

class InboundMegolm;

// What an m.room_key and an m.forwarded_room_key both carry; MegolmError (incomplete as its
// text) when one is missing, or for another algorithm.
struct RoomKeyFields {
  std::string roomId;
  std::string sessionId;
  std::string sessionKey;
};
RoomKeyFields roomKeyFields(const Json& content, const char* incomplete);

// What the room engine reads of a room; filled by whoever owns the rooms' state.
struct RoomFacts {
  // The content of the room's m.room.encryption; none for a room without.
  std::function<std::optional<Json>(const std::string& roomId)> encryption;
  // The users whose devices get the room's key: the joined members and, unless the history is
  // visible to joined members only, the invited ones.
  std::function<std::vector<std::string>(const std::string& roomId)> recipients;
  // Whether an own device may get the room keys and hand keys on; empty: every own device whose
  // keys the transport lists (their self-signature holds).
  std::function<bool(const DeviceIdentity& device)> trustsOwnDevice;
  // Milliseconds since the epoch; empty: the system clock.
  std::function<std::int64_t()> clock;
  // The room's m.room.history_visibility, asked when a session is made; empty when unknown.
  std::function<std::string(const std::string& roomId)> historyVisibility;
  // Who invited the own user into the room, while that invite (or the join that followed it) is
  // the own current membership there; none otherwise.
  std::function<std::optional<std::string>(const std::string& roomId)> inviter;
};

// Whether a room's history visibility lets a member invited later read what came before.
bool historyIsShared(const std::string& visibility);

// What sharing a room's history with an invited user did.
struct HistoryShareResult {
  std::size_t sessions = 0;  // sessions handed on
  std::size_t devices = 0;   // devices of the user that got them
  std::size_t missed = 0;    // devices that could not be reached
};

struct DecryptOutcome {
  std::optional<Json> event;  // the event with the plaintext's type and content; none on failure
  std::string sessionId;
  std::string reason;  // why it stays undecryptable
  // Decrypted with a session that did not come from its maker's device (read back from the key
  // backup or handed on by an own device): the sender is not vouched for.
  bool unverified = false;
};

class RoomEncryption : public RoomKeySink {
 public:
  // pickleKey: what the sessions are pickled with (see MegolmStore).
  RoomEncryption(store::Database& db, std::string userId, RoomFacts facts, std::string pickleKey = {});
  ~RoomEncryption() override;
  RoomEncryption(const RoomEncryption&) = delete;
  RoomEncryption& operator=(const RoomEncryption&) = delete;

  // The device half, once it exists; nullptr takes it away. Not owned.
  void setTransport(RoomKeyTransport* transport);
  // Called with a room and session id whenever an inbound session arrived or improved, inside
  // the sync cycle: its owner decrypts the stored events of that session again.
  void setSessionArrived(std::function<void(const std::string& roomId, const std::string& sessionId)> handler);

  bool isEncrypted(const std::string& roomId) const;
  // The m.room.encrypted content for one event of the room. NativeError when the room's
  // algorithm is not ours, no transport is there or the session could not be shared.
  Json encrypt(const std::string& roomId, const std::string& type, const Json& content);
  // Shares the room's session ahead of the first send; nothing for a room without encryption.
  void prepare(const std::string& roomId);
  // Drops the room's outbound session: the next send starts a new one. False when there was none.
  bool discardOutbound(const std::string& roomId);
  // Hands the user just invited the room's sessions made while its history was shared, as
  // forwarded keys at the first index held, to each of the user's devices. Nothing unless the
  // user's membership is "invite" or "join" and the visibility "shared" or "world_readable".
  HistoryShareResult shareHistory(const std::string& roomId, const std::string& userId, const std::string& membership,
                                  const std::string& visibility);

  // One m.room.encrypted event as the server sent it. Never throws for bad data: a failure
  // leaves the event undecryptable with its reason, recorded for the findings; a success clears
  // that record. Store failures do throw.
  DecryptOutcome decrypt(const std::string& roomId, const Json& raw);

  // The m.room.encrypted events of one sync answer (room id, event), decrypted ahead on several
  // threads, one session per thread at a time, and outside the cycle's transaction, so that
  // decrypt() inside it only checks and records. Replaces what an earlier call left.
  void decryptAhead(const std::vector<std::pair<std::string, const Json*>>& events);

  // Asks the own other devices for the keys the room's undecryptable events lack.
  KeyRequestResult requestKeys(const std::string& roomId);
  std::vector<SelfCheckFinding> findings(const std::string& roomId) const;
  std::vector<std::string> roomsWithUndecryptable() const;

  void onDeviceEvent(const DecryptedDeviceEvent& event) override;
  // A session read back from the key backup (the export format): kept like a forwarded key,
  // unless one that reaches further back is there. MegolmError when it does not fit its id.
  void importSession(const std::string& roomId, const std::string& sessionId, const std::string& senderKey,
                     const std::string& signingKey, const std::string& exported);
  // Sends the forwarded keys that answer the key requests taken since the last call. The sink
  // runs with the store held inside the sync cycle, so the answers wait for its commit.
  void sendKeyAnswers();

  // What the key exchange did since the last call (for the sync result).
  struct Counts {
    std::uint32_t answeredRequests = 0;
    std::uint32_t forwardedTaken = 0;
    std::uint32_t arrivedKeys = 0;
    std::vector<std::string> logLines;
  };
  Counts takeCounts();

  MegolmStore& store() { return m_store; }

 private:
  struct Outbound;
  std::int64_t now() const;
  Json requireMegolm(const std::string& roomId) const;
  bool trustsOwn(const DeviceIdentity& device) const;
  // Why the sender cannot have made a session known by its creator's keys only; empty when it can.
  std::string creatorMismatch(const std::string& sender, const StoredInbound& stored) const;
  std::mutex& roomLock(const std::string& roomId);
  Outbound shareOutbound(const std::string& roomId, const Json& settings);
  std::shared_ptr<InboundMegolm> session(const StoredInbound& stored);
  void keep(StoredInbound stored, const InboundMegolm& session);
  void takeRoomKey(const DecryptedDeviceEvent& event);
  void takeForwardedKey(const DecryptedDeviceEvent& event);
  bool roomHistoryShared(const std::string& roomId) const;
  void takeSession(const RoomKeyFields& key, StoredInbound stored, const InboundMegolm& session);
  void answerKeyRequest(const DecryptedDeviceEvent& event);
  void takeWithheld(const DecryptedDeviceEvent& event);
  void log(const std::string& line);

  MegolmStore m_store;
  const std::string m_userId;
  RoomFacts m_facts;
  std::atomic<RoomKeyTransport*> m_transport{nullptr};

  std::mutex m_mutex;  // the fields below
  std::function<void(const std::string&, const std::string&)> m_sessionArrived;
  std::map<std::string, std::unique_ptr<std::mutex>> m_roomLocks;
  std::map<std::string, std::shared_ptr<InboundMegolm>> m_sessions;  // unpickled once
  struct Ahead {
    std::string cipherText;
    std::string session;  // cache key of the session that decrypted it
    bool ok = false;
    std::string text;  // the plaintext, or libolm's failure
    std::uint32_t index = 0;
  };
  std::map<std::string, Ahead> m_ahead;
  struct KeyAnswer {
    DeviceIdentity target;
    Json content;
  };
  std::vector<KeyAnswer> m_answers;  // room + '\n' + event id
  Counts m_counts;
};

}  // namespace diz::native::crypto
