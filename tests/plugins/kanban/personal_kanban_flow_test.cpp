// The personal kanban board in the app as its start composes it, with the real native library
// against the local servers and ordinary sync: Anna opens "Kanban Board" from the tools hub and
// finds "Offen", "In Arbeit" and "Erledigt", saved at once in her account data; she adds "Flyer"
// through the column's dialog, drags it onto "In Arbeit" with a long press through the window,
// keeps a label on it in the label sheet, attaches a file through its sheet (a message in her
// notes room tagged with the card), opens it (a copy in this run's private folder) and deletes the card from the sheet:
// the attachment's message is redacted. "Plakat" added after it comes back when she signs out and in again on a fresh
// start of the same device, where she deletes the label in the label sheet, and Bert, signed in
// instead, finds a board of his own.

#include "backend/account_data/account_data_store.h"
#include "backend/services/media_service.h"
#include "backend/services/rooms_facade.h"
#include "chat/storage/encrypted_file_store.h"
#include "chat/view/messages/attachment_opening.h"
#include "plugin_flow_fixture.h"
#include "plugins/framework/history/account_timeline_stores.h"
#include "plugins/kanban/kanban_records.h"
#include "plugins/kanban/personal/personal_kanban_screen.h"
#include "plugins/kanban/personal/personal_kanban_store.h"
#include "run_task.h"
#include "shots.h"
#include "ui/app_language.h"
#include "ui/snack_bar.h"

#include <QColor>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

namespace diz::app::personal_kanban_flow {
namespace {

using diz::testing::runTask;
using kanban::PersonalKanbanController;
using kanban::PersonalKanbanStore;

QString s(const char* text) { return QString::fromUtf8(text); }

class PersonalKanbanFlow : public PluginScreensFlow {
 protected:
  void SetUp() override {
    PluginScreensFlow::SetUp();
    chat::EncryptedFileStore::install(std::make_shared<chat::EncryptedFileStore>(
        chat::EncryptedFileStore::Options{deviceSecureStore, dir.filePath(s("encrypted_media"))}));
  }
  void TearDown() override {
    PluginScreensFlow::TearDown();
    chat::EncryptedFileStore::install(nullptr);
  }

  PersonalKanbanStore& store() { return PersonalKanbanStore::of(*graph); }
  static QString snack() { return ui::SnackBarHost::instance().text(); }
  QQuickItem* shownNamed(const QString& name) { return shown(name.toUtf8().constData()); }
  bool gone(const char* name) const {
    QQuickItem* item = find(name);
    return !item || !item->isVisible();
  }

  // "Kanban Board" from the tools hub, read.
  PersonalKanbanController* openBoard() {
    Router::instance().go(s("/solo-plugins"));
    if (!QTest::qWaitFor([&] { return find("toolTile_kanban_solo") != nullptr; }, 3000)) {
      tap(shown("toolSectionHeader_productivity"));
    }
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return find("toolTile_kanban_solo") && find("toolTile_kanban_solo")->isVisible(); }, kWait));
    tap(find("toolTile_kanban_solo"));
    QQuickItem* screen = shown("personalKanbanScreen");
    if (!screen) return nullptr;
    auto* board = screen->property("controller").value<PersonalKanbanController*>();
    EXPECT_TRUE(board &&
                QTest::qWaitFor([&] { return !board->loading() && board->columns()->rowCountValue() > 0; }, kWait))
        << (board ? board->problem().toStdString() : std::string());
    return board;
  }
  static QStringList columnNames(PersonalKanbanController* board) {
    QStringList names;
    for (const QVariantMap& row : board->columns()->rows()) names << row.value(s("name")).toString();
    return names;
  }
  std::optional<kanban::PersonalKanbanCard> cardTitled(const QString& title) {
    for (const kanban::PersonalKanbanCard& card : store().cards()) {
      if (card.title == title) return card;
    }
    return std::nullopt;
  }
  std::optional<Json> stored() {
    return graph->accountDataStore().read(QString::fromLatin1(kanban::kPersonalKanbanType));
  }
  // A card added to the column through its dialog.
  QString addCard(const QString& columnId, const QString& title) {
    tap(shownNamed(s("personalKanbanAddCard_") + columnId));
    EXPECT_NO_FATAL_FAILURE(type(shown("kanbanCardTitle"), title));
    tap(shown("kanbanCardCreate"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return cardTitled(title).has_value() && gone("kanbanCardTitle"); }, kWait))
        << snack().toStdString();
    return cardTitled(title).value_or(kanban::PersonalKanbanCard{}).id;
  }
  bool redacted(const QString& room, const QString& eventId) {
    const std::optional<backend::DizMessage> message = runTask(graph->roomsFacade().fetchEvent(room, eventId), kWait);
    return !message || message->isRedacted;
  }
  // A long press on the card until its copy follows the pointer, moved onto the column, let go.
  void drag(PersonalKanbanController* board, QQuickItem* card, QQuickItem* column, const QString& cardId) {
    QPointF from;
    ASSERT_TRUE(diz::testing::pointToPress(m_window, card, Qt::LeftButton, kWait, from));
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, from.toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return board->draggedCardId() == cardId; }, kWait));
    ASSERT_NE(shown("personalKanbanDraggedCard"), nullptr);
    const QPointF to = column->mapToScene(QPointF(column->width() / 2, column->height() / 3));
    for (int step = 1; step <= 12; ++step) {
      QTest::mouseMove(m_window, (from + (to - from) * step / 12).toPoint(), 10);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return column->property("hovered").toBool(); }, kWait));
    saveShot(m_window, s("personal-kanban-drag"));
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, to.toPoint());
  }
};

