/*
 * Runs the HTTP server and takes each request through one shared state guarded by one mutex. serve
 * notes the request, applies the test's controls in a fixed order (stall, injected answer, rate
 * limit) and then lets the push server or the router answer. Two condition variables go with the
 * mutex: received wakes tests that wait for request or answer counts, changed wakes requests held
 * inside the server. The test-side methods take the same mutex, and those that append events
 * notify changed afterwards. On shutdown the held requests must be woken before the HTTP server is
 * stopped and its thread joined.
 */
#include "fake_homeserver.h"

#include "auth_endpoints.h"
#include "event_endpoints.h"
#include "history_endpoints.h"
#include "json.h"
#include "key_endpoints.h"
#include "media_endpoints.h"
#include "membership_writer.h"
#include "plugin_service_endpoints.h"
#include "profile_endpoints.h"
#include "push_rule_endpoints.h"
#include "push_server.h"
#include "report_endpoints.h"
#include "room_endpoints.h"
#include "room_factory.h"
#include "room_key_endpoints.h"
#include "router.h"
#include "server_state.h"
#include "signing_endpoints.h"
#include "sync_endpoint.h"
#include "test_ca.h"
#include "tls_server.h"
#include "user_endpoints.h"

#include <httplib.h>

#include <stdexcept>

namespace diz::testing {
namespace {

using namespace homeserver;

// Counts the answer as made when the handling ends, by whichever way; the lock is still held.
struct AnswerRecord {
  ServerState& state;
  const httplib::Request& request;
  ~AnswerRecord() {
    state.controls.recordAnswer(request.method, request.path);
    state.received.notify_all();
  }
};

void serve(ServerState& state, const Router& router, FakePushServer& push, const httplib::Request& request,
           httplib::Response& response) {
  std::unique_lock lock(state.mutex);
  // Noted on arrival, before a stall can begin, so awaitRequests already sees a request that is
  // still being held.
  state.controls.record(request.method, request.path, request.target);
  state.received.notify_all();
  // Must be declared after the lock: locals are destroyed in reverse order, so the answer is
  // counted before the mutex is released.
  const AnswerRecord answered{state, request};
  // A busy server: the request is held, nothing of the answer is sent yet.
  if (const auto delay = state.controls.takeStall(request.path)) {
    // The deadline is fixed once. Other requests notify changed too, and such a wake-up only
    // checks stopping again and sleeps on until the same moment. The wait gives up the mutex, so
    // other requests are served meanwhile.
    const auto until = std::chrono::steady_clock::now() + *delay;
    state.changed.wait_until(lock, until, [&] { return state.stopping; });
  }
  // Comes after the stall, so one request can be held first and then fail. It returns before the
  // rate limit is asked, so an injected answer uses up none of the allowance.
  if (auto failure = state.controls.takeFailure(request.path)) {
    response.status = failure->status;
    response.body = std::move(failure->body);
    response.set_header("Content-Type", failure->contentType);
    if (!failure->contentEncoding.empty()) response.set_header("Content-Encoding", failure->contentEncoding);
    return;
  }
  if (const auto wait = state.controls.takeRateLimit(request.path, std::chrono::steady_clock::now())) {
    // As a rate-limited server answers: the wait in the body, and in whole seconds as a header.
    response.status = 429;
    // Rounds up to whole seconds, so that a client obeying the header does not come back too
    // early: 1 ms gives 1, 1000 ms gives 1, 1500 ms gives 2.
    response.set_header("Retry-After", std::to_string((wait->count() + 999) / 1000));
    response.set_content(
        Json{{"errcode", "M_LIMIT_EXCEEDED"}, {"error", "Too Many Requests"}, {"retry_after_ms", wait->count()}}.dump(),
        "application/json");
    return;
  }
  if (request.path.rfind("/ntfy/", 0) == 0) {
    // The push server keeps its own state; a stream's answer runs after this returns.
    lock.unlock();
    push.serve(request, response);
    // Taken again because the AnswerRecord, destroyed on return, changes the controls and needs
    // the mutex.
    lock.lock();
    return;
  }
  const bool late = state.controls.takeLate(request.method, request.path);
  // Handlers need not report that they wrote something: a stream clock that moved during dispatch
  // is the sign to wake the waiting requests.
  const std::uint64_t before = state.clock.current();
  Reply reply = router.dispatch(request, state, lock);
  if (state.clock.current() != before) state.changed.notify_all();
  if (late) {
    // A slow read: made from the state as it was at arrival, sent after what happened since.
    const std::uint64_t released = state.controls.lateReleases();
    state.changed.wait(lock, [&] { return state.stopping || state.controls.lateReleases() != released; });
  }
  response.status = reply.status;
  for (const auto& [name, value] : reply.headers) response.set_header(name, value);
  // Moved, not copied: a big sync answer is several megabytes.
  response.body = std::move(reply.body);
  response.set_header("Content-Type", reply.contentType);
}

}  // namespace

FakeHomeserver::FakeHomeserver(FakeHomeserverOptions options)
    : m_options(std::move(options)),
      m_state(std::make_unique<ServerState>(m_options.serverName)),
      m_router(std::make_unique<Router>()) {
  // Random for each server, so an admin call works from the start with the token adminToken()
  // returns, until enableAdminToken replaces it.
  m_state->adminToken = "admin_" + m_state->ids.text(32);
  AuthEndpoints::add(*m_router, *m_state);
  SyncEndpoint::add(*m_router, *m_state);
  RoomEndpoints::add(*m_router, *m_state);
  EventEndpoints::add(*m_router, *m_state);
  HistoryEndpoints::add(*m_router, *m_state);
  UserEndpoints::add(*m_router, *m_state);
  ProfileEndpoints::add(*m_router, *m_state);
  PushRuleEndpoints::add(*m_router, *m_state);
  MediaEndpoints::add(*m_router, *m_state);
  ReportEndpoints::add(*m_router, *m_state);
  PluginServiceEndpoints::add(*m_router, *m_state);
  KeyEndpoints::add(*m_router, *m_state);
  RoomKeyEndpoints::add(*m_router, *m_state);
  SigningEndpoints::add(*m_router, *m_state);

  m_push = std::make_unique<FakePushServer>();
  if (m_options.tls) {
    const TestCa ca = TestCa::make();
    m_caPem = ca.caPem();
    m_http = makeTlsServer(ca, "FakeHomeserver");
  } else {
    m_http = std::make_unique<httplib::Server>();
  }
  // Long polls hold a worker each; leave plenty for everything else.
  m_http->new_task_queue = [] { return new httplib::ThreadPool(64); };
  m_http->set_keep_alive_max_count(1000);
  m_http->set_tcp_nodelay(true);
  // An idle kept-alive connection holds its worker until this runs out, also when stopping.
  m_http->set_keep_alive_timeout(1);
  // One MiB above the media limit, so an upload slightly over that limit still reaches the router
  // instead of being turned away by httplib before the handler runs.
  m_http->set_payload_max_length(MediaEndpoints::kMaxUpload + (1u << 20));
  const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
    // Answers go out uncompressed: brotli at its default quality costs seconds on a multi-megabyte
    // sync for a loopback client. httplib decides by the request's header after the handler; the
    // request object it hands in is its own, not a const one.
    const_cast<httplib::Request&>(request).headers.erase("Accept-Encoding");
    serve(*m_state, *m_router, *m_push, request, response);
  };
  // One handler takes every path and leaves the routing to serve. PATCH and OPTIONS have no
  // handler here, so such requests never show up in requestCount.
  m_http->Get(".*", handler);
  m_http->Post(".*", handler);
  m_http->Put(".*", handler);
  m_http->Delete(".*", handler);

