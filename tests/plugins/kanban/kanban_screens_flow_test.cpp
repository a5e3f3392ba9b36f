// The kanban screens end to end in the app as its start composes it, with the real native library
// against the local servers, the vault on: Anna (level 100) opens the module "Kanban" from its
// route ("Noch keine Boards"), creates "Team" for the channel "Allgemein" through the create
// dialog ("Channel: Allgemein"), opens it ("Offen", "In Arbeit", "Erledigt"; members then write
// cards at level 0), adds the label "Druck" in "Labels verwalten" and the card "Flyer" in "Offen",
// and drags "Flyer" onto "In Arbeit" with a long press through the window: it shows there at
// once, is written there and stays there after a reload. The channel's module entry opens the
// same board. In the editor she saves "1,5" hours ("estimated_minutes": 90), ticks "Druck",
// attaches the picked folder "Projekt" (the chip "Projekt.zip"; a link in it to a file outside
// is left out), opens it (the opener gets a zip in this run's private folder) and deletes the card: its attachment's
// message is redacted, the editor closes and the reloaded board has no "Flyer". Bea (level 0, an account on the client
// API only) is a member of space and channel. Every screen, dialog and sheet is photographed.

#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "chat/view/messages/attachment_opening.h"
#include "chats/visible_channels.h"
#include "plugin_flow_fixture.h"
#include "plugins/framework/switches/space_module_activation.h"
#include "plugins/kanban/kanban_records.h"
#include "plugins/kanban/kanban_screens.h"
#include "plugins/kanban/kanban_service.h"
#include "plugins/modules/module_tabs.h"
#include "plugins/modules/space_module_entries.h"
#include "run_task.h"
#include "shots.h"
#include "spaces/space_creation.h"
#include "ui/app_language.h"
#include "ui/snack_bar.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

namespace diz::app::kanban_flow {
namespace {

using diz::testing::runTask;

class KanbanFlow : public PluginScreensFlow {
 protected:
  QQuickItem* shownNamed(const QString& name) { return shown(name.toUtf8().constData()); }
  std::optional<Json> state(const QString& room, const QString& type, const QString& key) {
    return graph->roomStateAccess().readState(room, type, key);
  }
  nlohmann::json serverState(const QString& room, const QString& type, const QString& key, const std::string& token) {
    httplib::Client client = homeserverClient();
    const std::string path =
        "/_matrix/client/v3/rooms/" + escaped(room) + "/state/" + type.toStdString() + "/" + escaped(key);
    const httplib::Result answer = client.Get(path, httplib::Headers{{"Authorization", "Bearer " + token}});
    if (!answer || answer->status != 200) return nullptr;
    return nlohmann::json::parse(answer->body);
  }
  static QStringList columnNames(kanban::KanbanBoardController* board) {
    QStringList names;
    for (const QVariantMap& row : board->columns()->rows()) names << row.value(QStringLiteral("name")).toString();
    return names;
  }
  static QString columnOf(kanban::KanbanBoardController* board, const QString& cardId) {
    for (const QVariantMap& row : board->columns()->rows()) {
      for (const QVariant& card : row.value(QStringLiteral("cards")).toList()) {
        if (card.toMap().value(QStringLiteral("id")).toString() == cardId) {
          return row.value(QStringLiteral("key")).toString();
        }
      }
    }
    return {};
  }
  static QString columnNamed(kanban::KanbanBoardController* board, const QString& name) {
    for (const QVariantMap& row : board->columns()->rows()) {
      if (row.value(QStringLiteral("name")).toString() == name) return row.value(QStringLiteral("key")).toString();
    }
    return {};
  }
  kanban::KanbanBoardController* boardOn(QQuickItem* screen) {
    return screen ? screen->property("controller").value<kanban::KanbanBoardController*>() : nullptr;
  }
  // A long press on the card until its copy follows the pointer, the pointer moved onto the
  // column step by step, and let go there.
  void drag(kanban::KanbanBoardController* board, QQuickItem* card, QQuickItem* column, const QString& cardId) {
    QPointF from;
    ASSERT_TRUE(diz::testing::pointToPress(m_window, card, Qt::LeftButton, kWait, from));
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, from.toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return board->draggedCardId() == cardId; }, kWait));
    ASSERT_NE(shown("kanbanDraggedCard"), nullptr);
    const QPointF to = column->mapToScene(QPointF(column->width() / 2, column->height() / 3));
    for (int step = 1; step <= 12; ++step) {
      QTest::mouseMove(m_window, (from + (to - from) * step / 12).toPoint(), 10);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return column->property("hovered").toBool(); }, kWait));
    saveShot(m_window, QStringLiteral("kanban-drag"));
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, to.toPoint());
  }
  // The screen's own back arrow, then until the screen has gone.
  void leave(QQuickItem* screen) {
    const QPointer<QQuickItem> page(screen);
    ASSERT_NE(screen, nullptr);
    tap(findItem(screen, QStringLiteral("backArrow")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page || !page->isVisible(); }, kWait));
  }
  bool gone(const char* name) const {
    QQuickItem* item = find(name);
    return !item || !item->isVisible();
  }
};

