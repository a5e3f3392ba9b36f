// The sign-in flows end to end: the client's requests over HTTPS on loopback against the fake
// home server and the fake app server, which checks tokens, proof headers and passkeys for real.
#include "accounts/passkeys/passkey_service.h"
#include "accounts/recovery/account_recovery_screen_state.h"
#include "accounts/recovery/recovery_code.h"
#include "accounts/server/account_api.h"
#include "accounts/server/installation_registration.h"
#include "accounts/signin/login_screen_state.h"
#include "accounts/signin/matrix_login.h"
#include "accounts/signin/sign_in_controller.h"
#include "accounts/signin/sign_in_errors.h"
#include "accounts/signin/social_login_service.h"
#include "accounts/signup/proof_of_work.h"
#include "accounts/signup/register_screen_state.h"
#include "app_state.h"
#include "backend/base/transport_error.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "base/text.h"
#include "fake_app_server.h"
#include "fake_homeserver.h"
#include "homeserver_link.h"
#include "log/debug_log.h"
#include "manual_time.h"
#include "run_task.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace diz::accounts {
namespace {

using testing::FakeAppServer;
using testing::FakeHomeserver;
using testing::runTask;
namespace appserver = testing::appserver;

// Runs the client's account classes against two fake servers through one shared fixture, whose
// controller hooks only record what they are given. A typical test queues a canned answer on a
// fake, runs a coroutine to its end and then checks both the screen's state and the requests the
// fake recorded. Sign-ins by passkey or by an external account meet in one path: the app server
// issues a login token, and the controller trades it at the home server for a session. Two derived
// fixtures add the device's own registration and a clock that is moved by hand. Queued answers are
// used up by requests and the counts run over the whole test, so the order of the steps matters.
const std::string kJwtSecret = "vynora-test-jwt-secret";

// Looks in an entry's text and in its optional detail, where no detail counts as an empty string.
// Tests also use a false result to show that a secret was not logged, so a new text field in the
// entries has to be searched here too, or those checks would pass without looking at it.
bool anyEntry(const log::DebugLog& log, const QString& needle) {
  for (const log::DebugLogEntry& entry : log.entriesSnapshot()) {
    if (entry.text.contains(needle) || entry.detail.value_or(QString()).contains(needle)) return true;
  }
  return false;
}

class AccountFlows : public ::testing::Test {
 protected:
  // The app server is built from the home server, so the home server has to be constructed first;
  // the order of the members below sees to that. The body then wires the client's classes together
  // without sending a request.
  AccountFlows() : app(homeserver) {
    homeserver.enableJwtLogin(kJwtSecret);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Replaces the default list of authorities with the two fakes' certificates, read from their
    // joined PEM texts. The client therefore accepts these two servers and no others, and leaving
    // one out would make its TLS handshakes fail.
    tls.setCaCertificates(QSslCertificate::fromData(QByteArray::fromStdString(homeserver.caPem() + app.caPem())));
    http = std::make_shared<shared::HttpClient>(tls);
    // Asks the proof anew whenever headers are wanted, so a credential that is loaded later still
    // reaches the requests of the API and login objects built here. Taking the headers once at
    // this point would freeze the empty set of a device that has not registered yet.
    const auto headers = [this] { return proof.headers(); };
    api = std::make_shared<AccountApi>(http, QUrl(toQString(app.baseUrl())), headers);
    login = std::make_shared<MatrixLogin>(http, QUrl(toQString(homeserver.baseUrl())), headers);
    SignInController::Hooks hooks;
    // Takes the session by value and keeps a copy, so the tests can look at it after the sign-in
    // has ended. The closing co_return is what makes the lambda a coroutine; without it there
    // would be no task to return.
    hooks.handOverSession = [this](LoginSession session) -> QCoro::Task<void> {
      handedOver.push_back(session);
      co_return;
    };
    // Reads the flag when the controller asks, not when the hook is made, so a test can switch it
    // between two sign-ins of the same controller.
    hooks.withinDeviceLimit = [this]() -> QCoro::Task<bool> { co_return withinLimit; };
    hooks.recordThisDevice = [this]() -> QCoro::Task<void> {
      ++devicesRecorded;
      co_return;
    };
    // The controller gets the address of the log, and its hooks hold this fixture, so both have to
    // outlive it.
    controller = std::make_unique<SignInController>(login, hooks, &debug);
  }

  // A login token as the app server issues it after a passkey or an external sign-in.
  QString issuedJwt(const std::string& localpart) {
    // The fake's state is touched under its mutex wherever this document uses it, because the
    // server answers requests from the same state. The token is made for the bare name, with no
    // sign-up before it.
    std::lock_guard lock(app.state().mutex);
    return toQString(app.state().loginJwt(localpart));
  }

  void setStateDifficulty(int difficulty) {
    std::lock_guard lock(app.state().mutex);
    app.state().challengeDifficulty = difficulty;
  }

  // A new account made as the registration screen makes it; answers the login token.
  QString registerWithPasskey(const QString& name, SoftwareAuthenticator::Attestation attestation,
                              QString* recoveryCode = nullptr) {
    // Goes through the four steps in the order the server needs: the challenge, the begin with its
    // proof of work, the passkey made from the begin's options, and the finish. The begin's
    // session value ties the finish to it, and the finish sends a proof derived from the recovery
    // code, not the code.
    PasskeyService passkeys(std::make_shared<SoftwarePasskeyClient>(authenticatorFor(attestation)));
    const RegisterChallenge challenge = runTask(api->fetchRegisterChallenge());
    const CeremonyStart begun = runTask(api->registerBegin(challenge, QString(), QString(), QStringLiteral("Secret123"),
                                                           name, std::make_shared<ProofOfWork>()));
    const Json credential = runTask(passkeys.createCredential(begun.options));
    const QString code = generateRecoveryCode();
    // The code is made here and never comes back from the server, so a test that wants to search
    // the traffic for it has to ask for it through this pointer.
    if (recoveryCode) *recoveryCode = code;
    const Json finished = runTask(api->registerFinish(begun.session, credential, accountResetProof(code)));
    // An answer without a "jwt" field gives an empty string instead of an exception, so a caller
    // that needs the token has to check for that itself.
    return toQString(finished.value("jwt", ""));
  }

  // Creates the authenticator on the first call and hands out the same one afterwards, so that a
  // passkey made at registration is there for the sign-in. The argument counts only for that first
  // call: a test that wants another attestation has to reset the member before it asks again.
  std::shared_ptr<SoftwareAuthenticator> authenticatorFor(SoftwareAuthenticator::Attestation attestation) {
    if (!authenticator) authenticator = std::make_shared<SoftwareAuthenticator>(app.origin(), attestation);
    return authenticator;
  }

  // The order of these members is a rule, since they are constructed from top to bottom and
  // destroyed from bottom to top. The app server takes the home server, the proof takes the log,
  // and the API, the login and the controller use what stands above them.
  FakeHomeserver homeserver;
  FakeAppServer app;
  log::DebugLog debug;
  shared::ClientProof proof{backend::Clock{}, &debug};
  std::shared_ptr<shared::HttpClient> http;
  std::shared_ptr<AccountApi> api;
  std::shared_ptr<MatrixLogin> login;
  std::shared_ptr<SoftwareAuthenticator> authenticator;
  std::unique_ptr<SignInController> controller;
  std::vector<LoginSession> handedOver;
  // What the device limit hook answers. True lets a sign-in complete; false stands for an account
  // whose device list is full.
  bool withinLimit = true;
  int devicesRecorded = 0;
};

// --- installation registration ---

class InstallationFlows : public AccountFlows {
 protected:
  // The base fixture is complete before these initialisers run, so the HTTP client and both server
  // addresses can be used here. The callback only stores the pair, and it writes a member declared
  // after the registration, so it may run only once construction has ended.
  InstallationFlows()
      : secure(std::make_shared<backend::InMemorySecureStore>()),
        preferences(files.filePath(QStringLiteral("preferences.json"))),
        registration(InstallationRegistration::Parts{secure, &preferences, http, QUrl(toQString(app.baseUrl())),
                                                     QUrl(toQString(homeserver.baseUrl())),
                                                     [this](const QString& id, const QString& receipt) {
                                                       handedCredential = {id, receipt};
                                                     },
                                                     &debug}) {}

