// The privacy screen end to end, in the app as its start composes it, with the real native
// library against the local servers over HTTPS: the screen opened on its route over the
// settings the start wires to it; switching "Online-Status anzeigen" off stores the switch for
// the account and sets the own presence to unavailable at once, which a second account sees;
// the keyboard's rows follow the in-app keyboard and delete the learned words with their file.

#include "app/router/route_table.h"
#include "app/router/router.h"
#include "app/start/app_settings_controller.h"
#include "app/start/plugin_wiring.h"
#include "app/start/privacy_screen_wiring.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/storage/in_memory_secure_store.h"
#include "chat/storage/encrypted_file_store.h"
#include "chat/storage/keyboard_dictionary.h"
#include "composed_app_flow.h"
#include "qml_fixture.h"
#include "run_task.h"
#include "server_calls.h"
#include "settings/privacy/privacy_settings_controller.h"
#include "shared/user_prefs.h"
#include "ui/snack_bar.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "app_plugin_import.h"

namespace diz::app::privacy_flow {
namespace {

using diz::testing::runTask;

constexpr int kWait = 60000;

class PrivacyFlow : public ComposedAppFlow, protected testing::QmlScreens, protected testing::ServerCalls {
 protected:
  PrivacyFlow()
      : ComposedAppFlow(std::make_shared<backend::InMemorySecureStore>()),
        ServerCalls(homeserverAddress(), kPassword) {}

  void SetUp() override {
    ComposedAppFlow::SetUp();
    startQml();
    registerAppCatalog(*parts.catalog);
    RouterSlots inputs;
    inputs.signedIn = [] { return true; };
    inputs.onboardingDone = [] { return true; };
    Router::instance().configure(appRouteTable(), inputs);
    // The settings as the start makes, loads and hands them to the privacy screen.
    settings = std::make_shared<AppSettingsController>(preferences, &parts.themeStore);
    runTask(settings->load());
    // The load set the system's language; the texts are checked in German.
    m_language.reset();
    m_language = std::make_unique<testing::LanguageScope>(ui::AppLanguage::german);
    installPrivacyScreen(settings);
  }
  void TearDown() override {
    m_engine.reset();
    Router::instance().reset();
    settings::PrivacySettingsController::uninstall();
    finishQml();
    settings.reset();
    ComposedAppFlow::TearDown();
  }

  // A new account on the home server; its access token.
  std::string registerUser(const std::string& localpart) {
    const nlohmann::json answer = registration(localpart);
    return answer.is_null() ? std::string() : answer.value("access_token", std::string());
  }
  void signIn(const std::string& localpart) {
    ASSERT_FALSE(registerUser(localpart).empty());
    accounts::SignInController& controller = composition->controller();
    ASSERT_TRUE(runTask(controller.signInWithPassword(q(account(localpart)), QString::fromLatin1(kPassword)), 120000))
        << controller.errorTextOrEmpty().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([this] { return graph->roomMirror().isLoaded(); }, kWait));
  }
  // The presence of the user as the account with the token asks the server for it.
  std::string presenceSeenBy(const std::string& token, const std::string& userId) {
    const nlohmann::json presence = callJson("GET", token, "/_matrix/client/v3/presence/" + userId + "/status");
    return presence.is_null() ? std::string() : presence.value("presence", std::string());
  }
  // A room the two share (the server tells presence only to those who share one): made by the
  // token's account with the user invited, joined with the user's token.
  void shareARoom(const std::string& token, const std::string& userId, const std::string& userToken, QString& roomId) {
    roomId = createRoom(token, {{"preset", "private_chat"}, {"invite", {userId}}});
    ASSERT_FALSE(roomId.isEmpty());
    ASSERT_FALSE(call("POST", userToken, "/_matrix/client/v3/join/" + roomId.toStdString()).empty());
  }
  // The token's account sets the room's topic; waits until the app's sync has brought it.
  void topicReachesTheApp(const std::string& token, const QString& roomId, const QString& topic) {
    ASSERT_TRUE(putState(token, roomId, "m.room.topic", QString(), {{"topic", topic.toStdString()}}));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const std::optional<backend::DizRoom> room = graph->roomMirror().room(roomId);
          return room && room->topic == topic;
        },
        kWait))
        << topic.toStdString();
  }
  QQuickItem* find(const char* name) const { return findInWindow(m_window, QString::fromLatin1(name)); }

  std::shared_ptr<AppSettingsController> settings;
};

