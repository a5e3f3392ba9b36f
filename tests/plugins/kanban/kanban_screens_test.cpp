// The kanban screens' rules without a screen (target texts, managing, drop acceptance, the
// optimistic move, the grouping by column, Save's values, the packed folder and the scaled
// picture), and their controllers over an installed account whose state cache the tests fill and
// whose kanban service writes through a journal that can refuse a write.

#include "plugins/kanban/kanban_screens.h"
#include "plugins/kanban/kanban_attachment_files.h"
#include "plugins/kanban/kanban_board_rules.h"
#include "plugins/kanban/kanban_service.h"

#include "backend/base/json.h"
#include "backend/base/user_message_error.h"
#include "backend/state/room_state_access.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "chatlist_fixture.h"
#include "picked_files.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/family_services.h"
#include "run_task.h"
#include "shared/open_local_file.h"
#include "shared/private_folder.h"
#include "ui/app_language.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace diz::kanban::screens_test {
namespace {

using chatlist::testing::kOwn;
using chatlist::testing::roomOf;
using testing::runTask;

// Reads the literal as UTF-8, which the umlauts, the middle dot and the long dash in the expected
// texts need to compare equal.
QString s(const char* text) { return QString::fromUtf8(text); }

// Builds a card whose title is its id, so a failed comparison names the card. Estimate, due date,
// assignee and attachments keep their defaults unless a test sets them afterwards.
KanbanCard cardIn(const char* id, const char* column, qint64 order, QStringList labels = {}) {
  KanbanCard card;
  card.id = s(id);
  card.title = s(id);
  card.columnId = s(column);
  card.order = order;
  card.labelIds = std::move(labels);
  return card;
}

// Writes a card as id@column#order, such as a@doing#2, so that one list comparison checks the
// sequence, the column and the order number together.
QStringList idsOf(const QList<KanbanCard>& cards) {
  QStringList ids;
  for (const KanbanCard& card : cards) ids << card.id + s("@") + card.columnId + s("#") + QString::number(card.order);
  return ids;
}

// --- the rules ----------------------------------------------------------------------------------

TEST(KanbanBoardRules, TargetTexts) {
  // The expected texts are German and the language is shared by the whole process. A test that
  // switches it sets German back at its end, because a later rules test may rely on it without
  // setting it first.
  ui::setCurrentLanguage(ui::AppLanguage::german);
  backend::DizRoom general;
  general.roomId = s("!general:x");
  general.name = s("Allgemein");
  struct Case {
    plugins::PlaceKind kind;
    const char* target;
    const char* shown;
  };
  // A channel shows its room's name when the room is in the list handed over, and its bare id
  // otherwise. A section is not looked up among the rooms: the last case gives a section the id of
  // the known room and still expects the id, not "Allgemein".
  for (const Case& c : {Case{plugins::PlaceKind::channel, "!general:x", "Channel: Allgemein"},
                        Case{plugins::PlaceKind::channel, "!hidden:x", "Channel: !hidden:x"},
                        Case{plugins::PlaceKind::section, "sec_1", "Bereich: sec_1"},
                        Case{plugins::PlaceKind::section, "!general:x", "Bereich: !general:x"}}) {
    plugins::SpaceBoard board;
    board.placeKind = c.kind;
    board.targetId = s(c.target);
    EXPECT_EQ(kanbanBoardTargetText(board, {general}), s(c.shown)) << c.target;
  }
}

TEST(KanbanBoardRules, OnlySignedInMembersOfLevelFiftyManage) {
  struct Case {
    bool signedIn;
    qint64 level;
    bool manages;
  };
  // 50 and 49 pin the limit from both sides, and the last case shows that a level of 100 does not
  // make up for being signed out.
  for (const Case& c : {Case{true, 100, true}, Case{true, 50, true}, Case{true, 49, false}, Case{true, 0, false},
                        Case{false, 100, false}}) {
    EXPECT_EQ(canManageKanbanBoards(c.signedIn, c.level), c.manages) << c.signedIn << " " << c.level;
  }
}

TEST(KanbanBoardRules, AColumnTakesOnlyCardsOfAnotherColumn) {
  const KanbanCard card = cardIn("a", "open", 0);
  EXPECT_FALSE(acceptsCard(card, s("open")));
  EXPECT_TRUE(acceptsCard(card, s("doing")));
}

TEST(KanbanBoardRules, TheOptimisticMoveGoesToTheEndOfTheTargetAndKeepsItsPlace) {
  const QList<KanbanCard> cards{cardIn("a", "open", 0), cardIn("b", "doing", 7), cardIn("c", "open", 1),
                                cardIn("d", "doing", 3)};
  // A target holding two cards gives order 2, whatever orders they carry; the source keeps its gap.
  const std::optional<OptimisticMove> moved = movedCard(cards, s("a"), s("doing"));
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->order, 2);
  // The moved card keeps index 0 of the flat list; just its column and order change. That is why a
  // drop can show a card ahead of those already in the target column until a reload sorts by
  // order. Card c keeps order 1 although order 0 is now free in its column.
  EXPECT_EQ(idsOf(moved->cards), (QStringList{s("a@doing#2"), s("b@doing#7"), s("c@open#1"), s("d@doing#3")}));
  // Into an empty column: order 0.
  EXPECT_EQ(movedCard(cards, s("c"), s("done"))->order, 0);
  // Its own column, or a card the board does not have: nothing moves.
  EXPECT_FALSE(movedCard(cards, s("a"), s("open")));
  EXPECT_FALSE(movedCard(cards, s("x"), s("doing")));
}

TEST(KanbanBoardRules, CardsAreGroupedByColumnInListOrderAndShowTheirLabelsInBoardOrder) {
  const QList<KanbanCard> cards{cardIn("a", "open", 0), cardIn("b", "doing", 0), cardIn("c", "open", 1)};
  const QHash<QString, QList<KanbanCard>> grouped = cardsByColumn(cards);
  // A column without cards gets no entry in the hash, so two groups come out of three cards.
  // Callers have to read with value(), which gives an empty list for a column such as "done".
  EXPECT_EQ(grouped.size(), 2);
  EXPECT_EQ(idsOf(grouped.value(s("open"))), (QStringList{s("a@open#0"), s("c@open#1")}));
  EXPECT_EQ(idsOf(grouped.value(s("doing"))), (QStringList{s("b@doing#0")}));
  EXPECT_TRUE(grouped.value(s("done")).isEmpty());

  QList<KanbanLabel> labels;
  for (const char* id : {"l1", "l2", "l3"}) {
    KanbanLabel label;
    label.id = s(id);
    labels.append(label);
  }
  QStringList named;
  // The card names l3, gone and l1, the board has l1, l2 and l3. The result follows the board's
  // list, so l1 comes before l3, and the id without a label on the board drops out without leaving
  // a gap.
  for (const KanbanLabel& label : labelsOfCard(cardIn("a", "open", 0, {s("l3"), s("gone"), s("l1")}), labels)) {
    named << label.id;
  }
  EXPECT_EQ(named, (QStringList{s("l1"), s("l3")}));
}

