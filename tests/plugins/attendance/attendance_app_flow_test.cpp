// The attendance lists in the app as its start composes it, with the real native library against
// the local servers (vault on), through the app's own openers: Anna (level 100) opens the space's
// module "Anwesenheit" and makes "Training" for the channel "Halle" with self check-in; the card
// opens the list, "Termin hinzufügen" adds a weekly series on Mo and Mi from 4 to 17 March 2026
// (four cards of "0/2"); Bernd, a member at level 0 signed in on the same device after her with
// the space's ring, opens the list from the channel's module entry (no "Termin hinzufügen", no
// settings) and ticks himself in the first session, where only his own row takes a tick; Anna's
// channel entry opens the list again ("1/2"); the sheet adds the guest "Carla" ("1/3") and ticks
// her ("2/3"); "Statistik" shows the numbers; the CSV goes through the share sheet's "Speichern
// unter …" and the PDF through the save dialog; the settings switch "Statistik öffentlich" on,
// after which Bernd's screen shows the numbers and the export; Anna deletes the list behind the
// shown code, her screen closes, and Bernd's overview is empty. Pictures of each screen are saved.

#include "chats/visible_channels.h"
#include "plugin_flow_fixture.h"
#include "plugins/attendance/attendance_index.h"
#include "plugins/attendance/attendance_screens.h"
#include "plugins/modules/space_module_entries.h"
#include "run_task.h"
#include "shots.h"
#include "spaces/space_creation.h"
#include "ui/snack_bar.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace diz::app::attendance_app_flow {
namespace {

using diz::testing::runTask;
using plugins::attendance::AttendanceIndex;
using plugins::attendance::AttendanceList;
using plugins::attendance::AttendanceScreenController;
using plugins::attendance::AttendanceSession;

QString s(const char* text) { return QString::fromUtf8(text); }

class AttendanceAppFlow : public PluginScreensFlow {
 protected:
  void tapShown(const char* name) {
    QQuickItem* item = shown(name);
    ASSERT_NE(item, nullptr) << name;
    tap(item);
  }
  void tapShown(const QString& name) {
    const QByteArray bytes = name.toUtf8();
    tapShown(bytes.constData());
  }
  QObject* popup(const char* name) const { return m_window->findChild<QObject*>(s(name)); }
  bool popupShown(const char* name, bool open) {
    return QTest::qWaitFor([&] { return popup(name) && popup(name)->property("opened").toBool() == open; }, kWait);
  }
  AttendanceScreenController* openedScreen() {
    QQuickItem* page = shown("attendanceScreen");
    if (!page) return nullptr;
    auto* screen = page->property("controller").value<AttendanceScreenController*>();
    if (screen && !QTest::qWaitFor([&] { return !screen->loading(); }, kWait)) return nullptr;
    return screen;
  }
  // Whether one of the series dialog's two pickers is open.
  bool pickerOpen(bool open) {
    return QTest::qWaitFor(
        [&] {
          bool any = false;
          for (QObject* picker : m_window->findChildren<QObject*>(s("datePickerDialog"))) {
            any = any || picker->property("opened").toBool();
          }
          return any == open;
        },
        kWait);
  }
  // The field's picker, its month moved until the day shows, the day and "OK".
  void pickDay(const char* field, const char* day) {
    ASSERT_NO_FATAL_FAILURE(tapShown(field));
    ASSERT_TRUE(pickerOpen(true));
    for (int step = 0; step < 36; ++step) {
      QQuickItem* cell = find(day);
      if (cell && cell->isVisible()) break;
      // The heading reads "März 2026" in German.
      const QString heading = textOf(find("datePickerMonth"));
      int month = 0;
      for (int m = 1; m <= 12; ++m) {
        if (heading.startsWith(QLocale(QLocale::German).standaloneMonthName(m))) month = m;
      }
      const bool later = QDate(heading.right(4).toInt(), std::max(month, 1), 1) > QDate(2026, 3, 1);
      ASSERT_NO_FATAL_FAILURE(tapShown(later ? "datePickerPrevious" : "datePickerNext"));
    }
    ASSERT_NO_FATAL_FAILURE(tapShown(day));
    ASSERT_NO_FATAL_FAILURE(tapShown("datePickerOk"));
    ASSERT_TRUE(pickerOpen(false));
  }
  QStringList sessionCounts(AttendanceScreenController* screen) const {
    QStringList counts;
    for (const QVariantMap& row : screen->sessions()->rows()) counts << row.value(s("count")).toString();
    return counts;
  }
  // The signed-in member's list screen through the channel's module entry, once it names the list.
  void openFromEntry(const QString& space, const QString& channel, const QString& listId,
                     AttendanceScreenController*& screen) {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return entryRoute(space, channel) == plugins::attendance::attendanceRoute(space, listId); }, kWait));
    Router::instance().go(entryRoute(space, channel));
    screen = openedScreen();
    ASSERT_NE(screen, nullptr);
  }
  // The space's module "Anwesenheit" from its module page.
  void openOverview(const QString& space) {
    Router::instance().go(s("/space/") + space + s("/apps"));
    ASSERT_NO_FATAL_FAILURE(tapShown("spaceModule_anwesenheit"));
    ASSERT_NE(shown("attendanceListsScreen"), nullptr);
  }
  // The route the channel's module entry names for the attendance plugin.
  QString entryRoute(const QString& space, const QString& channel) {
    QString route;
    for (const plugins::ModuleEntry& entry :
         plugins::spaceModuleEntries(plugins::installedModuleSources(), space, channel)) {
      if (entry.pluginId == s("anwesenheit")) route = entry.open.route;
    }
    return route;
  }
};

