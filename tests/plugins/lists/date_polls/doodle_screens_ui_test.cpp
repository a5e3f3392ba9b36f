// The date poll screens offscreen without a QML warning: the chat's date polls over a store whose
// timeline the test fills (cards, an answer tapped, the editor with the slot picker's date, the
// all-day question and the time), the room plugin's list, editor and vote grid over an installed
// account's state, the entry that serves both openers, and the code confirmation.

#include "../fed_room.h"

#include "chatlist_fixture.h"
#include "list_screens_ui.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/lists/date_polls/doodle_screen_controller.h"
#include "plugins/lists/date_polls/space_doodle_screens.h"
#include "shots.h"

#include <QColor>
#include <QDate>
#include <QTest>

#include <gtest/gtest.h>

namespace diz::plugins::lists::doodle_screens_ui {
namespace {

using chatlist::testing::kOwn;
using chatlist::testing::roomOf;

QString s(const char* text) { return QString::fromUtf8(text); }

// Joins the account fixture, which supplies the graph and room state, with the helpers that show
// QML and find, tap and type into items.
class DoodleScreensUi : public chatlist::testing::ChatListAccountTest, protected ListScreensQml {
 protected:
  // The base set-up comes first because it provides the graph used below. The service is built and
  // installed before QML starts, so a screen finds it as soon as it is shown.
  void SetUp() override {
    ChatListAccountTest::SetUp();
    graph->roomMirror().replaceRooms({roomOf(kSpaceRoom)});
    for (const char* type : {"com.diz.doodle", "com.diz.doodle.answer", "com.diz.doodle.votes"}) {
      noState(kSpaceRoom, s(type));
    }
    // Gives the account's user level 50 in the room.
    putState(kSpaceRoom, s("m.room.power_levels"), QString(), R"({"users":{"@ich:example.org":50}})");
    doodles = std::make_unique<SpaceDoodles>(graph->roomStateAccess(), graph->roomsFacade(),
                                             plugins::AccountPlugins::of(*graph).sharedPermissions(),
                                             SpaceDoodles::Parts{[] { return std::optional<QString>(kOwn); }, {}});
    // The installed pointer does not own the service; the fixture does, and so has to withdraw it
    // before destroying it.
    setSpaceDoodlesServiceForTests(doodles.get());
    startQml();
  }
  // Runs the set-up backwards: QML ends while the service still exists, the pointer is withdrawn
  // before the object goes, and the graph from which the service was built is taken down last.
  void TearDown() override {
    finishQml();
    setSpaceDoodlesServiceForTests(nullptr);
    doodles.reset();
    ChatListAccountTest::TearDown();
  }
  // The colour a user sees in the window's top left corner, outside every dialog.
  QColor cornerColour() const { return m_window->grabWindow().pixelColor(2, 2); }
  // Picks today in the open date picker and confirms it.
  void pickToday() {
    const QDate today = QDate::currentDate();
    // The cell's name holds year, month and day without leading zeros. The bytes are kept in a
    // variable because the lookup takes a plain pointer into them.
    const QByteArray day =
        QStringLiteral("datePickerDay_%1_%2_%3").arg(today.year()).arg(today.month()).arg(today.day()).toUtf8();
    QQuickItem* cell = shown(day.constData());
    ASSERT_NE(cell, nullptr);
    tap(cell);
    // The confirm button may become enabled a little after the tap, so it is waited for. A failed
    // assertion in here ends this helper alone, and the calling test runs on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("datePickerOk")->isEnabled(); }));
    tap(item("datePickerOk"));
  }
  // The pickers have gone and the popup named is fully open, for a picture as a user sees it.
  void settled(const char* openPopup) {
    for (const char* picker : {"datePickerDialog", "allDayQuestion", "timePickerDialog"}) {
      // Goes through every popup with that name, as there may be several. If none exists the loop
      // body does not run and nothing is waited for.
      for (QObject* popup : m_window->findChildren<QObject*>(s(picker))) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !popup->property("visible").toBool(); })) << picker;
      }
    }
    // Null means that no popup is expected to stay open.
    if (openPopup) opened(openPopup);
  }
  // Writes a poll as room state with the given state key and the creator as its sender. The second
  // of the three options is a whole day because its exact text is repeated under all_day. Title
  // and creator go into the JSON unescaped, so they must not contain quotes or backslashes.
  void stateDoodle(const char* key, const char* creator, const char* title) {
    const std::string content = std::string(R"({"title":")") + title +
                                R"(","options":["2024-07-01T19:00:00","2024-07-02T00:00:00","2024-07-05T10:00:00"],)"
                                R"("creator_id":")" +
                                creator +
                                R"(","closed":false,"created_at":1717000000000,"all_day":["2024-07-02T00:00:00"]})";
    putState(kSpaceRoom, s("com.diz.doodle"), s(key), content.c_str(), s(creator));
  }
  // The state key joins poll and voter, for example "d1|@anna:x", so each person has one vote
  // entry per poll. The answers are an array by option position: [2,1,0] is yes, maybe, no, and -1
  // is no answer.
  void stateVote(const char* key, const char* user, const char* answers) {
    const std::string content =
        std::string(R"({"doodle_id":")") + key + R"(","answers":)" + answers + R"(,"voter":")" + user + R"("})";
    putState(kSpaceRoom, s("com.diz.doodle.answer"), s(key) + s("|") + s(user), content.c_str(), s(user));
  }

  const QString kSpaceRoom = s("!space:example.org");
  std::unique_ptr<SpaceDoodles> doodles;
};

