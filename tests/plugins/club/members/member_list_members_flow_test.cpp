// A member list kept by two members of a club on one device one after the other, in the app as its
// start composes it, with the real native library against the local servers, ordinary sync and
// the vault on. Anna (level 100) makes the space with the protected section "Vorstand" and its
// channel "Mitglieder"; Bernd joins and gets level 50 there, and both hold the section's ring.
// Anna creates "Mitglieder 2026" on the channel and reads a Latin-1 file in through the mapping
// screen, where she maps "Eintritt" to "Eintrittsdatum". Bernd opens
// the list through the channel's module entry, sorts it by the entry date (Anna first, with her
// years), searches "MÜLLER " and finds his sort kept when he opens it again. Anna adds the column
// "Beitragsart"; Bernd's editor shows its field and he saves "=1+1" there for Bernd Schmidt; Anna's
// export writes that cell as a text, not as a formula. Anna deletes Anna Müller: Bernd's list
// reads "1 Mitglieder"; the server holds the deleted entry as its tombstone and the other sealed.

#include "backend/state/room_state_access.h"
#include "backend/vault/vault_envelope.h"
#include "backend/vault/vault_ring_id.h"
#include "backend/vault/vault_ring_store.h"
#include "chats/visible_channels.h"
#include "club/one_device_members.h"
#include "plugins/club/members/member_list_screen.h"
#include "plugins/club/members/member_list_service.h"
#include "plugins/framework/switches/space_module_activation.h"
#include "plugins/modules/module_tabs.h"
#include "plugins/modules/space_module_entries.h"
#include "run_task.h"
#include "shots.h"
#include "spaces/section_service.h"
#include "spaces/space_creation.h"
#include "ui/app_language.h"
#include "ui/snack_bar.h"

#include <QDate>
#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <nlohmann/json.hpp>

namespace diz::app::member_list_members_flow {
namespace {

using diz::testing::runTask;

class MemberListMembersFlow : public OneDeviceMembers {
 protected:
  // The list's screen on top (an earlier start's page may still be leaving) and its controller,
  // once the list is known.
  club::MemberListController* listOnTop() {
    club::MemberListController* controller = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          QQuickItem* top = nullptr;
          for (QQuickItem* item : findItems(m_window->contentItem(), s("memberListScreen"))) {
            if (item->isVisible()) top = item;
          }
          controller = top ? top->property("controller").value<club::MemberListController*>() : nullptr;
          topList = top;
          return controller && controller->found();
        },
        kWait));
    return controller;
  }
  // The list through the channel's module entry, as the space's module page lists it.
  club::MemberListController* openFromChannel() {
    Router::instance().go(QStringLiteral("/space/") + space + QStringLiteral("/apps"));
    QQuickItem* modulePage = shownAny("spaceModulesPage");
    EXPECT_NE(modulePage, nullptr);
    if (!modulePage) return nullptr;
    bool opened = false;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          for (const plugins::ModuleEntry& entry :
               plugins::spaceModuleEntries(plugins::installedModuleSources(), space, channel)) {
            if (entry.pluginId == QLatin1String("mitglieder") && !opened)
              opened = plugins::openModule(modulePage, entry.open);
          }
          return opened;
        },
        kWait));
    return listOnTop();
  }
  void openOverview() {
    Router::instance().go(QStringLiteral("/space/") + space + QStringLiteral("/apps/mitglieder"));
    ASSERT_NE(shownAny("boardList"), nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  }
  // The row of the entry whose title reads `title`.
  QQuickItem* rowTitled(const QString& title) {
    QQuickItem* found = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          for (QQuickItem* item : findItems(m_window->contentItem(), s("memberRowTitle"))) {
            if (item->isVisible() && textOf(item) == title) found = item;
          }
          return found != nullptr;
        },
        kWait))
        << title.toStdString();
    return found;
  }
  // A popup (a menu, a dialog) fully open: its opening transition has ended.
  static bool opened(const QObject* popup) { return popup && popup->property("opened").toBool(); }
  bool editorGone() {
    return QTest::qWaitFor([&] { return noneShown("memberEditorSave"); }, kWait);
  }
  QString space;
  QString channel;
  // The list's screen that `listOnTop` found.
  QQuickItem* topList = nullptr;
};