TEST(KanbanBoardRules, TheBoardsRowsMadeAgainOnlyWhereItChangedAreTheRowsMadeAfresh) {
  QList<KanbanColumn> columns;
  for (const char* id : {"open", "doing", "done"}) {
    KanbanColumn column;
    column.id = s(id);
    column.name = s(id);
    columns.append(column);
  }
  QList<KanbanLabel> labels;
  for (const char* id : {"l1", "l2"}) {
    KanbanLabel label;
    label.id = s(id);
    label.name = s(id);
    labels.append(label);
  }
  QList<KanbanCard> cards{cardIn("a", "open", 0, {s("l1")}), cardIn("b", "open", 1),
                          cardIn("c", "doing", 0, {s("l2")})};
  // The estimate on b and the due date on c give the rows derived texts from the start, so that
  // the later steps can change or remove them.
  cards[1].estimateHours = 1.5;
  cards[2].dueDate = plugins::RecordTime{QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC), 0};
  // One change to the lists. Steps build on each other and reach cards and columns by index, so
  // inserting, removing or reordering one shifts what the later ones touch.
  struct Step {
    const char* name;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"as first made", [] {}},
      {"nothing changed", [] {}},
      {"a card's title", [&] { cards[0].title = s("A!"); }},
      {"a card moved to another column", [&] { cards[1].columnId = s("done"); }},
      {"a card's estimate and due date",
       [&] {
         cards[2].estimateHours = 2.0;
         cards[2].dueDate.reset();
       }},
      {"a label renamed", [&] { labels[0].name = s("Dringend"); }},
      {"a label taken off a card", [&] { cards[0].labelIds.clear(); }},
      {"a column renamed", [&] { columns[1].name = s("In Arbeit"); }},
      {"a column's colour", [&] { columns[2].colour = 0xFF10B981; }},
      {"a card gone", [&] { cards.removeAt(0); }},
      {"a card added",
       [&] {
         cards.append(cardIn("d", "open", 0, {s("l2"), s("l1")}));
       }},
      {"a column gone", [&] { columns.removeAt(0); }},
  };
  // One KanbanBoardRows lives through the whole sequence, so whatever it keeps from one step meets
  // the changed lists of the next. Making it inside the loop would leave nothing to reuse, and the
  // comparison with kanbanColumnRows would prove nothing.
  KanbanBoardRows rows;
  plugins::KeyedRowModel model({"key", "name", "colour", "count", "cards"});
  for (const Step& step : steps) {
    step.change();
    const QList<QVariantMap> made = rows.rows(columns, cards, labels);
    // kanbanColumnRows builds from the lists alone and serves as the reference. A row wrongly kept
    // from the previous step shows up here under the name of the change that it missed.
    EXPECT_EQ(made, kanbanColumnRows(columns, cards, labels)) << step.name;
    // The same model takes each new set of rows, so the row count also covers replacing and
    // removing rows, not just filling an empty model.
    model.setRows(made);
    EXPECT_EQ(model.rowCountValue(), columns.size()) << step.name;
  }
  // The last steps' rows as the screen shows them.
  EXPECT_EQ(model.rowAt(0).value(s("name")).toString(), s("In Arbeit"));
  // After the last step "open" is gone, so row 0 is "doing" with card c alone: its estimate went
  // from none to 2.0, shown as "2", and its due date was reset, shown as an empty text. Row 1 is
  // "done" with card b, which an earlier step moved there. Card d still points to the removed
  // column and appears in no row.
  const QVariantList doing = model.rowAt(0).value(s("cards")).toList();
  ASSERT_EQ(doing.size(), 1);
  EXPECT_EQ(doing.at(0).toMap().value(s("estimate")).toString(), s("2"));
  EXPECT_EQ(doing.at(0).toMap().value(s("due")).toString(), QString());
  EXPECT_EQ(model.rowAt(1).value(s("count")).toInt(), 1);
}

TEST(KanbanBoardRules, TheColourChoicesStartWithTheirPreselectedColour) {
  EXPECT_EQ(kanbanColumnColors().size(), 6);
  // The screens preselect the first entry, so reordering the list changes the default colour of a
  // new column; the same holds for the label colours below.
  EXPECT_EQ(kanbanColumnColors().first(), 0xFF6366F1u);
  EXPECT_EQ(kanbanLabelColors().size(), 8);
  EXPECT_EQ(kanbanLabelColors().first(), 0xFFEF4444u);
  // Each colour with its name, translated in every language.
  EXPECT_EQ(kanbanColumnColourNames(),
            (QStringList{s("Indigo"), s("Amber"), s("Grün"), s("Rot"), s("Blau"), s("Lila")}));
  EXPECT_EQ(kanbanLabelColourNames(),
            (QStringList{s("Rot"), s("Orange"), s("Grün"), s("Blau"), s("Indigo"), s("Lila"), s("Pink"), s("Grau")}));
  struct Case {
    ui::AppLanguage language;
    QStringList column;
  };
  for (const Case& c :
       {Case{ui::AppLanguage::english, {s("Indigo"), s("Amber"), s("Green"), s("Red"), s("Blue"), s("Purple")}},
        Case{ui::AppLanguage::dutch, {s("Indigo"), s("Amber"), s("Groen"), s("Rood"), s("Blauw"), s("Paars")}}}) {
    // The language has to be set before translate is called, because the German name is looked up
    // in the language current at that moment.
    ui::setCurrentLanguage(c.language);
    QStringList shown;
    for (const QString& name : kanbanColumnColourNames()) shown << ui::I18n::translate(name);
    EXPECT_EQ(shown, c.column);
    // "Grau" occurs among the label colours only, so the loop over the column names does not reach
    // it and it needs its own check.
    EXPECT_EQ(ui::I18n::translate(s("Grau")), c.language == ui::AppLanguage::english ? s("Grey") : s("Grijs"));
  }
  ui::setCurrentLanguage(ui::AppLanguage::german);
}

TEST(KanbanCardEditorRules, SaveTakesTrimmedTextsAndTheParsedEstimate) {
  KanbanCard card = cardIn("a", "open", 0);
  // The card starts with 4 hours so that the 0.0 expected for an empty or unreadable estimate
  // shows a real reset. With a card without an estimate, keeping the old value would look the
  // same.
  card.estimateHours = 4;
  struct Case {
    const char* estimate;
    double hours;
  };
  // Both the decimal comma and the decimal point are read: "1,5" gives 1.5 and "2.25" gives 2.25.
  // Text that is no number counts as no estimate and does not stop the save.
  for (const Case& c : {Case{"1,5", 1.5}, Case{"2.25", 2.25}, Case{"", 0.0}, Case{"abc", 0.0}}) {
    const KanbanCard saved = KanbanCardEditorController::savedCopy(card, s("  Flyer "), s(" A5\n"), s(c.estimate));
    EXPECT_EQ(saved.title, s("Flyer"));
    EXPECT_EQ(saved.description, s("A5"));
    EXPECT_DOUBLE_EQ(saved.estimateHours, c.hours) << c.estimate;
    EXPECT_EQ(saved.columnId, card.columnId);
  }
  KanbanCard::Changes ninety;
  ninety.estimateHours = 1.5;
  // Hours are held in the card but minutes in the stored JSON: 1.5 hours times 60 gives 90. Only
  // the field set in Changes differs from the copied card.
  EXPECT_EQ(card.copyWith(ninety).toJson().at("estimated_minutes"), 90);
}

// --- the attachment files ---------------------------------------------------------------------

QStringList leftArchives() {
  // Lists what is left in the run folder's "zip" subfolder, where a packed archive would remain if
  // it were not removed after reading.
  const std::optional<QString> folder = shared::runFolder(s("zip"));
  // Without a run folder the list holds a text instead of being empty, so the check for leftovers
  // fails rather than passing because there was nothing to look at.
  return folder ? QDir(*folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot) : QStringList{s("no folder")};
}

