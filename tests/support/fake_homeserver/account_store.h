// Accounts, their devices and access tokens, user-interactive auth sessions and filters.
// Passwords are kept only as salted SHA-256. Not thread-safe; the server's one mutex guards it.
#pragma once

#include "id_generator.h"
#include "json.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace diz::testing::homeserver {

struct Account {
  std::string userId;
  std::string localpart;
  std::string salt;
  std::string passwordHash;  // empty: no password login
  std::string displayName;
  std::string avatarUrl;
  std::vector<Json> filters;
};

struct TokenOwner {
  std::string userId;
  std::string deviceId;
  bool expired = false;
};

struct LoginResult {
  std::string userId;
  std::string deviceId;
  std::string accessToken;
};

class AccountStore {
 public:
  AccountStore(std::string serverName, IdGenerator& ids);

  const std::string& serverName() const { return m_serverName; }
  std::string userIdFor(const std::string& localpart) const { return "@" + localpart + ":" + m_serverName; }
  // Lower-case letters, digits and ._=-/+ only, as the registration rules ask.
  static bool validLocalpart(const std::string& localpart);

  // Throws 400 M_USER_IN_USE when taken.
  Account& create(const std::string& localpart, const std::string& password);
  Account* find(const std::string& userId);
  const Account* find(const std::string& userId) const;
  std::vector<const Account*> all() const;

  bool checkPassword(const std::string& userId, const std::string& password) const;
  void setPassword(const std::string& userId, const std::string& password);

  // A new access token; a device id the user already has is taken over (its old token ends).
  LoginResult login(const std::string& userId, const std::optional<std::string>& deviceId);
  const TokenOwner* owner(const std::string& accessToken) const;
  void logout(const std::string& accessToken);
  void logoutAll(const std::string& userId);
  void logoutOtherDevices(const std::string& userId, const std::string& keepDeviceId);
  void expireTokensOf(const std::string& userId);
  std::vector<std::string> devicesOf(const std::string& userId) const;
  // The device signed out (its token ends); an unknown device is nothing to remove.
  void removeDevice(const std::string& userId, const std::string& deviceId) { dropDevice(userId, deviceId); }

  // A single-use login token for the user that ends at `expires` (m.login.token).
  std::string issueLoginToken(const std::string& userId, std::chrono::steady_clock::time_point expires);
  // The user of a token that is known and still valid; the token is used up either way.
  std::optional<std::string> redeemLoginToken(const std::string& token, std::chrono::steady_clock::time_point now);
  // Sessions of the user-interactive auth; purpose says what they may complete.
  std::string openSession(const std::string& purpose);
  bool sessionMatches(const std::string& session, const std::string& purpose) const;
  void closeSession(const std::string& session);

 private:
  static std::string hash(const std::string& salt, const std::string& password);
  void dropDevice(const std::string& userId, const std::string& deviceId);

  std::string m_serverName;
  IdGenerator& m_ids;
  std::map<std::string, Account> m_accounts;
  std::unordered_map<std::string, TokenOwner> m_tokens;
  // user id → device id → its current access token
  std::map<std::string, std::map<std::string, std::string>> m_devices;
  std::unordered_map<std::string, std::string> m_sessions;
  struct LoginToken {
    std::string userId;
    std::chrono::steady_clock::time_point expires;
  };
  std::unordered_map<std::string, LoginToken> m_loginTokens;
};

}  // namespace diz::testing::homeserver
