#include "accounts/signin/matrix_login.h"

#include "accounts/signin/sign_in_errors.h"
#include "backend/base/json.h"
#include "base/text.h"

namespace diz::accounts {
namespace {

Json bodyObject(const QByteArray& body) {
  Json parsed = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
  return parsed.is_object() ? parsed : Json::object();
}

std::optional<QString> textOf(const Json& object, const char* key) {
  if (!object.contains(key) || !object[key].is_string()) return std::nullopt;
  return toQString(object[key].get<std::string>());
}

std::optional<LoginSession> sessionOf(const Json& answer) {
  const std::optional<QString> userId = textOf(answer, "user_id");
  const std::optional<QString> token = textOf(answer, "access_token");
  if (!userId || !token) return std::nullopt;
  return LoginSession{*userId, textOf(answer, "device_id").value_or(QString()), *token};
}

}  // namespace

MatrixLogin::MatrixLogin(std::shared_ptr<shared::HttpClient> http, QUrl homeServer, ProofHeaders proofHeaders)
    : m_http(std::move(http)), m_homeServer(std::move(homeServer)), m_proofHeaders(std::move(proofHeaders)) {}

QCoro::Task<shared::HttpResponse> MatrixLogin::postLogin(QByteArray body) {
  shared::HttpHeaders headers{{QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
  if (m_proofHeaders) {
    const shared::HttpHeaders proof = m_proofHeaders();
    for (auto it = proof.begin(); it != proof.end(); ++it) headers.insert(it.key(), it.value());
  }
  headers.insert(QStringLiteral("User-Agent"), QStringLiteral("DIZMessenger/Vynora"));
  QUrl url = m_homeServer;
  url.setPath(QStringLiteral("/_matrix/client/v3/login"));
  const std::shared_ptr<shared::HttpClient> http = m_http;
  co_return co_await http->post(url, body, headers, kTimeout);
}

QCoro::Task<LoginSession> MatrixLogin::loginWithPassword(QString userName, QString password,
                                                         std::optional<QString> code) {
  Json body{{"type", "m.login.password"},
            {"identifier", Json{{"type", "m.id.user"}, {"user", toStdString(userName)}}},
            {"password", toStdString(password)}};
  if (code) body["totp_code"] = toStdString(*code);
  const shared::HttpResponse response = co_await postLogin(QByteArray::fromStdString(body.dump()));
  const Json answer = bodyObject(response.body);
  const std::optional<QString> errcode = textOf(answer, "errcode");
  if (response.status == 401 && errcode == QStringLiteral("M_TOTP_REQUIRED")) throw TotpRequiredError();
  if (response.status == 401 && errcode == QStringLiteral("M_TOTP_INVALID")) throw TotpInvalidError();
  if (response.status == 200) {
    const std::optional<LoginSession> session = sessionOf(answer);
    if (!session) throw PasswordLoginError(std::nullopt, QStringLiteral("Antwort ohne user_id oder access_token"));
    co_return *session;
  }
  throw PasswordLoginError(errcode, textOf(answer, "error").value_or(QString()));
}

QCoro::Task<LoginSession> MatrixLogin::loginWithJwt(QString token) {
  const Json body{{"type", "org.matrix.login.jwt"}, {"token", toStdString(token)}};
  const shared::HttpResponse response = co_await postLogin(QByteArray::fromStdString(body.dump()));
  const Json answer = bodyObject(response.body);
  if (response.status != 200) {
    std::optional<QString> errcode = textOf(answer, "errcode");
    if (errcode && errcode->isEmpty()) errcode.reset();
    throw AuthError(response.status, errcode);
  }
  const std::optional<LoginSession> session = sessionOf(answer);
  if (!session) throw DizError(QStringLiteral("JWT login: Antwort ohne user_id oder access_token"));
  co_return *session;
}

}  // namespace diz::accounts
