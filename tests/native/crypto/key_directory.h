// The key endpoints of a home server for several devices in one process, in the API's shapes:
// uploaded device, one-time and fallback keys, queries, claims, and one to-device inbox per
// device. Tests tamper with what it answers to show what the engine refuses.
#pragma once

#include "crypto/key_server.h"
#include "net/json.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace diz::native::testing {

struct InboxMessage {
  std::string sender;
  std::string type;
  Json content;
};

class KeyDirectory {
 public:
  // The server as one device (user and device of its access token) sees it.
  std::shared_ptr<crypto::KeyServer> serverFor(const std::string& userId, const std::string& deviceId);

  int uploads(const std::string& userId, const std::string& deviceId) const;    // also the failed ones
  Json uploaded(const std::string& userId, const std::string& deviceId) const;  // the last body
  std::size_t oneTimeKeysLeft(const std::string& userId, const std::string& deviceId) const;
  int queries() const;
  std::vector<InboxMessage> takeInbox(const std::string& userId, const std::string& deviceId);

  // The next this many uploads are recorded, then answered with a server error.
  int failUploads = 0;
  // Applied to every /keys/query and /keys/claim answer before it is handed out.
  std::function<void(Json&)> tamperQuery;
  std::function<void(Json&)> tamperClaim;

 private:
  friend class DirectoryServer;
  using DeviceKey = std::pair<std::string, std::string>;
  struct Device {
    Json deviceKeys;
    std::vector<std::pair<std::string, Json>> oneTimeKeys;
    std::pair<std::string, Json> fallbackKey;
    int uploads = 0;
    Json lastUpload;
    std::vector<InboxMessage> inbox;
  };

  mutable std::mutex m_lock;
  std::map<DeviceKey, Device> m_devices;
  int m_queries = 0;
};

}  // namespace diz::native::testing
