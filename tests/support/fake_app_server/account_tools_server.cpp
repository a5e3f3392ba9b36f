/*
 * Serves the account endpoints from one route table, kept in AccountToolsRoutes::add, through two
 * entry points: addTo hooks it into the app server's router, registerEndpoints into a plain HTTP
 * server. Either way a request is recorded first, then a planted answer, if there is one, is given
 * back, and otherwise the route's optional unlocked step and its handler run. Accounts, recorded
 * requests and planted answers share m_mutex, which the tests' query methods take too. The mutex
 * is not recursive, so a handler must not call those public methods. With addTo, m_app also points
 * at the app server's state, and links and proofs are looked up there.
 */
#include "account_tools_server.h"

#include "app_router.h"
#include "app_state.h"
#include "jwt_hs256.h"

#include <httplib.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <ctime>
#include <stdexcept>

namespace diz::testing {

using ToolsJson = nlohmann::ordered_json;

namespace {

// What a handler gives back before it is turned into an HTTP response or an AppReply. The defaults
// make a bare ToolsAnswer{} mean success: status 200 with the body {}.
struct ToolsAnswer {
  int status = 200;
  ToolsJson body = ToolsJson::object();
  std::map<std::string, std::string> headers;
};

// Builds the error body in the Matrix shape, errcode plus readable text, so the client's usual
// error parsing applies.
ToolsAnswer toolsError(int status, const std::string& errcode, const std::string& message) {
  return ToolsAnswer{status, ToolsJson{{"errcode", errcode}, {"error", message}}, {}};
}

// Gives two lower-case digits per byte, so randomHex(4) is 8 characters long. A failing random
// source throws instead of handing out predictable values.
std::string randomHex(std::size_t bytes) {
  std::vector<unsigned char> raw(bytes);
  if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1) throw std::runtime_error("RAND_bytes");
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (const unsigned char byte : raw) {
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 0xf]);
  }
  return out;
}

// The position of a character is its 5-bit value: A is 0, Z is 25, 2 is 26 and 7 is 31. Encoding
// and decoding both rely on this order.
const std::string kBase32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

// Makes a TOTP secret of 20 random bytes. That is 160 bits, which divides evenly into 32
// characters of 5 bits, so no bits are left over and no padding is needed. Another length that is
// not a multiple of 5 bytes would need a final flush after the loop.
std::string base32Secret() {
  std::array<unsigned char, 20> raw{};
  if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1) throw std::runtime_error("RAND_bytes");
  std::string out;
  int buffer = 0;
  int bits = 0;
  for (const unsigned char byte : raw) {
    buffer = (buffer << 8) | byte;
    bits += 8;
    while (bits >= 5) {
      // Takes the oldest 5 unread bits. After a first byte 0xFF there are 8 bits: the top 5 give
      // 31, the character 7, and 3 bits wait for the next byte. Bits already used stay in the
      // buffer, and the mask cuts them off.
      out.push_back(kBase32[(buffer >> (bits - 5)) & 31]);
      bits -= 5;
    }
  }
  return out;
}

// The reverse of base32Secret. Bits left at the end that do not fill a byte are dropped.
std::vector<unsigned char> base32Decode(const std::string& text) {
  std::vector<unsigned char> out;
  int buffer = 0;
  int bits = 0;
  for (const char c : text) {
    const auto index = kBase32.find(c);
    // Characters outside the alphabet are skipped, not rejected. That covers spaces and = padding,
    // but lower-case letters are skipped too and so change the resulting key.
    if (index == std::string::npos) continue;
    buffer = (buffer << 5) | static_cast<int>(index);
    bits += 5;
    if (bits >= 8) {
      out.push_back(static_cast<unsigned char>((buffer >> (bits - 8)) & 0xff));
      bits -= 8;
    }
  }
  return out;
}

std::int64_t unixNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

// Gives the token behind "Bearer ", or an empty string when the header is absent or has another
// scheme. The comparison is case-sensitive. serve treats the empty result as no token and does not
// ask the home server.
std::string bearerOf(const httplib::Request& request) {
  const std::string header = request.get_header_value("Authorization");
  const std::string prefix = "Bearer ";
  return header.rfind(prefix, 0) == 0 ? header.substr(prefix.size()) : std::string();
}

