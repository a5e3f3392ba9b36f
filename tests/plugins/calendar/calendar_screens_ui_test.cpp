// The calendar screens offscreen without a QML warning, pressed as a user presses them: the
// calendar route's screen over the installed account's state (the month, a new event through the
// editor, the category sheet, a card's sheet with its export, "Room not found") and a space's
// calendar list (cards, "Space not found", the editor's kinds, deletion behind the shown code).

#include "chatlist_fixture.h"
#include "plugins/calendar/calendars/calendar_list_screens.h"
#include "plugins/calendar/calendars/calendar_screens.h"
#include "qml_fixture.h"
#include "shots.h"
#include "ui/app_language.h"
#include "ui/snack_bar.h"
#include "window_input.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace diz::plugins::calendar::screens_ui {
namespace {

// Decodes the literal as UTF-8, so that expected texts with umlauts such as "Termin gelöscht"
// compare equal to what the screens show.
QString s(const char* text) { return QString::fromUtf8(text); }

// Both ids are also spelled out in the QML snippets and in the JSON of the state below; a change
// here has to be made there too.
const QString kSpace = s("!verein:x");
const QString kChannel = s("!allgemein:x");

// Joins two fixtures: the account side holds the room mirror and the room state, the QML side
// shows a screen in a window over them. The helpers between them look items up by object name and
// wait, because the screens change asynchronously after a press.
class CalendarScreensUi : public chatlist::testing::ChatListAccountTest, protected diz::testing::QmlScreens {
 protected:
  // The account comes first, then the language, the rooms and their state, and the QML side last,
  // so a screen finds everything in place when it loads. German is set because the tests compare
  // literal texts such as "Termin erstellt" and "Noch keine Channels".
  void SetUp() override {
    ChatListAccountTest::SetUp();
    ui::setCurrentLanguage(ui::AppLanguage::german);
    backend::DizRoom space = chatlist::testing::roomOf(kSpace);
    space.isSpace = true;
    space.ownPowerLevel = 50;
    space.powerLevelKnown = true;
    backend::DizRoom channel = chatlist::testing::roomOf(kChannel);
    channel.name = s("Allgemein");
    graph->roomMirror().replaceRooms({space, channel});
    // Runs before the entries are put, because the calendar type is in this list and gets its
    // "team" entry further down.
    for (const QString& type : {kCalendarType, kCalendarEventType, kCalendarCategoryType, s("com.diz.role"),
                                s("com.diz.member_roles"), s("com.diz.role_config")}) {
      noState(kSpace, type);
    }
    // Agrees with the level of 50 in the mirrored room. Event entries need 0; other state falls to
    // the default of 50, which the own user reaches exactly, so categories can be managed and a
    // calendar deleted.
    putState(kSpace, s("m.room.power_levels"), QString(),
             R"({"users":{"@ich:example.org":50},"events":{"com.diz.calendar.event":0},"state_default":50})");
    // The empty role list restricts editing to no role, and the target id is the mirrored channel,
    // whose name the list test expects on the card.
    putState(kSpace, kCalendarType, s("team"),
             R"({"name":"Team","target_type":"channel","target_id":"!allgemein:x","edit_roles":[],"order":0})");
    startQml();
  }
  // The reverse of the setup: the screens go before the account whose state they read.
  void TearDown() override {
    finishQml();
    ChatListAccountTest::TearDown();
  }

  // Begins a new case on each call, so one test can show several screens in turn, as the list test
  // does. The result can be null, which is why the tests assert on it before going on.
  QQuickItem* show(const QByteArray& element, const char* name) {
    nextCase();
    QQuickItem* screen = showElement("import QtQuick.Controls.Material\nimport Vynora.Calendar\nimport Vynora.Shared",
                                     element, name, look(), {});
    if (m_window) m_window->resize(480, 900);
    return screen;
  }
  // Looks once without waiting, for items that are already there or that are expected to be
  // hidden.
  QQuickItem* item(const char* name) const { return findInWindow(m_window, QString::fromUtf8(name)); }
  // Repeats the lookup on each turn, since an item may be created only after a load or a press. A
  // timeout marks the test as failed but does not end it; the return value is then the last
  // lookup, null or a hidden item.
  QQuickItem* shown(const QString& name) {
    QQuickItem* found = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] {
      found = findInWindow(m_window, name);
      return found && found->isVisible();
    })) << name.toStdString();
    return found;
  }
  QQuickItem* shown(const char* name) { return shown(QString::fromUtf8(name)); }
  // A failed assertion ends only this helper, not the test that called it. Where going on would
  // make no sense, the caller wraps the call in ASSERT_NO_FATAL_FAILURE, as it does for typing.
  void tap(QQuickItem* target) const { ASSERT_TRUE(diz::testing::clickThrough(m_window, target)); }
  void type(QQuickItem* field, const QString& text) const {
    ASSERT_TRUE(diz::testing::typeThrough(m_window, field, text));
  }
  // Reads the present moment without waiting, so callers poll it with qWaitFor after a change.
  // Hidden items are left out.
  QStringList visibleTexts(const char* name) const {
    QStringList texts;
    for (QQuickItem* found : findItems(m_window->contentItem(), QString::fromUtf8(name))) {
      if (found->isVisible()) texts << textOf(found);
    }
    return texts;
  }
  // A popup is not an item in the window's visual tree, so it is found as a QObject child. Its
  // "opened" turns true only after the enter transition, so that the next press does not meet a
  // moving sheet.
  void opened(const char* popupName) {
    QObject* popup = m_window->findChild<QObject*>(QString::fromUtf8(popupName));
    ASSERT_NE(popup, nullptr) << popupName;
    EXPECT_TRUE(QTest::qWaitFor([&] { return popup->property("opened").toBool(); })) << popupName;
  }
  // Waits on "visible" because a popup stays visible until its exit transition has ended.
  void closed(const char* popupName) {
    QObject* popup = m_window->findChild<QObject*>(QString::fromUtf8(popupName));
    ASSERT_NE(popup, nullptr) << popupName;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popup->property("visible").toBool(); })) << popupName;
  }
  // The snack bar host is one shared instance that keeps no record here of which step spoke, so
  // successive steps need different texts to be told apart.
  bool snackSays(const QString& text) {
    return QTest::qWaitFor([&] { return ui::SnackBarHost::instance().text() == text; });
  }

 private:
  static QByteArray look() {
    return "Material.theme: Theme.lightTheme ? Material.Light : Material.Dark\nMaterial.primary: Theme.surface\n"
           "Material.foreground: Theme.textPrimary\nMaterial.background: Theme.background\n"
           "Material.accent: Theme.primary";
  }
};