// Covers the three shapes of a slot: index 0 has a start and an end, index 1 is a whole day, and
// index 2 has a start alone. A decided value refers to these indexes.
Json chatDoodle(const char* id, const char* title, const QString& creator, bool closed, std::optional<int> decided) {
  Doodle doodle;
  doodle.id = s(id);
  doodle.title = s(title);
  doodle.creator = creator;
  doodle.createdAtMicros = 1'700'000'000'000'000;
  doodle.closed = closed;
  doodle.decidedSlot = decided;
  DoodleSlot evening;
  evening.start = QDateTime(QDate(2024, 6, 3), QTime(19, 0));
  evening.end = QDateTime(QDate(2024, 6, 3), QTime(22, 0));
  DoodleSlot saturday;
  saturday.start = QDateTime(QDate(2024, 6, 8), QTime(0, 0));
  saturday.allDay = true;
  DoodleSlot sunday;
  sunday.start = QDateTime(QDate(2024, 6, 9), QTime(11, 30));
  doodle.dateSlots = {evening, saturday, sunday};
  return doodle.toJson();
}

// Here the answers are an object keyed by slot index, unlike the array used by the room plugin's
// votes. The text is parsed, so it must be valid JSON.
Json chatAnswer(const char* doodle, const QString& voter, const char* answers) {
  return Json{{"id", (s(doodle) + s(":") + voter).toStdString()},
              {"doodle_id", doodle},
              {"voter", voter.toStdString()},
              {"answers", Json::parse(answers)}};
}