TEST(KanbanAttachmentFiles, AFolderGoesAsItsZipArchiveAndLeavesNoArchiveBehind) {
  QTemporaryDir base;
  ASSERT_TRUE(base.isValid());
  const QString folder = base.path() + s("/Projekt");
  ASSERT_TRUE(QDir().mkpath(folder + s("/bilder")));
  for (const auto& [path, text] : {std::pair{"/plan.txt", "Ablauf"}, std::pair{"/bilder/a.txt", "Bild"}}) {
    // The file object ends with each turn of the loop, which flushes and closes it. The packing
    // below therefore finds the complete content on disk.
    QFile file(folder + s(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  const std::optional<PreparedAttachment> prepared = prepareAttachment(folder, false);
  ASSERT_TRUE(prepared);
  EXPECT_FALSE(prepared->image);
  EXPECT_EQ(prepared->file.fileName, s("Projekt.zip"));
  EXPECT_EQ(prepared->file.mimeType, s("application/zip"));
  const QByteArray& bytes = prepared->file.bytes;
  // A zip archive opens with the signature of its first entry. Entry names lie in it as plain text
  // and are relative to the chosen folder, with a forward slash before a file in a subfolder.
  EXPECT_TRUE(bytes.startsWith(QByteArray("PK\x03\x04", 4)));
  EXPECT_TRUE(bytes.contains("bilder/a.txt"));
  EXPECT_TRUE(bytes.contains("plan.txt"));
  // Finding the text itself among the bytes holds only if the content is stored without
  // compression; an archive that deflates its entries would fail here.
  EXPECT_TRUE(bytes.contains("Ablauf"));
  // The end record names both files and the subfolder.
  const QByteArray end = bytes.right(22);
  EXPECT_TRUE(end.startsWith(QByteArray("PK\x05\x06", 4)));
  // Offset 10 is the low byte of the total number of entries: plan.txt, bilder/a.txt and the entry
  // for the folder bilder make 3. The cast keeps a byte above 127 from turning negative.
  EXPECT_EQ(static_cast<unsigned char>(end.at(10)), 3);
  EXPECT_TRUE(leftArchives().isEmpty());
}

TEST(KanbanAttachmentFiles, APictureIsScaledIntoItsBoundsAsJpegAndOtherFilesGoAsTheyAre) {
  QTemporaryDir base;
  ASSERT_TRUE(base.isValid());
  QImage wide(2000, 1000, QImage::Format_RGB32);
  wide.fill(Qt::darkCyan);
  const QString picture = base.path() + s("/foto");
  // The format is given explicitly because the name has no extension to derive it from. The
  // picture therefore has to be recognised by its content, and its name goes out unchanged
  // although the bytes become JPEG.
  ASSERT_TRUE(wide.save(picture, "PNG"));
  const std::optional<PreparedAttachment> image = prepareAttachment(picture, true);
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->image);
  EXPECT_EQ(image->file.fileName, s("foto"));
  EXPECT_EQ(image->file.mimeType, s("image/jpeg"));
  const QImage sent = QImage::fromData(image->file.bytes, "JPEG");
  // Both sides shrink by the same factor of 0.8, so 2000 by 1000 becomes 1600 by 800 and the two
  // to one proportion stays.
  EXPECT_EQ(sent.size(), QSize(1600, 800));

  const QString text = base.path() + s("/notiz.txt");
  QFile file(text);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("Hallo");
  // Closing flushes the write buffer; without it prepareAttachment could still find an empty file
  // and refuse it.
  file.close();
  const std::optional<PreparedAttachment> plain = prepareAttachment(text, false);
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->image);
  EXPECT_EQ(plain->file.bytes, QByteArray("Hallo"));
  EXPECT_EQ(plain->file.mimeType, s("text/plain"));
  // A text is no picture, an empty file nothing to send, a missing one nothing to read.
  EXPECT_FALSE(prepareAttachment(text, true));
  // Opening for writing and closing again creates a file of zero bytes, which tells "empty" apart
  // from the missing file checked after it.
  QFile empty(base.path() + s("/leer"));
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();
  EXPECT_FALSE(prepareAttachment(empty.fileName(), false));
  EXPECT_FALSE(prepareAttachment(base.path() + s("/fehlt"), false));
}

// --- the controllers on an installed account ----------------------------------------------------

const QString kRoom = s("!space:example.org");
const QString kBoard = s("b");

// Gives each test an account with one room and a kanban service whose outside calls are the
// lambdas in SetUp. Those read refused, refuseAll, uploadId and messages when they are called, so
// a test can change the outcome between two actions. Accepted writes land both in the journal and
// in the state cache, from which a later reload reads them.
class KanbanScreensTest : public chatlist::testing::ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    ui::setCurrentLanguage(ui::AppLanguage::german);
    // Covers the state types that boards, columns, labels and cards use. A test that needs further
    // types has to add them itself, as the workload test does with its two.
    for (const QString& type : {kCardType, kColumnType, kLabelType, s("com.diz.kanban.board")}) noState(kRoom, type);
    setOwnLevel(100);
    // The account's service, writing through the journal.
    KanbanService::Parts parts;
    parts.ownUserId = [] { return std::optional<QString>(kOwn); };
    // The clock moves on by 1000 microseconds at each call, so two calls never get the same time.
    // Ids built from the time stay apart and runs are repeatable.
    parts.nowMicros = [this] { return m_micros += 1000; };
    parts.writeState = [this](QString roomId, QString type, QString key, Json content) -> QCoro::Task<void> {
      // The pause makes the write suspend. Without it a drop could finish before the test gets to
      // look at the board, and the optimistic state would not be observable.
      co_await QCoro::sleepFor(std::chrono::milliseconds(1));
      // The refusal comes before the journal and the state are touched, so a refused write leaves
      // no trace in either. Keys are compared without their type: refusing "a" refuses a state
      // event of whatever type under that key.
      if (refuseAll || refused.count(key)) throw backend::UserMessageError(s("abgelehnt"));
      written.append(key);
      // The temporary string from dump() lives until the end of this statement, so the pointer
      // stays valid for the call but must not be kept beyond it.
      putState(roomId, type, key, content.dump().c_str(), kOwn);
    };
    parts.fetchEvent = [this](QString, QString eventId) -> QCoro::Task<std::optional<backend::DizMessage>> {
      const auto found = messages.find(eventId);
      if (found == messages.end()) co_return std::nullopt;
      // A copy: QCoro moves from an lvalue that is returned.
      co_return backend::DizMessage(found->second);
    };
    parts.sendFile = [this](QString, backend::OutgoingAttachment file, Json) -> QCoro::Task<std::optional<QString>> {
      co_await QCoro::sleepFor(std::chrono::milliseconds(1));
      // Recorded before the result is known, so a failed upload shows up here as well. An empty
      // list thus means that the upload was not reached.
      sentNames.append(file.fileName);
      // Copied into a local first, for the reason given in fetchEvent: returning the member itself
      // could leave it moved from for the next upload.
      std::optional<QString> id = uploadId;
      co_return id;
    };
    // The controllers are constructed without arguments and get no service from the test, so it
    // has to be in place before a test opens the first one.
    plugins::keepFamilyService(
        *graph, std::make_shared<KanbanService>(graph->roomStateAccess(), graph->roomsFacade(),
                                                plugins::AccountPlugins::of(*graph).sharedPermissions(), parts));
    // The snack bar is a single instance for the process; a text left by the previous test would
    // otherwise satisfy or spoil a check in this one.
    ui::SnackBarHost::instance().show(QString());
  }
  // Sets the user's level in both places that hold it, the room in the mirror and the power levels
  // event, so that they cannot disagree. In the event other state needs 50 but a card needs 0, so
  // a member at level 0 may still write cards but no columns, labels or boards.
  void setOwnLevel(int level) {
    backend::DizRoom room = roomOf(kRoom);
    room.ownPowerLevel = level;
    room.powerLevelKnown = true;
    // Replaces the whole list, so the mirror knows this one room afterwards and any other id
    // counts as an unknown room.
    graph->roomMirror().replaceRooms({room});
    const std::string levels = R"({"users":{")" + kOwn.toStdString() + R"(":)" + std::to_string(level) +
                               R"(},"state_default":50,"events":{"com.diz.kanban.card":0}})";
    putState(kRoom, s("m.room.power_levels"), QString(), levels.c_str(), s("@admin:x"));
  }
  // Three columns with orders 0 to 2, so the next one added gets order 3. Colours are stored as
  // decimal ARGB numbers: 4284704497 is 0xFF6366F1. Calling it again writes the original names and
  // colours back over the same keys.
  void threeColumns() {
    putState(kRoom, kColumnType, s("open"), R"({"name":"Offen","color":4284704497,"order":0,"board_id":"b"})");
    putState(kRoom, kColumnType, s("doing"), R"({"name":"In Arbeit","color":4294286859,"order":1,"board_id":"b"})");
    putState(kRoom, kColumnType, s("done"), R"({"name":"Erledigt","color":4279286145,"order":2,"board_id":"b"})");
  }
  // The key doubles as the title, and the own user is the creator. The text in more goes in just
  // before the closing brace, so it has to begin with a comma, as in ,"deleted":true. Calling it
  // again for a key replaces the whole content and drops fields that are not repeated.
  void card(const char* key, const char* column, int order, const char* more = "") {
    const std::string content = std::string(R"({"title":")") + key + R"(","column_id":")" + column + R"(","order":)" +
                                std::to_string(order) + R"(,"board_id":"b","created_by":")" + kOwn.toStdString() +
                                "\"" + more + "}";
    putState(kRoom, kCardType, s(key), content.c_str());
  }
  // Reads the state itself and not a controller's view, so a check can tell what was written from
  // what a screen merely shows. The result is empty when nothing is held under the key.
  std::optional<Json> stored(const QString& type, const QString& key) {
    return graph->roomStateAccess().readState(kRoom, type, key);
  }
  // The board shown: per column its id and its cards' ids.
  static QStringList shownOf(KanbanBoardController& board) {
    QStringList shown;
    for (const QVariantMap& row : board.columns()->rows()) {
      QStringList ids;
      for (const QVariant& c : row.value(s("cards")).toList()) ids << c.toMap().value(s("id")).toString();
      // Gives one text per column in board order, such as "open:b,a"; a column without cards ends
      // at the colon.
      shown << row.value(s("key")).toString() + s(":") + ids.join(u',');
    }
    return shown;
  }
  // Sets both ids and runs the event loop until the first reload is done. A failed ASSERT leaves
  // this helper only, not the test, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop
  // there as well.
  static void open(KanbanBoardController& board) {
    board.setSpaceId(kRoom);
    board.setBoardId(kBoard);
    ASSERT_TRUE(QTest::qWaitFor([&] { return board.reloads() > 0; }, 10000));
  }
  static void open(KanbanCardEditorController& editor, const char* cardId) {
    editor.setRoomId(kRoom);
    editor.setBoardId(kBoard);
    editor.setCardId(s(cardId));
    // The editor has no reload counter to wait for, so the end of loading stands for it. A card
    // that is not found ends the loading too and has to be checked separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.loading(); }, 10000));
  }

  QStringList written;
  // The event id an upload gets (none: the upload fails), and the names sent.
  std::optional<QString> uploadId;
  QStringList sentNames;
  // The messages the room holds, by event id.
  std::map<QString, backend::DizMessage> messages;
  // Keys whose writes fail. This suits keys that a test knows beforehand; for entries whose id is
  // made during the call, refuseAll is needed.
  std::set<QString> refused;
  bool refuseAll = false;
  // Counted in microseconds and advanced before use, so the first time handed out is 1000 above
  // this start.
  qint64 m_micros = 1'700'000'000'000'000;
};

