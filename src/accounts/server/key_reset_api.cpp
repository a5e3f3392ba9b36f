/*
 * Runs the reset of the account's signing identity as a begin call followed by one of two
 * finishing calls. The passkey path returns the session from begin in a header, while the social
 * path sends only a reauthentication token in its body.
 */
#include "accounts/server/key_reset_api.h"

#include "backend/base/json.h"
#include "base/diz_error.h"
#include "base/text.h"

namespace diz::accounts {

QCoro::Task<CeremonyStart> beginKeyReset(AccountServer server, QString accessToken) {
  const Json body = Json::object();
  const shared::HttpResponse response = co_await postAccountRequest(
      std::move(server), QStringLiteral("/_diz/keys/reset/begin"), std::move(accessToken), body);
  Json options = parseBody(response.body);
  // Refusals have already thrown in postAccountRequest, so this catches a 200 whose body is no
  // JSON object.
  if (!options.is_object()) throw DizError(QStringLiteral("Antwort des Schlüssel-Resets unlesbar"));
  co_return CeremonyStart{std::move(options), QString::fromUtf8(response.header("x-auth-session"))};
}

QCoro::Task<void> finishKeyResetWithPasskey(AccountServer server, QString accessToken, QString session,
                                            Json assertion) {
  shared::HttpHeaders extra;
  extra.insert(QStringLiteral("X-Auth-Session"), session);
  co_await postAccountRequest(std::move(server), QStringLiteral("/_diz/keys/reset/finish"), std::move(accessToken),
                              std::move(assertion), extra);
}

QCoro::Task<void> finishKeyResetWithSocial(AccountServer server, QString accessToken, QString proof) {
  // The double braces matter: one inner pair makes the object {"reauth_token": …}, whereas single
  // braces would make a two-element array.
  const Json body{{"reauth_token", toStdString(proof)}};
  co_await postAccountRequest(std::move(server), QStringLiteral("/_diz/keys/reset/social"), std::move(accessToken),
                              body);
}

}  // namespace diz::accounts