TEST_F(KanbanFlow, ABoardIsCreatedFilledDraggedAndItsCardEditedAndDeleted) {
  ui::setCurrentLanguage(ui::AppLanguage::german);
  Member bea;
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-kanban", "bea-kanban", bea));
  registered("space-bot");
  const QString space = runTask(rooms::createSpace(QStringLiteral("Agentur"), std::nullopt), kWait);
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(space) + "/join", bea.token).is_null());
  const QString channel = runTask(rooms::createChannel(QStringLiteral("Allgemein"), space), kWait);
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(channel) + "/join", bea.token).is_null());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const backend::DizRoom& known : chatlist::visibleChannelsOfSpace(space)) {
          if (known.roomId == channel) return true;
        }
        return false;
      },
      kWait));
  runTask(plugins::AccountPlugins::of(*graph).activation().activate(space, QStringLiteral("kanban")), kWait);

  // 1. The module route: the empty list; "Team" created for "Allgemein".
  Router::instance().go(QStringLiteral("/space/") + space + QStringLiteral("/apps/kanban"));
  QQuickItem* listScreen = shown("kanbanBoardListScreen");
  ASSERT_NE(listScreen, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  auto* list = listScreen->property("controller").value<kanban::KanbanBoardListController*>();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !list->loading() && list->canManage() && list->channels().size() == 1; }, kWait));
  ASSERT_NE(shown("kanbanEmptyCreate"), nullptr);
  saveShot(m_window, QStringLiteral("kanban-empty-list"));
  tap(shown("kanbanEmptyCreate"));
  QQuickItem* confirm = shown("kanbanCreateConfirm");
  ASSERT_NE(confirm, nullptr);
  EXPECT_FALSE(confirm->isEnabled());
  ASSERT_NO_FATAL_FAILURE(type(shown("kanbanBoardName"), QStringLiteral("Team")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return confirm->isEnabled(); }, kWait));
  EXPECT_EQ(find("kanbanTarget")->property("displayText").toString(), QStringLiteral("Allgemein"));
  saveShot(m_window, QStringLiteral("kanban-create-board"));
  tap(confirm);
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->boards()->rowCountValue() == 1; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  const QString boardId = list->boards()->rows().first().value(QStringLiteral("key")).toString();
  EXPECT_EQ(list->boards()->rows().first().value(QStringLiteral("subtitle")).toString(),
            QStringLiteral("Channel: Allgemein"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("kanbanBoardName"); }, kWait));
  saveShot(m_window, QStringLiteral("kanban-board-list"));

  // 2. The board from its card: the default columns; members then write cards at level 0.
  tap(shownNamed(QStringLiteral("kanbanBoard_") + boardId));
  QQuickItem* firstBoardScreen = shown("kanbanBoardScreen");
  kanban::KanbanBoardController* board = boardOn(firstBoardScreen);
  ASSERT_NE(board, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return columnNames(board).size() == 3; }, kWait));
  EXPECT_EQ(columnNames(board),
            (QStringList{QStringLiteral("Offen"), QStringLiteral("In Arbeit"), QStringLiteral("Erledigt")}));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const nlohmann::json levels = serverState(space, QStringLiteral("m.room.power_levels"), QString(), bea.token);
        return !levels.is_null() && levels["events"].value("com.diz.kanban.card", 100) == 0;
      },
      kWait));
  const QString open = columnNamed(board, QStringLiteral("Offen"));
  const QString doing = columnNamed(board, QStringLiteral("In Arbeit"));

  // 3. "Druck" in "Labels verwalten"; the picked colour keeps the typed name.
  tap(shown("kanbanManageLabels"));
  ASSERT_NO_FATAL_FAILURE(type(shown("kanbanNewLabelName"), QStringLiteral("Druck")));
  EXPECT_EQ(textOf(shown("kanbanLabelColour_name")), QStringLiteral("Rot"));
  tap(shown("kanbanLabelColour_3"));
  EXPECT_EQ(textOf(find("kanbanNewLabelName")), QStringLiteral("Druck"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("kanbanLabelColour_name")) == QStringLiteral("Blau"); }, kWait));
  tap(shown("kanbanCreateLabel"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return board->labelRows().size() == 1; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  const QVariantMap druck = board->labelRows().first().toMap();
  EXPECT_EQ(druck.value(QStringLiteral("name")).toString(), QStringLiteral("Druck"));
  EXPECT_EQ(druck.value(QStringLiteral("colour")).value<QColor>(), QColor::fromRgba(0xFF3B82F6));
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("kanbanNewLabelName")).isEmpty(); }, kWait));
  // The sheet lists it at once.
  ASSERT_NE(shownNamed(QStringLiteral("kanbanLabelName_") + druck.value(QStringLiteral("id")).toString()), nullptr);
  saveShot(m_window, QStringLiteral("kanban-labels"));
  tap(shown("kanbanLabelSheetClose"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("kanbanNewLabelName"); }, kWait));

  // 4. "Flyer" in "Offen" through its dialog.
  tap(shownNamed(QStringLiteral("kanbanAddCard_") + open));
  // A title of blanks does nothing: the dialog stays, no card is written.
  ASSERT_NO_FATAL_FAILURE(type(shown("kanbanCardTitle"), QStringLiteral("   ")));
  tap(shown("kanbanCardCreate"));
  EXPECT_TRUE(find("kanbanCardTitle")->isVisible());
  EXPECT_TRUE(board->cards().isEmpty());
  ASSERT_NO_FATAL_FAILURE(type(shown("kanbanCardTitle"), QStringLiteral("Flyer")));
  saveShot(m_window, QStringLiteral("kanban-card-dialog"));
  tap(shown("kanbanCardCreate"));
  QString flyer;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const kanban::KanbanCard& card : board->cards()) {
          if (card.title == QStringLiteral("Flyer")) flyer = card.id;
        }
        return !flyer.isEmpty() && gone("kanbanCardTitle");
      },
      kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_EQ(columnOf(board, flyer), open);
  saveShot(m_window, QStringLiteral("kanban-board"));

  // 5. The long press and the drag onto "In Arbeit": shown there at once, written, kept.
  QQuickItem* tile = shownNamed(QStringLiteral("kanbanCard_") + flyer);
  QQuickItem* target = shownNamed(QStringLiteral("kanbanColumn_") + doing);
  ASSERT_NO_FATAL_FAILURE(drag(board, tile, target, flyer));
  ASSERT_TRUE(QTest::qWaitFor([&] { return columnOf(board, flyer) == doing; }, kWait));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<Json> written = state(space, kanban::kCardType, flyer);
        return written && written->value("column_id", std::string()) == doing.toStdString();
      },
      kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_EQ(board->draggedCardId(), QString());
  const int before = board->reloads();
  tap(shown("kanbanRefresh"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return board->reloads() > before; }, kWait));
  EXPECT_EQ(columnOf(board, flyer), doing);

  // 6. The channel's module entry opens the same board.
  QList<plugins::ModuleEntry> entries;
  for (const plugins::ModuleEntry& entry :
       plugins::spaceModuleEntries(plugins::installedModuleSources(), space, channel)) {
    if (entry.pluginId == QStringLiteral("kanban")) entries << entry;
  }
  ASSERT_EQ(entries.size(), 1);
  ASSERT_TRUE(plugins::openModule(listScreen, entries.first().open));
  QQuickItem* entryScreen = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (QQuickItem* item : findItems(m_window->contentItem(), QStringLiteral("kanbanBoardScreen"))) {
          kanban::KanbanBoardController* opened = boardOn(item);
          if (item->isVisible() && opened && opened != board && columnOf(opened, flyer) == doing) {
            board = opened;
            entryScreen = item;
            return true;
          }
        }
        return false;
      },
      kWait));

  // 7. The editor: "1,5" hours saved, "Druck" ticked, the folder "Projekt" attached.
  QQuickItem* entryTile = findItem(entryScreen, QStringLiteral("kanbanCard_") + flyer);
  ASSERT_TRUE(QTest::qWaitFor([&] { return entryTile && entryTile->isVisible(); }, kWait));
  tap(entryTile);
  QQuickItem* editorScreen = shown("kanbanCardEditor");
  ASSERT_NE(editorScreen, nullptr);
  auto* editor = editorScreen->property("controller").value<kanban::KanbanCardEditorController*>();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->loading() && editor->card().has_value(); }, kWait));
  EXPECT_EQ(textOf(find("kanbanEditorTitle")), QStringLiteral("Flyer"));
  EXPECT_TRUE(gone("kanbanCardSave"));
  ASSERT_NO_FATAL_FAILURE(type(shown("kanbanEditorEstimate"), QStringLiteral("1,5")));
  tap(shown("kanbanCardSave"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return state(space, kanban::kCardType, flyer)->value("estimated_minutes", 0) == 90; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("kanbanCardSave"); }, kWait));
  // The column from the editor's choice: "Erledigt", at the end of its cards as read anew.
  const QString done = columnNamed(board, QStringLiteral("Erledigt"));
  tap(shown("kanbanEditorColumn"));
  tap(shownNamed(QStringLiteral("kanbanEditorColumn_") + done));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return state(space, kanban::kCardType, flyer)->value("column_id", std::string()) == done.toStdString(); },
      kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_EQ(state(space, kanban::kCardType, flyer)->value("order", -1), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor->columnName() == QStringLiteral("Erledigt"); }, kWait));
  EXPECT_EQ(state(space, kanban::kCardType, flyer)->value("estimated_minutes", 0), 90) << "the saved fields stay";
  tap(shown("kanbanEditorLabel_Druck"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const Json ids = state(space, kanban::kCardType, flyer)->value("label_ids", Json::array());
        return ids.size() == 1;
      },
      kWait));

  QTemporaryDir picked;
  ASSERT_TRUE(picked.isValid());
  const QString folder = picked.path() + QStringLiteral("/Projekt");
  ASSERT_TRUE(QDir().mkpath(folder));
  {
    QFile plan(folder + QStringLiteral("/plan.txt"));
    ASSERT_TRUE(plan.open(QIODevice::WriteOnly));
    plan.write("Ablauf");
  }
  // A link in the folder to a file outside it: the upload holds the folder's own files only.
  {
    QFile secret(picked.path() + QStringLiteral("/geheim.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("GEHEIM");
  }
  ASSERT_TRUE(QFile::link(QStringLiteral("../geheim.txt"), folder + QStringLiteral("/verweis.txt")));
  int pickedKind = -1;
  editor->setPicker([&](int kind) -> std::optional<QString> {
    pickedKind = kind;
    return folder;
  });
  tap(shown("kanbanAddAttachment"));
  ASSERT_NE(shown("kanbanAttachFolder"), nullptr);
  saveShot(m_window, QStringLiteral("kanban-attach-sheet"));
  tap(shown("kanbanAttachFolder"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("kanbanAttachment_Projekt.zip") != nullptr; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_EQ(pickedKind, 2);
  QString attachmentEvent;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const Json entries = state(space, kanban::kCardType, flyer)->value("attachments", Json::array());
        if (entries.size() != 1) return false;
        attachmentEvent = QString::fromStdString(entries[0].value("event_id", std::string()));
        return entries[0].value("name", std::string()) == "Projekt.zip";
      },
      kWait));
  saveShot(m_window, QStringLiteral("kanban-card-editor"));

  // The due date from the picker (today), then cleared; the attachment's remove dialog cancelled.
  tap(shown("kanbanEditorPickDue"));
  ASSERT_NE(shown("datePickerOk"), nullptr);
  saveShot(m_window, QStringLiteral("kanban-due-date"));
  tap(shown("datePickerOk"));
  const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("kanbanEditorDue")) == today; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_FALSE(state(space, kanban::kCardType, flyer)->at("due_date").is_null());
  tap(shown("kanbanEditorClearDue"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("kanbanEditorDue")) == QStringLiteral("Kein Datum"); }, kWait));
  EXPECT_TRUE(state(space, kanban::kCardType, flyer)->at("due_date").is_null());
  tap(shown("kanbanAttachmentRemove_Projekt.zip"));
  ASSERT_NE(shown("kanbanRemoveAttachmentCancel"), nullptr);
  saveShot(m_window, QStringLiteral("kanban-remove-attachment"));
  tap(shown("kanbanRemoveAttachmentCancel"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("kanbanRemoveAttachmentCancel"); }, kWait));
  EXPECT_NE(find("kanbanAttachment_Projekt.zip"), nullptr);

  // 8. The attachment opened: the opener gets a copy in this run's private folder.
  QUrl openedCopy;
  chatview::AttachmentOpening opening;
  opening.folder = chatview::openAttachmentsDir();
  opening.download = [&media = graph->mediaService()](backend::MediaReference reference) {
    return media.download(std::move(reference));
  };
  opening.opener = [&](const QUrl& file) {
    openedCopy = file;
    return shared::OpenOutcome::Opened;
  };
  editor->setOpening(opening);
  tap(shown("kanbanAttachment_Projekt.zip"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return openedCopy.isValid(); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_TRUE(openedCopy.toLocalFile().startsWith(opening.folder));
  QFile copy(openedCopy.toLocalFile());
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  const QByteArray archive = copy.readAll();
  EXPECT_TRUE(archive.startsWith(QByteArray("PK\x03\x04", 4)));
  EXPECT_TRUE(archive.contains("plan.txt") && archive.contains("Ablauf"));
  EXPECT_FALSE(archive.contains("verweis.txt") || archive.contains("GEHEIM")) << "the link is left out";

  // 9. The card deleted: its attachment's message redacted, the editor closed, the board without it.
  tap(shown("kanbanCardDelete"));
  ASSERT_NE(shown("kanbanDeleteCardConfirm"), nullptr);
  EXPECT_EQ(textOf(find("kanbanDeleteCardQuestion")), QStringLiteral("Karte „Flyer“ endgültig löschen?"));
  saveShot(m_window, QStringLiteral("kanban-delete-card"));
  tap(shown("kanbanDeleteCardConfirm"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("kanbanCardEditor"); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  const std::optional<Json> deleted = state(space, kanban::kCardType, flyer);
  ASSERT_TRUE(deleted);
  EXPECT_EQ(deleted->value("deleted", false), true);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<backend::DizMessage> message =
            runTask(graph->roomsFacade().fetchEvent(space, attachmentEvent), kWait);
        return !message || message->isRedacted;
      },
      kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return columnOf(board, flyer).isEmpty(); }, kWait));
  saveShot(m_window, QStringLiteral("kanban-board-after"));

  // 10. A column "Test" through its dialog (its colour chosen, the name kept), then deleted from
  // its menu: the board reads again a second later.
  QQuickItem* addColumn = nullptr;
  for (QQuickItem* item : findItems(entryScreen, QStringLiteral("kanbanAddColumn"))) addColumn = item;
  ASSERT_NE(addColumn, nullptr);
  tap(addColumn);
  ASSERT_NO_FATAL_FAILURE(type(shown("kanbanColumnName"), QStringLiteral("Test")));
  EXPECT_EQ(textOf(shown("kanbanColumnColour_name")), QStringLiteral("Indigo"));
  tap(shown("kanbanColumnColour_2"));
  EXPECT_EQ(textOf(find("kanbanColumnName")), QStringLiteral("Test"));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return textOf(find("kanbanColumnColour_name")) == QStringLiteral("Grün"); }, kWait));
  saveShot(m_window, QStringLiteral("kanban-column-dialog"));
  tap(shown("kanbanColumnCreate"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return columnNames(board).size() == 4; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  const QString test = columnNamed(board, QStringLiteral("Test"));
  EXPECT_EQ(board->columns()->rows().last().value(QStringLiteral("colour")).value<QColor>(),
            QColor::fromRgba(0xFF10B981));
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("kanbanColumnName"); }, kWait));
  QQuickItem* menu = findItem(entryScreen, QStringLiteral("kanbanColumnMenu_") + test);
  ASSERT_NE(menu, nullptr);
  // The board swiped to the left until the column's menu is in the window.
  for (int swipe = 0; swipe < 8 && menu->mapToScene(QPointF(menu->width(), 0)).x() > m_window->width(); ++swipe) {
    const QPointF start(m_window->width() * 0.8, m_window->height() * 0.6);
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, start.toPoint());
    for (int step = 1; step <= 12; ++step) {
      QTest::mouseMove(m_window, (start - QPointF(step * m_window->width() * 0.05, 0)).toPoint(), 10);
    }
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier,
                        (start - QPointF(m_window->width() * 0.6, 0)).toPoint());
    QQuickItem* lanes = findItem(entryScreen, QStringLiteral("kanbanColumns"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lanes && !lanes->property("moving").toBool(); }, kWait));
  }
  tap(menu);
  tap(shownNamed(QStringLiteral("kanbanColumnDelete_") + test));
  ASSERT_NE(shown("kanbanDeleteColumnConfirm"), nullptr);
  EXPECT_EQ(textOf(find("kanbanDeleteColumnQuestion")), QStringLiteral("Spalte „Test“ und alle Karten darin löschen?"));
  saveShot(m_window, QStringLiteral("kanban-delete-column"));
  const int reloadsBefore = board->reloads();
  tap(shown("kanbanDeleteColumnConfirm"));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return board->reloads() > reloadsBefore && columnNames(board).size() == 3; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_EQ(state(space, kanban::kColumnType, test)->value("deleted", false), true);

  // "Druck" deleted from "Labels verwalten": the sheet and the board read without it.
  QQuickItem* manageLabels = nullptr;
  for (QQuickItem* item : findItems(entryScreen, QStringLiteral("kanbanManageLabels"))) manageLabels = item;
  ASSERT_NE(manageLabels, nullptr);
  tap(manageLabels);
  const QString druckId = druck.value(QStringLiteral("id")).toString();
  tap(shownNamed(QStringLiteral("kanbanLabelDelete_") + druckId));
  ASSERT_TRUE(QTest::qWaitFor([&] { return board->labelRows().isEmpty(); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_EQ(state(space, kanban::kLabelType, druckId)->value("deleted", false), true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone((QStringLiteral("kanbanLabelName_") + druckId).toUtf8().constData()); },
                              kWait));
  tap(shown("kanbanLabelSheetClose"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("kanbanNewLabelName"); }, kWait));

  // With its last columns gone (written through the account's service), the board shows its
  // empty view; "Spalte erstellen" opens the column dialog.
  kanban::KanbanService& service = kanban::KanbanService::of(*graph);
  for (const kanban::KanbanColumn& column : service.loadKanbanColumns(space, boardId)) {
    runTask(service.deleteKanbanColumn(space, boardId, column.id), kWait);
  }
  QQuickItem* refresh = nullptr;
  for (QQuickItem* item : findItems(entryScreen, QStringLiteral("kanbanRefresh"))) refresh = item;
  ASSERT_NE(refresh, nullptr);
  tap(refresh);
  QQuickItem* emptyView = findItem(entryScreen, QStringLiteral("kanbanEmptyBoard"));
  ASSERT_NE(emptyView, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return columnNames(board).isEmpty() && emptyView->isVisible(); }, kWait));
  EXPECT_EQ(textOf(findItem(entryScreen, QStringLiteral("kanbanEmptyBoardHint"))),
            QStringLiteral("Erstelle deine erste Spalte um loszulegen."));
  saveShot(m_window, QStringLiteral("kanban-empty-board"));
  tap(findItem(entryScreen, QStringLiteral("kanbanEmptyCreateColumn")));
  ASSERT_NO_FATAL_FAILURE(type(shown("kanbanColumnName"), QStringLiteral("Neu")));
  tap(shown("kanbanColumnCreate"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return columnNames(board) == QStringList{QStringLiteral("Neu")}; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !emptyView->isVisible() && gone("kanbanColumnName"); }, kWait));

  // 11. Back at the list, the board deleted behind "Team?": the list is empty again.
  ASSERT_NO_FATAL_FAILURE(leave(entryScreen));
  ASSERT_NO_FATAL_FAILURE(leave(firstBoardScreen));
  ASSERT_TRUE(QTest::qWaitFor([&] { return listScreen->isVisible(); }, kWait));
  tap(shownNamed(QStringLiteral("kanbanBoardDelete_") + boardId));
  ASSERT_NE(shown("kanbanDeleteBoardConfirm"), nullptr);
  saveShot(m_window, QStringLiteral("kanban-delete-board"));
  tap(shown("kanbanDeleteBoardConfirm"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->boards()->rowCountValue() == 0; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  ASSERT_NE(shown("kanbanEmptyCreate"), nullptr);
  EXPECT_TRUE(m_qmlWarnings.isEmpty()) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace diz::app::kanban_flow
