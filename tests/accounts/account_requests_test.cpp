// The account tools' requests against the local home server and app server over HTTPS: linked
// sign-ins, the proof and the deletion, invitation codes, passkeys, the ringing service, the
// two-factor extension, the token check and the server sign-out, with the refusals.

#include "accounts/server/account_management_api.h"
#include "accounts/server/api_request_error.h"
#include "accounts/session/session_end.h"
#include "accounts/twofactor/totp_client.h"
#include "backend/base/json.h"
#include "backend/base/transport_error.h"
#include "backend/base/user_message_error.h"
#include "debug_log_lines.h"
#include "failure_text.h"
#include "local_account.h"
#include "log/debug_log.h"
#include "run_task.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <ctime>
#include "test_text.h"

using namespace diz::accounts;
using diz::Json;
using diz::testing::failureText;
using diz::testing::LocalAccount;
using diz::testing::LocalAccountFixture;
using diz::testing::runTask;

namespace {

// Runs the account requests against a local server and checks each from both ends: what the client
// returns or throws, and what the server recorded or changed. GoogleTest builds a new fixture for
// each test, so every test starts with its own registered account, token and log. Requests are
// coroutines that runTask drives to their end; failureText is used where a refusal is expected and
// yields its message. Several tests prepare the server's next answer first, so the order of
// preparation and request matters.
class AccountRequests : public ::testing::Test {
 protected:
  // Members are initialised in the order they are declared: the account needs the fixture, the API
  // needs its server, and the token is taken from the account. Moving one of them up would read an
  // object that does not exist yet.
  LocalAccountFixture local;
  LocalAccount alice = local.registerAccount("alice");
  AccountManagementApi api{local.server()};
  QString token = q(alice.accessToken);
  diz::log::DebugLog log;

