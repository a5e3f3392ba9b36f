// The date polls end to end in the app as its start composes it, with the real native library
// against the local servers over HTTPS, through the app's own openers: Anna switches the date
// poll tool on in a chat, opens it from the chat's tool strip, proposes a date poll through the
// editor and the slot picker, and sees Bernd's answer arrive on its card; she switches the room
// plugin "doodle" on in a space, opens it from the space's module page, creates a date poll
// through the editor page, opens its vote grid, and sees Bernd's vote there as soon as the sync
// brings it.

#include "backend/services/rooms_facade.h"
#include "plugin_flow_fixture.h"
#include "plugins/lists/date_polls/doodle_screen_controller.h"
#include "plugins/lists/date_polls/space_doodle_screens.h"
#include "run_task.h"
#include "shots.h"
#include "spaces/space_creation.h"

#include <QDate>
#include <QQuickItem>
#include <QTest>

#include <nlohmann/json.hpp>

namespace diz::app::date_polls_flow {
namespace {

using diz::testing::runTask;

class DatePollsFlow : public PluginScreensFlow {
 protected:
  // Today in the open date picker, then the all-day question's time and the time picker's start.
  void pickTodayAtTheStartTime() {
    const QDate today = QDate::currentDate();
    const QByteArray day =
        QStringLiteral("datePickerDay_%1_%2_%3").arg(today.year()).arg(today.month()).arg(today.day()).toUtf8();
    tap(shown(day.constData()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return find("datePickerOk")->isEnabled(); }));
    tap(find("datePickerOk"));
    tap(shown("allDayPickTime"));
    tap(shown("timePickerOk"));
  }
};

TEST_F(DatePollsFlow, ChatAndRoomPluginDatePollsShowTheOtherMembersAnswers) {
  Member bernd;
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-termin", "bernd-termin", bernd));
  const std::string& berndToken = bernd.token;
  const QString& berndId = bernd.userId;

  // The chat with Bernd and its date poll tool.
  QString room;
  ASSERT_NO_FATAL_FAILURE(chatWithTool("Grillfreunde", bernd, QStringLiteral("doodle"), room));

  // The chat's tool strip opens it.
  ASSERT_NO_FATAL_FAILURE(openChat(room, QStringLiteral("doodle")));
  QQuickItem* screen = nullptr;
  ASSERT_NO_FATAL_FAILURE(openTool("doodlePluginScreen", screen));
  auto* doodles = screen->property("controller").value<plugins::lists::DoodleScreenController*>();
  ASSERT_NE(doodles, nullptr);
  EXPECT_EQ(doodles->roomId(), room);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !doodles->loading(); }, kWait));
  EXPECT_NE(shown("doodleEmpty"), nullptr);

  // A new date poll through the editor and the slot picker.
  tap(find("doodleAdd"));
  QQuickItem* title = shown("doodleEditorTitle");
  ASSERT_NE(title, nullptr);
  ASSERT_NO_FATAL_FAILURE(type(title, QStringLiteral("Grillabend")));
  tap(find("doodleEditorAddSlot"));
  ASSERT_NO_FATAL_FAILURE(pickTodayAtTheStartTime());
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("editorSave")->isEnabled(); }, kWait));
  tap(find("editorSave"));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return visibleTexts("doodleTitle") == QStringList{QStringLiteral("Grillabend")}; }, kWait));
  const QString doodleId = doodles->doodles()->rowAt(0).value(QStringLiteral("key")).toString();
  ASSERT_FALSE(doodleId.isEmpty());

  // Once the poll is on the server (Bernd answers what his device has received), Bernd answers
  // "Ja" on his device; Anna's card shows it as it arrives.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const nlohmann::json page =
            call("GET", "/_matrix/client/v3/rooms/" + escaped(room) + "/messages?dir=b&limit=100", berndToken);
        if (page.is_null()) return false;
        for (const auto& event : page.value("chunk", nlohmann::json::array())) {
          if (event.value("type", "") == plugins::lists::kDoodleType.toStdString()) return true;
        }
        return false;
      },
      kWait));
  const nlohmann::json answer{{"id", (doodleId + QStringLiteral(":") + berndId).toStdString()},
                              {"doodle_id", doodleId.toStdString()},
                              {"voter", berndId.toStdString()},
                              {"answers", {{"0", 2}}}};
  ASSERT_FALSE(
      call("PUT", "/_matrix/client/v3/rooms/" + escaped(room) + "/send/com.diz.doodle.answer/b1", berndToken, answer)
          .is_null());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleTexts("doodleStatus") == QStringList{QStringLiteral("Offen · 1 Person hat geantwortet")}; },
      kWait))
      << visibleTexts("doodleStatus").join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(visibleTexts("doodleNames"), QStringList{QStringLiteral("bernd-termin")});
  EXPECT_EQ(visibleTexts("doodleBest"), QStringList{QStringLiteral("Bester Termin")});
  saveShot(m_window, QStringLiteral("doodle-chat-answered"));

  // The space's room plugin, switched on and opened from the space's module page (a new space
  // invites the space bot).
  registered("space-bot");
  const QString space = runTask(rooms::createSpace(QStringLiteral("Verein"), std::nullopt), kWait);
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(space) + "/join", berndToken).is_null());
  runTask(plugins::AccountPlugins::of(*graph).activation().activate(space, QStringLiteral("doodle")), kWait);
  Router::instance().go(QStringLiteral("/space/") + space + QStringLiteral("/apps"));
  tap(shown("spaceModule_doodle"));
  // The route builds its module again once the space's full state is in.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QQuickItem* module = find("pluginHostModule");
        return module && module->property("spaceLoaded").toBool();
      },
      kWait));
  ASSERT_NE(shown("spaceDoodleListScreen"), nullptr);
  EXPECT_NE(shown("spaceDoodleEmpty"), nullptr);
  tap(find("spaceDoodleAdd"));
  QQuickItem* spaceTitle = shown("spaceDoodleEditorTitle");
  ASSERT_NE(spaceTitle, nullptr);
  ASSERT_NO_FATAL_FAILURE(type(spaceTitle, QStringLiteral("Mitgliederversammlung")));
  tap(find("spaceDoodleEditorAdd"));
  ASSERT_NO_FATAL_FAILURE(pickTodayAtTheStartTime());
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("spaceDoodleEditorSave")->isEnabled(); }, kWait));
  tap(find("spaceDoodleEditorSave"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleTexts("spaceDoodleTitle") == QStringList{QStringLiteral("Mitgliederversammlung")}; }, kWait));
  auto* spaceList =
      find("spaceDoodleListScreen")->property("controller").value<plugins::lists::SpaceDoodleListController*>();
  ASSERT_NE(spaceList, nullptr);
  const QString spaceDoodleId = spaceList->doodles()->rowAt(0).value(QStringLiteral("key")).toString();

  // The card opens the vote grid; Bernd's vote shows there once the sync brings it.
  // Once the editor page has gone, a tap on the card.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QQuickItem* editor = find("spaceDoodleEditor");
        return !editor || !editor->isVisible();
      },
      kWait));
  tap(find("spaceDoodleCardTap"));
  QQuickItem* grid = shown("spaceDoodleDetailScreen");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(textOf(find("spaceDoodleParticipants")), QStringLiteral("0 Teilnehmer"));
  const std::string voterKey = (spaceDoodleId + QStringLiteral("|") + berndId).toStdString();
  const nlohmann::json vote{{"doodle_id", spaceDoodleId.toStdString()},
                            {"answers", {2}},
                            {"voter", berndId.toStdString()}};
  ASSERT_FALSE(call("PUT",
                    "/_matrix/client/v3/rooms/" + escaped(space) + "/state/com.diz.doodle.answer/" +
                        escaped(QString::fromStdString(voterKey)),
                    berndToken, vote)
                   .is_null());
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("spaceDoodleParticipants")) == QStringLiteral("1 Teilnehmer"); },
                              kWait));
  EXPECT_EQ(findItems(m_window->contentItem(), QStringLiteral("spaceDoodleVoterName")).size(), 2);
  EXPECT_EQ(visibleTexts("spaceDoodleVoterName").last(), QStringLiteral("bernd-termin"));
  saveShot(m_window, QStringLiteral("doodle-room-plugin-grid-voted"));
}

}  // namespace
}  // namespace diz::app::date_polls_flow