TEST_F(DoodleScreensUi, TheChatsDatePollsAnswerAndTheEditorWithTheSlotPicker) {
  fed::FedRoom room;
  // The polls and answers are put into the room before the store is created, so the screen meets a
  // filled timeline when it gets the store.
  room.add(kDoodleType, fed::kMe, chatDoodle("d1", "Grillabend", fed::kMe, false, std::nullopt), 10);
  room.add(kDoodleType, fed::kOther, chatDoodle("d2", "Kinoabend", fed::kOther, true, 2), 11);
  // Four people answer alike, yes to slot 1 and maybe to slot 0. That makes slot 1 the best date,
  // and the fourth name exceeds the three that are written out.
  for (const char* voter : {"@anna:fake.test", "@bernd:fake.test", "@carl:fake.test", "@dora:fake.test"}) {
    room.add(kDoodleAnswerType, s(voter), chatAnswer("d1", s(voter), R"({"1":2,"0":1})"), 20);
  }
  room.add(kDoodleAnswerType, fed::kOther, chatAnswer("d2", fed::kOther, R"({"2":2})"), 21);
  TimelineStoreParts parts = room.announcingParts();
  auto store = std::make_shared<DoodleRoomStore>(fed::kRoom, parts);

  // The room id is left empty so that the screen stays in its loading state until the test hands
  // its own store to the controller.
  QQuickItem* screen = show("DoodlePluginScreen { anchors.fill: parent; roomId: \"\" }", "doodlePluginScreen", {});
  ASSERT_NE(screen, nullptr);
  auto* controller = screen->property("controller").value<DoodleScreenController*>();
  ASSERT_NE(controller, nullptr);
  EXPECT_NE(shown("doodleLoading"), nullptr) << "no store yet";
  controller->setStore(store);
  ASSERT_TRUE(QTest::qWaitFor([&] { return findItems(m_window->contentItem(), s("doodleTitle")).size() == 2; }));
  EXPECT_EQ(textOf(item("doodleTitle")), s("Grillabend"));
  EXPECT_EQ(textOf(item("doodleStatus")), s("Offen · 4 Personen haben geantwortet"));
  EXPECT_EQ(textOf(item("doodleBest")), s("Bester Termin"));
  QStringList names;
  // A names line can exist without being visible, so the hidden ones are skipped. The names shown
  // are taken from the user ids: "@anna:fake.test" reads "anna".
  for (QQuickItem* line : findItems(m_window->contentItem(), s("doodleNames"))) {
    if (line->isVisible()) names << textOf(line);
  }
  EXPECT_TRUE(names.contains(s("anna, bernd, carl +1"))) << names.join(s(" | ")).toStdString();
  EXPECT_TRUE(item("doodleDecided") != nullptr);
  saveShot(m_window, s("doodle-chat-screen"));

  // The own "Ja" on the first slot is written and shows selected.
  tap(item("doodleAnswerYes"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !room.sent.isEmpty(); }));
  EXPECT_EQ(room.sent.last().first, kDoodleAnswerType);

  // A new poll: the title, then a slot from the picker: today, all day. In the dark theme the
  // editor's veil and the picker's above it darken the screen's corner; neither lightens it.
  const QColor bare = cornerColour();
  tap(item("doodleAdd"));
  ASSERT_NE(shown("doodleEditorTitle"), nullptr);
  opened("doodleEditor");
  const QColor belowOne = cornerColour();
  EXPECT_LT(belowOne.lightness(), bare.lightness())
      << belowOne.name(QColor::HexArgb).toStdString() << " over " << bare.name(QColor::HexArgb).toStdString();
  EXPECT_FALSE(item("editorSave")->isEnabled());
  type(item("doodleEditorTitle"), s("Wanderung"));
  tap(item("doodleEditorAddSlot"));
  opened("datePickerDialog");
  const QColor belowTwo = cornerColour();
  EXPECT_LT(belowTwo.lightness(), belowOne.lightness())
      << belowTwo.name(QColor::HexArgb).toStdString() << " over " << belowOne.name(QColor::HexArgb).toStdString();
  // Lightness runs from 0 to 255, so this bound asks for a nearly black corner and not merely a
  // darker one.
  EXPECT_LT(belowTwo.lightness(), 40) << "the dark screen stays dark below two dialogs";
  pickToday();
  ASSERT_NE(shown("allDayWhole"), nullptr);
  EXPECT_EQ(textOf(item("allDayWhole")), s("Ganztägig"));
  // Popups are plain objects and not visual items, so they are searched among the window's
  // children and read through their properties.
  QObject* dates = m_window->findChild<QObject*>(s("datePickerDialog"));
  QObject* question = m_window->findChild<QObject*>(s("allDayQuestion"));
  ASSERT_TRUE(dates && question);
  // Waits for both halves of the change, the date picker gone and the question fully open, so that
  // the picture shows one dialog.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !dates->property("visible").toBool() && question->property("opened").toBool(); }));
  saveShot(m_window, s("doodle-chat-all-day-question"));
  tap(item("allDayWhole"));
  // Choosing the whole day finishes the slot without a time picker.
  ASSERT_TRUE(QTest::qWaitFor([&] { return controller->editorSlots().size() == 1; }));
  // A second one with a time.
  tap(item("doodleEditorAddSlot"));
  pickToday();
  tap(shown("allDayPickTime"));
  ASSERT_NE(shown("timePickerOk"), nullptr);
  // The chat editor proposes 19:00, whereas the room plugin's editor further down proposes 10:00.
  EXPECT_EQ(item("timePickerHours")->property("currentIndex").toInt(), 19);
  tap(item("timePickerOk"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return controller->editorSlots().size() == 2; }));
  // The date part depends on the day the test runs, so just the time at the end is compared.
  EXPECT_TRUE(controller->editorSlots().at(1).endsWith(s(" · 19:00")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("editorSave")->isEnabled(); }));
  settled("doodleEditor");
  saveShot(m_window, s("doodle-chat-editor"));
  // The answer tapped earlier is already among the sent events, so the write of the poll is
  // recognised by the number growing.
  const qsizetype before = room.sent.size();
  tap(item("editorSave"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return room.sent.size() > before; }));
  EXPECT_EQ(room.sent.last().first, kDoodleType);
  EXPECT_EQ(room.sent.last().second["title"], "Wanderung");
  // The third card appears because the saved poll returns through the timeline to the store.
  ASSERT_TRUE(QTest::qWaitFor([&] { return findItems(m_window->contentItem(), s("doodleTitle")).size() == 3; }));
}

