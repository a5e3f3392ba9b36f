// The attendance screens offscreen without a QML warning, pressed as a user presses them, over the
// installed account's state: a list's screen with its sessions, the sheet, the series dialog, the
// numbers and the settings; the overview of a space with its cards, the form and the code dialog.

#include "backend/composition/account_graph.h"
#include "backend/mirror/room_mirror.h"
#include "base/diz_error.h"
#include "chatlist_fixture.h"
#include "coroutine_gate.h"
#include "plugins/attendance/attendance_index.h"
#include "plugins/attendance/attendance_records.h"
#include "plugins/attendance/attendance_screens.h"
#include "plugins/framework/screens/plugin_labels.h"
#include "qml_fixture.h"
#include "shots.h"
#include "ui/app_language.h"
#include "ui/snack_bar.h"
#include "window_input.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace diz::plugins::attendance::screens_ui {
namespace {

// Decodes the literal as UTF-8, the encoding in which the state contents and the ids below are
// written.
QString s(const char* text) { return QString::fromUtf8(text); }

const QString kSpace = s("!verein:x");
const QString kChannel = s("!halle:x");

// Joins an account whose server state the test writes itself with a QML window that collects
// warnings. The start is the same for each test: the own user moderates a space with one list,
// "l1", with the guest Gina and two sessions, "t1" that she attended and "t2" that nobody did.
class AttendanceScreensUi : public chatlist::testing::ChatListAccountTest, protected diz::testing::QmlScreens {
 protected:
  // The account has to stand before the rooms and the state are put into it, and the QML starts
  // last, so that a screen finds everything in place when it first reads.
  void SetUp() override {
    ChatListAccountTest::SetUp();
    ui::setCurrentLanguage(ui::AppLanguage::german);
    backend::DizRoom space = chatlist::testing::roomOf(kSpace);
    space.isSpace = true;
    // 50 is the lowest level that may edit, mark and see the numbers, so the default user gets the
    // full screens. The test of a plain member replaces this room with one at level 0.
    space.ownPowerLevel = 50;
    space.powerLevelKnown = true;
    backend::DizRoom channel = chatlist::testing::roomOf(kChannel);
    channel.name = s("Halle");
    graph->roomMirror().replaceRooms({space, channel});
    // Declares the types without state first, since the list and session types named here are
    // filled further down.
    for (const QString& type : {kAttendanceListType, kAttendanceSessionType, s("com.diz.role"),
                                s("com.diz.member_roles"), s("com.diz.role_config"), s("com.diz.section")}) {
      noState(kSpace, type);
    }
    // In a room's power levels the "events" entry overrides "state_default" for its type. That one
    // type may be written from level 0 on, while other state needs 50, which the own user just
    // has.
    putState(kSpace, s("m.room.power_levels"), QString(),
             R"({"users":{"@ich:example.org":50},"events":{"com.diz.anwesenheit.termin":0},"state_default":50})");
    // Self check-in is on and the statistics are not public, so a plain member may tick but not
    // see the numbers. Gina is kept in the list itself and not as a user, which is why her id
    // begins with "custom::".
    putState(kSpace, kAttendanceListType, s("l1"),
             R"({"name":"Training","target_type":"channel","target_id":"!halle:x","self_check_in":true,)"
             R"("stats_public":false,"order":0,"custom_members":{"custom::g1":"Gina"},"min_view_level":0,)"
             R"("allowed_roles":[]})");
    // Monday the 16th is later than Wednesday the 11th below, so with the latest first "t1" stands
    // above "t2" although its weekday comes earlier.
    putState(
        kSpace, kAttendanceSessionType, s("t1"),
        R"({"liste_id":"l1","title":"Montag","date":"2026-03-16T17:00:00.000Z","present_members":["custom::g1"]})");
    putState(kSpace, kAttendanceSessionType, s("t2"),
             R"({"liste_id":"l1","title":"Mittwoch","date":"2026-03-11T17:00:00.000Z","present_members":[]})");
    startQml();
  }
  // The screens go before the account, because they read from the graph that the base class takes
  // down.
  void TearDown() override {
    finishQml();
    ChatListAccountTest::TearDown();
  }

