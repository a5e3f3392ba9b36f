// The personal board's controller over an installed account whose board store reads and writes
// through parts the tests hold: a failed read shows its error in place of the board and refuses
// every change until the retry reads the board; a drop on the card's own column and a blank title
// write nothing; a failed save shows its user text and is written again by the next change; the
// attachment texts stay German in another language.

#include "plugins/kanban/personal/personal_kanban_screen.h"

#include "backend/base/json.h"
#include "backend/base/user_message_error.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "chat/view/messages/attachment_opening.h"
#include "chatlist_fixture.h"
#include "picked_files.h"
#include "plugins/framework/family_services.h"
#include "plugins/kanban/personal/personal_kanban_store.h"
#include "run_task.h"
#include "ui/app_language.h"
#include "ui/snack_bar.h"

#include <QCoroTimer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace diz::kanban::personal_screen_test {
namespace {

// Drives the real personal board controller over a store whose reads, saves and message lookups
// are lambdas on the fixture's fields. SetUp puts that store into the account graph, where the
// controllers and personalKanbanStore() find it. A test sets the fields, opens the board with
// open(), calls the controller, and then waits in the event loop for a counter, a row or the snack
// text, because reads and saves finish only after a short sleep. What a save wrote lands in
// stored, so screen and record can be compared.
QString s(const char* text) { return QString::fromUtf8(text); }

class PersonalKanbanScreenTest : public chatlist::testing::ChatListAccountTest {
 protected:
  // The base SetUp runs first, because the store is put into graph below. The lambdas read the
  // fixture's fields when they are called, so a test can change a flag or the room at any time
  // after this. The snack host is one instance for the whole process; clearing it keeps a text
  // from an earlier test from satisfying a wait here.
  void SetUp() override {
    ChatListAccountTest::SetUp();
    ui::setCurrentLanguage(ui::AppLanguage::german);
    PersonalKanbanStore::Parts parts;
    parts.readBoard = [this]() -> QCoro::Task<std::optional<Json>> {
      co_await QCoro::sleepFor(std::chrono::milliseconds(1));
      ++reads;
      if (readFails) throw backend::UserMessageError(s("Konto-Daten nicht lesbar"));
      // Hands out a local copy, so stored still holds the record for the next read.
      std::optional<Json> copy = stored;
      co_return copy;
    };
    parts.writeBoard = [this](Json record) -> QCoro::Task<void> {
      co_await QCoro::sleepFor(std::chrono::milliseconds(1));
      // Throws before the counter and the assignment: a failed save leaves both writes and stored
      // as the last good save made them.
      if (writeFails) throw backend::UserMessageError(s("Server antwortet nicht"));
      ++writes;
      stored = std::move(record);
    };
    parts.notesRoom = [this]() -> QCoro::Task<std::optional<QString>> {
      std::optional<QString> room = notesRoom;
      co_return room;
    };
    parts.fetchEvent = [this](QString, QString eventId) -> QCoro::Task<std::optional<backend::DizMessage>> {
      std::optional<backend::DizMessage> message;
      // Looks up by event id alone and ignores the room; an id that is not in messages answers
      // with nothing, as for a message that is gone.
      if (messages.contains(eventId)) message = messages.value(eventId);
      co_return message;
    };
    plugins::keepFamilyService(*graph, std::make_shared<PersonalKanbanStore>(std::move(parts)));
    ui::SnackBarHost::instance().show(QString());
  }
  // Gives one string per column in the model's order, name, colon, then titles joined by commas:
  // "Offen:Eins" for one card, "Offen:" for an empty column. Comparing the list therefore checks
  // the order too.
  static QStringList shownOf(PersonalKanbanController& board) {
    QStringList shown;
    for (const QVariantMap& row : board.columns()->rows()) {
      QStringList titles;
      for (const QVariant& card : row.value(s("cards")).toList()) titles << card.toMap().value(s("title")).toString();
      shown << row.value(s("name")).toString() + s(":") + titles.join(u',');
    }
    return shown;
  }
  // Calls componentComplete by hand, as the QML engine would for a board it creates. The wait ends
  // after a failed read as well as a good one. A failing ASSERT leaves only this helper, which is
  // why callers wrap it in ASSERT_NO_FATAL_FAILURE.
  static void open(PersonalKanbanController& board) {
    board.componentComplete();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !board.loading(); }, 5000));
  }
  static QString snack() { return ui::SnackBarHost::instance().text(); }

  // Empty stands for a new account without a board; each good save replaces it.
  std::optional<Json> stored;
  // None: the notes room cannot be found.
  std::optional<QString> notesRoom;
  QHash<QString, backend::DizMessage> messages;
  bool readFails = false;
  bool writeFails = false;
  int reads = 0;
  int writes = 0;
};

