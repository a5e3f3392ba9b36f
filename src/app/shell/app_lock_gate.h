#pragma once

#include "accounts/devices/device_auth.h"
#include "app/start/app_lifecycle.h"
#include "backend/base/backend_clock.h"
#include "backend/base/lifetime_token.h"

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace diz::app {

class AppSettingsController;
class SessionController;

// The app lock in front of the routed app: while the lock setting is on, the app is covered
// whenever it leaves the foreground and locked again after more than 5 s away (on the backend
// clock), and it opens only after the device owner was confirmed. Until the settings are loaded
// the cover shows without its unlock button. The owner is confirmed by the account's password,
// so the lock holds while an account is signed in: a signed-out app has nothing to guard and no
// password to check. It opens only after a passed check or an explicit sign-in of the sign-in
// flow (the session's signedInAfresh), never because the session's state changed.
class AppLockGate : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the shell")
  Q_PROPERTY(bool locked READ locked NOTIFY changed)
  Q_PROPERTY(bool covered READ covered NOTIFY changed)
  Q_PROPERTY(bool unlocking READ unlocking NOTIFY changed)
  Q_PROPERTY(bool showsApp READ showsApp NOTIFY changed)
  Q_PROPERTY(bool showsUnlockButton READ showsUnlockButton NOTIFY changed)
  // Why the last attempt did not open the app; empty after a dismissed prompt.
  Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
  Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY changed)
  // The settings switch of the lock, its title and subtitle in the current language.
  Q_PROPERTY(QString switchTitle READ switchTitle NOTIFY changed)
  Q_PROPERTY(QString switchSubtitle READ switchSubtitle NOTIFY changed)

 public:
  // More whole seconds away than this lock the app again.
  static constexpr qint64 kGraceSeconds = 5;

  using Outcome = accounts::DeviceAuth::Result;

  struct Parts {
    QPointer<AppSettingsController> settings;
    backend::Clock clock;
    // The device owner's check with the reason shown (DeviceAuth's); empty: never confirmed.
    std::function<QCoro::Task<Outcome>(QString reason)> authenticate;
    // Closes the check's prompt while one is open (it then answers cancelled); empty: nothing.
    std::function<void()> dismissPrompt;
    // The spaces unlocked by the device check in this run ask again (the space rail's set).
    std::function<void()> forgetConfirmedSpaces;
    // Whether an account is signed in, asked again whenever the session notifies; empty: yes.
    std::function<bool()> signedIn;
    QPointer<SessionController> session;
  };

  AppLockGate(AppLifecycle& lifecycle, Parts parts, QObject* parent = nullptr);
  ~AppLockGate() override;

  bool locked() const { return m_locked; }
  bool covered() const { return m_covered; }
  bool unlocking() const { return m_unlocking; }
  bool shown() const { return m_shown; }
  void setShown(bool shown);
  // The settings are loaded and the lock is on.
  bool lockEnabled() const;
  bool settingsLoaded() const;
  bool showsApp() const;
  bool showsUnlockButton() const { return settingsLoaded() && lockEnabled() && m_locked; }
  QString statusText() const { return m_statusText; }
  std::optional<QDateTime> awaySince() const { return m_awaySince; }

  void onLifecycleChanged(LifecycleState state);
  // The unlock button; one prompt at a time.
  Q_INVOKABLE void unlock();
  QCoro::Task<void> unlockAppLock();

  // The reason the prompt shows, in the current language.
  static QString reasonText();
  // The settings switch of the lock and its subtitle, which says what unlocking asks for on
  // this desktop: the account's password, checked by the home server.
  static QString switchTitle();
  static QString switchSubtitle();
  static QString outcomeText(Outcome outcome);

 signals:
  void changed();

 private:
  // The first prompt once the lock is on and still locked from the start.
  void scheduleFirstPrompt();
  bool isSignedIn() const;
  void onSessionChanged();
  void onFreshSignIn();
  // The open prompt has nothing left to guard.
  void dismissOpenPrompt();

  Parts m_parts;
  bool m_locked = true;
  bool m_covered = false;
  bool m_unlocking = false;
  bool m_shown = false;
  bool m_promptScheduled = false;
  std::optional<QDateTime> m_awaySince;
  QString m_statusText;
  QMetaObject::Connection m_lifecycleConnection;
  QMetaObject::Connection m_settingsConnection;
  QMetaObject::Connection m_sessionConnection;
  QMetaObject::Connection m_freshSignInConnection;
  backend::LifetimeToken m_lifetime{"AppLockGate"};
};

}  // namespace diz::app
