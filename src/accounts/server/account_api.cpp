/*
 * Sends the account requests for passkey sign-in, registration, external sign-in and recovery, and
 * turns their JSON answers into typed results. All of them go through post(), which builds headers
 * and body and throws for a status other than 200, so the methods only handle successful answers.
 * Nothing is remembered between calls: the caller carries the session of a begin step to its
 * finish step, and the state of socialBegin() to socialPoll(). The registration challenge is
 * checked strictly, while the external sign-in answers treat missing fields as empty or false.
 */
#include "accounts/server/account_api.h"

#include "accounts/signup/proof_of_work.h"
#include "base/diz_error.h"
#include "base/text.h"

namespace diz::accounts {
namespace {

// Lenient reading, for error bodies. The last argument turns parse exceptions off, so an HTML page
// or an empty body yields a discarded value, which is no object and becomes {}. The caller can
// then look up keys without a further check of the type.
Json objectOf(const QByteArray& body) {
  Json parsed = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
  return parsed.is_object() ? parsed : Json::object();
}

// The strict counterpart for successful answers: broken JSON, an empty body, an array or a bare
// value throws, so callers may rely on an object.
Json answerObject(const shared::HttpResponse& response) {
  Json parsed =
      Json::parse(response.body.constData(), response.body.constData() + response.body.size(), nullptr, false);
  if (!parsed.is_object()) throw DizError(QStringLiteral("Antwort des Servers ist kein JSON-Objekt"));
  return parsed;
}

}  // namespace

AccountApi::AccountApi(std::shared_ptr<shared::HttpClient> http, QUrl baseUrl, ProofHeaders proofHeaders)
    : m_http(std::move(http)), m_baseUrl(std::move(baseUrl)), m_proofHeaders(std::move(proofHeaders)) {}

shared::HttpHeaders AccountApi::jsonHeaders() const {
  shared::HttpHeaders headers{{QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
  // The function may be empty, and calling an empty std::function throws. When set it is called
  // for each request, so its headers are never reused from an earlier one.
  if (m_proofHeaders) {
    const shared::HttpHeaders proof = m_proofHeaders();
    for (auto it = proof.begin(); it != proof.end(); ++it) headers.insert(it.key(), it.value());
  }
  return headers;
}

// Missing, empty or non-string fields are replaced. A 403 with {"errcode":"M_FORBIDDEN"} keeps
// that code and gets the message "Request failed (403)"; a 502 with an HTML body becomes M_UNKNOWN
// with "Request failed (502)". Other success codes such as 204 count as failures too.
void AccountApi::throwIfRequestFailed(const shared::HttpResponse& response) {
  if (response.status == 200) return;
  const Json body = objectOf(response.body);
  const auto text = [&](const char* key) -> QString {
    // contains() has to come first: operator[] on a const JSON object must not be used with a
    // missing key.
    return body.contains(key) && body[key].is_string() ? toQString(body[key].get<std::string>()) : QString();
  };
  QString errcode = text("errcode");
  QString message = text("error");
  if (errcode.isEmpty()) errcode = QStringLiteral("M_UNKNOWN");
  if (message.isEmpty())
    message = QStringLiteral("Request failed (") + QString::number(response.status) + QLatin1Char(')');
  throw ApiRequestError(response.status, errcode, message);
}

// The parameters are taken by value because the coroutine outlives the call expression: references
// to a caller's temporaries could dangle after the suspension.
QCoro::Task<shared::HttpResponse> AccountApi::post(QString path, Json body, shared::HttpHeaders extra) {
  shared::HttpHeaders headers = jsonHeaders();
  for (auto it = extra.begin(); it != extra.end(); ++it) headers.insert(it.key(), it.value());
  QUrl url = m_baseUrl;
  url.setPath(path);
  // A null value means "no body" and sends zero bytes; dump() would send the text "null".
  const QByteArray payload = body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump());
  // The client is shared: a request under way keeps it.
  const std::shared_ptr<shared::HttpClient> http = m_http;
  shared::HttpResponse response = co_await http->post(url, payload, headers, kTimeout);
  throwIfRequestFailed(response);
  co_return response;
}

QCoro::Task<CeremonyStart> AccountApi::passkeyLoginBegin(QString userName) {
  const QString path = QStringLiteral("/_diz/login/begin");
  const Json body{{"username", toStdString(userName)}};
  const shared::HttpResponse response = co_await post(path, body);
  co_return CeremonyStart{answerObject(response), QString::fromUtf8(response.header("x-auth-session"))};
}

// The session from passkeyLoginBegin() goes back as a header, so the assertion alone forms the
// body.
QCoro::Task<Json> AccountApi::passkeyLoginFinish(QString session, Json assertion) {
  const QString path = QStringLiteral("/_diz/login/finish");
  const shared::HttpHeaders extra{{QStringLiteral("X-Auth-Session"), session}};
  const shared::HttpResponse response = co_await post(path, std::move(assertion), extra);
  co_return answerObject(response);
}

// Nonce and difficulty are required with the right type. The optional fields may be absent, but
// one with the wrong type, null included, rejects the whole challenge.
QCoro::Task<RegisterChallenge> AccountApi::fetchRegisterChallenge() {
  const QString path = QStringLiteral("/_diz/register/challenge");
  const shared::HttpResponse response = co_await post(path, Json());
  const Json answer = answerObject(response);
  if (!answer.contains("nonce") || !answer["nonce"].is_string() || !answer.contains("difficulty") ||
      !answer["difficulty"].is_number_integer()) {
    throw DizError(QStringLiteral("Sicherheitsfrage ohne nonce oder difficulty"));
  }
  if (answer.contains("captcha_question") && !answer["captcha_question"].is_string()) {
    throw DizError(QStringLiteral("Sicherheitsfrage mit falschem captcha_question"));
  }
  // Without the field an invitation counts as required.
  bool requireInvite = true;
  if (answer.contains("require_invite")) {
    if (!answer["require_invite"].is_boolean())
      throw DizError(QStringLiteral("Sicherheitsfrage mit falschem require_invite"));
    requireInvite = answer["require_invite"].get<bool>();
  }
  // Checked at 64 bits and narrowed only afterwards: cast to int first, 4294967296 would become 0
  // and pass the range check.
  const std::int64_t difficulty = answer["difficulty"].get<std::int64_t>();
  if (difficulty < 0 || difficulty > ProofOfWork::kMaxDifficulty) {
    throw DizError(QStringLiteral("Sicherheitsaufgabe zu schwer (Stufe ") + QString::number(difficulty) +
                   QLatin1Char(')'));
  }
  co_return RegisterChallenge{toQString(answer["nonce"].get<std::string>()), static_cast<int>(difficulty),
                              requireInvite};
}

QCoro::Task<CeremonyStart> AccountApi::registerBegin(RegisterChallenge challenge, QString honeypot, QString inviteCode,
                                                     QString password, QString userName,
                                                     std::shared_ptr<ProofOfWork> work) {
  // The work comes before the request, so an aborted solution sends nothing. The shared pointer in
  // the coroutine's frame keeps the solver alive meanwhile.
  const std::optional<QString> solution = co_await work->solve(challenge.nonce, challenge.difficulty);
  if (!solution) throw DizError(QStringLiteral("Sicherheitsaufgabe abgebrochen"));
  const Json body{{"nonce", toStdString(challenge.nonce)},
                  {"solution", toStdString(*solution)},
                  {"username", toStdString(userName)},
                  {"password", toStdString(password)},
                  {"invite_code", toStdString(inviteCode)},
                  {"captcha_answer", 0},
                  {"hp", toStdString(honeypot)}};
  const QString path = QStringLiteral("/_diz/register/begin");
  const shared::HttpResponse response = co_await post(path, body);
  co_return CeremonyStart{answerObject(response), QString::fromUtf8(response.header("x-auth-session"))};
}

// The attestation is the entire body, so session and verifier travel as headers.
QCoro::Task<Json> AccountApi::registerFinish(QString session, Json attestation, QString verifier) {
  const QString path = QStringLiteral("/_diz/register/finish");
  const shared::HttpHeaders extra{{QStringLiteral("X-Auth-Session"), session},
                                  {QStringLiteral("X-Recovery-Verifier"), verifier}};
  const shared::HttpResponse response = co_await post(path, std::move(attestation), extra);
  co_return answerObject(response);
}

QCoro::Task<SocialProviderConfig> AccountApi::socialConfig() {
  const QString path = QStringLiteral("/_diz/social/config");
  const shared::HttpResponse response = co_await post(path, Json());
  const Json answer = answerObject(response);
  // Only a JSON true counts: 1, "true", null or a missing key leaves the provider off without an
  // error.
  const auto flag = [&](const char* key) {
    return answer.contains(key) && answer[key].is_boolean() && answer[key].get<bool>();
  };
  co_return SocialProviderConfig{flag("apple"), flag("apple_web"), flag("google")};
}

QCoro::Task<SocialFlowStart> AccountApi::socialBegin(bool apple, std::optional<QString> accessToken,
                                                     std::optional<QString> mode) {
  const QString path =
      apple ? QStringLiteral("/_diz/social/apple/web/begin") : QStringLiteral("/_diz/social/google/begin");
  shared::HttpHeaders extra;
  if (accessToken) extra.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *accessToken);
  // Without a mode the value is null, so post() sends an empty body and not {}.
  const Json body = mode ? Json{{"mode", toStdString(*mode)}} : Json();
  const shared::HttpResponse response = co_await post(path, body, extra);
  const Json answer = answerObject(response);
  // Missing fields become empty strings and do not throw, so the caller has to check for an empty
  // address or state.
  const auto text = [&](const char* key) {
    return answer.contains(key) && answer[key].is_string() ? toQString(answer[key].get<std::string>()) : QString();
  };
  co_return SocialFlowStart{text("auth_url"), text("state")};
}

QCoro::Task<SocialPollAnswer> AccountApi::socialPoll(bool apple, QString state) {
  const QString path =
      apple ? QStringLiteral("/_diz/social/apple/web/poll") : QStringLiteral("/_diz/social/google/poll");
  const Json body{{"state", toStdString(state)}};
  const shared::HttpResponse response = co_await post(path, body);
  const Json answer = answerObject(response);
  // Keeps "absent" apart from "empty": {"jwt":""} gives an empty string, a missing jwt gives
  // nullopt. Only the status falls back to an empty string.
  const auto text = [&](const char* key) -> std::optional<QString> {
    if (!answer.contains(key) || !answer[key].is_string()) return std::nullopt;
    return toQString(answer[key].get<std::string>());
  };
  SocialPollAnswer poll{text("status").value_or(QString()), text("jwt"), text("reauth_token"), std::nullopt};
  const QByteArray session = response.header("x-auth-session");
  // The session stays nullopt without the header, whereas the begin methods return an empty string
  // in that case.
  if (!session.isEmpty()) poll.session = QString::fromUtf8(session);
  co_return poll;
}

QCoro::Task<Json> AccountApi::socialRegister(QString session, QString userName, QString verifier) {
  const QString path = QStringLiteral("/_diz/social/register");
  const Json body{{"username", toStdString(userName)}};
  const shared::HttpHeaders extra{{QStringLiteral("X-Auth-Session"), session},
                                  {QStringLiteral("X-Recovery-Verifier"), verifier}};
  const shared::HttpResponse response = co_await post(path, body, extra);
  co_return answerObject(response);
}

// Unlike the two registering calls, which send the verifier as a header, this one puts it in the
// body.
QCoro::Task<Json> AccountApi::recoverAccount(QString newPassword, QString verifier, QString userName) {
  const Json body{{"username", toStdString(userName)},
                  {"recovery_verifier", toStdString(verifier)},
                  {"new_password", toStdString(newPassword)}};
  const QString path = QStringLiteral("/_diz/recover");
  const shared::HttpResponse response = co_await post(path, body);
  co_return answerObject(response);
}

}  // namespace diz::accounts
