// The sign-in screens' states over real HTTPS on loopback: the form's checks and the second
// factor's code entry against the fake home server, the user-name choice against the fake app
// server, the device owner's password check by the home server's interactive auth, and the
// rules panel's accept and edit decisions.
#include "accounts/devices/device_auth.h"
#include "accounts/devices/password_verifier.h"
#include "accounts/passkeys/passkey_service.h"
#include "accounts/recovery/recovery_code.h"
#include "accounts/server/account_api.h"
#include "accounts/signin/login_screen_state.h"
#include "accounts/signin/matrix_login.h"
#include "accounts/signin/server_rules_panel_state.h"
#include "accounts/signin/sign_in_controller.h"
#include "accounts/signin/sign_in_errors.h"
#include "accounts/signin/username_choice_state.h"
#include "accounts/twofactor/totp_code_entry.h"
#include "app_state.h"
#include "backend/base/json.h"
#include "backend/storage/in_memory_secure_store.h"
#include "base/text.h"
#include "coroutine_gate.h"
#include "fake_app_server.h"
#include "fake_homeserver.h"
#include "homeserver_link.h"
#include "run_task.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <memory>
#include <utility>
#include <vector>

namespace diz::accounts {
namespace {

using testing::FakeAppServer;
using testing::FakeHomeserver;
using testing::runTask;
namespace appserver = testing::appserver;

// Scripted answers and request counts are both keyed by this path, so a test's failNext and its
// requestCount refer to the same endpoint.
const char* const kLogin = "/_matrix/client/v3/login";

// Gives each test its own two loopback servers, one HTTP client that trusts both, and a controller
// whose hooks end in the fixture. A finished sign-in lands in handedOver, and the device-limit
// answer is read from withinLimit, so tests can watch the one and steer the other without a real
// app behind them.
class SignInScreensTest : public ::testing::Test {
 protected:
  SignInScreensTest() : app(homeserver) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Both PEM texts go in as one string, since fromData returns every certificate it finds there.
    // setCaCertificates replaces the default list, so this client accepts these two roots and no
    // public ones.
    tls.setCaCertificates(QSslCertificate::fromData(QByteArray::fromStdString(homeserver.caPem() + app.caPem())));
    http = std::make_shared<shared::HttpClient>(tls);
    api = std::make_shared<AccountApi>(http, QUrl(toQString(app.baseUrl())));
    SignInController::Hooks hooks;
    // Recording the session here lets a test tell "signed in" from "the call returned true"; the
    // device-limit test depends on that difference.
    hooks.handOverSession = [this](LoginSession session) -> QCoro::Task<void> {
      handedOver.push_back(session);
      co_return;
    };
    // The flag is read when the hook runs, not when the fixture is built, so a test can flip it
    // between two sign-ins on the same controller.
    hooks.withinDeviceLimit = [this]() -> QCoro::Task<bool> { co_return withinLimit; };
    controller = std::make_unique<SignInController>(
        std::make_shared<MatrixLogin>(http, QUrl(toQString(homeserver.baseUrl()))), hooks);
  }

  // Goes through a link of its own rather than the controller, and adds no POST to the login path.
  // The tests that expect an absolute count of 2 rely on that.
  void registered(const std::string& localpart, const std::string& password) {
    appserver::HomeserverLink(homeserver.baseUrl(), homeserver.caPem()).registerAccount(localpart, password);
  }
  // A registered user, signed in on a device of its own: user id and access token.
  std::pair<QString, QString> signedIn(const std::string& localpart, const std::string& password) {
    registered(localpart, password);
    // A separate MatrixLogin leaves the fixture's controller and handedOver untouched, so the
    // caller gets a live token while the controller has still seen no sign-in.
    MatrixLogin login(http, QUrl(toQString(homeserver.baseUrl())));
    const LoginSession session = runTask(login.loginWithPassword(toQString(localpart), toQString(password)));
    return {session.userId, session.accessToken};
  }