// The steps build on each other: the category made first gives the editor its category field and
// later the chip, and the event made next is the one exported and deleted. The controller is read
// only for what the screen does not show, such as the loading state and generated ids.
TEST_F(CalendarScreensUi, TheCalendarScreenAddsAnEventAndACategoryAndExportsFromTheCardsSheet) {
  QQuickItem* page = show("CalendarPluginScreen { anchors.fill: parent; roomId: \"!verein:x\"; calendarId: \"team\" }",
                          "calendarPluginScreen");
  ASSERT_NE(page, nullptr);
  auto* calendar = page->property("controller").value<CalendarScreenController*>();
  ASSERT_NE(calendar, nullptr);
  QStringList opened;
  QTemporaryDir folder;
  IcsExportRoad road;
  // The export writes into a temporary folder, and the opener only records the path and reports
  // success, so no other application is started.
  road.folder = folder.path();
  road.opener = [&](const QUrl& file) {
    opened << file.toLocalFile();
    return shared::OpenOutcome::Opened;
  };
  calendar->setExportRoad(road);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !calendar->loading(); }));
  EXPECT_EQ(textOf(shown("calendarTitle")), s("Team"));
  EXPECT_EQ(visibleTexts("calendarWeekday").size(), 7);
  EXPECT_NE(shown("calendarNothingComing"), nullptr);
  EXPECT_TRUE(item("calendarManageCategories")->isVisible());

  // A category first: blank names change nothing, the third colour is kept.
  tap(shown("calendarManageCategories"));
  this->opened("categoryManagerSheet");
  EXPECT_NE(shown("categorySheetEmpty"), nullptr);
  ASSERT_NO_FATAL_FAILURE(type(shown("categoryName"), s("Sport")));
  tap(shown("categoryColor_2"));
  tap(shown("categoryCreate"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("categoryRowName") == QStringList{s("Sport")}; }));
  EXPECT_EQ(textOf(item("categoryName")), QString()) << "the form starts afresh";
  saveShot(m_window, s("calendar-categories"));
  tap(shown("categorySheetClose"));
  closed("categoryManagerSheet");
  EXPECT_NE(shown("calendarChipAll"), nullptr);
  // The category's id is generated, so it is read from the only row of the chips; the chip's
  // object name is built from it.
  const QString sport = calendar->chips()->rows().first().value(s("key")).toString();

  // A new event through the editor, in Sport.
  tap(shown("calendarAdd"));
  this->opened("calendarEventEditor");
  tap(shown("calendarEditorCreate"));
  EXPECT_TRUE(m_window->findChild<QObject*>(s("calendarEventEditor"))->property("visible").toBool())
      << "no title: it stays open";
  ASSERT_NO_FATAL_FAILURE(type(shown("calendarEditorTitle"), s("Training")));
  EXPECT_TRUE(shown("calendarEditorCategory")->isVisible());
  saveShot(m_window, s("calendar-event-editor"));
  tap(shown("calendarEditorCreate"));
  ASSERT_TRUE(snackSays(s("Termin erstellt")));
  closed("calendarEventEditor");
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("calendarEventTitle") == QStringList{s("Training")}; }));
  saveShot(m_window, s("calendar-screen"));

  // The card's sheet: the own event offers its deletion beside the export.
  const QString eventId = calendar->entries()->rows().last().value(s("eventId")).toString();
  tap(shown(s("calendarEventCard_") + eventId));
  this->opened("calendarEventActions");
  EXPECT_NE(shown("calendarDeleteEvent"), nullptr);
  saveShot(m_window, s("calendar-event-actions"));
  tap(shown("calendarExportEvent"));
  // The opener runs some time after the press, so the test waits for its call; the file name comes
  // from the event's title.
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 1; }));
  EXPECT_TRUE(opened.first().endsWith(s("Training.ics")));

  tap(shown(s("calendarEventCard_") + eventId));
  this->opened("calendarEventActions");
  tap(shown("calendarDeleteEvent"));
  ASSERT_TRUE(snackSays(s("Termin gelöscht")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("calendarEventTitle").isEmpty(); }));

  // The chips: Sport's filters, a second tap clears it.
  tap(shown(s("calendarChip_") + sport));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !calendar->allSelected(); }));
  tap(shown(s("calendarChip_") + sport));
  ASSERT_TRUE(QTest::qWaitFor([&] { return calendar->allSelected(); }));

  // The month header moves the month, "Heute" comes back.
  const QString month = textOf(item("calendarMonthTitle"));
  tap(shown("calendarNextMonth"));
  // Compared with the title seen before the press instead of a fixed month name, so the test works
  // in whichever month it runs.
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(item("calendarMonthTitle")) != month; }));
  tap(shown("calendarToday"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(item("calendarMonthTitle")) == month; }));
}