  // Puts one QML element on the screen under the app's colours and returns its item by object
  // name. A null result means that the element did not come up, so each caller checks it before
  // going on.
  QQuickItem* show(const QByteArray& element, const char* name) {
    nextCase();
    QQuickItem* screen = showElement("import QtQuick.Controls.Material\nimport Vynora.Attendance\nimport Vynora.Shared",
                                     element, name, look(), {});
    // A tall, narrow window like a phone's. The taps at y = 4 rely on this height, which leaves
    // room above the open sheet.
    if (m_window) m_window->resize(480, 900);
    return screen;
  }
  // A second moderator, "@mod:example.org", who writes lists and sessions beside the own user.
  void moderatorBeside() {
    // Written under the same type and empty state key as in SetUp, so it takes the place of the
    // first levels. The own user therefore has to be named again to keep level 50.
    putState(kSpace, s("m.room.power_levels"), QString(),
             R"({"users":{"@ich:example.org":50,"@mod:example.org":50},"events":{"com.diz.anwesenheit.termin":0},)"
             R"("state_default":50})");
  }
  // Looks once and does not wait. The result may be null or hidden, which makes this the one to
  // use for items that are expected to be absent or invisible.
  QQuickItem* item(const char* name) const { return findInWindow(m_window, QString::fromUtf8(name)); }
  // Waits until the item exists and is visible, running the event loop meanwhile. A timeout is
  // reported but does not stop the test, and the return value can then still be null.
  QQuickItem* shown(const QString& name) {
    QQuickItem* found = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] {
      found = findInWindow(m_window, name);
      return found && found->isVisible();
    })) << name.toStdString();
    return found;
  }
  QQuickItem* shown(const char* name) { return shown(QString::fromUtf8(name)); }
  // A fatal failure in a helper leaves only the helper, not the test that called it. The checks
  // that follow a tap have to show whether it worked.
  void tap(QQuickItem* target) const { ASSERT_TRUE(diz::testing::clickThrough(m_window, target)); }
  void type(QQuickItem* field, const QString& text) const {
    ASSERT_TRUE(diz::testing::typeThrough(m_window, field, text));
  }
  // Skips hidden items, so that delegates which exist but are not shown do not count. The texts
  // come in the order of the item tree, which need not be the order on the screen once rows have
  // been inserted.
  QStringList visibleTexts(const char* name) const {
    QStringList texts;
    for (QQuickItem* found : findItems(m_window->contentItem(), QString::fromUtf8(name))) {
      if (found->isVisible()) texts << textOf(found);
    }
    return texts;
  }
  // A popup is no item of the visual tree, so it is looked up as an object. "opened" turns true
  // only after the opening animation has ended and turns false as soon as the closing one begins,
  // so a false here does not yet mean that the popup has left the screen. An unknown name fails at
  // once without waiting.
  bool opened(const char* popupName, bool open = true) {
    QObject* popup = m_window->findChild<QObject*>(QString::fromUtf8(popupName));
    return popup && QTest::qWaitFor([&] { return popup->property("opened").toBool() == open; });
  }
  // A press held on the item until the popup asks, then let go.
  void holdUntil(QQuickItem* target, const char* popupName) {
    // The wait between press and release runs the event loop, which lets the long press ripen
    // while the button is down. Releasing first would make it an ordinary tap, which opens the
    // session or ticks the row. Callers wrap this in ASSERT_NO_FATAL_FAILURE, as its own
    // assertions end only this helper.
    ASSERT_NE(target, nullptr);
    const QPoint middle = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, middle);
    ASSERT_TRUE(opened(popupName));
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, middle);
  }
  // The popup has closed, its dimming too.
  bool gone(const char* popupName) {
    // Waits for "visible" and not for "opened", because the dimmed background still catches
    // presses while the closing animation runs. It is the one to use when the next step presses
    // something underneath.
    QObject* popup = m_window->findChild<QObject*>(QString::fromUtf8(popupName));
    return popup && QTest::qWaitFor([&] { return !popup->property("visible").toBool(); });
  }
  // Looks at both places where warnings gather, those of the QML engine and those captured from
  // the log. Nothing is cleared, so a warning shows up at the first step checked after it arose,
  // and the step's name narrows down where.
  void noWarningsYet(const char* step) {
    EXPECT_TRUE(m_qmlWarnings.isEmpty()) << step << ": " << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(m_capture->warnings().isEmpty())
        << step << ": " << m_capture->warnings().join(QLatin1Char('\n')).toStdString();
  }

 private:
  // Lines of QML that go into the shown element, binding the Material colours to the app's theme,
  // so that the shots look like the app.
  static QByteArray look() {
    return "Material.theme: Theme.lightTheme ? Material.Light : Material.Dark\nMaterial.primary: Theme.surface\n"
           "Material.foreground: Theme.textPrimary\nMaterial.background: Theme.background\n"
           "Material.accent: Theme.primary";
  }
};