// Accepts the code of the current 30-second step and of its two neighbours, so a code typed just
// before a step ends still counts. Codes are compared as text, which makes leading zeros
// significant: "42" does not match "000042".
bool validCode(const std::string& secret, const std::string& code) {
  const std::int64_t now = unixNow();
  for (const std::int64_t step : {-30, 0, 30}) {
    if (AccountToolsServer::totpCode(secret, now + step) == code) return true;
  }
  return false;
}

}  // namespace

std::string AccountToolsServer::totpCode(const std::string& base32Secret, std::int64_t unixSeconds) {
  const std::vector<unsigned char> key = base32Decode(base32Secret);
  // The number of whole 30-second steps since the epoch: 59 seconds give 1, 60 give 2. All times
  // within one step therefore yield the same code.
  std::uint64_t counter = static_cast<std::uint64_t>(unixSeconds / 30);
  std::array<unsigned char, 8> message{};
  // Writes the counter big-endian, as HOTP requires, by filling the array from its last byte.
  // Counter 1 becomes seven zero bytes followed by 0x01.
  for (int i = 7; i >= 0; --i) {
    message[static_cast<std::size_t>(i)] = static_cast<unsigned char>(counter & 0xff);
    counter >>= 8;
  }
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), message.data(), message.size(), digest.data(), &length);
  // The low four bits of the last byte choose where the four code bytes start. A SHA-1 digest has
  // 20 bytes and the offset is at most 15, so the last index read is 18. The 0x7f below clears the
  // top bit, which keeps the value within 31 bits.
  const unsigned offset = digest[length - 1] & 0x0f;
  const std::uint32_t value =
      ((digest[offset] & 0x7fU) << 24) | (digest[offset + 1] << 16) | (digest[offset + 2] << 8) | digest[offset + 3];
  std::string code = std::to_string(value % 1000000);
  // Pads to six digits, since to_string drops leading zeros: a value of 7000042 leaves 42 after
  // the modulo and becomes "000042".
  return std::string(6 - code.size(), '0') + code;
}

// Keeps the two home-server callbacks. Only registerEndpoints routes use m_whoAmI, because the
// router identifies the caller itself, while the password check serves both ways.
AccountToolsServer::AccountToolsServer(WhoAmI whoAmI, PasswordCheck passwordCheck)
    : m_whoAmI(std::move(whoAmI)), m_passwordCheck(std::move(passwordCheck)) {}

// A friend of AccountToolsServer, so that the handlers reach its private accounts while the header
// stays free of the route types. Registrar hides which kind of server a route is added to.
struct AccountToolsRoutes {
  using HeaderLookup = std::function<std::string(const std::string& name)>;
  using Handler = std::function<ToolsAnswer(AccountToolsServer::Account& account, const std::string& userId,
                                            const ToolsJson& body, const HeaderLookup& header)>;
  using Unlocked = std::function<std::optional<ToolsAnswer>(const std::string& userId, const ToolsJson& body)>;
  using Registrar = std::function<void(const std::string& method, const std::string& path, const Handler& handler,
                                       const Unlocked& unlocked)>;

