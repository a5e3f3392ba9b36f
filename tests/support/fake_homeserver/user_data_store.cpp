/*
 * Keeps account data and to-device queues in nested maps keyed by user, then by room or device.
 * Writers create the missing levels on the way; lookups do not and answer null or a shared empty
 * container instead. The caller supplies the stream position stored with each item, and
 * dropDelivered() later uses it to tell which queued messages are done with.
 */
#include "user_data_store.h"

namespace diz::testing::homeserver {

void UserDataStore::setGlobal(const std::string& userId, const std::string& type, Json content,
                              std::uint64_t position) {
  // A second write of the same type replaces both content and position, so just the latest value
  // is kept.
  m_global[userId][type] = AccountDataEntry{std::move(content), position};
}

void UserDataStore::setRoom(const std::string& userId, const std::string& roomId, const std::string& type, Json content,
                            std::uint64_t position) {
  m_rooms[userId][roomId][type] = AccountDataEntry{std::move(content), position};
}

// The pointer leads into the map itself, so a later setGlobal() for the same user and type changes
// what it shows.
const AccountDataEntry* UserDataStore::global(const std::string& userId, const std::string& type) const {
  const Entries& entries = globalOf(userId);
  const auto it = entries.find(type);
  return it == entries.end() ? nullptr : &it->second;
}

const AccountDataEntry* UserDataStore::room(const std::string& userId, const std::string& roomId,
                                            const std::string& type) const {
  const Entries& entries = roomOf(userId, roomId);
  const auto it = entries.find(type);
  return it == entries.end() ? nullptr : &it->second;
}

const UserDataStore::Entries& UserDataStore::globalOf(const std::string& userId) const {
  // One constant empty map outlives the call, so a reference can be returned for an unknown user
  // without adding an entry for them.
  static const Entries none;
  const auto it = m_global.find(userId);
  return it == m_global.end() ? none : it->second;
}

const UserDataStore::Entries& UserDataStore::roomOf(const std::string& userId, const std::string& roomId) const {
  static const Entries none;
  const auto user = m_rooms.find(userId);
  if (user == m_rooms.end()) return none;
  const auto it = user->second.find(roomId);
  return it == user->second.end() ? none : it->second;
}

// Creates the queue if needed and does not check that the device exists; the caller picks the
// targets.
void UserDataStore::queueToDevice(const std::string& userId, const std::string& deviceId, Json event,
                                  std::uint64_t position) {
  m_toDevice[userId][deviceId].push_back(ToDeviceMessage{std::move(event), position});
}

// Stops at the first newer message, so it relies on messages being queued in rising position
// order. With positions 3, 5 and 8 queued, a position of 5 leaves just 8.
void UserDataStore::dropDelivered(const std::string& userId, const std::string& deviceId, std::uint64_t position) {
  const auto user = m_toDevice.find(userId);
  if (user == m_toDevice.end()) return;
  const auto device = user->second.find(deviceId);
  if (device == user->second.end()) return;
  auto& queue = device->second;
  while (!queue.empty() && queue.front().position <= position) queue.pop_front();
}

// Erases the whole queue, delivered or not; the user's other devices keep theirs.
void UserDataStore::dropDevice(const std::string& userId, const std::string& deviceId) {
  const auto user = m_toDevice.find(userId);
  if (user != m_toDevice.end()) user->second.erase(deviceId);
}

const std::deque<ToDeviceMessage>& UserDataStore::toDevice(const std::string& userId,
                                                           const std::string& deviceId) const {
  static const std::deque<ToDeviceMessage> none;
  const auto user = m_toDevice.find(userId);
  if (user == m_toDevice.end()) return none;
  const auto device = user->second.find(deviceId);
  return device == user->second.end() ? none : device->second;
}

}  // namespace diz::testing::homeserver
