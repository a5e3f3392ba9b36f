#pragma once

#include "accounts/server/account_server.h"
#include "base/diz_error.h"

#include <QCoroTask>
#include <QString>

namespace diz::accounts {

// The shared secret for the authenticator app and the address its QR code encodes; kept only
// while a set-up waits for its first code.
struct TotpSetup {
  QString secret;
  QString uri;
};

// The server refused a code ("M_TOTP_INVALID").
class InvalidTotpCode : public DizError {
 public:
  InvalidTotpCode() : DizError(QStringLiteral("Ungültiger Code")) {}
};

// The home server's TOTP extension under "/_matrix/client/v3/account/totp/", with the account's
// token and "User-Agent": "DIZMessenger/Vynora".
class TotpClient {
 public:
  TotpClient(AccountServer server, QString accessToken)
      : m_server(std::move(server)), m_accessToken(std::move(accessToken)) {}

  // True only for status 200 with "enabled": true; a transport failure is raised.
  QCoro::Task<bool> fetchStatus() const;
  QCoro::Task<TotpSetup> setup() const;
  QCoro::Task<void> enable(QString code) const;
  QCoro::Task<void> disable(QString code) const;

 private:
  QCoro::Task<void> confirm(QString action, QString code) const;
  shared::HttpHeaders headers() const;
  QUrl endpoint(const QString& action) const;

  AccountServer m_server;
  QString m_accessToken;
};

}  // namespace diz::accounts