TEST_F(KanbanScreensTest, TheBoardShowsItsColumnsWithTheirCardsAndTheManagersRule) {
  threeColumns();
  card("a", "open", 1);
  card("b", "open", 0);
  card("c", "done", 0);
  KanbanBoardController board;
  ASSERT_NO_FATAL_FAILURE(open(board));
  EXPECT_FALSE(board.loading());
  EXPECT_EQ(board.problem(), QString());
  EXPECT_TRUE(board.canManage());
  // Card a is written first but has order 1, so b with order 0 comes before it. The column without
  // cards still gets its row, since it has to be there as a drop target.
  EXPECT_EQ(shownOf(board), (QStringList{s("open:b,a"), s("doing:"), s("done:c")}));
  EXPECT_EQ(board.columns()->rows().first().value(s("count")).toInt(), 2);
  EXPECT_TRUE(board.accepts(s("a"), s("doing")));
  EXPECT_FALSE(board.accepts(s("a"), s("open")));
  // A card id that the board does not hold is refused, so a drag of something else cannot be
  // dropped.
  EXPECT_FALSE(board.accepts(s("nope"), s("doing")));

  // The second controller is opened after the level has dropped, so it starts as a plain member.
  // Its rows must equal the manager's: the level decides about managing, not about seeing.
  setOwnLevel(0);
  KanbanBoardController member;
  ASSERT_NO_FATAL_FAILURE(open(member));
  EXPECT_FALSE(member.canManage());
  EXPECT_EQ(shownOf(member), shownOf(board));
}

TEST_F(KanbanScreensTest, ARoomTheMirrorDoesNotKnowShowsItsTextInsteadOfLoading) {
  KanbanBoardController board;
  board.setSpaceId(s("!unknown:x"));
  board.setBoardId(kBoard);
  // Checked without running the event loop: for an unknown room the text has to be there as soon
  // as the ids are set, since there is no load whose end would bring it.
  EXPECT_FALSE(board.loading());
  EXPECT_EQ(board.problem(), s("Chat nicht gefunden"));
  KanbanCardEditorController editor;
  editor.setRoomId(s("!unknown:x"));
  editor.setBoardId(kBoard);
  editor.setCardId(s("a"));
  EXPECT_FALSE(editor.loading());
  EXPECT_EQ(editor.problem(), s("Chat nicht gefunden"));
}

TEST_F(KanbanScreensTest, ADropShowsAtOnceAndAFailedWriteRollsBackWithItsText) {
  threeColumns();
  card("a", "open", 0);
  card("x", "doing", 4);
  card("y", "doing", 9);
  KanbanBoardController board;
  ASSERT_NO_FATAL_FAILURE(open(board));
  board.setDraggedCardId(s("a"));

  refused.insert(s("a"));
  // The task runs up to the pause inside writeState and then hands control back, so the lines
  // below see the board between the optimistic move and the refusal. finish() lets the write go on
  // to its end.
  testing::StartedTask<bool> failing(board.runDrop(s("a"), s("done")));
  // Shown in its new column before the write ends, the drag over.
  EXPECT_EQ(shownOf(board), (QStringList{s("open:"), s("doing:x,y"), s("done:a")}));
  EXPECT_EQ(board.draggedCardId(), QString());
  ASSERT_TRUE(failing.finish());
  EXPECT_EQ(failing.result(), std::optional<bool>(false));
  // The rollback puts the card back into its old column and leaves the two cards in "doing" as
  // they were.
  EXPECT_EQ(shownOf(board), (QStringList{s("open:a"), s("doing:x,y"), s("done:")}));
  EXPECT_EQ(ui::SnackBarHost::instance().text(), s("abgelehnt"));
  EXPECT_EQ(ui::SnackBarHost::instance().kind(), ui::SnackBarHost::Kind::Error);

  refused.clear();
  EXPECT_TRUE(runTask(board.runDrop(s("a"), s("doing"))));
  // At its place in the board's list until the next reload sorts by order.
  EXPECT_EQ(shownOf(board), (QStringList{s("open:"), s("doing:a,x,y"), s("done:")}));
  // The stored order is the number of cards in the target, here 2 for x and y, and not one above
  // their highest order 9. It sorts before 4 and 9, so a card dropped to the end can come first
  // after the reload.
  EXPECT_EQ(stored(kCardType, s("a"))->at("order"), 2);
  EXPECT_EQ(stored(kCardType, s("a"))->at("column_id"), "doing");
  EXPECT_EQ(stored(kCardType, s("x"))->at("order"), 4) << "no other card renumbered";
  runTask(board.runReload());
  EXPECT_EQ(shownOf(board), (QStringList{s("open:"), s("doing:a,x,y"), s("done:")})) << "order 2 before 4 and 9";
  // Onto its own column: nothing is written.
  written.clear();
  // False stands for "nothing moved" as well as for a failed write; the empty journal tells the
  // two apart.
  EXPECT_FALSE(runTask(board.runDrop(s("a"), s("doing"))));
  EXPECT_TRUE(written.isEmpty());

  // A card another member deleted meanwhile: rolled back, its refusal on red in the language.
  card("x", "doing", 4, R"(,"deleted":true)");
  ui::setCurrentLanguage(ui::AppLanguage::english);
  // The board still shows x from its last reload while the state has it marked as deleted. The
  // move shows first and is then refused before anything is written, which puts x back between a
  // and y.
  EXPECT_FALSE(runTask(board.runDrop(s("x"), s("done"))));
  EXPECT_EQ(shownOf(board), (QStringList{s("open:"), s("doing:a,x,y"), s("done:")}));
  EXPECT_EQ(ui::SnackBarHost::instance().text(), s("Card not found."));
  EXPECT_EQ(ui::SnackBarHost::instance().kind(), ui::SnackBarHost::Kind::Error);
  EXPECT_TRUE(written.isEmpty());
  ui::setCurrentLanguage(ui::AppLanguage::german);
}

