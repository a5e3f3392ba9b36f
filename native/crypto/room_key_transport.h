// Where the device layer (Olm account, device lists, Olm to-device channel) meets the room
// layer (Megolm sessions of encrypted rooms). The device layer implements RoomKeyTransport and
// calls a RoomKeySink for every decrypted to-device event that carries room keys; the room
// layer implements the sink and shares its sessions through the transport.
#pragma once

#include "net/json.h"

#include <string>
#include <vector>

namespace diz::native::crypto {

// One device as its signed device keys name it.
struct DeviceIdentity {
  std::string userId;
  std::string deviceId;
  std::string curve25519;
  std::string ed25519;
};

class RoomKeyTransport {
 public:
  virtual ~RoomKeyTransport() = default;
  // This device.
  virtual DeviceIdentity ownDevice() const = 0;
  // Every device of the users whose device keys carry a valid self-signature, refreshed from
  // /keys/query when the list is outdated. Devices of users the server knows nothing of are
  // left out.
  virtual std::vector<DeviceIdentity> devicesOf(const std::vector<std::string>& userIds) = 0;
  // Olm-encrypts the content for each target (claiming one-time keys where no session exists)
  // and sends it; targets without a session that cannot be made are left out and returned.
  virtual std::vector<DeviceIdentity> sendEncrypted(const std::vector<DeviceIdentity>& targets, const std::string& type,
                                                    const Json& content) = 0;
  // Sends the content unencrypted to each target, as the key requests every client understands
  // travel. The server's error when it refuses the send.
  virtual void sendPlain(const std::vector<DeviceIdentity>& targets, const std::string& type, const Json& content) = 0;
};

// A to-device event after Olm decryption, with its sender checked against the keys it claims:
// `sender` is the Matrix user the server named, `senderDevice` the device whose curve25519 key
// made the Olm message. `senderVerified`: an own device is cross-signed by the account's
// identity this device holds (never while it holds none); another user's device has device keys
// whose signature checked out.
struct DecryptedDeviceEvent {
  std::string sender;
  std::string senderDevice;
  std::string senderCurve25519;
  std::string senderEd25519;
  std::string type;
  Json content;
  bool senderVerified = false;
};

class RoomKeySink {
 public:
  virtual ~RoomKeySink() = default;
  // Called inside the sync cycle for "m.room_key", "m.forwarded_room_key",
  // "m.room_key_request" and "m.room_key.withheld".
  virtual void onDeviceEvent(const DecryptedDeviceEvent& event) = 0;
};

}  // namespace diz::native::crypto