  // Has to be the last step: from here on worker threads use the state, the router and the push
  // server, which must be complete by then.
  m_port = serveOnLoopback(*m_http, m_thread, "FakeHomeserver");
}

void FakeHomeserver::wakeWaiters() {
  {
    // Set under the mutex although it is a single flag: otherwise a request that has just found it
    // false, but is not asleep yet, would miss the notification and stay held.
    std::lock_guard lock(m_state->mutex);
    m_state->stopping = true;
  }
  m_state->changed.notify_all();
  m_push->stop();
}

// The order matters. Held requests keep their workers busy, and the server's thread cannot finish
// before them, so they are woken first. The join must come before the members go, because the
// handler reaches them through this.
FakeHomeserver::~FakeHomeserver() {
  wakeWaiters();
  m_http->stop();
  if (m_thread.joinable()) m_thread.join();
}

std::string FakeHomeserver::baseUrl() const {
  return std::string(m_options.tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port);
}

void FakeHomeserver::failNext(std::string pathPrefix, int status, std::string body, int count) {
  std::lock_guard lock(m_state->mutex);
  m_state->controls.failNext(std::move(pathPrefix), status, std::move(body), count);
}

void FakeHomeserver::answerNext(std::string pathPrefix, RawAnswer answer, int count) {
  std::lock_guard lock(m_state->mutex);
  m_state->controls.answerNext(
      std::move(pathPrefix),
      homeserver::InjectedFailure{answer.status, std::move(answer.body), std::move(answer.contentType),
                                  std::move(answer.contentEncoding)},
      count);
}

