// The device half of end-to-end encryption for one open mirror: the device's Olm account (made
// once, kept pickled in the store), its device and one-time keys on the server, the device lists
// of other users, and the Olm channel of to-device messages. It is the RoomKeyTransport of the
// room half and hands decrypted room-key events to its RoomKeySink.
//
// The sync cycle drives it in four steps: beforeRequest (network: own keys, beside the cycle's
// request), beforeApply (network: device lists), then receive() for every encrypted to-device
// event inside the cycle's transaction, then afterCycle (network: one-time and fallback keys
// topped up, by the counts of an answer made after the own keys went up).
#pragma once

#include "crypto/room_key_transport.h"
#include "net/json_fwd.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace diz::native::store {
class Database;
}

namespace diz::native::crypto {

class KeyServer;
class CryptoStore;

// What a sync answer says of this device's keys on the server; absent when it says nothing.
struct ServerKeyCounts {
  std::optional<std::int64_t> oneTimeKeys;                     // signed_curve25519 left
  std::optional<std::vector<std::string>> unusedFallbackKeys;  // algorithms with an unused one
};

class DeviceEncryption : public RoomKeyTransport {
 public:
  // Loads the device's account from the store, or makes and stores one (also when the store
  // holds the account of an earlier device). Needs no network. CryptoError when the stored
  // account cannot be read with the pickle key.
  DeviceEncryption(store::Database& db, std::shared_ptr<KeyServer> server, std::string userId, std::string deviceId,
                   std::string pickleKey);
  ~DeviceEncryption() override;
  DeviceEncryption(const DeviceEncryption&) = delete;
  DeviceEncryption& operator=(const DeviceEncryption&) = delete;

  DeviceIdentity ownDevice() const override;
  // Leaves out this device itself.
  std::vector<DeviceIdentity> devicesOf(const std::vector<std::string>& userIds) override;
  // The server's error when it refuses the send.
  std::vector<DeviceIdentity> sendEncrypted(const std::vector<DeviceIdentity>& targets, const std::string& type,
                                            const Json& content) override;
  void sendPlain(const std::vector<DeviceIdentity>& targets, const std::string& type, const Json& content) override;

  // Whether an own other device is vouched for: only a device the account's self-signing key
  // signed (as the server lists it, every signature checked) while this device holds the
  // identity. Without an identity no own device is: the server lists them, and a self-signed
  // device of its own making would pass any lesser check.
  bool trustsOwnDevice(const DeviceIdentity& device);
  // Whether this device holds the account's signing identity.
  bool holdsSigningIdentity();

  // The room half; none: room-key events are queued like every other to-device message. The
  // sink outlives this object or is reset first; a reset waits for a call of the sink that runs.
  // The sink must not set a sink itself.
  void setRoomKeySink(RoomKeySink* sink);

  // Whether the device keys still have to go to the server, as beforeRequest would send them;
  // also when the store cannot tell (logged), so that beforeRequest tries and logs its failure.
  bool ownKeysOwed();
  // Uploads the device keys when the server does not have them yet. Logs a failure.
  void beforeRequest();
  // Applies the answer's device_lists and refreshes outdated users and the senders of its
  // encrypted to-device messages. Failures are logged, never thrown.
  void beforeApply(const Json& syncAnswer);
  // One m.room.encrypted to-device event: the decrypted event to queue, or nothing when it was
  // dropped (logged) or handed to the sink. Only a message whose sender key belongs to a checked
  // device of the sender is taken. Only store work; never throws for a bad message.
  std::optional<DecryptedDeviceEvent> receive(const std::string& sender, const Json& content);
  // An unencrypted "m.room_key_request" or "m.room_key.withheld": handed to the sink (true), the
  // requester named as the device the request gives. False for any other type or without sink.
  bool receivePlain(const std::string& sender, const std::string& type, const Json& content);
  // Tops up one-time keys and the fallback key after the cycle committed. Logs failures.
  void afterCycle(const ServerKeyCounts& counts);
  static ServerKeyCounts keyCountsOf(const Json& syncAnswer);

  bool deviceKeysUploaded();
  // POST /keys/upload with the device keys, new one-time keys up to half the account's capacity
  // and a fallback key. CryptoError (or the server's error) when it fails.
  void uploadDeviceKeys();

  static constexpr const char* kToDeviceType = "m.room.encrypted";

 private:
  void upload(bool withDeviceKeys, std::size_t newOneTimeKeys, bool newFallbackKey);
  void refresh(const std::vector<std::string>& userIds);
  std::string heldMaster();  // the own master key this device holds; empty when none
  void takeRoomKeyEvent(const DecryptedDeviceEvent& event);
  std::size_t oneTimeKeyTarget();

  store::Database& m_db;
  std::shared_ptr<KeyServer> m_server;
  std::unique_ptr<CryptoStore> m_store;
  std::string m_pickleKey;
  DeviceIdentity m_own;
  std::mutex m_uploadLock;
  std::mutex m_sinkLock;
  RoomKeySink* m_sink = nullptr;
  // The own user's device and cross-signing keys as the last /keys/query listed them.
  std::mutex m_ownKeysLock;
  std::shared_ptr<const Json> m_ownKeys;
};

}  // namespace diz::native::crypto