TEST_F(DoodleScreensUi, TheRoomPluginsListEditorAndVoteGrid) {
  // With these two votes the yes counts are 2, 1 and 0: both choose the first option, and Bernd
  // alone the second. The first total is therefore the single best one.
  stateDoodle("d1", "@ich:example.org", "Team-Meeting");
  stateVote("d1", "@anna:x", "[2,1,0]");
  stateVote("d1", "@bernd:x", "[2,2,-1]");
  QQuickItem* screen =
      show("SpaceDoodleListScreen { anchors.fill: parent; roomId: host.room }", "spaceDoodleListScreen", kSpaceRoom);
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(shown("spaceDoodleTitle"), nullptr);
  EXPECT_EQ(textOf(item("spaceDoodleTitle")), s("Team-Meeting"));
  EXPECT_EQ(textOf(item("spaceDoodleLine")), s("3 Optionen · 01.07.2024 – 05.07.2024"));
  EXPECT_TRUE(item("spaceDoodleMenu")->isVisible());
  saveShot(m_window, s("doodle-room-plugin-list"));

  // A new poll through the editor page: the title and one option at a time.
  tap(item("spaceDoodleAdd"));
  ASSERT_NE(shown("spaceDoodleEditor"), nullptr);
  ASSERT_NE(shown("spaceDoodleEditorNoOptions"), nullptr);
  // Without a title and an option the poll cannot be saved; both are supplied below before the
  // button is enabled.
  EXPECT_FALSE(item("spaceDoodleEditorSave")->isEnabled());
  type(item("spaceDoodleEditorTitle"), s("Grillabend"));
  tap(item("spaceDoodleEditorAdd"));
  pickToday();
  tap(shown("allDayPickTime"));
  ASSERT_NE(shown("timePickerOk"), nullptr);
  EXPECT_EQ(item("timePickerHours")->property("currentIndex").toInt(), 10);
  tap(item("timePickerOk"));
  ASSERT_NE(shown("spaceDoodleEditorOptionTime"), nullptr);
  EXPECT_EQ(textOf(item("spaceDoodleEditorOptionTime")), s("10:00"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("spaceDoodleEditorSave")->isEnabled(); }));
  settled("spaceDoodleEditorPage");
  saveShot(m_window, s("doodle-room-plugin-editor"));
  tap(item("spaceDoodleEditorSave"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return findItems(m_window->contentItem(), s("spaceDoodleTitle")).size() == 2; }));
  // Asks the service as well as the screen, so the new poll is known to be in the room's state and
  // not merely drawn.
  EXPECT_EQ(doodles->readSpaceDoodles(kSpaceRoom).size(), 2);

  QQuickItem* grid = show("SpaceDoodleDetailScreen { anchors.fill: parent; roomId: host.room; doodleId: \"d1\" }",
                          "spaceDoodleDetailScreen", kSpaceRoom);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(textOf(item("spaceDoodleParticipants")), s("2 Teilnehmer"));
  QList<QQuickItem*> names = findItems(m_window->contentItem(), s("spaceDoodleVoterName"));
  // Two people have voted, yet the grid has three names: the user's own row comes first, marked
  // "(Du)", even without a vote, so that there is something to tap.
  ASSERT_EQ(names.size(), 3);
  EXPECT_EQ(textOf(names.first()), s("ich (Du)"));
  QList<QQuickItem*> totals = findItems(m_window->contentItem(), s("spaceDoodleTotal"));
  // There is one total for each of the poll's three options.
  ASSERT_EQ(totals.size(), 3);
  EXPECT_EQ(totals.at(0)->property("best").toBool(), true);
  EXPECT_EQ(totals.at(1)->property("best").toBool(), false);
  EXPECT_TRUE(item("spaceDoodleDetailMenu")->isVisible()) << "the creator's open poll";
  // The own cell of the third option: no answer → yes.
  QQuickItem* own = item("spaceDoodleOwnRow");
  ASSERT_NE(own, nullptr);
  // The cell is searched inside the user's own row, so the tap cannot land on another voter's cell
  // for the same option.
  QQuickItem* third = findItem(own, s("spaceDoodleCell_2"));
  ASSERT_NE(third, nullptr);
  tap(third);
  // One tap on an unanswered cell goes from -1 to 2, a yes. The result is read from the service by
  // user and then by option index, which shows that the vote was stored.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return doodles->readSpaceDoodleVotes(kSpaceRoom, s("d1")).value(kOwn).value(2) == 2; }));
  saveShot(m_window, s("doodle-room-plugin-grid"));
}