  // Declaration order matters: members are initialised from top to bottom, and app's constructor
  // takes homeserver, which therefore has to exist first.
  FakeHomeserver homeserver;
  FakeAppServer app;
  std::shared_ptr<shared::HttpClient> http;
  std::shared_ptr<AccountApi> api;
  std::unique_ptr<SignInController> controller;
  std::vector<LoginSession> handedOver;
  bool withinLimit = true;
};

// --- the form and the second factor ---

TEST(TotpCodeEntry, KeepsTheFirstSixDigitsOfWhatIsTypedOrPasted) {
  // Digits are kept as text, so "00-00-01" keeps its leading zeros and becomes "000001". Only
  // ASCII digits count: the Arabic-Indic ones in the table are digits to Unicode but are dropped.
  // Anything beyond six is cut, so "1234567" gives "123456".
  const struct {
    const char* typed;
    const char* kept;
  } cases[] = {
      {"123456", "123456"}, {"12 34 56", "123456"}, {" 1a2b3c ", "123"}, {"1234567", "123456"}, {"abc", ""}, {"", ""},
      {"٣٤٥", ""},          {"00-00-01", "000001"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TotpCodeEntry::digitsOf(QString::fromUtf8(c.typed)), QString::fromUtf8(c.kept)) << c.typed;
    // A null controller is enough here because setting a code only filters text; submitting is
    // what needs a sign-in behind it.
    TotpCodeEntry entry(nullptr);
    QSignalSpy notices(&entry, &TotpCodeEntry::codeChanged);
    entry.setCode(QString::fromUtf8(c.typed));
    EXPECT_EQ(entry.code(), QString::fromUtf8(c.kept)) << c.typed;
    // Completeness follows from the kept digits, not from the typed length: " 1a2b3c " has eight
    // characters but keeps three, so it is incomplete.
    EXPECT_EQ(entry.complete(), std::string(c.kept).size() == 6) << c.typed;
  }
}

TEST_F(SignInScreensTest, TheFormChecksItsFieldsAndSendsTheNameTrimmedAndThePasswordAsTyped) {
  // The account's password is three blanks on purpose. The last row can only sign in if the form
  // passes the password on unchanged.
  registered("bob", "   ");
  PasskeyService passkeys(nullptr);
  LoginScreenState screen(api, passkeys, *controller);
  const struct {
    const char* name;
    const char* password;
    std::optional<QString> nameError;
    std::optional<QString> passwordError;
    int requests;
    bool ready;
  } cases[] = {
      {"", "secret", LoginScreenState::kEmptyUserNameText, std::nullopt, 0, false},
      {"   ", "", LoginScreenState::kEmptyUserNameText, LoginScreenState::kEmptyPasswordText, 0, false},
      {"bob", "", std::nullopt, LoginScreenState::kEmptyPasswordText, 0, false},
      // Blanks are a password like any other; only the name is trimmed.
      {"  bob ", "   ", std::nullopt, std::nullopt, 1, true},
  };
  for (const auto& c : cases) {
    // The server's counter keeps growing over the rows, so each row compares the difference. Rows
    // that fail the form's own checks must add 0.
    const int before = homeserver.requestCount("POST", kLogin);
    screen.setUserName(QString::fromUtf8(c.name));
    screen.setPassword(QString::fromUtf8(c.password));
    EXPECT_EQ(runTask(screen.signInWithPassword()), c.ready) << c.name;
    // All rows share one screen, so this also shows that old field errors go away: the second row
    // leaves a name error, and the third, with a valid name, must no longer show it.
    EXPECT_EQ(screen.userNameErrorOrEmpty(), c.nameError.value_or(QString())) << c.name;
    EXPECT_EQ(screen.passwordErrorOrEmpty(), c.passwordError.value_or(QString())) << c.name;
    EXPECT_EQ(homeserver.requestCount("POST", kLogin) - before, c.requests) << c.name;
  }
  ASSERT_EQ(handedOver.size(), 1U);
  // The id is built from "bob" although "  bob " was typed, which shows that the trimmed name was
  // the one sent.
  EXPECT_EQ(handedOver.front().userId, QStringLiteral("@bob:fake.test"));
  EXPECT_FALSE(screen.errorText()) << "the form's checks leave the passkey box alone";
}

TEST_F(SignInScreensTest, TheSecondFactorStepTakesSixDigitsAndShowsTheServersVerdict) {
  registered("tina", "Secret123");
  PasskeyService passkeys(nullptr);
  LoginScreenState screen(api, passkeys, *controller);
  QSignalSpy codeStep(&screen, &LoginScreenState::totpStepNeeded);
  // The scripted answer replaces the server's reply to the next login only. The password is right,
  // so the code step comes from this errcode alone, and later requests get real answers again.
  homeserver.failNext(kLogin, 401, R"({"errcode":"M_TOTP_REQUIRED","error":"code"})");
  screen.setUserName(QStringLiteral("tina"));
  screen.setPassword(QStringLiteral("Secret123"));
  EXPECT_FALSE(runTask(screen.signInWithPassword()));
  EXPECT_EQ(codeStep.count(), 1);
  // Every row below needs a pending sign-in, so the test stops here if there is none.
  ASSERT_TRUE(controller->totpRequired());

  TotpCodeEntry entry(controller.get());
  // The rows run in order against the same pending sign-in. Incomplete, refused and throttled
  // codes must all leave it open, or the accepted row would have nothing to complete. That row
  // stays last because it ends the code step.
  const struct {
    const char* name;
    const char* typed;
    std::function<void()> prepare;
    int requests;
    bool ready;
    std::optional<QString> errorText;
  } cases[] = {
      {"five digits", "12345", [] {}, 0, false, std::nullopt},
      {"letters only", "abcdef", [] {}, 0, false, std::nullopt},
      {"refused code", "000000",
       [this] { homeserver.failNext(kLogin, 401, R"({"errcode":"M_TOTP_INVALID","error":"bad"})"); }, 1, false,
       kInvalidCodeText},
      {"throttled", "111111",
       [this] { homeserver.failNext(kLogin, 429, R"({"errcode":"M_LIMIT_EXCEEDED","error":"slow"})"); }, 1, false,
       QStringLiteral("Zu viele Anmeldeversuche in kurzer Zeit. Bitte eine Minute warten und es dann noch einmal "
                      "versuchen — das Passwort kann dabei durchaus richtig sein.")},
      {"accepted code", "12 34 56", [] {}, 1, true, std::nullopt},
  };
  for (const auto& c : cases) {
    // Only rows that send a request script an answer. A scripted failure in a row that sends
    // nothing would stay queued and hit the next row instead.
    c.prepare();
    const int before = homeserver.requestCount("POST", kLogin);
    entry.setCode(QString::fromUtf8(c.typed));
    EXPECT_EQ(runTask(entry.submitCode()), c.ready) << c.name;
    EXPECT_EQ(homeserver.requestCount("POST", kLogin) - before, c.requests) << c.name;
    // In the accepted row this expects no text, so success has to clear the throttling message
    // left by the row before.
    EXPECT_EQ(controller->errorText(), c.errorText) << c.name;
    EXPECT_FALSE(controller->busy()) << c.name;
  }
  EXPECT_FALSE(controller->totpRequired());
  EXPECT_EQ(handedOver.size(), 1U);
  // Without a pending sign-in the code goes nowhere.
  entry.setCode(QStringLiteral("123456"));
  // The entry holds six digits, so the refusal comes from the finished sign-in and not from an
  // incomplete code.
  EXPECT_FALSE(runTask(entry.submitCode()));
}

TEST_F(SignInScreensTest, ASecondSubmitWhileTheCodeIsCheckedSendsNothing) {
  registered("uwe", "Secret123");
  homeserver.failNext(kLogin, 401, R"({"errcode":"M_TOTP_REQUIRED","error":"code"})");
  EXPECT_FALSE(runTask(controller->signInWithPassword(QStringLiteral("uwe"), QStringLiteral("Secret123"))));
  TotpCodeEntry entry(controller.get());
  entry.setCode(QStringLiteral("654321"));
  // The task is started but not awaited to its end, so the code's request is still open when the
  // second submit arrives. The busy flag must already be set at that point, because it is what the
  // second call runs into.
  testing::StartedTask<bool> first(entry.submitCode());
  ASSERT_TRUE(controller->busy());
  EXPECT_FALSE(runTask(entry.submitCode()));
  ASSERT_TRUE(first.finish());
  EXPECT_EQ(first.result(), std::optional<bool>(true));
  // One POST for the password and one for the first code; a second submit that got through would
  // make it three.
  EXPECT_EQ(homeserver.requestCount("POST", kLogin), 2);
}

TEST_F(SignInScreensTest, TheDeviceLimitKeepsTheSessionAndClearsTheErrorText) {
  registered("vera", "Secret123");
  // A wrong password comes first so that there is an error text to clear; otherwise the check for
  // an empty text below would prove nothing.
  EXPECT_FALSE(runTask(controller->signInWithPassword(QStringLiteral("vera"), QStringLiteral("wrong"))));
  ASSERT_TRUE(controller->errorText());
  withinLimit = false;
  // False here doesn't mean the login failed. The password was accepted and the session handed
  // over, but the device still needs confirming, so the caller must not treat the sign-in as
  // ready.
  EXPECT_FALSE(runTask(controller->signInWithPassword(QStringLiteral("vera"), QStringLiteral("Secret123"))));
  EXPECT_TRUE(controller->deviceNeedsConfirmation());
  EXPECT_EQ(controller->errorText(), std::nullopt) << "the notice stands alone";
  EXPECT_EQ(handedOver.size(), 1U) << "signed in all the same";
  withinLimit = true;
  // A later sign-in within the limit on the same controller must take the notice back, so the flag
  // can't simply stay set once raised.
  EXPECT_TRUE(runTask(controller->signInWithPassword(QStringLiteral("vera"), QStringLiteral("Secret123"))));
  EXPECT_FALSE(controller->deviceNeedsConfirmation());
}

TEST_F(SignInScreensTest, RegistrationFirstClearsTheErrorAndThePendingCodeStep) {
  registered("wim", "Secret123");
  PasskeyService passkeys(nullptr);
  LoginScreenState screen(api, passkeys, *controller);
  homeserver.failNext(kLogin, 401, R"({"errcode":"M_TOTP_REQUIRED","error":"code"})");
  EXPECT_FALSE(runTask(controller->signInWithPassword(QStringLiteral("wim"), QStringLiteral("Secret123"))));
  // The refused code leaves an error text while the code step is still pending, so
  // prepareRegistration has both to clear.
  homeserver.failNext(kLogin, 401, R"({"errcode":"M_TOTP_INVALID","error":"bad"})");
  EXPECT_FALSE(runTask(controller->submitTotpCode(QStringLiteral("000000"))));
  ASSERT_TRUE(controller->errorText());
  screen.prepareRegistration();
  EXPECT_EQ(controller->errorText(), std::nullopt);
  EXPECT_FALSE(controller->totpRequired());
  EXPECT_FALSE(controller->hasPendingPassword());
  // With the pending password dropped, a late code has nothing to go with. The count stays at 2:
  // the password attempt and the refused code.
  EXPECT_FALSE(runTask(controller->submitTotpCode(QStringLiteral("123456"))));
  EXPECT_EQ(homeserver.requestCount("POST", kLogin), 2);
}

// --- the user-name choice after an external sign-in ---

TEST_F(SignInScreensTest, TheUserNameChoiceSendsTheVerifierOfANewCodeAndNamesEachRefusal) {
  std::vector<SocialSignUpResult> shown;
  // The factory stands in for the recovery-code screen. It records the result it was given and
  // returns a bare QObject under the parent the screen chose, which is enough to check the
  // announcement and the ownership.
  UsernameChoiceScreenState screen(api, QStringLiteral("pending-1"),
                                   [&shown](const SocialSignUpResult& result, QObject* parent) -> QObject* {
                                     shown.push_back(result);
                                     return new QObject(parent);
                                   });
  std::vector<QObject*> readyScreens;
  QObject::connect(&screen, &UsernameChoiceScreenState::recoveryScreenReady,
                   [&readyScreens](QObject* recoveryScreen) { readyScreens.push_back(recoveryScreen); });
  const char* const path = "/_diz/social/register";
  // The requests column is a running total, not a difference per row: 0, 0, 1, 2, 3, 4. Local
  // checks report in fieldError and send nothing, while a server's refusal goes to errorText. " ab
  // " is trimmed to two characters and stopped locally; "anna!" is long enough, so it is sent and
  // the server refuses it. A 200 whose body isn't JSON still counts as a failure.
  const struct {
    const char* name;
    const char* typed;
    int status;
    const char* body;
    std::optional<QString> fieldError;
    std::optional<QString> errorText;
    std::size_t requests;
  } cases[] = {
      {"empty", "  ", 0, "", QStringLiteral("Bitte Benutzername eingeben"), std::nullopt, 0},
      {"too short", " ab ", 0, "", QStringLiteral("Mindestens 3 Zeichen"), std::nullopt, 0},
      {"taken", "anna", 400, R"({"errcode":"M_USER_IN_USE","error":"taken"})", std::nullopt,
       QStringLiteral("Benutzername bereits vergeben"), 1},
      {"refused name", "anna!", 400, R"({"errcode":"M_INVALID_USERNAME","error":"x"})", std::nullopt,
       QStringLiteral("Mindestens 3 Zeichen"), 2},
      {"other refusal", "anna", 403, R"({"errcode":"M_FORBIDDEN","error":"Sitzung abgelaufen"})", std::nullopt,
       QStringLiteral("Sitzung abgelaufen"), 3},
      {"broken answer", "anna", 200, "not json", std::nullopt,
       QStringLiteral("Google-Anmeldung fehlgeschlagen. Bitte erneut versuchen."), 4},
  };
  for (const auto& c : cases) {
    // Status 0 marks the rows that stop before the network. Scripting an answer for them would
    // leave it queued for a later row.
    if (c.status != 0) app.answerNext(path, c.status, c.body);
    screen.setUserName(QString::fromUtf8(c.typed));
    runTask(screen.submitName());
    EXPECT_EQ(screen.fieldErrorOrEmpty(), c.fieldError.value_or(QString())) << c.name;
    EXPECT_EQ(screen.errorText(), c.errorText) << c.name;
    EXPECT_FALSE(screen.busy()) << c.name;
    EXPECT_EQ(app.requests("POST", path).size(), c.requests) << c.name;
  }
  // None of the six failed tries may have built a recovery screen, since there is no account for a
  // code to belong to.
  EXPECT_TRUE(shown.empty());

  app.answerNext(path, 200, R"({"jwt":"eyJ.token","recovery_code":"SERVER-CODE"})");
  screen.setUserName(QStringLiteral("  anna  "));
  const std::optional<SocialSignUpResult> made = runTask(screen.submitName());
  ASSERT_TRUE(made);
  EXPECT_EQ(made->userName, QStringLiteral("anna"));
  EXPECT_EQ(made->jwt, QStringLiteral("eyJ.token"));
  // The server's code travels in a field of its own, next to the recoveryCode made on this side,
  // so the one doesn't overwrite the other.
  EXPECT_EQ(made->serverRecoveryCode, QStringLiteral("SERVER-CODE"));
  ASSERT_EQ(shown.size(), 1U);
  // The recovery-code screen is announced once, as this page's child.
  ASSERT_EQ(readyScreens.size(), 1U);
  EXPECT_EQ(readyScreens.front()->parent(), &screen);
  const auto requests = app.requests("POST", path);
  // Four refused tries that reached the server, plus this one.
  ASSERT_EQ(requests.size(), 5U);
  // The id passed to the constructor identifies the pending external sign-up and goes in a header,
  // not in the body.
  EXPECT_EQ(requests.back().headers.at("x-auth-session"), "pending-1");
  // The proof is recomputed from the code the result returns, so the code shown to the user is
  // tied to the verifier the server received. If they came from different codes, the user would
  // hold one the server can't match.
  EXPECT_EQ(requests.back().headers.at("x-recovery-verifier"), toStdString(accountResetProof(made->recoveryCode)));
  EXPECT_EQ(requests.back().body, R"({"username":"anna"})");
  // The recovery code itself must not appear in the body; what is sent in its place is the
  // verifier derived from it.
  EXPECT_EQ(requests.back().body.find(toStdString(normalizeCode(made->recoveryCode))), std::string::npos);
  // Each try made a code of its own.
  EXPECT_NE(requests.front().headers.at("x-recovery-verifier"), requests.back().headers.at("x-recovery-verifier"));
}

TEST_F(SignInScreensTest, AFailedConnectionOfTheUserNameChoiceShowsTheGeneralText) {
  // Nothing listens on this port, so the connection fails before any HTTP status exists.
  auto offline = std::make_shared<AccountApi>(http, QUrl(QStringLiteral("https://127.0.0.1:1")));
  // The empty screen factory is fine because a failed try never gets as far as building the
  // recovery screen.
  UsernameChoiceScreenState screen(offline, QStringLiteral("pending-2"), {});
  screen.setUserName(QStringLiteral("bert"));
  EXPECT_EQ(runTask(screen.submitName()), std::nullopt);
  EXPECT_EQ(screen.errorText(), QStringLiteral("Google-Anmeldung fehlgeschlagen. Bitte erneut versuchen."));
}

// --- the device owner's password, checked by the home server ---

class OwnerCheck : public SignInScreensTest {
 protected:
  // The token and user id are copied into the lambdas, but the password prompt captures the
  // fixture. Tests can therefore change what is "typed" after the DeviceAuth has been built.
  DeviceAuth::Parts partsFor(const QString& userId, const QString& token) {
    DeviceAuth::Parts parts;
    parts.server = AccountServer{QUrl(toQString(homeserver.baseUrl())), {}, http};
    parts.accessToken = [token] { return std::optional<QString>(token); };
    parts.userId = [userId] { return std::optional<QString>(userId); };
    parts.askPassword = [this](QString reason) -> QCoro::Task<std::optional<QString>> {
      asked.push_back(reason);
      // Returning it as const forces a copy, so the member keeps its value and can answer the next
      // prompt as well.
      co_return std::as_const(typed);
    };
    return parts;
  }

