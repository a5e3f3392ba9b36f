// The inventory end to end in the app as its start composes it, with the real native library
// against the local servers: Anna (level 100) switches the inventory on in the space, opens it from
// its module route ("Noch keine Inventare"), creates "Instrumente" on the channel "Orchester"
// through the create dialog, opens it from its card and adds "Trompete" (number "B-014", kind
// "C-Trompete", category "Blech", 2 pieces) through the add dialog: "2 Stück in 1 Einträgen". Bea
// (level 0) signs in on the same device, holding the space's ring as Anna's device hands it over:
// the channel's module entry shows her the item without the add button or the row's actions. Anna
// hands it to Bea, listed from the channel in the person-or-name picker: the holder line shows
// Bea's display name, the count line ends " · 1 zugeordnet", and so on Bea's reopened screen,
// with the member's symbol. The CSV export goes to the share
// sheet and is saved where the test says; the PDF is saved through the save dialog's answer and
// its text read back with pdftotext. Anna moves the inventory to the section "Musik": "Verschoben
// nach Musik", the item lies in the space with the inventory's id, the channel holds {} under its
// key; the channel's module entry opens the inventory no more. The server holds the items only
// as vault envelopes. Deleting it leaves the item where it lies. Every screen and dialog is shown once and
// photographed.

#include "backend/state/room_state_access.h"
#include "backend/vault/vault_ring_store.h"
#include "chats/visible_channels.h"
#include "club/one_device_members.h"
#include "people/rooms/room_names.h"
#include "plugins/club/inventory/inventory_records.h"
#include "plugins/club/inventory/inventory_screens.h"
#include "plugins/framework/switches/space_module_activation.h"
#include "plugins/modules/module_tabs.h"
#include "plugins/modules/space_module_entries.h"
#include "run_task.h"
#include "shots.h"
#include "spaces/section_service.h"
#include "spaces/space_creation.h"
#include "ui/app_language.h"
#include "ui/snack_bar.h"

#include <QFile>
#include <QProcess>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

namespace diz::app::inventory_flow {
namespace {

using diz::testing::runTask;

class InventoryFlow : public OneDeviceMembers {
 protected:
  QQuickItem* shownScreen = nullptr;
  QList<plugins::ModuleEntry> inventoryEntries(const QString& space, const QString& channel) {
    QList<plugins::ModuleEntry> found;
    for (const plugins::ModuleEntry& entry :
         plugins::spaceModuleEntries(plugins::installedModuleSources(), space, channel)) {
      if (entry.pluginId == club::kInventoryPluginId) found << entry;
    }
    return found;
  }
  std::optional<Json> item(const QString& room, const QString& id, const QString& space) {
    return graph->roomStateAccess().readState(room, club::kInventoryItemType, id, space);
  }
  QQuickItem* shownNamed(const QString& name) { return shown(name.toUtf8().constData()); }
  // What the server gives a member for a state entry (null when it refuses).
  nlohmann::json serverState(const QString& room, const QString& type, const QString& key, const std::string& token) {
    httplib::Client client = homeserverClient();
    const std::string path =
        "/_matrix/client/v3/rooms/" + escaped(room) + "/state/" + type.toStdString() + "/" + escaped(key);
    const httplib::Result answer = client.Get(path, httplib::Headers{{"Authorization", "Bearer " + token}});
    if (!answer || answer->status != 200) return nullptr;
    return nlohmann::json::parse(answer->body);
  }
  // The inventory through the channel's module entry, as the space's module page lists it, and
  // its controller once it shows the item.
  club::InventoryController* openFromChannel(const QString& space, const QString& channel) {
    Router::instance().go(QStringLiteral("/space/") + space + QStringLiteral("/apps"));
    QQuickItem* modulePage = shownAny("spaceModulesPage");
    EXPECT_NE(modulePage, nullptr);
    if (!modulePage) return nullptr;
    bool opened = false;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          const QList<plugins::ModuleEntry> entries = inventoryEntries(space, channel);
          if (!entries.isEmpty() && !opened) opened = plugins::openModule(modulePage, entries.first().open);
          return opened;
        },
        kWait));
    club::InventoryController* shownInventory = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          QQuickItem* screen = shownAny("inventoryScreen");
          shownScreen = screen;
          shownInventory = screen ? screen->property("controller").value<club::InventoryController*>() : nullptr;
          return shownInventory && shownInventory->found() && shownInventory->items()->rowCountValue() == 1;
        },
        kWait))
        << "screen " << (shownScreen != nullptr) << ", controller " << (shownInventory != nullptr) << ", found "
        << (shownInventory && shownInventory->found()) << ", rows "
        << (shownInventory ? shownInventory->items()->rowCountValue() : -1) << ", route "
        << Router::instance().currentPath().toStdString();
    return shownInventory;
  }
  // Whether no item of the name shows on the inventory screen `openFromChannel` opened.
  bool noneOnScreen(const std::string& name) const { return visibleTexts(name.c_str(), shownScreen).isEmpty(); }
  bool snackIs(const QString& text) { return ui::SnackBarHost::instance().text() == text; }
  // Whether the item is drawn in full: no opening or closing popup fades it.
  static bool opaque(QQuickItem* item) {
    for (QQuickItem* at = item; at; at = at->parentItem()) {
      if (at->opacity() < 1.0) return false;
    }
    return true;
  }
  // Whether no item of the name is shown any more.
  bool gone(const char* name) const {
    QQuickItem* item = find(name);
    return !item || !item->isVisible();
  }
  // The back arrow of the page on top: the one visible.
  void back() {
    QQuickItem* arrow = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          for (QQuickItem* candidate : findItems(m_window->contentItem(), QStringLiteral("backArrow"))) {
            if (candidate->isVisible()) arrow = candidate;
          }
          return arrow != nullptr;
        },
        kWait));
    tap(arrow);
  }
};