  // Records the request, finds the caller by its token, reads the body, runs the handler under
  // the lock. `unlocked` runs before, outside it, for what asks the home server.
  static void serve(AccountToolsServer& tools, const httplib::Request& request, httplib::Response& response,
                    const Handler& handler, const Unlocked& unlocked) {
    {
      // This lock covers only the recording and the planted answer. It is released before the home
      // server is asked, so a slow whoami does not block the tests' queries.
      const std::lock_guard lock(tools.m_mutex);
      // Recording comes before the token check, so refused requests and those met by a planted
      // answer count as well. Body and headers are overwritten and describe the last request only.
      AccountToolsServer::Seen& seen = tools.m_seen[request.path];
      ++seen.count;
      seen.body = request.body;
      seen.headers.clear();
      for (const auto& [name, value] : request.headers) seen.headers[name] = value;
      // A planted answer goes out without a token check and is removed at once, so the following
      // request to the path is served normally.
      if (const auto next = tools.m_nextAnswers.find(request.path); next != tools.m_nextAnswers.end()) {
        response.status = next->second.first;
        response.set_content(next->second.second, "application/json");
        tools.m_nextAnswers.erase(next);
        return;
      }
    }
    const ToolsAnswer answer = [&] {
      const std::string token = bearerOf(request);
      const std::optional<std::string> userId = token.empty() ? std::nullopt : tools.m_whoAmI(token);
      if (!userId) return toolsError(401, "M_UNKNOWN_TOKEN", "Unknown access token");
      ToolsJson body = ToolsJson::object();
      if (!request.body.empty()) {
        // With exceptions switched off, parse returns a discarded value for malformed text, which
        // is answered with 400 like valid JSON that is not an object. An empty body counts as {}.
        body = ToolsJson::parse(request.body, nullptr, false);
        if (body.is_discarded() || !body.is_object()) return toolsError(400, "M_NOT_JSON", "Body is no JSON object");
      }
      if (unlocked) {
        if (std::optional<ToolsAnswer> early = unlocked(*userId, body)) return *early;
      }
      const std::lock_guard lock(tools.m_mutex);
      // Creates the account on the user's first request, so tests need not register users. The
      // reference is used while the lock is held.
      AccountToolsServer::Account& account = tools.m_accounts[*userId];
      // Checked after the unlocked step, so a deleted account that sends a wrong password to the
      // reauth route gets that step's 403 instead of this 401.
      if (account.deleted) return toolsError(401, "M_USER_DEACTIVATED", "Account deleted");
      return handler(account, *userId, body,
                     [&request](const std::string& name) { return request.get_header_value(name); });
    }();
    response.status = answer.status;
    for (const auto& [name, value] : answer.headers) response.set_header(name, value);
    response.set_content(answer.body.dump(), "application/json");
  }

  // The same through the app server's router, which has checked the caller's token already.
  static appserver::AppReply serveCall(AccountToolsServer& tools, const std::string& path, appserver::AppCall& call,
                                       const Handler& handler, const Unlocked& unlocked) {
    // An absent header reads as an empty string here, the same as get_header_value gives in serve,
    // so handlers need not tell the two servers apart.
    const auto header = [&call](const std::string& name) { return call.header(name).value_or(std::string()); };
    {
      const std::lock_guard lock(tools.m_mutex);
      AccountToolsServer::Seen& seen = tools.m_seen[path];
      ++seen.count;
      // The router has already parsed the body, so its serialised form is recorded, not the bytes
      // sent: an empty request body shows up as {}. Requests the router refuses, for instance for
      // a missing token, do not get this far and are not counted.
      seen.body = call.body().dump();
      seen.headers.clear();
      // AppCall looks headers up by name and offers no list here, so just these are recorded.
      // lastHeader returns an empty string for a name missing from this list; a test that checks
      // another header needs it added.
      for (const char* name :
           {"Authorization", "Content-Type", "User-Agent", "X-Auth-Session", "X-DIZ-Client", "X-DIZ-Beleg"}) {
        if (const auto value = call.header(name)) seen.headers[name] = *value;
      }
      if (const auto next = tools.m_nextAnswers.find(path); next != tools.m_nextAnswers.end()) {
        appserver::AppReply reply;
        reply.status = next->second.first;
        reply.body = ToolsJson::parse(next->second.second, nullptr, false);
        // Planted text that is not JSON is kept as a JSON string value, so reply.body does not
        // stay a discarded value.
        if (reply.body.is_discarded()) reply.body = next->second.second;
        tools.m_nextAnswers.erase(next);
        return reply;
      }
    }
    const ToolsAnswer answer = [&] {
      if (unlocked) {
        if (std::optional<ToolsAnswer> early = unlocked(call.userId(), call.body())) return *early;
      }
      // Taken after the unlocked step, as in serve. The router already holds the app server's lock
      // at this point, so the order is that lock first, then m_mutex; taking them the other way
      // round elsewhere could deadlock.
      const std::lock_guard lock(tools.m_mutex);
      AccountToolsServer::Account& account = tools.m_accounts[call.userId()];
      if (account.deleted) return toolsError(401, "M_USER_DEACTIVATED", "Account deleted");
      return handler(account, call.userId(), call.body(), header);
    }();
    return appserver::AppReply{answer.status, answer.body, answer.headers, std::nullopt, "application/json"};
  }