  // Has to stand before the preferences, whose file path is taken from it. The directory and the
  // file in it are removed when the test ends, so no test sees the stored values of another.
  QTemporaryDir files;
  std::shared_ptr<backend::InMemorySecureStore> secure;
  backend::PreferencesStore preferences;
  InstallationRegistration registration;
  std::pair<QString, QString> handedCredential;
};

// Follows one credential through its whole life: requested, stored, handed on, sent with a request
// and read back by a second start. The later steps build on the state the earlier ones left, so
// they cannot be reordered.
TEST_F(InstallationFlows, FirstStartRegistersAndKeepsTheCredential) {
  runTask(registration.loadInstallationCredential(proof));
  const auto requests = app.requests("POST", "/_diz/client/anmelden");
  ASSERT_EQ(requests.size(), 1U);
  EXPECT_EQ(requests[0].body, R"({"plattform":"windows"})");
  EXPECT_EQ(requests[0].headers.at("content-type"), "application/json");
  // There is no credential yet at this moment, so the request that fetches the first one has to go
  // out without the proof header.
  EXPECT_EQ(requests[0].headers.count("x-diz-client"), 0U);
  // Qt's own default agent goes out; the app's is kept for the login.
  EXPECT_NE(requests[0].headers.at("user-agent"), "DIZMessenger/Vynora");

  const shared::ClientCredential& credential = proof.credential();
  ASSERT_TRUE(credential.complete());
  EXPECT_EQ(credential.source, QStringLiteral("eben geholt"));
  EXPECT_TRUE(credential.backgroundCopyWritten);
  // The client id is kept twice, in the secure store and as a mirror in the preferences, while the
  // receipt may be in the secure store only. The following checks hold both halves of that rule.
  EXPECT_EQ(secure->entries().value(InstallationRegistration::kClientIdKey), *credential.clientId);
  EXPECT_EQ(secure->entries().value(InstallationRegistration::kReceiptKey), *credential.receipt);
  EXPECT_EQ(preferences.getString(InstallationRegistration::kClientIdMirrorKey), credential.clientId);
  // The receipt is a secret: only in the secure store, never in the preferences file.
  EXPECT_FALSE(preferences.contains(InstallationRegistration::kReceiptMirrorKey));
  {
    // Searching the raw file finds the receipt under whatever key it might have been written,
    // which a lookup by key would not. The block closes the file again before the lines below
    // write to the preferences.
    QFile written(files.filePath(QStringLiteral("preferences.json")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_FALSE(written.readAll().contains(credential.receipt->toUtf8()));
  }
  // The native session provider's seam got both.
  EXPECT_EQ(handedCredential.first, *credential.clientId);
  EXPECT_EQ(handedCredential.second, *credential.receipt);
  // The log gets only the first 12 characters of the client id, followed by where it came from and
  // whether the mirror was written.
  EXPECT_TRUE(anyEntry(debug, QStringLiteral("Ausweis: ") + credential.clientId->left(12) +
                                  QStringLiteral("… (eben geholt), Spiegel für Hintergrund steht")));
  // The receipt is a secret: never in the debug protocol.
  EXPECT_FALSE(anyEntry(debug, *credential.receipt));

  // Requests to the app server carry it.
  EXPECT_FALSE(runTask(api->fetchRegisterChallenge()).nonce.isEmpty());
  const auto challenge = app.requests("POST", "/_diz/register/challenge");
  ASSERT_EQ(challenge.size(), 1U);
  EXPECT_EQ(challenge[0].headers.at("x-diz-client"), toStdString(*credential.clientId));
  EXPECT_EQ(challenge[0].headers.at("x-diz-beleg"), toStdString(*credential.receipt));

  // The next start reads it from the secure store and asks nobody; the copy of the receipt an
  // earlier version left in the preferences goes.
  preferences.setString(InstallationRegistration::kReceiptMirrorKey, *credential.receipt);
  // A second proof object without a credential plays the restarted app, while the stores and the
  // registration object stay. The request count below is the total for the test, so it stays at 1
  // only if this load was served from the secure store.
  shared::ClientProof nextRun{backend::Clock{}, &debug};
  runTask(registration.loadInstallationCredential(nextRun));
  EXPECT_FALSE(preferences.contains(InstallationRegistration::kReceiptMirrorKey));
  EXPECT_TRUE(nextRun.credential().backgroundCopyWritten);
  EXPECT_EQ(app.requestCount("POST", "/_diz/client/anmelden"), 1);
  EXPECT_EQ(nextRun.credential().clientId, credential.clientId);
  EXPECT_EQ(nextRun.credential().source, QStringLiteral("aus dem Schlüsselbund"));
}

// Covers the ways a registration can fail and the note that each leaves for the log reader. An
// empty string and a value of the wrong type, such as the number 5 as receipt, are treated like an
// absent field: a credential is complete with both parts or not at all.
TEST_F(InstallationFlows, RefusedOrIncompleteAnswersLeaveNoCredential) {
  const struct {
    int status;
    std::string body;
    QString note;
  } cases[] = {
      {429, R"({"errcode":"M_LIMIT_EXCEEDED","error":"slow down"})",
       QStringLiteral("Drossel des Servers (429) — später erneut")},
      {500, R"({"errcode":"M_UNKNOWN","error":"boom"})", QStringLiteral("Server lehnte die Anmeldung ab (500)")},
      {200, R"({"kennung":"","beleg":"b"})", QStringLiteral("Antwort ohne Kennung oder Beleg")},
      {200, R"({"kennung":"k","beleg":5})", QStringLiteral("Antwort ohne Kennung oder Beleg")},
      {200, R"(["kennung"])", QStringLiteral("Anmeldung fehlgeschlagen: Antwort ist kein JSON-Objekt")},
  };
  for (const auto& c : cases) {
    app.answerNext("/_diz/client/anmelden", c.status, c.body);
    // A new object per case, so that neither a note nor half a credential of the case before can
    // make this one pass.
    auto credential = std::make_shared<shared::ClientCredential>();
    runTask(registration.registerInstallation(credential));
    EXPECT_FALSE(credential->complete()) << c.body;
    EXPECT_EQ(credential->note, c.note) << c.body;
  }
  // Checked once after the loop, which covers the five cases together: a refused or incomplete
  // answer may not put even one of the two values into a store.
  EXPECT_TRUE(secure->entries().isEmpty());
  EXPECT_FALSE(preferences.contains(InstallationRegistration::kClientIdMirrorKey));
}

TEST_F(InstallationFlows, ARejectedCredentialIsReplacedAndNoneIsNotChecked) {
  // With nothing loaded there is nothing to check, so the probe has to return without a request.
  runTask(registration.probeInstallationCredential(proof));
  EXPECT_EQ(homeserver.requestCount("GET", "/_matrix/client/versions"), 0);

  runTask(registration.loadInstallationCredential(proof));
  // Copied, because the credential in the proof is replaced further down and the old id is still
  // needed for the comparison and the log check.
  const QString first = *proof.credential().clientId;
  // A credential the server still takes stays.
  runTask(registration.probeInstallationCredential(proof));
  EXPECT_EQ(proof.credential().clientId, first);

  // Queued for the next probe only. The versions request counts 2 afterwards, one for the accepted
  // probe and one for this refused one, and the registration counts 2 as well, one for the load
  // and one for the replacement.
  homeserver.failNext("/_matrix/client/versions", 403, R"({"errcode":"M_FORBIDDEN","error":"Beleg unbekannt"})");
  runTask(registration.probeInstallationCredential(proof));
  EXPECT_EQ(homeserver.requestCount("GET", "/_matrix/client/versions"), 2);
  EXPECT_EQ(app.requestCount("POST", "/_diz/client/anmelden"), 2);
  ASSERT_TRUE(proof.credential().complete());
  EXPECT_NE(*proof.credential().clientId, first);
  EXPECT_EQ(secure->entries().value(InstallationRegistration::kClientIdKey), *proof.credential().clientId);
  // The log line names the id that was refused, not the one that took its place.
  EXPECT_TRUE(anyEntry(debug, QStringLiteral("Server wies den Beleg ZURÜCK (") + first));
}

TEST_F(InstallationFlows, TheProofHeadersTriggerOneRegistrationAtATime) {
  proof.setRegistration(registration.registrationSlot());
  // Asking for headers without a credential returns none and starts a registration through the
  // slot. The ten calls follow one another without any event processing between them, so the
  // registration begun by the first is still open for the other nine, which must join it and not
  // start their own.
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(proof.headers().isEmpty());
  // Runs the event loop until the answer has arrived, for 10 seconds at most. Without it the
  // registration could not finish, since the loop above gives it no chance to.
  ASSERT_TRUE(QTest::qWaitFor([this] { return proof.credential().complete(); }, 10000));
  EXPECT_EQ(app.requestCount("POST", "/_diz/client/anmelden"), 1);
  EXPECT_EQ(proof.headers().value(QStringLiteral("X-DIZ-Client")), *proof.credential().clientId);
}

// --- passkeys: registration and sign-in, verified by the app server ---

TEST_F(AccountFlows, APasskeyAccountSignsInWithItsPasskey) {
  // Runs the same path for a passkey without an attestation statement and for one that signs its
  // own. The authenticator is dropped at the start of each pass, because the existing one would be
  // reused with the attestation of the pass before.
  for (const auto attestation :
       {SoftwareAuthenticator::Attestation::None, SoftwareAuthenticator::Attestation::PackedSelf}) {
    authenticator.reset();
    // The two passes need different names, since the server keeps the first account and refuses a
    // name that is already in use.
    const QString name =
        attestation == SoftwareAuthenticator::Attestation::None ? QStringLiteral("nora") : QStringLiteral("paula");
    const QString jwt = registerWithPasskey(name, attestation);
    ASSERT_FALSE(jwt.isEmpty());

    PasskeyService passkeys(std::make_shared<SoftwarePasskeyClient>(authenticator));
    LoginScreenState screen(api, passkeys, *controller);
    // The blanks around the name have to be gone by the time the begin is sent; the body check
    // below expects the bare name.
    screen.setUserName(QStringLiteral("  ") + name + QStringLiteral(" "));
    EXPECT_TRUE(runTask(screen.signInWithPasskey()));
    EXPECT_FALSE(screen.passkeyBusy());
    EXPECT_EQ(screen.errorText(), std::nullopt);
    ASSERT_FALSE(handedOver.empty());
    EXPECT_EQ(handedOver.back().userId, QStringLiteral("@") + name + QStringLiteral(":fake.test"));
    EXPECT_FALSE(handedOver.back().accessToken.isEmpty());
    // The finish carried the begin's session value.
    const auto begins = app.requests("POST", "/_diz/login/begin");
    const auto finishes = app.requests("POST", "/_diz/login/finish");
    ASSERT_FALSE(finishes.empty());
    EXPECT_FALSE(finishes.back().headers.at("x-auth-session").empty());
    // The fake's list holds the begins of the earlier pass too, so only the last entry belongs to
    // this one.
    EXPECT_EQ(begins.back().body, (Json{{"username", toStdString(name)}}.dump()));
  }
  EXPECT_EQ(devicesRecorded, 2);
}

TEST_F(AccountFlows, PasskeySignInRefusalsShowTheirTexts) {
  registerWithPasskey(QStringLiteral("olga"), SoftwareAuthenticator::Attestation::None);
  // Works for the same origin but holds no passkey of the account, so the begin succeeds and the
  // failure comes from the device, not from the server.
  const auto stranger = std::make_shared<SoftwareAuthenticator>(app.origin());
  const struct {
    QString user;
    std::shared_ptr<SoftwareAuthenticator> keys;
    QString text;
  } cases[] = {
      {QStringLiteral("nobody"), authenticator, LoginScreenState::kNoPasskeyText},
      {QStringLiteral("olga"), stranger, LoginScreenState::kPasskeyFailedText},
      {QStringLiteral(""), authenticator, LoginScreenState::kEmptyUserNameText},
  };
  for (const auto& c : cases) {
    PasskeyService passkeys(std::make_shared<SoftwarePasskeyClient>(c.keys));
    LoginScreenState screen(api, passkeys, *controller);
    screen.setUserName(c.user);
    EXPECT_FALSE(runTask(screen.signInWithPasskey())) << c.user.toStdString();
    EXPECT_EQ(screen.errorText(), c.text) << c.user.toStdString();
    EXPECT_FALSE(screen.passkeyBusy());
  }
  EXPECT_TRUE(handedOver.empty());
  // Three cases but only two begins: an empty user name is refused on the screen before anything
  // is sent.
  EXPECT_EQ(app.requestCount("POST", "/_diz/login/begin"), 2);

  // A forged assertion: the server checks the signature and refuses with its message.
  class Forger : public PasskeyClient {
   public:
    explicit Forger(std::shared_ptr<SoftwareAuthenticator> real) : m_real(std::move(real)) {}
    QCoro::Task<AssertionAnswer> signIn(PasskeySignInRequest request) override {
      // The temporary client lives until the whole expression has ended, which includes the wait,
      // so it is still there when the answer arrives.
      AssertionAnswer answer = co_await SoftwarePasskeyClient(m_real).signIn(request);
      answer.signature = SoftwareAuthenticator::base64Url("not a signature");
      co_return answer;
    }
    QCoro::Task<AttestationAnswer> create(PasskeyCreationRequest request) override {
      co_return co_await SoftwarePasskeyClient(m_real).create(request);
    }

   private:
    std::shared_ptr<SoftwareAuthenticator> m_real;
  };
  PasskeyService forged(std::make_shared<Forger>(authenticator));
  LoginScreenState screen(api, forged, *controller);
  screen.setUserName(QStringLiteral("olga"));
  EXPECT_FALSE(runTask(screen.signInWithPasskey()));
  EXPECT_EQ(screen.errorText(), QStringLiteral("Passkey check failed: signature invalid"));
  EXPECT_TRUE(handedOver.empty());
}

TEST_F(AccountFlows, RegistrationRefusalsAndTheRecoveryCodeStaysHere) {
  QString code;
  registerWithPasskey(QStringLiteral("rita"), SoftwareAuthenticator::Attestation::None, &code);
  const auto finishes = app.requests("POST", "/_diz/register/finish");
  ASSERT_EQ(finishes.size(), 1U);
  EXPECT_EQ(finishes[0].headers.at("x-recovery-verifier"), toStdString(accountResetProof(code)));
  const std::string raw = toStdString(normalizeCode(code));
  // Goes through the recorded requests of the whole registration, not just the finish. Bodies are
  // searched for the code as it is shown and in its normal form, because a leak could take either
  // shape; header values are searched for the normal form.
  for (const auto& request : app.requests("", "")) {
    EXPECT_EQ(request.body.find(raw), std::string::npos) << request.path;
    EXPECT_EQ(request.body.find(toStdString(code)), std::string::npos) << request.path;
    for (const auto& [name, value] : request.headers) EXPECT_EQ(value.find(raw), std::string::npos) << name;
  }
  const struct {
    QString user;
    QString password;
    QString errcode;
  } cases[] = {
      {QStringLiteral("rita"), QStringLiteral("Secret123"), QStringLiteral("M_USER_IN_USE")},
      {QStringLiteral("weak"), QStringLiteral("secret"), QStringLiteral("M_PASSWORD_POLICY")},
      {QStringLiteral("A!"), QStringLiteral("Secret123"), QStringLiteral("M_INVALID_USERNAME")},
  };
  for (const auto& c : cases) {
    // The whole flow stands inside the try because the refusal may come at the begin or at the
    // finish; the case fixes the code and the status, not the step. Each attempt fetches a
    // challenge of its own.
    try {
      const RegisterChallenge challenge = runTask(api->fetchRegisterChallenge());
      const CeremonyStart begun = runTask(
          api->registerBegin(challenge, QString(), QString(), c.password, c.user, std::make_shared<ProofOfWork>()));
      PasskeyService passkeys(std::make_shared<SoftwarePasskeyClient>(authenticator));
      const Json credential = runTask(passkeys.createCredential(begun.options));
      runTask(api->registerFinish(begun.session, credential, accountResetProof(generateRecoveryCode())));
      ADD_FAILURE() << "registered " << c.user.toStdString();
    } catch (const ApiRequestError& refused) {
      EXPECT_EQ(refused.errcode(), c.errcode);
      EXPECT_EQ(refused.status(), 400);
    }
  }
  // Every begin named the fixed captcha answer 0.
  for (const auto& begin : app.requests("POST", "/_diz/register/begin")) {
    // The default of -1 makes a begin without the field fail here just like one with a wrong
    // answer.
    EXPECT_EQ(Json::parse(begin.body).value("captcha_answer", -1), 0);
  }
}

// Reads one challenge from the fake's own logic, then canned ones that bend a single field at a
// time, and last two answers that are not challenges at all.
TEST_F(AccountFlows, ChallengesAndTheirFaults) {
  setStateDifficulty(2);
  const RegisterChallenge challenge = runTask(api->fetchRegisterChallenge());
  EXPECT_EQ(challenge.difficulty, 2);
  // The fake says outright that no invitation is needed. Compare the first canned case below,
  // which leaves the field out: there the client has to assume that an invitation is required.
  EXPECT_FALSE(challenge.requireInvite);
  const struct {
    std::string body;
    bool fails;
    bool requireInvite;
  } cases[] = {
      {R"({"nonce":"n","difficulty":1})", false, true},
      {R"({"nonce":"n","difficulty":1,"captcha_question":"2+2?"})", false, true},
      {R"({"nonce":"n","difficulty":1,"captcha_question":4})", true, true},
      {R"({"nonce":"n","difficulty":1,"require_invite":false})", false, false},
      {R"({"nonce":"n","difficulty":"1"})", true, true},
      {R"({"difficulty":1})", true, true},
      {R"({"nonce":"n","difficulty":40})", true, true},
  };
  for (const auto& c : cases) {
    app.answerNext("/_diz/register/challenge", 200, c.body);
    // Both directions are checked: a case that should fail but is read trips the first check, and
    // one that should be read but throws trips the check in the handler.
    try {
      const RegisterChallenge read = runTask(api->fetchRegisterChallenge());
      EXPECT_FALSE(c.fails) << c.body;
      EXPECT_EQ(read.requireInvite, c.requireInvite) << c.body;
    } catch (const DizError&) {
      EXPECT_TRUE(c.fails) << c.body;
    }
  }
  app.answerNext("/_diz/register/challenge", 429, R"({"errcode":"M_LIMIT_EXCEEDED","error":"Zu schnell"})");
  try {
    runTask(api->fetchRegisterChallenge());
    ADD_FAILURE() << "a 429 read as a challenge";
  } catch (const ApiRequestError& refused) {
    EXPECT_EQ(refused.status(), 429);
    EXPECT_EQ(refused.message(), QStringLiteral("Zu schnell"));
  }
  // The body is no JSON, so there is neither a code nor a message to take from it. The error then
  // has to fall back to a general code and a text built from the status.
  app.answerNext("/_diz/register/challenge", 502, "<html>");
  try {
    runTask(api->fetchRegisterChallenge());
    ADD_FAILURE() << "a 502 read as a challenge";
  } catch (const ApiRequestError& refused) {
    EXPECT_EQ(refused.errcode(), QStringLiteral("M_UNKNOWN"));
    EXPECT_EQ(refused.message(), QStringLiteral("Request failed (502)"));
  }
}

TEST_F(AccountFlows, RecoverySendsOnlyTheVerifier) {
  const QString code = generateRecoveryCode();
  app.answerNext("/_diz/recover", 200, R"({"recovery_code":"NEW"})");
  const Json answer =
      runTask(api->recoverAccount(QStringLiteral("Secret456"), accountResetProof(code), QStringLiteral("rita")));
  EXPECT_EQ(answer.value("recovery_code", ""), "NEW");
  app.answerNext("/_diz/recover", 403, R"({"errcode":"M_FORBIDDEN","error":"Nachweis falsch"})");
  EXPECT_THROW(
      runTask(api->recoverAccount(QStringLiteral("Secret456"), accountResetProof(code), QStringLiteral("rita"))),
      ApiRequestError);
  const auto requests = app.requests("POST", "/_diz/recover");
  // A refusal is not followed by a second request with the code itself.
  ASSERT_EQ(requests.size(), 2U);
  for (const auto& request : requests) {
    const Json body = Json::parse(request.body);
    // Compares the whole object and not single fields, so an additional field in the request would
    // also fail the test.
    EXPECT_EQ(body, (Json{{"username", "rita"},
                          {"recovery_verifier", toStdString(accountResetProof(code))},
                          {"new_password", "Secret456"}}));
    EXPECT_EQ(request.body.find(toStdString(normalizeCode(code))), std::string::npos);
  }
}

TEST_F(AccountFlows, TheResetScreenNeverSendsTheCodeItself) {
  // The code opens the key backup the server keeps, so it never leaves the device: a refused
  // verifier is the answer, shown as the refusal, and no second request carries the code.
  const QString typed = QStringLiteral("abcd efgh-ijkl-mnop-qrst-uvwx");
  // The one body that is allowed, with the verifier derived from the code just as the user typed
  // it, with its blank and its hyphens.
  const Json byVerifier{{"username", "rita"},
                        {"recovery_verifier", toStdString(accountResetProof(typed))},
                        {"new_password", "Secret456"}};
  const struct {
    int status;
    std::string body;
    bool done;
    std::optional<QString> errorText;
  } cases[] = {
      {200, R"({})", true, std::nullopt},
      {400, R"({"errcode":"M_PASSWORD_POLICY"})", false,
       QStringLiteral("Passwort braucht Groß-, Kleinbuchstaben und eine Ziffer")},
      {429, R"({"errcode":"M_LIMIT_EXCEEDED","error":"Zu schnell"})", false, QStringLiteral("Zu schnell")},
      // Last: the answer queued behind it would serve the next case.
      {403, R"({"errcode":"M_FORBIDDEN","error":"Nachweis falsch"})", false,
       AccountRecoveryScreenState::kNotPossibleText},
  };
  std::size_t seen = 0;
  for (const auto& c : cases) {
    app.answerNext("/_diz/recover", c.status, c.body);
    // A server that would accept the code after refusing the verifier gets no chance to see it.
    if (c.status == 403) app.answerNext("/_diz/recover", 200, R"({"recovery_code":"NEU"})");
    AccountRecoveryScreenState screen(api, {}, &debug);
    runTask(screen.recover(QStringLiteral("rita"), typed, QStringLiteral("Secret456")));
    EXPECT_EQ(screen.resetDone(), c.done) << c.body;
    EXPECT_EQ(screen.errorText(), c.errorText) << c.body;
    const auto requests = app.requests("POST", "/_diz/recover");
    // The fake's list grows over the cases, so exactly one new entry per case is the proof that no
    // second attempt followed. For the fourth case that means 3 + 1 = 4, although another answer
    // lies ready.
    ASSERT_EQ(requests.size(), seen + 1) << c.body;
    EXPECT_EQ(Json::parse(requests.back().body), byVerifier) << c.body;
    for (const QString& form : {typed, typed.trimmed(), normalizeCode(typed)}) {
      EXPECT_EQ(requests.back().body.find(toStdString(form)), std::string::npos) << c.body;
    }
    seen = requests.size();
  }
}

// --- the registration screen ---

TEST_F(AccountFlows, TheRegistrationScreenRegistersAndRetriesWithANewChallenge) {
  PasskeyService passkeys(std::make_shared<SoftwarePasskeyClient>(authenticatorFor({})));
  int contactCodesMarked = 0;
  RegisterScreenState screen(api, passkeys, [&] { ++contactCodesMarked; });
  // Until the start has run, the screen counts as loading and allows nothing, so a fast user
  // cannot send a form without a challenge.
  EXPECT_FALSE(screen.registrationAllowed());
  EXPECT_TRUE(screen.challengeLoading());
  EXPECT_FALSE(screen.canRegister());
  runTask(screen.start());
  EXPECT_TRUE(screen.registrationAllowed());
  EXPECT_FALSE(screen.challengeLoading());
  ASSERT_TRUE(screen.challenge());
  EXPECT_FALSE(screen.inviteRequired());
  // Copied now, because the refused attempt below replaces the challenge this pointer leads to.
  const QString firstNonce = screen.challenge()->nonce;

  // The finish is refused: the text of its code, and a new challenge for the next try.
  app.answerNext("/_diz/register/finish", 400, R"({"errcode":"M_INVITE_INVALID","error":"x"})");
  const RegisterScreenState::Form form{QStringLiteral(" yara "), QStringLiteral("Secret123"), QString(), QString()};
  EXPECT_EQ(runTask(screen.registerAccount(form)), std::nullopt);
  EXPECT_EQ(screen.errorText(), QStringLiteral("Einladung ungültig oder abgelaufen."));
  ASSERT_TRUE(screen.challenge());
  EXPECT_NE(screen.challenge()->nonce, firstNonce);
  EXPECT_FALSE(screen.busy());
  EXPECT_EQ(contactCodesMarked, 0);

  const std::optional<RegistrationResult> done = runTask(screen.registerAccount(form));
  ASSERT_TRUE(done);
  EXPECT_EQ(screen.errorText(), std::nullopt);
  EXPECT_EQ(done->userName, QStringLiteral("yara"));
  EXPECT_TRUE(isRecoveryCodeText(done->recoveryCode));
  EXPECT_EQ(contactCodesMarked, 1);
  const auto begins = app.requests("POST", "/_diz/register/begin");
  ASSERT_EQ(begins.size(), 2U);
  // The second begin has to use the nonce loaded after the refusal; holding the new challenge on
  // the screen alone would not be enough.
  EXPECT_NE(Json::parse(begins[1].body).value("nonce", ""), toStdString(firstNonce));
  EXPECT_EQ(app.requests("POST", "/_diz/register/finish").back().headers.at("x-recovery-verifier"),
            toStdString(accountResetProof(done->recoveryCode)));
  // The token of the registration signs in.
  EXPECT_TRUE(runTask(controller->signInWithJwt(done->jwt)));
  EXPECT_EQ(handedOver.back().userId, QStringLiteral("@yara:fake.test"));
}

TEST_F(AccountFlows, ClosingTheRegistrationScreenStopsTheWorkAndSendsNothing) {
  // A search that runs for many minutes unless it is stopped.
  {
    std::lock_guard lock(app.state().mutex);
    app.state().challengeDifficulty = ProofOfWork::kMaxDifficulty;
  }
  PasskeyService passkeys(std::make_shared<SoftwarePasskeyClient>(authenticatorFor({})));
  auto screen = std::make_unique<RegisterScreenState>(api, passkeys);
  runTask(screen->start());
  ASSERT_TRUE(screen->canRegister());
  const RegisterScreenState::Form form{QStringLiteral("yara"), QStringLiteral("Secret123"), QString(), QString()};
  // Starts the registration without waiting for its end, so that the screen can be destroyed while
  // the search is running. A plain run to the end would never reach the next lines.
  testing::StartedTask<std::optional<RegistrationResult>> registering(screen->registerAccount(form));
  EXPECT_TRUE(screen->busy());
  // The destructor is what has to stop the search. If it did not, the wait of 30 seconds below
  // would run out and the test would fail there.
  screen.reset();
  // The registration ends once the search stopped; had the begin request gone out, its answer
  // would have come before.
  ASSERT_TRUE(registering.finish(30000));
  EXPECT_EQ(app.requestCount("POST", "/_diz/register/begin"), 0);
  EXPECT_EQ(app.requestCount("POST", "/_diz/register/finish"), 0);
}

// Both answers carry the same code, so only the status can tell them apart: 429 has to ask for
// patience and set the rate limit flag, and 500 has to show the general text.
TEST_F(AccountFlows, AChallengeThatDoesNotLoadSaysWhy) {
  PasskeyService passkeys(std::make_shared<SoftwarePasskeyClient>(authenticatorFor({})));
  RegisterScreenState screen(api, passkeys);
  const struct {
    int status;
    bool rateLimited;
    QString text;
  } cases[] = {
      {429, true, QStringLiteral("Zu viele Versuche – bitte kurz warten und erneut versuchen")},
      {500, false, QStringLiteral("Sicherheitsfrage konnte nicht geladen werden")},
  };
  for (const auto& c : cases) {
    app.answerNext("/_diz/register/challenge", c.status, R"({"errcode":"M_UNKNOWN","error":"x"})");
    runTask(screen.loadChallenge());
    EXPECT_TRUE(screen.challengeFailed());
    EXPECT_EQ(screen.rateLimited(), c.rateLimited);
    EXPECT_EQ(screen.challengeFailureText(), c.text);
    EXPECT_FALSE(screen.canRegister());
  }
  // The retry button.
  runTask(screen.loadChallenge());
  EXPECT_FALSE(screen.challengeFailed());
  EXPECT_TRUE(screen.canRegister());
}

TEST_F(AccountFlows, TheRecoveryScreenShowsTheOutcome) {
  AccountRecoveryScreenState screen(api, {}, &debug);
  const QString code = QStringLiteral("abcd efgh-ijkl-mnop-qrst-uvwx");
  const struct {
    int status;
    std::string body;
    bool done;
    std::optional<QString> errorText;
    std::optional<QString> newCode;
  } cases[] = {
      {200, R"({"recovery_code":"AAAA-BBBB"})", true, std::nullopt, QStringLiteral("AAAA-BBBB")},
      {200, R"({"recovery_code":""})", true, std::nullopt, std::nullopt},
      {403, R"({"errcode":"M_FORBIDDEN","error":"x"})", false, AccountRecoveryScreenState::kNotPossibleText,
       std::nullopt},
      {400, R"({"errcode":"M_PASSWORD_POLICY","error":"x"})", false,
       QStringLiteral("Passwort braucht Groß-, Kleinbuchstaben und eine Ziffer"), std::nullopt},
      {400, R"({"errcode":"M_UNKNOWN","error":"Konto gesperrt"})", false, QStringLiteral("Konto gesperrt"),
       std::nullopt},
  };
  for (const auto& c : cases) {
    AccountRecoveryScreenState fresh(api, {}, &debug);
    app.answerNext("/_diz/recover", c.status, c.body);
    // The name goes in with blanks around it and has to arrive without them, while the code goes
    // in as typed and arrives only as its verifier.
    runTask(fresh.recover(QStringLiteral(" rita "), code, QStringLiteral("Secret456")));
    EXPECT_EQ(fresh.resetDone(), c.done) << c.body;
    EXPECT_EQ(fresh.errorText(), c.errorText) << c.body;
    EXPECT_EQ(fresh.newRecoveryCode(), c.newCode) << c.body;
    EXPECT_FALSE(fresh.busy());
  }
  const auto requests = app.requests("POST", "/_diz/recover");
  ASSERT_EQ(requests.size(), std::size(cases));
  for (const auto& request : requests) {
    const Json body = Json::parse(request.body);
    EXPECT_EQ(body.value("username", ""), "rita");
    EXPECT_EQ(body.value("recovery_verifier", ""), toStdString(accountResetProof(code)));
    EXPECT_FALSE(body.contains("recovery_code"));
  }
  // No answer at all: noted and shown as the general text.
  AccountRecoveryScreenState offline(
      std::make_shared<AccountApi>(http, QUrl(QStringLiteral("https://127.0.0.1:1"))),
      [](const std::exception_ptr&) { return QStringLiteral("Keine Verbindung"); }, &debug);
  runTask(offline.recover(QStringLiteral("rita"), code, QStringLiteral("Secret456")));
  EXPECT_EQ(offline.errorText(), QStringLiteral("Keine Verbindung"));
  // The loop above wrote to the same log and had three refusals, yet the count is 1: a refusal is
  // a normal outcome, and only the attempt without an answer is counted as a fallback.
  EXPECT_EQ(debug.counters().value(QStringLiteral("wiederherstellung:konto")).fallbackCalls, 1);
  EXPECT_FALSE(screen.resetDone());
}

// --- external sign-in ---

class SocialFlows : public AccountFlows {
 protected:
  SocialFlows()
      : social(
            api,
            [this](const QUrl& url) {
              opened.push_back(url);
              return browserOpens;
            },
            time.asClock()) {}

  // Replaces the answers still waiting, so nothing of an earlier flow is left over. With an empty
  // list the polls stay undecided, which the time-out tests below rely on.
  void script(std::initializer_list<Json> answers) {
    std::lock_guard lock(app.state().mutex);
    app.state().socialPolls.assign(answers.begin(), answers.end());
  }

  // Runs the flow, moving the clock on whenever it waits for its next poll.
  template <class T>
  T drive(QCoro::Task<T> task) {
    testing::StartedTask<T> running(std::move(task));
    while (!running.done()) {
      // The poll requests travel over the real loopback and need real time, while the gaps between
      // them pass on the manual clock. So this waits up to 10 seconds until the flow has either
      // ended or set a timer; moving the clock earlier would find no timer to fire.
      const bool waiting = QTest::qWaitFor([&] { return running.done() || time.pendingCount() > 0; }, 10000);
      if (!waiting) {
        ADD_FAILURE() << "the flow neither ended nor waited";
        break;
      }
      // Also runs when the wait found the flow ended, so the clock stands one gap past the end
      // afterwards. A test that measures the time has to subtract it.
      time.runFor(SocialLoginService::kPollGap);
    }
    // An error is passed on before the result is taken, so tests can catch what the flow threw. A
    // flow without a result skips the return below.
    if (running.error()) std::rethrow_exception(running.error());
    if constexpr (!std::is_void_v<T>) return running.take();
  }

  // An account made through a Google sign-in (its Google account "g-" + name linked), signed in;
  // answers its session.
  LoginSession googleAccount(LoginScreenState& screen, const QString& name) {
    script({Json{{"status", "new_user"}, {"external", "g-" + name.toStdString()}}});
    const std::optional<QString> session = drive(screen.signInWithProvider(false));
    // Throws because GoogleTest's fatal assertions work only in functions that return nothing, and
    // this one returns the session.
    if (!session) throw std::runtime_error("no sign-up session");
    const Json registered = runTask(api->socialRegister(*session, name, accountResetProof(generateRecoveryCode())));
    if (!runTask(controller->signInWithJwt(toQString(registered.value("jwt", ""))))) {
      throw std::runtime_error("no sign-in");
    }
    return handedOver.back();
  }

  // The clock, the list and the flag have to stand above the service, which is built with the
  // clock and with a callback that uses the other two.
  backend::testing::ManualClock time;
  std::vector<QUrl> opened;
  bool browserOpens = true;
  SocialLoginService social;
};

TEST_F(SocialFlows, AKnownUserSignsInThroughTheProvider) {
  PasskeyService passkeys(std::make_shared<SoftwarePasskeyClient>(authenticatorFor({})));
  LoginScreenState screen(api, passkeys, *controller);
  screen.setSocialLogin(&social);
  // False until the options have been loaded, so the screen shows no provider button on a guess.
  EXPECT_FALSE(screen.googleAvailable());
  runTask(screen.loadSocialOptions());
  EXPECT_TRUE(screen.googleAvailable());
  EXPECT_TRUE(screen.appleWebAvailable());

  script({Json{{"status", "pending"}}, Json{{"status", "ok"}, {"user", "zoe"}}});
  // The argument picks the provider, false for Google and true for Apple. No value means that
  // there is nothing left to choose, and it also comes back after a failure, so the handed over
  // session below is what shows the success.
  EXPECT_EQ(drive(screen.signInWithProvider(false)), std::nullopt);
  ASSERT_EQ(opened.size(), 1U);
  EXPECT_TRUE(opened[0].toString().startsWith(QStringLiteral("https://accounts.example/google?state=")));
  EXPECT_EQ(app.requestCount("POST", "/_diz/social/google/poll"), 2);
  ASSERT_FALSE(handedOver.empty());
  EXPECT_EQ(handedOver.back().userId, QStringLiteral("@zoe:fake.test"));
  EXPECT_FALSE(screen.googleBusy());
  EXPECT_EQ(screen.googleErrorTextOrEmpty(), QString());
  // The first poll came 2 s after the browser opened, each next one 2 s later.
  EXPECT_EQ(time.scheduled().front(), SocialLoginService::kPollGap);
}

TEST_F(SocialFlows, ANewUserChoosesANameAndSignsIn) {
  PasskeyService passkeys(std::make_shared<SoftwarePasskeyClient>(authenticatorFor({})));
  LoginScreenState screen(api, passkeys, *controller);
  screen.setSocialLogin(&social);
  script({Json{{"status", "new_user"}}});
  const std::optional<QString> session = drive(screen.signInWithProvider(true));
  ASSERT_TRUE(session);
  // A new user has no account yet, so no session may be handed over before the name has been
  // registered.
  EXPECT_TRUE(handedOver.empty());
  const QString code = generateRecoveryCode();
  const Json registered = runTask(api->socialRegister(*session, QStringLiteral("zara"), accountResetProof(code)));
  const auto requests = app.requests("POST", "/_diz/social/register");
  ASSERT_EQ(requests.size(), 1U);
  EXPECT_EQ(requests[0].headers.at("x-recovery-verifier"), toStdString(accountResetProof(code)));
  EXPECT_EQ(requests[0].body.find(toStdString(normalizeCode(code))), std::string::npos);
  EXPECT_TRUE(runTask(controller->signInWithJwt(toQString(registered.value("jwt", "")))));
  EXPECT_EQ(handedOver.back().userId, QStringLiteral("@zara:fake.test"));
  // A name that is too short is refused with its code.
  script({Json{{"status", "new_user"}}});
  const std::optional<QString> second = drive(screen.signInWithProvider(false));
  ASSERT_TRUE(second);
  try {
    runTask(api->socialRegister(*second, QStringLiteral("zz"), accountResetProof(code)));
    ADD_FAILURE() << "a two-letter name was taken";
  } catch (const ApiRequestError& refused) {
    EXPECT_EQ(refused.errcode(), QStringLiteral("M_INVALID_USERNAME"));
  }
}

// Separates two kinds of failure. A provider that ends the flow sets the text at its own button,
// while a failed trade of the token sets the controller's text and leaves the button's empty.
TEST_F(SocialFlows, WhatEndsAnExternalSignInAndWhatItShows) {
  PasskeyService passkeys(std::make_shared<SoftwarePasskeyClient>(authenticatorFor({})));
  LoginScreenState screen(api, passkeys, *controller);
  screen.setSocialLogin(&social);
  const QString googleFailed = QStringLiteral("Google-Anmeldung fehlgeschlagen. Bitte erneut versuchen.");
  const QString appleFailed = QStringLiteral("Apple-Anmeldung fehlgeschlagen. Bitte erneut versuchen.");
  const struct {
    const char* name;
    bool apple;
    std::vector<Json> polls;
    bool browser;
    QString providerText;
    std::optional<QString> controllerText;
  } cases[] = {
      {"unknown status", false, {Json{{"status", "weird"}}}, true, googleFailed, std::nullopt},
      {"linked at google", false, {Json{{"status", "linked"}}}, true, googleFailed, std::nullopt},
      {"conflict", true, {Json{{"status", "conflict"}}}, true, appleFailed, std::nullopt},
      {"no browser", false, {}, false, googleFailed, std::nullopt},
      // Linked at Apple: neither token nor session, so the token sign-in fails at the server.
      {"linked at apple",
       true,
       {Json{{"status", "linked"}}},
       true,
       QString(),
       QStringLiteral("Fehler (403, M_FORBIDDEN)")},
  };
  for (const auto& c : cases) {
    {
      std::lock_guard lock(app.state().mutex);
      app.state().socialPolls.assign(c.polls.begin(), c.polls.end());
    }
    // The callback reads this flag when the flow opens the page, so it has to be set before the
    // flow starts.
    browserOpens = c.browser;
    EXPECT_EQ(drive(screen.signInWithProvider(c.apple)), std::nullopt) << c.name;
    EXPECT_EQ(c.apple ? screen.appleErrorTextOrEmpty() : screen.googleErrorTextOrEmpty(), c.providerText) << c.name;
    EXPECT_EQ(controller->errorText(), c.controllerText) << c.name;
    EXPECT_FALSE(screen.googleBusy() || screen.appleBusy()) << c.name;
  }
  EXPECT_TRUE(handedOver.empty());
  // A refused begin shows the server's message.
  app.answerNext("/_diz/social/google/begin", 503, R"({"errcode":"M_UNKNOWN","error":"Google ist gerade aus"})");
  drive(screen.signInWithProvider(false));
  EXPECT_EQ(screen.googleErrorTextOrEmpty(), QStringLiteral("Google ist gerade aus"));
}

// Polls that break do not end a sign-in: the flow goes on until its deadline and then adds their
// number to the message. The second case has no broken poll, and its message has to come without
// the addition.
TEST_F(SocialFlows, AFlowNobodyFinishesEndsAfterFiveMinutes) {
  int polls = 0;
  const SocialLoginService::Poll poll = [&polls]() -> QCoro::Task<SocialPollAnswer> {
    ++polls;
    // The first three polls fail as if the connection had dropped, and the ones after them answer
    // that nothing is decided. The three are the number in the expected text.
    if (polls <= 3) throw backend::TransportError(backend::TransportError::Kind::Socket, QStringLiteral("weg"));
    co_return SocialPollAnswer{QStringLiteral("pending"), std::nullopt, std::nullopt, std::nullopt};
  };
  const struct {
    SocialLoginService::Poll poll;
    QString message;
  } cases[] = {
      {poll, QStringLiteral("Google-Anmeldung nicht abgeschlossen (3 abgerissene Abrufe)")},
      {[]() -> QCoro::Task<SocialPollAnswer> {
         co_return SocialPollAnswer{QStringLiteral("pending"), std::nullopt, std::nullopt, std::nullopt};
       },
       QStringLiteral("Google-Anmeldung nicht abgeschlossen")},
  };
  for (const auto& c : cases) {
    try {
      drive(social.pollUntilDecided(QStringLiteral("Google-Anmeldung nicht abgeschlossen"), c.poll,
                                    &SocialLoginService::googleInterpretation));
      ADD_FAILURE() << "a flow nobody finished ended without an error";
    } catch (const DizError& error) {
      EXPECT_EQ(error.message(), c.message);
    }
  }
  // 2 s apart for 5 minutes.
  EXPECT_EQ(polls, 150);
}

// The user has to sign in at the provider again, and the server compares the account used there
// with the linked one. A second user is set up so that a foreign but known account can be told
// from an unknown one; both have to end as a mismatch.
TEST_F(SocialFlows, TheReConfirmationAnswersTheServersProofOrSaysWhyNot) {
  PasskeyService passkeys(std::make_shared<SoftwarePasskeyClient>(authenticatorFor({})));
  LoginScreenState screen(api, passkeys, *controller);
  screen.setSocialLogin(&social);
  const LoginSession zoe = googleAccount(screen, QStringLiteral("zoe"));
  googleAccount(screen, QStringLiteral("ada"));
  opened.clear();
  const struct {
    const char* name;
    std::vector<Json> polls;
    bool browser;
    std::optional<std::string> begin;  // the begin's answer instead of the server's
    QString failure;                   // empty: a proof
    // How many polls the case may cause. It is 0 where no page could be opened, since the flow
    // must not wait for a user who has nothing in front of him.
    int polled;
  } cases[] = {
      {"own google account", {Json{{"status", "pending"}}, Json{{"external", "g-zoe"}}}, true, {}, {}, 2},
      {"another user's google account", {Json{{"external", "g-ada"}}}, true, {}, QStringLiteral("mismatch"), 1},
      {"a google account nobody linked", {Json{{"external", "g-new"}}}, true, {}, QStringLiteral("mismatch"), 1},
      {"no proof",
       {Json{{"status", "reauth_ok"}, {"reauth_token", ""}}},
       true,
       {},
       QStringLiteral("Kein Nachweis erhalten"),
       1},
      {"another status",
       {Json{{"status", "pending"}}, Json{{"status", "expired"}}},
       true,
       {},
       QStringLiteral("Bestätigung fehlgeschlagen (expired)"),
       2},
      {"no browser", {}, false, {}, QStringLiteral("Browser konnte nicht geöffnet werden"), 0},
      {"a page in plain http",
       {},
       true,
       R"({"auth_url":"http://accounts.example/google","state":"s"})",
       QStringLiteral("Browser konnte nicht geöffnet werden"),
       0},
  };
  for (const auto& c : cases) {
    script({});
    {
      std::lock_guard lock(app.state().mutex);
      app.state().socialPolls.assign(c.polls.begin(), c.polls.end());
    }
    if (c.begin) app.answerNext("/_diz/social/google/begin", 200, *c.begin);
    browserOpens = c.browser;
    opened.clear();
    const int before = app.requestCount("POST", "/_diz/social/google/poll");
    // Both directions are covered: a case with an expected failure that still returns a proof
    // trips the first check, and a case without one that throws trips the comparison in the
    // handler, as the message is not empty.
    try {
      const QString proof = drive(social.reauthWithGoogle(zoe.accessToken));
      EXPECT_TRUE(c.failure.isEmpty()) << c.name;
      std::lock_guard lock(app.state().mutex);
      // The server's own proof, for this user, good for one sensitive step.
      EXPECT_TRUE(app.state().takeReauthProof(toStdString(zoe.userId), toStdString(proof))) << c.name;
      EXPECT_FALSE(app.state().takeReauthProof(toStdString(zoe.userId), toStdString(proof))) << c.name;
    } catch (const DizError& error) {
      EXPECT_EQ(error.message(), c.failure) << c.name;
    }
    // The count runs over the whole test, so only the difference to the value taken before the
    // case says something about it.
    EXPECT_EQ(app.requestCount("POST", "/_diz/social/google/poll") - before, c.polled) << c.name;
    // Only an https page is handed to the browser.
    for (const QUrl& url : opened) EXPECT_EQ(url.scheme(), QStringLiteral("https")) << c.name;
    // The page is recorded before the callback reports its result, so the case without a browser
    // still has one entry. Only the plain http page is turned down before the callback is called,
    // which leaves the list empty.
    EXPECT_EQ(opened.empty(), c.begin.has_value()) << c.name;
  }
  // The begin said what it confirms and for whom.
  const auto begun = app.requests("POST", "/_diz/social/google/begin");
  ASSERT_FALSE(begun.empty());
  EXPECT_EQ(Json::parse(begun.back().body).value("mode", ""), "reauth");
  EXPECT_EQ(begun.back().headers.at("authorization"), "Bearer " + toStdString(zoe.accessToken));
  // The first broken poll ends the confirmation; a begin without a known token is refused.
  script({});
  // Used up by the first of the two calls below, which gets past its begin and fails at its poll.
  // The second never gets that far.
  app.answerNext("/_diz/social/apple/web/poll", 503, R"({"errcode":"M_UNKNOWN","error":"weg"})");
  browserOpens = true;
  EXPECT_THROW(drive(social.reauthWithApple(zoe.accessToken)), ApiRequestError);
  EXPECT_THROW(drive(social.reauthWithApple(QStringLiteral("unknown"))), ApiRequestError);
}

TEST_F(SocialFlows, AReConfirmationNobodyFinishesEndsAfterFiveMinutes) {
  PasskeyService passkeys(std::make_shared<SoftwarePasskeyClient>(authenticatorFor({})));
  LoginScreenState screen(api, passkeys, *controller);
  screen.setSocialLogin(&social);
  const LoginSession zoe = googleAccount(screen, QStringLiteral("zoe"));
  script({});
  const int before = app.requestCount("POST", "/_diz/social/google/poll");
  // Taken after the account was set up, because that flow moved the clock too.
  const qint64 start = time.now().toMSecsSinceEpoch();
  try {
    drive(social.reauthWithGoogle(zoe.accessToken));
    ADD_FAILURE() << "a confirmation nobody finished ended without an error";
  } catch (const backend::TransportError& error) {
    EXPECT_EQ(error.message(), QStringLiteral("Bestätigung nicht abgeschlossen"));
  }
  // The deadline came with the 150th poll's answer; drive moved the clock once more after the end.
  EXPECT_EQ(time.now().toMSecsSinceEpoch() - start - SocialLoginService::kPollGap.count(),
            SocialLoginService::kDeadline.count());
  EXPECT_EQ(app.requestCount("POST", "/_diz/social/google/poll") - before, 150);
}

TEST_F(SocialFlows, ALinkAddsTheProvidersAccountUnlessAnotherUserHasIt) {
  PasskeyService passkeys(std::make_shared<SoftwarePasskeyClient>(authenticatorFor({})));
  LoginScreenState screen(api, passkeys, *controller);
  screen.setSocialLogin(&social);
  const LoginSession zoe = googleAccount(screen, QStringLiteral("zoe"));
  googleAccount(screen, QStringLiteral("ada"));
  // Returns a copy that is made while the lock is held, so the caller can compare it without the
  // mutex.
  const auto linksOfZoe = [&] {
    std::lock_guard lock(app.state().mutex);
    return app.state().socialLinks[toStdString(zoe.userId)];
  };
  // Apple: the account of the Apple sign-in becomes zoe's.
  script({Json{{"status", "pending"}}, Json{{"external", "a-zoe"}}});
  EXPECT_EQ(drive(social.linkWithApple(zoe.accessToken)), QStringLiteral("linked"));
  // The first entry comes from the sign-up through Google and the second was added by the link, in
  // this order.
  EXPECT_EQ(linksOfZoe(), (std::vector<std::string>{"google", "apple"}));
  const auto begun = app.requests("POST", "/_diz/social/apple/web/begin");
  ASSERT_FALSE(begun.empty());
  // Unlike the re-confirmation, which names its mode in the body, the link sends none and is
  // recognised by the token in the header.
  EXPECT_TRUE(begun.back().body.empty());
  EXPECT_EQ(begun.back().headers.at("authorization"), "Bearer " + toStdString(zoe.accessToken));
  const struct {
    const char* name;
    Json poll;
    QString failure;  // empty: linked
  } cases[] = {
      {"zoe's own google account again", Json{{"external", "g-zoe"}}, {}},
      {"ada's google account", Json{{"external", "g-ada"}}, QStringLiteral("conflict")},
      {"a refusal", Json{{"status", "denied"}}, QStringLiteral("Verknüpfung fehlgeschlagen (denied)")},
  };
  for (const auto& c : cases) {
    script({c.poll});
    try {
      drive(social.linkWithGoogle(zoe.accessToken));
      EXPECT_TRUE(c.failure.isEmpty()) << c.name;
    } catch (const DizError& error) {
      EXPECT_EQ(error.message(), c.failure) << c.name;
    }
  }
  EXPECT_EQ(linksOfZoe(), (std::vector<std::string>{"google", "apple"}));
  // Nobody finishes: the link's own time-out text.
  script({});
  try {
    drive(social.linkWithGoogle(zoe.accessToken));
    ADD_FAILURE() << "a link nobody finished ended without an error";
  } catch (const DizError& error) {
    EXPECT_EQ(error.message(), QStringLiteral("Verknüpfung nicht abgeschlossen"));
  }
}

TEST_F(SocialFlows, TheProviderConfigurationIsReadOnce) {
  // The failed answer is remembered like a good one: both providers count as unavailable, and the
  // second question causes no new request. A service object therefore keeps the first outcome for
  // as long as it lives.
  app.answerNext("/_diz/social/config", 500, R"({"errcode":"M_UNKNOWN","error":"x"})");
  EXPECT_FALSE(runTask(social.googleAvailable()));
  EXPECT_FALSE(runTask(social.appleWebAvailable()));
  EXPECT_EQ(app.requestCount("POST", "/_diz/social/config"), 1);
  const struct {
    std::string body;
    bool google;
    bool appleWeb;
  } cases[] = {{R"({"google":true})", true, false},
               {R"({"apple_web":true,"apple":true})", false, true},
               {"{}", false, false}};
  for (const auto& c : cases) {
    // Needs a new service per case for that reason. Two questions are asked but only one answer is
    // queued, so a second read would get the fake's own configuration. A field that is absent
    // counts as false.
    SocialLoginService fresh(api, {});
    app.answerNext("/_diz/social/config", 200, c.body);
    EXPECT_EQ(runTask(fresh.googleAvailable()), c.google) << c.body;
    EXPECT_EQ(runTask(fresh.appleWebAvailable()), c.appleWeb) << c.body;
  }
}

// --- password and token sign-in, as the controller shows them ---

TEST_F(AccountFlows, PasswordSignInOutcomes) {
  appserver::HomeserverLink(homeserver.baseUrl(), homeserver.caPem()).registerAccount("tina", "Secret123");
  const QString totpRequired = QStringLiteral(R"({"errcode":"M_TOTP_REQUIRED","error":"code"})");
  // Each case may queue a fault first, then signs in with the shared controller. The second factor
  // has to stay last, because the steps after the loop go on from the name and password it leaves
  // pending.
  const struct {
    const char* name;
    std::function<void()> prepare;
    QString password;
    bool ready;
    std::optional<QString> errorText;
    bool totp;
  } cases[] = {
      {"right", [] {}, QStringLiteral("Secret123"), true, std::nullopt, false},
      {"wrong", [] {}, QStringLiteral("nope"), false, QStringLiteral("Benutzername oder Passwort falsch"), false},
      {"deactivated",
       [this] {
         homeserver.failNext("/_matrix/client/v3/login", 403, R"({"errcode":"M_USER_DEACTIVATED","error":"x"})");
       },
       QStringLiteral("Secret123"), false, QStringLiteral("Dieses Konto ist deaktiviert."), false},
      {"401 other code",
       [this] { homeserver.failNext("/_matrix/client/v3/login", 401, R"({"errcode":"M_UNKNOWN","error":"x"})"); },
       QStringLiteral("Secret123"), false, kGenericErrorText, false},
      {"no token", [this] { homeserver.failNext("/_matrix/client/v3/login", 200, R"({"user_id":"@tina:fake.test"})"); },
       QStringLiteral("Secret123"), false, kConnectionText, false},
      {"second factor",
       [this, totpRequired] { homeserver.failNext("/_matrix/client/v3/login", 401, toStdString(totpRequired)); },
       QStringLiteral("Secret123"), false, std::nullopt, true},
  };
  for (const auto& c : cases) {
    c.prepare();
    const std::size_t before = handedOver.size();
    EXPECT_EQ(runTask(controller->signInWithPassword(QStringLiteral("tina"), c.password)), c.ready) << c.name;
    EXPECT_FALSE(controller->busy()) << c.name;
    EXPECT_EQ(controller->errorText(), c.errorText) << c.name;
    EXPECT_EQ(controller->totpRequired(), c.totp) << c.name;
    EXPECT_EQ(handedOver.size(), before + (c.ready ? 1 : 0)) << c.name;
  }
  // The login carried the headers and no code.
  const auto logins = homeserver.requestTargets("POST", "/_matrix/client/v3/login");
  // One login request per case, including the ones that fail, so no failure leads to a silent
  // retry.
  EXPECT_EQ(logins.size(), 6U);
  EXPECT_EQ(handedOver.front().userId, QStringLiteral("@tina:fake.test"));
  EXPECT_FALSE(handedOver.front().deviceId.isEmpty());

  // The code step: the pending name and password with "totp_code".
  ASSERT_EQ(controller->pendingUserName(), QStringLiteral("tina"));
  // A wrong code may not throw away the pending password, or the user would have to start again
  // from the beginning. Only the success below clears it.
  homeserver.failNext("/_matrix/client/v3/login", 401, R"({"errcode":"M_TOTP_INVALID","error":"bad"})");
  EXPECT_FALSE(runTask(controller->submitTotpCode(QStringLiteral("000000"))));
  EXPECT_EQ(controller->errorText(), kInvalidCodeText);
  EXPECT_TRUE(controller->hasPendingPassword());
  EXPECT_TRUE(runTask(controller->submitTotpCode(QStringLiteral("123456"))));
  EXPECT_FALSE(controller->totpRequired());
  EXPECT_EQ(controller->pendingUserName(), std::nullopt);
  EXPECT_FALSE(controller->hasPendingPassword());
  // Nothing is pending any more, so this returns false without a request. That gives the 8 logins
  // below: 6 from the table and 2 from the code step.
  EXPECT_FALSE(runTask(controller->submitTotpCode(QStringLiteral("123456"))));
  EXPECT_EQ(homeserver.requestCount("POST", "/_matrix/client/v3/login"), 8);
}

TEST_F(AccountFlows, PasswordLoginRequestsCarryTheirHeadersAndCode) {
  appserver::HomeserverLink(homeserver.baseUrl(), homeserver.caPem()).registerAccount("uma", "Secret123");
  // The fake app server records headers and bodies; the login is pointed at it to read them.
  MatrixLogin recorded(http, QUrl(toQString(app.baseUrl())), [] {
    return shared::HttpHeaders{{QStringLiteral("X-DIZ-Client"), QStringLiteral("cl_1")},
                               {QStringLiteral("X-DIZ-Beleg"), QStringLiteral("b")}};
  });
  // The answer has no device id. That is accepted and read as an empty string, while an answer
  // without a token is a failure, as the outcome tests show.
  app.answerNext("/_matrix/client/v3/login", 200, R"({"user_id":"@uma:fake.test","access_token":"t"})");
  const LoginSession session =
      runTask(recorded.loginWithPassword(QStringLiteral("uma"), QStringLiteral("pw"), QStringLiteral("123456")));
  EXPECT_EQ(session.deviceId, QString());
  const auto requests = app.requests("POST", "/_matrix/client/v3/login");
  ASSERT_EQ(requests.size(), 1U);
  // Compared as text and not as parsed JSON, so the order of the fields is part of the check.
  EXPECT_EQ(requests[0].body, R"({"type":"m.login.password","identifier":{"type":"m.id.user","user":"uma"},)"
                              R"("password":"pw","totp_code":"123456"})");
  EXPECT_EQ(requests[0].headers.at("user-agent"), "DIZMessenger/Vynora");
  EXPECT_EQ(requests[0].headers.at("x-diz-client"), "cl_1");
  EXPECT_EQ(requests[0].headers.at("content-type"), "application/json");
}

TEST_F(AccountFlows, TokenSignInOutcomes) {
  const QString issued = issuedJwt("vera");
  const struct {
    const char* name;
    std::function<void()> prepare;
    QString token;
    bool ready;
    std::optional<QString> errorText;
  } cases[] = {
      {"issued", [] {}, issued, true, std::nullopt},
      {"forged", [] {}, QStringLiteral("a.b.c"), false, QStringLiteral("Fehler (403, M_FORBIDDEN)")},
      {"empty", [] {}, QString(), false, QStringLiteral("Fehler (403, M_FORBIDDEN)")},
      {"not json",
       [this] {
         homeserver.answerNext("/_matrix/client/v3/login", {401, "<html>", "text/html"});
       },
       issued, false, QStringLiteral("Fehler (401)")},
      {"no token", [this] { homeserver.failNext("/_matrix/client/v3/login", 200, R"({"user_id":"@vera:fake.test"})"); },
       issued, false, QStringLiteral("JWT login: Antwort ohne user_id oder access_token")},
  };
  for (const auto& c : cases) {
    c.prepare();
    EXPECT_EQ(runTask(controller->signInWithJwt(c.token)), c.ready) << c.name;
    EXPECT_EQ(controller->errorText(), c.errorText) << c.name;
    EXPECT_FALSE(controller->busy()) << c.name;
  }
  EXPECT_EQ(handedOver.size(), 1U);
  EXPECT_EQ(handedOver[0].userId, QStringLiteral("@vera:fake.test"));
  // Five cases, four of which fail, and each failure is counted once.
  EXPECT_EQ(debug.counters().value(QStringLiteral("anmeldung:jwt")).fallbackCalls, 4);
}

// The session is handed over before the limit is applied, so a full device list returns false with
// a session and no error text. The device is recorded only when the limit allows it, which is the
// case in the second round.
TEST_F(AccountFlows, AFullDeviceListKeepsTheSessionButAsksForConfirmation) {
  QString issued = issuedJwt("wanda");
  withinLimit = false;
  EXPECT_FALSE(runTask(controller->signInWithJwt(issued)));
  EXPECT_TRUE(controller->deviceNeedsConfirmation());
  EXPECT_EQ(controller->errorText(), std::nullopt);
  EXPECT_EQ(handedOver.size(), 1U);
  EXPECT_EQ(devicesRecorded, 0);
  withinLimit = true;
  issued = issuedJwt("wanda");
  EXPECT_TRUE(runTask(controller->signInWithJwt(issued)));
  EXPECT_FALSE(controller->deviceNeedsConfirmation());
  EXPECT_EQ(devicesRecorded, 1);
}

TEST_F(AccountFlows, AFailedHandOverIsARefusedSignIn) {
  SignInController::Hooks hooks;
  hooks.handOverSession = [](LoginSession) -> QCoro::Task<void> {
    // Thrown inside a coroutine, so the error reaches the controller when it waits for the hook.
    // The co_return below never runs, but without it the lambda would not be a coroutine and would
    // throw during the call itself.
    throw StateError(QStringLiteral("Die Sitzung konnte nicht übernommen werden."));
    co_return;
  };
  SignInController failing(login, hooks, &debug);
  appserver::HomeserverLink(homeserver.baseUrl(), homeserver.caPem()).registerAccount("xena", "Secret123");
  EXPECT_FALSE(runTask(failing.signInWithPassword(QStringLiteral("xena"), QStringLiteral("Secret123"))));
  // The password path hides the cause behind the general text, while the token path below shows
  // the message of the very same error.
  EXPECT_EQ(failing.errorText(), kGenericErrorText);
  const QString issued = issuedJwt("xena");
  EXPECT_FALSE(runTask(failing.signInWithJwt(issued)));
  EXPECT_EQ(failing.errorText(), QStringLiteral("Die Sitzung konnte nicht übernommen werden."));
}

TEST_F(AccountFlows, AControllerThatGoesWhileItsLoginRunsStopsQuietly) {
  appserver::HomeserverLink(homeserver.baseUrl(), homeserver.caPem()).registerAccount("yvonne", "Secret123");
  // Holds the answer back for 300 ms, which leaves time to destroy the controller between the
  // request and its answer.
  homeserver.stallNext("/_matrix/client/v3/login", std::chrono::milliseconds(300));
  auto doomed = std::make_unique<SignInController>(login, SignInController::Hooks{}, &debug);
  testing::StartedTask<bool> running(doomed->signInWithPassword(QStringLiteral("yvonne"), QStringLiteral("Secret123")));
  // Waits until the request has arrived, so the controller goes while its login is really running
  // and not before it was sent.
  ASSERT_TRUE(
      QTest::qWaitFor([this] { return homeserver.requestCount("POST", "/_matrix/client/v3/login") == 1; }, 10000));
  doomed.reset();
  ASSERT_TRUE(running.finish());
  ASSERT_TRUE(running.error());
  // The login object outlives the controller and its answer still comes. The coroutine then has to
  // end with this exception instead of touching the members of the destroyed controller.
  EXPECT_THROW(std::rethrow_exception(running.error()), backend::ObjectGone);

  // The same for the sign-in screen's passkey flow.
  registerWithPasskey(QStringLiteral("yasmin"), SoftwareAuthenticator::Attestation::None);
  PasskeyService passkeys(std::make_shared<SoftwarePasskeyClient>(authenticator));
  app.answerNext("/_diz/login/begin", 200, "{}");
  auto screen = std::make_unique<LoginScreenState>(api, passkeys, *controller);
  screen->setUserName(QStringLiteral("yasmin"));
  testing::StartedTask<bool> passkey(screen->signInWithPasskey());
  // Follows the start without any event processing between, so the queued answer cannot have been
  // handled yet.
  screen.reset();
  ASSERT_TRUE(passkey.finish());
  ASSERT_TRUE(passkey.error());
  EXPECT_THROW(std::rethrow_exception(passkey.error()), backend::ObjectGone);
  // The first controller had no hooks at all, so this check speaks for the passkey flow, whose
  // controller is still alive and would have recorded a session.
  EXPECT_TRUE(handedOver.empty());
}

TEST_F(AccountFlows, ANoAnswerIsAConnectionFailure) {
  // A port nobody listens on.
  SignInController offline(std::make_shared<MatrixLogin>(http, QUrl(QStringLiteral("https://127.0.0.1:1"))), {},
                           &debug);
  EXPECT_FALSE(runTask(offline.signInWithPassword(QStringLiteral("a"), QStringLiteral("b"))));
  // Without any answer the text has to speak of the connection, and not of a wrong password or a
  // general error.
  EXPECT_EQ(offline.errorText(), kConnectionText);
}

}  // namespace
}  // namespace diz::accounts
