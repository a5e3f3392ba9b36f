/*
 * Plays the key server in memory for several devices at once. Each DirectoryServer is one device's
 * view: it files uploads under its own user and device id, while queries, claims and to-device
 * messages reach the entries of all devices in the shared KeyDirectory. One mutex guards that
 * device table, and the directory must outlive the servers it gives out, because they hold a
 * reference to it. Keys have to be uploaded before a query or claim can find them, whereas a
 * message may arrive for a device that has not uploaded anything yet.
 */
#include "key_directory.h"

#include <stdexcept>

namespace diz::native::testing {

class DirectoryServer : public crypto::KeyServer {
 public:
  DirectoryServer(KeyDirectory& directory, std::string userId, std::string deviceId)
      : m_directory(directory), m_userId(std::move(userId)), m_deviceId(std::move(deviceId)) {}

  Json upload(const Json& body) override {
    std::lock_guard lock(m_directory.m_lock);
    KeyDirectory::Device& device = m_directory.m_devices[{m_userId, m_deviceId}];
    ++device.uploads;
    device.lastUpload = body;
    // The attempt is counted and its body kept before this point, but no keys are stored, so a
    // failed upload shows in uploads() and uploaded() and changes nothing for other devices.
    if (m_directory.failUploads > 0) {
      --m_directory.failUploads;
      throw std::runtime_error("the server returned an error: HTTP 500 M_UNKNOWN");
    }
    if (body.contains("device_keys")) device.deviceKeys = body["device_keys"];
    // New keys join those still unclaimed, so the count returned is the total: 3 left and 2
    // uploaded answer 5.
    if (body.contains("one_time_keys")) {
      for (const auto& [id, key] : body["one_time_keys"].items()) device.oneTimeKeys.emplace_back(id, key);
    }
    // There is room for one fallback key per device; a later one replaces it.
    if (body.contains("fallback_keys")) {
      for (const auto& [id, key] : body["fallback_keys"].items()) device.fallbackKey = {id, key};
    }
    return Json{{"one_time_key_counts", {{"signed_curve25519", device.oneTimeKeys.size()}}}};
  }

  Json query(const Json& body) override {
    Json answer = {{"device_keys", Json::object()}, {"failures", Json::object()}};
    {
      std::lock_guard lock(m_directory.m_lock);
      ++m_directory.m_queries;
      for (const auto& [user, unused] : body["device_keys"].items()) {
        for (const auto& [id, device] : m_directory.m_devices) {
          // An entry may exist just because a message was sent to it. Its device keys are then
          // null and it is left out of the answer.
          if (id.first == user && !device.deviceKeys.is_null())
            answer["device_keys"][user][id.second] = device.deviceKeys;
        }
      }
    }
    // Runs after the lock is released, so the hook may itself call the directory's methods; the
    // mutex is not recursive and would not allow it otherwise.
    if (m_directory.tamperQuery) m_directory.tamperQuery(answer);
    return answer;
  }

  Json claim(const Json& body) override {
    Json answer = {{"one_time_keys", Json::object()}, {"failures", Json::object()}};
    {
      std::lock_guard lock(m_directory.m_lock);
      for (const auto& [user, devices] : body["one_time_keys"].items()) {
        for (const auto& [deviceId, algorithm] : devices.items()) {
          auto found = m_directory.m_devices.find({user, deviceId});
          // An unknown device is skipped without an error and is simply absent from the answer.
          if (found == m_directory.m_devices.end()) continue;
          KeyDirectory::Device& device = found->second;
          // A one-time key is removed as it is handed out, oldest first. With none left the
          // fallback key answers, and it stays in place for further claims.
          if (!device.oneTimeKeys.empty()) {
            answer["one_time_keys"][user][deviceId][device.oneTimeKeys.front().first] =
                device.oneTimeKeys.front().second;
            device.oneTimeKeys.erase(device.oneTimeKeys.begin());
          } else if (!device.fallbackKey.first.empty()) {
            answer["one_time_keys"][user][deviceId][device.fallbackKey.first] = device.fallbackKey.second;
          }
        }
      }
    }
    if (m_directory.tamperClaim) m_directory.tamperClaim(answer);
    return answer;
  }

  void sendToDevice(const std::string& type, const Json& messages) override {
    std::lock_guard lock(m_directory.m_lock);
    for (const auto& [user, devices] : messages.items()) {
      for (const auto& [deviceId, content] : devices.items()) {
        // Creates the entry if needed, so the message waits for a device that has yet to upload.
        m_directory.m_devices[{user, deviceId}].inbox.push_back(InboxMessage{m_userId, type, content});
      }
    }
  }

 private:
  KeyDirectory& m_directory;
  std::string m_userId;
  std::string m_deviceId;
};

std::shared_ptr<crypto::KeyServer> KeyDirectory::serverFor(const std::string& userId, const std::string& deviceId) {
  return std::make_shared<DirectoryServer>(*this, userId, deviceId);
}

int KeyDirectory::uploads(const std::string& userId, const std::string& deviceId) const {
  std::lock_guard lock(m_lock);
  const auto found = m_devices.find({userId, deviceId});
  return found == m_devices.end() ? 0 : found->second.uploads;
}

// The body of the latest upload, failed ones included; null for a device without an entry or
// without an upload.
Json KeyDirectory::uploaded(const std::string& userId, const std::string& deviceId) const {
  std::lock_guard lock(m_lock);
  const auto found = m_devices.find({userId, deviceId});
  return found == m_devices.end() ? Json() : found->second.lastUpload;
}

std::size_t KeyDirectory::oneTimeKeysLeft(const std::string& userId, const std::string& deviceId) const {
  std::lock_guard lock(m_lock);
  const auto found = m_devices.find({userId, deviceId});
  return found == m_devices.end() ? 0 : found->second.oneTimeKeys.size();
}

int KeyDirectory::queries() const {
  std::lock_guard lock(m_lock);
  return m_queries;
}

std::vector<InboxMessage> KeyDirectory::takeInbox(const std::string& userId, const std::string& deviceId) {
  std::lock_guard lock(m_lock);
  // Empties the inbox while handing it over, so a second call returns just what arrived in
  // between.
  return std::exchange(m_devices[{userId, deviceId}].inbox, {});
}

}  // namespace diz::native::testing
