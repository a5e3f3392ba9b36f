#pragma once

#include "shared/http_client.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace diz::accounts {

struct LoginSession {
  QString userId;
  QString deviceId;  // empty when the server named none
  QString accessToken;
};

// The Matrix login of the sign-in: POST /_matrix/client/v3/login on the home server with
// "Content-Type", the installation's proof headers and "User-Agent: DIZMessenger/Vynora", by
// password (with the second factor's "totp_code" when given) or by login token. Each request
// gives up after kTimeout, so a hanging server cannot keep the sign-in busy for ever.
class MatrixLogin {
 public:
  using ProofHeaders = std::function<shared::HttpHeaders()>;
  static constexpr std::chrono::milliseconds kTimeout{30000};

  MatrixLogin(std::shared_ptr<shared::HttpClient> http, QUrl homeServer, ProofHeaders proofHeaders = {});

  // Throws TotpRequiredError, TotpInvalidError, PasswordLoginError or a TransportError.
  QCoro::Task<LoginSession> loginWithPassword(QString userName, QString password,
                                              std::optional<QString> code = std::nullopt);
  // Throws AuthError for a refusal, DizError "JWT login: Antwort ohne user_id oder access_token".
  QCoro::Task<LoginSession> loginWithJwt(QString token);

 private:
  QCoro::Task<shared::HttpResponse> postLogin(QByteArray body);

  std::shared_ptr<shared::HttpClient> m_http;
  QUrl m_homeServer;
  ProofHeaders m_proofHeaders;
};

}  // namespace diz::accounts