TEST_F(KanbanScreensTest, NewCardsColumnsAndLabelsAndBlankNames) {
  threeColumns();
  card("a", "open", 0);
  KanbanBoardController board;
  ASSERT_NO_FATAL_FAILURE(open(board));
  int cardsAdded = 0;
  int columnsAdded = 0;
  QObject::connect(&board, &KanbanBoardController::cardAdded, [&] { ++cardsAdded; });
  QObject::connect(&board, &KanbanBoardController::columnAdded, [&] { ++columnsAdded; });

  // Spaces, tabs and line breaks count as blank like the empty text. All three actions must return
  // before a write and without the signal that closes their dialog.
  for (const char* blank : {"", "   ", "\t\n"}) {
    EXPECT_FALSE(runTask(board.runAddCard(s("open"), s(blank))));
    EXPECT_FALSE(runTask(board.runAddColumn(s(blank), 0xFF6366F1)));
    EXPECT_FALSE(runTask(board.runAddLabel(s(blank), 0xFFEF4444)));
  }
  EXPECT_TRUE(written.isEmpty());
  EXPECT_EQ(cardsAdded + columnsAdded, 0);

  EXPECT_TRUE(runTask(board.runAddCard(s("open"), s(" Flyer "))));
  EXPECT_EQ(cardsAdded, 1);
  const QVariantList open = board.columns()->rows().first().value(s("cards")).toList();
  ASSERT_EQ(open.size(), 2);
  EXPECT_EQ(open.last().toMap().value(s("title")).toString(), s("Flyer"));
  const QString flyer = open.last().toMap().value(s("id")).toString();
  // Card a holds order 0 in this column, so the new card gets 1 and comes last. Its id is made
  // during the call and has to be read from the row.
  EXPECT_EQ(stored(kCardType, flyer)->at("order"), 1);

  EXPECT_TRUE(runTask(board.runAddColumn(s("Test"), 0xFF10B981)));
  EXPECT_EQ(columnsAdded, 1);
  const QVariantMap added = board.columns()->rows().last();
  EXPECT_EQ(added.value(s("name")).toString(), s("Test"));
  // Orders 0 to 2 are taken by the three columns, so the new one is stored with 3.
  EXPECT_EQ(stored(kColumnType, added.value(s("key")).toString())->at("order"), 3);

  EXPECT_TRUE(runTask(board.runAddLabel(s("Druck"), 0xFFEF4444)));
  ASSERT_EQ(board.labelRows().size(), 1);
  EXPECT_EQ(board.labelRows().first().toMap().value(s("name")).toString(), s("Druck"));

  // A refused card keeps its dialog (no cardAdded) and says why; a refused label keeps the
  // sheet's form (no labelsChanged).
  refuseAll = true;
  EXPECT_FALSE(runTask(board.runAddCard(s("open"), s("Plakat"))));
  EXPECT_EQ(cardsAdded, 1);
  EXPECT_EQ(ui::SnackBarHost::instance().text(), s("abgelehnt"));
  int labelsChanged = 0;
  QObject::connect(&board, &KanbanBoardController::labelsChanged, [&] { ++labelsChanged; });
  // The refused card left the same text on the snack bar. Clearing it makes sure that the text
  // checked below comes from the refused label.
  ui::SnackBarHost::instance().show(QString());
  EXPECT_FALSE(runTask(board.runAddLabel(s("Eilig"), 0xFFEF4444)));
  EXPECT_EQ(labelsChanged, 0);
  EXPECT_EQ(ui::SnackBarHost::instance().text(), s("abgelehnt"));
  EXPECT_EQ(board.labelRows().size(), 1);
}

TEST_F(KanbanScreensTest, AFailedLabelOrColumnDeletionIsShownAndTheBoardStaysAsTheStateHoldsIt) {
  threeColumns();
  card("a", "done", 0);
  putState(kRoom, kLabelType, s("l1"), R"({"name":"Druck","color":4293870660,"board_id":"b"})");
  KanbanBoardController board;
  ASSERT_NO_FATAL_FAILURE(open(board));
  refused.insert(s("l1"));
  EXPECT_FALSE(runTask(board.runDeleteLabel(s("l1"))));
  EXPECT_EQ(ui::SnackBarHost::instance().text(), s("abgelehnt"));
  EXPECT_EQ(board.labelRows().size(), 1);
  // Refuses the card in the column and not the column itself, so the deletion fails while it deals
  // with the column's cards. The column must then still be there with its card.
  refused.insert(s("a"));
  ui::SnackBarHost::instance().show(QString());
  EXPECT_FALSE(runTask(board.runDeleteColumn(s("done"))));
  EXPECT_EQ(ui::SnackBarHost::instance().text(), s("abgelehnt"));
  // The rows are compared only after a second reload, so they show what the state holds after the
  // failure and not merely what the board had before it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return board.reloads() > 1; }, 10000));
  EXPECT_EQ(shownOf(board), (QStringList{s("open:"), s("doing:"), s("done:a")}));
}

