// A newcomer's first road through the app as tools/run starts it, in German and in English: the
// app's own start sequence against the local servers over HTTPS, the real native library and the
// real Main.qml offscreen, every step a click or a key through the window. "Konto erstellen" on
// the sign-in screen and the registration form, the recovery code kept, the welcome slides; a new
// direct chat with Bert and back; a new group with him, a message sent, the four chat tools
// switched on from the group's module page, one opened from its tool strip, each screen left by its
// back arrow; a new space, a module switched on in it through its module page's picker, and back to
// the main screen. Every screen on the road shows no text of the other language, and is taken as a
// picture under tools/shots.

#include "app/router/router.h"
#include "app/run_startup.h"
#include "app/startup_root.h"
#include "back_navigation_table.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "language_texts.h"
#include "local_servers.h"
#include "plugins/framework/account_plugins.h"
#include "provider_browser.h"
#include "qml_fixture.h"
#include "run_task.h"
#include "shots.h"
#include "test_text.h"
#include "window_input.h"

#include <QFile>
#include <QPointer>
#include <QQmlEngineExtensionPlugin>
#include <QTemporaryDir>
#include <QTest>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "app_plugin_import.h"

namespace diz::app::newcomer_flow {
namespace {

using diz::testing::clickThrough;
using diz::testing::typeThrough;

constexpr int kWait = 60000;

class NewcomerFlow : public ::testing::Test,
                     protected diz::testing::QmlScreens,
                     public ::testing::WithParamInterface<bool> {
 protected:
  // One pair of local servers for both languages, as the process trusts the certificate
  // authority of the first start it made; Bert and the space bot registered on it past the app.
  static void SetUpTestSuite() {
    s_serverDir = new QTemporaryDir;
    // The newcomer's names are the same in every copy of this suite: each copy keeps its native
    // store and its link channel in user folders of its own, as two users on one machine do, so
    // copies run side by side never open one store.
    s_savedDataHome = qgetenv("XDG_DATA_HOME");
    s_savedRuntimeDir = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_DATA_HOME", QFile::encodeName(s_serverDir->filePath(QStringLiteral("data"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(s_serverDir->filePath(QStringLiteral("runtime"))));
    s_servers = new diz::testing::LocalServers;
    // Bert sits in a public room of the server, so that the directory lists him to a newcomer who
    // shares no room with him yet.
    const std::string bert = registerBeside("bert");
    httplib::Client client("127.0.0.1", s_servers->homeserver().port());
    const httplib::Result lobby = client.Post("/_matrix/client/v3/createRoom", {{"Authorization", "Bearer " + bert}},
                                              R"({"name":"Treffpunkt","preset":"public_chat"})", "application/json");
    ASSERT_TRUE(lobby && lobby->status == 200);
    // A new space invites the space bot.
    registerBeside("space-bot");
  }
  static void TearDownTestSuite() {
    delete s_servers;
    s_servers = nullptr;
    restore("XDG_DATA_HOME", s_savedDataHome);
    restore("XDG_RUNTIME_DIR", s_savedRuntimeDir);
    delete s_serverDir;
    s_serverDir = nullptr;
  }
  static void restore(const char* name, const QByteArray& value) {
    if (value.isEmpty()) {
      qunsetenv(name);
    } else {
      qputenv(name, value);
    }
  }
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(s_serverDir->isValid());
    // As tools/run starts the app against the local servers: their certificate authority named.
    qputenv("VYNORA_CA_FILE", QByteArray::fromStdString(servers.writeCaFile(s_serverDir->path().toStdString())));
    startQml();
  }
  void TearDown() override {
    m_engine.reset();
    Router::instance().reset();
    finishQml();
    if (backend::DizBackend::isInstalled()) {
      backend::AccountGraph& graph = backend::DizBackend::instance().graph();
      diz::testing::runTask(
          graph.mirrorService().stopAndClear(graph.roomMirror(), graph.accountDataCache(), graph.stateCache()), kWait);
    }
    backend::DizBackend::uninstall();
    qunsetenv("VYNORA_CA_FILE");
  }