  // Reads a string field; a missing field and one of another type both give an empty string.
  // Handlers thus need a single empty() check for both cases.
  static std::string text(const ToolsJson& body, const char* key) {
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
  }

  // Registers the routes once for either kind of server. The handlers hold a reference to tools,
  // so that object must outlive the server or router they are added to.
  static void add(AccountToolsServer& tools, const Registrar& reg) {
    const auto post = [&reg](const std::string& path, const Handler& handler) { reg("POST", path, handler, {}); };

    // The links made here and those the app server's external sign-ins made.
    post("/_diz/social/status", [&tools](auto& account, const std::string& userId, const auto&, const auto&) {
      // A copy, so merging does not write the app server's links into the account. Own links a, b
      // and external links b, c are reported as a, b, c.
      std::vector<std::string> providers = account.providers;
      if (tools.m_app) {
        for (const std::string& provider : tools.m_app->socialLinks[userId]) {
          if (std::find(providers.begin(), providers.end(), provider) == providers.end()) providers.push_back(provider);
        }
      }
      return ToolsAnswer{200, ToolsJson{{"providers", providers}, {"has_passkey", !account.passkeys.empty()}}, {}};
    });
    post("/_diz/social/unlink", [&tools](auto& account, const std::string& userId, const ToolsJson& body, const auto&) {
      const std::string provider = text(body, "provider");
      // Null on a plain server, where no external links exist; the test for linkedThere checks
      // this before it searches.
      std::vector<std::string>* external = tools.m_app ? &tools.m_app->socialLinks[userId] : nullptr;
      const auto it = std::find(account.providers.begin(), account.providers.end(), provider);
      const bool linkedHere = it != account.providers.end();
      const bool linkedThere = external && std::find(external->begin(), external->end(), provider) != external->end();
      if (!linkedHere && !linkedThere) return toolsError(404, "M_NOT_FOUND", "Diese Anmeldung ist nicht verknüpft.");
      // The user must keep a way to sign in, so a link is removed only while a passkey exists. The
      // 404 above comes first and also hits users without passkeys.
      if (account.passkeys.empty())
        return toolsError(403, "M_FORBIDDEN", "Ohne Passkey kann die Verknüpfung nicht entfernt werden.");
      if (linkedHere) account.providers.erase(it);
      if (linkedThere) {
        external->erase(std::find(external->begin(), external->end(), provider));
        // Drops the user's sign-in identities of this provider along with the link. Their keys
        // start with the provider's name and a colon; including the colon keeps "ab:1" when "a" is
        // unlinked. Erasing invalidates the iterator, so the loop goes on from the one erase
        // returns.
        for (auto identity = tools.m_app->socialIdentities.begin(); identity != tools.m_app->socialIdentities.end();) {
          const bool same = identity->second == userId && identity->first.rfind(provider + ":", 0) == 0;
          identity = same ? tools.m_app->socialIdentities.erase(identity) : std::next(identity);
        }
      }
      return ToolsAnswer{};
    });
    reg(
        "POST", "/_diz/account/reauth",
        [&tools](auto& account, const std::string& userId, const auto&, const auto&) {
          // Inside the app server the proof is issued there, so its other steps can check it too.
          // On a plain server it is kept in the account, where the deletion below looks for it.
          const std::string proof = tools.m_app ? tools.m_app->issueReauthProof(userId) : "reauth_" + randomHex(16);
          if (!tools.m_app) account.reauthTokens.insert(proof);
          ++tools.m_counter;
          return ToolsAnswer{200, ToolsJson{{"reauth_token", proof}}, {}};
        },
        [&tools](const std::string& userId, const ToolsJson& body) -> std::optional<ToolsAnswer> {
          // Runs as the unlocked step, since the password check asks the home server and m_mutex
          // should not be held meanwhile. Returning no answer lets the handler go on and issue the
          // proof.
          if (!tools.m_passwordCheck(userId, text(body, "password")))
            return toolsError(403, "M_FORBIDDEN", "Das Passwort ist falsch.");
          return std::nullopt;
        });
    // A proof of the password or of the provider, each good for one step.
    post("/_diz/account/delete",
         [&tools](auto& account, const std::string& userId, const ToolsJson& body, const auto&) {
           const std::string proof = text(body, "reauth_token");
           // Must ask the same place that issued the proof. In the account's set, erase both tests
           // and uses up the proof, so a second deletion with it would find nothing.
           const bool taken =
               tools.m_app ? tools.m_app->takeReauthProof(userId, proof) : account.reauthTokens.erase(proof) > 0;
           if (proof.empty() || !taken)
             return toolsError(403, "M_FORBIDDEN", "Die Bestätigung ist ungültig oder abgelaufen.");
           // The account stays in the map with this flag. Later requests for the user are then
           // answered with 401, and deleted() can still report it.
           account.deleted = true;
           return ToolsAnswer{};
         });
    post("/_diz/invites/create", [](auto& account, const auto&, const auto&, const auto&) {
      // The count is not lowered anywhere, so five calls succeed for a user and the sixth gets
      // 429. The expiry time is only reported to the client.
      if (account.openInvites >= AccountToolsServer::kMaxOpenInvites)
        return toolsError(429, "M_LIMIT_EXCEEDED", "Zu viele offene Einladungen.");
      ++account.openInvites;
      return ToolsAnswer{
          200,
          ToolsJson{{"code", randomHex(4)}, {"expires_at", unixNow() + AccountToolsServer::kInviteLifetimeSeconds}},
          {}};
    });
    post("/_diz/credentials/list", [](auto& account, const auto&, const auto&, const auto&) {
      return ToolsAnswer{200, ToolsJson{{"credentials", account.passkeys}}, {}};
    });
    post("/_diz/credentials/begin", [](auto& account, const std::string& userId, const auto&, const auto&) {
      const std::string session = randomHex(12);
      // The session travels in the x-auth-session response header, not in the body. The client has
      // to send it back as X-Auth-Session when it finishes.
      account.passkeySessions[session] = true;
      ToolsJson options{
          {"publicKey",
           {{"challenge", randomHex(16)},
            {"rp", {{"id", "127.0.0.1"}, {"name", "Vynora"}}},
            // The user handle is bytes, base64url in the options as WebAuthn has it.
            {"user", {{"id", homeserver::base64UrlEncode(userId)}, {"name", userId}, {"displayName", userId}}},
            {"pubKeyCredParams", ToolsJson::array({{{"type", "public-key"}, {"alg", -7}}})}}}};
      return ToolsAnswer{200, options, {{"x-auth-session", session}}};
    });
    post("/_diz/credentials/finish", [](auto& account, const auto&, const ToolsJson& body, const auto& header) {
      const std::string session = header("X-Auth-Session");
      // Erasing makes the session good for one attempt. It is used up before the id is checked, so
      // a finish without an id needs a new begin.
      if (account.passkeySessions.erase(session) == 0)
        return toolsError(400, "M_UNKNOWN", "Unbekannte Passkey-Sitzung.");
      const std::string id = text(body, "id");
      if (id.empty()) return toolsError(400, "M_BAD_JSON", "Der Passkey fehlt.");
      account.passkeys.push_back(ToolsJson{{"credential_id", id}, {"created_at", unixNow()}, {"this_device", true}});
      return ToolsAnswer{};
    });
    post("/_diz/credentials/delete", [](auto& account, const auto&, const ToolsJson& body, const auto&) {
      const std::string id = text(body, "credential_id");
      for (auto it = account.passkeys.begin(); it != account.passkeys.end(); ++it) {
        if ((*it)["credential_id"] == id) {
          // The iterator is invalid after the erase, so the handler returns at once. If an id is
          // listed twice, the first entry goes and the other stays.
          account.passkeys.erase(it);
          return ToolsAnswer{};
        }
      }
      return toolsError(404, "M_NOT_FOUND", "Diesen Passkey gibt es nicht.");
    });
    // Changes no state: it just requires a non-empty token. A test sees the call through lastBody
    // and requestCount.
    post("/_diz/call/unregister", [](auto&, const auto&, const ToolsJson& body, const auto&) {
      if (text(body, "token").empty()) return toolsError(400, "M_MISSING_PARAM", "token fehlt");
      return ToolsAnswer{};
    });

    const std::string totp = "/_matrix/client/v3/account/totp/";
    reg("GET", totp + "status",
        [](auto& account, const auto&, const auto&, const auto&) {
          return ToolsAnswer{200, ToolsJson{{"enabled", account.totpSecret.has_value()}}, {}};
        },
        {});
    post(totp + "setup", [](auto& account, const std::string& userId, const auto&, const auto&) {
      if (account.totpSecret) return toolsError(400, "M_TOTP_ALREADY_ENABLED", "TOTP is already enabled");
      // Calling setup again before enable replaces the pending secret, so codes of the earlier one
      // no longer work. The status route reports enabled only after enable has succeeded.
      account.pendingTotpSecret = base32Secret();
      const std::string uri =
          "otpauth://totp/Vynora:" + userId + "?secret=" + *account.pendingTotpSecret + "&issuer=Vynora";
      return ToolsAnswer{200, ToolsJson{{"secret", *account.pendingTotpSecret}, {"uri", uri}}, {}};
    });
    post(totp + "enable", [](auto& account, const auto&, const ToolsJson& body, const auto&) {
      if (!account.pendingTotpSecret) return toolsError(400, "M_UNKNOWN", "No TOTP set-up pending");
      // The code must come from the pending secret, which proves that the user's authenticator has
      // stored it. A wrong code leaves the set-up pending, so the user can try again.
      if (!validCode(*account.pendingTotpSecret, text(body, "code")))
        return toolsError(403, "M_TOTP_INVALID", "Invalid TOTP code");
      account.totpSecret = account.pendingTotpSecret;
      account.pendingTotpSecret.reset();
      return ToolsAnswer{};
    });
    post(totp + "disable", [](auto& account, const auto&, const ToolsJson& body, const auto&) {
      if (!account.totpSecret) return toolsError(400, "M_UNKNOWN", "TOTP is not enabled");
      // Turning TOTP off needs a current code as well. Afterwards setup is allowed again and makes
      // a new secret.
      if (!validCode(*account.totpSecret, text(body, "code")))
        return toolsError(403, "M_TOTP_INVALID", "Invalid TOTP code");
      account.totpSecret.reset();
      return ToolsAnswer{};
    });
  }
};

