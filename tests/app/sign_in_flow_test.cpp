// The app's sign-in as it is composed, with the real native library against the local servers
// over HTTPS: a password sign-in reaches a mirror that syncs the account's rooms and records
// this installation in the account's device list, and the sign-out ends the token at the server,
// wipes the account's preferences and forgets the stored device session and native store.

#include "accounts/devices/device_registry.h"
#include "accounts/recovery/recovery_code.h"
#include "accounts/screens/delete_account_controller.h"
#include "accounts/screens/linked_accounts_controller.h"
#include "accounts/server/account_api.h"
#include "accounts/server/account_server.h"
#include "accounts/session/session_end.h"
#include "accounts/signin/social_login_service.h"
#include "app/router/route_table.h"
#include "app/router/router.h"
#include "app/shell/app_lock_gate.h"
#include "app/shell/app_shell.h"
#include "app/shell/password_prompt.h"
#include "app/shell/shell_composition.h"
#include "app/start/account_tools_source.h"
#include "app/start/app_lifecycle.h"
#include "app/start/app_settings_controller.h"
#include "app/start/session_controller.h"
#include "app/start/sign_in_composition.h"
#include "app_state.h"
#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/mirror/umzug_service.h"
#include "backend/session/native_session_provider.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "chats/account_chat_list.h"
#include "composed_sign_in.h"
#include "elements/avatar_image_cache.h"
#include "language_scope.h"
#include "local_servers.h"
#include "log/debug_log.h"
#include "native_account.h"
#include "notifications/account_notifications.h"
#include "provider_browser.h"
#include "run_task.h"
#include "shared/external_opener.h"
#include "shared/trusted_roots.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace diz::app {
namespace {

using testing::runTask;

// Signs accounts in through the composed controller and follows what they leave at the server, in
// the preferences, in the secure store, on disk and in the account's services. A test registers an
// account over plain HTTP requests or through a provider, signs in, and compares the state before
// and after a sign-out, a deletion or an unlock. The fixture's composition, session, graph and
// stores are shared by all steps, so a shell built over them plays a later start of the same app.
// What runs at the account's start has to be set before the sign-in, as `composeChatList` does.
class SignInFlow : public testing::ComposedSignIn {
 protected:
  // A new account on the home server; answers its user id and the token of that first login.
  std::pair<std::string, std::string> registerAccount(const std::string& localpart) {
    // The name goes through `runAccount` here and in `signInName`, so both sides mean the same
    // account. The dummy stage lets one request finish the registration.
    httplib::Client client = testing::chosenHomeserverClient(servers);
    const nlohmann::json body{{"username", testing::runAccount(localpart)},
                              {"password", kPassword},
                              {"auth", {{"type", "m.login.dummy"}}}};
    const httplib::Result result = client.Post("/_matrix/client/v3/register", body.dump(), "application/json");
    // Throws because GoogleTest's fatal assertions work only in functions that return nothing. The
    // first condition is a request without an answer, the second a refusal.
    if (!result || result->status != 200) throw std::runtime_error("registration failed");
    const auto answer = nlohmann::json::parse(result->body);
    return {answer["user_id"].get<std::string>(), answer["access_token"].get<std::string>()};
  }

  // The account services as the start runs them: the native mirror, then the chat list, whose
  // badges are asked at the local servers.
  void composeChatList() {
    // The composition fills its own steps first and the services are assigned afterwards, so the
    // ones given here hold. Call it before the sign-in, which runs them.
    SessionController::AccountStart start;
    composition->fillAccountStart(start);
    start.startAccountServices = [this] {
      // Detached, so the chat list is built without waiting for the mirror; the tests poll for the
      // rooms.
      backend::startDetached(graph->umzugService().startNativeMirror());
      chatlist::AccountChatList::Options options;
      options.preferences = preferences;
      options.badgeServer =
          accounts::AccountServer{QUrl(q(servers.baseUrl())),
                                  [] {
                                    return shared::HttpHeaders{{QStringLiteral("X-DIZ-Client"), QStringLiteral("c1")}};
                                  },
                                  http};
      chatlist::startAccountChatList(*graph, options);
      // Creates the account's notification services, among them the mute service the chat list
      // test looks for. The three empty braces leave those parts at their defaults.
      notifications::AccountNotifications::of(*graph, {preferences, {}, {}, {}});
    };
    session->setAccountStart(start);
  }

  // The name the user types for the account registered as `localpart`.
  static QString signInName(const char* localpart) { return q(testing::runAccount(localpart)); }

