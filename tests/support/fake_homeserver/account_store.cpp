/*
 * Holds the home server's sign-in state in memory, with two maps describing the same sign-ins from
 * both ends: m_tokens leads from a token to its owner, m_devices from a user and device to the
 * current token. login writes both, and dropDevice and logoutAll clear both, so a token found
 * through one has its entry in the other. Other methods lean on this pairing, so code that ends a
 * sign-in has to go through them. Login tokens and interactive auth sessions live in maps of their
 * own and are not touched by a logout.
 */
#include "account_store.h"

#include "matrix_error.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <stdexcept>

namespace diz::testing::homeserver {

AccountStore::AccountStore(std::string serverName, IdGenerator& ids)
    : m_serverName(std::move(serverName)), m_ids(ids) {}

bool AccountStore::validLocalpart(const std::string& localpart) {
  if (localpart.empty() || localpart.size() > 200) return false;
  for (const char c : localpart) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '=' || c == '-' ||
                    c == '/' || c == '+';
    if (!ok) return false;
  }
  return true;
}

std::string AccountStore::hash(const std::string& salt, const std::string& password) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // The zero byte keeps the two parts apart; without it "ab" with "c" and "a" with "bc" would hash
  // the same input.
  const std::string input = salt + '\0' + password;
  if (EVP_Digest(input.data(), input.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 failed");
  }
  return std::string(reinterpret_cast<const char*>(digest), length);
}

// Takes the localpart as given, so registerAccount and jwtLogin run validLocalpart first. The
// returned reference stays good while further accounts are added, because std::map does not move
// its nodes. An empty password leaves passwordHash empty, which checkPassword refuses whatever is
// offered.
Account& AccountStore::create(const std::string& localpart, const std::string& password) {
  const std::string userId = userIdFor(localpart);
  if (m_accounts.count(userId) != 0) throw MatrixError(400, "M_USER_IN_USE", "User ID already taken.");
  Account& account = m_accounts[userId];
  account.userId = userId;
  account.localpart = localpart;
  account.displayName = localpart;
  account.salt = m_ids.text(16);
  if (!password.empty()) account.passwordHash = hash(account.salt, password);
  return account;
}

Account* AccountStore::find(const std::string& userId) {
  const auto it = m_accounts.find(userId);
  return it == m_accounts.end() ? nullptr : &it->second;
}

const Account* AccountStore::find(const std::string& userId) const {
  const auto it = m_accounts.find(userId);
  return it == m_accounts.end() ? nullptr : &it->second;
}

std::vector<const Account*> AccountStore::all() const {
  std::vector<const Account*> out;
  out.reserve(m_accounts.size());
  for (const auto& [id, account] : m_accounts) out.push_back(&account);
  return out;
}

bool AccountStore::checkPassword(const std::string& userId, const std::string& password) const {
  const Account* account = find(userId);
  if (account == nullptr || account->passwordHash.empty()) return false;
  const std::string candidate = hash(account->salt, password);
  // The sizes must match first, since CRYPTO_memcmp reads the same number of bytes from both; its
  // running time does not depend on where they differ.
  return candidate.size() == account->passwordHash.size() &&
         CRYPTO_memcmp(candidate.data(), account->passwordHash.data(), candidate.size()) == 0;
}

// Draws a new salt with each change and ignores an unknown user. Existing tokens stay valid;
// ending them is left to the caller.
void AccountStore::setPassword(const std::string& userId, const std::string& password) {
  Account* account = find(userId);
  if (account == nullptr) return;
  account->salt = m_ids.text(16);
  account->passwordHash = hash(account->salt, password);
}

LoginResult AccountStore::login(const std::string& userId, const std::optional<std::string>& deviceId) {
  const std::string device = deviceId && !deviceId->empty() ? *deviceId : m_ids.deviceId();
  // Must come before the new entry is written: overwriting m_devices alone would leave the old
  // token in m_tokens with no device leading to it.
  dropDevice(userId, device);
  LoginResult result{userId, device, m_ids.accessToken()};
  m_tokens[result.accessToken] = TokenOwner{userId, device, false};
  m_devices[userId][device] = result.accessToken;
  return result;
}

std::string AccountStore::issueLoginToken(const std::string& userId, std::chrono::steady_clock::time_point expires) {
  const std::string token = m_ids.accessToken();
  m_loginTokens[token] = LoginToken{userId, expires};
  return token;
}

std::optional<std::string> AccountStore::redeemLoginToken(const std::string& token,
                                                          std::chrono::steady_clock::time_point now) {
  const auto it = m_loginTokens.find(token);
  if (it == m_loginTokens.end()) return std::nullopt;
  const LoginToken found = it->second;
  // Erased before the expiry check, so a late attempt uses the token up too. A token redeemed
  // exactly at its expiry time is already refused.
  m_loginTokens.erase(it);
  if (now >= found.expires) return std::nullopt;
  return found.userId;
}

const TokenOwner* AccountStore::owner(const std::string& accessToken) const {
  const auto it = m_tokens.find(accessToken);
  return it == m_tokens.end() ? nullptr : &it->second;
}

void AccountStore::dropDevice(const std::string& userId, const std::string& deviceId) {
  auto& devices = m_devices[userId];
  const auto it = devices.find(deviceId);
  if (it == devices.end()) return;
  m_tokens.erase(it->second);
  devices.erase(it);
}

void AccountStore::logout(const std::string& accessToken) {
  const auto it = m_tokens.find(accessToken);
  if (it == m_tokens.end()) return;
  // Copied because dropDevice erases the very entry the iterator points to.
  const TokenOwner owner = it->second;
  dropDevice(owner.userId, owner.deviceId);
}

void AccountStore::logoutAll(const std::string& userId) {
  for (const auto& [device, token] : m_devices[userId]) m_tokens.erase(token);
  m_devices[userId].clear();
}

void AccountStore::logoutOtherDevices(const std::string& userId, const std::string& keepDeviceId) {
  // devicesOf answers a copy, which lets dropDevice erase from the real map during the loop.
  for (const std::string& device : devicesOf(userId)) {
    if (device != keepDeviceId) dropDevice(userId, device);
  }
}

void AccountStore::expireTokensOf(const std::string& userId) {
  // Expired tokens stay in m_tokens, so owner still finds them and shows the flag, whereas a
  // logged-out token is unknown.
  for (const auto& [device, token] : m_devices[userId]) m_tokens[token].expired = true;
}

std::vector<std::string> AccountStore::devicesOf(const std::string& userId) const {
  std::vector<std::string> out;
  const auto it = m_devices.find(userId);
  if (it == m_devices.end()) return out;
  for (const auto& [device, token] : it->second) out.push_back(device);
  return out;
}

std::string AccountStore::openSession(const std::string& purpose) {
  std::string session = m_ids.session();
  m_sessions[session] = purpose;
  return session;
}

bool AccountStore::sessionMatches(const std::string& session, const std::string& purpose) const {
  const auto it = m_sessions.find(session);
  return it != m_sessions.end() && it->second == purpose;
}

void AccountStore::closeSession(const std::string& session) { m_sessions.erase(session); }

}  // namespace diz::testing::homeserver