// Path, handler and unlocked are copied into the stored callback, because the references passed to
// the registrar end with add. The object itself is captured by pointer and must outlive the
// router. m_app is null until the first request arrives.
void AccountToolsServer::addTo(appserver::AppRouter& router) {
  AccountToolsRoutes::add(
      *this, [this, &router](const std::string& method, const std::string& path,
                             const AccountToolsRoutes::Handler& handler, const AccountToolsRoutes::Unlocked& unlocked) {
        router.add(method, path, appserver::AppAccess::SignedIn,
                   [this, path, handler, unlocked](appserver::AppCall& call, appserver::AppState& app) {
                     // Under the app server's lock, as every handler runs.
                     m_app = &app;
                     return AccountToolsRoutes::serveCall(*this, path, call, handler, unlocked);
                   });
      });
}

// Does not set m_app, so an object used this way alone keeps its links and proofs in its own
// accounts. The token is checked in serve through m_whoAmI.
void AccountToolsServer::registerEndpoints(httplib::Server& server) {
  AccountToolsRoutes::add(
      *this, [this, &server](const std::string& method, const std::string& path,
                             const AccountToolsRoutes::Handler& handler, const AccountToolsRoutes::Unlocked& unlocked) {
        const auto serve = [this, handler, unlocked](const httplib::Request& request, httplib::Response& response) {
          AccountToolsRoutes::serve(*this, request, response, handler, unlocked);
        };
        // A method other than GET is registered as POST; a route with a further method needs its
        // own branch here.
        if (method == "GET") {
          server.Get(path, serve);
        } else {
          server.Post(path, serve);
        }
      });
}

