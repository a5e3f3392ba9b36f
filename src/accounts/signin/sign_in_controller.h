#pragma once

#include "accounts/signin/matrix_login.h"
#include "backend/base/lifetime_token.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace diz::log {
class DebugLog;
}

namespace diz::accounts {

// The app-wide controller of signing in: by password (with the second factor's code step) and
// by login token (after a passkey, an external sign-in or a registration). A successful login
// is handed to the native core, the session's services are started, the first sync is awaited
// when none was seen, and the account's device limit is applied. What belongs to other areas
// (services, privacy switches, the device list, sign-out, the user text of a failure) comes in
// through the slots of `Hooks`; an empty slot is skipped.
class SignInController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the sign-in composition")
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorTextOrEmpty NOTIFY changed)
  Q_PROPERTY(bool totpRequired READ totpRequired NOTIFY changed)
  Q_PROPERTY(bool deviceNeedsConfirmation READ deviceNeedsConfirmation NOTIFY changed)
  Q_PROPERTY(bool signingOut READ signingOut NOTIFY changed)
  // Signed in, the first sync of the account runs: the screen says that the chats are loading.
  Q_PROPERTY(bool loadingChats READ loadingChats NOTIFY changed)

 public:
  struct Hooks {
    // The session to the native core (SessionHandOver::handOverSession).
    std::function<QCoro::Task<void>(LoginSession)> handOverSession;
    std::function<void()> startAfterSignIn;
    std::function<void()> reloadPrivacySettings;
    // Waits for the first sync unless one was seen already.
    std::function<QCoro::Task<void>()> awaitFirstSyncIfNeeded;
    // This installation is in the account's device list, or the list has room.
    std::function<QCoro::Task<bool>()> withinDeviceLimit;
    std::function<QCoro::Task<void>()> recordThisDevice;
    std::function<QCoro::Task<void>()> signOut;
    // The general user text of a failure; the failure's own text when empty.
    std::function<QString(const std::exception_ptr&)> userErrorText;
  };

  SignInController(std::shared_ptr<MatrixLogin> login, Hooks hooks, log::DebugLog* log = nullptr,
                   QObject* parent = nullptr);

  // Also while the chats load after the sign-in: the screen takes no second sign-in meanwhile.
  bool busy() const { return m_busy || m_loadingChats; }
  bool loadingChats() const { return m_loadingChats; }
  std::optional<QString> errorText() const { return m_errorText; }
  QString errorTextOrEmpty() const { return m_errorText.value_or(QString()); }
  bool totpRequired() const { return m_totpRequired; }
  bool deviceNeedsConfirmation() const { return m_deviceNeedsConfirmation; }
  bool signingOut() const { return m_signingOut; }
  std::optional<QString> pendingUserName() const { return m_pendingUserName; }
  bool hasPendingPassword() const { return m_pendingPassword.has_value(); }

  // Each answers whether the account is ready for use; none throws for a refused login.
  QCoro::Task<bool> signInWithPassword(QString userName, QString password);
  // Only with a pending user name and password (from a second-factor demand).
  QCoro::Task<bool> submitTotpCode(QString code);
  QCoro::Task<bool> signInWithJwt(QString token);
  QCoro::Task<void> signOut();
  // Before the registration screen opens.
  Q_INVOKABLE void clearSignInState();

 signals:
  void changed();

 private:
  struct Outcome {
    bool ok = false;
    bool totpRequired = false;
    std::optional<QString> errorText;
  };
  QCoro::Task<Outcome> passwordLogin(QString userName, QString password, std::optional<QString> code);
  QCoro::Task<bool> completeSignIn();

  std::shared_ptr<MatrixLogin> m_login;
  Hooks m_hooks;
  log::DebugLog* m_log;
  bool m_busy = false;
  bool m_loadingChats = false;
  std::optional<QString> m_errorText;
  bool m_totpRequired = false;
  bool m_deviceNeedsConfirmation = false;
  bool m_signingOut = false;
  std::optional<QString> m_pendingUserName;
  // Kept in memory only for the code step; never logged.
  std::optional<QString> m_pendingPassword;
  backend::LifetimeToken m_lifetime{"SignInController"};
};

}  // namespace diz::accounts
