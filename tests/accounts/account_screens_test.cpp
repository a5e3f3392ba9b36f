// The account screens' states against the local servers over HTTPS: what each shows after the
// server's answer or refusal, and what runs in which order.

#include "accounts/manage/account_deletion_state.h"
#include "accounts/manage/invite_codes_state.h"
#include "accounts/manage/linked_accounts_state.h"
#include "accounts/passkeys/passkeys_state.h"
#include "accounts/server/api_request_error.h"
#include "accounts/twofactor/totp_screen_state.h"
#include "backend/base/json.h"
#include "backend/base/user_message_error.h"
#include "coroutine_gate.h"
#include "debug_log_lines.h"
#include "local_account.h"
#include "log/debug_log.h"
#include "run_task.h"
#include "ui/app_language.h"

#include <gtest/gtest.h>

#include <ctime>
#include "test_text.h"

using namespace diz::accounts;
using diz::Json;
using diz::testing::LocalAccount;
using diz::testing::LocalAccountFixture;
using diz::testing::runTask;

namespace {

// A coroutine that ends without suspending, so a plain bool can stand where a hook or flow has to
// hand back a task. Both the confirm hook and the provider availability flows use it.
QCoro::Task<bool> answer(bool yes) { co_return yes; }

// Base of the screen tests. Every test gets its own servers, a registered alice and empty
// recording lists, and the states under test reach the outside through hooks() and api(). The
// hooks hold a pointer to the fixture, so a state or running task must not use them after the test
// object is gone.
class AccountScreens : public ::testing::Test {
 protected:
  // The failure texts are read in German, whatever an earlier test of the process chose.
  void SetUp() override { diz::ui::setCurrentLanguage(diz::ui::AppLanguage::german); }

  // Has to stay above alice: members are initialised in the order of their declaration, and
  // alice's initialiser calls registerAccount on this object.
  LocalAccountFixture local;
  LocalAccount alice = local.registerAccount("alice");
  diz::log::DebugLog log;
  QStringList snackBars;
  QStringList routes;
  QList<ConfirmRequest> questions;
  // Read when a question is asked, not when hooks() runs, so a test can switch from yes to no
  // between two actions of the same state.
  bool confirmAnswer = true;
  std::optional<QString> token = q(alice.accessToken);

