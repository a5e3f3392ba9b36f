// The maker's account-tool endpoints of the fake app server: linked sign-ins, the proof before a
// deletion and the deletion, invitation codes, the passkey list, the ringing service's
// unregistration, and the home server's TOTP extension. It asks the home server who a token
// belongs to and whether a password is right, as the real app server does.
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace httplib {
class Server;
}

namespace diz::testing {

namespace appserver {
class AppRouter;
struct AppState;
}  // namespace appserver

class AccountToolsServer {
 public:
  // The user id the home server gives the token (whoami), none when it refuses it.
  using WhoAmI = std::function<std::optional<std::string>(const std::string& accessToken)>;
  // Whether the home server accepts the user's password.
  using PasswordCheck = std::function<bool(const std::string& userId, const std::string& password)>;

  static constexpr int kMaxOpenInvites = 5;
  static constexpr std::int64_t kInviteLifetimeSeconds = std::int64_t{7} * 24 * 3600;

  AccountToolsServer(WhoAmI whoAmI, PasswordCheck passwordCheck);

  // Adds the endpoints as an area of the fake app server (FakeAppServerOptions::extraAreas);
  // its router checks the caller's token with the home server.
  void addTo(appserver::AppRouter& router);
  // Adds them to a plain server of their own; register them before any catch-all route.
  void registerEndpoints(httplib::Server& server);

  // Test controls, also for the local servers' seed.
  void linkProvider(const std::string& userId, const std::string& provider);
  void addPasskey(const std::string& userId, const std::string& credentialId, std::optional<std::int64_t> createdAt,
                  bool thisDevice);
  bool deleted(const std::string& userId) const;
  std::vector<std::string> providersOf(const std::string& userId) const;
  std::vector<std::string> passkeysOf(const std::string& userId) const;
  std::optional<std::string> totpSecretOf(const std::string& userId) const;
  bool totpEnabled(const std::string& userId) const;
  // Whether the code is the enabled secret's code now (or 30 s either side).
  bool acceptsTotpCode(const std::string& userId, const std::string& code) const;
  // The body of the last request to the path (as sent), and its headers' value.
  std::string lastBody(const std::string& path) const;
  std::string lastHeader(const std::string& path, const std::string& header) const;
  int requestCount(const std::string& path) const;
  // The next request to the path is answered with this status and body instead of being served.
  void answerNext(const std::string& path, int status, std::string body);

  // RFC 6238 (SHA-1, 30 s, 6 digits) of a Base32 secret at the given time.
  static std::string totpCode(const std::string& base32Secret, std::int64_t unixSeconds);

 private:
  struct Account {
    std::vector<std::string> providers;
    nlohmann::ordered_json passkeys = nlohmann::ordered_json::array();
    std::optional<std::string> pendingTotpSecret;
    std::optional<std::string> totpSecret;
    int openInvites = 0;
    std::set<std::string> reauthTokens;
    std::map<std::string, bool> passkeySessions;
    bool deleted = false;
  };
  struct Seen {
    int count = 0;
    std::string body;
    std::map<std::string, std::string> headers;
  };

  WhoAmI m_whoAmI;
  PasswordCheck m_passwordCheck;
  // The app server this area is part of (addTo): its external sign-ins' links and the proofs of
  // a re-confirmation, which every step that asks for one checks there. None on a plain server.
  appserver::AppState* m_app = nullptr;
  mutable std::mutex m_mutex;
  std::map<std::string, Account> m_accounts;
  std::map<std::string, Seen> m_seen;
  std::map<std::string, std::pair<int, std::string>> m_nextAnswers;
  std::uint64_t m_counter = 0;

  friend struct AccountToolsRoutes;
};

}  // namespace diz::testing