TEST_F(InventoryFlow, AnInventoryIsCreatedFilledHandedOutExportedAndMoved) {
  ui::setCurrentLanguage(ui::AppLanguage::german);
  Member bea;
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-inventar", "bea-inventar", bea));
  ASSERT_FALSE(call("PUT", "/_matrix/client/v3/profile/" + escaped(bea.userId) + "/displayname", bea.token,
                    {{"displayname", "Bea Berger"}})
                   .is_null());
  registered("space-bot");
  const QString space = runTask(rooms::createSpace(QStringLiteral("Musikverein"), std::nullopt), kWait);
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(space) + "/join", bea.token).is_null());
  const QString channel = runTask(rooms::createChannel(QStringLiteral("Orchester"), space), kWait);
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(channel) + "/join", bea.token).is_null());
  const rooms::SpaceSection music = runTask(rooms::createSection(space, QStringLiteral("Musik")), kWait);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const backend::DizRoom& known : chatlist::visibleChannelsOfSpace(space)) {
          if (known.roomId == channel) return true;
        }
        return false;
      },
      kWait));
  runTask(plugins::AccountPlugins::of(*graph).activation().activate(space, club::kInventoryPluginId), kWait);
  // Both hold the space's ring: Bea's sign-ins on this device get Anna's.
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph->vaultRingStore().isVaultEnabled(space); }, kWait));
  ASSERT_NO_FATAL_FAILURE(keepRings({space}));

  // 1. The module route: the empty list with its create button.
  Router::instance().go(QStringLiteral("/space/") + space + QStringLiteral("/apps/inventory"));
  QQuickItem* listScreen = shown("inventoryBoardListScreen");
  ASSERT_NE(listScreen, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  auto* list = listScreen->property("controller").value<club::InventoryBoardListController*>();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list->loading() && list->mayManage(); }, kWait));
  QQuickItem* empty = shown("inventoryListEmpty");
  ASSERT_NE(empty, nullptr);
  QStringList emptyTexts;
  for (QQuickItem* child : empty->childItems()) {
    if (child->isVisible()) emptyTexts << textOf(child);
  }
  EXPECT_TRUE(emptyTexts.contains(QStringLiteral("Noch keine Inventare"))) << emptyTexts.join(u',').toStdString();
  EXPECT_TRUE(emptyTexts.contains(QStringLiteral("Inventar erstellen"))) << emptyTexts.join(u',').toStdString();
  saveShot(m_window, QStringLiteral("inventory-empty-list"));

  tap(shown("inventoryEmptyCreate"));
  QQuickItem* confirm = shown("inventoryCreateConfirm");
  ASSERT_NE(confirm, nullptr);
  ASSERT_NO_FATAL_FAILURE(type(shown("inventoryBoardName"), QStringLiteral("Instrumente")));
  EXPECT_FALSE(confirm->isEnabled());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list->channels().isEmpty(); }, kWait));
  tap(shown("inventoryTarget"));
  tap(shownNamed(QStringLiteral("inventoryTarget_") + channel));
  ASSERT_TRUE(QTest::qWaitFor([&] { return confirm->isEnabled(); }, kWait));
  saveShot(m_window, QStringLiteral("inventory-create-dialog"));
  tap(confirm);
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->boards()->rowCountValue() == 1; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  const QString boardId = list->boards()->rows().first().value(QStringLiteral("key")).toString();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QQuickItem* field = find("inventoryBoardName");
        return !field || !field->isVisible();
      },
      kWait));
  EXPECT_EQ(inventoryEntries(space, channel).size(), 1);

  // 2. The card opens the inventory; Anna adds the trumpet with two pieces.
  QQuickItem* card = shownNamed(QStringLiteral("inventoryBoard_") + boardId);
  ASSERT_NE(card, nullptr);
  tap(card);
  QQuickItem* inventoryScreen = shown("inventoryScreen");
  // A page that does not load shows its error in the router's box.
  ASSERT_NE(inventoryScreen, nullptr) << textOf(find("inlineErrorText")).toStdString();
  auto* inventory = inventoryScreen->property("controller").value<club::InventoryController*>();
  ASSERT_NE(inventory, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return inventory->found() && inventory->mayWrite(); }, kWait));
  EXPECT_TRUE(shown("inventoryEmpty"));
  tap(shown("inventoryAddItem"));
  ASSERT_NO_FATAL_FAILURE(type(shown("inventoryFieldNumber"), QStringLiteral("B-014")));
  ASSERT_NO_FATAL_FAILURE(type(shown("inventoryFieldName"), QStringLiteral("Trompete")));
  ASSERT_NO_FATAL_FAILURE(type(shown("inventoryFieldKind"), QStringLiteral("C-Trompete")));
  ASSERT_NO_FATAL_FAILURE(type(shown("inventoryFieldCategory"), QStringLiteral("Blech")));
  EXPECT_FALSE(shown("inventoryQuantityMinus")->isEnabled());
  tap(shown("inventoryQuantityPlus"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("inventoryQuantityValue")) == QStringLiteral("2"); }, kWait));
  saveShot(m_window, QStringLiteral("inventory-add-dialog"));
  tap(shown("inventoryItemSave"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return inventory->items()->rowCountValue() == 1; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  const QString itemId = inventory->items()->rows().first().value(QStringLiteral("key")).toString();
  EXPECT_EQ(textOf(shown("inventoryCountLine")), QStringLiteral("2 Stück in 1 Einträgen"));
  EXPECT_EQ(textOf(shownNamed(QStringLiteral("inventoryNumber_") + itemId)), QStringLiteral("B-014"));
  EXPECT_EQ(textOf(shownNamed(QStringLiteral("inventoryKind_") + itemId)), QStringLiteral("C-Trompete · Blech"));
  EXPECT_EQ(textOf(shownNamed(QStringLiteral("inventoryQuantity_") + itemId)), QStringLiteral("2×"));
  const std::optional<Json> first = item(channel, itemId, space);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->at("available"), 2);
  EXPECT_EQ(first->at("board_id"), boardId.toStdString());

  // Anna's inventory again after another member used the device: the list from its route, the
  // inventory from its card.
  const auto annasInventory = [&] {
    ASSERT_NO_FATAL_FAILURE(signInAgainAs("anna-inventar"));
    Router::instance().go(QStringLiteral("/space/") + space + QStringLiteral("/apps/inventory"));
    listScreen = shownAny("inventoryBoardListScreen");
    ASSERT_NE(listScreen, nullptr);
    list = listScreen->property("controller").value<club::InventoryBoardListController*>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->loading() && list->boards()->rowCountValue() == 1; }, kWait));
    tap(shownAny((QStringLiteral("inventoryBoard_") + boardId).toUtf8().constData()));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          inventoryScreen = shownAny("inventoryScreen");
          inventory =
              inventoryScreen ? inventoryScreen->property("controller").value<club::InventoryController*>() : nullptr;
          return inventory && inventory->found() && inventory->mayWrite() && inventory->items()->rowCountValue() == 1;
        },
        kWait));
  };

  // 3. Bea (level 0) on the device: the inventory from the channel's module entry shows the item
  // without the add button or the row's actions.
  ASSERT_NO_FATAL_FAILURE(waitUntilServerHolds(channel, club::kInventoryItemType, itemId));
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph->roomStateAccess().pendingWriteCount() == 0; }, kWait));
  ASSERT_NO_FATAL_FAILURE(signInAgainAs("bea-inventar"));
  // Her device's sync brings the item, readable with the ring it was handed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(channel, itemId, space).has_value(); }, kWait));
  {
    club::InventoryController* beas = openFromChannel(space, channel);
    ASSERT_NE(beas, nullptr);
    EXPECT_FALSE(beas->mayWrite());
    EXPECT_TRUE(shows(("inventoryNumber_" + itemId.toStdString()).c_str(), QStringLiteral("B-014")));
    EXPECT_TRUE(noneOnScreen("inventoryAddItem"));
    EXPECT_TRUE(noneOnScreen("inventoryAssign_" + itemId.toStdString()));
    EXPECT_TRUE(noneOnScreen("inventoryEdit_" + itemId.toStdString()));
    saveShot(m_window, QStringLiteral("inventory-member-view"));
  }
  ASSERT_NO_FATAL_FAILURE(annasInventory());

  // 3. Bea, listed from the channel, gets the trumpet.
  tap(shownNamed(QStringLiteral("inventoryAssign_") + itemId));
  QQuickItem* beaRow = shownNamed(QStringLiteral("personOrName_") + bea.userId);
  ASSERT_NE(beaRow, nullptr);
  EXPECT_TRUE(shown("personOrNameNobody"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return opaque(beaRow); }, kWait));
  saveShot(m_window, QStringLiteral("inventory-person-picker"));
  tap(shown("personOrNameOther"));
  QQuickItem* nameField = shown("personOrNameField");
  ASSERT_NE(nameField, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return opaque(nameField); }, kWait));
  saveShot(m_window, QStringLiteral("inventory-name-dialog"));
  tap(shown("personOrNameNamingCancel"));
  tap(shownNamed(QStringLiteral("inventoryAssign_") + itemId));
  tap(shownNamed(QStringLiteral("personOrName_") + bea.userId));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return textOf(find((QStringLiteral("inventoryHolder_") + itemId).toUtf8().constData())) ==
               QStringLiteral("Bea Berger");
      },
      kWait))
      << textOf(find((QStringLiteral("inventoryHolder_") + itemId).toUtf8().constData())).toStdString();
  EXPECT_EQ(textOf(shown("inventoryCountLine")), QStringLiteral("2 Stück in 1 Einträgen · 1 zugeordnet"));
  EXPECT_EQ(textOf(shownNamed(QStringLiteral("inventoryAssign_") + itemId)), QStringLiteral("Anders zuordnen"));
  const std::optional<Json> assigned = item(channel, itemId, space);
  ASSERT_TRUE(assigned);
  EXPECT_EQ(assigned->at("zugeordnet_an"), bea.userId.toStdString());
  EXPECT_FALSE(assigned->contains("available"));
  // 6. The server holds the item only as a vault envelope, also for a member who asks it.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const nlohmann::json read = serverState(channel, club::kInventoryItemType, itemId, bea.token);
        return !read.is_null() && read.contains("ct") && !read.contains("zugeordnet_an");
      },
      kWait))
      << serverState(channel, club::kInventoryItemType, itemId, bea.token).dump();
  EXPECT_EQ(serverState(channel, club::kInventoryItemType, itemId, bea.token).dump().find("Trompete"),
            std::string::npos);
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("personOrNameNobody"); }, kWait));
  saveShot(m_window, QStringLiteral("inventory-screen"));
  tap(shownNamed(QStringLiteral("inventoryEdit_") + itemId));
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("inventoryQuantityValue")) == QStringLiteral("2"); }, kWait));
  saveShot(m_window, QStringLiteral("inventory-edit-dialog"));
  tap(shown("inventoryItemCancel"));

  // The channel's module entry opens the same inventory.
  ASSERT_NO_FATAL_FAILURE(back());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QQuickItem* gone = find("inventoryScreen");
        return !gone || !gone->isVisible();
      },
      kWait));
  const QList<plugins::ModuleEntry> entries = inventoryEntries(space, channel);
  ASSERT_EQ(entries.size(), 1);
  EXPECT_EQ(entries.first().label, QStringLiteral("Inventar"));
  ASSERT_TRUE(plugins::openModule(listScreen, entries.first().open));
  inventoryScreen = shown("inventoryScreen");
  ASSERT_NE(inventoryScreen, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  inventory = inventoryScreen->property("controller").value<club::InventoryController*>();
  ASSERT_NE(inventory, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return inventory->items()->rowCountValue() == 1; }, kWait));
  EXPECT_EQ(textOf(shownNamed(QStringLiteral("inventoryHolder_") + itemId)), QStringLiteral("Bea Berger"));

  // Bea's reopened screen: she holds it, shown by her display name with the member symbol.
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph->roomStateAccess().pendingWriteCount() == 0; }, kWait));
  ASSERT_NO_FATAL_FAILURE(signInAgainAs("bea-inventar"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<Json> held = item(channel, itemId, space);
        return held && held->contains("zugeordnet_an");
      },
      kWait));
  {
    club::InventoryController* beas = openFromChannel(space, channel);
    ASSERT_NE(beas, nullptr);
    EXPECT_TRUE(shows(("inventoryHolder_" + itemId.toStdString()).c_str(), QStringLiteral("Bea Berger")));
    EXPECT_TRUE(shows("inventoryCountLine", QStringLiteral("2 Stück in 1 Einträgen · 1 zugeordnet")));
    QQuickItem* symbol = shownAny(("inventoryHolderSymbol_" + itemId.toStdString()).c_str());
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->property("codePoint").toInt(), 0xE7FD) << "the member's symbol, not a typed name's";
    EXPECT_TRUE(noneOnScreen("inventoryAssign_" + itemId.toStdString()));
    saveShot(m_window, QStringLiteral("inventory-member-holds"));
  }
  ASSERT_NO_FATAL_FAILURE(annasInventory());

  // 4. The CSV through the share sheet, the PDF through the save dialog's answer.
  // Anna's new start asks for the channel's members once her screen names the holder, and the
  // export names her from them: exported once the device knows Bea's name.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return rooms::displayNameInRoomOrSpace(bea.userId, channel, space) == QStringLiteral("Bea Berger"); },
      kWait));
  QTemporaryDir folder;
  tap(shown("inventoryExportMenu"));
  saveShot(m_window, QStringLiteral("inventory-export-menu"));
  tap(shown("inventoryExportCsv"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return inventory->shareSheet()->shown(); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_EQ(inventory->shareSheet()->subject(), QStringLiteral("Instrumente — Inventar"));
  saveShot(m_window, QStringLiteral("inventory-share-sheet"));
  const QString csvPath = folder.filePath(QStringLiteral("Instrumente.csv"));
  ASSERT_TRUE(inventory->shareSheet()->saveTo(QUrl::fromLocalFile(csvPath)));
  QFile csv(csvPath);
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  EXPECT_EQ(csv.readAll(), QByteArray("\xEF\xBB\xBF") +
                               QStringLiteral("Instrumente\n\nNummer;Name;Art;Kategorie;Menge;Zugeordnet an;Notizen\n"
                                              "B-014;Trompete;C-Trompete;Blech;2;Bea Berger;\n")
                                   .toUtf8());
  tap(shown("inventoryExportMenu"));
  tap(shown("inventoryExportPdf"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return inventory->saveAsked(); }, kWait));
  const QString pdfPath = folder.filePath(QStringLiteral("Instrumente.pdf"));
  inventory->answerSave(QUrl::fromLocalFile(pdfPath));
  ASSERT_TRUE(QTest::qWaitFor([&] { return snackIs(QStringLiteral("Gespeichert: Instrumente.pdf")); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfPath, QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(20000));
  const QString pdfText = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(pdfText.contains(QStringLiteral("Instrumente"))) << pdfText.toStdString();
  EXPECT_TRUE(
      pdfText.contains(QRegularExpression(QStringLiteral("Nummer +Name +Art +Kategorie +Menge +Zugeordnet an"))))
      << pdfText.toStdString();
  EXPECT_TRUE(pdfText.contains(QRegularExpression(QStringLiteral("B-014 +Trompete +C-Trompete +Blech +2 +Bea Berger"))))
      << pdfText.toStdString();

  // 5. Back to the list: the move to the section "Musik" through the place picker.
  ASSERT_NO_FATAL_FAILURE(back());
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("inventoryBoardListScreen") != nullptr; }, kWait));
  list->reload();
  const QString subtitleName = QStringLiteral("inventoryBoardSubtitle_") + boardId;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return textOf(find(subtitleName.toUtf8().constData())) ==
               QStringLiteral("Channel: Orchester  ·  2 Stück in 1 Einträgen");
      },
      kWait))
      << textOf(find(subtitleName.toUtf8().constData())).toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("inventoryScreen"); }, kWait));
  saveShot(m_window, QStringLiteral("inventory-list"));
  tap(shownNamed(QStringLiteral("inventoryDelete_") + boardId));
  EXPECT_TRUE(shown("inventoryDeleteConfirm"));
  saveShot(m_window, QStringLiteral("inventory-delete-dialog"));
  tap(shown("inventoryDeleteCancel"));
  tap(shownNamed(QStringLiteral("inventoryMove_") + boardId));
  QQuickItem* sectionTile = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (QQuickItem* tile : findItems(m_window->contentItem(), QStringLiteral("boardPlaceTile"))) {
          if (tile->isVisible() && tile->property("row").toMap().value(QStringLiteral("id")).toString() == music.id)
            sectionTile = tile;
        }
        return sectionTile != nullptr;
      },
      kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return opaque(sectionTile); }, kWait));
  saveShot(m_window, QStringLiteral("inventory-move-dialog"));
  tap(sectionTile);
  ASSERT_TRUE(QTest::qWaitFor([&] { return snackIs(QStringLiteral("Verschoben nach Musik")); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  const std::optional<Json> moved = item(space, itemId, space);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->at("board_id"), boardId.toStdString());
  EXPECT_EQ(moved->at("zugeordnet_an"), bea.userId.toStdString());
  EXPECT_EQ(item(channel, itemId, space), Json::object());
  EXPECT_TRUE(inventoryEntries(space, channel).isEmpty());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const nlohmann::json read = serverState(space, club::kInventoryItemType, itemId, annaToken());
        return !read.is_null() && read.contains("ct") && read.dump().find("Trompete") == std::string::npos;
      },
      kWait))
      << serverState(space, club::kInventoryItemType, itemId, annaToken()).dump();
  EXPECT_EQ(textOf(find(subtitleName.toUtf8().constData())),
            QStringLiteral("Bereich: Musik  ·  2 Stück in 1 Einträgen"));

  // The delete question's "Löschen": the inventory goes, its item stays where it lies.
  tap(shownNamed(QStringLiteral("inventoryDelete_") + boardId));
  tap(shown("inventoryDeleteConfirm"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->boards()->rowCountValue() == 0; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_TRUE(shown("inventoryListEmpty"));
  EXPECT_EQ(graph->roomStateAccess().readState(space, club::kInventoryConfigType, boardId), Json({{"deleted", true}}));
  EXPECT_TRUE(item(space, itemId, space).has_value());
  EXPECT_TRUE(m_qmlWarnings.isEmpty()) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace diz::app::inventory_flow
