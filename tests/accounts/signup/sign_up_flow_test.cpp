// A sign-up end to end as the app composes it, with the real native library against the local
// servers over HTTPS: the registration (the real proof of work on its worker, a software
// passkey), the recovery-code screen's completion (token sign-in, handle, the code in the
// secure store, the message key backup from the code), a second factor switched on, the sign-out, and the sign-in again
// with name, password and the second factor's code.

#include "account_tools_server.h"
#include "accounts/passkeys/passkey_service.h"
#include "accounts/passkeys/software_authenticator.h"
#include "accounts/recovery/recovery_code.h"
#include "accounts/recovery/recovery_code_screen_state.h"
#include "accounts/server/account_api.h"
#include "accounts/server/account_server.h"
#include "accounts/signup/register_screen_state.h"
#include "accounts/twofactor/totp_client.h"
#include "app/start/sign_up_wiring.h"
#include "app_state.h"
#include "backend/mirror/mirror_service.h"
#include "composed_sign_in.h"
#include "fake_app_server.h"
#include "run_task.h"

#include <QTest>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <ctime>

namespace diz::app {
namespace {

using testing::runTask;

class SignUpFlow : public testing::ComposedSignIn {
 protected:
  void SetUp() override {
    // The account server registers the account at its own home server and signs it in with that
    // server's token login.
    DIZ_REQUIRE_ACCOUNT_SERVERS_HOMESERVER();
    ComposedSignIn::SetUp();
    server = accounts::AccountServer{QUrl(q(servers.baseUrl())), {}, http};
  }

  accounts::AccountServer server;
};

TEST_F(SignUpFlow, RegisterCompleteSecureWithASecondFactorSignOutAndSignInAgain) {
  const QString password = QStringLiteral("Abcdefg1");
  auto authenticator = std::make_shared<accounts::SoftwareAuthenticator>(servers.appServer().origin());
  accounts::PasskeyService passkeys(std::make_shared<accounts::SoftwarePasskeyClient>(authenticator));
  auto api = std::make_shared<accounts::AccountApi>(http, server.base);

  // The registration screen: a challenge, then the flow with the real proof of work.
  int contactCodes = 0;
  accounts::RegisterScreenState registration(api, passkeys, [&] { ++contactCodes; });
  runTask(registration.start(), 30000);
  ASSERT_TRUE(registration.challenge()) << registration.challengeFailureText().toStdString();
  EXPECT_FALSE(registration.inviteRequired());
  const std::optional<accounts::RegistrationResult> registered =
      runTask(registration.registerAccount({QStringLiteral(" rita "), password, QString(), QString()}), 60000);
  ASSERT_TRUE(registered) << registration.errorTextOrEmpty().toStdString();
  EXPECT_FALSE(registration.busy());
  EXPECT_EQ(contactCodes, 1);
  EXPECT_EQ(registered->userName, QStringLiteral("rita"));
  EXPECT_FALSE(registered->jwt.isEmpty());
  EXPECT_TRUE(accounts::isRecoveryCodeText(registered->recoveryCode));
  EXPECT_EQ(authenticator->credentialCount(), 1U);
  // Only the code's verifier went to the server, never the code.
  for (const auto& request : servers.appServer().requests("POST", "/_diz/register")) {
    EXPECT_EQ(request.body.find(accounts::normalizeCode(registered->recoveryCode).toStdString()), std::string::npos);
  }

  // The recovery-code screen completes the sign-up through the app's own wiring.
  signup::SignUpServices services = signUpServicesOf(server, composition, parts);
  accounts::RecoveryCodeScreenState completion(registered->recoveryCode, registered->jwt, registered->userName,
                                               registered->serverRecoveryCode, services.completion);
  runTask(completion.completeSignUp(), 120000);
  ASSERT_TRUE(completion.accountReady()) << completion.errorTextOrEmpty().toStdString();
  EXPECT_TRUE(completion.backupDone());
  EXPECT_FALSE(completion.backupRunning());
  completion.setSavedConfirmed(true);
  EXPECT_TRUE(completion.canContinue());

  backend::MirrorService& mirror = graph->mirrorService();
  const std::string userId = "@rita:" + servers.homeserver().serverName();
  EXPECT_EQ(mirror.userId(), q(userId));
  ASSERT_TRUE(mirror.accessToken());
  const std::string token = mirror.accessToken()->toStdString();
  const QString storedKey = accounts::recoveryCodeStorageKey(q(userId));
  ASSERT_TRUE(secure->entries().contains(storedKey));
  const auto record = nlohmann::json::parse(secure->entries().value(storedKey).toStdString());
  EXPECT_EQ(record.value("code", ""), registered->recoveryCode.toStdString());
  EXPECT_TRUE(record.contains("stand"));
  const httplib::Result handle = get("/_matrix/client/v3/user/" + userId + "/account_data/com.diz.handle", token);
  ASSERT_TRUE(handle && handle->status == 200) << (handle ? handle->body : std::string("no answer"));
  EXPECT_EQ(nlohmann::json::parse(handle->body), (nlohmann::json{{"handle", "rita"}}));
  // The backup the screen reported is on the server.
  const httplib::Result backup = get("/_matrix/client/v3/room_keys/version", token);
  ASSERT_TRUE(backup && backup->status == 200) << (backup ? backup->body : std::string("no answer"));
  EXPECT_FALSE(nlohmann::json::parse(backup->body).value("version", "").empty()) << backup->body;
  const httplib::Result unified =
      get("/_matrix/client/v3/user/" + userId + "/account_data/com.diz.recovery.unified", token);
  ASSERT_TRUE(unified && unified->status == 200) << (unified ? unified->body : std::string("no answer"));

  // A second factor, switched on with the extension's endpoints.
  accounts::TotpClient totp(server, q(token));
  const accounts::TotpSetup setup = runTask(totp.setup());
  const std::string secret = setup.secret.toStdString();
  runTask(totp.enable(q(testing::AccountToolsServer::totpCode(secret, std::time(nullptr)))));
  ASSERT_TRUE(runTask(totp.fetchStatus()));

  // Signed out: the token is gone at the server and so is the session here.
  accounts::SignInController& controller = composition->controller();
  runTask(controller.signOut(), 60000);
  const httplib::Result whoami = get("/_matrix/client/v3/account/whoami", token);
  ASSERT_TRUE(whoami);
  EXPECT_EQ(whoami->status, 401) << whoami->body;
  EXPECT_FALSE(mirror.accessToken());

  // Name and password alone are not enough any more; with the code they are.
  EXPECT_FALSE(runTask(controller.signInWithPassword(QStringLiteral("rita"), password), 60000));
  EXPECT_TRUE(controller.totpRequired()) << controller.errorTextOrEmpty().toStdString();
  const QString code = q(testing::AccountToolsServer::totpCode(secret, std::time(nullptr)));
  ASSERT_TRUE(runTask(controller.submitTotpCode(code), 120000)) << controller.errorTextOrEmpty().toStdString();
  EXPECT_FALSE(controller.totpRequired());
  EXPECT_EQ(mirror.userId(), q(userId));
  ASSERT_TRUE(mirror.accessToken());
  EXPECT_NE(mirror.accessToken()->toStdString(), token);
  const httplib::Result again = get("/_matrix/client/v3/account/whoami", mirror.accessToken()->toStdString());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 200) << again->body;
}

}  // namespace
}  // namespace diz::app
