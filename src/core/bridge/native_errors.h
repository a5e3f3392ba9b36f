#pragma once

#include "base/diz_error.h"

#include <QtGlobal>

#include <optional>

namespace diz::bridge {

// The native side reported a failure. Its text is the native error text unchanged: callers
// decide by substrings of it (Matrix error codes, "the server returned an error", ...).
class NativeError : public DizError {
 public:
  explicit NativeError(QString nativeText) : DizError(nativeText), m_nativeText(std::move(nativeText)) {}
  QString nativeText() const { return m_nativeText; }

  // The wait a server's rate limit asked for, from the marker " [DIZ_RETRY_AFTER_MS=<ms>]".
  std::optional<qint64> retryAfterMs() const;
  // The server ended the token but the device may sign in again and keep its data: the marker
  // " [DIZ_SOFT_LOGOUT=1]".
  bool softLogout() const;

 private:
  QString m_nativeText;
};

// The native side panicked while running the operation.
class NativePanic : public DizError {
 public:
  explicit NativePanic(QString panicMessage)
      : DizError(QStringLiteral("NativePanic: ") + panicMessage), m_panicMessage(std::move(panicMessage)) {}
  QString panicMessage() const { return m_panicMessage; }

 private:
  QString m_panicMessage;
};

// The reply could not be turned into a result: an error for an operation without error
// decoder, an unknown action code, a closed stream, or a malformed frame.
class BridgeFailure : public DizError {
 public:
  enum class Kind { UndecodableError, UnknownAction, StreamClosed, MalformedReply };
  BridgeFailure(Kind kind, QString text) : DizError(std::move(text)), m_kind(kind) {}
  Kind kind() const { return m_kind; }

 private:
  Kind m_kind;
};

}  // namespace diz::bridge