TEST_F(PrivacyFlow, SwitchingTheOnlineStatusOffShowsTheUserUnavailableToASecondAccount) {
  const std::string other = registerUser("bruno");
  ASSERT_FALSE(other.empty());
  ASSERT_NO_FATAL_FAILURE(signIn("paula"));
  const std::string paula = graph->mirrorService().userId()->toStdString();
  QString together;
  ASSERT_NO_FATAL_FAILURE(shareARoom(other, paula, graph->mirrorService().accessToken()->toStdString(), together));

  showRouterView(480, 1100);
  Router::instance().go(QStringLiteral("/settings/privacy"));
  QQuickItem* screen = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    screen = shownScreen();
    return screen && screen->objectName() == QStringLiteral("privacySettingsScreen");
  }));
  QQuickItem* online = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (online = find("privacySwitch_showOnlineStatus")) != nullptr; }));
  EXPECT_TRUE(online->property("checked").toBool()) << "shown by default";

  click(m_window, online);
  ASSERT_TRUE(QTest::qWaitFor([&] { return presenceSeenBy(other, paula) == "unavailable"; }, kWait))
      << "bruno sees: " << presenceSeenBy(other, paula);
  // The app's syncs go on and keep it hidden: the second change reaches the app by a sync asked
  // after the first had arrived, so after the switch.
  ASSERT_NO_FATAL_FAILURE(topicReachesTheApp(other, together, QStringLiteral("eins")));
  ASSERT_NO_FATAL_FAILURE(topicReachesTheApp(other, together, QStringLiteral("zwei")));
  EXPECT_EQ(presenceSeenBy(other, paula), "unavailable") << "a sync showed the hidden status again";
  EXPECT_FALSE(settings->settings().showOnlineStatus);
  EXPECT_FALSE(
      shared::readUserPref(*preferences, QStringLiteral("showOnlineStatus"), graph->mirrorService().userId(), true))
      << "stored for the account";
  EXPECT_TRUE(QTest::qWaitFor([&] {
    QQuickItem* shown = find("privacySwitch_showOnlineStatus");
    return shown && !shown->property("checked").toBool();
  }));

  // Back on: online again for the other account.
  click(m_window, find("privacySwitch_showOnlineStatus"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return presenceSeenBy(other, paula) == "online"; }, kWait))
      << "bruno sees: " << presenceSeenBy(other, paula);
}

// The sync requests of the app to the fake since the count `from` of them; none on a real server.
std::vector<std::string> syncTargetsSince(const diz::testing::FakeHomeserver& fake, std::size_t from) {
  std::vector<std::string> targets = fake.requestTargets("GET", "/_matrix/client/v3/sync");
  targets.erase(targets.begin(), targets.begin() + static_cast<std::ptrdiff_t>(std::min(from, targets.size())));
  return targets;
}

TEST_F(PrivacyFlow, AHiddenStatusIsNeverShownOnlineByTheFirstSyncsOfASignInOrOfTheNextStart) {
  const std::string other = registerUser("bruno");
  ASSERT_FALSE(other.empty());
  const nlohmann::json made = registration("paula");
  ASSERT_FALSE(made.is_null());
  const std::string paula = made.value("user_id", std::string());
  QString together;
  ASSERT_NO_FATAL_FAILURE(shareARoom(other, paula, made.value("access_token", std::string()), together));
  // The user hid the status on this device before; the first sign-in of the switch's account
  // reads it.
  preferences->setBool(shared::perAccountKey(QStringLiteral("showOnlineStatus"), q(paula)), false);
  diz::testing::FakeHomeserver* fake = realHomeserver() ? nullptr : &servers.homeserver();
  const std::size_t before = fake ? fake->requestTargets("GET", "/_matrix/client/v3/sync").size() : 0;

  accounts::SignInController& controller = composition->controller();
  ASSERT_TRUE(runTask(controller.signInWithPassword(q(account("paula")), QString::fromLatin1(kPassword)), 120000))
      << controller.errorTextOrEmpty().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([this] { return graph->roomMirror().isLoaded(); }, kWait));
  EXPECT_EQ(presenceSeenBy(other, paula), "unavailable");
  if (fake) {
    const std::vector<std::string> signInSyncs = syncTargetsSince(*fake, before);
    ASSERT_FALSE(signInSyncs.empty());
    for (const std::string& target : signInSyncs)
      EXPECT_NE(target.find("set_presence=unavailable"), std::string::npos) << "a sync of the sign-in: " << target;
  }

  // The next start opens the stored session's mirror anew: its first sync says the same.
  const std::size_t beforeStart = fake ? fake->requestTargets("GET", "/_matrix/client/v3/sync").size() : 0;
  launch();
  runTask(signInAtLaunch(session, {}, {}), 60000);
  ASSERT_EQ(graph->mirrorService().userId(), q(paula));
  ASSERT_TRUE(QTest::qWaitFor([this] { return graph->roomMirror().isLoaded(); }, kWait));
  EXPECT_EQ(presenceSeenBy(other, paula), "unavailable");
  if (fake) {
    const std::vector<std::string> startSyncs = syncTargetsSince(*fake, beforeStart);
    ASSERT_FALSE(startSyncs.empty());
    for (const std::string& target : startSyncs)
      EXPECT_NE(target.find("set_presence=unavailable"), std::string::npos) << "a sync of the start: " << target;
  }
}