TEST_F(MemberListMembersFlow, TwoMembersImportSortEditExportAndDeleteBehindTheSectionsRing) {
  ui::setCurrentLanguage(ui::AppLanguage::german);
  Member bernd;
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-liste", "bernd-liste", bernd));
  registered("space-bot");
  ownerCheckOfThisDevice();

  // 1. The space with the protected section "Vorstand" and its channel "Mitglieder"; Bernd in
  // both, at level 50 in the channel; both hold the section's ring.
  ASSERT_NO_FATAL_FAILURE(protectedChannel(s("Sportverein"), s("Vorstand"), s("Mitglieder"), bernd, space, channel));
  runTask(plugins::AccountPlugins::of(*graph).activation().activate(space, s("mitglieder")), kWait);

  // 2. The overview: the managers' empty texts; "+", the name, the channel as its place.
  ASSERT_NO_FATAL_FAILURE(openOverview());
  EXPECT_TRUE(shows("boardListEmptyTitle", s("Noch keine Mitgliederliste")));
  EXPECT_TRUE(shows("boardListEmptyText", s("Eine Liste gehört zu einem Kanal — dort sehen sie genau die, die im "
                                            "Kanal sind. Es sind Kontaktdaten; der Vorstandsbereich ist der "
                                            "richtige Ort.")))
      << visibleTexts("boardListEmptyText").join(QLatin1Char('|')).toStdString();
  tap(shown("boardCreate"));
  ASSERT_NO_FATAL_FAILURE(type(shown("boardNameField"), s("Mitglieder 2026")));
  tap(shown("boardNameConfirm"));
  QQuickItem* placeTile = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (QQuickItem* tile : findItems(m_window->contentItem(), s("boardPlaceTile"))) {
          if (tile->isVisible() && tile->isEnabled() &&
              tile->property("row").toMap().value(QStringLiteral("id")).toString() == channel)
            placeTile = tile;
        }
        return placeTile != nullptr;
      },
      kWait));
  tap(placeTile);
  ASSERT_TRUE(shows("boardRowSubtitle", s("Kanal: Mitglieder · 0 Mitglieder")))
      << visibleTexts("boardRowSubtitle").join(QLatin1Char('|')).toStdString()
      << ui::SnackBarHost::instance().text().toStdString();
  // The signed-in account's service (each sign-in has its own).
  const auto lists = [&]() -> club::MemberListService& { return club::MemberListService::of(*graph); };
  ASSERT_EQ(lists().loadBoards(space).size(), 1);
  const QString listId = lists().loadBoards(space).first().id;
  // The list's entries as the signed-in account reads them; none while the list is not known.
  const auto entries = [&] {
    const std::optional<club::MemberList> known = lists().findBoard(space, listId);
    return known ? lists().loadEntries(*known) : QList<club::MemberValues>();
  };
  saveShot(m_window, s("member-lists-card"));

  // 3. The list from its card; a Latin-1 file read in.
  tap(shownAny("boardRow"));
  club::MemberListController* list = listOnTop();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->mayWrite(); }, kWait));
  QTemporaryDir files;
  ASSERT_TRUE(files.isValid());
  QFile file(files.filePath(s("liste.csv")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("Nachname;Vorname;Eintritt\r\nM\xFCller;Anna;05.03.07\r\nSchmidt;Bernd;\r\n");
  file.close();
  // The menu's entry is shown to a writer; the system's file dialog does not open on the
  // offscreen platform, so its choice is handed over as the dialog hands it.
  tap(shownAny("memberListMenuButton"));
  ASSERT_NE(shownAny("memberListImport"), nullptr);
  EXPECT_EQ(textOf(shownAny("memberListImport")), s("Aus CSV einlesen …"));
  press(Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return noneShown("memberListImport"); }, kWait));
  list->openImportFile(QUrl::fromLocalFile(file.fileName()));
  // The mapping: "Nachname" and "Vorname" found by their headings, "Eintritt" mapped by hand.
  ASSERT_NE(shownAny("memberImportRun"), nullptr);
  EXPECT_EQ(textOf(shownAny("memberImportRun")), s("2 Zeilen übernehmen"));
  EXPECT_EQ(shownAny("memberImportChoice_0")->property("currentText").toString(), s("Nachname"));
  EXPECT_EQ(shownAny("memberImportChoice_1")->property("currentText").toString(), s("Vorname"));
  EXPECT_EQ(shownAny("memberImportChoice_2")->property("currentText").toString(), s("— überspringen —"));
  tap(shownAny("memberImportChoice_2"));
  tap(shownWithText(s("Eintrittsdatum")));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return shownAny("memberImportChoice_2")->property("currentText").toString() == s("Eintrittsdatum"); },
      kWait));
  saveShot(m_window, s("member-import-mapped"));
  tap(shownAny("memberImportRun"));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return ui::SnackBarHost::instance().text() == s("2 Mitglieder übernommen."); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->rows()->rowCountValue() == 2; }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return noneShown("memberImportRun"); }, kWait));
  for (const club::MemberValues& entry : entries()) {
    ASSERT_NO_FATAL_FAILURE(waitUntilServerHolds(channel, club::kMemberEntryType, entry.id));
  }

  // 4. Bernd on the device, through the channel's module entry: both members; the entry date's
  // sort puts Anna first with her years, Bernd without a date last.
  ASSERT_NO_FATAL_FAILURE(signInAgainAs("bernd-liste"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        club::MemberListService& bernds = club::MemberListService::of(*graph);
        const std::optional<club::MemberList> seen = bernds.findBoard(space, listId);
        return seen && bernds.loadEntries(*seen).size() == 2 &&
               plugins::AccountPlugins::of(*graph).activation().isActive(space, s("mitglieder"));
      },
      kWait));
  list = openFromChannel();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(shows("memberListCount", s("2 Mitglieder")))
      << visibleTexts("memberListCount").join(QLatin1Char('|')).toStdString();
  tap(shownAny("memberListSort"));
  ASSERT_TRUE(shows("memberSort_6", s("Eintrittsdatum: älteste zuerst")));
  tap(shownAny("memberSort_6"));
  const QDate today = QDate::currentDate();
  const int years = today.year() - 2007 - (today < QDate(today.year(), 3, 5) ? 1 : 0);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QStringList titles = visibleTexts("memberRowTitle");
        const QStringList subtitles = visibleTexts("memberRowSubtitle");
        return titles == QStringList{s("Müller Anna"), s("Schmidt Bernd")} && !subtitles.isEmpty() &&
               subtitles.first() == s("Eintrittsdatum: 05.03.07 · %1 Jahre").arg(years);
      },
      kWait))
      << visibleTexts("memberRowTitle").join(QLatin1Char('|')).toStdString() << " / "
      << visibleTexts("memberRowSubtitle").join(QLatin1Char('|')).toStdString();
  ASSERT_NO_FATAL_FAILURE(type(shownAny("memberListSearch"), s("MÜLLER ")));
  ASSERT_TRUE(shows("memberListCount", s("1 von 2")));
  saveShot(m_window, s("member-list-sorted-search"));
  list = openFromChannel();
  ASSERT_NE(list, nullptr);
  // The sort shows once the reopened screen has read its list.
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("memberRowTitle", topList).size() == 2; }, kWait));
  EXPECT_TRUE(QTest::qWaitFor([&] { return list->sortLook() == s("up"); }, kWait))
      << "Bernd's reopened screen keeps his sort, not " << list->sortLook().toStdString();
  EXPECT_EQ(visibleTexts("memberRowTitle", topList), (QStringList{s("Müller Anna"), s("Schmidt Bernd")}));

  // 5. Anna adds the column "Beitragsart" through the card's "Spalten".
  ASSERT_NO_FATAL_FAILURE(signInAgainAs("anna-liste"));
  ASSERT_NO_FATAL_FAILURE(openOverview());
  tap(shownAny("boardMenuButton"));
  // The card's menu for a manager, its shown entries in their order.
  QStringList menu;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QQuickItem* first = shownAny("boardSettings");
        QObject* popup = first ? first->property("menu").value<QObject*>() : nullptr;
        if (!popup) return false;
        menu.clear();
        for (int at = 0; at < popup->property("count").toInt(); ++at) {
          QQuickItem* entry = nullptr;
          QMetaObject::invokeMethod(popup, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, at));
          if (entry && entry->isVisible() && entry->height() > 0) menu << textOf(entry);
        }
        return menu.size() == 4;
      },
      kWait));
  EXPECT_EQ(menu, (QStringList{s("Spalten"), s("Umbenennen"), s("An anderen Kanal …"), s("Löschen")}))
      << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return opened(shownAny("boardSettings")->property("menu").value<QObject*>()); }, kWait));
  saveShot(m_window, s("member-lists-menu"));
  tap(shownAny("boardSettings"));
  tap(shownAny("memberColumnAdd"));
  ASSERT_NO_FATAL_FAILURE(type(shownAny("memberListTextField"), s("Beitragsart")));
  tap(shownAny("memberListTextSave"));
  ASSERT_NE(shownAny("memberColumn_beitragsart_7"), nullptr);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<club::MemberList> stored = lists().findBoard(space, listId);
        return stored && stored->columns.size() == 8;
      },
      kWait));
  ASSERT_NO_FATAL_FAILURE(waitUntilServerHolds(space, club::kMemberListConfigType, listId));
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph->roomStateAccess().pendingWriteCount() == 0; }, kWait));

  // Bernd's editor shows the field; he enters "=1+1" for Bernd Schmidt.
  ASSERT_NO_FATAL_FAILURE(signInAgainAs("bernd-liste"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<club::MemberList> seen = club::MemberListService::of(*graph).findBoard(space, listId);
        return seen && seen->columns.size() == 8;
      },
      kWait));
  list = openFromChannel();
  ASSERT_NE(list, nullptr);
  tap(rowTitled(s("Schmidt Bernd")));
  ASSERT_TRUE(shows("memberEditorTitle", s("Mitglied")));
  ASSERT_NO_FATAL_FAILURE(type(shownAny("memberField_beitragsart_7"), s("=1+1")));
  // A filled field keeps its column's label above its text.
  EXPECT_TRUE(shows("memberFieldLabel_beitragsart_7", s("Beitragsart")));
  EXPECT_TRUE(shows("memberFieldLabel_nachname", s("Nachname")));
  EXPECT_TRUE(noneShown("memberFieldLabel_telefon"));
  saveShot(m_window, s("member-editor-new-column"));
  tap(shownAny("memberEditorSave"));
  ASSERT_TRUE(editorGone());
  QString berndsEntry;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const club::MemberValues& entry : entries()) {
          if (entry.values.value(s("beitragsart_7")) == s("=1+1")) berndsEntry = entry.id;
        }
        return !berndsEntry.isEmpty();
      },
      kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph->roomStateAccess().pendingWriteCount() == 0; }, kWait));

  // Anna's export writes the cell as a text.
  ASSERT_NO_FATAL_FAILURE(signInAgainAs("anna-liste"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const club::MemberValues& entry : entries()) {
          if (entry.id == berndsEntry) return entry.values.value(s("beitragsart_7")) == s("=1+1");
        }
        return false;
      },
      kWait));
  ASSERT_NO_FATAL_FAILURE(openOverview());
  tap(shownAny("boardRow"));
  list = listOnTop();
  ASSERT_NE(list, nullptr);
  tap(shownAny("memberListMenuButton"));
  tap(shownAny("memberListExport"));
  ASSERT_TRUE(shows("memberListExportText",
                    s("Nachname;Vorname;Mitgliedsnummer;Eintrittsdatum;E-Mail;Telefon;Anschrift;Beitragsart\n"
                      "Müller;Anna;;05.03.07;;;;\n"
                      "Schmidt;Bernd;;;;;;'=1+1\n")))
      << visibleTexts("memberListExportText").join(QLatin1Char('|')).toStdString();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (QObject* part : m_window->findChildren<QObject*>(s("memberListExportDialog"))) {
          if (opened(part)) return true;
        }
        return false;
      },
      kWait));
  // The text stands inside the dialog, above its button.
  QQuickItem* exportText = shownAny("memberListExportText");
  EXPECT_GE(shownAny("memberListExportClose")->mapToScene({}).y(),
            exportText->mapToScene({0, exportText->height()}).y());
  saveShot(m_window, s("member-export-formula"));
  tap(shownAny("memberListExportClose"));

  // 6. Anna deletes Anna Müller behind the editor's question.
  tap(rowTitled(s("Müller Anna")));
  tap(shownAny("memberEditorDelete"));
  tap(shownAny("memberDeleteConfirm"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->rows()->rowCountValue() == 1; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  QString annasEntry;
  for (const QString& key : graph->roomStateAccess().readStates(channel, club::kMemberEntryType).keys()) {
    if (key != berndsEntry) annasEntry = key;
  }
  ASSERT_FALSE(annasEntry.isEmpty());
  EXPECT_EQ(graph->roomStateAccess().readState(channel, club::kMemberEntryType, annasEntry),
            Json::parse(R"({"deleted": true})"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph->roomStateAccess().pendingWriteCount() == 0; }, kWait));

  // Bernd's reopened list: one member; the server holds both entries only sealed.
  ASSERT_NO_FATAL_FAILURE(signInAgainAs("bernd-liste"));
  list = openFromChannel();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(shows("memberListCount", s("1 Mitglieder")))
      << visibleTexts("memberListCount").join(QLatin1Char('|')).toStdString();
  // The deleted entry as its tombstone; the live one only sealed.
  EXPECT_EQ(serverContent(channel, club::kMemberEntryType, annasEntry), nlohmann::json::parse(R"({"deleted": true})"));
  const nlohmann::json held = serverContent(channel, club::kMemberEntryType, berndsEntry);
  EXPECT_TRUE(backend::isVaultEnvelope(held)) << held.dump();
  EXPECT_EQ(held.dump().find("Schmidt"), std::string::npos);
  saveShot(m_window, s("member-list-after-delete"));
  EXPECT_TRUE(m_qmlWarnings.isEmpty()) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace diz::app::member_list_members_flow
