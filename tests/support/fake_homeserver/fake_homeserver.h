// An in-process Matrix home server for tests: the client-server endpoints the native core uses,
// for several users at once, over HTTPS with a CA made at test time (or plain HTTP). It listens
// on 127.0.0.1 and a free port from construction to destruction. Everything is kept in memory.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace diz::testing {

namespace homeserver {
struct ServerState;
class Router;
}  // namespace homeserver

struct FakeHomeserverOptions {
  bool tls = true;
  std::string serverName = "fake.test";
};

struct SeededUser {
  std::string userId;
  std::string password;
  std::string deviceId;
  std::string accessToken;
  std::vector<std::string> roomIds;
};

// An answer exactly as given; contentEncoding names how the body is already encoded ("gzip").
struct RawAnswer {
  RawAnswer(int status, std::string body, std::string contentType = "application/json",
            std::string contentEncoding = {})
      : status(status),
        body(std::move(body)),
        contentType(std::move(contentType)),
        contentEncoding(std::move(contentEncoding)) {}
  int status;
  std::string body;
  std::string contentType;
  std::string contentEncoding;
};

class FakePushServer;

class FakeHomeserver {
 public:
  explicit FakeHomeserver(FakeHomeserverOptions options = {});
  ~FakeHomeserver();
  FakeHomeserver(const FakeHomeserver&) = delete;
  FakeHomeserver& operator=(const FakeHomeserver&) = delete;

  // Ends every held request (long polls, stalls, push streams) now and from here on; the
  // server still answers. A front that forwards here calls it before it stops, so its
  // workers are not kept until a long poll runs out.
  void wakeWaiters();

  // "https://127.0.0.1:<port>" (or http:// without TLS).
  std::string baseUrl() const;
  int port() const { return m_port; }
  const std::string& serverName() const { return m_options.serverName; }
  // The push server under "/ntfy" (refusals through failNext("/ntfy/", …)).
  FakePushServer& push() { return *m_push; }
  // The test CA that signed the server's certificate; empty without TLS.
  std::string caPem() const { return m_caPem; }

