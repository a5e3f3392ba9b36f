/*
 * Keeps rooms, participants, events and picture frames in memory behind HTTP handlers that share
 * one mutex and one condition variable. A signed token is exchanged at the join for a session id,
 * which the other requests then carry. Changes to a participant go through broadcast, which queues
 * numbered events per recipient and wakes the long polls; frames skip that queue, as a track holds
 * just its newest one. The private helpers that read or change the participants take no lock
 * themselves, except join, leave, receiveFrame and sendFrame, which must therefore not be called
 * with the mutex held.
 */
#include "media_hub.h"

#include "loopback_server.h"

#include <openssl/crypto.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <httplib.h>

#include <chrono>
#include <iomanip>
#include <sstream>

namespace diz::testing {

namespace {

using Json = nlohmann::json;

std::string hex(const unsigned char* data, std::size_t size) {
  std::ostringstream out;
  // setw applies to one output only, so it is set anew for each byte; the cast to int prints a
  // number instead of a character. The byte 10 becomes "0a".
  for (std::size_t i = 0; i < size; ++i) out << std::hex << std::setw(2) << std::setfill('0') << int(data[i]);
  return out.str();
}

// A missing member and one that is not a string both read as "". As session ids start with "S", a
// request without a session ends in the unknown-session answer.
std::string textOf(const Json& body, const char* name) {
  const auto it = body.find(name);
  return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void answer(httplib::Response& response, const Json& body, int status = 200) {
  response.status = status;
  response.set_content(body.dump(), "application/json");
}

// parse is told not to throw; a body that is broken or no object becomes {}, so the handlers can
// look up members without checking the type first.
Json bodyOf(const httplib::Request& request) {
  Json body = Json::parse(request.body, nullptr, false);
  return body.is_object() ? body : Json::object();
}

}  // namespace

// Registers every route before the server starts, so no request meets a half-filled route table.
// The handlers capture this and run on the server's threads.
MediaHub::MediaHub() {
  unsigned char secret[32];
  RAND_bytes(secret, sizeof secret);
  m_secret = hex(secret, sizeof secret);
  m_server = std::make_unique<LoopbackServer>();
  httplib::Server& routes = m_server->routes();
  // Each participant's event poll holds a worker.
  routes.new_task_queue = [] { return new httplib::ThreadPool(32); };
  // An idle kept-alive connection occupies a worker too; after one second it gives it back to the
  // polls.
  routes.set_keep_alive_timeout(1);
  routes.Post("/join", [this](const httplib::Request& request, httplib::Response& response) {
    int status = 200;
    // join sets status by reference, so it has to finish before answer reads it; within one call's
    // arguments the order would be open.
    const Json reply = join(bodyOf(request), status);
    answer(response, reply, status);
  });
  routes.Post("/publish", [this](const httplib::Request& request, httplib::Response& response) {
    const Json body = bodyOf(request);
    std::lock_guard lock(m_mutex);
    const auto found = m_participants.find(textOf(body, "session"));
    if (found == m_participants.end()) return answer(response, Json{{"error", "unknown session"}}, 404);
    Participant& self = found->second;
    const std::string kind = textOf(body, "kind");
    const bool on = body.value("on", false);
    auto track =
        std::find_if(self.tracks.begin(), self.tracks.end(), [&kind](const Track& t) { return t.kind == kind; });
    // Switching on a kind that is already on answers the existing id and sends no events, so a
    // repeated request does no harm. A new track is announced first and subscribed second;
    // switching off goes the opposite way.
    if (on && track == self.tracks.end()) {
      self.tracks.push_back(Track{"TR_" + std::to_string(m_nextTrack++), kind, {}, 0});
      const Track& made = self.tracks.back();
      broadcast(self, Json{{"ev", "trackPublished"}, {"trackId", made.id}, {"kind", kind}}, false);
      broadcast(self, Json{{"ev", "trackSubscribed"}, {"trackId", made.id}, {"kind", kind}}, true);
      return answer(response, Json{{"trackId", made.id}});
    } else if (on) {
      return answer(response, Json{{"trackId", track->id}});
    } else if (!on && track != self.tracks.end()) {
      // Copied because erase destroys the element, while both events still need its id and kind.
      const Track gone = *track;
      self.tracks.erase(track);
      broadcast(self, Json{{"ev", "trackUnsubscribed"}, {"trackId", gone.id}, {"kind", gone.kind}}, true);
      broadcast(self, Json{{"ev", "trackUnpublished"}, {"trackId", gone.id}, {"kind", gone.kind}}, false);
    }
    answer(response, Json{{"trackId", ""}});
  });
  routes.Post("/frame", [this](const httplib::Request& request, httplib::Response& response) {
    receiveFrame(request, response);
  });
  routes.Get("/frame",
             [this](const httplib::Request& request, httplib::Response& response) { sendFrame(request, response); });
  routes.Post("/metadata", [this](const httplib::Request& request, httplib::Response& response) {
    const Json body = bodyOf(request);
    std::lock_guard lock(m_mutex);
    const auto found = m_participants.find(textOf(body, "session"));
    if (found == m_participants.end()) return answer(response, Json{{"error", "unknown session"}}, 404);
    found->second.metadata = textOf(body, "value");
    broadcast(found->second, Json{{"ev", "metadataChanged"}, {"value", found->second.metadata}}, false);
    answer(response, Json::object());
  });
  routes.Post("/leave", [this](const httplib::Request& request, httplib::Response& response) {
    leave(textOf(bodyOf(request), "session"));
    answer(response, Json::object());
  });
  routes.Get("/events", [this](const httplib::Request& request, httplib::Response& response) {
    const std::string session = request.get_param_value("session");
    // A missing or unreadable number gives 0, and since events are numbered from 1, that asks for
    // everything queued so far.
    const long after = std::atol(request.get_param_value("after").c_str());
    std::unique_lock lock(m_mutex);
    const auto pending = [&] {
      const auto found = m_participants.find(session);
      // An unknown session ends the wait at once, so a poll whose participant leaves meanwhile
      // gets its 404 without sitting out the ten seconds.
      if (found == m_participants.end()) return true;
      for (const Json& event : found->second.events) {
        if (event.value("seq", 0L) > after) return true;
      }
      return m_stopping;
    };
    m_changed.wait_for(lock, std::chrono::seconds(10), pending);
    const auto found = m_participants.find(session);
    if (found == m_participants.end()) return answer(response, Json{{"error", "unknown session"}}, 404);
    Json events = Json::array();
    // Events stay queued after they are sent, so a client that lost an answer can ask again with
    // the same number. After a time-out the list is empty.
    for (const Json& event : found->second.events) {
      if (event.value("seq", 0L) > after) events.push_back(event);
    }
    answer(response, Json{{"events", events}});
  });
  m_server->start();
}

MediaHub::~MediaHub() {
  {
    // The flag changes under the mutex so that a poll cannot check it, miss the change and then
    // fall asleep. The polls are woken before the server is taken down, since their handlers use
    // this object's members.
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_changed.notify_all();
  m_server.reset();
}

std::string MediaHub::url() const { return m_server->base(); }

// HMAC-SHA256 keyed with the secret's 64 hex characters, not its 32 raw bytes; the result is 64
// hex digits.
std::string MediaHub::sign(const std::string& payload) const {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  HMAC(EVP_sha256(), m_secret.data(), int(m_secret.size()), reinterpret_cast<const unsigned char*>(payload.data()),
       payload.size(), mac, &size);
  return hex(mac, size);
}

// The token is the hex of the JSON claims, a dot and the signature. For room "r" and identity "a"
// the claims take 27 bytes, which makes 54 + 1 + 64 = 119 characters.
std::string MediaHub::issueToken(const std::string& roomName, const std::string& identity) const {
  const std::string payload = Json{{"room", roomName}, {"identity", identity}}.dump();
  return hex(reinterpret_cast<const unsigned char*>(payload.data()), payload.size()) + "." + sign(payload);
}

bool MediaHub::verify(const std::string& token, std::string& roomName, std::string& identity) const {
  const std::size_t dot = token.rfind('.');
  if (token.empty() || dot == std::string::npos) return false;
  const std::string encoded = token.substr(0, dot);
  if (encoded.size() % 2 != 0) return false;
  std::string payload;
  for (std::size_t i = 0; i < encoded.size(); i += 2) {
    const std::string pair = encoded.substr(i, 2);
    // Only lower-case digits, as hex writes them, pass; this also keeps stoi from throwing or from
    // accepting a sign or a space.
    if (pair.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
    payload.push_back(char(std::stoi(pair, nullptr, 16)));
  }
  const std::string expected = sign(payload);
  const std::string given = token.substr(dot + 1);
  // CRYPTO_memcmp reads the same length from both sides, so the sizes are compared first. The
  // claims are parsed only once the signature matches.
  if (given.size() != expected.size() || CRYPTO_memcmp(given.data(), expected.data(), given.size()) != 0) return false;
  const Json claims = Json::parse(payload, nullptr, false);
  if (!claims.is_object()) return false;
  roomName = textOf(claims, "room");
  identity = textOf(claims, "identity");
  return !roomName.empty() && !identity.empty();
}

// The "subscribed" value depends on the viewer: an empty frame check matches nobody, not even
// another empty one. Needs the mutex held.
Json MediaHub::describe(const Participant& participant, const Participant& viewer) const {
  Json tracks = Json::array();
  for (const Track& track : participant.tracks) {
    tracks.push_back(Json{{"trackId", track.id},
                          {"kind", track.kind},
                          {"subscribed", !viewer.frameCheck.empty() && viewer.frameCheck == participant.frameCheck}});
  }
  return Json{{"identity", participant.identity}, {"metadata", participant.metadata}, {"tracks", tracks}};
}

Json MediaHub::join(const Json& body, int& status) {
  std::string roomName;
  std::string identity;
  if (!verify(textOf(body, "token"), roomName, identity)) {
    status = 401;
    return Json{{"error", "token refused"}};
  }
  std::lock_guard lock(m_mutex);
  Participant self;
  self.session = "S" + std::to_string(m_nextSession++);
  self.identity = identity;
  self.room = roomName;
  self.frameCheck = textOf(body, "frameCheck");
  Json others = Json::array();
  // The list is built before the newcomer is inserted, so it does not contain itself. Both happen
  // under one lock: a later change reaches the newcomer as an event, and none falls between the
  // list and the queue.
  for (const auto& [session, other] : m_participants) {
    if (other.room == roomName) others.push_back(describe(other, self));
  }
  m_participants.emplace(self.session, self);
  broadcast(self, Json{{"ev", "participantConnected"}}, false);
  return Json{{"session", self.session}, {"identity", identity}, {"participants", others}};
}

// Call with the mutex held. Numbers come from one counter for the whole hub: with 5 next and two
// recipients, they get 5 and 6. Each queue therefore rises but may have gaps, which are not lost
// events.
void MediaHub::broadcast(const Participant& from, Json event, bool subscription) {
  event["identity"] = from.identity;
  for (auto& [session, other] : m_participants) {
    if (session == from.session || other.room != from.room) continue;
    if (subscription && (other.frameCheck.empty() || other.frameCheck != from.frameCheck)) continue;
    Json copy = event;
    copy["seq"] = m_nextSeq++;
    other.events.push_back(std::move(copy));
  }
  // Wakes the polls even when nobody received the event: leave relies on it to end the departed
  // participant's own poll.
  m_changed.notify_all();
}

void MediaHub::leave(const std::string& session) {
  std::lock_guard lock(m_mutex);
  const auto found = m_participants.find(session);
  if (found == m_participants.end()) return;
  // broadcast needs the room and identity after the entry is gone, hence the copy. The others get
  // one disconnect event and none for the single tracks. An unknown session is ignored, so leaving
  // twice is harmless.
  const Participant gone = found->second;
  m_participants.erase(found);
  broadcast(gone, Json{{"ev", "participantDisconnected"}}, false);
}

void MediaHub::receiveFrame(const httplib::Request& request, httplib::Response& response) {
  const std::string kind = request.get_param_value("kind");
  std::lock_guard lock(m_mutex);
  const auto found = m_participants.find(request.get_param_value("session"));
  if (found == m_participants.end()) return answer(response, Json{{"error", "unknown session"}}, 404);
  for (Track& track : found->second.tracks) {
    if (track.kind != kind || (kind != "video" && kind != "screen")) continue;
    track.frame = request.body;
    // The new frame replaces the old one, so a slow viewer skips pictures. The number is hub-wide:
    // a track switched off and on again continues above the numbers a viewer has already seen, and
    // its poll does not wait in vain.
    track.frameSeq = m_nextFrame++;
    m_changed.notify_all();
    return answer(response, Json::object());
  }
  answer(response, Json{{"error", "no such track"}}, 404);
}

void MediaHub::sendFrame(const httplib::Request& request, httplib::Response& response) {
  const std::string session = request.get_param_value("session");
  const std::string identity = request.get_param_value("identity");
  const std::string kind = request.get_param_value("kind");
  const long after = std::atol(request.get_param_value("after").c_str());
  std::unique_lock lock(m_mutex);
  // The publisher's track, looked up anew after every wait: it may have gone meanwhile.
  enum class Found { track, noTrack, refused };
  const Track* track = nullptr;
  // Must run with the mutex held, and track is valid only until it is released. The frame check is
  // compared before the tracks, so a differing one is refused even if the publisher has no track
  // of that kind.
  const auto lookUp = [&]() -> Found {
    track = nullptr;
    const auto viewer = m_participants.find(session);
    if (viewer == m_participants.end()) return Found::noTrack;
    for (const auto& [key, publisher] : m_participants) {
      if (publisher.room != viewer->second.room || publisher.identity != identity || key == session) continue;
      if (!m_framesToAnyone &&
          (viewer->second.frameCheck.empty() || viewer->second.frameCheck != publisher.frameCheck)) {
        return Found::refused;
      }
      for (const Track& candidate : publisher.tracks) {
        if (candidate.kind == kind) {
          track = &candidate;
          return Found::track;
        }
      }
    }
    return Found::noTrack;
  };
  // A viewer that has frame 4 waits while the track is at 4 and wakes when 6 arrives. The order in
  // the condition matters: track is set only if lookUp found one.
  m_changed.wait_for(lock, std::chrono::seconds(10),
                     [&] { return m_stopping || lookUp() != Found::track || track->frameSeq > after; });
  // Looked up once more because a stopping hub ends the wait without calling lookUp, which would
  // leave track unset or stale.
  switch (lookUp()) {
    case Found::refused: return answer(response, Json{{"error", "frame check differs"}}, 403);
    case Found::noTrack: return answer(response, Json{{"error", "no such track"}}, 404);
    case Found::track: break;
  }
  // Reached after a time-out or when the hub stops. A track without a frame has number 0, so it
  // also ends here for a request from 0.
  if (track->frameSeq <= after) {
    response.status = 204;
    return;
  }
  response.status = 200;
  response.set_header("X-Frame-Seq", std::to_string(track->frameSeq));
  response.set_content(track->frame, "application/octet-stream");
}

std::vector<std::string> MediaHub::participants(const std::string& roomName) const {
  std::lock_guard lock(m_mutex);
  std::vector<std::string> found;
  // An identity that joined twice is listed twice, as each join makes its own session.
  for (const auto& [session, participant] : m_participants) {
    if (participant.room == roomName) found.push_back(participant.identity);
  }
  return found;
}

std::string MediaHub::lastFrame(const std::string& roomName, const std::string& identity,
                                const std::string& kind) const {
  std::lock_guard lock(m_mutex);
  for (const auto& [session, participant] : m_participants) {
    if (participant.room != roomName || participant.identity != identity) continue;
    for (const Track& track : participant.tracks) {
      if (track.kind == kind) return track.frame;
    }
  }
  return {};
}

// Changes only what sendFrame hands out; events and the "subscribed" value still follow the frame
// check. Switching it off wakes waiting viewers whose check differs, and they are refused at once.
void MediaHub::handFramesToAnyone(bool on) {
  std::lock_guard lock(m_mutex);
  m_framesToAnyone = on;
  m_changed.notify_all();
}

}  // namespace diz::testing
