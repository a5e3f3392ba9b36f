// The account screens' controllers: their rules as tables, and each screen's requests against
// the local servers over HTTPS: an invitation code made, copied and shared; a passkey listed,
// made by the software authenticator and removed; the account deleted and the app back at
// "/login".

#include "accounts/passkeys/passkey_service.h"
#include "accounts/passkeys/software_authenticator.h"
#include "accounts/screens/delete_account_controller.h"
#include "accounts/screens/invite_codes_controller.h"
#include "accounts/screens/passkeys_controller.h"
#include "app/app_engine.h"
#include "app/app_parts.h"
#include "app/router/route_table.h"
#include "app/router/router.h"
#include "language_scope.h"
#include "local_account.h"

#include <QQmlEngine>
#include <QTest>

#include <gtest/gtest.h>
#include "test_text.h"

namespace diz::accounts {
namespace {

// The app's router opens the screens, as it does in the app.
using namespace diz::app;

using testing::LocalAccount;
using testing::LocalAccountFixture;

// Milliseconds, as an upper limit: qWaitFor returns as soon as its condition holds, and it runs
// the event loop meanwhile so that the requests can progress.
constexpr int kWait = 30000;

// The tools are empty here, so the two answers come from the controller's own state. The password
// button needs the box and a password, the provider button just the box: a ticked box with no
// password gives false and true.
TEST(AccountScreenRules, TheDeleteButtonWantsTheBoxThePasswordAndNoDeletionUnderWay) {
  const struct {
    bool confirmed;
    const char* password;
    bool canDelete;
    bool canDeleteWithProvider;
  } cases[] = {
      {false, "", false, false},
      {true, "", false, true},
      {false, "x", false, false},
      {true, "x", true, true},
      // Blanks count; nothing is trimmed.
      {true, " ", true, true},
  };
  for (const auto& c : cases) {
    // A new controller for each row, so no box or password carries over from the row before.
    DeleteAccountController controller{AccountTools{}};
    controller.setConfirmed(c.confirmed);
    controller.setPassword(QString::fromUtf8(c.password));
    EXPECT_EQ(controller.canDelete(), c.canDelete) << c.confirmed << " '" << c.password << "'";
    EXPECT_EQ(controller.canDeleteWithProvider(), c.canDeleteWithProvider) << c.confirmed;
  }
}

// The labels depend on the app's language, so the test fixes German first. A provider that is
// neither apple nor google, here github, gets the Google wording.
TEST(AccountScreenRules, ProviderButtonsAndTheShortUserTag) {
  const testing::LanguageScope german(ui::AppLanguage::german);
  const struct {
    const char* provider;
    const char* label;
  } labels[] = {
      {"apple", "Mit Apple bestätigen und löschen"},
      {"google", "Mit Google bestätigen und löschen"},
      {"github", "Mit Google bestätigen und löschen"},
  };
  for (const auto& c : labels) {
    EXPECT_EQ(DeleteAccountController::providerButtonLabel(QString::fromUtf8(c.provider)), QString::fromUtf8(c.label));
  }
  {
    // English applies inside this block; the tags checked after it do not depend on it.
    const testing::LanguageScope english(ui::AppLanguage::english);
    EXPECT_EQ(DeleteAccountController::providerButtonLabel(QStringLiteral("apple")),
              QStringLiteral("Confirm with Apple and delete"));
  }

  // A handle that is not empty wins over the user id: "anni" gives "@anni", while an empty handle
  // falls back to "@anna". The id is cut at its colon when it has the usual form; "anna" and
  // ":anna" come back unchanged, with no "@" added. An empty or absent id gives an empty tag.
  const struct {
    std::optional<QString> userId;
    std::optional<QString> handle;
    const char* tag;
  } tags[] = {
      {QStringLiteral("@anna:example.org"), std::nullopt, "@anna"},
      {QStringLiteral("@anna:example.org"), QStringLiteral("anni"), "@anni"},
      {QStringLiteral("@anna:example.org"), QString(), "@anna"},
      {QStringLiteral("anna"), std::nullopt, "anna"},
      {QStringLiteral(":anna"), std::nullopt, ":anna"},
      {QString(), std::nullopt, ""},
      {std::nullopt, std::nullopt, ""},
  };
  for (const auto& c : tags) {
    EXPECT_EQ(accounts::shortUserTag(c.userId, c.handle), QString::fromUtf8(c.tag)) << c.tag;
  }
}

// The text is compared whole, blank line included: greeting, empty line, instruction, and the code
// alone on the last line.
TEST(AccountScreenRules, TheInvitationIsSharedInFourLines) {
  const testing::LanguageScope german(ui::AppLanguage::german);
  EXPECT_EQ(InviteCodesController::shareText(QStringLiteral("ABC-123")),
            QString::fromUtf8("Du bist eingeladen, Vynora beizutreten.\n\nGib bei der Registrierung diesen "
                              "Einladungs-Code ein:\nABC-123"));
}

// The fixture for tests that talk to the servers. gtest builds a new one for each test, so every
// test has its own servers, its own alice and empty lists of what was shown, copied and shared.
class AccountScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    RouterSlots inputs;
    // The lambda reads the member when it is called, so a test can end the session later by
    // setting signedIn to false and the router's redirect follows.
    inputs.signedIn = [this] { return signedIn; };
    inputs.onboardingDone = [] { return true; };
    Router::instance().configure(appRouteTable(), inputs);
  }
  // The router is one shared instance and holds a lambda over this fixture, so it is reset before
  // the fixture is destroyed.
  void TearDown() override { Router::instance().reset(); }

