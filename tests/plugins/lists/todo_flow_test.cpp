// The to-do lists end to end in the app as its start composes it, with the real native library
// against the local servers over HTTPS, through the app's own openers: Anna switches the to-do
// tool on in a chat with Bernd, opens it from the chat's tool strip, creates a list through the
// new-list dialog, lands on the list's screen and adds a task through its input row; Bernd ticks
// the task off on his device, and Anna's screen shows it done by him as soon as the sync brings
// it.

#include "app/router/route_table.h"
#include "app/router/router.h"
#include "app/start/plugin_wiring.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/storage/in_memory_secure_store.h"
#include "chat/view/chat_screen_controller.h"
#include "composed_app_flow.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/lists/todo/todo_screens.h"
#include "plugins/modules/tool_switch.h"
#include "qml_fixture.h"
#include "run_task.h"
#include "settings/theme/theme_store.h"
#include "shots.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace diz::app::todo_flow {
namespace {

using diz::testing::runTask;

constexpr int kWait = 60000;

class TodoFlow : public ComposedAppFlow, protected testing::QmlScreens {
 protected:
  TodoFlow() : ComposedAppFlow(std::make_shared<backend::InMemorySecureStore>()) {}

  void SetUp() override {
    ComposedAppFlow::SetUp();
    startQml();
    // The start's plugin registration: the catalog, the lists' stores and the screens.
    static settings::ThemeStore themes;
    registerAppPlugins(themes);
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

  nlohmann::json registered(const std::string& localpart) {
    httplib::Client client("127.0.0.1", servers.homeserver().port());
    const nlohmann::json body{{"username", localpart}, {"password", kPassword}, {"auth", {{"type", "m.login.dummy"}}}};
    const httplib::Result result = client.Post("/_matrix/client/v3/register", body.dump(), "application/json");
    if (!result || result->status != 200) throw std::runtime_error("registration failed");
    return nlohmann::json::parse(result->body);
  }
  void signIn(const std::string& localpart) {
    registered(localpart);
    accounts::SignInController& controller = composition->controller();
    ASSERT_TRUE(runTask(controller.signInWithPassword(q(localpart), QString::fromLatin1(kPassword)), 120000))
        << controller.errorTextOrEmpty().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([this] { return graph->roomMirror().isLoaded(); }, kWait));
    ASSERT_TRUE(QTest::qWaitFor([this] { return plugins::AccountPlugins::find(*graph) != nullptr; }, kWait));
  }
  // One call of the client API with the token; the answer's JSON (null on a failure).
  nlohmann::json call(const char* method, const std::string& path, const std::string& token,
                      const nlohmann::json& body = nlohmann::json::object()) {
    httplib::Client client("127.0.0.1", servers.homeserver().port());
    const httplib::Headers headers{{"Authorization", "Bearer " + token}};
    const httplib::Result answer = std::string(method) == "PUT"
                                       ? client.Put(path, headers, body.dump(), "application/json")
                                       : client.Post(path, headers, body.dump(), "application/json");
    if (!answer || answer->status != 200) return nullptr;
    return nlohmann::json::parse(answer->body);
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
  static void tap(QQuickItem* item) {
    ASSERT_NE(item, nullptr);
    QMetaObject::invokeMethod(item, "clicked");
  }
  static void type(QQuickItem* field, const QString& text) {
    ASSERT_NE(field, nullptr);
    field->setProperty("text", text);
    QMetaObject::invokeMethod(field, "textEdited");
  }
  QStringList visibleTexts(const char* name) const {
    QStringList texts;
    for (QQuickItem* item : findItems(m_window->contentItem(), QString::fromLatin1(name))) {
      if (item->isVisible()) texts << textOf(item);
    }
    return texts;
  }
};

TEST_F(TodoFlow, ATaskAddedByAnnaTickedByBerndShowsDoneOnAnnasScreen) {
  ASSERT_NO_FATAL_FAILURE(signIn("anna-aufgaben"));
  const nlohmann::json bernd = registered("bernd-aufgaben");
  const std::string berndToken = bernd["access_token"];
  const QString berndId = q(bernd["user_id"].get<std::string>());
  showRouterView(480, 900);

  // The chat with Bernd and its to-do tool.
  const nlohmann::json created =
      call("POST", "/_matrix/client/v3/createRoom", annaToken(),
           {{"name", "WG"}, {"preset", "private_chat"}, {"invite", {berndId.toStdString()}}});
  ASSERT_FALSE(created.is_null());
  const QString room = q(created["room_id"].get<std::string>());
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(room) + "/join", berndToken).is_null());
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph->roomsFacade().isAdmin(room); }, kWait));
  const plugins::ToolSwitchResult switched = runTask(plugins::switchRoomTool(room, QStringLiteral("todo"), true));
  ASSERT_FALSE(switched.failure);

  // The chat's tool strip opens it.
  Router::instance().go(QStringLiteral("/chat/") + room);
  QQuickItem* chatScreen = shown("chatScreen");
  ASSERT_NE(chatScreen, nullptr);
  auto* chat = chatScreen->property("controller").value<chatview::ChatScreenController*>();
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return chat->enabledPluginIds().contains(QStringLiteral("todo")); }, kWait));
  tap(shown("moduleTab"));
  QQuickItem* screen = shown("todoPluginScreen");
  ASSERT_NE(screen, nullptr);
  auto* overview = screen->property("controller").value<plugins::lists::TodoPluginController*>();
  ASSERT_NE(overview, nullptr);
  EXPECT_EQ(overview->roomId(), room);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !overview->loading(); }, kWait));
  EXPECT_NE(shown("todoEmpty"), nullptr);

  // A new list through the dialog; its screen opens at once.
  tap(find("todoEmptyCreate"));
  type(shown("createTodoListName"), QStringLiteral("Putzplan"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("editorSave")->isEnabled(); }, kWait));
  tap(find("editorSave"));
  QQuickItem* listScreen = shown("todoListScreen");
  ASSERT_NE(listScreen, nullptr);
  auto* list = listScreen->property("controller").value<plugins::lists::TodoListController*>();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("todoListTitle")) == QStringLiteral("Putzplan"); }, kWait));

  // A task through the input row.
  type(shown("todoAddField"), QStringLiteral("Bad putzen"));
  tap(find("todoAddButton"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleTexts("todoTaskTitle") == QStringList{QStringLiteral("Bad putzen")}; }, kWait));
  const QString taskId = list->tasks()->rowAt(0).value(QStringLiteral("key")).toString();
  ASSERT_FALSE(taskId.isEmpty());
  // Once the own send has come back through the sync.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const auto timeline = list->store()->timeline();
        if (!timeline) return false;
        for (const backend::DizMessage& message : timeline->messageSnapshot()) {
          if (message.eventType == plugins::lists::kTodoTaskType &&
              message.sendState == backend::DizSendState::synced) {
            return true;
          }
        }
        return false;
      },
      kWait));

  // Bernd ticks it off on his device: the whole task, done by him.
  plugins::lists::TodoTask ticked = list->store()->tasks().value(taskId);
  ticked.done = true;
  ticked.doneBy = berndId;
  ticked.doneAt = QDateTime::currentMSecsSinceEpoch();
  ASSERT_FALSE(call("PUT", "/_matrix/client/v3/rooms/" + escaped(room) + "/send/com.diz.todo.task/b1", berndToken,
                    nlohmann::json::parse(ticked.toJson().dump()))
                   .is_null());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return list->tasks()->rowCount() == 1 && list->tasks()->rowAt(0).value(QStringLiteral("done")).toBool(); },
      kWait));
  QQuickItem* check = findItem(find(("todoTask_" + taskId.toStdString()).c_str()), QStringLiteral("todoTaskCheck"));
  ASSERT_NE(check, nullptr);
  EXPECT_TRUE(check->property("checked").toBool());
  EXPECT_TRUE(visibleTexts("todoChipText").contains(QStringLiteral("von bernd-aufgaben")))
      << visibleTexts("todoChipText").join(QStringLiteral(" | ")).toStdString();
  saveShot(m_window, QStringLiteral("todo-ticked-by-bernd"));
}

}  // namespace
}  // namespace diz::app::todo_flow