  // Looks for a part of a line, not a whole one, so callers can leave out text that varies.
  bool logHolds(const QString& text) const {
    for (const QString& line : diz::testing::debugLogLines(log))
      if (line.contains(text)) return true;
    return false;
  }
};

TEST_F(AccountRequests, LinkedLoginsAreReadAndUnlinkNeedsAPasskey) {
  EXPECT_EQ(runTask(api.fetchLinkedLogins(token)).providers, QStringList());
  local.servers.tools().linkProvider(alice.userId, "google");
  local.servers.tools().linkProvider(alice.userId, "oidc-x");
  const LinkedLogins linked = runTask(api.fetchLinkedLogins(token));
  EXPECT_EQ(linked.providers, (QStringList{QString::fromUtf8("google"), QString::fromUtf8("oidc-x")}));
  EXPECT_FALSE(linked.hasPasskey);
  EXPECT_EQ(local.servers.tools().lastHeader("/_diz/social/status", "Authorization"), "Bearer " + alice.accessToken);
  EXPECT_EQ(local.servers.tools().lastHeader("/_diz/social/status", "X-DIZ-Beleg"), "b1");

  // Two sign-ins are linked at this point and the removal is still refused, so having another
  // provider left does not replace the passkey.
  EXPECT_EQ(failureText<ApiRequestError>(api.unlinkProvider(token, QString::fromUtf8("google"))),
            QString::fromUtf8("Ohne Passkey kann die Verknüpfung nicht entfernt werden."));
  local.servers.tools().addPasskey(alice.userId, "pk1", 1700000000, false);
  runTask(api.unlinkProvider(token, QString::fromUtf8("oidc-x")));
  EXPECT_EQ(local.servers.tools().lastBody("/_diz/social/unlink"), R"({"provider":"oidc-x"})");
  EXPECT_EQ(local.servers.tools().providersOf(alice.userId), std::vector<std::string>{"google"});
  EXPECT_TRUE(runTask(api.fetchLinkedLogins(token)).hasPasskey);
}

// The catch takes ApiRequestError only; another exception type would pass through and fail the
// test, and so does a request that succeeds.
TEST_F(AccountRequests, AnUnknownTokenIsRefusedWithTheServersErrcode) {
  try {
    runTask(api.fetchLinkedLogins(QString::fromUtf8("kein-token")));
    ADD_FAILURE() << "the request succeeded";
  } catch (const ApiRequestError& e) {
    EXPECT_EQ(e.status(), 401);
    EXPECT_EQ(e.errcode(), QString::fromUtf8("M_UNKNOWN_TOKEN"));
  }
}

TEST_F(AccountRequests, DeletionNeedsTheProofOfTheRightPassword) {
  // The blank in front makes the password wrong. The recorded body still holds it, which shows
  // that the input is sent untrimmed; trimming would turn this into the right password.
  EXPECT_EQ(failureText<ApiRequestError>(api.reauthWithPassword(token, q(" " + alice.password))),
            QString::fromUtf8("Das Passwort ist falsch."));
  EXPECT_EQ(local.servers.tools().lastBody("/_diz/account/reauth"), R"({"password":" geheim 123"})");
  // An empty proof is still sent and refused by the server, and the account must survive that.
  EXPECT_EQ(failureText<ApiRequestError>(api.deleteAccount(token, QString())),
            QString::fromUtf8("Die Bestätigung ist ungültig oder abgelaufen."));
  EXPECT_FALSE(local.servers.tools().deleted(alice.userId));

  const QString proof = runTask(api.reauthWithPassword(token, q(alice.password)));
  EXPECT_FALSE(proof.isEmpty());
  runTask(api.deleteAccount(token, proof));
  EXPECT_EQ(local.servers.tools().lastBody("/_diz/account/delete"),
            R"({"reauth_token":")" + proof.toStdString() + R"(","erase":false})");
  EXPECT_TRUE(local.servers.tools().deleted(alice.userId));
  // A proof counts once.
  EXPECT_EQ(failureText<ApiRequestError>(api.deleteAccount(token, proof)), QString::fromUtf8("Account deleted"));
}

TEST_F(AccountRequests, InvitesLastAWeekUpToFiveOpenOnes) {
  // Taken before the request, so the server's clock can only be equal or later and the lower bound
  // holds. A week is 7 * 24 * 3600 = 604800 seconds.
  const qint64 before = std::time(nullptr);
  const InviteCode first = runTask(api.createInvite(token));
  ASSERT_TRUE(first.code);
  ASSERT_TRUE(first.expiresAt);
  EXPECT_GE(*first.expiresAt, before + qint64{7} * 24 * 3600);
  // Runs for i = 1 to 4, which with the first invite makes five open ones. The next request is the
  // sixth and gets 429.
  for (int i = 1; i < 5; ++i) EXPECT_NE(runTask(api.createInvite(token)).code, first.code);
  try {
    runTask(api.createInvite(token));
    ADD_FAILURE() << "a sixth invite was made";
  } catch (const ApiRequestError& e) {
    EXPECT_EQ(e.status(), 429);
    EXPECT_EQ(e.errcode(), QString::fromUtf8("M_LIMIT_EXCEEDED"));
  }
}

TEST_F(AccountRequests, PasskeysAreListedAddedWithTheSessionAndRemoved) {
  // A passkey without a creation time is listed too; its createdAt then reads as second 0 of the
  // epoch.
  local.servers.tools().addPasskey(alice.userId, "alt", std::nullopt, false);
  QList<PasskeyEntry> list = runTask(api.listPasskeys(token));
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list[0].credentialId, QString::fromUtf8("alt"));
  EXPECT_EQ(list[0].createdAt.toSecsSinceEpoch(), 0);
  EXPECT_FALSE(list[0].thisDevice);

  const PasskeyRegistration begun = runTask(api.passkeyRegisterBegin(token));
  EXPECT_FALSE(begun.authSession.isEmpty());
  EXPECT_TRUE(begun.options.contains("publicKey"));
  // Finishing needs the authSession that begin handed out. The attempt with a foreign one is
  // refused and leaves the begun session usable, as the next call shows.
  EXPECT_EQ(
      failureText<ApiRequestError>(api.passkeyRegisterFinish(token, QString::fromUtf8("fremd"), Json{{"id", "neu"}})),
      QString::fromUtf8("Unbekannte Passkey-Sitzung."));
  runTask(api.passkeyRegisterFinish(token, begun.authSession, Json{{"id", "neu"}, {"type", "public-key"}}));
  list = runTask(api.listPasskeys(token));
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[1].credentialId, QString::fromUtf8("neu"));
  EXPECT_TRUE(list[1].thisDevice);

  EXPECT_EQ(failureText<ApiRequestError>(api.deletePasskey(token, QString::fromUtf8("nie"))),
            QString::fromUtf8("Diesen Passkey gibt es nicht."));
  runTask(api.deletePasskey(token, QString::fromUtf8("alt")));
  EXPECT_EQ(local.servers.tools().passkeysOf(alice.userId), std::vector<std::string>{"neu"});
}