TEST_F(AttendanceScreensUi, TheListsScreenShowsItsCardsAndTheFormOffersChannelsAndSections) {
  QQuickItem* page =
      show("AttendanceListsScreen { anchors.fill: parent; spaceId: \"!verein:x\" }", "attendanceListsScreen");
  ASSERT_NE(page, nullptr);
  // The screen fills itself asynchronously, so the first look has to wait for the card.
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("attendanceListCardName") == QStringList{s("Training")}; }));
  EXPECT_EQ(visibleTexts("attendanceListCardTarget"), QStringList{s("Channel: Halle")});
  noWarningsYet("lists");
  tap(shown("attendanceListsAdd"));
  ASSERT_NE(shown("attendanceEditorName"), nullptr);
  // SetUp gave the space no state of the section type, so this kind has nothing to offer and the
  // form must say so.
  tap(shown("attendanceEditorKind_section"));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return visibleTexts("attendanceEditorEmpty") == QStringList{s("Noch keine Bereiche")}; }));
  tap(shown("attendanceEditorKind_channel"));
  // The channel is no child of the space here.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return visibleTexts("attendanceEditorEmpty") == QStringList{s("Noch keine Channels")}; }));
  noWarningsYet("form");
  tap(shown("attendanceEditorBack"));
  // The code dialog: a blank before the code does not confirm (one after it is the seventh
  // character, which the field cuts), an earlier opening's code means nothing.
  tap(shown("attendanceListCardDelete"));
  ASSERT_TRUE(opened("codeConfirmDialog"));
  noWarningsYet("code");
  QQuickItem* code = shown("codeConfirmCode");
  const QString first = textOf(code);
  ASSERT_EQ(first.size(), 6);
  // The blank takes one of the six places: with the code 123456 the field holds " 12345". The code
  // is then neither complete nor equal, and OK stays off.
  type(shown("codeConfirmField"), s(" ") + first);
  EXPECT_EQ(item("codeConfirmField")->property("text").toString(), s(" ") + first.left(5));
  EXPECT_FALSE(item("codeConfirmOk")->isEnabled());
  saveShot(m_window, s("attendance-code-ui"));
  tap(shown("codeConfirmCancel"));
  ASSERT_TRUE(opened("codeConfirmDialog", false));
  tap(shown("attendanceListCardDelete"));
  ASSERT_TRUE(opened("codeConfirmDialog"));
  const QString second = textOf(code);
  // The extra character is cut before the comparison, so the field holds exactly the code and OK
  // turns on.
  type(shown("codeConfirmField"), second + s("7"));
  EXPECT_EQ(item("codeConfirmField")->property("text").toString(), second) << "cut to six";
  EXPECT_TRUE(item("codeConfirmOk")->isEnabled());
  if (first != second) {
    tap(shown("codeConfirmCancel"));
    ASSERT_TRUE(opened("codeConfirmDialog", false));
    tap(shown("attendanceListCardDelete"));
    ASSERT_TRUE(opened("codeConfirmDialog"));
    type(shown("codeConfirmField"), second);
    // The expectation is computed, since the code of the third opening can by chance equal the
    // second one. In that case the typed code is the valid one and OK is rightly enabled.
    EXPECT_EQ(item("codeConfirmOk")->isEnabled(), textOf(code) == second) << "an earlier opening's code";
  }
  // The dialog is open here whether or not the block above ran, because that block ends with a new
  // opening.
  tap(shown("codeConfirmCancel"));
  ASSERT_TRUE(opened("codeConfirmDialog", false));
  EXPECT_EQ(visibleTexts("attendanceListCardName"), QStringList{s("Training")}) << "cancel deletes nothing";
}

// The overview stays open throughout. Each change is put into the state first and announced
// afterwards, because the screen reads again on the signal and would otherwise find the old
// content.
TEST_F(AttendanceScreensUi, TheOpenOverviewFollowsListsThatAnotherModeratorAddsAndDeletes) {
  moderatorBeside();
  QQuickItem* page =
      show("AttendanceListsScreen { anchors.fill: parent; spaceId: \"!verein:x\" }", "attendanceListsScreen");
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("attendanceListCardName") == QStringList{s("Training")}; }));
  // Its order of 1 places the new list behind Training, which has 0.
  putState(kSpace, kAttendanceListType, s("l2"),
           R"({"name":"Kurs","target_type":"channel","target_id":"!halle:x","self_check_in":false,)"
           R"("stats_public":false,"order":1,"custom_members":{},"min_view_level":0,"allowed_roles":[]})",
           s("@mod:example.org"));
  emit graph->roomMirror().roomChanged({kSpace, {kAttendanceListType}});
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return visibleTexts("attendanceListCardName") == (QStringList{s("Training"), s("Kurs")});
  })) << visibleTexts("attendanceListCardName").join(s(", ")).toStdString();
  // State in a room cannot be removed, only replaced. Empty content is how a deleted list looks,
  // and its card has to go.
  putState(kSpace, kAttendanceListType, s("l1"), "{}", s("@mod:example.org"));
  emit graph->roomMirror().roomChanged({kSpace, {kAttendanceListType}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("attendanceListCardName") == QStringList{s("Kurs")}; }))
      << visibleTexts("attendanceListCardName").join(s(", ")).toStdString();
  noWarningsYet("followed lists");
}

TEST_F(AttendanceScreensUi, AnUnknownSpaceShowsSpaceNotFoundWithoutTheAddButton) {
  QQuickItem* page =
      show("AttendanceListsScreen { anchors.fill: parent; spaceId: \"!fremd:x\" }", "attendanceListsScreen");
  ASSERT_NE(page, nullptr);
  // The space is not among the mirrored rooms. Waiting for the message first makes sure that the
  // screen has decided before the missing button is checked, as a button that is not there yet
  // would pass too.
  EXPECT_EQ(textOf(shown("attendanceListsNoSpace")), s("Space not found"));
  EXPECT_FALSE(item("attendanceListsAdd")->isVisible());
}