// Creates the account if needed and appends without looking for duplicates, so linking a provider
// twice lists it twice.
void AccountToolsServer::linkProvider(const std::string& userId, const std::string& provider) {
  const std::lock_guard lock(m_mutex);
  m_accounts[userId].providers.push_back(provider);
}

void AccountToolsServer::addPasskey(const std::string& userId, const std::string& credentialId,
                                    std::optional<std::int64_t> createdAt, bool thisDevice) {
  const std::lock_guard lock(m_mutex);
  ToolsJson entry{{"credential_id", credentialId}};
  // The optional fields are left out of the entry instead of being written as null or false, which
  // lets a test show the client a passkey without a date or device mark.
  if (createdAt) entry["created_at"] = *createdAt;
  if (thisDevice) entry["this_device"] = true;
  m_accounts[userId].passkeys.push_back(entry);
}

// Uses find, as operator[] would add an account and is not available on a const map. An unknown
// user counts as not deleted.
bool AccountToolsServer::deleted(const std::string& userId) const {
  const std::lock_guard lock(m_mutex);
  const auto it = m_accounts.find(userId);
  return it != m_accounts.end() && it->second.deleted;
}

// Lists the links held in the account itself. Those of the app server's external sign-ins, which
// the status route merges in, are not included.
std::vector<std::string> AccountToolsServer::providersOf(const std::string& userId) const {
  const std::lock_guard lock(m_mutex);
  const auto it = m_accounts.find(userId);
  return it == m_accounts.end() ? std::vector<std::string>() : it->second.providers;
}

