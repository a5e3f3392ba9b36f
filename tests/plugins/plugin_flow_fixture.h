// A plugin family's screens end to end in the app as its start composes it, with the real native
// library against the local servers over HTTPS: the start's plugin registration (every family of
// the app's list) and the router, Anna signed in beside a second member, their chat with a tool
// switched on, the chat opened through the router and the tool through its strip, and the steps a
// flow takes on the screens. Every family's two-account screen flows stand on it.
#pragma once

#include "app/router/route_table.h"
#include "app/router/router.h"
#include "app/start/plugin_wiring.h"
#include "backend/base/json.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/vault/room_vault.h"
#include "backend/vault/vault_ring_store.h"
#include "chat/view/chat_screen_controller.h"
#include "composed_app_flow.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/modules/tool_switch.h"
#include "qml_fixture.h"
#include "run_task.h"
#include "settings/theme/theme_store.h"
#include "ui/snack_bar.h"
#include "window_input.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace diz::app {

// The snack bar's texts in the order they came, from its making on: a text a later one replaced
// at once is kept.
class SnackLog {
 public:
  SnackLog() {
    QObject::connect(&ui::SnackBarHost::instance(), &ui::SnackBarHost::changed, &m_context, [this] {
      const QString text = ui::SnackBarHost::instance().text();
      if (!text.isEmpty() && (m_texts.isEmpty() || m_texts.last() != text)) m_texts.append(text);
    });
  }
  bool waitFor(const QString& text, int timeoutMs) {
    return QTest::qWaitFor([&] { return m_texts.contains(text); }, timeoutMs);
  }
  // The texts so far; the log starts anew.
  QStringList take() { return std::exchange(m_texts, QStringList()); }

 private:
  QObject m_context;
  QStringList m_texts;
};

class PluginScreensFlow : public ComposedAppFlow, protected testing::QmlScreens {
 protected:
  static constexpr int kWait = 60000;

  // The second member of a flow: the account's token and user id.
  struct Member {
    std::string token;
    QString userId;
  };

  PluginScreensFlow() : ComposedAppFlow(std::make_shared<backend::InMemorySecureStore>()) {}

  void SetUp() override {
    ComposedAppFlow::SetUp();
    startQml();
    // The start's plugin registration: the catalog and every family's stores, screens and texts.
    static settings::ThemeStore themes;
    registerAppPlugins(themes, *parts.families);
    RouterSlots inputs;
    inputs.signedIn = [] { return true; };
    inputs.onboardingDone = [] { return true; };
    Router::instance().configure(appRouteTable(), inputs);
  }
  void TearDown() override {
    m_engine.reset();
    Router::instance().reset();
    finishQml();
    ComposedAppFlow::TearDown();
  }