// Walks through the whole screen in one go and checks for warnings at the parts it opens. Each
// dialog is closed before the next control is pressed, since an open one would take the press.
TEST_F(AttendanceScreensUi, TheScreenShowsSessionsTheSheetTheSeriesDialogTheNumbersAndTheSettings) {
  QQuickItem* page =
      show("AttendanceScreen { anchors.fill: parent; spaceId: \"!verein:x\"; listeId: \"l1\" }", "attendanceScreen");
  ASSERT_NE(page, nullptr);
  // The controller is taken from the page's own property, so the test looks at the same object
  // that the QML is bound to.
  auto* screen = page->property("controller").value<AttendanceScreenController*>();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->loading(); }));
  noWarningsYet("screen");
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("attendanceSessionTitle").size() == 2; }));
  EXPECT_EQ(visibleTexts("attendanceSessionTitle"), (QStringList{s("Montag"), s("Mittwoch")}));
  // The own user and the guest Gina.
  EXPECT_EQ(visibleTexts("attendanceSessionCount"), (QStringList{s("1/2"), s("0/2")}));
  saveShot(m_window, s("attendance-screen-ui"));
  tap(shown("attendanceSessionCard_t1"));
  ASSERT_TRUE(opened("attendanceSessionSheet"));
  EXPECT_EQ(textOf(shown("attendanceSheetCount")), s("1/2"));
  EXPECT_TRUE(shown("attendanceSheetAddGuest")->isVisible());
  noWarningsYet("sheet");
  saveShot(m_window, s("attendance-sheet-ui"));
  // A press above the sheet closes it.
  QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, QPoint(m_window->width() / 2, 4));
  ASSERT_TRUE(opened("attendanceSessionSheet", false));
  tap(shown("attendanceAddSession"));
  ASSERT_TRUE(opened("attendanceSeriesDialog"));
  // The weekday buttons belong to the weekly mode; seeing the seventh proves that the row came up
  // to its end.
  tap(shown("attendanceSeriesMode_weekly"));
  ASSERT_NE(shown("attendanceSeriesDay_7"), nullptr);
  tap(shown("attendanceSeriesStart"));
  ASSERT_TRUE(opened("datePickerDialog"));
  noWarningsYet("series");
  saveShot(m_window, s("attendance-series-ui"));
  // The date picker lies over the series dialog, so it has to be closed first, or the press on the
  // dialog's cancel would not arrive.
  tap(shown("datePickerCancel"));
  ASSERT_TRUE(opened("datePickerDialog", false));
  tap(shown("attendanceSeriesCancel"));
  ASSERT_TRUE(opened("attendanceSeriesDialog", false));
  tap(shown("attendanceTabStats"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("attendanceStatsCount").size() == 2; }));
  // Gina came to one of two sessions, which makes 50%, and the own user to none, which makes 0%.
  // The numbers are visible although the list does not publish them, because level 50 may see them
  // anyway.
  EXPECT_EQ(visibleTexts("attendanceStatsPercent"), (QStringList{s("50%"), s("0%")}));
  saveShot(m_window, s("attendance-statistics-ui"));
  tap(shown("attendanceSettings"));
  ASSERT_TRUE(opened("attendanceSettingsDialog"));
  noWarningsYet("settings");
  saveShot(m_window, s("attendance-settings-ui"));
}

