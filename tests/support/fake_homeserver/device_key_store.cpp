/*
 * Keeps the keys that devices upload and hands them out again: identity keys to look up, one-time
 * keys that are used up by a claim, and one fallback key per algorithm for when those run out.
 * Uploads create a device's entry on first use, so an entry may exist without identity keys; the
 * lookups treat null deviceKeys as having none. Separately, noteChange records at which positions
 * a user's keys changed, and changedBetween reads that record. Nothing here calls noteChange, so
 * whoever changes keys has to do it.
 */
#include "device_key_store.h"

#include "matrix_error.h"

#include <algorithm>

namespace diz::testing::homeserver {
namespace {

// "signed_curve25519:AAAB" gives "signed_curve25519"; an id without a colon is returned whole.
std::string algorithmOf(const std::string& keyId) { return keyId.substr(0, keyId.find(':')); }

}  // namespace

const DeviceKeyStore::Device* DeviceKeyStore::find(const std::string& userId, const std::string& deviceId) const {
  const auto user = m_devices.find(userId);
  if (user == m_devices.end()) return nullptr;
  const auto device = user->second.find(deviceId);
  return device == user->second.end() ? nullptr : &device->second;
}

// Answers whether the keys differ from those held, so repeating an upload can be told from a real
// change.
bool DeviceKeyStore::setDeviceKeys(const std::string& userId, const std::string& deviceId, Json keys) {
  Device& device = m_devices[userId][deviceId];
  if (device.deviceKeys == keys) return false;
  device.deviceKeys = std::move(keys);
  return true;
}

void DeviceKeyStore::addOneTimeKeys(const std::string& userId, const std::string& deviceId,
                                    const std::vector<Key>& keys) {
  Device& device = m_devices[userId][deviceId];
  // New keys are gathered first and stored only after the loop, so a conflict throws with the
  // stored keys unchanged. A key already held with the same content is skipped.
  std::vector<Key> fresh;
  for (const Key& key : keys) {
    const auto held = std::find_if(device.oneTimeKeys.begin(), device.oneTimeKeys.end(),
                                   [&](const Key& k) { return k.first == key.first; });
    if (held == device.oneTimeKeys.end()) {
      fresh.push_back(key);
    } else if (held->second != key.second) {
      throw MatrixError(400, "M_UNKNOWN", "One time key " + key.first + " already exists with other content");
    }
  }
  // Appending keeps the upload order, which claim relies on to find the oldest key.
  device.oneTimeKeys.insert(device.oneTimeKeys.end(), fresh.begin(), fresh.end());
}

void DeviceKeyStore::setFallbackKeys(const std::string& userId, const std::string& deviceId,
                                     const std::vector<Key>& keys) {
  Device& device = m_devices[userId][deviceId];
  for (const auto& [keyId, key] : keys) {
    FallbackKey& slot = device.fallbackKeys[algorithmOf(keyId)];
    // Uploading the same key again must not reset its used flag, or a key already handed out would
    // be reported as unused.
    if (slot.keyId == keyId && slot.key == key) continue;
    slot = FallbackKey{keyId, key, false};
  }
}

const Json* DeviceKeyStore::deviceKeys(const std::string& userId, const std::string& deviceId) const {
  const Device* device = find(userId, deviceId);
  return device == nullptr || device->deviceKeys.is_null() ? nullptr : &device->deviceKeys;
}

std::vector<std::string> DeviceKeyStore::devicesWithKeys(const std::string& userId) const {
  std::vector<std::string> out;
  const auto user = m_devices.find(userId);
  if (user == m_devices.end()) return out;
  for (const auto& [id, device] : user->second) {
    if (!device.deviceKeys.is_null()) out.push_back(id);
  }
  return out;
}

// Takes the oldest one-time key of the algorithm and erases it, so it is handed out once. With
// none left it answers the fallback key, which stays in place and may be given to several
// claimers.
std::optional<DeviceKeyStore::Key> DeviceKeyStore::claim(const std::string& userId, const std::string& deviceId,
                                                         const std::string& algorithm) {
  const auto user = m_devices.find(userId);
  if (user == m_devices.end()) return std::nullopt;
  const auto found = user->second.find(deviceId);
  if (found == user->second.end()) return std::nullopt;
  Device& device = found->second;
  const auto oldest = std::find_if(device.oneTimeKeys.begin(), device.oneTimeKeys.end(),
                                   [&](const Key& k) { return algorithmOf(k.first) == algorithm; });
  if (oldest != device.oneTimeKeys.end()) {
    // Copied before the erase, which invalidates the iterator.
    Key key = *oldest;
    device.oneTimeKeys.erase(oldest);
    return key;
  }
  const auto fallback = device.fallbackKeys.find(algorithm);
  if (fallback == device.fallbackKeys.end()) return std::nullopt;
  fallback->second.used = true;
  return Key{fallback->second.keyId, fallback->second.key};
}

Json DeviceKeyStore::oneTimeKeyCounts(const std::string& userId, const std::string& deviceId) const {
  // The zero entry shows the client that none are left, even for an unknown device. Other
  // algorithms appear only when a key is held, their count starting from the default 0 below.
  Json counts = Json{{"signed_curve25519", 0}};
  const Device* device = find(userId, deviceId);
  if (device == nullptr) return counts;
  for (const auto& [keyId, key] : device->oneTimeKeys) {
    const std::string algorithm = algorithmOf(keyId);
    counts[algorithm] = counts.value(algorithm, 0) + 1;
  }
  return counts;
}

Json DeviceKeyStore::unusedFallbackKeyTypes(const std::string& userId, const std::string& deviceId) const {
  Json types = Json::array();
  const Device* device = find(userId, deviceId);
  if (device == nullptr) return types;
  for (const auto& [algorithm, key] : device->fallbackKeys) {
    if (!key.used) types.push_back(algorithm);
  }
  return types;
}

Json DeviceKeyStore::uploaded(const std::string& userId, const std::string& deviceId) const {
  Json out = Json{{"device_keys", nullptr}, {"one_time_keys", Json::object()}, {"fallback_keys", Json::object()}};
  const Device* device = find(userId, deviceId);
  if (device == nullptr) return out;
  out["device_keys"] = device->deviceKeys;
  for (const auto& [keyId, key] : device->oneTimeKeys) out["one_time_keys"][keyId] = key;
  // Listed under the full key id, although the store files them by algorithm.
  for (const auto& [algorithm, key] : device->fallbackKeys) out["fallback_keys"][key.keyId] = key.key;
  return out;
}

bool DeviceKeyStore::removeDevice(const std::string& userId, const std::string& deviceId) {
  const auto user = m_devices.find(userId);
  if (user == m_devices.end()) return false;
  const auto device = user->second.find(deviceId);
  if (device == user->second.end()) return false;
  // Read before the erase destroys the device. The answer concerns identity keys only: a device
  // with just one-time keys is removed as well but answers false.
  const bool hadKeys = !device->second.deviceKeys.is_null();
  user->second.erase(device);
  return hadKeys;
}

void DeviceKeyStore::noteChange(const std::string& userId, std::uint64_t position) {
  m_changes[userId].push_back(position);
}

std::vector<std::string> DeviceKeyStore::changedBetween(std::uint64_t from, std::uint64_t to) const {
  std::vector<std::string> out;
  for (const auto& [user, positions] : m_changes) {
    // The lower end is excluded and the upper included, so adjoining ranges report a change once.
    // A change at 8 is found between 5 and 8 but not between 8 and 10.
    if (std::any_of(positions.begin(), positions.end(), [&](std::uint64_t p) { return p > from && p <= to; })) {
      out.push_back(user);
    }
  }
  return out;
}

}  // namespace diz::testing::homeserver