void FakeHomeserver::stallNext(std::string pathPrefix, std::chrono::milliseconds delay, int count) {
  std::lock_guard lock(m_state->mutex);
  m_state->controls.stallNext(std::move(pathPrefix), delay, count);
}

void FakeHomeserver::answerLateNext(std::string pathPrefix, int count) {
  std::lock_guard lock(m_state->mutex);
  m_state->controls.answerLateNext(std::move(pathPrefix), count);
}

void FakeHomeserver::releaseLateAnswers() {
  std::lock_guard lock(m_state->mutex);
  m_state->controls.releaseLateAnswers();
  // Late answers wait on changed, as other held requests do. Each one woken tests its own
  // condition, so those not concerned go back to sleep.
  m_state->changed.notify_all();
}

std::string FakeHomeserver::adminToken() const {
  std::lock_guard lock(m_state->mutex);
  // Returned as a copy made under the mutex, since enableAdminToken may replace the string from
  // another thread.
  return m_state->adminToken;
}

void FakeHomeserver::enableJwtLogin(std::string secret) {
  std::lock_guard lock(m_state->mutex);
  m_state->jwtSecret = std::move(secret);
}

void FakeHomeserver::enableAdminToken(std::string token) {
  std::lock_guard lock(m_state->mutex);
  m_state->adminToken = std::move(token);
}

void FakeHomeserver::askAuthForFirstSigningKeys(bool ask) {
  std::lock_guard lock(m_state->mutex);
  m_state->authForFirstSigningKeys = ask;
}

void FakeHomeserver::offerLoginTokens(bool needAuth) {
  std::lock_guard lock(m_state->mutex);
  m_state->loginTokensOffered = true;
  m_state->loginTokensNeedAuth = needAuth;
}

void FakeHomeserver::expireTokensOf(const std::string& userId) {
  std::lock_guard lock(m_state->mutex);
  m_state->accounts.expireTokensOf(userId);
}

void FakeHomeserver::limitRate(std::string pathPrefix, int allowedRequests, std::chrono::milliseconds window) {
  std::lock_guard lock(m_state->mutex);
  m_state->controls.limitRate(std::move(pathPrefix), allowedRequests, window);
}

int FakeHomeserver::requestCount(const std::string& method, const std::string& pathPrefix) const {
  std::lock_guard lock(m_state->mutex);
  return m_state->controls.requestCount(method, pathPrefix);
}

std::vector<std::string> FakeHomeserver::requestTargets(const std::string& method,
                                                        const std::string& pathPrefix) const {
  std::lock_guard lock(m_state->mutex);
  return m_state->controls.requestTargets(method, pathPrefix);
}

bool FakeHomeserver::awaitRequests(const std::string& method, const std::string& pathPrefix, int count,
                                   std::chrono::milliseconds limit) const {
  std::unique_lock lock(m_state->mutex);
  // Sleeping releases the mutex, which serve needs to record anything. The condition is tested
  // before the first sleep, so a count already reached returns at once, and once more at the
  // timeout, which decides the result.
  return m_state->received.wait_for(lock, limit,
                                    [&] { return m_state->controls.requestCount(method, pathPrefix) >= count; });
}

bool FakeHomeserver::awaitAnswers(const std::string& method, const std::string& pathPrefix, int count,
                                  std::chrono::milliseconds limit) const {
  std::unique_lock lock(m_state->mutex);
  // An answer counts when serve ends, and httplib sends it after that. True therefore means the
  // server's work is done, not that the client has read the response.
  return m_state->received.wait_for(lock, limit,
                                    [&] { return m_state->controls.answerCount(method, pathPrefix) >= count; });
}

Json FakeHomeserver::reports() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->reports;
}

Json FakeHomeserver::pluginServices() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->pluginServices;
}

Json FakeHomeserver::storedEvents(const std::string& roomId) const {
  std::lock_guard lock(m_state->mutex);
  Json events = Json::array();
  const Room* room = m_state->rooms.find(roomId);
  // An unknown room and a room without events look the same to the caller.
  if (room == nullptr) return events;
  for (const StoredEvent& event : room->events()) {
    Json entry = Json{{"event_id", event.eventId}, {"type", event.type}, {"sender", event.sender}};
    if (event.stateKey) entry["state_key"] = *event.stateKey;
    if (!event.redacts.empty()) entry["redacts"] = event.redacts;
    // A redacted event shows its stripped content here, because EventWriter::redact replaces the
    // content in place. The redaction itself is a separate entry further on.
    entry["content"] = event.content;
    events.push_back(std::move(entry));
  }
  return events;
}