TEST_F(AttendanceScreensUi, TheOpenScreenAndSheetFollowTicksSessionsAndSettingsOthersWrite) {
  moderatorBeside();
  QQuickItem* page =
      show("AttendanceScreen { anchors.fill: parent; spaceId: \"!verein:x\"; listeId: \"l1\" }", "attendanceScreen");
  ASSERT_NE(page, nullptr);
  auto* screen = page->property("controller").value<AttendanceScreenController*>();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("attendanceSessionCount").size() == 2; }));
  tap(shown("attendanceSessionCard_t2"));
  ASSERT_TRUE(opened("attendanceSessionSheet"));
  // Pins the starting point: without it a sheet that already showed 1/2 would pass the check after
  // the change.
  EXPECT_EQ(textOf(shown("attendanceSheetCount")), s("0/2"));

  // Another moderator ticks the guest in the open session: the sheet and the card follow.
  putState(kSpace, kAttendanceSessionType, s("t2"),
           R"({"liste_id":"l1","title":"Mittwoch","date":"2026-03-11T17:00:00.000Z","present_members":["custom::g1"]})",
           s("@mod:example.org"));
  emit graph->roomMirror().roomChanged({kSpace, {kAttendanceSessionType}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(item("attendanceSheetCount")) == s("1/2"); }))
      << textOf(item("attendanceSheetCount")).toStdString();
  // Each row has a tick of the same object name, so the search starts at the guest's row and not
  // at the window.
  QQuickItem* guestTick = findItem(shown("attendanceSheetRow_custom::g1"), s("attendanceSheetTick"));
  ASSERT_NE(guestTick, nullptr);
  EXPECT_TRUE(guestTick->property("checked").toBool());
  // The own tick then builds on it: both stay.
  tap(shown("attendanceSheetRow_@ich:example.org"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(item("attendanceSheetCount")) == s("2/2"); }));
  // The sheet may count the own tick before the write is through, as the failing tick in the next
  // test shows. The session kept by the screen is therefore waited for separately, and it must
  // hold both members.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    const std::optional<AttendanceSession> written = screen->session(s("t2"));
    return written && written->presentMembers.size() == 2;
  }));
  EXPECT_TRUE(screen->session(s("t2"))->presentMembers.contains(s("custom::g1")));
  QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, QPoint(m_window->width() / 2, 4));
  ASSERT_TRUE(opened("attendanceSessionSheet", false));
  // The count of the card behind the sheet has to follow too: Monday still has Gina alone,
  // Wednesday now has both.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return visibleTexts("attendanceSessionCount") == (QStringList{s("1/2"), s("2/2")});
  })) << visibleTexts("attendanceSessionCount").join(s(", ")).toStdString();

  // A new session, and one of another list that this screen does not show; the server holds
  // the own tick beside the other's.
  putState(kSpace, kAttendanceSessionType, s("t2"),
           R"({"liste_id":"l1","title":"Mittwoch","date":"2026-03-11T17:00:00.000Z",)"
           R"("present_members":["custom::g1","@ich:example.org"]})");
  putState(kSpace, kAttendanceSessionType, s("t3"),
           R"({"liste_id":"l1","title":"Freitag","date":"2026-03-20T17:00:00.000Z","present_members":[]})",
           s("@mod:example.org"));
  // This session names the list "l9", so it has to be left out although it arrives with the same
  // signal.
  putState(kSpace, kAttendanceSessionType, s("x1"),
           R"({"liste_id":"l9","title":"Fremd","date":"2026-03-21T17:00:00.000Z","present_members":[]})",
           s("@mod:example.org"));
  emit graph->roomMirror().roomChanged({kSpace, {kAttendanceSessionType}});
  // Sorted, since the order in the item tree need not match the order on the screen after an
  // insertion. Which session stands first is checked on the model below.
  const auto shownTitles = [&] {
    QStringList titles = visibleTexts("attendanceSessionTitle");
    titles.sort();
    return titles;
  };
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return shownTitles() == (QStringList{s("Freitag"), s("Mittwoch"), s("Montag")});
  })) << shownTitles().join(s(", ")).toStdString();
  // By date this is the 20th, the 16th and the 11th. The alphabet would put Mittwoch before
  // Montag, so the row order really comes from the date.
  QStringList modelTitles;
  for (const QVariantMap& row : screen->sessions()->rows()) modelTitles << row.value(s("title")).toString();
  EXPECT_EQ(modelTitles, (QStringList{s("Freitag"), s("Montag"), s("Mittwoch")})) << "latest first";

  // Changed settings: a new name and a second guest; the cards count her.
  putState(kSpace, kAttendanceListType, s("l1"),
           R"({"name":"Hallentraining","target_type":"channel","target_id":"!halle:x","self_check_in":true,)"
           R"("stats_public":false,"order":0,"custom_members":{"custom::g1":"Gina","custom::g2":"Hugo"},)"
           R"("min_view_level":0,"allowed_roles":[]})",
           s("@mod:example.org"));
  emit graph->roomMirror().roomChanged({kSpace, {kAttendanceListType}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(item("attendanceTitle")) == s("Hallentraining"); }));
  // Joins title and count in one text, so that a right number on the wrong session is noticed.
  const auto counts = [&] {
    QStringList shown;
    for (const QVariantMap& row : screen->sessions()->rows()) {
      shown << row.value(s("title")).toString() + s(" ") + row.value(s("count")).toString();
    }
    return shown;
  };
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return counts() == (QStringList{s("Freitag 0/3"), s("Montag 1/3"), s("Mittwoch 2/3")});
  })) << counts().join(s(", ")).toStdString();
  QStringList cardCounts = visibleTexts("attendanceSessionCount");
  cardCounts.sort();
  EXPECT_EQ(cardCounts, (QStringList{s("0/3"), s("1/3"), s("2/3")}));
  EXPECT_EQ(screen->memberCount(), 3);
  noWarningsYet("followed screen");
}