  std::vector<QString> asked;
  // An empty optional plays the user dismissing the prompt, which is different from an engaged but
  // empty string.
  std::optional<QString> typed;
};

TEST_F(OwnerCheck, OnlyThePasswordTheServerConfirmsPasses) {
  const auto [userId, token] = signedIn("olga", "Richtig123");
  DeviceAuth auth(partsFor(userId, token));
  const char* const path = "/_matrix/client/v3/delete_devices";
  // A full check takes two requests: the first draws the server's 401 with its flows and session,
  // the second repeats it with the password. A dismissed prompt costs none, as the question comes
  // before the network. The last three rows stop after the first answer, since that reply already
  // rules out a password step; with only m.login.sso offered, the password is never sent.
  const struct {
    const char* name;
    std::function<void()> prepare;
    std::optional<QString> password;
    DeviceAuth::Result result;
    int requests;
  } cases[] = {
      {"right", [] {}, QStringLiteral("Richtig123"), DeviceAuth::Result::confirmed, 2},
      {"wrong", [] {}, QStringLiteral("falsch"), DeviceAuth::Result::refused, 2},
      {"dismissed", [] {}, std::nullopt, DeviceAuth::Result::cancelled, 0},
      {"server failing", [this, path] { homeserver.failNext(path, 502, "Bad Gateway"); }, QStringLiteral("Richtig123"),
       DeviceAuth::Result::unreachable, 1},
      // A server that removes devices without asking says nothing about the password.
      {"no interactive auth", [this, path] { homeserver.failNext(path, 200, "{}"); }, QStringLiteral("egal"),
       DeviceAuth::Result::unavailable, 1},
      {"password not offered",
       [this, path] {
         homeserver.failNext(path, 401, R"({"flows":[{"stages":["m.login.sso"]}],"params":{},"session":"s"})");
       },
       QStringLiteral("Richtig123"), DeviceAuth::Result::unavailable, 1},
  };
  for (const auto& c : cases) {
    c.prepare();
    typed = c.password;
    const int before = homeserver.requestCount("POST", path);
    EXPECT_EQ(runTask(auth.check(QStringLiteral("Bitte bestätige deine Identität"))), c.result) << c.name;
    EXPECT_EQ(homeserver.requestCount("POST", path) - before, c.requests) << c.name;
  }
  // One prompt per row, including those where the server then fails or offers no password step.
  EXPECT_EQ(asked.size(), 6U);
  EXPECT_EQ(asked.front(), QStringLiteral("Bitte bestätige deine Identität"));
  typed = QStringLiteral("Richtig123");
  // authenticate reduces the detailed result to yes or no: a confirmed password passes, a refused
  // one doesn't.
  EXPECT_TRUE(runTask(auth.authenticate(QStringLiteral("x"))));
  typed = QStringLiteral("falsch");
  EXPECT_FALSE(runTask(auth.authenticate(QStringLiteral("x"))));
  // The checks removed nothing: the session still works.
  EXPECT_TRUE(runTask(auth.canAuthenticate()));
}

TEST_F(OwnerCheck, WithoutAnAnswerOrAnAccountNothingPasses) {
  const auto [userId, token] = signedIn("paul", "Richtig123");
  typed = QStringLiteral("Richtig123");
  DeviceAuth::Parts unreachable = partsFor(userId, token);
  // Only the address changes; the account, token and password are all valid, so the result can
  // only come from the missing connection. These parts set no secure store, so no verifier can
  // answer in the server's place.
  unreachable.server.base = QUrl(QStringLiteral("https://127.0.0.1:1"));
  DeviceAuth offline(unreachable);
  EXPECT_EQ(runTask(offline.check(QStringLiteral("r"))), DeviceAuth::Result::unreachable);
  EXPECT_FALSE(runTask(offline.canAuthenticate()));

  DeviceAuth::Parts signedOut = partsFor(userId, token);
  // Without a token there is no account to check against. That gives unavailable rather than
  // unreachable, although the server is up.
  signedOut.accessToken = [] { return std::optional<QString>(); };
  DeviceAuth nobody(signedOut);
  EXPECT_EQ(runTask(nobody.check(QStringLiteral("r"))), DeviceAuth::Result::unavailable);
  EXPECT_FALSE(runTask(nobody.canAuthenticate()));

  // A default-built DeviceAuth has no parts at all and must refuse, not pass.
  DeviceAuth empty;
  EXPECT_FALSE(runTask(empty.authenticate(QStringLiteral("r"))));
  // None of the three objects reached the server, and signing in beforehand doesn't touch this
  // path.
  EXPECT_EQ(homeserver.requestCount("POST", "/_matrix/client/v3/delete_devices"), 0);
}

// The verifier the server's confirmation leaves answers in its place while it cannot be reached
// (a port nobody listens on), and whether the account can be checked is asked once.
TEST_F(OwnerCheck, AConfirmedPasswordIsCheckedOfflineByItsVerifier) {
  const auto [userId, token] = signedIn("vera", "Richtig123");
  // The online and the offline DeviceAuth share this store, so what one leaves behind the other
  // can read.
  const auto keychain = std::make_shared<diz::backend::InMemorySecureStore>();
  DeviceAuth::Parts online = partsFor(userId, token);
  online.secureStore = [keychain] { return keychain; };
  DeviceAuth auth(online);
  const char* const path = "/_matrix/client/v3/delete_devices";

  typed = QStringLiteral("Richtig123");
  // The confirmation is what writes the verifier, so this step has to come before the offline
  // checks.
  EXPECT_EQ(runTask(auth.check(QStringLiteral("r"))), DeviceAuth::Result::confirmed);
  ASSERT_TRUE(keychain->entries().contains(diz::accounts::PasswordVerifier::kKey));
  // Asked of the server once, not on every draw (an account without a verifier here).
  auto emptyKeychain = std::make_shared<diz::backend::InMemorySecureStore>();
  DeviceAuth::Parts bare = online;
  bare.secureStore = [emptyKeychain] { return emptyKeychain; };
  DeviceAuth asking(bare);
  const int before = homeserver.requestCount("POST", path);
  EXPECT_TRUE(runTask(asking.canAuthenticate()));
  EXPECT_TRUE(runTask(asking.canAuthenticate()));
  EXPECT_EQ(homeserver.requestCount("POST", path) - before, 1) << "asked once, not on every draw";
  // The stored value must not contain the password in plain text.
  EXPECT_FALSE(keychain->entries().value(diz::accounts::PasswordVerifier::kKey).contains(QStringLiteral("Richtig123")));

  // The wrong password differs from the right one only in its last character. The "nothing" row is
  // a typed but empty password, so it is refused, not cancelled.
  const struct {
    const char* name;
    QString password;
    DeviceAuth::Result result;
  } cases[] = {
      {"the confirmed password", QStringLiteral("Richtig123"), DeviceAuth::Result::confirmed},
      {"another one", QStringLiteral("Richtig124"), DeviceAuth::Result::refused},
      {"nothing", QString(), DeviceAuth::Result::refused},
  };
  DeviceAuth::Parts unreachable = online;
  unreachable.server.base = QUrl(QStringLiteral("https://127.0.0.1:1"));
  DeviceAuth offline(unreachable);
  for (const auto& c : cases) {
    typed = c.password;
    EXPECT_EQ(runTask(offline.check(QStringLiteral("r"))), c.result) << c.name;
  }
  // Two passwords were just refused offline, and the verifier is still there. Only a refusal by
  // the server removes it, as the end of this test shows.
  EXPECT_TRUE(runTask(offline.canAuthenticate())) << "the verifier says the account can be checked";

  // Another account's verifier opens nothing.
  DeviceAuth::Parts stranger = unreachable;
  // The store and the password are the same, only the user id differs. The verifier is bound to
  // its account, so the check falls back to the missing connection.
  stranger.userId = [] { return std::optional<QString>(QStringLiteral("@fremd:example.org")); };
  typed = QStringLiteral("Richtig123");
  DeviceAuth strangerCheck(stranger);
  EXPECT_EQ(runTask(strangerCheck.check(QStringLiteral("r"))), DeviceAuth::Result::unreachable);

  // A password the server refuses takes the verifier: an old password opens nothing offline.
  typed = QStringLiteral("falsch");
  // This uses the online object, as the verdict has to come from the server to take the verifier
  // away.
  EXPECT_EQ(runTask(auth.check(QStringLiteral("r"))), DeviceAuth::Result::refused);
  EXPECT_FALSE(keychain->entries().contains(diz::accounts::PasswordVerifier::kKey));
  typed = QStringLiteral("Richtig123");
  // The same password was confirmed offline a moment ago; with the verifier gone, only the server
  // could decide.
  EXPECT_EQ(runTask(offline.check(QStringLiteral("r"))), DeviceAuth::Result::unreachable) << "no verifier any more";
  EXPECT_FALSE(runTask(offline.canAuthenticate()));
}

// --- the rules panel ---

struct RulesSpace {
  std::optional<QString> rules;
  bool mayEdit = false;
  bool acceptFails = false;
  bool editorSaves = false;
  std::optional<QString> rulesAfterEdit;
  // Holds completed writes only: an id is added after the gate has opened and the write hasn't
  // failed.
  std::vector<QString> accepted;
  int edits = 0;
  // Null lets the write finish at once. When set, it points to a gate owned by the test, which
  // must outlive the write waiting on it.
  testing::CoroutineGate* holdAccept = nullptr;

