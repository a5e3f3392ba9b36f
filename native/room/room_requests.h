// The requests of the room operations on one account's home server, over the core's one API
// client (its rate-limit waits included). Failures are the client's net errors; the operations
// turn them into NativeError with serverCall (timeline/server_call.h).
#pragma once

#include "net/json_fwd.h"
#include "net/matrix_client.h"
#include "timeline/timeline_tuning.h"

#include <optional>
#include <string>

namespace diz::native {

class RoomRequests {
 public:
  RoomRequests(const net::MatrixClient& client, std::string ownUserId, TimelineTuning tuning = {})
      : m_client(client), m_ownUserId(std::move(ownUserId)), m_tuning(tuning) {}

  const std::string& ownUserId() const { return m_ownUserId; }

  // path from clientPath(); each answers the body.
  Json get(const std::string& path) const;
  // Sent once: a repeated membership change or report is not the same request twice.
  Json post(const std::string& path, const Json& body) const;
  Json put(const std::string& path, const Json& body) const;
  // False when the server had nothing there (404 M_NOT_FOUND).
  bool remove(const std::string& path) const;
  // GET that answers none for 404 M_NOT_FOUND (no such state event or account data).
  std::optional<Json> getUnlessMissing(const std::string& path) const;

  // PUT /rooms/{roomId}/state/{type}/{stateKey}: writing the same state again sets the same
  // state, so a transient failure is repeated. Answers the event id.
  std::string putState(const std::string& roomId, const std::string& type, const std::string& stateKey,
                       const Json& content) const;
  // The content of one state event; none when the room has no such event.
  std::optional<Json> stateContent(const std::string& roomId, const std::string& type,
                                   const std::string& stateKey) const;

 private:
  net::CallOptions options() const;

  const net::MatrixClient& m_client;
  const std::string m_ownUserId;
  const TimelineTuning m_tuning;
};

}  // namespace diz::native