// The mirror holds just the space and the channel, so this id matches neither. The expected text
// is English although the language is German.
TEST_F(CalendarScreensUi, AnUnknownRoomShowsRoomNotFound) {
  QQuickItem* page =
      show("CalendarPluginScreen { anchors.fill: parent; roomId: \"!fehlt:x\" }", "calendarPluginScreen");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(textOf(shown("calendarNoRoom")), s("Room not found"));
}

TEST_F(CalendarScreensUi, TheListShowsCardsOpensTheEditorAndDeletesBehindTheCode) {
  QQuickItem* unknown =
      show("CalendarListScreen { anchors.fill: parent; spaceId: \"!fehlt:x\" }", "calendarListScreen");
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(textOf(shown("calendarListNoSpace")), s("Space not found"));
  EXPECT_FALSE(item("calendarListAdd")->isVisible());

  // Put between the two screens, so the second one loads it. Order 1 places it behind "Team" with
  // order 0, and as its section cannot be resolved, the card shows the bare id "sec-weg".
  putState(kSpace, kCalendarType, s("alt"),
           R"({"name":"Alt","target_type":"section","target_id":"sec-weg","edit_roles":[],"order":1})");
  QQuickItem* screen =
      show("CalendarListScreen { anchors.fill: parent; spaceId: \"!verein:x\" }", "calendarListScreen");
  ASSERT_NE(screen, nullptr);
  // Both cards have to be there before the targets are compared, since that comparison does not
  // wait.
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("calendarCardName").size() == 2; }));
  EXPECT_EQ(visibleTexts("calendarCardTarget"), (QStringList{s("Channel: Allgemein"), s("Ordner: sec-weg")}));
  saveShot(m_window, s("calendar-list"));

  // The editor: the kind switch clears the target; closing it creates nothing.
  tap(shown("calendarListAdd"));
  this->opened("calendarEditorPage");
  // The controller hangs on the editor item inside the page, not on the popup that is opened and
  // closed.
  auto* form = item("calendarEditor")->property("controller").value<CalendarEditorController*>();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->loading(); }));
  // The space lists no channels in its hierarchy here: each kind says it has none.
  EXPECT_EQ(textOf(shown("calendarEditorEmpty")), s("Noch keine Channels"));
  ASSERT_NO_FATAL_FAILURE(type(shown("calendarEditorName"), s("Team")));
  tap(shown("calendarEditorSave"));
  EXPECT_TRUE(m_window->findChild<QObject*>(s("calendarEditorPage"))->property("visible").toBool())
      << "no target: Speichern does nothing";
  tap(shown("calendarKind_section"));
  EXPECT_TRUE(form->targetId().isEmpty());
  EXPECT_EQ(textOf(shown("calendarEditorEmpty")), s("Noch keine Bereiche"));
  saveShot(m_window, s("calendar-editor"));
  tap(shown("calendarEditorBack"));
  closed("calendarEditorPage");

  // Deletion behind the shown code.
  tap(findItem(shown("calendarCard_alt"), s("calendarCardDelete")));
  this->opened("codeConfirmDialog");
  QObject* dialog = m_window->findChild<QObject*>(s("codeConfirmDialog"));
  // The code is taken from the dialog itself and typed back as a user would copy it; only its
  // length of six is fixed here.
  const QString code = dialog->property("code").toString();
  ASSERT_EQ(code.size(), 6);
  ASSERT_NO_FATAL_FAILURE(type(shown("codeConfirmField"), code));
  tap(shown("codeConfirmOk"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("calendarCardName") == QStringList{s("Team")}; }));
}

}  // namespace
}  // namespace diz::plugins::calendar::screens_ui