// The property that is set decides the screen: spaceId leads to the room plugin's list, roomId to
// the chat's polls. Each half also checks that the other screen was not created.
TEST_F(DoodleScreensUi, OneEntryServesTheChatToolAndTheRoomPlugin) {
  stateDoodle("d1", "@anna:x", "Team-Meeting");
  ASSERT_NE(show("DoodleScreen { anchors.fill: parent; spaceId: host.room }", "doodleScreen", kSpaceRoom), nullptr);
  ASSERT_NE(shown("spaceDoodleListScreen"), nullptr);
  EXPECT_EQ(item("doodlePluginScreen"), nullptr);
  ASSERT_NE(show("DoodleScreen { anchors.fill: parent; roomId: host.room }", "doodleScreen", s("!chat:example.org")),
            nullptr);
  ASSERT_NE(shown("doodlePluginScreen"), nullptr);
  EXPECT_EQ(item("spaceDoodleListScreen"), nullptr);
}

TEST_F(DoodleScreensUi, TheDatePickerKeepsToItsRangeAndTheTimePickerToItsStart) {
  nextCase();
  // The host records the outcome in one text property: the date when a day is picked, "none" when
  // the dialog is dismissed. The three dates passed in are the preselected day, the first allowed
  // day and the last one.
  ASSERT_NE(showElement("import Vynora.Elements",
                        "property string picked\n"
                        "DatePickerDialog { id: dates; onPicked: (y, m, d) => host.picked = y + \"-\" + m + \"-\" + d;"
                        " onDismissed: host.picked = \"none\" }\n"
                        "function ask() { dates.pickDate(\"2024-06-20\", \"2024-06-10\", \"2024-07-05\") }\n"
                        "Item { objectName: \"anchor\" }",
                        "anchor"),
            nullptr);
  // The host window stands for the screen that asks for a day.
  QMetaObject::invokeMethod(m_window, "ask");
  // The dialog opens on the month of the preselected day. The limits work on two levels: paging
  // stops at the months of the first and last day, and within the first month the days before the
  // 10th are disabled.
  ASSERT_NE(shown("datePickerDay_2024_6_20"), nullptr);
  EXPECT_FALSE(item("datePickerPrevious")->isEnabled()) << "the first day's month";
  EXPECT_TRUE(item("datePickerNext")->isEnabled());
  // A day before the first cannot be chosen; one inside can.
  EXPECT_FALSE(item("datePickerDay_2024_6_9")->isEnabled());
  EXPECT_TRUE(item("datePickerDay_2024_6_10")->isEnabled());
  EXPECT_EQ(m_window->findChild<QObject*>(s("datePickerDialog"))->property("chosenDay").toInt(), 20);
  tap(item("datePickerDay_2024_6_12"));
  EXPECT_EQ(m_window->findChild<QObject*>(s("datePickerDialog"))->property("chosenDay").toInt(), 12);
  // Turning to July does not alter the choice made in June, so confirming there still returns 12
  // June.
  tap(item("datePickerNext"));
  ASSERT_NE(shown("datePickerDay_2024_7_5"), nullptr);
  EXPECT_FALSE(item("datePickerNext")->isEnabled()) << "the last day's month";
  tap(item("datePickerOk"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->property("picked").toString() == s("2024-6-12"); }));
  // The same dialog is opened a second time. The text still holds the date from the first round,
  // so "none" can come only from the cancel.
  QMetaObject::invokeMethod(m_window, "ask");
  ASSERT_NE(shown("datePickerCancel"), nullptr);
  tap(item("datePickerCancel"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->property("picked").toString() == s("none"); }));

  nextCase();
  // The handler joins hour and minute as plain numbers, without padding. The dialog is asked to
  // start at 19:00.
  ASSERT_NE(showElement("import Vynora.Elements",
                        "property string picked\n"
                        "TimePickerDialog { id: times; onPicked: (h, m) => host.picked = h + \":\" + m }\n"
                        "function ask() { times.pickTime(19, 0) }\n"
                        "Item { objectName: \"anchor\" }",
                        "anchor"),
            nullptr);
  QMetaObject::invokeMethod(m_window, "ask");
  ASSERT_NE(shown("timePickerOk"), nullptr);
  // The minutes' wheel turned to 45 from the keyboard: Tab into it, then the arrow key.
  QQuickItem* minutes = item("timePickerMinutes");
  ASSERT_TRUE(diz::testing::tabInto(m_window, minutes));
  // Each key press moves the wheel by one minute, so 45 presses lead from 0 to 45. The hour wheel
  // is not touched, which is why the result is 19:45.
  for (int step = 0; step < 45; ++step) diz::testing::pressKey(m_window, Qt::Key_Down);
  ASSERT_EQ(minutes->property("currentIndex").toInt(), 45);
  tap(item("timePickerOk"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->property("picked").toString() == s("19:45"); }));
}