std::vector<std::string> AccountToolsServer::passkeysOf(const std::string& userId) const {
  const std::lock_guard lock(m_mutex);
  std::vector<std::string> out;
  const auto it = m_accounts.find(userId);
  if (it == m_accounts.end()) return out;
  // Relies on each entry having a string credential_id, which both addPasskey and the finish
  // handler write.
  for (const ToolsJson& entry : it->second.passkeys) out.push_back(entry["credential_id"].get<std::string>());
  return out;
}

std::optional<std::string> AccountToolsServer::totpSecretOf(const std::string& userId) const {
  const std::lock_guard lock(m_mutex);
  const auto it = m_accounts.find(userId);
  if (it == m_accounts.end()) return std::nullopt;
  // The enabled secret comes first, then the pending one. During set-up a test can thus fetch the
  // secret and compute the code for enable with totpCode.
  return it->second.totpSecret ? it->second.totpSecret : it->second.pendingTotpSecret;
}

bool AccountToolsServer::totpEnabled(const std::string& userId) const {
  const std::lock_guard lock(m_mutex);
  const auto it = m_accounts.find(userId);
  return it != m_accounts.end() && it->second.totpSecret.has_value();
}

bool AccountToolsServer::acceptsTotpCode(const std::string& userId, const std::string& code) const {
  const std::lock_guard lock(m_mutex);
  const auto it = m_accounts.find(userId);
  // A secret that is still pending does not count, unlike in totpSecretOf.
  return it != m_accounts.end() && it->second.totpSecret && validCode(*it->second.totpSecret, code);
}

// An empty result means either no request or one with an empty body; requestCount tells them
// apart.
std::string AccountToolsServer::lastBody(const std::string& path) const {
  const std::lock_guard lock(m_mutex);
  const auto it = m_seen.find(path);
  return it == m_seen.end() ? std::string() : it->second.body;
}

std::string AccountToolsServer::lastHeader(const std::string& path, const std::string& header) const {
  const std::lock_guard lock(m_mutex);
  const auto it = m_seen.find(path);
  if (it == m_seen.end()) return {};
  for (const auto& [name, value] : it->second.headers) {
    // HTTP header names ignore case, but the recorded map keeps the spelling it was given, so a
    // direct lookup could miss. Comparing lengths first also keeps std::equal within the shorter
    // name.
    const bool same =
        name.size() == header.size() && std::equal(name.begin(), name.end(), header.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    if (same) return value;
  }
  return {};
}

void AccountToolsServer::answerNext(const std::string& path, int status, std::string body) {
  const std::lock_guard lock(m_mutex);
  // Holds one answer per path: a second call before the next request replaces the first instead of
  // queueing behind it.
  m_nextAnswers[path] = {status, std::move(body)};
}

int AccountToolsServer::requestCount(const std::string& path) const {
  const std::lock_guard lock(m_mutex);
  const auto it = m_seen.find(path);
  return it == m_seen.end() ? 0 : it->second.count;
}

}  // namespace diz::testing
