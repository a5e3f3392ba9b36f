#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/backend_enums.h"
#include "backend/base/json.h"
#include "backend/base/lifetime_token.h"
#include "backend/services/room_key_service.h"
#include "bridge/native_handle.h"

#include "base/diz_error.h"

#include <QCoroTask>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

namespace diz::backend {

class PreferencesStore;

// Neither a passkey nor the provider's re-confirmation authorised the key reset; the password
// is the way left. Carries the last failure of those ways (none when neither was offered).
class KeyResetNeedsPasswordError : public DizError {
 public:
  explicit KeyResetNeedsPasswordError(std::optional<QString> lastFailure);
  std::optional<QString> lastFailure() const { return m_lastFailure; }

 private:
  std::optional<QString> m_lastFailure;
};

// The forms a typed backup key is tried in, in order and each once: as typed (trimmed), in
// canonical form (no white space or "-", upper case), without white space.
QStringList restoreCandidateTexts(const QString& key);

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
    // The vault's rings to and from the account's secret storage under a recovery key.
    std::function<QCoro::Task<void>(QString recoveryKey)> syncVaultSecrets{};
    // The ids of the vault rings of the joined spaces (the old backup key is invalidated for them).
    std::function<QStringList()> vaultRingIds{};
    // Fetches the rooms' older messages again after keys came.
    std::function<void()> retriggerBackfill{};
  };

  // The app server's key reset and the ways to authorise it; an empty way is not offered.
  struct KeyResetStart {
    Json options;
    // "x-auth-session"; empty when the answer had none.
    QString session;
  };
  struct KeyResetWays {
    std::function<std::optional<QString>()> accessToken;
    std::function<QCoro::Task<KeyResetStart>()> begin;
    // The passkey ceremony over the options, then the finish with its assertion and the session.
    std::function<QCoro::Task<void>(QString session, Json passkeyOptions)> passkey;
    // The provider's re-confirmation ("google" or "apple"), then the finish with its proof.
    std::function<QCoro::Task<void>(QString provider)> social;
  };

  static constexpr std::chrono::seconds kSessionWait{30};
  static constexpr std::chrono::seconds kBackupSetupLimit{60};
  static constexpr std::chrono::seconds kSigningLimit{60};
  static constexpr std::chrono::seconds kFollowUpLimit{30};
  // Set after the server demanded a fresh sign-in for the signing key; run after the next one.
  static inline const QString kPendingRenewalKey = QStringLiteral("diz_signatur_erneuern_offen");

  explicit CryptoService(Functions functions) : m_functions(std::move(functions)) {}

  const Functions& functions() const { return m_functions; }
  void setKeyResetWays(KeyResetWays ways) { m_keyReset = std::move(ways); }
  // Where the pending signing key renewal is marked.
  void setPreferences(std::shared_ptr<PreferencesStore> preferences) { m_preferences = std::move(preferences); }
  std::shared_ptr<PreferencesStore> preferences() const { return m_preferences; }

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
  // Sets up or renews the backup; answers the new recovery key. The vault's rings are then
  // stored under it and only after that the old key is invalidated, in the background.
  QCoro::Task<QString> renewBackup(std::optional<QString> passphrase);
  // Opens the backup on this device with a typed recovery key, code or passphrase: the raw,
  // the canonical and the blank-free form, each once. Signs the device, fetches the vault's
  // rings from the secret storage and the rooms' older messages again.
  QCoro::Task<void> restoreBackup(QString key);
  // Signs this device with the account's signing identity; failures are only counted.
  QCoro::Task<void> signDevice();
  // False without a native side; true unless the native state says the identity is missing.
  QCoro::Task<bool> hasSigningIdentity();
  // What the native state says of the signing identity: whether the account has one and
  // whether this device holds it (until then its own other devices count as unverified here).
  struct SigningStand {
    bool identity = true;
    bool heldHere = true;
  };
  QCoro::Task<SigningStand> signingStand();
  // Moves the existing backup under the new code (operation 77), or sets up a fresh one when
  // renewing or when there is none.
  QCoro::Task<void> mergeRecoveryKit(QString newCode, bool renew, std::optional<QString> oldSecret);
  // A new signing identity: with a password through operation 86; otherwise after a reset of
  // the old identity authorised by a passkey or the provider (KeyResetNeedsPasswordError when
  // neither could), through operation 85. Answers the native status text.
  QCoro::Task<QString> renewSigningKey(std::optional<QString> password = std::nullopt);
  // For a caller that goes on with this service across its own waits.
  LifetimeGuard lifetimeGuard() const { return m_lifetime.guard(); }
  // After a sign-in: the renewal marked as pending runs; the mark goes only when it succeeded.
  QCoro::Task<void> runPendingSigningKeyRenewal();

 private:
  QCoro::Task<void> describeWith(bridge::DizSpiegel handle, QString roomId);
  QCoro::Task<void> renewalFollowUp(QString recoveryKey, std::optional<QString> previousKeyId);
  QCoro::Task<void> invalidateOldKey(bridge::DizSpiegel handle, std::optional<QString> previousKeyId);
  QCoro::Task<void> signWith(bridge::DizSpiegel handle);
  // The reset of the old identity; false when it was not made (no token, or a failure that
  // lets the renewal go on without it).
  QCoro::Task<bool> resetSigningIdentity();
  // Counts and notes a failed key request; the caller passes the error on.
  void reportFailure(const QString& operation, const std::exception_ptr& error) const;

  Functions m_functions;
  KeyResetWays m_keyReset;
  std::shared_ptr<PreferencesStore> m_preferences;
  LifetimeToken m_lifetime{"CryptoService"};
};

}  // namespace diz::backend