  // The accounts registered here share one password, so a test can type it for whichever name it
  // took. Its space has to survive the way to the server.
  static constexpr const char* kPassword = "geheim 123";
};

// Plants data before the sign-in, checks that the account really arrived on server and device, and
// then looks at the same places again after the sign-out.
TEST_F(SignInFlow, APasswordSignInSyncsRecordsTheDeviceAndTheSignOutEndsAndWipesIt) {
  const auto [userId, firstToken] = registerAccount("paula");
  httplib::Client client = testing::chosenHomeserverClient(servers);
  // The room is made with the registration's token before the app signs in, so the mirror can
  // learn of it only from the server.
  const httplib::Result created =
      client.Post("/_matrix/client/v3/createRoom", {{"Authorization", "Bearer " + firstToken}},
                  R"({"name":"Werkbank"})", "application/json");
  ASSERT_TRUE(created && created->status == 200);
  const QString roomId = q(nlohmann::json::parse(created->body)["room_id"].get<std::string>());
  // Two entries of the account for the sign-out to wipe. The install id in the same store has to
  // survive it.
  preferences->setString(QStringLiteral("mute_until_!raum"), QStringLiteral("1"));
  preferences->setString(QStringLiteral("note_draft_!raum"), QStringLiteral("Entwurf"));

  accounts::SignInController& controller = composition->controller();
  // While the first sync runs after the sign-in, the screen says that the chats are loading.
  QList<bool> loading;
  // The connection below ends with this object. Declared after `loading`, it is destroyed first,
  // so the slot can't write into a list that is gone.
  const QObject watcher;
  QObject::connect(&controller, &accounts::SignInController::changed, &watcher,
                   [&] { loading.append(controller.loadingChats() && controller.busy()); });
  ASSERT_TRUE(runTask(controller.signInWithPassword(signInName("paula"), QString::fromLatin1(kPassword)), 120000))
      << controller.errorTextOrEmpty().toStdString();
  // One notice with both flags set is enough: the list collects a value for each change, and the
  // loading phase is over when the sign-in returns.
  EXPECT_TRUE(loading.contains(true));
  EXPECT_FALSE(controller.loadingChats());

  backend::MirrorService& mirror = graph->mirrorService();
  EXPECT_EQ(mirror.userId(), q(userId));
  EXPECT_TRUE(mirror.nativeSessionActive());
  ASSERT_TRUE(mirror.accessToken());
  const std::string token = mirror.accessToken()->toStdString();
  // The sign-in has a token of its own, so the refused token further down speaks of the app's
  // session and not of the registration's.
  EXPECT_NE(token, firstToken);
  // Polled, since the room may come with a later sync than the one the sign-in waited for.
  EXPECT_TRUE(QTest::qWaitFor([&] { return graph->roomMirror().contains(roomId); }, 60000)) << roomId.toStdString();

  // The device list at the server names this installation.
  const QString installId = composition->devices().installId();
  // Asked at the server itself, so the record is known to have arrived there and not just in the
  // app's own state.
  const httplib::Result devices =
      get("/_matrix/client/v3/user/" + userId + "/account_data/" + accounts::DeviceRegistry::kDevicesType.toStdString(),
          token);
  ASSERT_TRUE(devices && devices->status == 200) << (devices ? devices->body : std::string("no answer"));
  // Searched as plain text in the body, so the check doesn't depend on how the list is laid out.
  EXPECT_NE(devices->body.find(installId.toStdString()), std::string::npos) << devices->body;
  EXPECT_NE(devices->body.find("Testrechner"), std::string::npos) << devices->body;
  // The key and the store directory must exist here, or their absence after the sign-out would
  // prove nothing.
  EXPECT_TRUE(secure->entries().contains(backend::MirrorService::kDeviceSessionKey));
  EXPECT_TRUE(QDir(storePath).exists());

  QStringList resets;
  // Set after the sign-in, so the list holds the steps of this sign-out alone.
  composition->setSignOutRecorder([&resets](const QString& step) { resets.append(step); });
  runTask(controller.signOut(), 60000);
  // The account's services first, then what it left on the device, each in its order.
  EXPECT_EQ(resets,
            (QStringList{QStringLiteral("vault exchange"), QStringLiteral("group call"), QStringLiteral("calls"),
                         QStringLiteral("crypto session"), QStringLiteral("given-up keys"),
                         QStringLiteral("undecryptable retry"), QStringLiteral("unread counters"),
                         QStringLiteral("screen protection"), QStringLiteral("keyboard dictionary"),
                         QStringLiteral("preview cache"), QStringLiteral("reminders"), QStringLiteral("account start"),
                         QStringLiteral("preferences"), QStringLiteral("vault rings"), QStringLiteral("vault caches"),
                         QStringLiteral("outbox")}));
  EXPECT_FALSE(controller.signingOut());
  // Uses the token saved before the sign-out, because the mirror has none left. 401 is the
  // server's word that the token no longer counts.
  const httplib::Result whoami = get("/_matrix/client/v3/account/whoami", token);
  ASSERT_TRUE(whoami);
  EXPECT_EQ(whoami->status, 401) << whoami->body;
  EXPECT_TRUE(composition->serverSignOut().done());
  // The answer is an optional: the entry has to be gone, and an empty string would still count as
  // present.
  EXPECT_FALSE(preferences->getString(QStringLiteral("mute_until_!raum")));
  EXPECT_FALSE(preferences->getString(QStringLiteral("note_draft_!raum")));
  // The id belongs to the installation and not to the account, so the next sign-in here is the
  // same device.
  EXPECT_EQ(preferences->getString(accounts::DeviceRegistry::kInstallIdKey), installId);
  EXPECT_FALSE(secure->entries().contains(backend::MirrorService::kDeviceSessionKey));
  EXPECT_FALSE(QFileInfo::exists(storePath));
  EXPECT_FALSE(mirror.handle());
  EXPECT_FALSE(mirror.accessToken());
  EXPECT_FALSE(mirror.nativeSessionActive());
  // The session is back where it stood before an account was there, not in an error or a paused
  // state.
  EXPECT_EQ(session->syncState(), SessionController::SyncState::initial);
}

// The composed shell's app lock: the account that becomes usable opens nothing by itself; only
// the sign-in flow's own sign-in, which just proved the password, opens the app.
TEST_F(SignInFlow, OnlyTheSignInFlowsOwnSignInOpensTheAppLock) {
  registerAccount("lena");
  // Written to the preferences first and then read by `load`, as a start would find it.
  preferences->setBool(QStringLiteral("biometricLockEnabled"), true);
  auto settings = std::make_shared<AppSettingsController>(preferences);
  runTask(settings->load());
  AppLifecycle lifecycle;
  // The shell gets the session the composition signs in with; with another one the gate would not
  // learn of the sign-in. No hooks are passed, so no password prompt is available to it.
  std::unique_ptr<AppShell> shell = makeAppShell(lifecycle, {}, {session, settings, preferences});
  AppLockGate& gate = *shell->appLock();
  gate.setShown(true);
  // Signed out: nothing to guard.
  EXPECT_TRUE(gate.showsApp());
  accounts::SignInController& controller = composition->controller();
  ASSERT_TRUE(runTask(controller.signInWithPassword(signInName("lena"), QString::fromLatin1(kPassword)), 120000))
      << controller.errorTextOrEmpty().toStdString();
  ASSERT_TRUE(graph->mirrorService().nativeSessionActive());
  // The lock is switched on and yet open, and no unlocking is under way: the app wasn't opened by
  // a second question.
  EXPECT_TRUE(gate.lockEnabled());
  EXPECT_FALSE(gate.locked());
  EXPECT_TRUE(gate.showsApp());
  EXPECT_FALSE(gate.unlocking());
  // Notices of the session afterwards change nothing either way.
  emit session->changed();
  EXPECT_TRUE(gate.showsApp());
  runTask(composition->signOut());
  // Both hold at once. Without an account there is nothing to guard, so the app is shown, while
  // the lock is already closed for the next one.
  EXPECT_TRUE(gate.showsApp());
  EXPECT_TRUE(gate.locked()) << "the next account signs in afresh";
}

// The prompt of a locked app is no question once the account is gone, nor once the sign-in flow
// just proved the password: it closes, and the new sign-in opens the app without it.
TEST_F(SignInFlow, AFreshSignInWhileTheLockPromptIsOpenClosesThePrompt) {
  registerAccount("mira");
  preferences->setBool(QStringLiteral("biometricLockEnabled"), true);
  auto settings = std::make_shared<AppSettingsController>(preferences);
  runTask(settings->load());
  accounts::SignInController& controller = composition->controller();
  ASSERT_TRUE(runTask(controller.signInWithPassword(signInName("mira"), QString::fromLatin1(kPassword)), 120000))
      << controller.errorTextOrEmpty().toStdString();
  // The next start of the shell, as after a launch with the session restored: locked, and its
  // first prompt asks for the password through the screens the start publishes.
  composition->publishScreens(parts.signInScreens);
  AppLifecycle lifecycle;
  ShellHooks hooks;
  // The check asks for the password through this prompt, which is the fixture's own object, so the
  // test can see whether it is open.
  hooks.ownerCheck = composition->ownerCheck();
  hooks.passwordPrompt = &parts.passwordPrompt;
  std::unique_ptr<AppShell> shell = makeAppShell(lifecycle, hooks, {session, settings, preferences});
  AppLockGate& gate = *shell->appLock();
  gate.setShown(true);
  PasswordPrompt& prompt = parts.passwordPrompt;
  // Showing the gate starts the unlocking by itself; the prompt opens a moment later, hence the
  // wait.
  ASSERT_TRUE(QTest::qWaitFor([&] { return prompt.isOpen(); }, 10000));
  ASSERT_TRUE(gate.unlocking());
  EXPECT_FALSE(gate.showsApp());

  // Nobody has answered the prompt, so the unlocking is still pending when the account goes.
  runTask(composition->signOut(), 60000);
  EXPECT_FALSE(prompt.isOpen()) << "signed out, the prompt guards nothing";
  ASSERT_TRUE(runTask(controller.signInWithPassword(signInName("mira"), QString::fromLatin1(kPassword)), 120000))
      << controller.errorTextOrEmpty().toStdString();
  EXPECT_FALSE(prompt.isOpen());
  // The abandoned check may end after the sign-in returns, so its end is waited for.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !gate.unlocking(); }, 10000));
  EXPECT_TRUE(gate.showsApp());
  // A prompt closed this way is no failed try and leaves no message behind.
  EXPECT_TRUE(gate.statusText().isEmpty());
}

// The lock keeps a salted hash of the password the server last confirmed, never the password:
// a later start opens without the server with that password only, and the sign-out takes it.
TEST_F(SignInFlow, ALockedAppOpensOfflineWithThePasswordTheServerLastConfirmed) {
  // The test lets single requests fail and counts them, which needs the fake server.
  DIZ_REQUIRE_FAKE_HOMESERVER();
  registerAccount("ida");
  preferences->setBool(QStringLiteral("biometricLockEnabled"), true);
  auto settings = std::make_shared<AppSettingsController>(preferences);
  runTask(settings->load());
  // The load sets the system's language; the texts are checked in German.
  const testing::LanguageScope german(ui::AppLanguage::german);
  accounts::SignInController& controller = composition->controller();
  ASSERT_TRUE(runTask(controller.signInWithPassword(signInName("ida"), QString::fromLatin1(kPassword)), 120000))
      << controller.errorTextOrEmpty().toStdString();
  composition->publishScreens(parts.signInScreens);
  ShellHooks hooks;
  hooks.ownerCheck = composition->ownerCheck();
  hooks.passwordPrompt = &parts.passwordPrompt;
  PasswordPrompt& prompt = parts.passwordPrompt;
  // The request by which the password is confirmed; the test lets it fail and counts it.
  const char* const checkPath = "/_matrix/client/v3/delete_devices";
  const QString verifierKey = QStringLiteral("diz_besitzer_pruefung");

  // A start with the server there: its answer opens the app and leaves the verifier.
  {
    // Each start has its own lifecycle and shell, gone at the end of the block, while session,
    // settings, prompt and secure store go on. The lifecycle is declared first because the shell
    // uses it.
    AppLifecycle lifecycle;
    std::unique_ptr<AppShell> shell = makeAppShell(lifecycle, hooks, {session, settings, preferences});
    AppLockGate& gate = *shell->appLock();
    gate.setShown(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompt.isOpen(); }, 10000));
    prompt.submit(QString::fromLatin1(kPassword));
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.showsApp(); }, 60000)) << gate.statusText().toStdString();
  }
  // The verifier appears after a password the server confirmed; the sign-in before it isn't what
  // is tested here.
  ASSERT_TRUE(secure->entries().contains(verifierKey));
  const QString stored = secure->entries().value(verifierKey);
  EXPECT_FALSE(stored.contains(QString::fromLatin1(kPassword))) << "only the hash is kept";
  // The entry names its method, PBKDF2 with SHA-256, beside the derived value.
  EXPECT_TRUE(stored.contains(QStringLiteral("pbkdf2-sha256"))) << stored.toStdString();

  // The next starts find no server: the wrong password keeps the app locked, the right one opens it.
  struct Case {
    // `typed` goes into the prompt; `opens` and `status` are what the gate must say afterwards, an
    // empty status meaning no message.
    const char* name;
    QString typed;
    bool opens;
    const char* status;
  };
  // The wrong password comes first, so the second case also shows that a failed try leaves the
  // stored hash usable.
  const std::vector<Case> cases{
      {"a wrong password", QStringLiteral("falsch"), false, "Passwort falsch. Die App bleibt gesperrt."},
      {"the confirmed password", QString::fromLatin1(kPassword), true, ""},
  };
  for (const Case& c : cases) {
    // Status 503 is an answer without a verdict on the password, so the stored hash has to decide.
    // Arranged anew in each round, as it applies to the coming request.
    servers.homeserver().failNext(checkPath, 503, R"({"errcode":"M_UNKNOWN"})");
    // The counter runs over the whole test, so the round looks at the difference: from 1 before to
    // 2 after is one request.
    const int before = servers.homeserver().requestCount("POST", checkPath);
    AppLifecycle lifecycle;
    std::unique_ptr<AppShell> shell = makeAppShell(lifecycle, hooks, {session, settings, preferences});
    AppLockGate& gate = *shell->appLock();
    gate.setShown(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompt.isOpen(); }, 10000)) << c.name;
    EXPECT_FALSE(gate.showsApp()) << c.name;
    prompt.submit(c.typed);
    // Waits for the end of the unlocking and not for the app to show, which the wrong password
    // doesn't bring about.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !gate.unlocking(); }, 60000)) << c.name;
    EXPECT_EQ(gate.showsApp(), c.opens) << c.name;
    EXPECT_EQ(gate.statusText(), QString::fromUtf8(c.status)) << c.name;
    EXPECT_EQ(servers.homeserver().requestCount("POST", checkPath) - before, 1) << c.name << ": the server was asked";
    EXPECT_TRUE(secure->entries().contains(verifierKey)) << c.name << ": no answer of the server drops it";
  }

  runTask(composition->signOut(), 60000);
  EXPECT_FALSE(secure->entries().contains(verifierKey)) << "the sign-out takes the verifier";
}

