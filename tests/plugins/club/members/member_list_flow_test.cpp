// The member lists end to end in the app as its start composes it, with the real native library
// against the local servers: Anna (level 100) opens the plugin's overview in her space ("Noch
// keine Mitgliederliste"), creates "Mitglieder 2026" on the channel "Mitglieder" through "+" and
// the place picker (the card reads "Kanal: Mitglieder · 0 Mitglieder"), opens it from the card,
// adds a member through the editor, searches, sorts by the entry date (kept on this device), reads
// the export, imports a Latin-1 file through the mapping screen and adds the column "Beitragsart"
// through the card's "Spalten"; the channel's module entry opens the same list with its members
// and the kept sort, where she deletes one through the editor's question. The list's body stands
// behind the vault gate of the channel, opened here by an owner check that always agrees.

#include "backend/state/room_state_access.h"
#include "backend/storage/preferences_store.h"
#include "backend/vault/vault_ring_store.h"
#include "chats/visible_channels.h"
#include "plugin_flow_fixture.h"
#include "plugins/club/members/member_list_screen.h"
#include "plugins/club/members/member_list_service.h"
#include "plugins/framework/switches/space_module_activation.h"
#include "plugins/modules/module_tabs.h"
#include "plugins/modules/space_module_entries.h"
#include "run_task.h"
#include "shots.h"
#include "spaces/space_creation.h"
#include "ui/app_language.h"
#include "ui/snack_bar.h"

#include <QQuickItem>
#include <QTest>

#include <nlohmann/json.hpp>

namespace diz::app::member_list_flow {
namespace {

using diz::testing::runTask;

class MemberListFlow : public PluginScreensFlow {
 protected:
  // The back arrow of the page on top: the one visible.
  void back() {
    QQuickItem* arrow = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          for (QQuickItem* item : findItems(m_window->contentItem(), QStringLiteral("backArrow"))) {
            if (item->isVisible()) arrow = item;
          }
          return arrow != nullptr;
        },
        kWait));
    tap(arrow);
  }
  QString visibleText(const char* name) {
    QQuickItem* item = shown(name);
    return item ? textOf(item) : QString();
  }
};