TEST_F(PersonalKanbanFlow, TheBoardIsFilledDraggedAttachedAndReadBackAfterSigningInAgain) {
  ui::setCurrentLanguage(ui::AppLanguage::german);
  Member bert;
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-solo", "bert-solo", bert));

  // 1. The tools hub opens the board: the default columns, saved at once.
  PersonalKanbanController* board = openBoard();
  ASSERT_NE(board, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(columnNames(board), (QStringList{s("Offen"), s("In Arbeit"), s("Erledigt")}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return store().revision() >= 1 && !store().unsaved(); }, kWait));
  ASSERT_TRUE(stored().has_value());
  EXPECT_EQ(stored()->at("columns").size(), 3u);
  EXPECT_EQ(stored()->at("columns")[0].at("id"), "col_0");
  saveShot(m_window, s("personal-kanban-empty"));

  // 2. "Flyer" in "Offen" through the column's dialog.
  const QString flyer = addCard(s("col_0"), s("Flyer"));
  ASSERT_FALSE(flyer.isEmpty());
  EXPECT_TRUE(flyer.startsWith(s("card_")));
  saveShot(m_window, s("personal-kanban-board"));

  // 3. Dragged onto "In Arbeit": moved and written.
  ASSERT_NO_FATAL_FAILURE(
      drag(board, shownNamed(s("personalKanbanCard_") + flyer), shownNamed(s("personalKanbanColumn_col_1")), flyer));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<Json> record = stored();
        return record && record->dump().find("\"column_id\":\"col_1\"") != std::string::npos;
      },
      kWait))
      << snack().toStdString();
  EXPECT_EQ(store().card(flyer)->columnId, s("col_1"));
  EXPECT_EQ(store().card(flyer)->order, 0);
  EXPECT_EQ(board->draggedCardId(), QString());
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("personalKanbanCount_col_1") == QStringList{s("1")}; }, kWait));

  // 4. The label "Druck" in the label sheet.
  tap(shown("personalKanbanLabels"));
  ASSERT_NO_FATAL_FAILURE(type(shown("kanbanNewLabelName"), s("Druck")));
  tap(shown("kanbanCreateLabel"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return store().labels().size() == 1; }, kWait)) << snack().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("kanbanNewLabelName")).isEmpty(); }, kWait));
  saveShot(m_window, s("personal-kanban-labels"));
  tap(shown("kanbanLabelSheetClose"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("kanbanNewLabelName"); }, kWait));

  // 5. The card's sheet: the label ticked, a picked file attached into the notes room.
  tap(shownNamed(s("personalKanbanCard_") + flyer));
  ASSERT_NE(shown("personalKanbanSheetTitle"), nullptr);
  EXPECT_EQ(textOf(find("personalKanbanSheetTitle")), s("Flyer"));
  tap(shown("personalKanbanSheetLabel_Druck"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return store().card(flyer)->labelIds.size() == 1; }, kWait));
  // The tile: the label's chip above the bold title, tinted with its colour at 18 %.
  QQuickItem* chip = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QQuickItem* tile = find((s("personalKanbanCard_") + flyer).toUtf8().constData());
        chip = tile ? findItem(tile, s("personalKanbanLabelChip")) : nullptr;
        return chip && chip->isVisible();
      },
      kWait));
  const QColor labelColour = QColor::fromRgba(store().labels().first().color);
  const QColor tint = chip->property("color").value<QColor>();
  EXPECT_NEAR(tint.alphaF(), 0.18, 0.01);
  EXPECT_EQ(tint.rgb(), labelColour.rgb());
  QQuickItem* chipName = findItem(chip, s("personalKanbanLabelChipName"));
  ASSERT_NE(chipName, nullptr);
  EXPECT_EQ(textOf(chipName), s("Druck"));
  EXPECT_EQ(chipName->property("color").value<QColor>(), labelColour);
  QQuickItem* flyerTile = find((s("personalKanbanCard_") + flyer).toUtf8().constData());
  QQuickItem* title = findItem(flyerTile, s("personalKanbanCardTitle"));
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(title->property("font").value<QFont>().bold());
  EXPECT_LT(chip->mapToItem(flyerTile, QPointF(0, 0)).y(), title->mapToItem(flyerTile, QPointF(0, 0)).y());
  QTemporaryDir picked;
  ASSERT_TRUE(picked.isValid());
  const QString file = picked.filePath(s("notiz.txt"));
  {
    QFile notes(file);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("Druckerei anrufen");
  }
  int pickedKind = -1;
  board->setPicker([&](int kind) -> std::optional<QString> {
    pickedKind = kind;
    return file;
  });
  tap(shown("personalKanbanAddAttachment"));
  ASSERT_NE(shown("personalKanbanAttachFile"), nullptr);
  saveShot(m_window, s("personal-kanban-attach-sheet"));
  tap(shown("personalKanbanAttachFile"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return store().card(flyer)->attachments.size() == 1; }, 60000))
      << snack().toStdString();
  EXPECT_EQ(pickedKind, 1);
  const QString eventId = kanban::attachmentEventId(store().card(flyer)->attachments.first()).value_or(QString());
  ASSERT_FALSE(eventId.isEmpty());
  ASSERT_NE(shown("personalKanbanAttachment_notiz.txt"), nullptr);
  const std::optional<QString> notesRoom = runTask(plugins::AccountTimelineStores::of(*graph).notesRoom()(), kWait);
  ASSERT_TRUE(notesRoom.has_value());
  const std::optional<backend::DizMessage> sent = runTask(graph->roomsFacade().fetchEvent(*notesRoom, eventId), kWait);
  ASSERT_TRUE(sent.has_value());
  EXPECT_EQ(sent->content->value(kanban::kPersonalAttachmentKey, std::string()), flyer.toStdString());
  saveShot(m_window, s("personal-kanban-card-sheet"));

  // Opened from its chip: the opener gets a copy in this run's private folder.
  QUrl openedCopy;
  chatview::AttachmentOpening opening;
  opening.folder = chatview::openAttachmentsDir();
  opening.download = [&media = graph->mediaService()](backend::MediaReference reference) {
    return media.download(std::move(reference));
  };
  opening.opener = [&](const QUrl& copy) {
    openedCopy = copy;
    return shared::OpenOutcome::Opened;
  };
  board->setOpening(opening);
  tap(shown("personalKanbanAttachment_notiz.txt"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return openedCopy.isValid(); }, kWait)) << snack().toStdString();
  EXPECT_TRUE(openedCopy.toLocalFile().startsWith(opening.folder));
  QFile copy(openedCopy.toLocalFile());
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), QByteArray("Druckerei anrufen"));

  // Removed behind its question: off the card, its message redacted; a picture attached instead.
  tap(shown("personalKanbanAttachmentRemove_notiz.txt"));
  ASSERT_NE(shown("personalKanbanRemoveAttachmentConfirm"), nullptr);
  saveShot(m_window, s("personal-kanban-remove-attachment"));
  tap(shown("personalKanbanRemoveAttachmentConfirm"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return store().card(flyer)->attachments.isEmpty(); }, kWait))
      << snack().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return redacted(*notesRoom, eventId); }, kWait));
  const QString picture = picked.filePath(s("entwurf.png"));
  {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(picture));
  }
  board->setPicker([&](int kind) -> std::optional<QString> {
    pickedKind = kind;
    return picture;
  });
  tap(shown("personalKanbanAddAttachment"));
  tap(shown("personalKanbanAttachImage"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return store().card(flyer)->attachments.size() == 1; }, 60000))
      << snack().toStdString();
  EXPECT_EQ(pickedKind, 0);
  const Json image = store().card(flyer)->attachments.first();
  EXPECT_EQ(image.at("msgtype"), "m.image");
  const QString imageEvent = kanban::attachmentEventId(image).value_or(QString());
  ASSERT_FALSE(redacted(*notesRoom, imageEvent));

  // 6. Deleted from the sheet without a question: the attachment's message is redacted.
  tap(shown("personalKanbanSheetDelete"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !store().card(flyer).has_value(); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("personalKanbanSheetTitle"); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return redacted(*notesRoom, imageEvent); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("personalKanbanCount_col_1") == QStringList{s("0")}; }, kWait));

  // 7. "Plakat" with a description saved from its sheet, then a fresh start of the same device:
  // the board is read back.
  const QString poster = addCard(s("col_0"), s("Plakat"));
  tap(shownNamed(s("personalKanbanCard_") + poster));
  ASSERT_NO_FATAL_FAILURE(type(shown("personalKanbanSheetDescription"), s("A3, farbig")));
  tap(shown("personalKanbanSheetSave"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return store().card(poster)->description == s("A3, farbig"); }, kWait))
      << snack().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("personalKanbanSheetTitle"); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !store().unsaved() && stored()->dump().find("Plakat") != std::string::npos; }, kWait));
  ASSERT_NO_FATAL_FAILURE(signInInstead("anna-solo"));
  board = openBoard();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(columnNames(board), (QStringList{s("Offen"), s("In Arbeit"), s("Erledigt")}));
  ASSERT_TRUE(store().card(poster).has_value());
  EXPECT_EQ(store().card(poster)->columnId, s("col_0"));
  EXPECT_EQ(store().labels().size(), 1);
  ASSERT_NE(shownNamed(s("personalKanbanCard_") + poster), nullptr);
  EXPECT_EQ(store().card(poster)->description, s("A3, farbig"));
  // The description under the title, in two lines at most.
  QQuickItem* description = findItem(shownNamed(s("personalKanbanCard_") + poster), s("personalKanbanCardDescription"));
  ASSERT_NE(description, nullptr);
  EXPECT_TRUE(description->isVisible());
  EXPECT_EQ(textOf(description), s("A3, farbig"));
  EXPECT_EQ(description->property("maximumLineCount").toInt(), 2);
  EXPECT_EQ(description->property("elide").toInt(), int(Qt::ElideRight));
  saveShot(m_window, s("personal-kanban-read-back"));
  // "Druck" deleted in the label sheet: gone from the sheet and from the board.
  const QString druck = store().labels().first().id;
  tap(shown("personalKanbanLabels"));
  tap(shownNamed(s("kanbanLabelDelete_") + druck));
  ASSERT_TRUE(QTest::qWaitFor([&] { return store().labels().isEmpty() && !store().unsaved(); }, kWait))
      << snack().toStdString();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return find((s("kanbanLabelName_") + druck).toUtf8().constData()) == nullptr; }, kWait));
  EXPECT_EQ(stored()->at("labels").size(), 0u);
  tap(shown("kanbanLabelSheetClose"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("kanbanNewLabelName"); }, kWait));

  // A column "Später" from the app bar (its colour chosen); "Offen" deleted behind its question
  // with "Plakat" in it.
  tap(shown("personalKanbanAddColumn"));
  ASSERT_NO_FATAL_FAILURE(type(shown("kanbanColumnName"), s("Später")));
  tap(shown("kanbanColumnColour_4"));
  saveShot(m_window, s("personal-kanban-column-dialog"));
  tap(shown("kanbanColumnCreate"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return columnNames(board).size() == 4 && gone("kanbanColumnName"); }, kWait))
      << snack().toStdString();
  EXPECT_EQ(store().columns().last().name, s("Später"));
  EXPECT_EQ(store().columns().last().color, 0xFF3B82F6u);
  EXPECT_EQ(store().columns().last().order, 3);
  tap(shown("personalKanbanColumnMenu_col_0"));
  tap(shown("personalKanbanColumnDelete_col_0"));
  ASSERT_NE(shown("personalKanbanDeleteColumnConfirm"), nullptr);
  EXPECT_EQ(visibleTexts("personalKanbanDeleteColumnText"), QStringList{s("\"Offen\"?")});
  saveShot(m_window, s("personal-kanban-delete-column"));
  tap(shown("personalKanbanDeleteColumnConfirm"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return columnNames(board) == (QStringList{s("In Arbeit"), s("Erledigt"), s("Später")});
      },
      kWait))
      << snack().toStdString();
  EXPECT_FALSE(store().card(poster).has_value());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !store().unsaved() && stored()->at("cards").empty(); }, kWait));

  // 8. Bert on the same device: a board of his own.
  ASSERT_NO_FATAL_FAILURE(signInInstead("bert-solo"));
  board = openBoard();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(columnNames(board), (QStringList{s("Offen"), s("In Arbeit"), s("Erledigt")}));
  EXPECT_TRUE(store().cards().isEmpty());
  EXPECT_TRUE(store().labels().isEmpty());
  EXPECT_TRUE(m_qmlWarnings.isEmpty()) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace diz::app::personal_kanban_flow