// A server that does not end the session: the sign-out goes on, and the snack bar tells the user
// that the session is still valid there.
TEST_F(SignInFlow, AServerSignOutThatFailsIsShownAsASnackBar) {
  DIZ_REQUIRE_FAKE_HOMESERVER();
  registerAccount("tilda");
  accounts::SignInController& controller = composition->controller();
  ASSERT_TRUE(runTask(controller.signInWithPassword(signInName("tilda"), QString::fromLatin1(kPassword)), 120000))
      << controller.errorTextOrEmpty().toStdString();
  // Both tries fail, the sign-out's and the local part's second one.
  servers.homeserver().failNext("/_matrix/client/v3/logout", 500, R"({"errcode":"M_UNKNOWN"})", 4);
  // The snack bar host is one object for the whole process, so the connection is tied to a local
  // that ends it with the test.
  ui::SnackBarHost& snacks = ui::SnackBarHost::instance();
  QStringList shown;
  const QObject listening;
  // Collects each text as it comes, because a later bar could have replaced it by the time the
  // sign-out returns.
  QObject::connect(&snacks, &ui::SnackBarHost::changed, &listening, [&] { shown.append(snacks.text()); });
  runTask(controller.signOut(), 60000);
  // Tells that the server didn't confirm the end of the session, although the sign-out itself ran
  // through.
  EXPECT_FALSE(composition->serverSignOut().done());
  EXPECT_TRUE(shown.contains(ui::I18n::translate(accounts::serverSignOutFailedText())))
      << shown.join(u'|').toStdString();
  EXPECT_FALSE(graph->mirrorService().nativeSessionActive()) << "signed out here all the same";
}