TEST_F(KanbanScreensTest, TheEditorsRulesAndItsSaves) {
  threeColumns();
  card("a", "open", 0, R"(,"estimated_minutes":240)");
  card("b", "doing", 0);
  card("c", "doing", 1);
  struct Case {
    int level;
    bool moderator;
  };
  for (const Case& c : {Case{100, true}, Case{50, true}, Case{0, false}}) {
    setOwnLevel(c.level);
    KanbanCardEditorController editor;
    ASSERT_NO_FATAL_FAILURE(open(editor, "a"));
    EXPECT_TRUE(editor.signedIn());
    // The card's creator without the level sees no delete action either.
    EXPECT_EQ(editor.moderator(), c.moderator) << c.level;
  }
  KanbanCardEditorController editor;
  ASSERT_NO_FATAL_FAILURE(open(editor, "a"));
  EXPECT_EQ(editor.initialTitle(), s("a"));
  // 240 stored minutes are shown as 4 hours, without decimals.
  EXPECT_EQ(editor.initialEstimate(), s("4"));
  EXPECT_EQ(editor.columnName(), s("Offen"));
  EXPECT_EQ(editor.dueText(), s("Kein Datum"));

  editor.setEdited(true);
  EXPECT_TRUE(runTask(editor.runSave(s("Flyer"), s(""), s("1,5"))));
  // A successful save clears the mark for unsaved texts, so leaving the editor has nothing left to
  // warn about.
  EXPECT_FALSE(editor.edited());
  EXPECT_EQ(stored(kCardType, s("a"))->at("estimated_minutes"), 90);
  EXPECT_EQ(stored(kCardType, s("a"))->at("title"), "Flyer");
  for (const char* estimate : {"", "abc"}) {
    // The stored estimate is 90 before the first turn, so the 0 shows that an empty text removes
    // it; the save itself succeeds.
    EXPECT_TRUE(runTask(editor.runSave(s("Flyer"), s(""), s(estimate))));
    EXPECT_EQ(stored(kCardType, s("a"))->at("estimated_minutes"), 0) << estimate;
  }

  // The column: into another at its end; its own column moves it to the end as well.
  editor.setEdited(true);
  // setColumn hands back no task to wait for, so the test waits for its effect. Column "doing"
  // holds b and c, which gives a the order 2.
  editor.setColumn(s("doing"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor.columnId() == s("doing"); }, 10000));
  EXPECT_EQ(stored(kCardType, s("a"))->at("order"), 2);
  EXPECT_TRUE(editor.edited()) << "the unsaved texts stay unsaved";
  card("b", "doing", 5);
  editor.setColumn(s("doing"));
  // The second move into "doing" counts the cards there including a itself: a, b and c make 3.
  // Raising b to order 5 shows that the count decides, since one above the highest order would
  // give 6.
  ASSERT_TRUE(QTest::qWaitFor([&] { return stored(kCardType, s("a"))->at("order") == 3; }, 10000));

  // The due date inside the picker's range only.
  EXPECT_EQ(editor.firstDueDay(), s("2020-01-01"));
  EXPECT_EQ(editor.lastDueDay(), s("2100-01-01"));
  written.clear();
  // The three calls that must be ignored are the day before the first allowed one, the day after
  // the last and a day that does not exist. The valid day follows last, so its write marks the
  // point by which an earlier one would have been recorded.
  editor.setDueDate(2019, 12, 31);
  editor.setDueDate(2100, 1, 2);
  editor.setDueDate(2026, 2, 30);
  editor.setDueDate(2026, 3, 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor.hasDueDate() && !written.isEmpty(); }, 10000));
  // Writes go in order: the one valid day is the only one written.
  EXPECT_EQ(written.size(), 1) << written.join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(editor.dueText(), s("01.03.2026"));
  editor.clearDueDate();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.hasDueDate(); }, 10000));
  // Clearing stores an explicit null instead of leaving the field out, so the key has to be
  // present for at() to find it.
  EXPECT_TRUE(stored(kCardType, s("a"))->at("due_date").is_null());
}

TEST_F(KanbanScreensTest, AColumnTheBoardLacksShowsAsADashAndAFailedToggleKeepsTheChip) {
  threeColumns();
  card("a", "gone", 0);
  putState(kRoom, kLabelType, s("l1"), R"({"name":"Druck","color":4293870660,"board_id":"b"})");
  KanbanCardEditorController editor;
  ASSERT_NO_FATAL_FAILURE(open(editor, "a"));
  EXPECT_EQ(editor.columnName(), s("—"));
  EXPECT_EQ(editor.columnColour(), QColor::fromRgba(kUnknownColumnColour));
  refused.insert(s("a"));
  KanbanCard::Changes labelled;
  labelled.labelIds = QStringList{s("l1")};
  // Called directly because its task tells the result, whereas toggleLabel starts the write and
  // returns. The chip must stay unselected: a refused write may not show as done.
  EXPECT_FALSE(runTask(editor.runImmediate(editor.card()->copyWith(labelled))));
  EXPECT_FALSE(editor.labelChips().first().toMap().value(s("selected")).toBool());
  EXPECT_EQ(ui::SnackBarHost::instance().text(), s("abgelehnt"));
  refused.clear();
  editor.toggleLabel(s("l1"));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return editor.labelChips().first().toMap().value(s("selected")).toBool(); }, 10000));
  EXPECT_EQ(stored(kCardType, s("a"))->at("label_ids"), Json::array({"l1"}));
}

TEST_F(KanbanScreensTest, ARefusedActionShowsItsOwnTextInTheLanguageAndChangesNothing) {
  // The services' refusals reach the snack bar as their texts, never as a bare "Fehler".
  struct Case {
    const char* name;
    int level;
    // Returns the task without running it; the loop below runs it after the journal, the snack bar
    // and the signal counters are set up.
    std::function<QCoro::Task<bool>(KanbanBoardController&, KanbanCardEditorController&)> action;
    QString german;
  };
  const QString deleteRight = s("Nur die Moderation oder wer die Karte angelegt hat, darf sie löschen.");
  const QString noRight = s("Keine Berechtigung");
  const std::vector<Case> cases = {
      {"another's card deleted by a member", 0,
       [](KanbanBoardController&, KanbanCardEditorController& editor) { return editor.runDelete(); }, deleteRight},
      {"a column deleted by a member", 0,
       [](KanbanBoardController& board, KanbanCardEditorController&) { return board.runDeleteColumn(s("done")); },
       noRight},
      {"a label created by a member", 0,
       [](KanbanBoardController& board, KanbanCardEditorController&) {
         return board.runAddLabel(s("Eilig"), 0xFFEF4444);
       },
       noRight},
      {"a column created by a member", 0,
       [](KanbanBoardController& board, KanbanCardEditorController&) {
         return board.runAddColumn(s("Test"), 0xFF6366F1);
       },
       noRight},
  };
  for (const ui::AppLanguage language : {ui::AppLanguage::german, ui::AppLanguage::english}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      ui::setCurrentLanguage(language);
      // The level is set first for preparing and then to the case's own before the controllers
      // open. The state is written anew on each turn, so no case depends on the one before it.
      setOwnLevel(100);
      threeColumns();
      // Another member creates and sends this card, so at level 0 the own user is neither
      // moderator nor creator and both grounds for deleting it are missing.
      putState(kRoom, kCardType, s("bea"),
               R"({"title":"Bea","column_id":"done","order":0,"board_id":"b","created_by":"@bea:x"})", s("@bea:x"));
      setOwnLevel(c.level);
      KanbanBoardController board;
      ASSERT_NO_FATAL_FAILURE(open(board));
      KanbanCardEditorController editor;
      ASSERT_NO_FATAL_FAILURE(open(editor, "bea"));
      int deleted = 0;
      int labelsChanged = 0;
      int columnsAdded = 0;
      QObject::connect(&editor, &KanbanCardEditorController::deleted, [&] { ++deleted; });
      QObject::connect(&board, &KanbanBoardController::labelsChanged, [&] { ++labelsChanged; });
      QObject::connect(&board, &KanbanBoardController::columnAdded, [&] { ++columnsAdded; });
      ui::SnackBarHost::instance().show(QString());
      written.clear();

      EXPECT_FALSE(runTask(c.action(board, editor)));
      EXPECT_EQ(ui::SnackBarHost::instance().text(), ui::I18n::translate(c.german));
      // Guards against a missing translation: if translate gave the German text back unchanged,
      // the comparison above would pass all the same.
      if (language == ui::AppLanguage::english) EXPECT_NE(ui::SnackBarHost::instance().text(), c.german);
      EXPECT_TRUE(written.isEmpty()) << written.join(u' ').toStdString();
      EXPECT_EQ(deleted + labelsChanged + columnsAdded, 0) << "the editor, the sheet and the dialog stay";
      ASSERT_TRUE(stored(kCardType, s("bea")).has_value());
      // Deleting a card leaves its state event in place with a deleted flag, so the flag's absence
      // shows that the card was not touched.
      EXPECT_FALSE(stored(kCardType, s("bea"))->contains("deleted"));
      EXPECT_EQ(stored(kColumnType, s("done"))->at("name"), "Erledigt");
    }
  }
  ui::setCurrentLanguage(ui::AppLanguage::german);
}

