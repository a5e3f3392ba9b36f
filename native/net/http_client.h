// One HTTP(S) client over libcurl. It trusts exactly the root certificates it is given and none
// of the system's; plain http is accepted only for loopback hosts (tests, local servers).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace diz::native::net {

// What an answer may weigh unless the request allows more.
inline constexpr std::size_t kDefaultMaxResponseBytes = std::size_t{64} << 20;

struct HttpRequest {
  std::string method = "GET";
  std::string url;                   // absolute
  std::vector<std::string> headers;  // "Name: value"
  std::string body;
  std::chrono::milliseconds timeout{60000};  // the whole transfer
  const std::atomic<bool>* abort = nullptr;  // polled while the transfer runs, as is the shutdown of the runtime
  std::function<void(std::uint64_t sent, std::uint64_t total)> onUploadProgress;
  std::size_t maxResponseBytes = kDefaultMaxResponseBytes;
};

struct HttpResponse {
  long status = 0;
  std::string body;
  std::string contentType;
  // The final answer's header lines, names in lower case, in the order received.
  std::vector<std::pair<std::string, std::string>> headers;

  // The first value of a header (name in any case); empty when absent.
  std::string header(std::string_view name) const;
};

enum class TransportFailure { Timeout, Aborted, Tls, Connect, TooLarge, Refused, Other };

// The request never got a complete answer. Texts start with "Netzwerkfehler"; a time-out says
// "Zeitüberschreitung".
class TransportError : public std::runtime_error {
 public:
  TransportError(TransportFailure kind, const std::string& text) : std::runtime_error(text), m_kind(kind) {}
  TransportFailure kind() const { return m_kind; }

 private:
  TransportFailure m_kind;
};

class HttpClient {
 public:
  // rootCertificatesPem: the only trusted roots. Empty list: only loopback plain http works.
  explicit HttpClient(const std::vector<std::string>& rootCertificatesPem);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Thread-safe; each call uses its own transfer. Transfers one after the other reuse the
  // client's open connections, and new connections resume its TLS sessions. Throws
  // TransportError.
  HttpResponse perform(const HttpRequest& request) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace diz::native::net