// Follows a deletion from the screen's question to the server, the local stores and the router.
// The macro ends or skips the test where the needed servers are not set up.
TEST_F(SignInFlow, ADeletedAccountLeavesNothingHereAndTheAppIsBackAtLogin) {
  DIZ_REQUIRE_ACCOUNT_SERVERS_HOMESERVER();
  const auto [userId, firstToken] = registerAccount("dora");
  accounts::SignInController& controller = composition->controller();
  ASSERT_TRUE(runTask(controller.signInWithPassword(signInName("dora"), QString::fromLatin1(kPassword)), 120000))
      << controller.errorTextOrEmpty().toStdString();
  backend::MirrorService& mirror = graph->mirrorService();
  ASSERT_TRUE(mirror.nativeSessionActive());
  preferences->setString(QStringLiteral("mute_until_!raum"), QStringLiteral("1"));
  // The code this device keeps for the account, and one of another account on it.
  const QString ownCode = QStringLiteral("diz_recovery_code_") + q(userId);
  // The second code belongs to somebody else on this device and has to stay when the first one
  // goes.
  const QString otherCode = QStringLiteral("diz_recovery_code_@anderer:fake.test");
  runTask(secure->write(ownCode, QStringLiteral(R"({"code":"ABCD","stand":1})")));
  runTask(secure->write(otherCode, QStringLiteral(R"({"code":"EFGH","stand":1})")));
  RouterSlots inputs;
  // Says that the welcome is over, so it can't get in the way of the routes tested here.
  inputs.onboardingDone = [] { return true; };
  Router::instance().configure(appRouteTable(), inputs);
  // Ties the router to the session: when the account goes, it looks at its route again, which
  // leads to the login page without a call from the test.
  Router::instance().reevaluateOn(*session);
  Router::instance().go(QStringLiteral("/delete-account"));
  // With an account signed in the page is reachable, so the later change of route comes from the
  // deletion.
  ASSERT_EQ(Router::instance().stack().constLast().pattern, QStringLiteral("/delete-account"));

  // Filled by hand with what this path needs: the server to ask, the step that clears the device,
  // and a place for the messages.
  accounts::AccountTools tools;
  tools.server = composition->accountServer();
  tools.deletion.finishAccountDeletion = [this] { return composition->discardDeletedAccount(); };
  QStringList snackBars;
  tools.hooks.snackBar = [&snackBars](const QString& text) { snackBars.append(text); };
  accounts::DeleteAccountController deletion{tools};
  deletion.setConfirmed(true);
  deletion.setPassword(QString::fromLatin1(kPassword));
  // Opens the question and does no more; the deletion starts with the answer `true`.
  deletion.deleteWithPassword();
  ASSERT_TRUE(deletion.question()->isOpen());
  EXPECT_EQ(deletion.question()->emphasis(), QStringLiteral("Konto @dora unwiderruflich löschen?"));
  deletion.question()->answer(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !deletion.busy(); }, 60000));

  EXPECT_EQ(snackBars, QStringList{QStringLiteral("Account wurde gelöscht")});
  // The server's own record of the deletion, beside what the app shows to the user.
  EXPECT_TRUE(servers.tools().deleted(userId));
  EXPECT_FALSE(mirror.nativeSessionActive());
  EXPECT_FALSE(secure->entries().contains(backend::MirrorService::kDeviceSessionKey));
  // The account's code goes and the other one stays, so the entries are removed by account and not
  // by their common prefix.
  EXPECT_FALSE(secure->entries().contains(ownCode));
  EXPECT_TRUE(secure->entries().contains(otherCode));
  EXPECT_FALSE(QFileInfo::exists(storePath));
  EXPECT_FALSE(preferences->getString(QStringLiteral("mute_until_!raum")));
  // The log line shows that the store was thrown away on the way meant for deleted accounts.
  const QList<log::DebugLogEntry> entries = log::DebugLog::instance().entriesSnapshot();
  EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const log::DebugLogEntry& entry) {
    return entry.text == QStringLiteral("Konto geloescht: Speicher weggeworfen");
  }));
  // One page on the stack: there is no way back to a screen of the deleted account.
  EXPECT_EQ(Router::instance().stack().size(), 1);
  EXPECT_EQ(Router::instance().stack().constLast().pattern, QStringLiteral("/login"));
  // The router is shared by the whole process. Left as it is, it would carry this table and a
  // session that ends with the fixture into the next test.
  Router::instance().reset();
}