  // Builds tools whose hooks write into the fixture's lists, which is where the tests read what
  // the controller did. It returns a new struct on each call, so a test can add its own ceremony
  // or deletion hooks without touching another controller's tools.
  AccountTools tools() {
    AccountTools t;
    t.server = local.server();
    t.hooks.snackBar = [this](const QString& text) { snackBars.append(text); };
    t.hooks.accessToken = [this]() -> std::optional<QString> { return q(alice.accessToken); };
    // The text is taken by value because this is a coroutine: a reference parameter could dangle
    // once the caller has returned, while a value lives in the coroutine's own frame.
    t.copySecret = [this](QString text) -> QCoro::Task<void> {
      copied.append(text);
      co_return;
    };
    t.share = [this](const QString& text) { shared.append(text); };
    return t;
  }

  const testing::LanguageScope german{ui::AppLanguage::german};
  // Has to stay above alice, whose initialiser registers her through it; members are initialised
  // in the order they are declared.
  LocalAccountFixture local;
  LocalAccount alice = local.registerAccount("alice");
  QStringList snackBars;
  QStringList copied;
  QStringList shared;
  bool signedIn = true;
};

// Five invitations may be open at once: the test makes one, copies and shares it, makes four more
// and expects the sixth to be refused.
TEST_F(AccountScreens, AnInvitationIsMadeCopiedAsASecretAndSharedAndOnlyTheLastShows) {
  InviteCodesController invites{tools()};
  EXPECT_EQ(invites.createLabel(), QStringLiteral("Einladung erstellen"));
  invites.create();
  // Waits for the code and for the end of the request, because the label and expiry line checked
  // next belong to the finished state.
  ASSERT_TRUE(QTest::qWaitFor([&] { return invites.hasCode() && !invites.busy(); }, kWait));
  const QString first = invites.code();
  EXPECT_TRUE(invites.expiryLine().startsWith(QString::fromUtf8("Gültig bis "))) << invites.expiryLine().toStdString();
  EXPECT_EQ(invites.createLabel(), QStringLiteral("Weitere Einladung erstellen"));

  invites.copy();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !snackBars.isEmpty(); }, kWait));
  EXPECT_EQ(copied, QStringList{first});
  EXPECT_EQ(snackBars, QStringList{QStringLiteral("Code kopiert")});
  // Sharing needs no wait: the hook has been called by the time share() returns.
  invites.share();
  EXPECT_EQ(shared, QStringList{InviteCodesController::shareText(first)});

  // made runs from 1 to 4, which with the first code makes five.
  for (int made = 1; made < 5; ++made) {
    invites.create();
    // Waits on busy() alone, since hasCode() is already true from the first code. The next
    // create() starts after the one before has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !invites.busy(); }, kWait));
  }
  const QString fifth = invites.code();
  EXPECT_NE(fifth, first);
  invites.create();
  // The error has to be part of the condition, as a code is still shown and would not tell a
  // refusal from a success.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !invites.errorText().isEmpty() && !invites.busy(); }, kWait));
  EXPECT_EQ(invites.errorText(), QString::fromUtf8("Du hast bereits das Maximum an offenen Einladungen erreicht."));
  EXPECT_EQ(invites.code(), fifth) << "the code shown stays above the error";
}

