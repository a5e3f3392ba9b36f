/*
 * Builds JSON replies and gives handlers their view of a request, parsing the body only when it is
 * first asked for. It keeps references to the request and the lock, so both must outlive the call.
 */
#include "call.h"

#include "matrix_error.h"

namespace diz::testing::homeserver {

Reply Reply::json(const Json& body, int status) {
  Reply reply;
  reply.status = status;
  reply.body = body.dump();
  return reply;
}

Call::Call(const httplib::Request& request, std::vector<std::string> params, std::unique_lock<std::mutex>& lock)
    : m_request(request), m_params(std::move(params)), m_lock(lock) {}

std::optional<std::string> Call::query(const std::string& name) const {
  if (!m_request.has_param(name.c_str())) return std::nullopt;
  return m_request.get_param_value(name.c_str());
}

std::string Call::header(const std::string& name) const { return m_request.get_header_value(name.c_str()); }

const Json& Call::body() {
  // The parsed body is kept, so references into it stay good across later calls; a failed parse is
  // not kept and throws again.
  if (!m_body) {
    if (m_request.body.empty()) {
      m_body = Json::object();
    } else {
      // The false makes bad input come back as a discarded value instead of an exception.
      Json parsed = Json::parse(m_request.body, nullptr, false);
      if (parsed.is_discarded()) throw MatrixError(400, "M_NOT_JSON", "Content not JSON.");
      if (!parsed.is_object()) throw MatrixError::badJson("Content must be a JSON object.");
      m_body = std::move(parsed);
    }
  }
  return *m_body;
}

void Call::setCaller(UserDevice caller, std::string token) {
  m_caller = std::move(caller);
  m_token = std::move(token);
}

// Needs setCaller first, since caller() reads the optional unchecked.
void Call::requireSelf(const std::string& userId, const char* what) const {
  if (caller().userId != userId) throw MatrixError::forbidden(std::string("Cannot ") + what + " for other users.");
}

}  // namespace diz::testing::homeserver