using testing::ProviderBrowser;

// Creates an account without a password, tries the deletion with a stranger's provider account,
// and then with the right one.
TEST_F(SignInFlow, AGoogleOnlyAccountIsDeletedOnceGoogleConfirmsItsUser) {
  DIZ_REQUIRE_ACCOUNT_SERVERS_HOMESERVER();
  ProviderBrowser browser(servers);
  // Gina signs up with her Google account and has no password.
  browser.signsInAs({{"status", "new_user"}, {"external", "g-gina"}});
  // The provider knows the user and the server doesn't yet, so the outcome carries a session to
  // register with instead of a sign-in.
  const accounts::SocialLoginOutcome outcome = runTask(composition->social()->googleSignIn(), 60000);
  ASSERT_TRUE(outcome.isNewUser());
  accounts::AccountApi api(http, QUrl(q(servers.baseUrl())));
  // Takes the chosen name and a proof made from a new recovery code. The code itself isn't kept,
  // as the test has no use for it later.
  const Json registered = runTask(api.socialRegister(*outcome.session, QStringLiteral("gina"),
                                                     accounts::accountResetProof(accounts::generateRecoveryCode())));
  accounts::SignInController& controller = composition->controller();
  // A missing "jwt" becomes an empty string, which makes the sign-in fail here with its error
  // text.
  ASSERT_TRUE(runTask(controller.signInWithJwt(q(registered.value("jwt", ""))), 120000))
      << controller.errorTextOrEmpty().toStdString();
  const std::string userId = graph->mirrorService().userId().value_or(QString()).toStdString();
  ASSERT_FALSE(userId.empty());

  // The deletion screen as the app builds it: the composed sign-in's tools.
  accounts::AccountTools tools = accountToolsOf(composition, &parts.secureCopy, parts.passkeys);
  QStringList snackBars;
  tools.hooks.snackBar = [&snackBars](const QString& text) { snackBars.append(text); };
  accounts::DeleteAccountController deletion{tools};
  deletion.start();
  // The buttons come from what the server knows about the account, so they appear some time after
  // `start`.
  ASSERT_TRUE(QTest::qWaitFor([&] { return deletion.providerButtons().size() == 1; }, 30000));
  EXPECT_EQ(deletion.providerButtons().constFirst().toMap().value(QStringLiteral("provider")).toString(),
            QStringLiteral("google"));
  deletion.setConfirmed(true);
  // Confirming alone is not enough for the password way, while the provider way is already open:
  // the two are allowed separately.
  EXPECT_FALSE(deletion.canDelete()) << "no password to confirm with";
  ASSERT_TRUE(deletion.canDeleteWithProvider());

  // Another Google account at the provider's page: the account stays.
  const auto confirmAtGoogle = [&](const nlohmann::ordered_json& answer) {
    browser.signsInAs(answer);
    deletion.deleteWithProvider(QStringLiteral("google"));
    EXPECT_TRUE(deletion.question()->isOpen());
    deletion.question()->answer(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return deletion.busy(); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !deletion.busy(); }, 60000));
  };
  confirmAtGoogle({{"external", "g-someone-else"}});
  EXPECT_EQ(snackBars, QStringList{accounts::AccountDeletionState::mismatchText()});
  EXPECT_FALSE(servers.tools().deleted(userId));
  // The session has to be alive still, as the next round deletes with it.
  ASSERT_TRUE(graph->mirrorService().nativeSessionActive());

  // Her own: the server's proof deletes the account, and the app is back at its start.
  snackBars.clear();
  confirmAtGoogle({{"external", "g-gina"}});
  EXPECT_EQ(snackBars, QStringList{QStringLiteral("Account wurde gelöscht")});
  EXPECT_TRUE(servers.tools().deleted(userId));
  EXPECT_FALSE(graph->mirrorService().nativeSessionActive());
  // Each confirmation began in its mode with the account's token and opened only the https page.
  const auto begun = servers.appServer().requests("POST", "/_diz/social/google/begin");
  // Three in all: the sign-up and the two confirmations. The last one is looked at, with its mode
  // "reauth" and its authorization header.
  ASSERT_EQ(begun.size(), 3U);
  EXPECT_EQ(nlohmann::json::parse(begun.back().body).value("mode", ""), "reauth");
  EXPECT_EQ(begun.back().headers.count("authorization"), 1U);
  // One page for each of the three begins, so no step opened a second one.
  ASSERT_EQ(browser.opened.size(), 3U);
  for (const QUrl& page : browser.opened) EXPECT_EQ(page.scheme(), QStringLiteral("https"));
  // No proof reached a log line.
  for (const log::DebugLogEntry& entry : log::DebugLog::instance().entriesSnapshot()) {
    EXPECT_FALSE(entry.format().contains(QStringLiteral("reauth_"))) << entry.format().toStdString();
  }
}

