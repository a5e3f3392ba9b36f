// The end-to-end keys each device published: its signed device keys, its one-time keys in the
// order they came, one fallback key per algorithm, and when each user's device keys changed.
// Not thread-safe; the server's one mutex guards it.
#pragma once

#include "json.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace diz::testing::homeserver {

class DeviceKeyStore {
 public:
  // A key id "<algorithm>:<id>" and the key as uploaded (a text or a signed object).
  using Key = std::pair<std::string, Json>;

  // Answers whether they differ from the stored ones (the user's device list then changed).
  bool setDeviceKeys(const std::string& userId, const std::string& deviceId, Json keys);
  // Throws 400 when a key id is already held with other content; nothing is stored then.
  void addOneTimeKeys(const std::string& userId, const std::string& deviceId, const std::vector<Key>& keys);
  // One key per algorithm replaces the old one; the same key again keeps its used mark.
  void setFallbackKeys(const std::string& userId, const std::string& deviceId, const std::vector<Key>& keys);

  const Json* deviceKeys(const std::string& userId, const std::string& deviceId) const;
  // The devices of the user with device keys, by device id.
  std::vector<std::string> devicesWithKeys(const std::string& userId) const;
  // The oldest one-time key of the algorithm, removed; else the fallback key, which stays but
  // counts as used from then on; none when neither is there.
  std::optional<Key> claim(const std::string& userId, const std::string& deviceId, const std::string& algorithm);

  // Unclaimed one-time keys per algorithm; signed_curve25519 is always named, as clients expect.
  Json oneTimeKeyCounts(const std::string& userId, const std::string& deviceId) const;
  // The algorithms whose fallback key was not claimed yet.
  Json unusedFallbackKeyTypes(const std::string& userId, const std::string& deviceId) const;
  // Everything the device published: {"device_keys", "one_time_keys", "fallback_keys"}.
  Json uploaded(const std::string& userId, const std::string& deviceId) const;

  // Forgets the device's keys; answers whether it had device keys.
  bool removeDevice(const std::string& userId, const std::string& deviceId);

  void noteChange(const std::string& userId, std::uint64_t position);
  // Users whose device keys changed at a position in (from, to].
  std::vector<std::string> changedBetween(std::uint64_t from, std::uint64_t to) const;

 private:
  struct FallbackKey {
    std::string keyId;
    Json key;
    bool used = false;
  };
  struct Device {
    Json deviceKeys;  // null until uploaded
    std::vector<Key> oneTimeKeys;
    std::map<std::string, FallbackKey> fallbackKeys;  // by algorithm
  };

  const Device* find(const std::string& userId, const std::string& deviceId) const;

  std::map<std::string, std::map<std::string, Device>> m_devices;
  std::map<std::string, std::vector<std::uint64_t>> m_changes;
};

}  // namespace diz::testing::homeserver
