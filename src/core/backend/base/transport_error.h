#pragma once

#include "base/diz_error.h"

namespace diz::backend {

// A request that did not get an answer from the server: the socket failed (also as the HTTP
// client reports it with the request's address), the TLS handshake failed, the HTTP exchange
// broke, or a time-out ran out. Classified as a network error.
class TransportError : public DizError {
 public:
  enum class Kind { Socket, TlsHandshake, HttpProtocol, Timeout };
  TransportError(Kind kind, QString message) : DizError(std::move(message)), m_kind(kind) {}
  Kind kind() const { return m_kind; }

 private:
  Kind m_kind;
};

}  // namespace diz::backend