TEST_F(AttendanceScreensUi, AFailedTickPutsTheBoxBackAndShowsTheError) {
  QQuickItem* page =
      show("AttendanceScreen { anchors.fill: parent; spaceId: \"!verein:x\"; listeId: \"l1\" }", "attendanceScreen");
  ASSERT_NE(page, nullptr);
  auto* screen = page->property("controller").value<AttendanceScreenController*>();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->loading(); }));
  int writes = 0;
  // Puts a refusing write in the place of the real one. The co_return after the throw is never
  // reached, but it makes the lambda a coroutine: without it the exception would leave the call
  // directly and not come through the awaited task.
  AttendanceIndex::of(*graph).setStateWrite([&](QString, QString, QString, Json) -> QCoro::Task<void> {
    ++writes;
    throw DizError(s("Der Server hat abgelehnt"));
    co_return;
  });
  // The snack bar is shared by the whole program. It is emptied first, so that any text found
  // later belongs to this failure.
  ui::SnackBarHost::instance().show(QString());
  tap(shown("attendanceSessionCard_t2"));
  ASSERT_TRUE(opened("attendanceSessionSheet"));
  // The sheet has a controller of its own beside the screen's. It holds the ticks as shown, which
  // are the ones that have to go back.
  auto* sheet = m_window->findChild<QObject*>(s("attendanceSessionSheetRoot"))
                    ->property("controller")
                    .value<AttendanceSessionSheetController*>();
  ASSERT_NE(sheet, nullptr);
  tap(shown("attendanceSheetRow_@ich:example.org"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ui::SnackBarHost::instance().text().isEmpty(); }));
  // One attempt only: a refused write is not repeated by itself.
  EXPECT_EQ(writes, 1);
  EXPECT_FALSE(sheet->present().contains(s("@ich:example.org"))) << "the box went back";
  EXPECT_EQ(textOf(shown("attendanceSheetCount")), s("0/2"));
  // The write set above refers to a local variable of this test, so it is taken out before that
  // variable ends.
  AttendanceIndex::of(*graph).setStateWrite({});
}

TEST_F(AttendanceScreensUi, ATapOnARowWhoseTickIsBeingWrittenStartsNoSecondWrite) {
  QQuickItem* page =
      show("AttendanceScreen { anchors.fill: parent; spaceId: \"!verein:x\"; listeId: \"l1\" }", "attendanceScreen");
  ASSERT_NE(page, nullptr);
  auto* screen = page->property("controller").value<AttendanceScreenController*>();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->loading(); }));
  // Holds the write back for as long as the test wants, which keeps the row busy for the second
  // tap.
  diz::testing::CoroutineGate gate;
  int writes = 0;
  AttendanceIndex::of(*graph).setStateWrite([&](QString, QString, QString, Json) -> QCoro::Task<void> {
    ++writes;
    co_await gate.wait();
  });
  tap(shown("attendanceSessionCard_t2"));
  ASSERT_TRUE(opened("attendanceSessionSheet"));
  tap(shown("attendanceSheetRow_@ich:example.org"));
  // Once the gate is waiting, the first write has surely begun. Tapping earlier could meet a row
  // that is not busy yet, and the test would prove nothing.
  ASSERT_TRUE(QTest::qWaitFor([&] { return gate.isWaiting(); }));
  QQuickItem* busy = findItem(shown("attendanceSheetRow_@ich:example.org"), s("attendanceSheetBusy"));
  ASSERT_NE(busy, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return busy->isVisible(); }));
  tap(shown("attendanceSheetRow_@ich:example.org"));
  EXPECT_EQ(writes, 1) << "the busy row ignores the tap";
  gate.open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(item("attendanceSheetCount")) == s("1/2"); }));
  // Counted again after the gate has opened, so that a second tap which was only put off would
  // show up here. Had it counted, it would also have taken the own tick away again.
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(screen->session(s("t2"))->presentMembers, QStringList{s("@ich:example.org")});
  AttendanceIndex::of(*graph).setStateWrite({});
}

TEST_F(AttendanceScreensUi, AFailedGuestOrSessionWriteShowsItsErrorAndTheRoomsState) {
  QQuickItem* page =
      show("AttendanceScreen { anchors.fill: parent; spaceId: \"!verein:x\"; listeId: \"l1\" }", "attendanceScreen");
  ASSERT_NE(page, nullptr);
  auto* screen = page->property("controller").value<AttendanceScreenController*>();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->loading(); }));
  // Refuses each write for the whole test, so that adding a guest, removing one and deleting a
  // session fail one after another on the same open screen.
  AttendanceIndex::of(*graph).setStateWrite([](QString, QString, QString, Json) -> QCoro::Task<void> {
    throw DizError(s("Der Server hat abgelehnt"));
    co_return;
  });
  const auto snackShown = [] { return QTest::qWaitFor([] { return !ui::SnackBarHost::instance().text().isEmpty(); }); };
  // A guest who cannot be added.
  ui::SnackBarHost::instance().show(QString());
  tap(shown("attendanceSessionCard_t1"));
  ASSERT_TRUE(opened("attendanceSessionSheet"));
  tap(shown("attendanceSheetAddGuest"));
  ASSERT_TRUE(opened("attendanceGuestDialog"));
  type(shown("attendanceGuestName"), s("Carla"));
  tap(shown("attendanceGuestAdd"));
  ASSERT_TRUE(snackShown());
  // The dialog has to be fully gone, dimming included, because the next steps press the sheet
  // under it.
  ASSERT_TRUE(gone("attendanceGuestDialog"));
  // Had Carla been kept, the total would have risen and the sheet would show 1/3.
  EXPECT_EQ(textOf(shown("attendanceSheetCount")), s("1/2")) << "no row for Carla";
  ASSERT_TRUE(screen->list());
  EXPECT_EQ(screen->list()->customMembers.size(), 1);
  // A guest who cannot be removed stays.
  ui::SnackBarHost::instance().show(QString());
  ASSERT_NO_FATAL_FAILURE(holdUntil(shown("attendanceSheetRow_custom::g1"), "attendanceRemoveGuestDialog"));
  tap(shown("attendanceRemoveGuestConfirm"));
  ASSERT_TRUE(snackShown());
  ASSERT_TRUE(gone("attendanceRemoveGuestDialog"));
  EXPECT_NE(item("attendanceSheetRow_custom::g1"), nullptr);
  EXPECT_EQ(textOf(item("attendanceSheetCount")), s("1/2"));
  QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, QPoint(m_window->width() / 2, 4));
  ASSERT_TRUE(gone("attendanceSessionSheet"));
  // A session that cannot be deleted comes back with the reload.
  ui::SnackBarHost::instance().show(QString());
  ASSERT_NO_FATAL_FAILURE(holdUntil(shown("attendanceSessionCard_t2"), "attendanceDeleteSessionDialog"));
  tap(shown("attendanceDeleteSessionConfirm"));
  ASSERT_TRUE(snackShown());
  // The row may leave the model before the write is refused, so the test waits for both sessions
  // and does not look just once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->sessions()->rowCountValue() == 2; }));
  EXPECT_TRUE(screen->session(s("t2")).has_value());
  AttendanceIndex::of(*graph).setStateWrite({});
  noWarningsYet("failed writes");
}