  bool english() const { return GetParam(); }
  // The newcomer's name, one per language, as both register on the same server.
  QString newcomer() const { return english() ? QStringLiteral("newcomer") : QStringLiteral("neuling"); }
  // The app's start on a fresh device, as main runs it, under the real root screen; the language
  // chosen before, as a preference the start reads (without one it follows the system's).
  void launch() {
    StartupOptions options;
    auto preferences = std::make_shared<backend::PreferencesStore>(dir.filePath(QStringLiteral("p.json")));
    preferences->setString(QStringLiteral("appLanguage"), english() ? QStringLiteral("en") : QStringLiteral("de"));
    options.stores = {std::make_shared<backend::InMemorySecureStore>(), preferences};
    options.parts = &m_appParts;
    options.homeServer = QString::fromStdString(servers.baseUrl());
    options.documentsFolder = dir.filePath(QStringLiteral("Dokumente"));
    options.registerInstallation = true;
    auto* root = new StartupRoot([options] { return runStartupWith(options); }, m_engine.get());
    ASSERT_NO_FATAL_FAILURE(showMain(root));
    m_window->resize(1280, 800);
  }
  // Another account on the home server, registered past the app.
  // The account registered; its access token, empty when the server refused.
  static std::string registerBeside(const std::string& localpart) {
    httplib::Client client("127.0.0.1", s_servers->homeserver().port());
    const nlohmann::json body{{"username", localpart},
                              {"password", "geheim 123"},
                              {"auth", {{"type", "m.login.dummy"}}}};
    const httplib::Result result = client.Post("/_matrix/client/v3/register", body.dump(), "application/json");
    EXPECT_TRUE(result && result->status == 200) << localpart;
    return result && result->status == 200 ? nlohmann::json::parse(result->body).value("access_token", std::string())
                                           : std::string();
  }

  QQuickItem* find(const char* name) const { return findInWindow(m_window, QString::fromLatin1(name)); }
  // The item once it shows.
  QQuickItem* shown(const char* name) {
    QQuickItem* item = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          item = find(name);
          return item && item->isVisible();
        },
        kWait))
        << name;
    return item;
  }
  // The router's top screen once it is the one named and the view stands still; null when it
  // did not come.
  QQuickItem* onScreen(const char* name) {
    QQuickItem* screen = nullptr;
    QQuickItem* view = nullptr;
    const bool came = QTest::qWaitFor(
        [&] {
          view = find("routerView");
          if (!view || view->property("busy").toBool()) return false;
          auto* part = view->property("currentItem").value<QQuickItem*>();
          screen = part ? part->property("item").value<QQuickItem*>() : nullptr;
          return screen && screen->objectName() == QLatin1String(name);
        },
        kWait);
    EXPECT_TRUE(came) << "the screen " << name << " did not show; the router is at "
                      << Router::instance().currentPath().toStdString() << " of depth " << Router::instance().depth()
                      << ", its view " << (view && view->property("busy").toBool() ? "busy" : "idle") << " at depth "
                      << (view ? view->property("depth").toInt() : -1) << " showing "
                      << (screen ? screen->objectName().toStdString() : std::string("nothing"));
    return came ? screen : nullptr;
  }
  void tap(QQuickItem* item) const { ASSERT_TRUE(clickThrough(m_window, item, Qt::LeftButton, kWait)); }
  void tap(const char* name) { ASSERT_NO_FATAL_FAILURE(tap(shown(name))); }
  void type(QQuickItem* field, const QString& text) const { ASSERT_TRUE(typeThrough(m_window, field, text)); }
  // The text field of one of the sign-up form's fields.
  QQuickItem* formInput(const char* field) { return findItem(shown(field), QStringLiteral("formFieldInput")); }
  // The app bar's back arrow of the screen on top, once it is the one named.
  void back(const char* name) {
    QQuickItem* screen = onScreen(name);
    ASSERT_NE(screen, nullptr);
    QQuickItem* arrow = back_navigation::backArrowIn(screen);
    ASSERT_NE(arrow, nullptr) << "no back arrow on " << name;
    ASSERT_TRUE(clickThrough(m_window, arrow, Qt::LeftButton, kWait))
        << "on " << name << ", the router at " << Router::instance().currentPath().toStdString() << " of depth "
        << Router::instance().depth();
  }

  // The window as it stands: no text on it in the other language (the names the road typed
  // aside), and its picture under tools/shots, named for the flow's language.
  void look(const char* name) {
    QQuickItem* root =
        m_window->contentItem()->parentItem() ? m_window->contentItem()->parentItem() : m_window->contentItem();
    QStringList texts;
    diz::testing::visibleTexts(root, texts);
    const QSet<QString> foreign = english() ? diz::testing::germanOnlyTexts() : diz::testing::englishOnlyTexts();
    // The chat tools the catalog names in German only (no translation of their own) keep that
    // name in every language, as the catalog's rule has it.
    static const QSet<QString> typedNames{
        QStringLiteral("neuling"),  QStringLiteral("newcomer"),      QStringLiteral("bert"),
        QStringLiteral("Team"),     QStringLiteral("Verein"),        QStringLiteral("Hallo Team"),
        QStringLiteral("Aufgaben"), QStringLiteral("Einkaufsliste"), QStringLiteral("Terminfindung")};
    QStringList wrong;
    for (const QString& text : texts) {
      if (foreign.contains(text) && !typedNames.contains(text)) wrong << text;
    }
    EXPECT_TRUE(wrong.isEmpty()) << name << (english() ? " in English shows German: " : " in German shows English: ")
                                 << wrong.join(QStringLiteral(" | ")).toStdString();
    saveShot(m_window, QString::fromLatin1(name) + (english() ? QStringLiteral("-en") : QStringLiteral("-de")));
  }
  QTemporaryDir dir;
  static QTemporaryDir* s_serverDir;
  static QByteArray s_savedDataHome;
  static QByteArray s_savedRuntimeDir;
  static diz::testing::LocalServers* s_servers;
  diz::testing::LocalServers& servers = *s_servers;
};