// The stored board has a single column, so default columns added by mistake would show both in the
// row count and in writes.
TEST_F(PersonalKanbanScreenTest, AFailedReadShowsItsErrorAndRefusesChangesUntilTheRetry) {
  stored = Json::parse(R"({"columns": [{"id": "c", "name": "Offen"}], "cards": [{"id": "k", "title": "Eins",
    "column_id": "c"}]})");
  readFails = true;
  PersonalKanbanController board;
  ASSERT_NO_FATAL_FAILURE(open(board));
  EXPECT_EQ(board.problem(), s("Konto-Daten nicht lesbar"));
  EXPECT_EQ(board.columns()->rowCountValue(), 0);
  board.addColumn(s("Neu"), QColor::fromRgba(0xFF6366F1));
  // Waiting for the refusal lets the attempted change run to its end, so the zero writes checked
  // next mean something.
  ASSERT_TRUE(QTest::qWaitFor([&] { return snack() == kBoardNotReadText; }, 5000));
  EXPECT_EQ(writes, 0) << "nothing is written over the stored board";

  readFails = false;
  board.retry();
  ASSERT_TRUE(QTest::qWaitFor([&] { return board.columns()->rowCountValue() == 1; }, 5000));
  EXPECT_EQ(board.problem(), QString());
  EXPECT_EQ(shownOf(board), QStringList{s("Offen:Eins")});
  EXPECT_EQ(writes, 0) << "a stored board gets no default columns";
}

TEST_F(PersonalKanbanScreenTest, TheOwnColumnAndABlankTitleWriteNothingAndAFailedSaveIsShown) {
  PersonalKanbanController board;
  ASSERT_NO_FATAL_FAILURE(open(board));
  EXPECT_EQ(shownOf(board), (QStringList{s("Offen:"), s("In Arbeit:"), s("Erledigt:")}));
  // The later counts build on this one: 2 after the new card, 3 after the last save.
  ASSERT_EQ(writes, 1) << "the defaults of a new account are saved at once";

  board.addCard(s("col_0"), s("   "));
  // The title is trimmed. The blank one before it becomes empty and adds nothing, so two calls
  // give one card and one more save.
  board.addCard(s("col_0"), s(" Flyer "));
  ASSERT_TRUE(QTest::qWaitFor([&] { return writes == 2; }, 5000));
  EXPECT_EQ(shownOf(board), (QStringList{s("Offen:Flyer"), s("In Arbeit:"), s("Erledigt:")}));
  // The id is made when the card is added, so it is read back from the shown row.
  const QString flyer =
      board.columns()->rows().first().value(s("cards")).toList().first().toMap().value(s("id")).toString();
  EXPECT_FALSE(board.accepts(flyer, s("col_0")));
  EXPECT_TRUE(board.accepts(flyer, s("col_1")));
  // Refused before anything starts.
  board.dropCard(flyer, s("col_0"));
  EXPECT_EQ(writes, 2) << "a drop on its own column";
  EXPECT_EQ(shownOf(board), (QStringList{s("Offen:Flyer"), s("In Arbeit:"), s("Erledigt:")}));

  writeFails = true;
  board.dropCard(flyer, s("col_2"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return snack() == s("Server antwortet nicht"); }, 5000));
  EXPECT_EQ(shownOf(board), (QStringList{s("Offen:"), s("In Arbeit:"), s("Erledigt:Flyer")}))
      << "the change stays shown and unsaved";
  writeFails = false;
  board.openCard(flyer);
  EXPECT_EQ(board.sheetCard().value(s("title")).toString(), s("Flyer"));
  board.saveCard(s(" Flyer A5 "), s(" beidseitig "));
  EXPECT_EQ(board.sheetCardId(), QString()) << "the sheet closes on Save";
  // One save, from 2 to 3, carries both the new title and the move that failed to save before.
  ASSERT_TRUE(QTest::qWaitFor([&] { return writes == 3; }, 5000));
  // dump() without an indent writes compact JSON, so the searched texts have no space after the
  // colon.
  const std::string written = stored->dump();
  EXPECT_NE(written.find("\"title\":\"Flyer A5\""), std::string::npos) << written;
  EXPECT_NE(written.find("\"column_id\":\"col_2\""), std::string::npos) << "the unsaved move went with it";
}

