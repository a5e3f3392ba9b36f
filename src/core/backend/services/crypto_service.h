#pragma once

#include "backend/base/lifetime_token.h"
#include "backend/services/room_key_service.h"
#include "native_handle.h"

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace diz::backend {

// The backend's seventh service: the mirror functions it is composed with, and the room keys of
// undecryptable messages through the native core's room encryption (operations 68, 73 and 93).
class CryptoService : public RoomKeyService {
 public:
  // Waits at most the limit for the mirror's ready signal; true when it came.
  using ReadyWait = std::function<QCoro::Task<bool>(std::chrono::milliseconds limit)>;

  struct Functions {
    std::function<bool()> mirrorExistsCheck;
    std::function<std::optional<bridge::DizSpiegel>()> mirrorHandle;
    std::function<QCoro::Task<void>()> mirrorReady;
    // Empty: the native side is only there when a handle is.
    ReadyWait mirrorReadyWithin{};
  };

  static constexpr std::chrono::seconds kSessionWait{30};

  explicit CryptoService(Functions functions) : m_functions(std::move(functions)) {}

  const Functions& functions() const { return m_functions; }

  // The mirror handle, waiting up to kSessionWait for the mirror to come up.
  QCoro::Task<std::optional<bridge::DizSpiegel>> awaitNativeSession();

  QCoro::Task<MissingKeysResult> requestMissingKeys(QString roomId) override;
  QCoro::Task<void> describeUndecryptable(QString roomId) override;
  QCoro::Task<void> prepareRoom(QString roomId) override;

 private:
  QCoro::Task<void> describeWith(bridge::DizSpiegel handle, QString roomId);
  // Counts and notes a failed key request; the caller passes the error on.
  void reportFailure(const QString& operation, const std::exception_ptr& error) const;

  Functions m_functions;
  LifetimeToken m_lifetime{"CryptoService"};
};

}  // namespace diz::backend