  ScreenHooks hooks() {
    ScreenHooks h;
    h.snackBar = [this](const QString& text) { snackBars.append(text); };
    h.confirm = [this](const ConfirmRequest& request) {
      // Recorded before the answer is given, so a declined question is in the list as well.
      questions.append(request);
      return answer(confirmAnswer);
    };
    h.replaceRoute = [this](const QString& route) { routes.append(route); };
    // Looks the token up at each call. A token.reset() after the state was built therefore still
    // reaches it, and the next action runs as if signed out.
    h.accessToken = [this] { return token; };
    h.log = &log;
    return h;
  }
  AccountManagementApi api() { return AccountManagementApi(local.server()); }
};

// Google is already linked on the server, so linkableProviders() must leave it out whatever the
// google flag says. That is why the first and third rows expect the same list: the only difference
// between them is whether Google is on offer, while Apple is both offered and unlinked.
TEST_F(AccountScreens, LinkedAccountsOfferOnlyWhatIsNotLinkedAndTheServerOffers) {
  local.servers.tools().linkProvider(alice.userId, "google");
  const struct {
    bool google;
    bool apple;
    QStringList linkable;
  } cases[] = {
      {true, true, {QString::fromUtf8("apple")}},
      {true, false, {}},
      {false, true, {QString::fromUtf8("apple")}},
  };
  for (const auto& c : cases) {
    LinkedAccountsState::Flows flows;
    flows.googleAvailable = [g = c.google] { return answer(g); };
    flows.appleWebAvailable = [a = c.apple] { return answer(a); };
    LinkedAccountsState state(api(), flows, hooks());
    runTask(state.load());
    EXPECT_FALSE(state.loading());
    EXPECT_EQ(state.providers(), QStringList{QString::fromUtf8("google")});
    EXPECT_FALSE(state.hasPasskey());
    EXPECT_EQ(state.linkableProviders(), c.linkable);
  }
}

// Even an early failure must end the loading state, or the screen would keep waiting. The counter
// name is part of the expectation, so renaming it in the state breaks this test.
TEST_F(AccountScreens, LinkedAccountsWithoutATokenShowTheFailureAndCountIt) {
  token.reset();
  LinkedAccountsState state(api(), {}, hooks());
  runTask(state.load());
  EXPECT_EQ(state.errorText(), QString::fromUtf8("Nicht angemeldet"));
  EXPECT_FALSE(state.loading());
  EXPECT_TRUE(log.counters().contains(QString::fromUtf8("verknuepfte-konten:laden")));
}

// Three unlinks on one state: refused because alice has no passkey, accepted once she has one, and
// stopped by a no to the question. busy() must be false again after the refusal, so that the
// action can be tried once more.
TEST_F(AccountScreens, AnUnlinkTheServerRefusesShowsItsMessageAndOneItTakesReloads) {
  local.servers.tools().linkProvider(alice.userId, "google");
  LinkedAccountsState state(api(), {}, hooks());
  runTask(state.unlink(QString::fromUtf8("google")));
  ASSERT_EQ(questions.size(), 1);
  EXPECT_EQ(questions[0].title, QString::fromUtf8("Google entfernen"));
  EXPECT_EQ(questions[0].text,
            QString::fromUtf8("Verknüpfung mit Google entfernen? Du meldest dich weiterhin mit deinem "
                              "Passkey an und kannst Google später wieder verknüpfen."));
  EXPECT_EQ(snackBars, QStringList{QString::fromUtf8("Ohne Passkey kann die Verknüpfung nicht entfernt werden.")});
  EXPECT_FALSE(state.busy());

  local.servers.tools().addPasskey(alice.userId, "pk", 1, false);
  runTask(state.unlink(QString::fromUtf8("google")));
  EXPECT_EQ(snackBars.last(), QString::fromUtf8("Verknüpfung entfernt."));
  EXPECT_TRUE(state.providers().isEmpty());
  // This state was never loaded by the test itself, so a true hasPasskey() can only come from the
  // reload that follows the accepted unlink.
  EXPECT_TRUE(state.hasPasskey());

  confirmAnswer = false;
  // The two unlinks above may already have reached this endpoint, so the count is compared with
  // its value from before the declined question and not with zero.
  const int before = local.servers.tools().requestCount("/_diz/social/unlink");
  runTask(state.unlink(QString::fromUtf8("google")));
  EXPECT_EQ(local.servers.tools().requestCount("/_diz/social/unlink"), before);
}

TEST_F(AccountScreens, AnAppleLinkCountsOnlyWhenTheServerSaysLinked) {
  const struct {
    const char* status;
    QString snackBar;
  } cases[] = {
      {"linked", QString::fromUtf8("Konto verknüpft.")},
      {"conflict", LinkedAccountsState::conflictText()},
      {"expired", LinkedAccountsState::linkFailedText()},
  };
  for (const auto& c : cases) {
    // The fixture is shared by all three rows; without the clear, first() would still be the text
    // of the first row.
    snackBars.clear();
    LinkedAccountsState::Flows flows;
    // The flow ends normally in all three rows and reports its outcome as a word. A flow that
    // merely returns without an error must therefore not be taken for a link; "conflict" and
    // "expired" each need their own text.
    flows.linkWithApple = [status = QString::fromLatin1(c.status)](QString) -> QCoro::Task<QString> {
      co_return status;
    };
    LinkedAccountsState state(api(), flows, hooks());
    runTask(state.link(QString::fromUtf8("apple")));
    ASSERT_FALSE(snackBars.isEmpty()) << c.status;
    EXPECT_EQ(snackBars.first(), c.snackBar) << c.status;
    EXPECT_FALSE(state.busy());
  }
}

// The gate holds link() inside the browser step while the state is destroyed. When the gate opens,
// the coroutine resumes without its screen and must end quietly: no exception and no snack bar.
TEST_F(AccountScreens, ALinkEndedAfterTheScreenClosedShowsNothing) {
  diz::testing::CoroutineGate browser;
  LinkedAccountsState::Flows flows;
  flows.linkWithGoogle = [&browser](QString) -> QCoro::Task<void> { co_await browser.wait(); };
  auto state = std::make_unique<LinkedAccountsState>(api(), flows, hooks());
  diz::testing::StartedTask<void> linking(state->link(QString::fromUtf8("google")));
  // Makes sure link() is really suspended in the browser flow. If it had not got that far, the
  // reset below would not test a screen that closes midway.
  ASSERT_TRUE(browser.isWaiting());
  EXPECT_TRUE(state->busy());
  state.reset();
  browser.open();
  ASSERT_TRUE(linking.finish());
  EXPECT_EQ(linking.error(), nullptr);
  EXPECT_TRUE(snackBars.isEmpty());
}

TEST_F(AccountScreens, InviteCodesReplaceTheLastAndStopAtTheLimit) {
  InviteCodesState state(api(), hooks());
  runTask(state.createInvite());
  const std::optional<QString> first = state.inviteCode();
  ASSERT_TRUE(first);
  ASSERT_TRUE(state.expiryLine());
  EXPECT_TRUE(state.expiryLine()->startsWith(QString::fromUtf8("Gültig bis ")));
  // Four more after the first make five, which is the limit this test expects. The sixth call
  // below is refused, and the screen must then go on showing the fifth code beside the error text.
  for (int i = 1; i < 5; ++i) runTask(state.createInvite());
  EXPECT_NE(state.inviteCode(), first);
  const std::optional<QString> fifth = state.inviteCode();
  runTask(state.createInvite());
  EXPECT_EQ(state.errorText(), InviteCodesState::limitReachedText());
  EXPECT_EQ(state.inviteCode(), fifth);
  EXPECT_FALSE(state.busy());
}

// Goes through three answers on one state: a code without an expiry, a refusal whose own "error"
// text is shown, and a call without a token. The prepared answers bypass the server's normal
// invite logic, which is how a reply holding only a code comes about.
TEST_F(AccountScreens, AnInviteWithoutExpiryHasNoExpiryLineAndOtherFailuresAreCounted) {
  local.servers.tools().answerNext("/_diz/invites/create", 200, R"({"code":"abc"})");
  InviteCodesState state(api(), hooks());
  runTask(state.createInvite());
  EXPECT_EQ(state.inviteCode(), QString::fromUtf8("abc"));
  EXPECT_FALSE(state.expiryLine());

  local.servers.tools().answerNext("/_diz/invites/create", 403, R"({"errcode":"M_FORBIDDEN","error":"Gesperrt"})");
  runTask(state.createInvite());
  EXPECT_EQ(state.errorText(), QString::fromUtf8("Gesperrt"));
  token.reset();
  runTask(state.createInvite());
  EXPECT_EQ(state.errorText(), QString::fromUtf8("Nicht angemeldet"));
  EXPECT_TRUE(log.counters().contains(QString::fromUtf8("einladung:erzeugen")));
}

// The fake ceremony takes the place of the device dialog and keeps the options it was given. The
// first half shows that addPasskey() passes on the server's options with their "publicKey"
// wrapper, registers the returned id and refreshes the list without a further loadPasskeys().
TEST_F(AccountScreens, APasskeyIsAddedThroughTheCeremonyAndAFailedOneHintsAtAnExistingOne) {
  PasskeysState::Ceremony ceremony;
  Json seenOptions;
  ceremony.createCredential = [&seenOptions](Json options) -> QCoro::Task<Json> {
    seenOptions = options;
    co_return Json{{"id", "geraet-1"}, {"type", "public-key"}};
  };
  PasskeysState state(api(), ceremony, hooks());
  runTask(state.loadPasskeys());
  EXPECT_TRUE(state.passkeys().isEmpty());
  runTask(state.addPasskey());
  EXPECT_TRUE(seenOptions.contains("publicKey"));
  EXPECT_EQ(snackBars, QStringList{QString::fromUtf8("Passkey angelegt.")});
  ASSERT_EQ(state.passkeys().size(), 1);
  EXPECT_EQ(state.passkeys()[0].credentialId, QString::fromUtf8("geraet-1"));

  PasskeysState::Ceremony refused;
  refused.createCredential = [](Json) -> QCoro::Task<Json> {
    throw diz::backend::UserMessageError(QString::fromUtf8("abgebrochen"));
    // Never reached, but the co_return makes this lambda a coroutine. The exception is then kept
    // in the returned task and surfaces when it is awaited; without this line it would be thrown
    // at the call itself.
    co_return Json();
  };
  refused.passkeyErrorText = [](const std::exception_ptr&) { return QString::fromUtf8("Passkey fehlgeschlagen"); };
  PasskeysState second(api(), refused, hooks());
  runTask(second.addPasskey());
  EXPECT_EQ(second.errorText(), QString::fromUtf8("Passkey fehlgeschlagen"));
  // The first failure came before the list was loaded and showed the bare text. Now the state
  // knows of the passkey added above, so the same failure gets the hint appended after a blank
  // line.
  runTask(second.loadPasskeys());
  runTask(second.addPasskey());
  EXPECT_EQ(second.errorText(), QString::fromUtf8("Passkey fehlgeschlagen\n\n") + PasskeysState::existingPasskeyHint());
}

// The passkey is created without a date, which must read as second 0 and not as a failure. Both
// removals are confirmed: the unknown id brings the server's refusal, the known one empties the
// list.
TEST_F(AccountScreens, RemovingAPasskeyAsksAndShowsTheServersRefusal) {
  local.servers.tools().addPasskey(alice.userId, "pk", std::nullopt, true);
  PasskeysState state(api(), {}, hooks());
  runTask(state.loadPasskeys());
  ASSERT_EQ(state.passkeys().size(), 1);
  EXPECT_EQ(state.passkeys()[0].createdAt.toSecsSinceEpoch(), 0);
  runTask(state.removePasskey(QString::fromUtf8("weg")));
  EXPECT_EQ(questions.last().title, QString::fromUtf8("Passkey entfernen"));
  EXPECT_EQ(snackBars, QStringList{QString::fromUtf8("Diesen Passkey gibt es nicht.")});
  runTask(state.removePasskey(QString::fromUtf8("pk")));
  EXPECT_TRUE(state.passkeys().isEmpty());
  EXPECT_FALSE(state.busy());
}

TEST_F(AccountScreens, TwoFactorGoesFromIntroductionToActiveAndBack) {
  // Builds a new client with the current token at each call. The token is dereferenced without a
  // check, so this source may only be used while it is set.
  const auto source = [this] { return TotpClient(local.server(), *token); };
  TotpScreenState state(source);
  runTask(state.loadStatus());
  EXPECT_FALSE(state.loading());
  EXPECT_FALSE(state.enabled());
  runTask(state.startSetup());
  ASSERT_TRUE(state.secret());
  ASSERT_TRUE(state.uri());

  // Five digits are too few to be sent. The request count proves that enable() stopped before the
  // server, and it does so without an error text.
  state.setCode(QString::fromUtf8("12345"));
  runTask(state.enable());
  EXPECT_EQ(local.servers.tools().requestCount("/_matrix/client/v3/account/totp/enable"), 0);
  EXPECT_FALSE(state.errorText());

  // A well-formed code for a time one hour ahead, so it gets past the length check and is refused
  // by the server. The typed code must stay in the field after the refusal.
  state.setCode(
      q(diz::testing::AccountToolsServer::totpCode(state.secret()->toStdString(), std::time(nullptr) + 3600)));
  const QString wrong = state.code();
  runTask(state.enable());
  EXPECT_EQ(state.errorText(), TotpScreenState::invalidCodeText());
  EXPECT_EQ(state.code(), wrong);

  // Copied now because a successful enable() clears the secret from the state, while the test
  // still needs it to compute the removal code. The blanks around the code below must not keep it
  // from being accepted.
  const std::string secret = state.secret()->toStdString();
  state.setCode(q(" " + diz::testing::AccountToolsServer::totpCode(secret, std::time(nullptr)) + " "));
  runTask(state.enable());
  EXPECT_TRUE(state.enabled());
  EXPECT_FALSE(state.secret());
  EXPECT_TRUE(state.code().isEmpty());

  // A leftover entry, so that the empty code after askForRemovalCode() is the work of that call
  // and was not empty before.
  state.setCode(QString::fromUtf8("999"));
  state.askForRemovalCode();
  EXPECT_TRUE(state.confirmDisable());
  EXPECT_TRUE(state.code().isEmpty());
  state.setCode(q(diz::testing::AccountToolsServer::totpCode(secret, std::time(nullptr))));
  runTask(state.disable());
  EXPECT_FALSE(state.enabled());
  EXPECT_FALSE(state.confirmDisable());
}

// Covers two kinds of bad answer: a 200 that holds a secret but no address for it, and a 500 whose
// body is not JSON. The incomplete setup must not leave its secret behind.
TEST_F(AccountScreens, TwoFactorFailuresShowTheGeneralText) {
  const auto source = [this] { return TotpClient(local.server(), *token); };
  TotpScreenState state(source);
  local.servers.tools().answerNext("/_matrix/client/v3/account/totp/setup", 200, R"({"secret":"ABC"})");
  runTask(state.startSetup());
  EXPECT_EQ(state.errorText(), TotpScreenState::genericErrorText());
  EXPECT_FALSE(state.secret());
  // A setup with the server's normal answer, which gives the state a secret. The six-digit code
  // can then be sent and meet the prepared 500.
  runTask(state.startSetup());
  local.servers.tools().answerNext("/_matrix/client/v3/account/totp/enable", 500, "kaputt");
  state.setCode(QString::fromUtf8("123456"));
  runTask(state.enable());
  EXPECT_EQ(state.errorText(), TotpScreenState::genericErrorText());
}

class AccountDeletion : public AccountScreens {
 protected:
  QStringList steps;
  AccountDeletionParts parts() {
    AccountDeletionParts p;
    p.deleteTimeTrackingData = [this]() -> QCoro::Task<void> {
      // Asks the server at this very moment whether alice is already gone and notes it in the
      // step: "zeit danach" means the account was deleted first, "zeit davor" that the time data
      // went too early.
      steps.append(QString::fromUtf8("zeit") + (local.servers.tools().deleted(alice.userId)
                                                    ? QString::fromUtf8(" danach")
                                                    : QString::fromUtf8(" davor")));
      co_return;
    };
    p.finishAccountDeletion = [this]() -> QCoro::Task<void> {
      steps.append(QString::fromUtf8("aufräumen"));
      co_return;
    };
    p.reauthWithProvider = [](QString provider, QString) -> QCoro::Task<QString> {
      // Gives each provider one kind of bad proof: Apple fails with the word the state must turn
      // into mismatchText(), and any other provider returns an empty proof without failing.
      if (provider == QLatin1String("apple")) throw diz::backend::UserMessageError(QString::fromUtf8("mismatch"));
      co_return QString();
    };
    return p;
  }
};

// Runs the same action twice. With the box unticked it must not even ask; with the box ticked the
// server refuses the password, and none of the follow-up steps may have run.
TEST_F(AccountDeletion, AWrongPasswordShowsTheServersMessageAndDeletesNothing) {
  AccountDeletionState state(api(), parts(), hooks());
  state.setPassword(QString::fromUtf8("falsch"));
  runTask(state.deleteWithPassword());
  EXPECT_TRUE(questions.isEmpty()) << "nothing runs before the box is ticked";
  state.setConfirmed(true);
  runTask(state.deleteWithPassword());
  EXPECT_EQ(snackBars, QStringList{QString::fromUtf8("Das Passwort ist falsch.")});
  EXPECT_TRUE(steps.isEmpty());
  EXPECT_FALSE(local.servers.tools().deleted(alice.userId));
  EXPECT_FALSE(state.busy());
}

TEST_F(AccountDeletion, TheOtherDataGoesOnlyAfterTheServerDeletedTheAccount) {
  AccountDeletionState state(api(), parts(), hooks());
  state.setConfirmed(true);
  state.setPassword(q(alice.password));
  runTask(state.deleteWithPassword());
  EXPECT_TRUE(local.servers.tools().deleted(alice.userId));
  EXPECT_EQ(steps, (QStringList{QString::fromUtf8("zeit danach"), QString::fromUtf8("aufräumen")}));
  EXPECT_EQ(snackBars, QStringList{QString::fromUtf8("Account wurde gelöscht")});
  EXPECT_EQ(routes, QStringList{QString::fromUtf8("/login")});
}

// The account is already gone from the server when the time service fails, so the failure is only
// counted and the user is still taken to the login page.
TEST_F(AccountDeletion, AFailingTimeServiceIsCountedAndTheDeletionGoesOn) {
  AccountDeletionParts p = parts();
  p.deleteTimeTrackingData = []() -> QCoro::Task<void> {
    throw diz::backend::UserMessageError(QString::fromUtf8("Zeitdienst nicht erreichbar"));
    co_return;
  };
  AccountDeletionState state(api(), p, hooks());
  state.setConfirmed(true);
  state.setPassword(q(alice.password));
  runTask(state.deleteWithPassword());
  EXPECT_TRUE(log.counters().contains(QString::fromUtf8("zeit:kontoloeschung")));
  EXPECT_EQ(routes, QStringList{QString::fromUtf8("/login")});
}

TEST_F(AccountDeletion, AProviderProofFromAnotherAccountAndAMissingProofAreRefused) {
  AccountDeletionState state(api(), parts(), hooks());
  state.setConfirmed(true);
  runTask(state.deleteWithProvider(QString::fromUtf8("apple")));
  EXPECT_EQ(snackBars.last(), AccountDeletionState::mismatchText());
  runTask(state.deleteWithProvider(QString::fromUtf8("google")));
  EXPECT_EQ(snackBars.last(), QString::fromUtf8("Die Bestätigung ist ungültig oder abgelaufen."));
  // The empty proof is not caught on the client: the request body shows that it went to the
  // server, and the text above is the server's refusal.
  EXPECT_EQ(local.servers.tools().lastBody("/_diz/account/delete"), R"({"reauth_token":"","erase":false})");
  EXPECT_TRUE(steps.isEmpty());
}

TEST_F(AccountDeletion, ClosingTheScreenMidwayStillDeletesButShowsNothing) {
  AccountDeletionState* closing = nullptr;
  AccountDeletionParts p = parts();
  const AccountManagementApi requests = api();
  const QString password = q(alice.password);
  p.reauthWithProvider = [&closing, requests, password](QString, QString accessToken) -> QCoro::Task<QString> {
    // Destroys the state from inside its own running deletion, at the point where the user would
    // be in the provider's dialog. The proof is then fetched with alice's password, so the server
    // accepts the deletion that follows.
    delete closing;
    co_return co_await requests.reauthWithPassword(accessToken, password);
  };
  // The lambda captured this variable by reference while it was still null, so it sees the pointer
  // assigned here. The lambda does the delete, and nothing may use the pointer after the run.
  closing = new AccountDeletionState(api(), p, hooks());
  closing->setConfirmed(true);
  runTask(closing->deleteWithProvider(QString::fromUtf8("google")));
  EXPECT_TRUE(local.servers.tools().deleted(alice.userId));
  EXPECT_EQ(steps, (QStringList{QString::fromUtf8("zeit danach"), QString::fromUtf8("aufräumen")}));
  EXPECT_TRUE(snackBars.isEmpty());
  EXPECT_TRUE(routes.isEmpty());
}

}  // namespace
