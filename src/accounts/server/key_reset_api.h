#pragma once

#include "accounts/server/account_api.h"
#include "accounts/server/account_server.h"

#include <QCoroTask>
#include <QString>

namespace diz::accounts {

// The app server's reset of the account's signing identity, on the account's own home server
// with its access token; every answer but 200 fails.
// POST /_diz/keys/reset/begin {}: the options ("modes", "providers", "passkey_options") and the
// "x-auth-session" header.
QCoro::Task<CeremonyStart> beginKeyReset(AccountServer server, QString accessToken);
// POST /_diz/keys/reset/finish with "X-Auth-Session" and the passkey assertion.
QCoro::Task<void> finishKeyResetWithPasskey(AccountServer server, QString accessToken, QString session, Json assertion);
// POST /_diz/keys/reset/social {"reauth_token"}.
QCoro::Task<void> finishKeyResetWithSocial(AccountServer server, QString accessToken, QString proof);

}  // namespace diz::accounts