  // The next `count` requests whose path starts with pathPrefix (e.g. "/_matrix/client/v3/sync")
  // are answered with this status and JSON body instead of being served.
  void failNext(std::string pathPrefix, int status, std::string body, int count = 1);
  // The same with any answer, as a hostile or broken server or proxy sends it: JSON nested
  // without end, a small gzip body of millions of values, an error page in Latin-1.
  void answerNext(std::string pathPrefix, RawAnswer answer, int count = 1);
  // The next `count` matching requests are held `delay` before they are served (or failed), as
  // by a server busy building the answer: the connection stays open, nothing is sent.
  void stallNext(std::string pathPrefix, std::chrono::milliseconds delay, int count = 1);
  // The next `count` GET requests whose path starts with pathPrefix are answered late and from
  // an older snapshot, as a busy real server answers a read it computed before later writes were
  // stored: the answer is made when the request arrives and sent only at the next
  // releaseLateAnswers (or the server's stop), which also ends the holds no request took yet.
  // Once requestCount shows the request, its answer is made; writes and syncs meanwhile are
  // served as usual.
  void answerLateNext(std::string pathPrefix, int count = 1);
  void releaseLateAnswers();
  // Rate limit: of the requests whose path starts with pathPrefix, at most allowedRequests are
  // served within any span of `window` (refused ones do not count). Each further one answers
  // 429 {"errcode":"M_LIMIT_EXCEEDED","error":"Too Many Requests","retry_after_ms":N} with
  // "Retry-After: <N in seconds, rounded up>", N being the time until the window admits the
  // next. A new rule for the same prefix replaces the old; a window of zero removes it. One
  // limit for every user (real servers count per user).
  void limitRate(std::string pathPrefix, int allowedRequests, std::chrono::milliseconds window);
  // Offers "org.matrix.login.jwt" with tokens signed HS256 by this secret (subject claim "sub",
  // the localpart; an unknown user is registered at the first login), as a home server set up
  // for an app server that issues login tokens. Not offered until this is called.
  void enableJwtLogin(std::string secret);
  // The administrator's token: POST /_synapse/admin/v1/reset_password/{userId} with
  // {"new_password", "logout_devices"} takes only it, as the server's admin API does.
  std::string adminToken() const;
  // Calls under "/_synapse/admin/" with "Authorization: Bearer <token>" act as the server's
  // administrator: POST /_synapse/admin/v1/users/{userId}/_allow_cross_signing_replacement_without_uia
  // lets the account replace its signing keys without the password for the next ten minutes
  // (answer {"updatable_without_uia_before_ms": ms}). This replaces the token made at the start.
  void enableAdminToken(std::string token);
  // The first upload of an account's signing keys asks for the password as well (user-
  // interactive auth), as servers of some versions do; by default only a replacement asks.
  void askAuthForFirstSigningKeys(bool ask);
  // Offers POST /_matrix/client/v1/login/get_token (single-use "m.login.token" tokens valid
  // 120 s); needAuth: it asks for the account password first (user-interactive auth), as a
  // server in its default setting does. Not offered until this is called (404 M_UNRECOGNIZED).
  void offerLoginTokens(bool needAuth);
  // Every access token the user holds now answers 401 M_UNKNOWN_TOKEN; a new login works.
  void expireTokensOf(const std::string& userId);
  // Requests received so far (served or not) with this method ("" for any) and path prefix.
  int requestCount(const std::string& method, const std::string& pathPrefix) const;
  // Their targets (path and query as sent, e.g. "/_matrix/client/v3/sync?filter=…"), in order.
  std::vector<std::string> requestTargets(const std::string& method, const std::string& pathPrefix) const;
  // Waits until requestCount(method, pathPrefix) >= count; false when `limit` passed first.
  bool awaitRequests(const std::string& method, const std::string& pathPrefix, int count,
                     std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
  // Waits until that many of them were answered: their work is done (an event sent is stored),
  // also when the client gave up on the answer, as a held request's may have; false when
  // `limit` passed first.
  bool awaitAnswers(const std::string& method, const std::string& pathPrefix, int count,
                    std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

  // What the server keeps, read without HTTP: every event of the room in stream order, each as
  // {"event_id","type","sender","state_key" (state only),"redacts" (redactions only),"content"};
  // an empty array for a room it does not know.
  nlohmann::ordered_json storedEvents(const std::string& roomId) const;
  // The reports it accepted, in order: {"room_id","event_id","reporter","reason" (when sent)}.
  nlohmann::ordered_json reports() const;
  // The plugin services' records: "zeit", "videos" and "aufrufe" (each accepted time-service call).
  nlohmann::ordered_json pluginServices() const;
  // What the device published: {"device_keys" (null before an upload),"one_time_keys" (the
  // unclaimed ones),"fallback_keys"}.
  nlohmann::ordered_json uploadedKeys(const std::string& userId, const std::string& deviceId) const;

  // Without HTTP, for benchmarks: a user with a password and a signed-in device, joined to
  // `rooms` new private rooms, each with a name and `stateEventsPerRoom` further state events
  // of type "org.vynora.seed" (state keys "0", "1", …) after the usual creation state.
  SeededUser seedUserWithRooms(const std::string& localpart, int rooms, int stateEventsPerRoom);
  // Without HTTP, for tests of long histories: `contents.size()` timeline events of `type` sent
  // by `sender` into the room, in order, as if each had been sent at that moment. Throws
  // std::invalid_argument for a room the server does not know or a sender who is not joined.
  void appendRoomEvents(const std::string& roomId, const std::string& sender, const std::string& type,
                        const std::vector<nlohmann::ordered_json>& contents);
  // Without HTTP, for benchmarks: a user (as above) who created one private room that
  // `members` further new accounts have joined; the room's id is the seeded user's only one.
  SeededUser seedRoomWithMembers(const std::string& localpart, int members);

 private:
  FakeHomeserverOptions m_options;
  std::unique_ptr<homeserver::ServerState> m_state;
  std::unique_ptr<homeserver::Router> m_router;
  std::unique_ptr<FakePushServer> m_push;
  std::unique_ptr<httplib::Server> m_http;
  std::thread m_thread;
  std::string m_caPem;
  int m_port = 0;
};

}  // namespace diz::testing