TEST_F(AttendanceScreensUi, AMemberWithSelfCheckInTicksOnlyHimselfAndSeesNoEditing) {
  backend::DizRoom space = chatlist::testing::roomOf(kSpace);
  space.isSpace = true;
  // The m.room.power_levels state from SetUp still gives the own user 50. The rights follow the
  // level in the mirrored room, so changing it here is enough to make him a plain member.
  space.ownPowerLevel = 0;
  space.powerLevelKnown = true;
  graph->roomMirror().replaceRooms({space});
  QQuickItem* page =
      show("AttendanceScreen { anchors.fill: parent; spaceId: \"!verein:x\"; listeId: \"l1\" }", "attendanceScreen");
  ASSERT_NE(page, nullptr);
  auto* screen = page->property("controller").value<AttendanceScreenController*>();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->loading(); }));
  EXPECT_FALSE(screen->canEdit());
  // Level 0 alone would not allow this; it comes from the list's self_check_in.
  EXPECT_TRUE(screen->canMark());
  // Looked up without waiting, because shown() would wait for visibility and report a failure. The
  // controls exist for a member as well and are merely hidden.
  EXPECT_FALSE(item("attendanceAddSession")->isVisible());
  EXPECT_FALSE(item("attendanceSettings")->isVisible());
  EXPECT_FALSE(item("attendanceExport")->isVisible()) << "the numbers are the managers'";
  tap(shown("attendanceSessionCard_t1"));
  ASSERT_TRUE(opened("attendanceSessionSheet"));
  EXPECT_FALSE(item("attendanceSheetAddGuest")->isVisible());
  QQuickItem* own = findItem(shown("attendanceSheetRow_@ich:example.org"), s("attendanceSheetTick"));
  QQuickItem* guest = findItem(shown("attendanceSheetRow_custom::g1"), s("attendanceSheetTick"));
  ASSERT_NE(own, nullptr);
  ASSERT_NE(guest, nullptr);
  // Both rows are on the sheet, so he sees who came, but only the box in his own row can be used.
  EXPECT_TRUE(own->isEnabled());
  EXPECT_FALSE(guest->isEnabled()) << "only his own row";
  saveShot(m_window, s("attendance-sheet-member-ui"));
}

TEST_F(AttendanceScreensUi, ALongPressAsksBeforeTheSessionGoes) {
  QQuickItem* page =
      show("AttendanceScreen { anchors.fill: parent; spaceId: \"!verein:x\"; listeId: \"l1\" }", "attendanceScreen");
  ASSERT_NE(page, nullptr);
  auto* screen = page->property("controller").value<AttendanceScreenController*>();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->loading(); }));
  QQuickItem* card = shown("attendanceSessionCard_t2");
  ASSERT_NE(card, nullptr);
  // A press is sent to the window, so the middle of the card has to be translated into window
  // coordinates first.
  const QPoint middle = card->mapToScene(QPointF(card->width() / 2, card->height() / 2)).toPoint();
  QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, middle);
  ASSERT_TRUE(opened("attendanceDeleteSessionDialog"));
  // Let go only after the question is up. The release then must neither answer it nor open the
  // session.
  QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, middle);
  saveShot(m_window, s("attendance-delete-session-ui"));
  tap(shown("attendanceDeleteSessionConfirm"));
  // Only the confirmation deletes; the card has to go from the screen, and the model is checked
  // after it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("attendanceSessionTitle") == QStringList{s("Montag")}; }));
  EXPECT_EQ(screen->sessions()->rowCountValue(), 1);
}