TEST_F(AccountScreens, AnInvitationWithoutExpiryOrFromTheEpochShowsItsLine) {
  // The line shows a local date, so the zone is fixed: west of Greenwich, second 0 would fall on
  // 31.12.1969.
  qputenv("TZ", "UTC");
  // expires_at counts seconds from the epoch. A missing value gives an empty line, while 0 is a
  // real time and gives 01.01.1970. A fraction is accepted: 86400.9 is one day and 0.9 seconds, so
  // still 02.01.1970.
  const struct {
    const char* answer;
    const char* line;
  } cases[] = {
      {R"({"code":"ohne"})", ""},
      {R"({"code":"null","expires_at":0})", "Gültig bis 01.01.1970"},
      {R"({"code":"bruch","expires_at":86400.9})", "Gültig bis 02.01.1970"},
  };
  for (const auto& c : cases) {
    // The answer has to be queued before create() sends its request, or the server would reply
    // with an invitation of its own.
    local.servers.tools().answerNext("/_diz/invites/create", 200, c.answer);
    // A new controller starts without a code, so the wait below cannot be met by the previous
    // case's answer.
    InviteCodesController invites{tools()};
    invites.create();
    ASSERT_TRUE(QTest::qWaitFor([&] { return invites.hasCode() && !invites.busy(); }, kWait)) << c.answer;
    EXPECT_EQ(invites.expiryLine(), QString::fromUtf8(c.line)) << c.answer;
  }
  qunsetenv("TZ");
}

// Follows one passkey through its whole life and compares the screen's state with the server's
// record after it is made and after it is removed.
TEST_F(AccountScreens, APasskeyIsListedMadeByTheSoftwareAuthenticatorAndRemovedAfterTheQuestion) {
  AccountTools withCeremony = tools();
  // The test keeps its own pointer to the authenticator so that it can count the credentials after
  // the ceremony.
  auto authenticator = std::make_shared<accounts::SoftwareAuthenticator>("https://127.0.0.1");
  auto service =
      std::make_shared<accounts::PasskeyService>(std::make_shared<accounts::SoftwarePasskeyClient>(authenticator));
  // The service is captured by value, so the shared pointer keeps it alive for as long as a copy
  // of this function exists.
  withCeremony.ceremony.createCredential = [service](Json options) {
    return service->createCredential(std::move(options));
  };
  PasskeysController passkeys{withCeremony};
  // loading() is true even before load() is called, so the empty state is not claimed before the
  // server has answered.
  EXPECT_TRUE(passkeys.loading());
  passkeys.load();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !passkeys.loading(); }, kWait));
  EXPECT_FALSE(passkeys.hasPasskeys());
  EXPECT_EQ(passkeys.heading(), QStringLiteral("Passwortlos anmelden (Passkey)"));

  passkeys.add();
  // busy() is set before add() returns. The wait below relies on this, as it would otherwise see
  // the idle state from before the ceremony.
  EXPECT_TRUE(passkeys.busy());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !passkeys.busy() && passkeys.hasPasskeys(); }, kWait))
      << passkeys.errorText().toStdString();
  EXPECT_EQ(snackBars, QStringList{QStringLiteral("Passkey angelegt.")});
  EXPECT_EQ(authenticator->credentialCount(), 1U);
  const QVariantMap card = passkeys.passkeys().constFirst().toMap();
  EXPECT_TRUE(card.value(QStringLiteral("thisDevice")).toBool());
  EXPECT_TRUE(card.value(QStringLiteral("title")).toString().startsWith(QString::fromUtf8("Passkey · ")));
  EXPECT_EQ(passkeys.heading(), QStringLiteral("Passkey eingerichtet"));
  // The card's id is the key for removal, and it is the same text the server stores, as the next
  // check shows.
  const QString id = card.value(QStringLiteral("credentialId")).toString();
  EXPECT_EQ(local.servers.tools().passkeysOf(alice.userId), std::vector<std::string>{id.toStdString()});

  // Cancelled: nothing is sent.
  passkeys.remove(id);
  // remove() opens the question at once and leaves the request to the answer, so no wait is needed
  // here.
  ASSERT_TRUE(passkeys.question()->isOpen());
  EXPECT_EQ(passkeys.question()->title(), QStringLiteral("Passkey entfernen"));
  passkeys.question()->answer(false);
  EXPECT_EQ(local.servers.tools().requestCount("/_diz/credentials/delete"), 0);
  EXPECT_FALSE(passkeys.busy());

  // A no leaves the passkey in place and the question can be asked again for the same id.
  passkeys.remove(id);
  ASSERT_TRUE(passkeys.question()->isOpen());
  passkeys.question()->answer(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !passkeys.busy() && !passkeys.hasPasskeys(); }, kWait));
  EXPECT_TRUE(local.servers.tools().passkeysOf(alice.userId).empty());
}