TEST_F(AccountRequests, RingingUnregistrationAnswersItsStatus) {
  // Here the HTTP status is the result, even for a refusal: an empty token gives 400 as a value,
  // where other calls of this API throw ApiRequestError.
  EXPECT_EQ(runTask(api.unregisterRinging(token, QString::fromUtf8("voip-1"))), 200);
  EXPECT_EQ(local.servers.tools().lastBody("/_diz/call/unregister"), R"({"token":"voip-1"})");
  EXPECT_EQ(runTask(api.unregisterRinging(token, QString())), 400);
}

TEST_F(AccountRequests, TwoFactorIsSetUpAndRemovedWithValidCodesOnly) {
  TotpClient totp(local.server(), token);
  EXPECT_FALSE(runTask(totp.fetchStatus()));
  const TotpSetup setup = runTask(totp.setup());
  EXPECT_FALSE(setup.secret.isEmpty());
  EXPECT_TRUE(setup.uri.startsWith(QString::fromUtf8("otpauth://totp/")));
  EXPECT_EQ(local.servers.tools().lastHeader("/_matrix/client/v3/account/totp/setup", "User-Agent"),
            "DIZMessenger/Vynora");

  const std::string secret = setup.secret.toStdString();
  // The code comes from the right secret but for a time one hour ahead, so it has the right form
  // and is still not valid now.
  const std::string wrong = diz::testing::AccountToolsServer::totpCode(secret, std::time(nullptr) + 3600);
  EXPECT_THROW(runTask(totp.enable(q(wrong))), InvalidTotpCode);
  // A refused code must leave the extension off; the setup stays pending, so the same secret can
  // be enabled right after.
  EXPECT_FALSE(runTask(totp.fetchStatus()));
  runTask(totp.enable(q(diz::testing::AccountToolsServer::totpCode(secret, std::time(nullptr)))));
  EXPECT_TRUE(runTask(totp.fetchStatus()));
  // A new setup is refused while the extension is on. This arrives as a message with the status in
  // it, unlike a wrong code, which has its own exception type.
  EXPECT_EQ(failureText<diz::backend::UserMessageError>(totp.setup()),
            QString::fromUtf8("TOTP-Einrichtung fehlgeschlagen: 400"));

  EXPECT_THROW(runTask(totp.disable(q(wrong))), InvalidTotpCode);
  runTask(totp.disable(q(diz::testing::AccountToolsServer::totpCode(secret, std::time(nullptr)))));
  EXPECT_FALSE(runTask(totp.fetchStatus()));
  // With the extension already off, the server answers 400 whatever the code, and the client does
  // not report it as an invalid one.
  EXPECT_EQ(failureText<diz::backend::UserMessageError>(totp.disable(QString::fromUtf8("123456"))),
            QString::fromUtf8("TOTP disable fehlgeschlagen: 400"));
}

// The string "true", a body that is no object and a true sent with status 500 all count as off,
// and none of them may throw.
TEST_F(AccountRequests, TwoFactorStatusCountsOnlyAnExplicitTrue) {
  const struct {
    int status;
    const char* body;
    bool enabled;
  } cases[] = {
      {200, R"({"enabled":true})", true},
      {200, R"({"enabled":"true"})", false},
      {200, "[]", false},
      {500, R"({"enabled":true})", false},
  };
  TotpClient totp(local.server(), token);
  for (const auto& c : cases) {
    // Sets the answer for the next status request only, so it has to be repeated before each
    // fetch.
    local.servers.tools().answerNext("/_matrix/client/v3/account/totp/status", c.status, c.body);
    SCOPED_TRACE(c.body);
    EXPECT_EQ(runTask(totp.fetchStatus()), c.enabled);
  }
}

TEST_F(AccountRequests, TheTokenCheckDropsOnlyOnAnUnknownToken) {
  EXPECT_EQ(runTask(checkAccessToken(local.server(), token, &log)), DizTokenCheck::valid);
  // A 401 alone does not end the session: without the errcode the result is unknown. The expected
  // log line has two blanks after 401 because the errcode between them is empty; the 500 case
  // below shows M_UNKNOWN in that place.
  local.servers.homeserver().failNext("/_matrix/client/v3/account/whoami", 401, R"({"error":"no errcode"})");
  EXPECT_EQ(runTask(checkAccessToken(local.server(), token, &log)), DizTokenCheck::unknown);
  EXPECT_TRUE(logHolds(QString::fromUtf8("Sitzungsprüfung: 401  — behalten")));
  local.servers.homeserver().failNext("/_matrix/client/v3/account/whoami", 500, R"({"errcode":"M_UNKNOWN"})");
  EXPECT_EQ(runTask(checkAccessToken(local.server(), token, &log)), DizTokenCheck::unknown);
  EXPECT_TRUE(logHolds(QString::fromUtf8("Sitzungsprüfung: 500 M_UNKNOWN — behalten")));
  // Comes last because the token is really gone afterwards; only this answer gives rejected.
  local.servers.homeserver().expireTokensOf(alice.userId);
  EXPECT_EQ(runTask(checkAccessToken(local.server(), token, &log)), DizTokenCheck::rejected);
}

