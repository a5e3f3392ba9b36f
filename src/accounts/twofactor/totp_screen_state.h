#pragma once

#include "accounts/twofactor/totp_client.h"
#include "backend/base/lifetime_token.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace diz::accounts {

// The screen "Zwei-Faktor-Authentifizierung": whether the second factor is on, its set-up
// confirmed by a first code, and its removal confirmed by a current one.
class TotpScreenState : public QObject {
  Q_OBJECT

 public:
  // The client with the signed-in account's token; asked at each request.
  using ClientSource = std::function<TotpClient()>;

  explicit TotpScreenState(ClientSource client, QObject* parent = nullptr);

  bool loading() const { return m_loading; }
  bool enabled() const { return m_enabled; }
  std::optional<QString> secret() const { return m_secret; }
  std::optional<QString> uri() const { return m_uri; }
  std::optional<QString> errorText() const { return m_errorText; }
  bool busy() const { return m_busy; }
  bool confirmDisable() const { return m_confirmDisable; }
  QString code() const { return m_code; }
  void setCode(const QString& code);

  QCoro::Task<void> loadStatus();
  QCoro::Task<void> startSetup();
  QCoro::Task<void> enable();
  QCoro::Task<void> disable();
  // The first "2FA deaktivieren": shows the field for the removal code.
  void askForRemovalCode();

  static QString invalidCodeText() { return QStringLiteral("Ungültiger Code. Bitte versuche es erneut."); }
  static QString genericErrorText() { return QStringLiteral("Ein Fehler ist aufgetreten. Bitte versuche es erneut."); }

 signals:
  void changed();

 private:
  QCoro::Task<void> confirmCode(bool enabling);

  ClientSource m_client;
  bool m_loading = true;
  bool m_enabled = false;
  std::optional<QString> m_secret;
  std::optional<QString> m_uri;
  std::optional<QString> m_errorText;
  bool m_busy = false;
  bool m_confirmDisable = false;
  QString m_code;
  backend::LifetimeToken m_lifetime{"TotpScreenState"};
};

}  // namespace diz::accounts