TEST_F(DoodleScreensUi, TheCodeConfirmationAnswersOnlyForTheShownCode) {
  nextCase();
  // The answers are collected with concat, which builds a new array, because a QML property
  // reports a change when it is assigned and not when its array is altered in place. The subject
  // passed in comes back with the answer, so a caller can tell what was confirmed.
  ASSERT_NE(showElement("import Vynora.PluginModules",
                        "property var answers: []\n"
                        "CodeConfirmDialog { id: confirm; objectName: \"confirm\"; "
                        "onAnswered: (subject, yes) => host.answers = host.answers.concat([subject + \":\" + yes]) }\n"
                        "function ask() { confirm.confirmWithCode(\"liste\", \"Löschen\", \"Liste löschen?\", "
                        "\"Alle Einträge gehen verloren.\") }\n"
                        "Item { objectName: \"anchor\" }",
                        "anchor"),
            nullptr);
  // The first round cancels and the second confirms, both on the same dialog, so the second also
  // shows that it can be used again after a cancel.
  for (const bool typeTheCode : {false, true}) {
    // The host window stands for the screen that asks for the code.
    QMetaObject::invokeMethod(m_window, "ask");
    ASSERT_NE(shown("codeConfirmField"), nullptr);
    EXPECT_EQ(textOf(item("codeConfirmHeading")), s("Bestätigungscode"));
    EXPECT_EQ(textOf(item("codeConfirmOk")), s("Löschen"));
    EXPECT_EQ(item("codeConfirmField")->property("maximumLength").toInt(), 6);
    const QString code = textOf(item("codeConfirmCode"));
    ASSERT_EQ(code.size(), 6);
    // A code of at least 100000 has six digits without a leading zero, so the "000000" typed next
    // can never be the right one.
    EXPECT_GE(code.toInt(), 100000);
    type(item("codeConfirmField"), s("000000"));
    EXPECT_FALSE(item("codeConfirmOk")->isEnabled());
    if (typeTheCode) {
      // The field already holds its maximum of six characters, so the button becomes enabled only
      // if the typed code replaces them.
      type(item("codeConfirmField"), code);
      ASSERT_TRUE(item("codeConfirmOk")->isEnabled());
      tap(item("codeConfirmOk"));
    } else {
      tap(item("codeConfirmCancel"));
    }
    // The field is looked up afresh on each try, and both a missing and a hidden one count as
    // closed. The next round must not open the dialog before that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !item("codeConfirmField") || !item("codeConfirmField")->isVisible(); }));
  }
  // A cancel is reported as well, as false, so the caller gets exactly one answer per question.
  // The refused "000000" leaves no entry.
  EXPECT_EQ(m_window->property("answers").toStringList(), (QStringList{s("liste:false"), s("liste:true")}));
}

}  // namespace
}  // namespace diz::plugins::lists::doodle_screens_ui