TEST_F(PersonalKanbanScreenTest, TheAttachmentTextsStayGermanInAnotherLanguage) {
  // Overrides the German set in SetUp, before the controller is built.
  ui::setCurrentLanguage(ui::AppLanguage::english);
  PersonalKanbanController board;
  ASSERT_NO_FATAL_FAILURE(open(board));
  board.addCard(s("col_0"), s("Flyer"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return writes == 2; }, 5000));
  PersonalKanbanStore* store = personalKanbanStore();
  ASSERT_NE(store, nullptr);
  const QString flyer = store->cards().first().id;
  board.openCard(flyer);
  QTemporaryDir picked;
  ASSERT_TRUE(picked.isValid());
  const QString file = picked.filePath(s("notiz.txt"));
  ASSERT_TRUE(picked_files::writePickedFile(file, "Druckerei anrufen"));
  const QString picture = picked.filePath(s("entwurf.png"));
  ASSERT_TRUE(picked_files::writePickedPicture(picture));
  backend::DizMessage held;
  held.eventId = s("$file");
  held.roomId = s("!notes:hs");
  const Json content{{"msgtype", "m.file"}, {"body", "notiz.txt"}, {"url", "mxc://hs/notiz"}};
  held.content = content;
  messages[held.eventId] = held;
  // Empty makes the download bring nothing. The lambda holds it by reference, so filling it later
  // changes what the same opening gets.
  std::optional<QByteArray> served;
  // A default QUrl is invalid, so isValid() tells whether the opener was called.
  QUrl opened;
  chatview::AttachmentOpening opening;
  opening.folder = picked.filePath(s("kopien"));
  opening.download = [&](backend::MediaReference) -> QCoro::Task<std::optional<QByteArray>> { co_return served; };
  opening.opener = [&](const QUrl& copy) {
    opened = copy;
    return shared::OpenOutcome::Opened;
  };
  board.setOpening(opening);
  const QString noRoom = kNoStorageRoomText;
  struct Case {
    const char* what;
    std::optional<QString> room;
    std::function<QCoro::Task<bool>()> action;
    QString snack;
  };
  // Without the notes room a plain file shows the reason twice behind a prefix, while a picture
  // shows it once and bare.
  const Case cases[] = {
      {"a file that cannot be read", std::nullopt,
       [&] { return board.runAttach(picked.filePath(s("fehlt.txt")), false); },
       s("Datei konnte nicht gelesen werden.")},
      {"a file without the notes room", std::nullopt, [&] { return board.runAttach(file, false); },
       s("Anhang fehlgeschlagen: ") + noRoom + s(" — ") + noRoom},
      {"a picture without the notes room", std::nullopt, [&] { return board.runAttach(picture, true); }, noRoom},
      {"an opening without the notes room", std::nullopt, [&] { return board.runOpen(s("$file")); },
       s("Anhang nicht mehr vorhanden.")},
      {"a message that is gone", s("!notes:hs"), [&] { return board.runOpen(s("$gone")); },
       s("Anhang nicht mehr vorhanden.")},
      {"a download that brings nothing", s("!notes:hs"), [&] { return board.runOpen(s("$file")); },
       s("Datei konnte nicht geladen werden.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    notesRoom = c.room;
    // Two neighbouring cases expect the same text; without clearing, the second could pass on what
    // the first left.
    ui::SnackBarHost::instance().show(QString());
    // The task is created only here, after the case's room is set.
    EXPECT_FALSE(diz::testing::runTask(c.action()));
    EXPECT_EQ(snack(), c.snack);
    EXPECT_FALSE(board.uploading());
    EXPECT_TRUE(store->card(flyer)->attachments.isEmpty());
    EXPECT_FALSE(opened.isValid());
  }
  // The same opening with the file's bytes: the copy goes to the opener.
  served = QByteArray("Druckerei anrufen");
  // notesRoom still holds the room of the last case, so the message is found and only the download
  // differs.
  ui::SnackBarHost::instance().show(QString());
  EXPECT_TRUE(diz::testing::runTask(board.runOpen(s("$file"))));
  EXPECT_EQ(snack(), QString());
  EXPECT_TRUE(opened.isValid());
}

}  // namespace
}  // namespace diz::kanban::personal_screen_test
