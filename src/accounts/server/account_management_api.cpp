/*
 * Sends each account-management action as one POST and reads the reply into a small value type.
 * Most requests go through postAccountRequest, which throws on a refusal, so the code after it
 * handles accepted answers. Fields that are missing or of the wrong type leave the result's
 * defaults, except a passkey's id, which must be there. Two flows need an order: the token from
 * reauthWithPassword goes into deleteAccount, and the session from passkeyRegisterBegin goes into
 * passkeyRegisterFinish.
 */
#include "accounts/server/account_management_api.h"

#include "backend/base/json.h"
#include "backend/base/user_message_error.h"

namespace diz::accounts {

namespace {

// Throws a JSON type error when the value is not a string, so callers test is_string() first.
QString textOf(const Json& value) { return QString::fromStdString(value.get<std::string>()); }

// One member; built outside the coroutines, where g++ 12 mishandles braced lists.
Json member(const char* key, Json value) {
  Json object = Json::object();
  object[key] = std::move(value);
  return object;
}

// For the proof "p1" this gives {"reauth_token":"p1","erase":false}; the erase flag is sent
// explicitly rather than left out.
Json deletionBody(const QString& proof) {
  Json body = member("reauth_token", proof.toStdString());
  body["erase"] = false;
  return body;
}

}  // namespace

QCoro::Task<LinkedLogins> AccountManagementApi::fetchLinkedLogins(QString accessToken) const {
  const shared::HttpResponse response =
      co_await postAccountRequest(m_server, QString::fromUtf8("/_diz/social/status"), accessToken, std::nullopt);
  const Json body = parseBody(response.body);
  LinkedLogins result;
  // parseBody answers null for an unreadable body, so such an answer looks the same to the caller
  // as an account with no linked logins and no passkey.
  if (!body.is_object()) co_return result;
  if (const auto it = body.find("providers"); it != body.end() && it->is_array()) {
    // Entries that are not strings are skipped one by one: ["google", 7, "apple"] yields two
    // providers.
    for (const Json& provider : *it)
      if (provider.is_string()) result.providers.append(textOf(provider));
  }
  if (const auto it = body.find("has_passkey"); it != body.end() && it->is_boolean())
    result.hasPasskey = it->get<bool>();
  co_return result;
}

QCoro::Task<void> AccountManagementApi::unlinkProvider(QString accessToken, QString provider) const {
  Json body = member("provider", provider.toStdString());
  co_await postAccountRequest(m_server, QString::fromUtf8("/_diz/social/unlink"), accessToken, std::move(body));
}

// An empty result means the server accepted the request but sent no usable token. Callers have to
// test for that, because deleteAccount sends whatever proof it is given.
QCoro::Task<QString> AccountManagementApi::reauthWithPassword(QString accessToken, QString password) const {
  const shared::HttpResponse response = co_await postAccountRequest(
      m_server, QString::fromUtf8("/_diz/account/reauth"), accessToken, member("password", password.toStdString()));
  const Json body = parseBody(response.body);
  if (body.is_object()) {
    if (const auto it = body.find("reauth_token"); it != body.end() && it->is_string()) co_return textOf(*it);
  }
  co_return QString();
}

QCoro::Task<void> AccountManagementApi::deleteAccount(QString accessToken, QString proof) const {
  co_await postAccountRequest(m_server, QString::fromUtf8("/_diz/account/delete"), accessToken, deletionBody(proof));
}

QCoro::Task<InviteCode> AccountManagementApi::createInvite(QString accessToken) const {
  const shared::HttpResponse response =
      co_await postAccountRequest(m_server, QString::fromUtf8("/_diz/invites/create"), accessToken, std::nullopt);
  const Json body = parseBody(response.body);
  InviteCode result;
  if (!body.is_object()) co_return result;
  if (const auto it = body.find("code"); it != body.end() && it->is_string()) result.code = textOf(*it);
  // Reading as double accepts whole and fractional numbers alike, and the cast cuts the fraction:
  // 1700000000.9 becomes 1700000000. Without a number the field stays unset, so a missing expiry
  // differs from 0.
  if (const auto it = body.find("expires_at"); it != body.end() && it->is_number())
    result.expiresAt = static_cast<qint64>(it->get<double>());
  co_return result;
}

PasskeyEntry passkeyEntryFrom(const Json& entry) {
  PasskeyEntry result;
  // The end iterator stands in for an entry that is not an object. The test below checks for it
  // before id is dereferenced, so the order of its conditions matters.
  const auto id = entry.is_object() ? entry.find("credential_id") : entry.end();
  if (!entry.is_object() || id == entry.end() || !id->is_string())
    throw backend::UserMessageError(QString::fromUtf8("Passkey-Eintrag ohne credential_id"));
  result.credentialId = textOf(*id);
  // With no numeric "created_at" the entry is dated to the epoch, 1970-01-01 00:00 UTC shown in
  // local time, so createdAt is a valid date that cannot be told from a real 0.
  qint64 seconds = 0;
  if (const auto it = entry.find("created_at"); it != entry.end() && it->is_number())
    seconds = static_cast<qint64>(it->get<double>());
  result.createdAt = QDateTime::fromSecsSinceEpoch(seconds).toLocalTime();
  if (const auto it = entry.find("this_device"); it != entry.end() && it->is_boolean())
    result.thisDevice = it->get<bool>();
  return result;
}

QCoro::Task<QList<PasskeyEntry>> AccountManagementApi::listPasskeys(QString accessToken) const {
  const shared::HttpResponse response =
      co_await postAccountRequest(m_server, QString::fromUtf8("/_diz/credentials/list"), accessToken, std::nullopt);
  const Json body = parseBody(response.body);
  QList<PasskeyEntry> result;
  if (!body.is_object()) co_return result;
  const auto list = body.find("credentials");
  if (list == body.end() || !list->is_array()) co_return result;
  // An absent list gives an empty result, but passkeyEntryFrom throws on an entry without an id,
  // so one such entry fails the whole listing.
  for (const Json& entry : *list) result.append(passkeyEntryFrom(entry));
  co_return result;
}

QCoro::Task<PasskeyRegistration> AccountManagementApi::passkeyRegisterBegin(QString accessToken) const {
  const shared::HttpResponse response =
      co_await postAccountRequest(m_server, QString::fromUtf8("/_diz/credentials/begin"), accessToken, std::nullopt);
  PasskeyRegistration result;
  // Stored as parsed, without a type check: an unreadable body leaves options as JSON null and
  // raises nothing here.
  result.options = parseBody(response.body);
  result.authSession = QString::fromUtf8(response.header("x-auth-session"));
  co_return result;
}

QCoro::Task<void> AccountManagementApi::passkeyRegisterFinish(QString accessToken, QString authSession,
                                                              Json credential) const {
  shared::HttpHeaders session;
  // Hands back the session that passkeyRegisterBegin read from the answer's header, so the two
  // calls must belong to the same registration.
  session.insert(QString::fromUtf8("X-Auth-Session"), authSession);
  co_await postAccountRequest(m_server, QString::fromUtf8("/_diz/credentials/finish"), accessToken,
                              std::move(credential), session);
}

QCoro::Task<void> AccountManagementApi::deletePasskey(QString accessToken, QString credentialId) const {
  co_await postAccountRequest(m_server, QString::fromUtf8("/_diz/credentials/delete"), accessToken,
                              member("credential_id", credentialId.toStdString()));
}

QCoro::Task<int> AccountManagementApi::unregisterRinging(QString accessToken, QString voipToken) const {
  // Posts through the client directly instead of postAccountRequest because the status is the
  // result: a 404 is returned as 404, not raised as an error. What post() itself throws still
  // reaches the caller.
  const QByteArray body = QByteArray::fromStdString(member("token", voipToken.toStdString()).dump());
  const QUrl url = m_server.url(QString::fromUtf8("/_diz/call/unregister"));
  const shared::HttpResponse response =
      co_await m_server.http->post(url, body, m_server.jsonHeaders(accessToken), kRingingTimeout);
  co_return response.status;
}

// The comparison is exact and case-sensitive: "google" becomes "Google", while "GOOGLE" comes back
// unchanged.
QString providerLabel(const QString& provider) {
  if (provider == QLatin1String("google")) return QString::fromUtf8("Google");
  if (provider == QLatin1String("apple")) return QString::fromUtf8("Apple");
  return provider;
}

}  // namespace diz::accounts