Json FakeHomeserver::uploadedKeys(const std::string& userId, const std::string& deviceId) const {
  std::lock_guard lock(m_state->mutex);
  return m_state->deviceKeys.uploaded(userId, deviceId);
}

namespace {

// A new account with a password and one signed-in device.
SeededUser seededAccount(ServerState& state, const std::string& localpart) {
  // Takes no lock itself: both seeding methods call it with the state's mutex held.
  SeededUser seeded;
  seeded.password = state.ids.text(24);
  const Account& account = state.accounts.create(localpart, seeded.password);
  seeded.userId = account.userId;
  const LoginResult login = state.accounts.login(account.userId, std::nullopt);
  seeded.deviceId = login.deviceId;
  seeded.accessToken = login.accessToken;
  return seeded;
}

}  // namespace

SeededUser FakeHomeserver::seedUserWithRooms(const std::string& localpart, int rooms, int stateEventsPerRoom) {
  // Held until all rooms are complete, so no request sees a half-seeded account. The price is that
  // every other request waits for the whole seeding.
  std::unique_lock lock(m_state->mutex);
  ServerState& state = *m_state;
  SeededUser seeded = seededAccount(state, localpart);
  RoomFactory factory(state);
  for (int r = 0; r < rooms; ++r) {
    const Json request = Json{{"name", "Raum " + std::to_string(r + 1)}, {"preset", "private_chat"}};
    const std::string roomId = factory.create(seeded.userId, request);
    // Dereferenced without a check because the room was created on the line before, under the same
    // lock.
    Room& room = *state.rooms.find(roomId);
    for (int s = 0; s < stateEventsPerRoom; ++s) {
      EventDraft draft;
      draft.type = "org.vynora.seed";
      draft.sender = seeded.userId;
      // A different key for each event keeps them all in the room's current state; with one shared
      // key each would replace the one before. Three events per room get the keys "0", "1" and
      // "2".
      draft.stateKey = std::to_string(s);
      draft.content = Json{{"index", s}, {"text", "Zustand " + std::to_string(s) + " von " + roomId}};
      // Appended directly to the store, past the size, permission and unchanged-state checks that
      // EventWriter::putState makes.
      state.rooms.append(room, std::move(draft));
    }
    seeded.roomIds.push_back(roomId);
  }
  // Unlocked before the notification, so that woken requests do not run straight into a mutex
  // still held here.
  lock.unlock();
  m_state->changed.notify_all();
  return seeded;
}

void FakeHomeserver::appendRoomEvents(const std::string& roomId, const std::string& sender, const std::string& type,
                                      const std::vector<Json>& contents) {
  std::unique_lock lock(m_state->mutex);
  ServerState& state = *m_state;
  Room* room = state.rooms.find(roomId);
  if (room == nullptr) throw std::invalid_argument("unknown room " + roomId);
  // Both checks stand before the loop, so a call that throws for the room or the sender has
  // appended nothing.
  if (room->membership(sender) != "join") throw std::invalid_argument(sender + " is not joined to " + roomId);
  for (const Json& content : contents) {
    EventDraft draft;
    draft.type = type;
    draft.sender = sender;
    // The draft gets no state key, which makes it a timeline event, and no transaction id, as no
    // device sent it.
    draft.content = content;
    state.rooms.append(*room, std::move(draft));
  }
  lock.unlock();
  // One notification for the whole batch: a request waiting for news finds all the events
  // together. With an empty contents it only causes a needless look.
  m_state->changed.notify_all();
}

SeededUser FakeHomeserver::seedRoomWithMembers(const std::string& localpart, int members) {
  std::unique_lock lock(m_state->mutex);
  ServerState& state = *m_state;
  SeededUser seeded = seededAccount(state, localpart);
  // Public, so that every member may join without an invitation.
  const std::string roomId = RoomFactory(state).create(
      seeded.userId, Json{{"name", "Mitgliederraum"}, {"preset", "public_chat"}, {"visibility", "private"}});
  MembershipWriter writer(state);
  for (int m = 0; m < members; ++m) {
    // Members get an account but no login, so unlike the seeded user they have no device or access
    // token. For localpart "bench" and two members the names are "bench-m0" and "bench-m1".
    const Account& member = state.accounts.create(localpart + "-m" + std::to_string(m), "");
    // Goes through MembershipWriter rather than a bare append, so each member joins the way a user
    // would.
    writer.join(member.userId, roomId, std::nullopt);
  }
  seeded.roomIds.push_back(roomId);
  lock.unlock();
  m_state->changed.notify_all();
  return seeded;
}

}  // namespace diz::testing