TEST_F(PrivacyFlow, TheKeyboardRowsFollowTheInAppKeyboardAndDeleteTheLearnedWordsAndTheirFile) {
  const QString folder = dir.filePath(QStringLiteral("encrypted_media"));
  chat::EncryptedFileStore::install(
      std::make_shared<chat::EncryptedFileStore>(chat::EncryptedFileStore::Options{deviceSecureStore, folder}));
  const auto uninstall = qScopeGuard([] { chat::EncryptedFileStore::install(nullptr); });
  ASSERT_NO_FATAL_FAILURE(signIn("greta"));
  chat::KeyboardDictionary& dictionary = chat::KeyboardDictionary::instance();
  runTask(dictionary.ensureLoaded());
  dictionary.learnWords(QStringLiteral("Fahrradkette und Sattelstange"));
  runTask(dictionary.flushNow());
  const QString file = QDir(folder).filePath(chat::KeyboardDictionary::kFileName);
  ASSERT_TRUE(QFile::exists(file));
  const int learned = dictionary.wordCount();
  ASSERT_GT(learned, 0);

  showRouterView(480, 1400);
  Router::instance().go(QStringLiteral("/settings/privacy"));
  ASSERT_TRUE(QTest::qWaitFor([&] {
    QQuickItem* screen = shownScreen();
    return screen && screen->objectName() == QStringLiteral("privacySettingsScreen");
  }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("privacySwitch_useInAppKeyboard") != nullptr; }));
  EXPECT_EQ(find("privacyRow_keyboardSuggestions"), nullptr) << "only with the in-app keyboard";
  click(m_window, find("privacySwitch_useInAppKeyboard"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("privacySwitch_keyboardSuggestions") != nullptr; }, kWait));
  click(m_window, find("privacySwitch_keyboardSuggestions"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("privacyAction_deleteLearnedWords") != nullptr; }, kWait));
  EXPECT_TRUE(settings->settings().useInAppKeyboard);
  EXPECT_TRUE(settings->settings().keyboardSuggestions);
  EXPECT_EQ(textOf(find("privacyLine_deleteLearnedWords")),
            QString::number(learned) + QStringLiteral(" Wörter gelernt"));

  click(m_window, find("privacyAction_deleteLearnedWords"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return textOf(find("privacyLine_deleteLearnedWords")) == QStringLiteral("0 Wörter gelernt"); }, kWait));
  EXPECT_EQ(dictionary.wordCount(), 0);
  EXPECT_FALSE(QFile::exists(file)) << "the learned words' file is gone";
  EXPECT_EQ(ui::SnackBarHost::instance().text(), QStringLiteral("Gelernte Wörter gelöscht"));

  // The in-app keyboard off hides both rows and keeps the suggestions' stored value.
  click(m_window, find("privacySwitch_useInAppKeyboard"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("privacyRow_keyboardSuggestions") == nullptr; }, kWait));
  EXPECT_EQ(find("privacyRow_deleteLearnedWords"), nullptr);
  EXPECT_TRUE(settings->settings().keyboardSuggestions);
}

}  // namespace
}  // namespace diz::app::privacy_flow