// Feeds the screen different creation options. The text tells which failure the user sees, and the
// authenticator's count tells how far it went: 1 means a credential was made, 0 that the ceremony
// stopped before that.
TEST_F(AccountScreens, TheServersOptionsAreFixedUpAndReadBeforeTheAuthenticatorIsAsked) {
  const std::string user = R"("user":{"id":"YWxpY2U","name":"alice","displayName":"alice"})";
  const std::string es256 = R"("pubKeyCredParams":[{"type":"public-key","alg":-7}])";
  // In order: options without the publicKey wrapper, a missing rp, an rp that is a string instead
  // of an object, a user id with characters that base64url does not have, and an algorithm other
  // than the es256 entry. The three malformed ones share the general text, while the last one says
  // the device has no support.
  const struct {
    std::string options;
    const char* errorText;
    std::size_t credentials;
  } cases[] = {
      // Unwrapped options are taken as they are; the made passkey then meets the server's refusal
      // of a ceremony it did not begin.
      {R"({"challenge":"AAEC","rp":{"id":"127.0.0.1","name":"Vynora"},)" + user + "," + es256 + "}",
       "Unbekannte Passkey-Sitzung.", 1},
      {R"({"publicKey":{"challenge":"AAEC",)" + user + "," + es256 + "}}",
       "Passkey-Erstellung fehlgeschlagen. Bitte erneut versuchen.", 0},
      {R"({"publicKey":{"challenge":"AAEC","rp":"127.0.0.1",)" + user + "," + es256 + "}}",
       "Passkey-Erstellung fehlgeschlagen. Bitte erneut versuchen.", 0},
      {R"({"publicKey":{"challenge":"AAEC","rp":{"id":"127.0.0.1","name":"Vynora"},)"
       R"("user":{"id":"@alice:127.0.0.1","name":"alice","displayName":"alice"},)" +
           es256 + "}}",
       "Passkey-Erstellung fehlgeschlagen. Bitte erneut versuchen.", 0},
      {R"({"publicKey":{"challenge":"AAEC","rp":{"id":"127.0.0.1","name":"Vynora"},)" + user +
           R"(,"pubKeyCredParams":[{"type":"public-key","alg":-257}]}})",
       "Dieses Gerät unterstützt keine Passkeys. Bitte prüfe, ob ein Systemupdate verfügbar ist.", 0},
  };
  for (const auto& c : cases) {
    // A new authenticator per case starts the count at zero; a shared one would carry the first
    // case's credential into the others.
    auto authenticator = std::make_shared<accounts::SoftwareAuthenticator>("https://127.0.0.1");
    auto service =
        std::make_shared<accounts::PasskeyService>(std::make_shared<accounts::SoftwarePasskeyClient>(authenticator));
    AccountTools withCeremony = tools();
    withCeremony.ceremony.createCredential = [service](Json options) {
      return service->createCredential(std::move(options));
    };
    // Just the begin answer is replaced. The finishing request still reaches the server's own
    // logic, which is why the first case ends in its refusal.
    local.servers.tools().answerNext("/_diz/credentials/begin", 200, c.options);
    PasskeysController passkeys{withCeremony};
    passkeys.add();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !passkeys.busy(); }, kWait)) << c.options;
    EXPECT_EQ(passkeys.errorText(), QString::fromUtf8(c.errorText)) << c.options;
    EXPECT_EQ(authenticator->credentialCount(), c.credentials) << c.options;
  }
}

TEST_F(AccountScreens, AFailedCeremonyShowsItsTextAndTheHintOnlyWhenPasskeysAreListed) {
  // Stored at the server before load(), so that the list is not empty when the ceremony fails.
  local.servers.tools().addPasskey(alice.userId, "alt", std::nullopt, false);
  AccountTools cancelled = tools();
  // The co_return after the throw is never reached, but it makes the lambda a coroutine. The error
  // is then kept in the task and surfaces where the controller awaits it, instead of leaving the
  // call itself.
  cancelled.ceremony.createCredential = [](Json) -> QCoro::Task<Json> {
    throw accounts::PasskeyError(accounts::PasskeyFailure::Cancelled, "cancelled");
    co_return Json();
  };
  PasskeysController passkeys{cancelled};
  passkeys.load();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !passkeys.loading(); }, kWait));
  ASSERT_TRUE(passkeys.hasPasskeys());
  EXPECT_TRUE(passkeys.passkeys()
                  .constFirst()
                  .toMap()
                  .value(QStringLiteral("title"))
                  .toString()
                  .endsWith(QStringLiteral("1970")));
  passkeys.add();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !passkeys.busy(); }, kWait));
  // The failure's own text comes first, then a blank line, then the hint about passkeys that
  // already exist.
  EXPECT_EQ(passkeys.errorText(), QString::fromUtf8("Vorgang abgebrochen — bitte erneut versuchen.\n\n") +
                                      accounts::PasskeysState::existingPasskeyHint());
}

