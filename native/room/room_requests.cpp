/*
 * Sends the room operations' requests through the shared client, with the tuned timeout on each. A
 * missing resource is treated as an answer by remove and getUnlessMissing; other errors pass on
 * unchanged. State is read and written through one path builder, and only the state write goes
 * through the retrying helper.
 */
#include "room/room_requests.h"

#include "event/json_fields.h"
#include "net/json.h"
#include "runtime/native_error.h"
#include "timeline/server_call.h"

namespace diz::native {
namespace {

// Both parts must match: a 404 with another code, such as M_UNRECOGNIZED for an endpoint the
// server does not know, stays an error and is not read as "nothing there".
bool isNotFound(const net::MatrixError& e) { return e.status() == 404 && e.errcode() == "M_NOT_FOUND"; }

// An empty state key drops the last segment, so the path ends in the type. Other keys are escaped,
// because characters such as a slash would change the path.
std::string statePath(const std::string& roomId, const std::string& type, const std::string& stateKey) {
  std::string path = clientPath({"/rooms/", roomId, "/state/", type});
  if (!stateKey.empty()) path += "/" + net::MatrixClient::escape(stateKey);
  return path;
}

}  // namespace

// Only the timeout is set; the other options keep their defaults.
net::CallOptions RoomRequests::options() const {
  net::CallOptions o;
  o.timeout = m_tuning.requestTimeout;
  return o;
}

Json RoomRequests::get(const std::string& path) const { return m_client.get(path, {}, options()); }

Json RoomRequests::post(const std::string& path, const Json& body) const {
  return m_client.post(path, body, options());
}

Json RoomRequests::put(const std::string& path, const Json& body) const { return m_client.put(path, body, options()); }

bool RoomRequests::remove(const std::string& path) const {
  try {
    m_client.call("DELETE", path, {}, nullptr, options());
    return true;
  } catch (const net::MatrixError& e) {
    if (isNotFound(e)) return false;
    // A bare throw passes on the original exception with its type, status and code.
    throw;
  }
}

std::optional<Json> RoomRequests::getUnlessMissing(const std::string& path) const {
  try {
    return get(path);
  } catch (const net::MatrixError& e) {
    if (isNotFound(e)) return std::nullopt;
    throw;
  }
}

std::string RoomRequests::putState(const std::string& roomId, const std::string& type, const std::string& stateKey,
                                   const Json& content) const {
  // Checked ahead of the write, so content the check rejects is never sent.
  checkContentSize(content, "Zustandsinhalt");
  const Json answer = putWithRetries(m_client, statePath(roomId, type, stateKey), content, m_tuning);
  const auto eventId = nonEmptyText(jsonString(answer, "event_id"));
  // The write may have taken effect even so. Repeating it sets the same state again.
  if (!eventId) throw NativeError("Zustand schreiben: Antwort des Servers ohne event_id");
  return *eventId;
}

std::optional<Json> RoomRequests::stateContent(const std::string& roomId, const std::string& type,
                                               const std::string& stateKey) const {
  return getUnlessMissing(statePath(roomId, type, stateKey));
}

}  // namespace diz::native