TEST_F(KanbanScreensTest, AFailedLabelToggleFromItsChipIsShownAndTheChipStaysAsStored) {
  threeColumns();
  card("a", "open", 0, R"(,"label_ids":["l1"])");
  putState(kRoom, kLabelType, s("l1"), R"({"name":"Druck","color":4293870660,"board_id":"b"})");
  putState(kRoom, kLabelType, s("l2"), R"({"name":"Eilig","color":4293870660,"board_id":"b"})");
  KanbanCardEditorController editor;
  ASSERT_NO_FATAL_FAILURE(open(editor, "a"));
  // Reads the chips afresh at each call, so it can be used both to remember the state before a
  // toggle and to wait for the change after it.
  const auto selected = [&] {
    QStringList ids;
    for (const QVariant& chip : editor.labelChips()) {
      if (chip.toMap().value(s("selected")).toBool()) ids << chip.toMap().value(s("id")).toString();
    }
    return ids;
  };
  // Ticking and unticking, each refused, then each written.
  for (const char* label : {"l2", "l1"}) {
    SCOPED_TRACE(label);
    const QStringList before = selected();
    refused.insert(s("a"));
    ui::SnackBarHost::instance().show(QString());
    editor.toggleLabel(s(label));
    // toggleLabel returns before the write ends, so the refusal text marks the moment when the
    // chips can be compared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui::SnackBarHost::instance().text() == s("abgelehnt"); }, 10000));
    EXPECT_EQ(selected(), before);
    refused.clear();
    editor.toggleLabel(s(label));
    ASSERT_TRUE(QTest::qWaitFor([&] { return selected() != before; }, 10000));
    // The expected list is built from the chips shown, so screen and stored card must agree in
    // both content and order.
    Json ids = Json::array();
    for (const QString& id : selected()) ids.push_back(id.toStdString());
    EXPECT_EQ(stored(kCardType, s("a"))->at("label_ids"), ids);
  }
  EXPECT_EQ(selected(), QStringList{s("l2")});
}

TEST_F(KanbanScreensTest, AMissingCardIsNotFound) {
  threeColumns();
  // A card marked as deleted is still held by the state, yet the editor has to treat it like one
  // that does not exist.
  card("a", "open", 0, R"(,"deleted":true)");
  KanbanCardEditorController editor;
  ASSERT_NO_FATAL_FAILURE(open(editor, "a"));
  EXPECT_TRUE(editor.notFound());
}

TEST_F(KanbanScreensTest, TheListCreatesABoardWithItsDefaultColumnsAndKeepsTheDialogOnFailure) {
  KanbanBoardListController list;
  int created = 0;
  QObject::connect(&list, &KanbanBoardListController::created, [&] { ++created; });
  list.setSpaceId(kRoom);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list.loading(); }, 10000));
  EXPECT_TRUE(list.canManage());
  EXPECT_EQ(list.boards()->rowCountValue(), 0);
  // No channels and no sections: the target stays as it was.
  EXPECT_EQ(list.targetFor(false, QString()), QString());
  EXPECT_EQ(list.targetFor(true, s("keep")), s("keep"));

  EXPECT_FALSE(runTask(list.runCreate(s("  "), false, QString())));
  EXPECT_TRUE(written.isEmpty());
  // A refused write keeps the dialog (no created()) and says why; nothing is listed.
  refuseAll = true;
  EXPECT_FALSE(runTask(list.runCreate(s("Team"), false, QString())));
  EXPECT_EQ(created, 0);
  EXPECT_EQ(ui::SnackBarHost::instance().text(), s("abgelehnt"));
  EXPECT_EQ(list.boards()->rowCountValue(), 0);
  refuseAll = false;
  // The flag chooses a section as the target, which the row shows as "Bereich: sec_1". The blanks
  // around the name are trimmed before it is stored.
  EXPECT_TRUE(runTask(list.runCreate(s(" Team "), true, s("sec_1"))));
  EXPECT_EQ(created, 1);
  ASSERT_EQ(list.boards()->rowCountValue(), 1);
  const QVariantMap row = list.boards()->rows().first();
  EXPECT_EQ(row.value(s("name")).toString(), s("Team"));
  EXPECT_EQ(row.value(s("subtitle")).toString(), s("Bereich: sec_1"));
  const QString boardId = row.value(s("key")).toString();
  // A local id: the microseconds in base 36, "_" and four hex digits.
  EXPECT_TRUE(QRegularExpression(s("^[0-9a-z]+_[0-9a-f]{4}$")).match(boardId).hasMatch()) << boardId.toStdString();
  // The board first, then its three columns.
  EXPECT_EQ(written, (QStringList{boardId, s("col_") + boardId + s("_0"), s("col_") + boardId + s("_1"),
                                  s("col_") + boardId + s("_2")}));
  QStringList names;
  // Reads the columns through the service and not through the list controller, which shows boards
  // only. The column order must match the order in which they were written.
  for (const KanbanColumn& column : KanbanService::of(*graph).loadKanbanColumns(kRoom, boardId)) names << column.name;
  EXPECT_EQ(names, (QStringList{s("Offen"), s("In Arbeit"), s("Erledigt")}));

  setOwnLevel(0);
  // The level changed behind the open controller, so the list is reloaded before canManage is
  // checked.
  list.reload();
  EXPECT_FALSE(list.canManage());
  EXPECT_EQ(list.boards()->rowCountValue(), 1) << "members see the boards";
}

TEST_F(KanbanScreensTest, OpeningAnAttachmentTellsAGoneMessageAndAFailedDownload) {
  threeColumns();
  // Two attachments of which only $file gets a message below; $gone is known to the card but not
  // to the room.
  card("c1", "open", 0,
       R"(,"attachments":[{"event_id":"$gone","name":"a.pdf","msgtype":"m.file"},)"
       R"({"event_id":"$file","name":"b.pdf","msgtype":"m.file"}])");
  backend::DizMessage held;
  held.eventId = s("$file");
  held.roomId = kRoom;
  held.senderId = kOwn;
  const Json content{{"msgtype", "m.file"}, {"body", "b.pdf"}, {"url", "mxc://hs/b"}};
  held.content = content;
  messages[held.eventId] = held;
  KanbanCardEditorController editor;
  open(editor, "c1");
  QTemporaryDir copies;
  // The opened file's copy goes into a temporary folder that is removed with the test.
  ASSERT_TRUE(copies.isValid());
  std::optional<QByteArray> served;
  QUrl opened;
  chatview::AttachmentOpening opening;
  opening.folder = copies.path();
  opening.download = [&](backend::MediaReference) -> QCoro::Task<std::optional<QByteArray>> {
    // Returned as const, so the bytes are copied and served keeps its value after the download.
    co_return std::as_const(served);
  };
  // Records the address instead of starting a program and reports success, so the test can tell
  // whether opening was reached at all.
  opening.opener = [&](const QUrl& file) {
    opened = file;
    return shared::OpenOutcome::Opened;
  };
  editor.setOpening(opening);
  struct Case {
    const char* eventId;
    std::optional<QByteArray> bytes;
    bool opens;
    QString snack;
  };
  const Case cases[] = {
      {"$gone", QByteArray("x"), false, s("Anhang nicht mehr vorhanden.")},
      {"$file", std::nullopt, false, s("Datei konnte nicht geladen werden.")},
      {"$file", QByteArray("Inhalt"), true, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.eventId);
    ui::SnackBarHost::instance().show(QString());
    served = c.bytes;
    opened.clear();
    EXPECT_EQ(runTask(editor.runOpen(s(c.eventId))), c.opens);
    EXPECT_EQ(ui::SnackBarHost::instance().text(), c.snack);
    EXPECT_EQ(opened.isValid(), c.opens);
  }
  EXPECT_EQ(editor.attachments().size(), 2) << "the entries stay on the card";
}