// Runs the deletion twice, first answered with no and then with yes, and checks the server, the
// clean-up and the router afterwards.
TEST_F(AccountScreens, TheAccountIsDeletedAfterTheQuestionAndTheAppIsBackAtLogin) {
  // Starts on the deletion screen, so that ending at "/login" is a real change of route.
  Router::instance().go(QStringLiteral("/delete-account"));
  ASSERT_EQ(Router::instance().stack().constLast().pattern, QStringLiteral("/delete-account"));
  AccountTools withDeletion = tools();
  // Captured by reference below, so it is declared before the controller and outlives it.
  QStringList steps;
  withDeletion.deletion.finishAccountDeletion = [this, &steps]() -> QCoro::Task<void> {
    steps.append(QStringLiteral("aufräumen"));
    // The wipe ends the session: the redirect then only lets "/login" and its siblings open.
    signedIn = false;
    co_return;
  };
  // The tag is the part of alice's id before the colon, which is why the question names "@alice"
  // and not the full id.
  withDeletion.deletion.ownUserTag = [this] { return accounts::shortUserTag(q(alice.userId)); };
  // The controller belongs to a screen of an engine the app set up: its way to "/login" is the
  // engine's navigation, which the app's router answers.
  AppParts parts;
  // Declared before the controller, so the controller is destroyed first and does not outlive its
  // engine.
  QQmlEngine engine;
  prepareEngine(engine, parts);
  DeleteAccountController deletion{withDeletion};
  // An object made in C++ has no QML context of its own. This gives it one, and through it the
  // engine whose navigation it needs.
  QQmlEngine::setContextForObject(&deletion, engine.rootContext());
  deletion.setConfirmed(true);
  deletion.setPassword(q(alice.password));

  deletion.deleteWithPassword();
  ASSERT_TRUE(deletion.question()->isOpen());
  EXPECT_EQ(deletion.question()->emphasis(), QStringLiteral("Konto @alice unwiderruflich löschen?"));
  EXPECT_EQ(deletion.question()->text(), accounts::AccountDeletionState::warningText());
  EXPECT_TRUE(deletion.question()->destructive());
  deletion.question()->answer(false);
  EXPECT_FALSE(deletion.busy());
  EXPECT_EQ(local.servers.tools().requestCount("/_diz/account/reauth"), 0) << "a no sends nothing";

  deletion.deleteWithPassword();
  deletion.question()->answer(true);
  // The wait ends on the snack bar text, so the checks below also require that the clean-up and
  // the move to "/login" are done by the time it returns.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !snackBars.isEmpty(); }, kWait));
  EXPECT_EQ(snackBars, QStringList{QStringLiteral("Account wurde gelöscht")});
  EXPECT_TRUE(local.servers.tools().deleted(alice.userId));
  EXPECT_EQ(steps, QStringList{QStringLiteral("aufräumen")});
  // One entry means the deletion screen was replaced and not left underneath, so there is no way
  // back to it.
  EXPECT_EQ(Router::instance().stack().size(), 1);
  EXPECT_EQ(Router::instance().stack().constLast().pattern, QStringLiteral("/login"));
  EXPECT_FALSE(deletion.busy());
}

// Google is linked before Apple, the reverse of the alphabet, so a list sorted by name would fail
// here.
TEST_F(AccountScreens, LinkedSignInsGiveOneButtonEachInTheServersOrder) {
  local.servers.tools().linkProvider(alice.userId, "google");
  local.servers.tools().linkProvider(alice.userId, "apple");
  DeleteAccountController deletion{tools()};
  deletion.start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return deletion.providerButtons().size() == 2; }, kWait));
  const QVariantList buttons = deletion.providerButtons();
  EXPECT_EQ(buttons.at(0).toMap().value(QStringLiteral("label")).toString(),
            QString::fromUtf8("Mit Google bestätigen und löschen"));
  EXPECT_EQ(buttons.at(1).toMap().value(QStringLiteral("label")).toString(),
            QString::fromUtf8("Mit Apple bestätigen und löschen"));
  // The apple flag sits on the second button, matching its label.
  EXPECT_TRUE(buttons.at(1).toMap().value(QStringLiteral("apple")).toBool());
}

}  // namespace
}  // namespace diz::accounts