// Links a provider to an account that has a password and follows it from one list of the screen to
// the other.
TEST_F(SignInFlow, ALinkedAppleAccountShowsOnTheLinkedAccountsScreen) {
  DIZ_REQUIRE_ACCOUNT_SERVERS_HOMESERVER();
  const testing::LanguageScope german(ui::AppLanguage::german);
  ProviderBrowser browser(servers);
  // The token of the registration isn't needed here; the screen works with the session of the
  // sign-in below.
  const auto [userId, firstToken] = registerAccount("lina");
  accounts::SignInController& controller = composition->controller();
  ASSERT_TRUE(runTask(controller.signInWithPassword(signInName("lina"), QString::fromLatin1(kPassword)), 120000))
      << controller.errorTextOrEmpty().toStdString();
  accounts::AccountTools tools = accountToolsOf(composition, &parts.secureCopy, parts.passkeys);
  QStringList snackBars;
  tools.hooks.snackBar = [&snackBars](const QString& text) { snackBars.append(text); };
  accounts::LinkedAccountsController screen{tools};
  screen.start();
  // The lists are asked at the server. Before that is done, an empty list would say nothing.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !screen.loading(); }, 30000));
  ASSERT_EQ(screen.errorText(), QString());
  EXPECT_TRUE(screen.linked().isEmpty());
  // Two providers are on offer and nothing is linked; Apple is the last of them.
  ASSERT_EQ(screen.linkable().size(), 2);
  EXPECT_EQ(screen.linkable().constLast().toMap().value(QStringLiteral("title")).toString(),
            QStringLiteral("Mit Apple verknüpfen"));

  browser.signsInAs({{"external", "a-lina"}});
  screen.link(QStringLiteral("apple"));
  // Waits for three things, because the message alone doesn't mean that the lists have been loaded
  // again.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !snackBars.isEmpty() && !screen.busy() && !screen.loading(); }, 60000));
  EXPECT_EQ(snackBars, QStringList{QStringLiteral("Konto verknüpft.")});
  // From 0 linked and 2 on offer to 1 and 1: the provider has moved over and isn't listed twice.
  ASSERT_EQ(screen.linked().size(), 1);
  EXPECT_EQ(screen.linked().constFirst().toMap().value(QStringLiteral("label")).toString(), QStringLiteral("Apple"));
  EXPECT_EQ(screen.linkable().size(), 1);
  EXPECT_FALSE(screen.hasPasskey()) << "the remove button stays off";
}

