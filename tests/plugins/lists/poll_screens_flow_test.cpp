// The polls end to end in the app as its start composes it, with the real native library against
// the local servers over HTTPS, through the app's own openers: Anna switches the poll tool on in
// a chat with Bernd, opens it from the chat's tool strip, asks a question through the editor, and
// sees Bernd's vote arrive under her poll with his name; she switches the room plugin "polls" on
// in a space, opens it from the space's module page while the space's state comes slowly (the
// create page she opens at once keeps what she typed when the state arrives), creates a poll for
// a channel through the create page, votes, and sees Bernd's vote change the shares on her card as the sync brings it.

#include "backend/services/rooms_facade.h"
#include "chats/visible_channels.h"
#include "plugin_flow_fixture.h"
#include "plugins/framework/screens/room_state_watch.h"
#include "plugins/lists/polls/polls_screen_controller.h"
#include "plugins/lists/polls/space_polls_screens.h"
#include "run_task.h"
#include "shots.h"
#include "spaces/space_creation.h"
#include "ui/snack_bar.h"

#include <QQuickItem>
#include <QTest>

#include <nlohmann/json.hpp>

#include <chrono>

namespace diz::app::poll_screens_flow {
namespace {

using diz::testing::runTask;

class PollScreensFlow : public PluginScreensFlow {
 protected:
  // The refusal slot as the start fills it.
  void adjustGraph(backend::AccountGraph::Options& options) override {
    options.startSlots.refusedWriteReport = pluginWriteFailureHook;
  }
};

TEST_F(PollScreensFlow, TheOtherMembersVotesShowOnTheChatAndSpacePolls) {
  Member bernd;
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-umfrage", "bernd-umfrage", bernd));
  const std::string& berndToken = bernd.token;
  const QString& berndId = bernd.userId;

  // The chat with Bernd and its poll tool.
  QString room;
  ASSERT_NO_FATAL_FAILURE(chatWithTool("Stammtisch", bernd, QStringLiteral("poll"), room));

  // The chat's tool strip opens it.
  ASSERT_NO_FATAL_FAILURE(openChat(room, QStringLiteral("poll")));
  QQuickItem* screen = nullptr;
  ASSERT_NO_FATAL_FAILURE(openTool("pollsScreen", screen));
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
  // The space's state comes slowly: the user opens the create page as soon as he can and types,
  // and the arrival of the full state does not take it from him. The slow answers are steered on
  // the fake alone; on a real server the state comes as fast as it comes, and the same holds.
  if (!realHomeserver()) {
    servers.homeserver().stallNext("/_matrix/client/v3/rooms/" + space.toStdString() + "/state",
                                   std::chrono::seconds(3), 10);
  }
  tap(shown("spaceModule_polls"));
  tap(shown("spacePollAdd"));
  ASSERT_NO_FATAL_FAILURE(type(shown("pollEditorQuestionField"), QStringLiteral("Wann trainieren wir?")));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QQuickItem* module = find("pluginHostModule");
        return module && module->property("spaceLoaded").toBool();
      },
      kWait));
  QQuickItem* spaceScreen = shown("spacePollsScreen");
  ASSERT_NE(spaceScreen, nullptr);
  auto* list = spaceScreen->property("controller").value<plugins::lists::SpacePollsController*>();
  ASSERT_NE(list, nullptr);
  QQuickItem* question = find("pollEditorQuestionField");
  ASSERT_NE(question, nullptr) << "the create page stays open";
  EXPECT_TRUE(question->isVisible());
  EXPECT_EQ(textOf(question), QStringLiteral("Wann trainieren wir?")) << "with what was typed";

  // The create page: question, two options, the channel.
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
  tap(findItem(findItem(find(cardName.constData()), QStringLiteral("spacePollOption_1")),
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

  // Anna moves her vote to Tuesday, and the server refuses the write: the card goes back to what
  // the server holds and the app's snack bar (the root view shows the host while it is showing)
  // says in the error colour that the change was not saved. The refusal is steered on the fake
  // alone.
  if (realHomeserver()) return;
  servers.homeserver().failNext("/_matrix/client/v3/rooms/" + space.toStdString() + "/state/com.diz.poll.vote", 403,
                                R"({"errcode":"M_FORBIDDEN","error":"Power level too low"})");
  click(m_window, findItem(findItem(find(cardName.constData()), QStringLiteral("spacePollOption_0")),
                           QStringLiteral("spacePollOptionTap")));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return ui::SnackBarHost::instance().showing() &&
               ui::SnackBarHost::instance().text() == plugins::refusedWriteText();
      },
      kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_EQ(ui::SnackBarHost::instance().kind(), ui::SnackBarHost::Kind::Error);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return percents() == QStringList{QStringLiteral("50%"), QStringLiteral("50%")};
      },
      kWait))
      << "rolled back to the server's state: " << percents().join(QStringLiteral(" ")).toStdString();
  EXPECT_EQ(plugins::PollIndex::of(*graph)
                .tallyOf(space, spacePollId)
                .ownChoices(graph->mirrorService().userId().value_or(QString())),
            QList<int>{1});
}

}  // namespace
}  // namespace diz::app::poll_screens_flow
