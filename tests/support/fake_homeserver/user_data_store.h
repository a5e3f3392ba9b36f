// Per-user data outside rooms' timelines: global and per-room account data, and the to-device
// queues of each device. Not thread-safe; the server's one mutex guards it.
#pragma once

#include "json.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace diz::testing::homeserver {

struct AccountDataEntry {
  Json content;
  std::uint64_t position = 0;
};

struct ToDeviceMessage {
  Json event;  // {sender, type, content}
  std::uint64_t position = 0;
};

class UserDataStore {
 public:
  using Entries = std::map<std::string, AccountDataEntry>;

  void setGlobal(const std::string& userId, const std::string& type, Json content, std::uint64_t position);
  void setRoom(const std::string& userId, const std::string& roomId, const std::string& type, Json content,
               std::uint64_t position);
  const AccountDataEntry* global(const std::string& userId, const std::string& type) const;
  const AccountDataEntry* room(const std::string& userId, const std::string& roomId, const std::string& type) const;
  const Entries& globalOf(const std::string& userId) const;
  const Entries& roomOf(const std::string& userId, const std::string& roomId) const;

  void queueToDevice(const std::string& userId, const std::string& deviceId, Json event, std::uint64_t position);
  // Messages up to `position` were in an answer the client has now moved past: they are gone.
  void dropDelivered(const std::string& userId, const std::string& deviceId, std::uint64_t position);
  const std::deque<ToDeviceMessage>& toDevice(const std::string& userId, const std::string& deviceId) const;
  // A device that is gone gets nothing more.
  void dropDevice(const std::string& userId, const std::string& deviceId);

 private:
  std::map<std::string, Entries> m_global;
  std::map<std::string, std::map<std::string, Entries>> m_rooms;
  std::map<std::string, std::map<std::string, std::deque<ToDeviceMessage>>> m_toDevice;
};

}  // namespace diz::testing::homeserver