// Compares the account's services in the graph before and after the sign-out, with a real room to
// show that the list was at work.
TEST_F(SignInFlow, TheAccountsChatListListsItsRoomsAndGoesAtSignOut) {
  const auto [userId, firstToken] = registerAccount("carla");
  httplib::Client client = testing::chosenHomeserverClient(servers);
  const httplib::Result created =
      client.Post("/_matrix/client/v3/createRoom", {{"Authorization", "Bearer " + firstToken}},
                  R"({"name":"Stammtisch"})", "application/json");
  ASSERT_TRUE(created && created->status == 200);
  const QString roomId = q(nlohmann::json::parse(created->body)["room_id"].get<std::string>());
  // Has to stand before the sign-in, which starts the services set here.
  composeChatList();
  accounts::SignInController& controller = composition->controller();
  ASSERT_TRUE(runTask(controller.signInWithPassword(signInName("carla"), QString::fromLatin1(kPassword)), 120000))
      << controller.errorTextOrEmpty().toStdString();
  // The model exists once the services have started. It is checked before the reference is taken.
  ASSERT_NE(chatlist::chatListModelOf(*graph), nullptr);
  chatlist::ChatListModel& model = *chatlist::chatListModelOf(*graph);
  // The row is negative while the room is unknown; 0 is already the first row.
  EXPECT_TRUE(QTest::qWaitFor([&] { return model.rowOf(roomId) >= 0; }, 60000)) << roomId.toStdString();
  EXPECT_EQ(model.data(model.index(model.rowOf(roomId)), chatlist::ChatListModel::DisplayNameRole).toString(),
            QStringLiteral("Stammtisch"));
  EXPECT_NE(chatlist::badgeServiceOf(*graph), nullptr);
  EXPECT_NE(notifications::muteServiceOf(*graph), nullptr);

  runTask(controller.signOut(), 60000);
  // The graph no longer has the list, so `model` from above must not be used from here on.
  EXPECT_EQ(chatlist::chatListModelOf(*graph), nullptr);
  EXPECT_EQ(chatlist::badgeServiceOf(*graph), nullptr);
  EXPECT_EQ(notifications::muteServiceOf(*graph), nullptr);
}

// The pictures belong to the account: the next one on this device must not find them in the cache.
TEST_F(SignInFlow, TheAccountsAvatarPicturesGoAtSignOut) {
  registerAccount("emil");
  composeChatList();
  accounts::SignInController& controller = composition->controller();
  ASSERT_TRUE(runTask(controller.signInWithPassword(signInName("emil"), QString::fromLatin1(kPassword)), 120000))
      << controller.errorTextOrEmpty().toStdString();
  elements::AvatarImageCache* pictures = elements::AvatarImageCache::ofInstalledBackend();
  ASSERT_NE(pictures, nullptr);
  // The cache reached through the installed backend is the one kept in the graph, so what happens
  // to the graph's entry happens to it.
  EXPECT_EQ(graph->kept<elements::AvatarImageCache>(), pictures);

  runTask(controller.signOut(), 60000);
  // Asks the graph again instead of using `pictures`, which must not be followed after the
  // sign-out.
  EXPECT_EQ(graph->kept<elements::AvatarImageCache>(), nullptr);
}

}  // namespace
}  // namespace diz::app