  // The callbacks capture this, so the RulesSpace has to outlive the panel and every write still
  // running, and must not be moved in between.
  ServerRulesPanelState::Parts parts() {
    ServerRulesPanelState::Parts parts;
    parts.readRules = [this](const QString&) { return rules; };
    parts.canEditRules = [this](const QString&) { return mayEdit; };
    parts.acceptRules = [this](QString spaceId) -> QCoro::Task<void> {
      if (holdAccept) co_await holdAccept->wait();
      // Thrown inside the coroutine, so the panel meets it when it awaits the write.
      if (acceptFails) throw std::runtime_error("write refused");
      accepted.push_back(spaceId);
    };
    parts.editRules = [this](QString) -> QCoro::Task<bool> {
      ++edits;
      // The text changes only on a save, and readRules returns the current value, so the panel
      // sees the new rules the next time it reads them.
      if (editorSaves) rules = rulesAfterEdit;
      co_return editorSaves;
    };
    return parts;
  }
};

TEST(ServerRulesPanel, AcceptAndEditFollowTheRulesAndTheRight) {
  // Accepting depends on there being rules, not on the right to edit them. After a success the
  // panel stays busy so that it can't be accepted again; after a refused write it is free for
  // another try. Absent and empty rules both count as none.
  const struct {
    const char* name;
    std::optional<QString> rules;
    bool mayEdit;
    bool acceptFails;
    bool accepts;
    bool busyAfter;
  } cases[] = {
      {"rules, member", QStringLiteral("Sei nett."), false, false, true, true},
      {"rules, admin", QStringLiteral("Sei nett."), true, false, true, true},
      {"refused write", QStringLiteral("Sei nett."), false, true, false, false},
      {"no rules", std::nullopt, true, false, false, false},
      {"empty rules", QString(), false, false, false, false},
  };
  for (const auto& c : cases) {
    RulesSpace space;
    space.rules = c.rules;
    space.mayEdit = c.mayEdit;
    space.acceptFails = c.acceptFails;
    ServerRulesPanelState panel(QStringLiteral("!space:fake.test"), space.parts());
    QSignalSpy accepted(&panel, &ServerRulesPanelState::accepted);
    EXPECT_EQ(panel.hasRules(), c.rules && !c.rules->isEmpty()) << c.name;
    EXPECT_EQ(panel.canEdit(), c.mayEdit) << c.name;
    // For the refused write this also shows that the panel catches the exception and turns it into
    // false; otherwise it would escape from runTask.
    EXPECT_EQ(runTask(panel.acceptRules()), c.accepts) << c.name;
    EXPECT_EQ(accepted.count(), c.accepts ? 1 : 0) << c.name;
    EXPECT_EQ(panel.busy(), c.busyAfter) << c.name;
    EXPECT_EQ(space.accepted.size(), c.accepts ? 1U : 0U) << c.name;
    EXPECT_EQ(panel.canAccept(), panel.hasRules() && !c.busyAfter) << c.name;
  }
}

TEST(ServerRulesPanel, ADoubleAcceptRecordsOnce) {
  RulesSpace space;
  space.rules = QStringLiteral("Keine Werbung.");
  testing::CoroutineGate gate;
  space.holdAccept = &gate;
  ServerRulesPanelState panel(QStringLiteral("!s:fake.test"), space.parts());
  testing::StartedTask<bool> first(panel.acceptRules());
  // Makes sure the first write is really held open; if it had already ended, the second accept
  // would test something else.
  ASSERT_TRUE(gate.isWaiting());
  EXPECT_FALSE(panel.canAccept());
  // The gate is still closed, so this call can only return because the panel turns it away before
  // starting another write.
  EXPECT_FALSE(runTask(panel.acceptRules()));
  gate.open();
  ASSERT_TRUE(first.finish());
  EXPECT_EQ(space.accepted, std::vector<QString>{QStringLiteral("!s:fake.test")});
}

TEST(ServerRulesPanel, TheEditorsSaveShowsTheNewRulesAtOnce) {
  // In the "no right" row the editor would save if it were opened, so zero edits shows that the
  // panel checks the right first.
  const struct {
    const char* name;
    bool mayEdit;
    bool saves;
    int edits;
    QString shownAfter;
  } cases[] = {
      {"saved", true, true, 1, QStringLiteral("Neu: Sei freundlich.")},
      {"closed unsaved", true, false, 1, QString()},
      {"no right", false, true, 0, QString()},
  };
  for (const auto& c : cases) {
    RulesSpace space;
    space.mayEdit = c.mayEdit;
    space.editorSaves = c.saves;
    // Set in every row, so new text would show up if it got through without a save.
    space.rulesAfterEdit = QStringLiteral("Neu: Sei freundlich.");
    ServerRulesPanelState panel(QStringLiteral("!s:fake.test"), space.parts());
    ASSERT_FALSE(panel.hasRules()) << c.name;
    QSignalSpy changes(&panel, &ServerRulesPanelState::changed);
    EXPECT_EQ(runTask(panel.openEditor()), c.saves && c.mayEdit) << c.name;
    EXPECT_EQ(space.edits, c.edits) << c.name;
    EXPECT_EQ(panel.rulesTextOrEmpty(), c.shownAfter) << c.name;
    // The panel began without rules, so a save also makes accepting possible, with no reload of
    // the panel.
    EXPECT_EQ(panel.canAccept(), !c.shownAfter.isEmpty()) << c.name;
    EXPECT_EQ(changes.count(), c.saves && c.mayEdit ? 1 : 0) << c.name;
  }
}

TEST(ServerRulesPanel, APanelGoneBeforeTheWriteEndedStaysQuiet) {
  RulesSpace space;
  space.rules = QStringLiteral("Sei nett.");
  testing::CoroutineGate gate;
  space.holdAccept = &gate;
  // Held by pointer so that the test can destroy the panel while its coroutine is still suspended
  // at the gate.
  auto panel = std::make_unique<ServerRulesPanelState>(QStringLiteral("!s:fake.test"), space.parts());
  testing::StartedTask<bool> pending(panel->acceptRules());
  ASSERT_TRUE(gate.isWaiting());
  // The panel has to go before the gate opens, so that the write resumes with nobody left to
  // report to. The space and the gate stay alive, as the write still uses them.
  panel.reset();
  gate.open();
  ASSERT_TRUE(pending.finish());
  // The task ends with an error instead of a result, so the code after the write never touches the
  // destroyed panel.
  EXPECT_TRUE(pending.error()) << "ends with the panel's gone guard";
  EXPECT_EQ(space.accepted.size(), 1U) << "the write itself went through";
}

}  // namespace
}  // namespace diz::accounts
