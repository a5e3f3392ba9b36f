// The Megolm sessions in the encrypted store (tables megolm_*): inbound sessions by room,
// session id and sender key; the one outbound session per room with the devices it went to; the
// message indices already decrypted (the replay check); the events still undecryptable with
// their reason; keys their owners withheld. Sessions are pickled with the key the opening
// derives from the store key; a store opened without one (tests of single engines) makes one and
// keeps it. Every function takes the database lock itself; none is called with the outbound lock
// of a room held by the same thread while it waits for the network.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace diz::native::store {
class Database;
class Statement;
}  // namespace diz::native::store

namespace diz::native::crypto {

struct StoredInbound {
  std::string roomId;
  std::string sessionId;
  std::string senderKey;   // curve25519 of the creating device
  std::string signingKey;  // its claimed ed25519
  std::string senderUser;  // empty for a forwarded key: the creator is known by its keys only
  bool forwarded = false;
  std::uint32_t firstIndex = 0;
  std::string pickle;
  // Made or received while the room's history was visible to every member ("shared" or
  // "world_readable"): the session may be handed to a member invited later. Sessions stored
  // before the flag existed carry none.
  bool sharedHistory = false;
};

// A row of room_id, session_id, sender_key, signing_key, sender_user, forwarded, first_index,
// pickle, shared_history, as megolm_inbound holds them.
StoredInbound inboundFrom(const store::Statement& row);

struct StoredOutbound {
  std::string roomId;
  std::string sessionId;
  std::string pickle;
  std::int64_t createdMs = 0;
  std::int64_t sentMessages = 0;
  std::vector<std::string> sharedWith;  // "user|device|curve25519"
};

struct Undecryptable {
  std::string roomId;
  std::string eventId;
  std::string sessionId;
  std::string sender;
  std::string senderKey;
  std::string reason;
  bool refused = false;
};

class MegolmStore {
 public:
  explicit MegolmStore(store::Database& db, std::string pickleKey = {});

  store::Database& db() const { return m_db; }
  const std::string& pickleKey() const { return m_pickleKey; }

  std::optional<StoredInbound> inbound(const std::string& roomId, const std::string& sessionId,
                                       const std::string& senderKey) const;
  void putInbound(const StoredInbound& session);
  // The room's sessions that may be handed to a member invited later.
  std::vector<StoredInbound> sharedHistoryOf(const std::string& roomId) const;

  std::optional<StoredOutbound> outbound(const std::string& roomId) const;
  void putOutbound(const StoredOutbound& session);
  bool dropOutbound(const std::string& roomId);

  // The event that first used this index of the session, with its timestamp.
  struct IndexUse {
    std::string eventId;
    std::int64_t ts = 0;
  };
  std::optional<IndexUse> indexUse(const std::string& sessionId, const std::string& senderKey,
                                   std::uint32_t index) const;
  void putIndexUse(const std::string& sessionId, const std::string& senderKey, std::uint32_t index,
                   const IndexUse& use);

  void putUndecryptable(const Undecryptable& event);
  void dropUndecryptable(const std::string& roomId, const std::string& eventId);
  std::vector<Undecryptable> undecryptable(const std::string& roomId) const;
  std::vector<std::string> roomsWithUndecryptable() const;
  // The undecryptable events of that session from that sender's device.
  void markRefused(const std::string& roomId, const std::string& sessionId, const std::string& sender,
                   const std::string& senderKey, const std::string& reason);

  // A session its device (by its curve25519 key) refused to hand out.
  void putWithheld(const std::string& roomId, const std::string& sessionId, const std::string& senderKey,
                   const std::string& reason);
  std::optional<std::string> withheld(const std::string& roomId, const std::string& sessionId,
                                      const std::string& senderKey) const;

 private:
  store::Database& m_db;
  std::string m_pickleKey;
};

}  // namespace diz::native::crypto