// The swipe is a second way to the same question as the long press. It runs twice: first Escape
// has to keep the session, then the confirmation has to delete it, which also shows that the card
// can be swiped again after a refusal.
TEST_F(AttendanceScreensUi, ASwipeAsksBeforeTheSessionGoesAndEscapeKeepsIt) {
  QQuickItem* page =
      show("AttendanceScreen { anchors.fill: parent; spaceId: \"!verein:x\"; listeId: \"l1\" }", "attendanceScreen");
  ASSERT_NE(page, nullptr);
  auto* screen = page->property("controller").value<AttendanceScreenController*>();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->loading(); }));
  ASSERT_TRUE(diz::testing::swipeToStart(m_window, shown("attendanceSessionCard_t2")));
  ASSERT_TRUE(opened("attendanceDeleteSessionDialog"));
  diz::testing::pressKey(m_window, Qt::Key_Escape);
  ASSERT_TRUE(opened("attendanceDeleteSessionDialog", false));
  EXPECT_EQ(visibleTexts("attendanceSessionTitle"), (QStringList{s("Montag"), s("Mittwoch")})) << "nothing went";

  ASSERT_TRUE(diz::testing::swipeToStart(m_window, shown("attendanceSessionCard_t2")));
  ASSERT_TRUE(opened("attendanceDeleteSessionDialog"));
  tap(shown("attendanceDeleteSessionConfirm"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("attendanceSessionTitle") == QStringList{s("Montag")}; }));
  noWarningsYet("swipe");
}

TEST_F(AttendanceScreensUi, ALongPressOnAGuestAsksBeforeTheGuestGoes) {
  QQuickItem* page =
      show("AttendanceScreen { anchors.fill: parent; spaceId: \"!verein:x\"; listeId: \"l1\" }", "attendanceScreen");
  ASSERT_NE(page, nullptr);
  auto* screen = page->property("controller").value<AttendanceScreenController*>();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->loading(); }));
  tap(shown("attendanceSessionCard_t1"));
  ASSERT_TRUE(opened("attendanceSessionSheet"));
  QQuickItem* guest = shown("attendanceSheetRow_custom::g1");
  ASSERT_NE(guest, nullptr);
  // As for a session card, the press needs window coordinates, here those of a row inside the
  // sheet.
  const QPoint middle = guest->mapToScene(QPointF(guest->width() / 2, guest->height() / 2)).toPoint();
  QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, middle);
  ASSERT_TRUE(opened("attendanceRemoveGuestDialog"));
  QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, middle);
  saveShot(m_window, s("attendance-remove-guest-ui"));
  tap(shown("attendanceRemoveGuestConfirm"));
  // The row has to leave the item tree and not just be hidden, so the search must come back with
  // nothing.
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("attendanceSheetRow_custom::g1") == nullptr; }));
  // Read from the index that the screens share and not from the open sheet, whose rows alone would
  // not prove that the list was written.
  const auto lists = AttendanceIndex::of(*graph).listsOf(kSpace);
  ASSERT_EQ(lists.size(), 1);
  EXPECT_TRUE(lists.first().customMembers.isEmpty()) << "the guest left the list, not only the sheet";
  // Her presence stays in the session she came to and still counts; the list has one member left.
  EXPECT_EQ(textOf(shown("attendanceSheetCount")), s("1/1"));
  EXPECT_EQ(screen->session(s("t1"))->presentMembers, QStringList{s("custom::g1")});
  noWarningsYet("guest");
}

TEST_F(AttendanceScreensUi, AnExportThatCannotBeWrittenSaysSo) {
  QQuickItem* page =
      show("AttendanceScreen { anchors.fill: parent; spaceId: \"!verein:x\"; listeId: \"l1\" }", "attendanceScreen");
  ASSERT_NE(page, nullptr);
  auto* screen = page->property("controller").value<AttendanceScreenController*>();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->loading(); }));
  ui::SnackBarHost::instance().show(QString());
  tap(shown("attendanceTabStats"));
  tap(shown("attendanceExport"));
  ASSERT_TRUE(opened("attendanceExportMenu"));
  tap(shown("attendanceExportPdf"));
  // The export only asks for a place first. An answer given before the question would have nothing
  // to answer.
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->saveAsked(); }));
  // The system's save dialog is a window of its own, outside the offscreen one: its answer is
  // given as the dialog gives it, a path in a folder that does not exist.
  QTemporaryDir folder;
  screen->answerSave(QUrl::fromLocalFile(QDir(folder.path()).filePath(s("fehlt/Training.pdf"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ui::SnackBarHost::instance().text().isEmpty(); }));
  // Only the beginning is compared, since the cause after the colon depends on the system.
  EXPECT_TRUE(ui::SnackBarHost::instance().text().startsWith(PluginLabels::exportFailed() + s(": ")))
      << ui::SnackBarHost::instance().text().toStdString();
  // The missing folder must not be created on the way to the file, or the failure would leave
  // something behind.
  EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath(s("fehlt/Training.pdf"))));
}

}  // namespace
}  // namespace diz::plugins::attendance::screens_ui
