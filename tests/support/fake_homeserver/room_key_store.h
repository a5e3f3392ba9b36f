// Server-side room-key backups per user: numbered versions (the newest not deleted is the
// current one), each with its algorithm, auth_data and the backed-up sessions by room and
// session id, and an etag that moves whenever its keys change.
#pragma once

#include "json.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace diz::testing::homeserver {

struct BackupVersion {
  std::string algorithm;
  Json authData;
  bool deleted = false;
  std::uint64_t etag = 0;
  Json rooms = Json::object();  // room id → {"sessions": {session id → KeyBackupData}}
  std::size_t count() const;
};

class RoomKeyStore {
 public:
  std::string create(const std::string& userId, std::string algorithm, Json authData);
  // The current version of the user: the newest not deleted; none when there is none.
  std::optional<std::string> current(const std::string& userId) const;
  // An existing, not deleted version.
  BackupVersion* find(const std::string& userId, const std::string& version);
  const BackupVersion* find(const std::string& userId, const std::string& version) const;

 private:
  std::map<std::string, std::map<std::uint64_t, BackupVersion>> m_versions;
  std::uint64_t m_next = 1;
};

}  // namespace diz::testing::homeserver