TEST_F(AccountRequests, TheTokenCheckKeepsTheSessionWhenNoServerAnswers) {
  // A copy, so that changing the address leaves the fixture's server as it is. Nothing is expected
  // to listen on port 1, so the request fails without any HTTP status.
  AccountServer nowhere = local.server();
  nowhere.base = QUrl(QString::fromUtf8("https://127.0.0.1:1"));
  EXPECT_EQ(runTask(checkAccessToken(nowhere, token, &log)), DizTokenCheck::unknown);
  EXPECT_TRUE(logHolds(QString::fromUtf8(" — behalten")));
}

// The co_return is never reached but makes this a coroutine. The exception is therefore kept in
// the task and thrown when it is awaited; without it, the call itself would throw.
QCoro::Task<void> failingNativeSignOut() {
  throw diz::backend::UserMessageError(QString::fromUtf8("Spiegel geschlossen"));
  co_return;
}

// An empty function stands for the missing mirror, so run() sends the logout itself. The object
// remembers its success: the second run answers alreadyDone, and the server has still counted one
// request.
TEST_F(AccountRequests, SignOutWithoutAMirrorEndsTheTokenDirectlyOnce) {
  ServerSignOut signOut(&log);
  EXPECT_EQ(runTask(signOut.run({}, local.server(), token)), ServerSignOutResult::done);
  EXPECT_FALSE(local.tokenAccepted(alice.accessToken));
  EXPECT_EQ(runTask(signOut.run({}, local.server(), token)), ServerSignOutResult::alreadyDone);
  EXPECT_EQ(local.servers.homeserver().requestCount("POST", "/_matrix/client/v3/logout"), 1);
}

// The error of the native sign-out is logged and not passed on; the result is then that of the
// direct request.
TEST_F(AccountRequests, AFailedNativeSignOutFallsBackToTheDirectRequest) {
  ServerSignOut signOut(&log);
  EXPECT_EQ(runTask(signOut.run(failingNativeSignOut, local.server(), token)), ServerSignOutResult::done);
  EXPECT_TRUE(logHolds(QString::fromUtf8("Abmelden: Spiegel geschlossen")));
  EXPECT_FALSE(local.tokenAccepted(alice.accessToken));
}

TEST_F(AccountRequests, ASignOutTheServerRefusesIsReportedAndTriedAgainLater) {
  ServerSignOut signOut(&log);
  // Only the next logout fails. The refusal must leave done() false, or the second run would stop
  // at alreadyDone with the token still accepted.
  local.servers.homeserver().failNext("/_matrix/client/v3/logout", 500, R"({"errcode":"M_UNKNOWN"})");
  EXPECT_EQ(runTask(signOut.run({}, local.server(), token)), ServerSignOutResult::notInvalidated);
  EXPECT_TRUE(logHolds(QString::fromUtf8("Abmelden: HTTP 500 — Zugang beim Server NICHT entwertet")));
  EXPECT_TRUE(local.tokenAccepted(alice.accessToken));
  EXPECT_FALSE(signOut.done());
  EXPECT_EQ(runTask(signOut.run({}, local.server(), token)), ServerSignOutResult::done);
  EXPECT_FALSE(local.tokenAccepted(alice.accessToken));
}

// With neither a mirror nor a token no logout can be sent, so the result must be notInvalidated
// and not done.
TEST_F(AccountRequests, SignOutWithoutAnyTokenSaysTheServerStillTakesIt) {
  ServerSignOut signOut(&log);
  EXPECT_EQ(runTask(signOut.run({}, local.server(), std::nullopt)), ServerSignOutResult::notInvalidated);
  EXPECT_TRUE(logHolds(QString::fromUtf8("Abmelden: kein Spiegel — Zugang beim Server NICHT entwertet")));
  EXPECT_FALSE(serverSignOutFailedText().isEmpty());
}

}  // namespace
