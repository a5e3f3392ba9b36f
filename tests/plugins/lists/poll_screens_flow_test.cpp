// The polls end to end in the app as its start composes it, with the real native library against
// the local servers over HTTPS, through the app's own openers: Anna switches the poll tool on in
// a chat with Bernd, opens it from the chat's tool strip, asks a question through the editor, and
// sees Bernd's vote arrive under her poll with his name; she switches the room plugin "polls" on
// in a space, opens it from the space's module page, creates a poll for a channel through the
// create page, votes, and sees Bernd's vote change the shares on her card as the sync brings it.

#include "app/router/route_table.h"
#include "app/router/router.h"
#include "app/start/plugin_wiring.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/storage/in_memory_secure_store.h"
#include "chat/view/chat_screen_controller.h"
#include "chats/visible_channels.h"
#include "composed_app_flow.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/lists/polls/polls_screen_controller.h"
#include "plugins/lists/polls/space_polls_screens.h"
#include "plugins/modules/tool_switch.h"
#include "qml_fixture.h"
#include "run_task.h"
#include "settings/theme/theme_store.h"
#include "shots.h"
#include "spaces/space_creation.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace diz::app::poll_screens_flow {
namespace {

using diz::testing::runTask;

constexpr int kWait = 60000;

class PollScreensFlow : public ComposedAppFlow, protected testing::QmlScreens {
 protected:
  PollScreensFlow() : ComposedAppFlow(std::make_shared<backend::InMemorySecureStore>()) {}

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
  static void type(QQuickItem* field, const QString& text, bool edited = true) {
    ASSERT_NE(field, nullptr);
    field->setProperty("text", text);
    if (edited) QMetaObject::invokeMethod(field, "textEdited");
  }
  QStringList visibleTexts(const char* name, QQuickItem* under = nullptr) const {
    QStringList texts;
    for (QQuickItem* item : findItems(under ? under : m_window->contentItem(), QString::fromLatin1(name))) {
      if (item->isVisible()) texts << textOf(item);
    }
    return texts;
  }
};

TEST_F(PollScreensFlow, TheOtherMembersVotesShowOnTheChatAndSpacePolls) {
  ASSERT_NO_FATAL_FAILURE(signIn("anna-umfrage"));
  const nlohmann::json bernd = registered("bernd-umfrage");
  const std::string berndToken = bernd["access_token"];
  const QString berndId = q(bernd["user_id"].get<std::string>());
  showRouterView(480, 900);

  // The chat with Bernd and its poll tool.
  const nlohmann::json created =
      call("POST", "/_matrix/client/v3/createRoom", annaToken(),
           {{"name", "Stammtisch"}, {"preset", "private_chat"}, {"invite", {berndId.toStdString()}}});
  ASSERT_FALSE(created.is_null());
  const QString room = q(created["room_id"].get<std::string>());
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(room) + "/join", berndToken).is_null());
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph->roomsFacade().isAdmin(room); }, kWait));
  const plugins::ToolSwitchResult switched = runTask(plugins::switchRoomTool(room, QStringLiteral("poll"), true));
  ASSERT_FALSE(switched.failure);

  // The chat's tool strip opens it.
  Router::instance().go(QStringLiteral("/chat/") + room);
  QQuickItem* chatScreen = shown("chatScreen");
  ASSERT_NE(chatScreen, nullptr);
  auto* chat = chatScreen->property("controller").value<chatview::ChatScreenController*>();
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return chat->enabledPluginIds().contains(QStringLiteral("poll")); }, kWait));
  tap(shown("moduleTab"));
  QQuickItem* screen = shown("pollsScreen");
  ASSERT_NE(screen, nullptr);
  auto* polls = screen->property("controller").value<plugins::lists::PollsScreenController*>();
  ASSERT_NE(polls, nullptr);
  EXPECT_EQ(polls->roomId(), room);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !polls->loading(); }, kWait));
  EXPECT_NE(shown("pollsEmpty"), nullptr);

  // A new poll through the editor.
  tap(find("pollAdd"));
  ASSERT_NO_FATAL_FAILURE(type(shown("pollEditorQuestion"), QStringLiteral("Wo treffen wir uns?")));
  ASSERT_NO_FATAL_FAILURE(type(find("pollEditorOption_0"), QStringLiteral("Kneipe")));
  ASSERT_NO_FATAL_FAILURE(type(find("pollEditorOption_1"), QStringLiteral("Biergarten")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("editorSave")->isEnabled(); }, kWait));
  tap(find("editorSave"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleTexts("pollQuestion") == QStringList{QStringLiteral("Wo treffen wir uns?")}; }, kWait));
  const QString pollId = polls->polls()->rowAt(0).value(QStringLiteral("key")).toString();
  ASSERT_FALSE(pollId.isEmpty());

  // Bernd votes "Biergarten" on his device; Anna's card shows it under the option.
  const nlohmann::json vote{{"id", (pollId + QStringLiteral(":") + berndId).toStdString()},
                            {"poll_id", pollId.toStdString()},
                            {"voter", berndId.toStdString()},
                            {"options", {1}}};
  ASSERT_FALSE(call("PUT", "/_matrix/client/v3/rooms/" + escaped(room) + "/send/com.diz.poll.vote/v1", berndToken, vote)
                   .is_null());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleTexts("pollStatus") == QStringList{QStringLiteral("Noch offen · 1 Person hat abgestimmt")}; },
      kWait))
      << visibleTexts("pollStatus").join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(visibleTexts("pollOptionVoters"), QStringList{QStringLiteral("bernd-umfrage")});
  EXPECT_EQ(visibleTexts("pollOptionCount"), (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
  saveShot(m_window, QStringLiteral("polls-chat-voted"));

  // The space's room plugin, switched on and opened from the space's module page (a new space
  // invites the space bot), with a channel to attach the poll to.
  registered("space-bot");
  const QString space = runTask(rooms::createSpace(QStringLiteral("Sportverein"), std::nullopt), kWait);
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(space) + "/join", berndToken).is_null());
  const QString channel = runTask(rooms::createChannel(QStringLiteral("Training"), space), kWait);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const backend::DizRoom& known : chatlist::visibleChannelsOfSpace(space)) {
          if (known.roomId == channel) return true;
        }
        return false;
      },
      kWait));
  runTask(plugins::AccountPlugins::of(*graph).activation().activate(space, QStringLiteral("polls")), kWait);
  Router::instance().go(QStringLiteral("/space/") + space + QStringLiteral("/apps"));
  tap(shown("spaceModule_polls"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QQuickItem* module = find("pluginHostModule");
        return module && module->property("spaceLoaded").toBool();
      },
      kWait));
  QQuickItem* spaceScreen = shown("spacePollsScreen");
  ASSERT_NE(spaceScreen, nullptr);
  EXPECT_NE(shown("spacePollsEmpty"), nullptr);
  auto* list = spaceScreen->property("controller").value<plugins::lists::SpacePollsController*>();
  ASSERT_NE(list, nullptr);

  // The create page: question, two options, the channel.
  tap(find("spacePollAdd"));
  ASSERT_NO_FATAL_FAILURE(
      type(shown("pollEditorQuestionField"), QStringLiteral("Wann trainieren wir?"), /*edited=*/false));
  ASSERT_NO_FATAL_FAILURE(type(find("pollEditorOptionField_0"), QStringLiteral("Dienstag")));
  ASSERT_NO_FATAL_FAILURE(type(find("pollEditorOptionField_1"), QStringLiteral("Donnerstag")));
  const QByteArray target = (QStringLiteral("pollEditorTarget_") + channel).toUtf8();
  tap(shown(target.constData()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->editor()->targetId() == channel; }, kWait));
  tap(find("pollEditorSave"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleTexts("spacePollQuestion") == QStringList{QStringLiteral("Wann trainieren wir?")}; }, kWait));
  EXPECT_EQ(visibleTexts("spacePollTarget"), QStringList{QStringLiteral("Channel: Training")});
  const QString spacePollId = list->polls()->rowAt(0).value(QStringLiteral("key")).toString();
  ASSERT_FALSE(spacePollId.isEmpty());
  const QByteArray cardName = (QStringLiteral("spacePollCard_") + spacePollId).toUtf8();
  const auto percents = [&] {
    QQuickItem* card = find(cardName.constData());
    return card ? visibleTexts("spacePollOptionPercent", card) : QStringList{};
  };
  EXPECT_TRUE(percents().isEmpty()) << "no results before the own vote";

  // Anna votes Thursday: her results show.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QQuickItem* editor = find("pollEditorScreen");
        return !editor || !editor->isVisible();
      },
      kWait));
  click(m_window, findItem(findItem(find(cardName.constData()), QStringLiteral("spacePollOption_1")),
                           QStringLiteral("spacePollOptionTap")));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return percents() == QStringList{QStringLiteral("0%"), QStringLiteral("100%")};
      },
      kWait))
      << percents().join(QStringLiteral(" ")).toStdString();

  // Bernd votes Tuesday on his device; Anna's card shows the new shares once the sync brings it.
  const std::string voterKey = (spacePollId + QStringLiteral("|") + berndId).toStdString();
  const nlohmann::json spaceVote{{"poll_id", spacePollId.toStdString()},
                                 {"options", {0}},
                                 {"voter", berndId.toStdString()}};
  ASSERT_FALSE(call("PUT",
                    "/_matrix/client/v3/rooms/" + escaped(space) + "/state/com.diz.poll.vote/" +
                        escaped(QString::fromStdString(voterKey)),
                    berndToken, spaceVote)
                   .is_null());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return percents() == QStringList{QStringLiteral("50%"), QStringLiteral("50%")};
      },
      kWait))
      << percents().join(QStringLiteral(" ")).toStdString();
  EXPECT_EQ(visibleTexts("spacePollTotal"), QStringList{QStringLiteral("2 Stimmen")});
  saveShot(m_window, QStringLiteral("polls-space-voted"));
}

}  // namespace
}  // namespace diz::app::poll_screens_flow