TEST_F(AttendanceAppFlow, ListsSessionsSheetNumbersExportsAndDeletionThroughTheAppsOwnOpeners) {
  Member bernd;
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-anwesenheit", "bernd-anwesenheit", bernd));
  registered("space-bot");
  const QString space = runTask(rooms::createSpace(s("Sportverein"), std::nullopt), kWait);
  const QString channel = runTask(rooms::createChannel(s("Halle"), space), kWait);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QList<backend::DizRoom> channels = chatlist::visibleChannelsOfSpace(space);
        return std::any_of(channels.cbegin(), channels.cend(),
                           [&](const backend::DizRoom& known) { return known.roomId == channel; });
      },
      kWait));
  runTask(plugins::AccountPlugins::of(*graph).activation().activate(space, s("anwesenheit")), kWait);
  // Bernd joins the space at level 0.
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(space) + "/invite", annaToken(),
                    {{"user_id", bernd.userId.toStdString()}})
                   .is_null());
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(space) + "/join", bernd.token).is_null());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QList<backend::DizUser> members = graph->roomsFacade().members(space);
        return std::any_of(members.cbegin(), members.cend(), [&](const backend::DizUser& member) {
          return member.userId == bernd.userId && member.membership == backend::DizMembership::join;
        });
      },
      kWait));

  // 1. The space's module "Anwesenheit": the overview, "+" and the form.
  Router::instance().go(s("/space/") + space + s("/apps"));
  ASSERT_NO_FATAL_FAILURE(tapShown("spaceModule_anwesenheit"));
  QQuickItem* listsScreen = shown("attendanceListsScreen");
  ASSERT_NE(listsScreen, nullptr);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return textOf(find("attendanceListsEmptyText")) == s("Noch keine Anwesenheitsliste"); }, kWait));
  saveShot(m_window, s("attendance-lists-empty-app"));
  ASSERT_NO_FATAL_FAILURE(tapShown("attendanceListsAdd"));
  ASSERT_NO_FATAL_FAILURE(type(shown("attendanceEditorName"), s("Training")));
  ASSERT_NO_FATAL_FAILURE(tapShown("attendanceEditorSelfCheckIn"));
  ASSERT_NO_FATAL_FAILURE(tapShown(s("attendanceTarget_") + channel));
  auto* editor = find("attendanceListEditor")
                     ->property("controller")
                     .value<plugins::attendance::AttendanceListEditorController*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->selfCheckIn());
  EXPECT_EQ(editor->targetId(), channel);
  saveShot(m_window, s("attendance-list-editor-app"));
  tap(find("attendanceEditorSave"));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return visibleTexts("attendanceListCardName") == QStringList{s("Training")}; }, kWait));
  EXPECT_EQ(visibleTexts("attendanceListCardTarget"), QStringList{s("Channel: Halle")});
  // The form has gone from over the overview.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QObject* page = popup("attendanceListEditorPage");
        return page && !page->property("visible").toBool();
      },
      kWait));
  saveShot(m_window, s("attendance-lists-app"));
  const QList<AttendanceList> made = AttendanceIndex::of(*graph).listsOf(space);
  ASSERT_EQ(made.size(), 1);
  const QString listId = made.first().id;
  EXPECT_TRUE(made.first().selfCheckIn);

  // 2. The card opens the list; a weekly series on Mo and Mi from 4 to 17 March 2026.
  ASSERT_NO_FATAL_FAILURE(tapShown(s("attendanceListCard_") + listId));
  AttendanceScreenController* screen = openedScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(textOf(find("attendanceTitle")), s("Training"));
  EXPECT_TRUE(screen->canEdit());
  EXPECT_EQ(screen->memberCount(), 2);
  ASSERT_NO_FATAL_FAILURE(tapShown("attendanceAddSession"));
  ASSERT_TRUE(popupShown("attendanceSeriesDialog", true));
  ASSERT_NO_FATAL_FAILURE(type(shown("attendanceSeriesTitle"), s("Training")));
  ASSERT_NO_FATAL_FAILURE(tapShown("attendanceSeriesMode_weekly"));
  ASSERT_NO_FATAL_FAILURE(tapShown("attendanceSeriesDay_1"));
  ASSERT_NO_FATAL_FAILURE(tapShown("attendanceSeriesDay_3"));
  // Both days through the date picker: back to March 2026, the day, "OK".
  ASSERT_NO_FATAL_FAILURE(pickDay("attendanceSeriesStart", "datePickerDay_2026_3_4"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("attendanceSeriesStart")).endsWith(s("04.03.2026")); }, kWait));
  ASSERT_NO_FATAL_FAILURE(pickDay("attendanceSeriesUntil", "datePickerDay_2026_3_17"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("attendanceSeriesUntil")).endsWith(s("17.03.2026")); }, kWait));
  saveShot(m_window, s("attendance-series-dialog-app"));
  ASSERT_NO_FATAL_FAILURE(tapShown("attendanceSeriesSave"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->sessions()->rowCountValue() == 4; }, kWait));
  EXPECT_EQ(sessionCounts(screen), (QStringList{s("0/2"), s("0/2"), s("0/2"), s("0/2")}));
  QStringList days;
  for (const AttendanceSession& session : screen->sessionList()) days << session.date.date().toString(Qt::ISODate);
  EXPECT_EQ(days, (QStringList{s("2026-03-16"), s("2026-03-11"), s("2026-03-09"), s("2026-03-04")}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("attendanceSessionCount").size() == 4; }, kWait));
  saveShot(m_window, s("attendance-sessions-app"));
  const QString first = screen->sessions()->rowAt(0).value(s("key")).toString();

  // Anna's own writes have come back from the server (a read drops the confirmed ones of its
  // type; the space's and the channel's own writes are read too, or they would wait out their
  // minute), so what shows next is the server's.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const char* type : {"com.diz.anwesenheit.termin", "com.diz.anwesenheit", "m.room.power_levels",
                                 "com.diz.store.active", "com.diz.room_plugin", "com.diz.role_config"}) {
          graph->roomStateAccess().readStates(space, s(type));
        }
        graph->roomStateAccess().readStates(channel, s("m.space.parent"));
        return graph->roomStateAccess().pendingWriteCount() == 0;
      },
      90000))
      << "Anna's own writes reached the server";
  // 3. Bernd (level 0), signed in on this device after Anna with the space's ring, opens the list
  // from the channel's module entry: no "Termin hinzufügen", no settings; in the first session
  // only his own row takes a tick, and he ticks himself.
  ASSERT_NO_FATAL_FAILURE(signInAgainHoldingRing("bernd-anwesenheit", space));
  ASSERT_NO_FATAL_FAILURE(openFromEntry(space, channel, listId, screen));
  EXPECT_FALSE(screen->canEdit());
  EXPECT_TRUE(screen->canMark());
  ASSERT_TRUE(QTest::qWaitFor([&] { return sessionCounts(screen).value(0) == s("0/2"); }, kWait));
  EXPECT_FALSE(find("attendanceAddSession")->isVisible());
  EXPECT_FALSE(find("attendanceSettings")->isVisible());
  saveShot(m_window, s("attendance-sessions-member-app"));
  ASSERT_NO_FATAL_FAILURE(tapShown(s("attendanceSessionCard_") + first));
  ASSERT_TRUE(popupShown("attendanceSessionSheet", true));
  QQuickItem* ownRow = shown((s("attendanceSheetRow_") + bernd.userId).toUtf8().constData());
  ASSERT_NE(ownRow, nullptr);
  EXPECT_TRUE(findItem(ownRow, s("attendanceSheetTick"))->isEnabled());
  QString annaId;
  for (const auto& member : screen->allMembers()) {
    if (member.first != bernd.userId) annaId = member.first;
  }
  QQuickItem* annasRow = shown((s("attendanceSheetRow_") + annaId).toUtf8().constData());
  ASSERT_NE(annasRow, nullptr);
  EXPECT_FALSE(findItem(annasRow, s("attendanceSheetTick"))->isEnabled());
  EXPECT_TRUE(!find("attendanceSheetAddGuest") || !find("attendanceSheetAddGuest")->isVisible());
  tap(ownRow);
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("attendanceSheetCount")) == s("1/2"); }, kWait));
  saveShot(m_window, s("attendance-session-sheet-member-app"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QList<AttendanceSession> sessions = AttendanceIndex::of(*graph).sessionsForList(space, listId);
        return !sessions.isEmpty() && sessions.first().presentMembers == QStringList{bernd.userId};
      },
      kWait));
  QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, QPoint(m_window->width() / 2, 4));
  ASSERT_TRUE(popupShown("attendanceSessionSheet", false));
  ASSERT_NO_FATAL_FAILURE(signInAgainHoldingRing("anna-anwesenheit", space));

  // 4. The channel's module entry opens the list again: "1/2"; the sheet adds and ticks Carla.
  // Anna's device signed in after Bernd's tick: it takes his version once the session's history
  // shows it amends only his own tick.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QList<AttendanceSession> sessions = AttendanceIndex::of(*graph).sessionsForList(space, listId);
        return sessions.size() == 4 && sessions.first().presentMembers == QStringList{bernd.userId};
      },
      kWait));
  // Anna's overview first, so the list's screen lies above it as the channel's module bar pushes it.
  ASSERT_NO_FATAL_FAILURE(openOverview(space));
  QString route;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        route = entryRoute(space, channel);
        return route == plugins::attendance::attendanceRoute(space, listId);
      },
      kWait));
  Router::instance().push(route);
  screen = openedScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return sessionCounts(screen).value(0) == s("1/2"); }, kWait))
      << sessionCounts(screen).join(s(" ")).toStdString();
  ASSERT_NO_FATAL_FAILURE(tapShown(s("attendanceSessionCard_") + first));
  ASSERT_TRUE(popupShown("attendanceSessionSheet", true));
  EXPECT_EQ(textOf(shown("attendanceSheetCount")), s("1/2"));
  ASSERT_NO_FATAL_FAILURE(tapShown("attendanceSheetAddGuest"));
  ASSERT_TRUE(popupShown("attendanceGuestDialog", true));
  ASSERT_NO_FATAL_FAILURE(type(shown("attendanceGuestName"), s("Carla")));
  ASSERT_NO_FATAL_FAILURE(tapShown("attendanceGuestAdd"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("attendanceSheetCount")) == s("1/3"); }, kWait));
  QString carla;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        if (!screen->list()) return false;
        for (const auto& guest : screen->list()->customMembers) {
          if (guest.second == s("Carla")) carla = guest.first;
        }
        return !carla.isEmpty();
      },
      kWait));
  EXPECT_TRUE(carla.startsWith(s("custom::")));
  ASSERT_NO_FATAL_FAILURE(tapShown(s("attendanceSheetRow_") + carla));
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("attendanceSheetCount")) == s("2/3"); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QList<AttendanceSession> sessions = AttendanceIndex::of(*graph).sessionsForList(space, listId);
        return !sessions.isEmpty() && sessions.first().presentMembers.contains(carla) &&
               sessions.first().presentMembers.contains(bernd.userId);
      },
      kWait));
  saveShot(m_window, s("attendance-session-sheet-app"));
  // A press above the sheet closes it.
  QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, QPoint(m_window->width() / 2, 4));
  ASSERT_TRUE(popupShown("attendanceSessionSheet", false));
  ASSERT_TRUE(QTest::qWaitFor([&] { return sessionCounts(screen).value(0) == s("2/3"); }, kWait));

  // 5. "Statistik" and the two exports.
  ASSERT_NO_FATAL_FAILURE(tapShown("attendanceTabStats"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("attendanceStatsCount").size() == 3; }, kWait));
  QMap<QString, QString> numbers;
  for (const QVariantMap& row : screen->stats()->rows()) {
    numbers.insert(row.value(s("name")).toString(),
                   row.value(s("count")).toString() + s(" ") + row.value(s("percent")).toString());
  }
  const QString berndName = screen->allMembers().value(1).first == bernd.userId ? screen->allMembers().value(1).second
                                                                                : screen->allMembers().value(0).second;
  EXPECT_EQ(numbers.value(berndName), s("1/4 25%"));
  EXPECT_EQ(numbers.value(s("Carla")), s("1/4 25%"));
  EXPECT_EQ(numbers.size(), 3);
  EXPECT_EQ(std::count(numbers.cbegin(), numbers.cend(), s("0/4 0%")), 1) << "Anna";
  saveShot(m_window, s("attendance-statistics-app"));
  QTemporaryDir folder;
  ASSERT_NO_FATAL_FAILURE(tapShown("attendanceExport"));
  ASSERT_NO_FATAL_FAILURE(tapShown("attendanceExportCsv"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->shareSheet()->shown(); }, kWait));
  EXPECT_EQ(screen->shareSheet()->subject(), s("Training"));
  const QString csvPath = QDir(folder.path()).filePath(s("Training.csv"));
  ASSERT_TRUE(screen->shareSheet()->saveTo(QUrl::fromLocalFile(csvPath)));
  QFile csv(csvPath);
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  EXPECT_TRUE(csv.readAll().startsWith(QByteArray("\xEF\xBB\xBF", 3)));
  ui::SnackBarHost::instance().show(QString());
  ASSERT_NO_FATAL_FAILURE(tapShown("attendanceExport"));
  ASSERT_NO_FATAL_FAILURE(tapShown("attendanceExportPdf"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->saveAsked(); }, kWait));
  const QString pdfPath = QDir(folder.path()).filePath(s("Training.pdf"));
  screen->answerSave(QUrl::fromLocalFile(pdfPath));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return ui::SnackBarHost::instance().text() == s("Gespeichert: Training.pdf"); }, kWait));
  QFile pdf(pdfPath);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));

  // 6. The settings: "Statistik öffentlich" on; then the list goes behind the shown code.
  ASSERT_NO_FATAL_FAILURE(tapShown("attendanceSettings"));
  ASSERT_TRUE(popupShown("attendanceSettingsDialog", true));
  saveShot(m_window, s("attendance-settings-app"));
  ASSERT_NO_FATAL_FAILURE(tapShown("attendanceSettingsStatsPublic"));
  ASSERT_NO_FATAL_FAILURE(tapShown("attendanceSettingsSave"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<AttendanceList> list = AttendanceIndex::of(*graph).listById(space, listId);
        return list && list->statsPublic;
      },
      kWait));
  // Bernd's reopened screen: the numbers and the export menu, still no editing.
  ASSERT_NO_FATAL_FAILURE(signInAgainHoldingRing("bernd-anwesenheit", space));
  ASSERT_NO_FATAL_FAILURE(openFromEntry(space, channel, listId, screen));
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->statsVisible(); }, kWait));
  EXPECT_FALSE(screen->canEdit());
  ASSERT_NO_FATAL_FAILURE(tapShown("attendanceTabStats"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("attendanceStatsCount").size() == 3; }, kWait));
  EXPECT_FALSE(find("attendanceStatsHidden")->isVisible());
  ASSERT_NE(shown("attendanceExport"), nullptr);
  EXPECT_FALSE(find("attendanceSettings")->isVisible());
  saveShot(m_window, s("attendance-statistics-member-app"));
  // Anna again, on the list's screen above her overview.
  ASSERT_NO_FATAL_FAILURE(signInAgainHoldingRing("anna-anwesenheit", space));
  ASSERT_NO_FATAL_FAILURE(openOverview(space));
  ASSERT_NO_FATAL_FAILURE(tapShown(s("attendanceListCard_") + listId));
  screen = openedScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->canEdit(); }, kWait));
  ASSERT_NO_FATAL_FAILURE(tapShown("attendanceSettings"));
  ASSERT_TRUE(popupShown("attendanceSettingsDialog", true));
  ASSERT_NO_FATAL_FAILURE(tapShown("attendanceSettingsDelete"));
  QQuickItem* field = shown("codeConfirmField");
  ASSERT_NE(field, nullptr);
  ASSERT_NO_FATAL_FAILURE(type(field, textOf(find("codeConfirmCode"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("codeConfirmOk")->isEnabled(); }, kWait));
  tap(find("codeConfirmOk"));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return findItems(m_window->contentItem(), s("attendanceScreen")).isEmpty(); }, kWait))
      << "the screen gave way";
  EXPECT_NE(shown("attendanceListsScreen"), nullptr);
  EXPECT_TRUE(AttendanceIndex::of(*graph).listsOf(space).isEmpty());
  EXPECT_TRUE(AttendanceIndex::of(*graph).sessionsForList(space, listId).isEmpty());
  // Bernd's reopened overview: no list.
  ASSERT_NO_FATAL_FAILURE(signInAgainHoldingRing("bernd-anwesenheit", space));
  ASSERT_NO_FATAL_FAILURE(openOverview(space));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QQuickItem* empty = find("attendanceListsEmptyText");
        return empty && empty->isVisible() && textOf(empty) == s("Noch keine Anwesenheitsliste");
      },
      kWait));
  EXPECT_TRUE(AttendanceIndex::of(*graph).listsOf(space).isEmpty());
  // Below the level of the lists, no "+".
  EXPECT_FALSE(find("attendanceListsAdd")->isVisible());
  saveShot(m_window, s("attendance-lists-deleted-app"));
}

}  // namespace
}  // namespace diz::app::attendance_app_flow
