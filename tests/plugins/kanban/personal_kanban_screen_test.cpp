// The personal board's controller over an installed account whose board store reads and writes
// through parts the tests hold: a failed read shows its error in place of the board and refuses
// every change until the retry reads the board; a drop on the card's own column and a blank title
// write nothing; a failed save shows its user text and is written again by the next change.

#include "plugins/kanban/personal/personal_kanban_screen.h"

#include "backend/base/json.h"
#include "backend/base/user_message_error.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "chatlist_fixture.h"
#include "plugins/framework/family_services.h"
#include "plugins/kanban/personal/personal_kanban_store.h"
#include "ui/app_language.h"
#include "ui/snack_bar.h"

#include <QCoroTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace diz::kanban::personal_screen_test {
namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

class PersonalKanbanScreenTest : public chatlist::testing::ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    ui::setCurrentLanguage(ui::AppLanguage::german);
    PersonalKanbanStore::Parts parts;
    parts.readBoard = [this]() -> QCoro::Task<std::optional<Json>> {
      co_await QCoro::sleepFor(std::chrono::milliseconds(1));
      ++reads;
      if (readFails) throw backend::UserMessageError(s("Konto-Daten nicht lesbar"));
      std::optional<Json> copy = stored;
      co_return copy;
    };
    parts.writeBoard = [this](Json record) -> QCoro::Task<void> {
      co_await QCoro::sleepFor(std::chrono::milliseconds(1));
      if (writeFails) throw backend::UserMessageError(s("Server antwortet nicht"));
      ++writes;
      stored = std::move(record);
    };
    parts.notesRoom = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    plugins::keepFamilyService(*graph, std::make_shared<PersonalKanbanStore>(std::move(parts)));
    ui::SnackBarHost::instance().show(QString());
  }
  static QStringList shownOf(PersonalKanbanController& board) {
    QStringList shown;
    for (const QVariantMap& row : board.columns()->rows()) {
      QStringList titles;
      for (const QVariant& card : row.value(s("cards")).toList()) titles << card.toMap().value(s("title")).toString();
      shown << row.value(s("name")).toString() + s(":") + titles.join(u',');
    }
    return shown;
  }
  static void open(PersonalKanbanController& board) {
    board.componentComplete();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !board.loading(); }, 5000));
  }
  static QString snack() { return ui::SnackBarHost::instance().text(); }

  std::optional<Json> stored;
  bool readFails = false;
  bool writeFails = false;
  int reads = 0;
  int writes = 0;
};

TEST_F(PersonalKanbanScreenTest, AFailedReadShowsItsErrorAndRefusesChangesUntilTheRetry) {
  stored = Json::parse(R"({"columns": [{"id": "c", "name": "Offen"}], "cards": [{"id": "k", "title": "Eins",
    "column_id": "c"}]})");
  readFails = true;
  PersonalKanbanController board;
  ASSERT_NO_FATAL_FAILURE(open(board));
  EXPECT_EQ(board.problem(), s("Konto-Daten nicht lesbar"));
  EXPECT_EQ(board.columns()->rowCountValue(), 0);
  board.addColumn(s("Neu"), QColor::fromRgba(0xFF6366F1));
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
  ASSERT_EQ(writes, 1) << "the defaults of a new account are saved at once";

  board.addCard(s("col_0"), s("   "));
  board.addCard(s("col_0"), s(" Flyer "));
  ASSERT_TRUE(QTest::qWaitFor([&] { return writes == 2; }, 5000));
  EXPECT_EQ(shownOf(board), (QStringList{s("Offen:Flyer"), s("In Arbeit:"), s("Erledigt:")}));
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
  ASSERT_TRUE(QTest::qWaitFor([&] { return writes == 3; }, 5000));
  const std::string written = stored->dump();
  EXPECT_NE(written.find("\"title\":\"Flyer A5\""), std::string::npos) << written;
  EXPECT_NE(written.find("\"column_id\":\"col_2\""), std::string::npos) << "the unsaved move went with it";
}

}  // namespace
}  // namespace diz::kanban::personal_screen_test