  // The account `localpart` (this run's name of it) registered (see ComposedAppFlow).
  nlohmann::json registered(const std::string& localpart) { return registeredOnServer(localpart); }
  void signIn(const std::string& localpart) {
    registered(localpart);
    accounts::SignInController& controller = composition->controller();
    ASSERT_TRUE(diz::testing::runTask(
        controller.signInWithPassword(q(account(localpart)), QString::fromLatin1(kPassword)), 120000))
        << controller.errorTextOrEmpty().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([this] { return graph->roomMirror().isLoaded(); }, kWait));
    ASSERT_TRUE(QTest::qWaitFor([this] { return plugins::AccountPlugins::find(*graph) != nullptr; }, kWait));
  }
  // The device's account signed out and `localpart` (registered before) signed in on a fresh start
  // of the same device, his account's start run as the app runs it.
  void signInInstead(const std::string& localpart) {
    // The account's screens go first, as the sign-out leaves them in the app: the page on top
    // settled and the pages it replaced deleted, before the composition they read is started anew.
    Router::instance().go(QStringLiteral("/imprint"));
    if (m_view) ASSERT_TRUE(QTest::qWaitFor([this] { return !m_view->property("busy").toBool(); }, kWait));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    diz::testing::runTask(composition->signOut(), 120000);
    launch();
    accounts::SignInController& controller = composition->controller();
    ASSERT_TRUE(diz::testing::runTask(
        controller.signInWithPassword(q(account(localpart)), QString::fromLatin1(kPassword)), 120000))
        << controller.errorTextOrEmpty().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([this] { return graph->roomMirror().isLoaded(); }, kWait));
    ASSERT_TRUE(QTest::qWaitFor([this] { return plugins::AccountPlugins::find(*graph) != nullptr; }, kWait));
  }
  // The signed-in member's device holds the space's full state and its vault ring, as a member
  // whom the ring reached does.
  void holdRing(const QString& space, const backend::VaultKeyRing& ring) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return graph->roomsFacade().room(space).has_value(); }, kWait));
    diz::testing::runTask(graph->roomsFacade().loadFullState(space), kWait);
    diz::testing::runTask(graph->vaultRingStore().mergeRing(space, ring), kWait);
  }
  // Anna signed in as `own`, the second member registered as `other`, the router's view shown.
  void signInBeside(const std::string& own, const std::string& other, Member& member) {
    ASSERT_NO_FATAL_FAILURE(signIn(own));
    const nlohmann::json account = registered(other);
    member.token = account["access_token"];
    member.userId = q(account["user_id"].get<std::string>());
    showRouterView(480, 900);
  }
  // The same, `localpart` then holding the vault ring of `room` as the account signed out held it,
  // as when both members hold a space's ring.
  void signInAgainHoldingRing(const char* localpart, const QString& room) {
    const QString ringId = graph->roomVault().ringIdFor(room);
    const std::optional<backend::VaultKeyRing> ring = graph->vaultRingStore().openedRing(ringId);
    ASSERT_TRUE(ring) << ringId.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([this] { return graph->roomStateAccess().pendingWriteCount() == 0; }, kWait));
    ASSERT_NO_FATAL_FAILURE(signInInstead(localpart));
    if (ringId != room) diz::testing::runTask(graph->roomsFacade().loadFullState(room), kWait);
    ASSERT_NO_FATAL_FAILURE(holdRing(ringId, *ring));
  }
  // The signed-in account (at level 100) sets the member's power level in the room.
  void raise(const QString& room, const QString& userId, int level) {
    Json levels = graph->roomStateAccess()
                      .readState(room, QStringLiteral("m.room.power_levels"), QString())
                      .value_or(Json::object());
    levels["users"][userId.toStdString()] = level;
    ASSERT_FALSE(call("PUT", "/_matrix/client/v3/rooms/" + escaped(room) + "/state/m.room.power_levels/", annaToken(),
                      nlohmann::json::parse(levels.dump()))
                     .is_null());
  }
  // Anna's chat `name` with the member invited and joined, Anna its admin, the tool `toolId`
  // switched on in it.
  void chatWithTool(const std::string& name, const Member& member, const QString& toolId, QString& room) {
    const nlohmann::json created =
        call("POST", "/_matrix/client/v3/createRoom", annaToken(),
             {{"name", name}, {"preset", "private_chat"}, {"invite", {member.userId.toStdString()}}});
    ASSERT_FALSE(created.is_null());
    room = q(created["room_id"].get<std::string>());
    ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(room) + "/join", member.token).is_null());
    ASSERT_TRUE(QTest::qWaitFor([&] { return graph->roomsFacade().isAdmin(room); }, kWait));
    const plugins::ToolSwitchResult switched = diz::testing::runTask(plugins::switchRoomTool(room, toolId, true));
    ASSERT_FALSE(switched.failure);
  }
  // The chat's screen through the router, once its tool strip holds the tool `toolId`.
  void openChat(const QString& room, const QString& toolId) {
    Router::instance().go(QStringLiteral("/chat/") + room);
    QQuickItem* chatScreen = shown("chatScreen");
    ASSERT_NE(chatScreen, nullptr);
    auto* chat = chatScreen->property("controller").value<chatview::ChatScreenController*>();
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->enabledPluginIds().contains(toolId); }, kWait));
  }
  // The tool strip's button, then the tool's screen `screenName` once it shows.
  void openTool(const char* screenName, QQuickItem*& screen) {
    tap(shown("moduleTab"));
    screen = shown(screenName);
    ASSERT_NE(screen, nullptr);
  }

  // One call (GET, PUT or POST) of the client API with the token; the answer's JSON (null on a
  // failure).
  nlohmann::json call(const char* method, const std::string& path, const std::string& token,
                      const nlohmann::json& body = nlohmann::json::object()) {
    httplib::Client client = homeserverClient();
    const httplib::Headers headers{{"Authorization", "Bearer " + token}};
    const std::string verb(method);
    const httplib::Result answer = verb == "GET"   ? client.Get(path, headers)
                                   : verb == "PUT" ? client.Put(path, headers, body.dump(), "application/json")
                                                   : client.Post(path, headers, body.dump(), "application/json");
    if (!answer || answer->status != 200) return nullptr;
    return nlohmann::json::parse(answer->body);
  }
  // Whether the user directory lists `userId` to the token's account when it searches `term`, once
  // a real server has caught up with the join that made them share a room.
  bool directoryLists(const std::string& token, const std::string& term, const QString& userId) {
    return QTest::qWaitFor(
        [&] {
          return diz::testing::ServerCalls::listsUser(
              call("POST", "/_matrix/client/v3/user_directory/search", token, {{"search_term", term}, {"limit", 50}}),
              userId);
        },
        kWait);
  }
  // A GET of the client API with the token; the answer's JSON (null on a failure).
  nlohmann::json getJson(const std::string& path, const std::string& token) {
    httplib::Client client = homeserverClient();
    const httplib::Result answer = client.Get(path, httplib::Headers{{"Authorization", "Bearer " + token}});
    if (!answer || answer->status != 200) return nullptr;
    return nlohmann::json::parse(answer->body);
  }
  // The room's state item as the server hands it to the token's account; null when it has none.
  nlohmann::json stateOf(const QString& room, const std::string& type, const std::string& token,
                         const QString& key = QString()) {
    return getJson("/_matrix/client/v3/rooms/" + escaped(room) + "/state/" + type + "/" + escaped(key), token);
  }
  std::string annaToken() const { return graph->mirrorService().accessToken()->toStdString(); }
  static std::string escaped(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text)).toStdString();
  }

  QQuickItem* find(const char* name) const { return findInWindow(m_window, QString::fromLatin1(name)); }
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
  // A click at the item's place in the window, once it takes one there.
  void tap(QQuickItem* item) const { ASSERT_TRUE(diz::testing::clickThrough(m_window, item, Qt::LeftButton, kWait)); }
  // The field clicked and the text typed into it key by key.
  void type(QQuickItem* field, const QString& text) const {
    ASSERT_TRUE(diz::testing::typeThrough(m_window, field, text));
  }
  // A key to the window, where its focus is.
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
    diz::testing::pressKey(m_window, key, modifiers);
  }
  // The texts of the visible items named `name` (in the window, or under `under`).
  QStringList visibleTexts(const char* name, QQuickItem* under = nullptr) const {
    QStringList texts;
    for (QQuickItem* item : findItems(under ? under : m_window->contentItem(), QString::fromUtf8(name))) {
      if (item->isVisible()) texts << textOf(item);
    }
    return texts;
  }
};

}  // namespace diz::app
