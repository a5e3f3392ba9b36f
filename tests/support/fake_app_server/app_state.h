// Everything the fake app server knows, behind one mutex; route handlers run with it held.
// The areas keep their records here: installations, passkeys, open ceremonies, registration
// challenges, recovery verifiers. Other areas add their own members next to these.
#pragma once

#include "homeserver_link.h"

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace diz::testing::appserver {

using Json = nlohmann::ordered_json;

// A request as it arrived, for tests that check what the client sent.
struct RecordedRequest {
  std::string method;
  std::string path;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

struct InjectedAnswer {
  std::string pathPrefix;
  int status = 0;
  std::string body;
  std::map<std::string, std::string> headers;
};

// A passkey the server keeps for a user: the credential id (raw bytes), its P-256 public key
// (uncompressed point, 65 bytes) and the last signature counter seen.
struct StoredPasskey {
  std::string userId;
  std::string credentialId;
  std::string publicKey;
  std::uint32_t signCount = 0;
};

// A WebAuthn ceremony under way, found by its "x-auth-session" value.
struct Ceremony {
  std::string kind;       // "login" or "register"
  std::string challenge;  // raw bytes
  std::string userName;
  std::string password;
};

struct AppState {
  AppState(HomeserverLink link, std::string jwtSecret, std::string serverName)
      : homeserver(std::move(link)), jwtSecret(std::move(jwtSecret)), serverName(std::move(serverName)) {}

  std::mutex mutex;
  std::condition_variable received;
  HomeserverLink homeserver;
  // Shared with the home server's JWT login.
  std::string jwtSecret;
  std::string serverName;
  // The relying party of the passkeys and the origin the client data must name.
  std::string rpId = "vynora.example";
  std::string origin = "https://vynora.example";

  std::vector<RecordedRequest> requests;
  std::deque<InjectedAnswer> injected;

  // client id ("kennung") → receipt ("beleg")
  std::map<std::string, std::string> installations;
  std::vector<StoredPasskey> passkeys;
  std::map<std::string, Ceremony> ceremonies;
  // nonce → difficulty of the registration challenges handed out and not used yet
  std::map<std::string, int> challenges;
  int challengeDifficulty = 1;
  bool requireInvite = false;
  std::vector<std::string> inviteCodes;
  // The meeting recordings' jobs stopped through /_diz/meeting/recording/stop, in order.
  std::vector<std::string> stoppedRecordings;
  // user id → the verifier of the account's recovery code
  std::map<std::string, std::string> recoveryVerifiers;
  std::uint64_t counter = 0;

  // External sign-in: what the config offers, the begun flows by their state, the answers the
  // provider gives the polls in order ("pending" once they are used up), and the sign-up
  // sessions handed out. What an answer means depends on the flow:
  // - a sign-in (begun without a token): {"status": "ok", "user": name} answers a login token for
  //   that user, {"status": "new_user", "external": id} a sign-up session for that provider
  //   account;
  // - a link (begun with a token, no mode): {"external": id} links that provider account to the
  //   caller ("linked"), or answers "conflict" when it belongs to another user;
  // - a re-confirmation (token, "mode": "reauth"): {"external": id} answers "reauth_ok" with a
  //   proof when that provider account is linked to the caller, else "mismatch".
  // Any other answer is passed on as it is.
  struct SocialFlow {
    std::string provider;
    std::string mode;    // "", "link" or "reauth"
    std::string userId;  // the caller of a link or re-confirmation
  };
  struct SignUpSession {
    std::string provider;
    std::string external;
  };
  bool offersGoogle = true;
  bool offersAppleWeb = true;
  std::map<std::string, SocialFlow> socialFlows;
  std::deque<Json> socialPolls;
  std::map<std::string, SignUpSession> signUpSessions;
  // provider + ":" + provider account → the user it is linked to; user id → linked providers.
  std::map<std::string, std::string> socialIdentities;
  std::map<std::string, std::vector<std::string>> socialLinks;
  // Proofs of a re-confirmation (by provider or password) → the user they were issued to.
  std::map<std::string, std::string> reauthProofs;

  // Key resets: the token the home server's administrator calls carry, and the providers each
  // account linked through the account tools (empty: only the links of the external sign-ins).
  std::string homeserverAdminToken;
  std::function<std::vector<std::string>(const std::string& userId)> linkedProviders;

  // People: the verified accounts of this server by local part → badge text, and the full ids
  // of accounts that were deleted; at most this many names per request.
  static constexpr std::size_t kBadgeBatchLimit = 200;
  static constexpr std::size_t kStatusBatchLimit = 500;
  std::map<std::string, std::string> verifiedBadges;
  std::set<std::string> deletedAccounts;

  // Storage: the usage objects ({"used_bytes", "limit_bytes"}) "/_diz/storage/usage" answers, by
  // full user id and by space id; a user not named uses nothing of the default limit, a space
  // not named is left out of the answer.
  static constexpr long long kDefaultStorageLimit = 1LL << 30;
  std::map<std::string, Json> userStorage;
  std::map<std::string, Json> spaceStorage;

  // Short links: code → what "/_diz/s/create" was given for it (the body and the caller's id);
  // the links name this host.
  std::map<std::string, Json> shortLinks;
  // How often "/_diz/s/resolve/" was asked.
  int shortLinkResolves = 0;
  std::string shortLinkHost = "https://vynora.app";

  // Themes: the elements of "/_themes/manifest.json" (theme objects), its status, an element
  // without "id" put in at this position, the content type it is sent with (empty: none), and
  // whether its text goes out in ISO-8859-1 instead of UTF-8.
  Json themes = Json::array();
  int themeManifestStatus = 200;
  std::optional<std::size_t> brokenThemeAt;
  std::string themeManifestContentType = "application/json; charset=utf-8";
  bool themeManifestLatin1 = false;

  // Stickers: the body of "/_stickers/manifest.json" as sent (any bytes), its status, and the
  // "Authorization" header of every manifest request ("" when it had none).
  std::string stickerManifest = R"({"packs":[]})";
  int stickerManifestStatus = 200;
  std::vector<std::string> stickerManifestAuthorizations;

  // Paths whose requests wait (stall/release), and the server's end, which lets them go.
  std::set<std::string> stalledPaths;
  bool stopping = false;
  std::condition_variable stallsReleased;

  // The ceremony of this "x-auth-session" value and kind, taken out: each is answered once.
  std::optional<Ceremony> takeCeremony(const std::string& session, const std::string& kind);
  // 64 lower-case hex digits, as a recovery code's verifier is.
  static bool isRecoveryVerifier(const std::string& text);
  // A fresh random token of `bytes` bytes, hex.
  std::string randomHex(int bytes);
  // A login token for the home server's JWT login (valid for two minutes).
  std::string loginJwt(const std::string& localpart) const;
  // A fresh proof that the user confirmed himself; taken once by the step it allows (the
  // deletion, the key reset): true when it was the user's and unused.
  std::string issueReauthProof(const std::string& userId);
  bool takeReauthProof(const std::string& userId, const std::string& proof);
  // Links the provider account to the user.
  void linkSocial(const std::string& provider, const std::string& external, const std::string& userId);
};

}  // namespace diz::testing::appserver
