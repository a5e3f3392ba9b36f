#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/backend_enums.h"
#include "backend/base/lifetime_token.h"
#include "backend/services/room_key_service.h"
#include "bridge/native_handle.h"

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace diz::backend {

// The backend's seventh service: the mirror functions it is composed with, the room keys of
// undecryptable messages through the native core's room encryption (operations 68, 73, 91 and 93),
// and the message key backup (operations 78, 80 and 84).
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
    // The time limits run on it.
    Clock clock{};
  };

  static constexpr std::chrono::seconds kSessionWait{30};
  static constexpr std::chrono::seconds kBackupSetupLimit{60};

  explicit CryptoService(Functions functions) : m_functions(std::move(functions)) {}

  const Functions& functions() const { return m_functions; }

  // The mirror handle, waiting up to kSessionWait for the mirror to come up.
  QCoro::Task<std::optional<bridge::DizSpiegel>> awaitNativeSession();

  QCoro::Task<MissingKeysResult> requestMissingKeys(QString roomId) override;
  QCoro::Task<void> describeUndecryptable(QString roomId) override;
  QCoro::Task<void> prepareRoom(QString roomId) override;
  // Drops the room's outgoing key session so the next message goes with a new one; true when
  // one was dropped. Without a native side, or when the core fails, NoSdkPathError.
  QCoro::Task<bool> discardRoomSession(QString roomId);

  // None without a handle; a query that fails is BackupStateUnknownError, never none.
  QCoro::Task<DizBackupState> backupState();
  QCoro::Task<bool> isBackupReady();
  // The backup secured by the recovery code at sign-up: none when one is already ready here;
  // a backup on the server that is not open here is never replaced (BackupAlreadyOnServerError).
  QCoro::Task<std::optional<QString>> createKitBackup(QString normalizedCode);
  // Sets up or renews the backup; answers the new recovery key.
  QCoro::Task<QString> renewBackup(std::optional<QString> passphrase);

 private:
  QCoro::Task<void> describeWith(bridge::DizSpiegel handle, QString roomId);
  // Counts and notes a failed key request; the caller passes the error on.
  void reportFailure(const QString& operation, const std::exception_ptr& error) const;

  Functions m_functions;
  LifetimeToken m_lifetime{"CryptoService"};
};

}  // namespace diz::backend