QTemporaryDir* NewcomerFlow::s_serverDir = nullptr;
QByteArray NewcomerFlow::s_savedDataHome;
QByteArray NewcomerFlow::s_savedRuntimeDir;
diz::testing::LocalServers* NewcomerFlow::s_servers = nullptr;

TEST_P(NewcomerFlow, RegistersChatsMakesAGroupAndASpaceAndFindsTheWayBackEachTime) {
  ASSERT_NE(s_servers, nullptr);
  ASSERT_NO_FATAL_FAILURE(launch());

  // Signed out, the app opens on its sign-in screen.
  ASSERT_NE(onScreen("loginScreen"), nullptr);
  look("newcomer-login");

  // "Konto erstellen": the form, filled key by key, once the server's challenge is in.
  ASSERT_NO_FATAL_FAILURE(tap("registerButton"));
  ASSERT_NE(onScreen("registerScreen"), nullptr);
  ASSERT_NO_FATAL_FAILURE(type(formInput("registerUserName"), newcomer()));
  ASSERT_NO_FATAL_FAILURE(type(formInput("registerPassword"), QStringLiteral("Geheim123!")));
  ASSERT_NO_FATAL_FAILURE(type(formInput("registerConfirmation"), QStringLiteral("Geheim123!")));
  look("newcomer-register");
  ASSERT_NO_FATAL_FAILURE(tap("registerSubmit"));
  // The recovery code, kept, leads to the main screen.
  ASSERT_NO_FATAL_FAILURE(tap("recoveryCodeSaved"));
  look("newcomer-recovery-code");
  ASSERT_NO_FATAL_FAILURE(tap("recoveryCodeContinue"));
  // The welcome slides, one press each, then the main screen.
  ASSERT_NE(onScreen("onboardingScreen"), nullptr);
  while (Router::instance().currentPath() == QLatin1String("/onboarding")) {
    const QPointer<QQuickItem> pages = shown("onboardingPages");
    ASSERT_FALSE(pages.isNull());
    const int page = pages->property("currentIndex").toInt();
    if (page == 0) look("newcomer-welcome");
    ASSERT_NO_FATAL_FAILURE(tap("onboardingButton"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return Router::instance().currentPath() != QLatin1String("/onboarding") || !pages ||
                 pages->property("currentIndex").toInt() != page;
        },
        kWait));
  }
  ASSERT_NE(onScreen("mainScreen"), nullptr);
  look("newcomer-main");
  ASSERT_TRUE(backend::DizBackend::isInstalled());
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph.roomMirror().isLoaded(); }, kWait));

  // A new direct chat with Bert opens above the main screen; its back arrow leads back.
  const auto findBert = [&](QQuickItem* dialog) {
    ASSERT_NO_FATAL_FAILURE(type(findItem(dialog, QStringLiteral("newChatSearch")), QStringLiteral("bert")));
    ASSERT_NO_FATAL_FAILURE(tap(shown("resultRow")));
  };
  ASSERT_NO_FATAL_FAILURE(tap("railNewChat"));
  QQuickItem* dialog = onScreen("newChatDialog");
  ASSERT_NE(dialog, nullptr);
  ASSERT_NO_FATAL_FAILURE(findBert(dialog));
  look("newcomer-new-chat");
  ASSERT_NO_FATAL_FAILURE(tap(findItem(dialog, QStringLiteral("newChatAction"))));
  QQuickItem* direct = onScreen("chatScreen");
  ASSERT_NE(direct, nullptr);
  EXPECT_EQ(Router::instance().depth(), 2);
  ASSERT_NO_FATAL_FAILURE(tap(findItem(direct, QStringLiteral("chatBack"))));
  ASSERT_NE(onScreen("mainScreen"), nullptr);

  // A new group with Bert: "Erstellen" opens it, a message typed there is sent.
  ASSERT_NO_FATAL_FAILURE(tap("railNewChat"));
  dialog = onScreen("newChatDialog");
  ASSERT_NE(dialog, nullptr);
  ASSERT_NO_FATAL_FAILURE(type(findItem(dialog, QStringLiteral("groupNameField")), QStringLiteral("Team")));
  ASSERT_NO_FATAL_FAILURE(findBert(dialog));
  look("newcomer-new-group");
  ASSERT_NO_FATAL_FAILURE(tap(findItem(dialog, QStringLiteral("newChatAction"))));
  QQuickItem* group = onScreen("chatScreen");
  ASSERT_NE(group, nullptr);
  const QString groupId = group->property("roomId").toString();
  ASSERT_FALSE(groupId.isEmpty());
  ASSERT_NO_FATAL_FAILURE(type(findItem(group, QStringLiteral("composerField")), QStringLiteral("Hallo Team")));
  ASSERT_NO_FATAL_FAILURE(tap(findItem(group, QStringLiteral("composerActionButton"))));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<backend::DizRoom> room = graph.roomsFacade().room(groupId);
        return room && room->lastMessage && room->lastMessage->body == QStringLiteral("Hallo Team");
      },
      kWait))
      << "the message reached the group";
  look("newcomer-group-chat");

  // The group's module page switches the poll tool on; the chat's tool strip opens it; each
  // back arrow leads to the screen below.
  ASSERT_NO_FATAL_FAILURE(tap(findItem(group, QStringLiteral("modulesButton"))));
  // Added, the tool opens at once; back on the module page it is the chat's own.
  QQuickItem* modulesPage = onScreen("modulesPage");
  ASSERT_NE(modulesPage, nullptr);
  // The header card names the chat; with nothing on yet only the tools to add are headed.
  const auto shownText = [this](const char* name) {
    QQuickItem* item = shown(name);
    return item ? item->property("text").toString() : QString();
  };
  EXPECT_EQ(shownText("modulesChatTitle"),
            english() ? QStringLiteral("Modules for “Team”") : QStringLiteral("Module für „Team\""));
  EXPECT_EQ(shownText("modulesMoreHeading"),
            english() ? QStringLiteral("MORE AVAILABLE MODULES") : QStringLiteral("WEITERE VERFÜGBARE MODULE"));
  QQuickItem* activeHeading = findItem(modulesPage, QStringLiteral("modulesActiveHeading"));
  ASSERT_NE(activeHeading, nullptr);
  EXPECT_FALSE(activeHeading->isVisible()) << "nothing is on in the chat yet";
  look("newcomer-chat-modules");
  // Each of the four chat tools: added, it opens at once; its back arrow leads to the module
  // page, where it is now the chat's own.
  const struct {
    const char* tool;
    const char* screen;
    const char* shot;
  } tools[] = {
      {"poll", "pollsScreen", "newcomer-polls"},
      {"doodle", "doodleScreen", "newcomer-date-polls"},
      {"todo", "todoPluginScreen", "newcomer-todo"},
      {"shopping", "shoppingPluginScreen", "newcomer-shopping"},
  };
  for (const auto& t : tools) {
    SCOPED_TRACE(t.tool);
    ASSERT_NO_FATAL_FAILURE(tap(shown((std::string("addableTool_") + t.tool).c_str())));
    ASSERT_NE(onScreen(t.screen), nullptr);
    look(t.shot);
    ASSERT_NO_FATAL_FAILURE(back(t.screen));
    ASSERT_NE(onScreen("modulesPage"), nullptr);
    ASSERT_NE(shown((std::string("ownToolRow_") + t.tool).c_str()), nullptr);
  }
  EXPECT_EQ(shownText("modulesActiveHeading"),
            english() ? QStringLiteral("ALREADY ACTIVE IN THIS CHAT") : QStringLiteral("IM CHAT BEREITS AKTIV"));
  look("newcomer-chat-modules-own");
  ASSERT_NO_FATAL_FAILURE(back("modulesPage"));
  ASSERT_NE(onScreen("chatScreen"), nullptr);
  // The chat's tool button: in the header or in the strip below, as the chat places its tools;
  // it opens one of the four, whose back arrow leads to the chat.
  QQuickItem* toolButton = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const char* name : {"headerModuleButton", "moduleTab"}) {
          QQuickItem* button = find(name);
          if (button && button->isVisible()) toolButton = button;
        }
        return toolButton != nullptr;
      },
      kWait));
  look("newcomer-chat-tools");
  ASSERT_NO_FATAL_FAILURE(tap(toolButton));
  const char* opened = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QQuickItem* view = find("routerView");
        auto* part = view ? view->property("currentItem").value<QQuickItem*>() : nullptr;
        QQuickItem* top = part ? part->property("item").value<QQuickItem*>() : nullptr;
        for (const auto& t : tools) {
          if (top && top->objectName() == QLatin1String(t.screen)) opened = t.screen;
        }
        return opened != nullptr;
      },
      kWait))
      << "the chat's tool button opened none of its tools";
  ASSERT_NO_FATAL_FAILURE(back(opened));
  group = onScreen("chatScreen");
  ASSERT_NE(group, nullptr);
  ASSERT_NO_FATAL_FAILURE(tap(findItem(group, QStringLiteral("chatBack"))));
  ASSERT_NE(onScreen("mainScreen"), nullptr);

  // A new space from the communities tab; it opens once made.
  QQuickItem* communities = nullptr;
  for (QQuickItem* tab : findItems(m_window->contentItem(), QStringLiteral("railTab"))) {
    if (tab->property("tabIndex").toInt() == 1) communities = tab;
  }
  ASSERT_NO_FATAL_FAILURE(tap(communities));
  ASSERT_NE(shown("noCommunitiesCreateSpace"), nullptr);
  look("newcomer-no-communities");
  ASSERT_NO_FATAL_FAILURE(tap("noCommunitiesCreateSpace"));
  QQuickItem* newSpace = onScreen("newSpaceScreen");
  ASSERT_NE(newSpace, nullptr);
  ASSERT_NO_FATAL_FAILURE(type(findItem(newSpace, QStringLiteral("newSpaceName")), QStringLiteral("Verein")));
  look("newcomer-new-space");
  ASSERT_NO_FATAL_FAILURE(tap(findItem(newSpace, QStringLiteral("newSpaceCreate"))));
  ASSERT_NE(onScreen("mainScreen"), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("communityPanelName")) == QStringLiteral("Verein"); }, kWait));
  look("newcomer-space");

  // Its module page has none yet: the owner switches the polls on through the picker, which
  // goes back to the management page once they are on.
  ASSERT_NO_FATAL_FAILURE(tap("communityPanelModules"));
  QQuickItem* spaceModules = onScreen("spaceModulesPage");
  ASSERT_NE(spaceModules, nullptr);
  const QString spaceId = spaceModules->property("spaceId").toString();
  ASSERT_NE(shown("spaceModulesEmptyManage"), nullptr);
  look("newcomer-space-modules-empty");
  ASSERT_NO_FATAL_FAILURE(tap("spaceModulesEmptyManage"));
  ASSERT_NE(onScreen("manageSpaceModulesPage"), nullptr);
  ASSERT_NE(shown("manageModulesPick"), nullptr);
  look("newcomer-manage-modules-empty");
  ASSERT_NO_FATAL_FAILURE(tap("manageModulesPick"));
  ASSERT_NE(onScreen("spaceModulePicker"), nullptr);
  ASSERT_NE(shown("pickModule_polls"), nullptr);
  look("newcomer-module-picker");
  ASSERT_NO_FATAL_FAILURE(tap("pickModule_polls"));
  plugins::SpaceModuleActivation& activation = plugins::AccountPlugins::of(graph).activation();
  ASSERT_TRUE(QTest::qWaitFor([&] { return activation.isActive(spaceId, QStringLiteral("polls")); }, kWait));
  ASSERT_NE(onScreen("manageSpaceModulesPage"), nullptr);
  ASSERT_NE(shown("manageModuleSwitch_polls"), nullptr);
  look("newcomer-manage-modules");

  // Back arrow by back arrow to the main screen: the module page lists the polls on the way.
  ASSERT_NO_FATAL_FAILURE(back("manageSpaceModulesPage"));
  ASSERT_NE(onScreen("spaceModulesPage"), nullptr);
  ASSERT_NE(shown("spaceModule_polls"), nullptr);
  look("newcomer-space-modules");
  ASSERT_NO_FATAL_FAILURE(back("spaceModulesPage"));
  ASSERT_NE(onScreen("mainScreen"), nullptr);
  EXPECT_EQ(Router::instance().depth(), 1);
}

