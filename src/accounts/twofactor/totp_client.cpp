#include "accounts/twofactor/totp_client.h"

#include "backend/base/json.h"
#include "backend/base/user_message_error.h"

namespace diz::accounts {

namespace {

QByteArray codeBody(const QString& code) {
  Json body = Json::object();
  body["code"] = code.toStdString();
  return QByteArray::fromStdString(body.dump());
}

}  // namespace

shared::HttpHeaders TotpClient::headers() const {
  shared::HttpHeaders result = m_server.jsonHeaders(m_accessToken);
  result.insert(QString::fromUtf8("User-Agent"), QString::fromUtf8("DIZMessenger/Vynora"));
  return result;
}

QUrl TotpClient::endpoint(const QString& action) const {
  return m_server.url(QString::fromUtf8("/_matrix/client/v3/account/totp/") + action);
}

QCoro::Task<bool> TotpClient::fetchStatus() const {
  const QUrl url = endpoint(QString::fromUtf8("status"));
  const shared::HttpResponse response = co_await m_server.http->get(url, headers());
  if (response.status != 200) co_return false;
  const Json body = parseBody(response.body);
  if (!body.is_object()) co_return false;
  const auto it = body.find("enabled");
  co_return it != body.end() && it->is_boolean() && it->get<bool>();
}

QCoro::Task<TotpSetup> TotpClient::setup() const {
  const QUrl url = endpoint(QString::fromUtf8("setup"));
  const shared::HttpResponse response = co_await m_server.http->post(url, QByteArray(), headers());
  if (response.status != 200)
    throw backend::UserMessageError(QString::fromUtf8("TOTP-Einrichtung fehlgeschlagen: %1").arg(response.status));
  const Json body = parseBody(response.body);
  const auto text = [&body](const char* key) {
    const auto it = body.is_object() ? body.find(key) : body.end();
    if (!body.is_object() || it == body.end() || !it->is_string())
      throw backend::UserMessageError(QString::fromUtf8("TOTP-Einrichtung: \"%1\" fehlt").arg(QLatin1String(key)));
    return QString::fromStdString(it->get<std::string>());
  };
  TotpSetup result;
  result.secret = text("secret");
  result.uri = text("uri");
  co_return result;
}

QCoro::Task<void> TotpClient::enable(QString code) const { co_await confirm(QString::fromUtf8("enable"), code); }

QCoro::Task<void> TotpClient::disable(QString code) const { co_await confirm(QString::fromUtf8("disable"), code); }

QCoro::Task<void> TotpClient::confirm(QString action, QString code) const {
  const QUrl url = endpoint(action);
  const QByteArray body = codeBody(code);
  const shared::HttpResponse response = co_await m_server.http->post(url, body, headers());
  if (response.status == 200) co_return;
  const Json answer = parseBody(response.body);
  if (answer.is_object()) {
    const auto it = answer.find("errcode");
    if (it != answer.end() && it->is_string() && it->get<std::string>() == "M_TOTP_INVALID") throw InvalidTotpCode();
  }
  throw backend::UserMessageError(QString::fromUtf8("TOTP %1 fehlgeschlagen: %2").arg(action).arg(response.status));
}

}  // namespace diz::accounts
