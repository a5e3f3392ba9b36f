// A loopback media hub: the media server of calls for tests and for running the app offline.
// Rooms by name, participants joined with a token the hub signed, the publications of each
// participant seen by the others, and a track delivered only to those whose frame check (a
// keyed hash of the room name under the call's frame key, never the key itself) matches the
// publisher's. It carries no sound; pictures travel as frames of a published camera or screen
// track: the publisher sends each frame (a JPEG picture sealed under the call's key, opaque to the
// hub), and only a participant whose frame check matches the publisher's gets it.
//
// Its HTTP interface on 127.0.0.1 (plain http; JSON bodies unless named):
//   POST /join {token, frameCheck}         -> {session, identity, participants: [...]}; 401 for a
//                                             refused token
//   POST /publish {session, kind, on}      kind "audio", "video" or "screen"; -> {trackId} (the
//                                             track published, "" when switched off)
//   POST /metadata {session, value}
//   POST /leave {session}
//   GET  /events?session=S&after=N         long poll: {events: [{seq, ev, identity, trackId, kind}]}
//   POST /frame?session=S&kind=K           body: one sealed frame of the own track of kind K
//                                             ("video" or "screen"); 404 without that track
//   GET  /frame?session=S&identity=I&kind=K&after=N
//                                          long poll (10 s) for the newest frame of I's track of
//                                             kind K whose number is above N: the frame's body with
//                                             the header X-Frame-Seq; 204 when none came, 403 for
//                                             another frame check, 404 without that track
#pragma once

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace diz::testing {

class LoopbackServer;

class MediaHub {
 public:
  MediaHub();
  ~MediaHub();
  MediaHub(const MediaHub&) = delete;
  MediaHub& operator=(const MediaHub&) = delete;

  // "http://127.0.0.1:<port>": the address a token names.
  std::string url() const;
  // A token for the room and the participant's identity, signed with the hub's secret.
  std::string issueToken(const std::string& roomName, const std::string& identity) const;
  // The identities in the room now.
  std::vector<std::string> participants(const std::string& roomName) const;
  // The bytes of the newest frame of the identity's track of that kind in the room ("" when none
  // came): what the hub holds of a picture.
  std::string lastFrame(const std::string& roomName, const std::string& identity, const std::string& kind) const;
  // A hostile hub: frames go to every participant of the room, whatever its frame check.
  void handFramesToAnyone(bool on);

 private:
  struct Track {
    std::string id;
    std::string kind;
    // The newest frame the publisher sent, and its number (0: none yet).
    std::string frame;
    long frameSeq = 0;
  };
  struct Participant {
    std::string session;
    std::string identity;
    std::string room;
    std::string frameCheck;
    std::string metadata;
    std::vector<Track> tracks;
    std::vector<nlohmann::json> events;
  };

  nlohmann::json join(const nlohmann::json& body, int& status);
  // Adds the event to every other participant of the room; subscription events only to those
  // whose frame check matches.
  void broadcast(const Participant& from, nlohmann::json event, bool subscription);
  nlohmann::json describe(const Participant& participant, const Participant& viewer) const;
  bool verify(const std::string& token, std::string& roomName, std::string& identity) const;
  std::string sign(const std::string& payload) const;
  void leave(const std::string& session);
  void receiveFrame(const httplib::Request& request, httplib::Response& response);
  void sendFrame(const httplib::Request& request, httplib::Response& response);

  std::string m_secret;
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::map<std::string, Participant> m_participants;
  long m_nextSeq = 1;
  long m_nextSession = 1;
  long m_nextTrack = 1;
  long m_nextFrame = 1;
  bool m_stopping = false;
  bool m_framesToAnyone = false;
  std::unique_ptr<LoopbackServer> m_server;
};

}  // namespace diz::testing