// "Mit Google anmelden" for someone new: the provider's page opens in the browser, and once she
// signed in there the app asks for her user name, shows her recovery code and opens the app.
TEST_P(NewcomerFlow, SignsUpWithGoogleThroughTheUserNameChoiceAndTheRecoveryCode) {
  ASSERT_NE(s_servers, nullptr);
  diz::testing::ProviderBrowser browser(servers);
  browser.signsInAs({{"status", "new_user"}, {"external", english() ? "g-google-newcomer" : "g-google-neuling"}});
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_NE(onScreen("loginScreen"), nullptr);
  ASSERT_NO_FATAL_FAILURE(tap("googleButton"));
  ASSERT_NE(onScreen("loginScreen"), nullptr);
  // The user-name choice lies over the sign-in screen once the provider answered.
  QQuickItem* field = shown("chosenUserNameField");
  ASSERT_NE(field, nullptr);
  ASSERT_EQ(browser.opened.size(), 1u);
  EXPECT_EQ(browser.opened.front().host(), QStringLiteral("accounts.example"));
  look("google-user-name");
  ASSERT_NO_FATAL_FAILURE(type(field, english() ? QStringLiteral("gnewcomer") : QStringLiteral("gneuling")));
  ASSERT_NO_FATAL_FAILURE(tap("createAccountButton"));
  ASSERT_NO_FATAL_FAILURE(tap("recoveryCodeSaved"));
  ASSERT_NO_FATAL_FAILURE(tap("recoveryCodeContinue"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QString path = Router::instance().currentPath();
        return path == QLatin1String("/onboarding") || path == QLatin1String("/");
      },
      kWait))
      << Router::instance().currentPath().toStdString();
  ASSERT_TRUE(backend::DizBackend::isInstalled());
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  const QString ownName = english() ? QStringLiteral("@gnewcomer:") : QStringLiteral("@gneuling:");
  EXPECT_TRUE(graph.mirrorService().userId().value_or(QString()).startsWith(ownName))
      << graph.mirrorService().userId().value_or(QString()).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, NewcomerFlow, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "en" : "de"; });

}  // namespace
}  // namespace diz::app::newcomer_flow