TEST_F(KanbanScreensTest, AnAttachmentThatFailsShowsItsTranslatedText) {
  ui::setCurrentLanguage(ui::AppLanguage::english);
  threeColumns();
  card("c1", "open", 0);
  KanbanCardEditorController editor;
  open(editor, "c1");
  QTemporaryDir picked;
  ASSERT_TRUE(picked.isValid());
  const QString file = picked.filePath(s("plan.txt"));
  ASSERT_TRUE(picked_files::writePickedFile(file, "Ablauf"));
  const QString picture = picked.filePath(s("entwurf.png"));
  ASSERT_TRUE(picked_files::writePickedPicture(picture));
  struct Case {
    const char* what;
    QString path;
    bool image;
    QString snack;
    QStringList sent;
  };
  // uploadId stays unset in this test, so an upload that is reached returns no event id and fails.
  // The missing file ends before that and sends nothing. A failed file gets a prefix in its text,
  // a failed picture does not.
  const Case cases[] = {
      {"a file that cannot be read", picked.filePath(s("fehlt.txt")), false, s("The file could not be read."), {}},
      {"a file the upload refuses", file, false, s("Attachment failed: Upload failed"), {s("plan.txt")}},
      {"a picture the upload refuses", picture, true, s("Upload failed"), {s("entwurf.png")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sentNames.clear();
    ui::SnackBarHost::instance().show(QString());
    EXPECT_FALSE(runTask(editor.runAttach(c.path, c.image)));
    EXPECT_EQ(ui::SnackBarHost::instance().text(), c.snack);
    EXPECT_EQ(sentNames, c.sent);
    // The busy mark has to go away after a failure as well, or the editor would keep showing an
    // upload that has ended.
    EXPECT_FALSE(editor.uploading());
    // The field may be absent from the stored card, so an empty array stands in for it; at() would
    // throw here.
    EXPECT_TRUE(stored(kCardType, s("c1"))->value("attachments", Json::array()).empty()) << "the card is unchanged";
  }
  ui::setCurrentLanguage(ui::AppLanguage::german);
}

// --- the workload page --------------------------------------------------------------------------

TEST_F(KanbanScreensTest, TheWorkloadPageReadsTheLinkedPlanningTheProfilesAndTheNames) {
  const QString planningType = s("com.diz.sprint.planning");
  const QString availabilityType = s("com.diz.time.availability");
  noState(kRoom, planningType);
  noState(kRoom, availabilityType);
  threeColumns();
  // Bea's open cards add up to 1200 + 600 = 1800 minutes, or 30 hours; logo counts as her third
  // card but adds no time. Carl has 300 open minutes, since alt lies in the done column. The card
  // druck has 240 minutes but no member, and so appears in the separate text as 4 hours.
  card("flyer", "open", 0, R"(,"assignee_id":"@bea:x","estimated_minutes":1200)");
  card("plakat", "doing", 0, R"(,"assignee_id":"@bea:x","estimated_minutes":600)");
  card("logo", "open", 1, R"(,"assignee_id":"@bea:x")");
  card("druck", "open", 2, R"(,"estimated_minutes":240)");
  card("alt", "done", 0, R"(,"assignee_id":"@carl:x","estimated_minutes":600)");
  card("satz", "open", 3, R"(,"assignee_id":"@carl:x","estimated_minutes":300)");
  // Another board's planning, then the one linked to this board.
  putState(kRoom, planningType, s("other"),
           R"({"name":"Andere","target_type":"section","target_id":"s","linked_board_id":"x","order":0})");
  putState(kRoom, planningType, s("q3"),
           R"({"name":"Q3","target_type":"section","target_id":"s","linked_board_id":"b","order":1})");
  putState(kRoom, availabilityType, s("@bea:x"),
           R"({"plannings":{"q3":{"weekly_minutes":[300,300,0,0,0,0,0],"exceptions":[]},)"
           R"("other":{"weekly_minutes":[2400,0,0,0,0,0,0]}}})",
           s("@bea:x"));
  // A profile under Carl's key that Bea wrote does not count.
  putState(kRoom, availabilityType, s("@carl:x"), R"({"plannings":{"q3":{"weekly_minutes":[600]}}})", s("@bea:x"));
  backend::DizUser bea;
  bea.userId = s("@bea:x");
  bea.displayName = s("Bea Berg");
  graph->roomMirror().setMembers(kRoom, {bea});

  const auto opened = [](const QString& room) {
    auto page = std::make_unique<KanbanWorkloadController>();
    page->setRoomId(room);
    page->setBoardId(kBoard);
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // lambda that returns the page.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !page->loading(); }, 10000));
    return page;
  };
  // Joins name, hours and line of each tile and adds " !" for an overloaded member, so that this
  // mark is checked together with the texts.
  const auto lines = [](KanbanWorkloadController& page) {
    QStringList shown;
    for (const QVariantMap& row : page.tiles()->rows()) {
      shown << row.value(s("name")).toString() + s(" ") + row.value(s("hours")).toString() + s(" ") +
                   row.value(s("line")).toString() + (row.value(s("overloaded")).toBool() ? s(" !") : QString());
    }
    return shown;
  };

  std::unique_ptr<KanbanWorkloadController> page = opened(kRoom);
  EXPECT_FALSE(page->spaceMissing());
  EXPECT_FALSE(page->noDoneColumn());
  EXPECT_FALSE(page->noPlanning());
  // Bea's 30 open hours at 10 hours a week give a lead of 3.0 weeks and mark her as overloaded.
  // Carl has no entry among the members, so his name comes from his user id; without a valid
  // profile he gets neither a lead nor the mark.
  EXPECT_EQ(lines(*page), (QStringList{s("Bea Berg 30h 3 offene Karten · 10h/Woche → ~3,0 Wochen Vorlauf !"),
                                       s("carl 5h 1 offene Karte · kein Wochenprofil hinterlegt")}));
  EXPECT_EQ(page->unestimatedText(), s("Eine offene Karte ist nicht geschätzt und fehlt in den Summen."));
  EXPECT_EQ(page->unassignedText(), s("4h offen ohne zugewiesenes Mitglied"));
  EXPECT_TRUE(written.isEmpty()) << "the page writes nothing";

  // " Done " is still the done column; without one every card counts.
  putState(kRoom, kColumnType, s("done"), R"({"name":" Done ","color":4279286145,"order":2,"board_id":"b"})");
  EXPECT_EQ(lines(*opened(kRoom)).size(), 2);
  EXPECT_FALSE(opened(kRoom)->noDoneColumn());
  putState(kRoom, kColumnType, s("done"), R"({"name":"Archiv","color":4279286145,"order":2,"board_id":"b"})");
  page = opened(kRoom);
  EXPECT_TRUE(page->noDoneColumn());
  // With the column renamed to "Archiv" no column counts as done, so Carl's card there is added:
  // 300 + 600 = 900 minutes, or 15 hours, on 2 cards.
  EXPECT_EQ(lines(*page).last(), s("carl 15h 2 offene Karten · kein Wochenprofil hinterlegt"));

  // Without a linked planning every row lacks its profile; no open card makes the empty page.
  putState(kRoom, planningType, s("q3"), R"({"deleted":true})");
  page = opened(kRoom);
  EXPECT_TRUE(page->noPlanning());
  // Bea's hours and cards stay the same, but without a linked planning her profile cannot be
  // chosen, so the lead and the overload mark both disappear.
  EXPECT_EQ(lines(*page).first(), s("Bea Berg 30h 3 offene Karten · kein Wochenprofil hinterlegt"));
  for (const char* key : {"flyer", "plakat", "logo", "druck", "alt", "satz"}) {
    putState(kRoom, kCardType, s(key), R"({"deleted":true})");
  }
  page = opened(kRoom);
  EXPECT_EQ(page->tiles()->rowCountValue(), 0);
  EXPECT_EQ(page->unestimatedText(), QString());
  EXPECT_EQ(page->unassignedText(), QString());

  // A room the mirror does not know.
  page = opened(s("!fremd:example.org"));
  // An unknown room is reported as a missing space alone. The done column is not reported missing
  // too, although none could be read.
  EXPECT_TRUE(page->spaceMissing());
  EXPECT_FALSE(page->noDoneColumn());
  EXPECT_EQ(page->tiles()->rowCountValue(), 0);
}

}  // namespace
}  // namespace diz::kanban::screens_test
