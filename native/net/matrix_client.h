// The Matrix client-server API (v3) of one account on one home server: authenticated JSON
// requests, media, and the error texts that the client above decides by.
#pragma once

#include "net/answer_limits.h"
#include "net/http_client.h"
#include "net/json_fwd.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace diz::native::net {

// The server answered with a Matrix error. The text carries the phrase the client treats as a
// refusal and the code marker it classifies by:
//   "the server returned an error: HTTP 403 M_FORBIDDEN: <error> [DIZ_ERRCODE=M_FORBIDDEN]"
// followed, only when the answer has them, by " [DIZ_RETRY_AFTER_MS=<ms>]" (how long a rate
// limit asks to wait) and " [DIZ_SOFT_LOGOUT=1]" (the token ended, the device may sign in
// again and keep its data). An error status without a Matrix error body gives "Server
// antwortete HTTP <status>: <start of body>" (no refusal phrase: it is a fault of the path, not
// an answer), with the wait marker when a Retry-After header asks for one.
class MatrixError : public std::runtime_error {
 public:
  MatrixError(long status, std::string errcode, std::string error, const std::string& text,
              std::optional<std::int64_t> retryAfterMs = std::nullopt, bool softLogout = false,
              std::string interactiveAuth = {})
      : std::runtime_error(text),
        m_status(status),
        m_errcode(std::move(errcode)),
        m_error(std::move(error)),
        m_retryAfterMs(retryAfterMs),
        m_softLogout(softLogout),
        m_interactiveAuth(std::move(interactiveAuth)) {}
  long status() const { return m_status; }
  const std::string& errcode() const { return m_errcode; }  // empty without a Matrix body
  const std::string& error() const { return m_error; }
  // From "retry_after_ms" of the body, else from the Retry-After header.
  std::optional<std::int64_t> retryAfterMs() const { return m_retryAfterMs; }
  bool softLogout() const { return m_softLogout; }
  // A 401 that asks for user-interactive auth: the compact JSON of its body (flows, params,
  // session, completed); empty for every other answer. Never part of the text.
  const std::string& interactiveAuth() const { return m_interactiveAuth; }
  // The server does not know the path: M_UNRECOGNIZED, or a bare 404 or 405 from a proxy (how
  // servers without authenticated media answer its paths).
  bool unknownPath() const {
    return m_errcode == "M_UNRECOGNIZED" || (m_errcode.empty() && (m_status == 404 || m_status == 405));
  }

 private:
  long m_status;
  std::string m_errcode;
  std::string m_error;
  std::optional<std::int64_t> m_retryAfterMs;
  bool m_softLogout;
  std::string m_interactiveAuth;
};

struct CallOptions {
  std::chrono::milliseconds timeout{60000};  // one attempt's whole transfer
  const std::atomic<bool>* abort = nullptr;  // also ends a wait for the rate limit
  std::function<void(std::uint64_t sent, std::uint64_t total)> onUploadProgress;
  // What a media download may weigh; a JSON answer is bounded by `answer` instead.
  std::size_t maxResponseBytes = kDefaultMaxResponseBytes;
  AnswerLimits answer;
  // Passwords and the like that the request carries besides the access token. The body of an
  // error answer to such a request is never quoted, and none of them appears in a text.
  std::vector<std::string> secrets;
  // A 429 that names a wait is repeated after that wait, as long as the waits of the call add
  // up to no more than this; a longer one throws the MatrixError at once.
  std::chrono::milliseconds rateLimitWait{60000};
};

using Query = std::vector<std::pair<std::string, std::string>>;

class MatrixClient {
 public:
  // homeServer: base address, e.g. "https://matrix.example.org" (no trailing slash needed).
  MatrixClient(std::shared_ptr<HttpClient> http, std::string homeServer, std::string accessToken = {});

  const std::string& homeServer() const { return m_homeServer; }
  void setAccessToken(std::string token);
  bool hasAccessToken() const;

  // path starts with "/_matrix/...", its variable segments already escaped with escape().
  // Answers the decoded JSON body (an empty object for an empty body). Throws MatrixError on an
  // error status, TransportError when no answer came (kind Aborted also when the abort flag
  // ended a wait for the rate limit), std::runtime_error for a body that is not JSON or exceeds
  // options.answer (nesting, number of values; its size ends the transfer). Every
  // request of this class waits out a rate limit as CallOptions::rateLimitWait allows.
  Json call(std::string_view method, const std::string& path, const Query& query = {}, const Json* body = nullptr,
            const CallOptions& options = {}) const;
  Json get(const std::string& path, const Query& query = {}, const CallOptions& options = {}) const;
  // get() whose 2xx body is first offered to take, which may read it its own way (true): the
  // call then answers null. A body take leaves is answered as get() answers it.
  Json getUnlessTaken(const std::string& path, const Query& query, const CallOptions& options,
                      const std::function<bool(std::string& body)>& take) const;
  Json post(const std::string& path, const Json& body, const CallOptions& options = {}) const;
  Json put(const std::string& path, const Json& body, const CallOptions& options = {}) const;

  // Media: upload answers the mxc URI; download answers the bytes (and the content type).
  std::string upload(const std::string& bytes, const std::string& fileName, const std::string& mimeType,
                     const CallOptions& options = {}) const;
  std::pair<std::string, std::string> download(const std::string& mxcUri, const CallOptions& options = {}) const;

  // GET of a binary answer (media): the body and its content type, with the error forms and
  // rate-limit waits of call(). authorised false sends no token (the older media paths).
  std::pair<std::string, std::string> getBytes(const std::string& path, const Query& query, bool authorised,
                                               const CallOptions& options = {}) const;

  // A transaction id unique for this process and client ("diz" + time + counter).
  std::string newTransactionId() const;

  // Percent-encodes one URL path segment or query value (everything but unreserved characters).
  static std::string escape(std::string_view segment);

 private:
  Json callTaking(std::string_view method, const std::string& path, const Query& query, const Json* body,
                  const CallOptions& options, const std::function<bool(std::string& body)>& take) const;

  std::shared_ptr<HttpClient> m_http;
  std::string m_homeServer;
  mutable std::mutex m_tokenLock;
  std::string m_accessToken;
};

}  // namespace diz::native::net