TEST_F(MemberListFlow, AListIsFilledSearchedSortedExportedImportedAndGetsAColumn) {
  ui::setCurrentLanguage(ui::AppLanguage::german);
  Member bea;
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-mitglieder", "bea-mitglieder", bea));
  registered("space-bot");
  const QString space = runTask(rooms::createSpace(QStringLiteral("Sportverein"), std::nullopt), kWait);
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(space) + "/join", bea.token).is_null());
  const QString channel = runTask(rooms::createChannel(QStringLiteral("Mitglieder"), space), kWait);
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(channel) + "/join", bea.token).is_null());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const backend::DizRoom& known : chatlist::visibleChannelsOfSpace(space)) {
          if (known.roomId == channel) return true;
        }
        return false;
      },
      kWait));
  runTask(plugins::AccountPlugins::of(*graph).activation().activate(space, QStringLiteral("mitglieder")), kWait);
  graph->vaultRingStore().setOwnerCheck([](QString) -> QCoro::Task<bool> { co_return true; });

  // The overview: the managers' empty texts.
  Router::instance().go(QStringLiteral("/space/") + space + QStringLiteral("/apps/mitglieder"));
  ASSERT_NE(shown("boardList"), nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(visibleText("boardListEmptyTitle"), QStringLiteral("Noch keine Mitgliederliste"));
  EXPECT_TRUE(visibleText("boardListEmptyText").startsWith(QStringLiteral("Eine Liste gehört zu einem Kanal")));
  saveShot(m_window, QStringLiteral("member-lists-empty"));

  // "+", the name, the channel "Mitglieder" as its place.
  tap(shown("boardCreate"));
  ASSERT_NO_FATAL_FAILURE(type(shown("boardNameField"), QStringLiteral("Mitglieder 2026")));
  tap(shown("boardNameConfirm"));
  QQuickItem* placeTile = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QQuickItem* places = find("boardPlaceList");
        if (!places) return false;
        for (QQuickItem* tile : findItems(places, QStringLiteral("boardPlaceTile"))) {
          const QVariantMap row = tile->property("row").toMap();
          if (row.value(QStringLiteral("id")).toString() == channel && tile->isEnabled()) placeTile = tile;
        }
        return placeTile != nullptr;
      },
      kWait));
  tap(placeTile);
  club::MemberListService& service = club::MemberListService::of(*graph);
  ASSERT_TRUE(QTest::qWaitFor([&] { return service.loadBoards(space).size() == 1; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  const club::MemberList made = service.loadBoards(space).first();
  EXPECT_EQ(made.columns.size(), 7);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleText("boardRowSubtitle") == QStringLiteral("Kanal: Mitglieder · 0 Mitglieder"); }, kWait))
      << visibleText("boardRowSubtitle").toStdString();
  saveShot(m_window, QStringLiteral("member-lists-card"));

  // The card opens the list: empty, with the add button for a writer.
  tap(shown("boardRow"));
  QQuickItem* listScreen = shown("memberListScreen");
  ASSERT_NE(listScreen, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  auto* members = listScreen->property("controller").value<club::MemberListController*>();
  ASSERT_NE(members, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return members->found() && members->mayWrite(); }, kWait));
  EXPECT_EQ(visibleText("memberListCount"), QStringLiteral("0 Mitglieder"));
  EXPECT_TRUE(visibleText("memberListEmpty").startsWith(QStringLiteral("Noch niemand eingetragen.")));

  // The editor: an empty form is refused, a filled one written.
  tap(shown("memberListAdd"));
  ASSERT_NE(shown("memberEditorSave"), nullptr);
  EXPECT_EQ(visibleText("memberEditorTitle"), QStringLiteral("Neues Mitglied"));
  tap(shown("memberEditorSave"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return ui::SnackBarHost::instance().text() == QStringLiteral("Ohne Angaben lässt sich niemand eintragen.");
      },
      kWait));
  ASSERT_NO_FATAL_FAILURE(type(shown("memberField_nachname"), QStringLiteral("Müller")));
  ASSERT_NO_FATAL_FAILURE(type(shown("memberField_vorname"), QStringLiteral("Anna")));
  ASSERT_NO_FATAL_FAILURE(type(shown("memberField_eintritt"), QStringLiteral("05.03.07")));
  saveShot(m_window, QStringLiteral("member-editor"));
  tap(shown("memberEditorSave"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return members->rows()->rowCountValue() == 1; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QQuickItem* editor = find("memberEditorSave");
        return !editor || !editor->isVisible();
      },
      kWait));
  EXPECT_EQ(visibleText("memberListCount"), QStringLiteral("1 Mitglieder"));
  EXPECT_EQ(visibleText("memberRowTitle"), QStringLiteral("Müller Anna"));

  // The search, key by key.
  ASSERT_NO_FATAL_FAILURE(type(shown("memberListSearch"), QStringLiteral("MÜLLER ")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleText("memberListCount") == QStringLiteral("1 von 1"); }, kWait));
  saveShot(m_window, QStringLiteral("member-list-search"));

  // The sort sheet: oldest entry first, kept on this device.
  tap(shown("memberListSort"));
  ASSERT_NE(shown("memberSort_6"), nullptr);
  saveShot(m_window, QStringLiteral("member-sort-sheet"));
  EXPECT_EQ(textOf(shown("memberSort_6")), QStringLiteral("Eintrittsdatum: älteste zuerst"));
  tap(shown("memberSort_6"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return members->sortLook() == QStringLiteral("up"); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleText("memberRowSubtitle").startsWith(QStringLiteral("Eintrittsdatum: 05.03.07 · ")); },
      kWait))
      << visibleText("memberRowSubtitle").toStdString();
  backend::PreferencesStore* preferences = plugins::AccountPlugins::of(*graph).preferences();
  ASSERT_NE(preferences, nullptr);
  EXPECT_EQ(preferences->getString(club::memberListSortPrefKey(made.id)), QStringLiteral("eintritt|auf"));

  // The export dialog.
  tap(shown("memberListMenuButton"));
  tap(shown("memberListExport"));
  EXPECT_EQ(textOf(shown("memberListExportText")),
            QStringLiteral("Nachname;Vorname;Mitgliedsnummer;Eintrittsdatum;E-Mail;Telefon;Anschrift\n"
                           "Müller;Anna;;05.03.07;;;\n"));
  saveShot(m_window, QStringLiteral("member-export"));
  tap(shown("memberListExportClose"));

  // The import: the rows a Latin-1 file gave, mapped on the import screen.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile file(dir.filePath(QStringLiteral("liste.csv")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("Nachname;Vorname;Eintritt\r\nM\xFCller;Berta;01.01.1990\r\nSchmidt;Bernd;\r\n");
  file.close();
  members->openImportFile(QUrl::fromLocalFile(file.fileName()));
  ASSERT_NE(shown("memberImportRun"), nullptr);
  EXPECT_EQ(textOf(shown("memberImportRun")), QStringLiteral("2 Zeilen übernehmen"));
  saveShot(m_window, QStringLiteral("member-import"));
  tap(shown("memberImportRun"));
  // The search for "MÜLLER " still stands: two of the three.
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleText("memberListCount") == QStringLiteral("2 von 3"); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return ui::SnackBarHost::instance().text() == QStringLiteral("2 Mitglieder übernommen."); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QQuickItem* page = find("memberImportRun");
        return !page || !page->isVisible();
      },
      kWait));

  // Back on the overview, the card's "Spalten" opens the columns sheet.
  back();
  ASSERT_NE(shown("boardList"), nullptr);
  tap(shown("boardMenuButton"));
  tap(shown("boardSettings"));
  ASSERT_NE(shown("memberColumnAdd"), nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  saveShot(m_window, QStringLiteral("member-columns"));
  tap(shown("memberColumnAdd"));
  ASSERT_NO_FATAL_FAILURE(type(shown("memberListTextField"), QStringLiteral("Beitragsart")));
  tap(shown("memberListTextSave"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("memberColumn_beitragsart_7") != nullptr; }, kWait));
  const std::optional<club::MemberList> stored = service.findBoard(space, made.id);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->columns.size(), 8);
  EXPECT_EQ(stored->name, QStringLiteral("Mitglieder 2026"));

  // The channel's module entry opens the same list with its members and the kept sort.
  QList<plugins::ModuleEntry> entries;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        entries = plugins::spaceModuleEntries(plugins::installedModuleSources(), space, channel);
        return std::any_of(entries.cbegin(), entries.cend(),
                           [](const plugins::ModuleEntry& e) { return e.pluginId == QStringLiteral("mitglieder"); });
      },
      kWait));
  for (const plugins::ModuleEntry& entry : entries) {
    if (entry.pluginId == QStringLiteral("mitglieder"))
      ASSERT_TRUE(plugins::openModule(shown("memberListSettingsPage"), entry.open));
  }
  QQuickItem* again = shown("memberListScreen");
  ASSERT_NE(again, nullptr);
  auto* reopened = again->property("controller").value<club::MemberListController*>();
  ASSERT_NE(reopened, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return reopened->rows()->rowCountValue() == 3; }, kWait));
  EXPECT_EQ(reopened->sortLook(), QStringLiteral("up")) << "the reopened screen keeps the sort";

  // A member deleted through the editor's question: a tombstone in the channel.
  const QString first = reopened->rows()->rows().first().value(QStringLiteral("key")).toString();
  tap(shown((QStringLiteral("memberRow_") + first).toUtf8().constData()));
  ASSERT_NE(shown("memberEditorDelete"), nullptr);
  EXPECT_EQ(visibleText("memberEditorTitle"), QStringLiteral("Mitglied"));
  tap(shown("memberEditorDelete"));
  ASSERT_NE(shown("memberDeleteConfirm"), nullptr);
  saveShot(m_window, QStringLiteral("member-delete-question"));
  tap(shown("memberDeleteConfirm"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return reopened->rows()->rowCountValue() == 2; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_EQ(graph->roomStateAccess().readState(channel, club::kMemberEntryType, first),
            Json::parse(R"({"deleted": true})"));
  EXPECT_TRUE(m_qmlWarnings.isEmpty()) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace diz::app::member_list_flow
