/*
 * Keeps each user's key backups in an ordered map from version number to backup and hands the
 * numbers out as decimal strings; versions marked deleted stay in the map, but lookups pass over
 * them.
 */
#include "room_key_store.h"

#include <utility>

namespace diz::testing::homeserver {

std::size_t BackupVersion::count() const {
  std::size_t n = 0;
  for (const auto& [room, entry] : rooms.items()) n += entry.at("sessions").size();
  return n;
}

std::string RoomKeyStore::create(const std::string& userId, std::string algorithm, Json authData) {
  // One counter serves every user: if one user's backup becomes "1", the next one created, whoever
  // owns it, becomes "2".
  const std::uint64_t number = m_next++;
  BackupVersion& version = m_versions[userId][number];
  version.algorithm = std::move(algorithm);
  version.authData = std::move(authData);
  return std::to_string(number);
}

std::optional<std::string> RoomKeyStore::current(const std::string& userId) const {
  const auto user = m_versions.find(userId);
  if (user == m_versions.end()) return std::nullopt;
  for (auto it = user->second.rbegin(); it != user->second.rend(); ++it) {
    if (!it->second.deleted) return std::to_string(it->first);
  }
  return std::nullopt;
}

const BackupVersion* RoomKeyStore::find(const std::string& userId, const std::string& version) const {
  const auto user = m_versions.find(userId);
  // Nineteen digits always fit into 64 bits, so std::stoull below cannot overflow. Comparing the
  // text again at the end refuses "01", which parses to 1.
  if (user == m_versions.end() || version.empty() || version.size() > 19) return nullptr;
  for (const char c : version) {
    if (c < '0' || c > '9') return nullptr;
  }
  const auto it = user->second.find(std::stoull(version));
  if (it == user->second.end() || it->second.deleted || std::to_string(it->first) != version) return nullptr;
  return &it->second;
}

BackupVersion* RoomKeyStore::find(const std::string& userId, const std::string& version) {
  return const_cast<BackupVersion*>(std::as_const(*this).find(userId, version));
}

}  // namespace diz::testing::homeserver
