// The operations on a signed-in session (presence, profile, password, state and account-data
// writes, redaction, user search, media upload): one request each to the account's own home
// server, answers and failures as the client expects them.
#pragma once

#include "net/matrix_client.h"
#include "runtime/native_types.h"
#include "timeline/timeline_tuning.h"

#include <string>

namespace diz::native {

class SessionOperations {
 public:
  SessionOperations(const net::MatrixClient& client, std::string userId, TimelineTuning tuning = {})
      : m_client(client), m_userId(std::move(userId)), m_tuning(tuning) {}

  PresenceRecord presence(const std::string& userId) const;
  // presence: "online", "unavailable" or "offline".
  void setPresence(const std::string& presence) const;
  // The room's current state events of one type, by state key.
  List<StateKeyContent> fetchAll(const std::string& roomId, const std::string& eventType) const;
  // The state events in the room's recent history (a bounded number of /messages pages back),
  // oldest first, so that reading them in order leaves the newest value of each key.
  List<StateLogEntry> stateLog(const std::string& roomId) const;
  // Interactive authentication with m.login.password: the first request asks the server for
  // its session, the second proves the current password.
  void changePassword(const std::string& currentPassword, const std::string& newPassword) const;
  ProfileRecord profile(const std::string& userId) const;
  // Answers the redaction's event id.
  std::string redact(const std::string& roomId, const std::string& eventId, const Opt<Text>& reason) const;
  List<UserSearchRecord> searchUsers(const std::string& term, int limit) const;
  void setAvatar(const std::string& avatarUri) const;
  void setDisplayName(const std::string& displayName) const;
  // kind: "override", "underride", "sender", "room" or "content".
  void setPushRuleEnabled(const std::string& kind, const std::string& ruleId, bool enabled) const;
  // Answers the mxc URI.
  std::string upload(const Bytes& bytes, const std::string& fileName, const std::string& mimeType) const;
  // Answers the state event's id.
  std::string writeState(const std::string& roomId, const std::string& eventType, const std::string& stateKey,
                         const std::string& contentJson) const;
  void setAccountData(const std::string& type, const std::string& contentJson) const;

 private:
  net::CallOptions options() const;

  const net::MatrixClient& m_client;
  const std::string m_userId;
  const TimelineTuning m_tuning;
};

}  // namespace diz::native
