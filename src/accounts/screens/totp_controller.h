#pragma once

#include "accounts/screens/account_tools.h"
#include "accounts/twofactor/totp_screen_state.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantMap>

#include <memory>

namespace diz::accounts {

// The screen "Zwei-Faktor-Authentifizierung": one of three views (active, introduction, set-up
// with the QR code and the secret), the code field of six digits, and the secret copied as a
// secret (cleared from the clipboard again).
class TotpController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
  // "active", "intro" or "setup".
  Q_PROPERTY(QString view READ view NOTIFY changed)
  Q_PROPERTY(QString secret READ secret NOTIFY changed)
  Q_PROPERTY(QString uri READ uri NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(bool confirmDisable READ confirmDisable NOTIFY changed)
  Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts NOTIFY changed)

 public:
  // With the app's tools.
  explicit TotpController(QObject* parent = nullptr);
  explicit TotpController(AccountTools tools, QObject* parent = nullptr);

  bool loading() const { return m_state->loading(); }
  bool enabled() const { return m_state->enabled(); }
  QString view() const;
  QString secret() const { return m_state->secret().value_or(QString()); }
  QString uri() const { return m_state->uri().value_or(QString()); }
  QString errorText() const;
  bool busy() const { return m_state->busy(); }
  bool confirmDisable() const { return m_state->confirmDisable(); }
  QString code() const { return m_state->code(); }
  // Only digits, at most six, whatever was typed or pasted.
  void setCode(const QString& typed);
  QVariantMap texts() const;
  TotpScreenState& state() const { return *m_state; }

  // Once, when the screen is first shown: whether the second factor is on.
  Q_INVOKABLE void start();
  Q_INVOKABLE void startSetup();
  Q_INVOKABLE void enable();
  // The first "2FA deaktivieren": asks for the removal code.
  Q_INVOKABLE void askForRemovalCode();
  Q_INVOKABLE void disable();
  // The secret through the secret copy, then the snack bar "Kopieren".
  Q_INVOKABLE void copySecret();

 signals:
  void changed();

 private:
  QCoro::Task<void> copy(QString secret);

  AccountTools m_tools;
  std::unique_ptr<TotpScreenState> m_state;
  bool m_started = false;
  backend::LifetimeToken m_lifetime{"TotpController"};
};

}  // namespace diz::accounts
