// The to-do screens' rules and controllers over a store whose room the test feeds: the card
// lines, the filter chip and its counts, the chips' texts, German dates whatever the language,
// the menu, the due date's choice; the overview and the list redrawn row by row, the input row,
// the editor's result, the assign refusal and sheet, renaming, clearing and deleting, and a
// failed write's snack bar.

#include "list_test_room.h"

#include "language_scope.h"
#include "run_task.h"

#include "people/rooms/room_names.h"
#include "plugins/framework/screens/keyed_row_model.h"
#include "plugins/lists/todo/todo_screens.h"
#include "plugins/lists/todo/todo_texts.h"
#include "ui/snack_bar.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>
#include <utility>

namespace diz::plugins::lists::todo_screens_test {
namespace {

using diz::testing::kAdmin;
using diz::testing::kMe;
using diz::testing::kOther;
using diz::testing::kRoom;
using diz::testing::LanguageScope;
using diz::testing::ListTestRoom;
using diz::testing::runTask;

// Checks the to-do texts as functions of their arguments and the current language, then drives the
// overview, list and editor controllers without drawing a screen. Events go in through arrive();
// the store folds them and the controllers redraw their row models, which the tests mostly await
// with waitFor because the change comes through the event loop. Writes go the other way and end in
// room.sent, or fail where failSendAt points. The list tests load the overview with one list
// first, then tie a second controller to the same store. The editor needs neither room nor store.
QString q(const char* text) { return QString::fromUtf8(text); }

// Uses the system's time zone because due dates are local days. A midnight fixed in UTC would fall
// on another day in some zones and change the expected texts.
qint64 midnightOf(int y, int m, int d) {
  return QDateTime(QDate(y, m, d), QTime(0, 0), QTimeZone::systemTimeZone()).toMSecsSinceEpoch();
}

// Zero is the special case in these texts: without tasks the count line becomes a sentence,
// without overdue tasks the line is empty, and the filter chip loses its brackets. Zero open
// beside three done still shows both numbers.
TEST(TodoTexts, CardLinesFilterChipAndEmptyTexts) {
  const LanguageScope german(ui::AppLanguage::german);
  struct Count {
    int open;
    int done;
    const char* line;
  };
  const Count counts[] = {
      {0, 0, "Noch nichts drauf"},
      {2, 1, "2 offen · 1 erledigt"},
      {0, 3, "0 offen · 3 erledigt"},
  };
  for (const Count& c : counts) EXPECT_EQ(todoCountLine(c.open, c.done), q(c.line)) << c.line;
  const std::pair<int, const char*> overdue[] = {{0, ""}, {1, "1 überfällig"}, {2, "2 überfällig"}};
  for (const auto& [n, line] : overdue) EXPECT_EQ(todoOverdueLine(n), q(line)) << n;
  const std::pair<int, const char*> mine[] = {{0, "Nur meine"}, {1, "Nur meine (1)"}, {4, "Nur meine (4)"}};
  for (const auto& [n, label] : mine) EXPECT_EQ(todoOnlyMineLabel(n), q(label)) << n;
  EXPECT_EQ(todoEmptyText(true), q("Dir ist gerade nichts zugewiesen."));
  EXPECT_EQ(todoEmptyText(false), q("Noch nichts drauf. Tipp unten die erste Aufgabe ein."));
  // The title holds something that looks like a placeholder. It is the user's text and has to come
  // out as typed.
  EXPECT_EQ(todoAssignHeading(q("Kartons {n}")), q("„Kartons {n}\" zuweisen")) << "the title is filled in once";
  EXPECT_EQ(todoDeleteListMessage(q("Umzug")), q("„Umzug\" wird für alle im Chat gelöscht — samt aller Aufgaben."));

  // Takes over from the German scope, which still exists, for the rest of the test.
  const LanguageScope english(ui::AppLanguage::english);
  EXPECT_EQ(todoCountLine(2, 1), q("2 open · 1 done"));
  EXPECT_EQ(todoOverdueLine(2), q("2 overdue"));
  EXPECT_EQ(todoOnlyMineLabel(3), q("Only mine (3)"));
  EXPECT_EQ(todoAdminOnlyLine(), q("Only admins assign"));
  // Blanks around a name do no harm, but a name made of nothing else is refused, tabs and line
  // breaks included.
  EXPECT_TRUE(canCreateTodoList(q(" Umzug ")));
  for (const char* blank : {"", "   ", "\t\n"}) EXPECT_FALSE(canCreateTodoList(q(blank))) << "blank name";
}

// Each row sets a language and asks for both kinds of text. The done-by chip, the mode titles and
// the priority names are compared with German words in every round, so translating one of them
// fails here.
TEST(TodoTexts, FixedGermanWordsStayGermanTheOthersFollowTheLanguage) {
  struct Case {
    ui::AppLanguage language;
    const char* me;
    const char* doneByMe;
    const char* doneByOther;
    const char* nobody;
    const char* ownRow;
    const char* everyoneSubtitle;
  };
  const Case cases[] = {
      {ui::AppLanguage::german, "Ich", "von mir", "von Bernd", "Niemandem", "Mir", "Jeder nimmt sich, was er erledigt"},
      {ui::AppLanguage::english, "Me", "von mir", "von Bernd", "Nobody", "Me", "Everyone takes what they will do"},
      {ui::AppLanguage::french, "Moi", "von mir", "von Bernd", "Personne", "Moi", "Chacun prend ce qu’il fera"},
  };
  for (const Case& c : cases) {
    const LanguageScope language(c.language);
    EXPECT_EQ(todoAssigneeChip(true, q("Anna")), q(c.me));
    EXPECT_EQ(todoAssigneeChip(false, q("Anna")), q("Anna"));
    EXPECT_EQ(todoDoneByChip(true, q("Anna")), q(c.doneByMe));
    EXPECT_EQ(todoDoneByChip(false, q("Bernd")), q(c.doneByOther));
    EXPECT_EQ(todoNobodyLabel(), q(c.nobody));
    // The sheet's own row and the chip on a task are separate texts: German has "Mir" here and
    // "Ich" there, though both are "Me" in English.
    EXPECT_EQ(todoMemberLabel(true, q("Anna"), kMe), q(c.ownRow));
    EXPECT_EQ(todoMemberLabel(false, q("Bernd"), kOther), q("Bernd"));
    EXPECT_EQ(todoMemberLabel(false, QString(), kOther), kOther) << "no display name: the user id";
    EXPECT_EQ(todoModeTitle(false), q("Jeder weist sich selbst zu"));
    EXPECT_EQ(todoModeTitle(true), q("Nur Admins verteilen"));
    EXPECT_EQ(todoModeSubtitle(false), q(c.everyoneSubtitle));
    EXPECT_EQ(todoPriorityLabels(), (QStringList{q("Niedrig"), q("Normal"), q("Hoch")}));
  }
}

// Only the words for a missing due date follow the language; weekday and number format do not.
TEST(TodoTexts, DatesAreGermanInEveryLanguage) {
  const qint64 monday = midnightOf(2024, 6, 3);
  struct Case {
    ui::AppLanguage language;
    const char* noDue;
  };
  const Case cases[] = {
      {ui::AppLanguage::german, "Kein Termin"},
      {ui::AppLanguage::english, "No due date"},
      {ui::AppLanguage::portuguese, "Sem prazo"},
  };
  for (const Case& c : cases) {
    const LanguageScope language(c.language);
    EXPECT_EQ(todoDueChip(monday), q("Mo., 03.06."));
    EXPECT_EQ(todoDueChip(midnightOf(2024, 12, 29)), q("So., 29.12."));
    // 0 means no due date. The chip then stays empty, whereas the editor puts the absence into
    // words.
    EXPECT_EQ(todoDueChip(0), QString());
    EXPECT_EQ(todoEditorDueText(monday), q("Montag, 03.06.2024"));
    EXPECT_EQ(todoEditorDueText(0), q(c.noDue));
  }
  // The way back from a picked day: the same local midnight from which the chip made "Mo.,
  // 03.06.".
  EXPECT_EQ(todoDueTimeOf(QDate(2024, 6, 3)), monday) << "the chosen day's local midnight";
}

// The range depends on today alone: from 1 January of the previous year to 1 January five years
// ahead, so 18 December 2026 gives 2025 to 2031.
TEST(TodoTexts, TheDueDateChoiceOpensAtTheSetDayWithinTheDaysOffered) {
  const QDate today(2026, 12, 18);
  const QDate first(2025, 1, 1);
  const QDate last(2031, 1, 1);
  struct Case {
    const char* name;
    qint64 due;
    QDate initial;
  };
  // A set day is not pulled into the range. With 5 May 2040 the choice opens on that day although
  // the last day offered stays 1 January 2031.
  const Case cases[] = {
      {"no due date: today", 0, today},
      {"a set day", midnightOf(2027, 3, 9), QDate(2027, 3, 9)},
      {"the first day offered", midnightOf(2025, 1, 1), first},
      {"the last day offered", midnightOf(2031, 1, 1), last},
      {"long ago: that day as it is", midnightOf(2019, 5, 5), QDate(2019, 5, 5)},
      {"a day before the first: as it is", midnightOf(2024, 12, 31), QDate(2024, 12, 31)},
      {"far ahead: that day as it is", midnightOf(2040, 5, 5), QDate(2040, 5, 5)},
  };
  for (const Case& c : cases) EXPECT_EQ(todoDueRange(c.due, today), (TodoDueRange{c.initial, first, last})) << c.name;
}

TEST(TodoTexts, TheMenuOffersClearingOnlyWithDoneTasks) {
  const LanguageScope german(ui::AppLanguage::german);
  // Turns each entry into "value=label", so one comparison covers values, labels and their order.
  const auto values = [](const QList<QVariantMap>& items) {
    QStringList out;
    for (const QVariantMap& item : items)
      out << item.value(q("value")).toString() + q("=") + item.value(q("label")).toString();
    return out;
  };
  // The first argument is the number of done tasks, the second whether deletion may be offered.
  EXPECT_EQ(values(todoMenuItems(0, true)), (QStringList{q("rename=Umbenennen"), q("delete=Liste löschen")}));
  EXPECT_EQ(values(todoMenuItems(2, true)),
            (QStringList{q("rename=Umbenennen"), q("clear_done=Erledigte entfernen"), q("delete=Liste löschen")}));
  // Neither the owner nor an admin: the deletion would be passed over, so it is not offered.
  EXPECT_EQ(values(todoMenuItems(2, false)),
            (QStringList{q("rename=Umbenennen"), q("clear_done=Erledigte entfernen")}));
}

Json listJson(const char* id, const char* name, qint64 created, bool adminOnly = false) {
  return TodoList{q(id), q(name), adminOnly ? TodoAssignMode::adminOnly : TodoAssignMode::everyone, kOther, created}
      .toJson();
}

// By default an open task for nobody, without due date and of normal priority. Sending the same id
// again makes a new version with all fields, so whatever is left out falls back to these defaults.
Json taskJson(const char* id, const char* list, const char* title, qint64 created, const QString& assignee = {},
              bool done = false, qint64 due = 0, TodoPriority priority = TodoPriority::normal,
              const QString& doneBy = {}) {
  TodoTask task;
  task.id = q(id);
  task.listId = q(list);
  task.title = q(title);
  task.assignedTo = assignee;
  task.done = done;
  task.doneBy = doneBy;
  task.dueAt = due;
  task.priority = priority;
  task.createdAt = created;
  task.createdBy = kOther;
  return task.toJson();
}

class TodoScreens : public ::testing::Test {
 protected:
  // Just builds the store. loaded() hands it to the overview, so events that arrive in between are
  // part of the first load.
  void SetUp() override { store = std::make_shared<TodoRoomStore>(kRoom, room.parts()); }
  // Another member's event arrives through the room's timeline.
  void arrive(const QString& type, const QString& sender, const Json& content) {
    // The counter gives each event its own id and a later time than the one before, so that a
    // second version of a record is the newer one.
    ++events;
    room.add(diz::testing::eventRecord(QStringLiteral("$e%1").arg(events), type, sender, content, events));
  }
  void loaded() {
    overview.setStore(store);
    // A failed ASSERT leaves only this helper. Callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
    // as well.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !overview.loading(); }, 10000));
  }
  // A missing key gives an empty map, whose values read as "" and false. Checks for an empty text
  // therefore mean something only once the row is known to exist.
  static QVariantMap rowOf(KeyedRowModel* model, const QString& key) {
    for (const QVariantMap& row : model->rows()) {
      if (row.value(q("key")).toString() == key) return row;
    }
    return {};
  }
  static QStringList keys(KeyedRowModel* model) {
    QStringList out;
    for (const QVariantMap& row : model->rows()) out << row.value(q("key")).toString();
    return out;
  }
  // Runs the event loop until the condition holds and gives up after ten seconds; a condition that
  // already holds costs no wait.
  bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10000); }

  // Members are built from top to bottom and destroyed in reverse: the language is set before the
  // controller exists, and the controller goes before the room it depends on through the store.
  const LanguageScope german{ui::AppLanguage::german};
  ListTestRoom room;
  int events = 0;
  std::shared_ptr<TodoRoomStore> store;
  TodoPluginController overview;
};

TEST_F(TodoScreens, TheOverviewShowsEachListsCountsAndChangesOnlyItsRow) {
  // "now" is 14 November 2023; the due dates lie before and after it.
  const qint64 past = midnightOf(2023, 11, 1);
  const qint64 future = midnightOf(2030, 1, 1);
  arrive(kTodoListType, kOther, listJson("l1", "Umzug", 100));
  arrive(kTodoListType, kOther, listJson("l2", "Garten", 200, true));
  arrive(kTodoListType, kOther, listJson("l3", "Leer", 50));
  // Of the three tasks of "l1", "a" and "b" are open and "c" is done: "2 offen · 1 erledigt". Both
  // "a" and "c" are past their date, but a done one is not overdue, hence "1 überfällig".
  arrive(kTodoTaskType, kOther, taskJson("a", "l1", "Kartons", 1, {}, false, past));
  arrive(kTodoTaskType, kOther, taskJson("b", "l1", "Van", 2, {}, false, future));
  arrive(kTodoTaskType, kOther, taskJson("c", "l1", "Keller", 3, {}, true, past));
  for (const char* id : {"d", "e", "f"}) arrive(kTodoTaskType, kOther, taskJson(id, "l2", "Rasen", 4, {}, true));
  // Belongs to a list that does not exist. It must neither make a card nor enter another card's
  // counts.
  arrive(kTodoTaskType, kOther, taskJson("g", "nirgends", "Verwaist", 5));
  ASSERT_NO_FATAL_FAILURE(loaded());
  EXPECT_EQ(keys(overview.lists()), (QStringList{q("l2"), q("l1"), q("l3")})) << "newest first";
  struct Card {
    const char* key;
    const char* name;
    const char* counts;
    bool hasOpen;
    const char* overdue;
    bool adminOnly;
  };
  const Card cards[] = {
      {"l1", "Umzug", "2 offen · 1 erledigt", true, "1 überfällig", false},
      {"l2", "Garten", "0 offen · 3 erledigt", false, "", true},
      {"l3", "Leer", "Noch nichts drauf", false, "", false},
  };
  for (const Card& c : cards) {
    const QVariantMap row = rowOf(overview.lists(), q(c.key));
    EXPECT_EQ(row.value(q("name")).toString(), q(c.name)) << c.key;
    EXPECT_EQ(row.value(q("countLine")).toString(), q(c.counts)) << c.key;
    EXPECT_EQ(row.value(q("hasOpen")).toBool(), c.hasOpen) << c.key;
    EXPECT_EQ(row.value(q("overdueLine")).toString(), q(c.overdue)) << c.key;
    EXPECT_EQ(row.value(q("adminOnly")).toBool(), c.adminOnly) << c.key;
  }
  // A second overdue task: only its list's card changes.
  arrive(kTodoTaskType, kOther, taskJson("h", "l1", "Schlüssel", 6, {}, false, past));
  ASSERT_TRUE(waitFor([&] { return rowOf(overview.lists(), q("l1")).value(q("overdueLine")) == q("2 überfällig"); }));
  // The last number counts updated rows, the first one inserted rows. lastChanges() tells only of
  // the latest redraw, so it is read before the next event arrives.
  EXPECT_EQ(overview.lists()->lastChanges(), (KeyedRowModel::Changes{0, 0, 0, 1}));
  // Another member's newer list comes in above the others.
  arrive(kTodoListType, kOther, listJson("l4", "Neu", 300));
  ASSERT_TRUE(waitFor([&] { return overview.lists()->rowCount() == 4; }));
  EXPECT_EQ(keys(overview.lists()).first(), q("l4"));
  EXPECT_EQ(overview.lists()->lastChanges(), (KeyedRowModel::Changes{1, 0, 0, 0}));
}

TEST_F(TodoScreens, CreatingAListOpensItAndAFailureIsShownWithoutAList) {
  ASSERT_NO_FATAL_FAILURE(loaded());
  EXPECT_EQ(overview.lists()->rowCount(), 0);
  QSignalSpy opened(&overview, &TodoPluginController::listOpened);
  EXPECT_EQ(runTask(overview.runCreateList(q("   "), false)), std::nullopt) << "a blank name creates nothing";
  EXPECT_TRUE(room.sent.isEmpty());
  // The name is sent trimmed, and true chooses the admin-only mode.
  const std::optional<QString> id = runTask(overview.runCreateList(q("  Umzug "), true));
  ASSERT_TRUE(id);
  ASSERT_EQ(room.sent.size(), 1);
  EXPECT_EQ(room.sent.at(0).first, kTodoListType);
  EXPECT_EQ(room.sent.at(0).second["name"], "Umzug");
  EXPECT_EQ(room.sent.at(0).second["assign_mode"], "admin_only");
  ASSERT_EQ(opened.count(), 1);
  // The signal carries the id that the call returns, so whoever listens can open the new list
  // without searching for it.
  EXPECT_EQ(opened.at(0).at(0).toString(), *id);
  EXPECT_EQ(keys(overview.lists()), QStringList{*id});

  // Attempts are counted from zero, so the current count is the index of the next send, and that
  // one fails.
  room.failSendAt = room.sendAttempts;
  // The controller catches the error: the caller gets no id, and the user sees the snack bar.
  EXPECT_EQ(runTask(overview.runCreateList(q("Garten"), false)), std::nullopt);
  EXPECT_TRUE(ui::SnackBarHost::instance().showing());
  EXPECT_FALSE(ui::SnackBarHost::instance().text().isEmpty());
  EXPECT_EQ(opened.count(), 1) << "nothing opens after a failure";
  EXPECT_EQ(overview.lists()->rowCount(), 1) << "no list is kept when the send failed";
}

class TodoListScreenTest : public TodoScreens {
 protected:
  // The base builds the store, which has to exist before anything is handed over. Names, members
  // and the list id are set before setStore(), so the screen's first rows are already made with
  // them.
  void SetUp() override {
    TodoScreens::SetUp();
    arrive(kTodoListType, kOther, listJson("l", "Umzug", 100));
    ASSERT_NO_FATAL_FAILURE(loaded());
    // Users other than these two are shown by the local part of their id, so "@zoe:fake.test"
    // becomes "zoe".
    screen.setNameOf([](const QString&, const QString& userId) {
      if (userId == kOther) return q("Bernd");
      if (userId == kAdmin) return q("Anna");
      return rooms::localpartOf(userId);
    });
    // A coroutine: the exception appears when the result is awaited, not at the call. It reads its
    // capture from the stored function object, which therefore has to live until the coroutine
    // ends.
    screen.setMembersOf([this](QString) -> QCoro::Task<QList<backend::DizUser>> {
      ++memberReads;
      if (membersFail) throw DizError(QStringLiteral("M_UNKNOWN"));
      co_return std::as_const(members);
    });
    screen.setListId(q("l"));
    screen.setStore(store);
  }
  // Titles in row order, so a comparison also checks the sorting.
  QStringList shownTitles() {
    QStringList out;
    for (const QVariantMap& row : screen.tasks()->rows()) out << row.value(q("title")).toString();
    return out;
  }
  QVariantMap task(const char* key) { return rowOf(screen.tasks(), q(key)); }

  TodoListController screen;
  QList<backend::DizUser> members;
  bool membersFail = false;
  int memberReads = 0;
};

TEST_F(TodoListScreenTest, TheFilterShowsOwnTasksAndCountsOnlyTheOpenOnes) {
  room.ownAdmin = true;  // another member's list: the deletion is offered to an admin
  arrive(kTodoTaskType, kOther, taskJson("a", "l", "Kartons", 1, kMe));
  arrive(kTodoTaskType, kOther, taskJson("b", "l", "Van", 2, kOther));
  arrive(kTodoTaskType, kOther, taskJson("c", "l", "Keller", 3, kMe, true, 0, TodoPriority::normal, kMe));
  arrive(kTodoTaskType, kOther, taskJson("d", "l", "Müll", 4, {}, true, 0, TodoPriority::normal, kOther));
  ASSERT_TRUE(waitFor([&] { return screen.tasks()->rowCount() == 4; }));
  EXPECT_EQ(shownTitles(), (QStringList{q("Kartons"), q("Van"), q("Keller"), q("Müll")})) << "done ones sink";
  EXPECT_EQ(screen.filterLabel(), q("Nur meine (1)")) << "the own done task does not count";
  // Renaming, clearing and deleting. Without the admin right set above there would be two, as
  // another member created the list.
  EXPECT_EQ(screen.menuItems().size(), 3);
  screen.setOnlyMine(true);
  EXPECT_EQ(shownTitles(), (QStringList{q("Kartons"), q("Keller")})) << "own done tasks stay visible";
  EXPECT_EQ(screen.menuItems().at(1).value(q("value")), q("clear_done")) << "also when the filter hides some";

  struct Chips {
    const char* key;
    const char* assignee;
    const char* doneBy;
  };
  screen.setOnlyMine(false);
  // The two chips are independent: "c" shows both, while "d" was done by Bernd without having been
  // assigned to anyone.
  const Chips chips[] = {{"a", "Ich", ""}, {"b", "Bernd", ""}, {"c", "Ich", "von mir"}, {"d", "", "von Bernd"}};
  for (const Chips& c : chips) {
    EXPECT_EQ(task(c.key).value(q("assignee")).toString(), q(c.assignee)) << c.key;
    EXPECT_EQ(task(c.key).value(q("doneBy")).toString(), q(c.doneBy)) << c.key;
  }

  // The own tasks go to others: nothing is assigned to me any more.
  arrive(kTodoTaskType, kOther, taskJson("a", "l", "Kartons", 1, kOther));
  // New versions under known ids, so the tasks change hands and the list still has four.
  arrive(kTodoTaskType, kOther, taskJson("c", "l", "Keller", 3, kOther, true));
  // With the filter on, zero rows can only come about once both new versions have arrived, which
  // makes the count a fit condition to wait for.
  screen.setOnlyMine(true);
  ASSERT_TRUE(waitFor([&] { return screen.tasks()->rowCount() == 0; }));
  EXPECT_EQ(screen.emptyText(), q("Dir ist gerade nichts zugewiesen."));
  EXPECT_EQ(screen.filterLabel(), q("Nur meine"));
  screen.setOnlyMine(false);
  EXPECT_EQ(screen.tasks()->rowCount(), 4);
}

TEST_F(TodoListScreenTest, RowsCarryTheMarksAndChangeOnlyWhereTheyDiffer) {
  // One hour after the midnight at which "Heute" is due. Overdue compares the clock with that
  // moment and not with the end of the day, so the task counts as late on its own day.
  room.nowMicros = midnightOf(2024, 6, 5) * 1000 + 3'600'000'000;  // 01:00 on 5 June
  arrive(kTodoTaskType, kOther, taskJson("a", "l", "Heute", 1, {}, false, midnightOf(2024, 6, 5)));
  arrive(kTodoTaskType, kOther, taskJson("b", "l", "Dringend", 2, kAdmin, false, 0, TodoPriority::high));
  arrive(kTodoTaskType, kOther,
         taskJson("c", "l", "Erledigt und alt", 3, {}, true, midnightOf(2024, 6, 1), TodoPriority::high));
  arrive(kTodoTaskType, kOther, taskJson("e", "l", "Später", 4, q("@zoe:fake.test"), false, midnightOf(2024, 6, 20)));
  ASSERT_TRUE(waitFor([&] { return screen.tasks()->rowCount() == 4; }));
  // Dated tasks come first, the earlier before the later. "Dringend" has no date and follows them
  // despite its high priority, and done tasks come last.
  EXPECT_EQ(shownTitles(), (QStringList{q("Heute"), q("Später"), q("Dringend"), q("Erledigt und alt")}));
  struct Row {
    const char* key;
    bool high;
    const char* due;
    bool overdue;
    const char* assignee;
  };
  // "c" is done and high and its date has passed, yet it carries neither mark: both are for open
  // tasks.
  const Row rows[] = {
      {"a", false, "Mi., 05.06.", true, ""},
      {"b", true, "", false, "Anna"},
      {"c", false, "Sa., 01.06.", false, ""},
      {"e", false, "Do., 20.06.", false, "zoe"},
  };
  for (const Row& r : rows) {
    const QVariantMap row = task(r.key);
    EXPECT_EQ(row.value(q("high")).toBool(), r.high) << r.key;
    EXPECT_EQ(row.value(q("dueText")).toString(), q(r.due)) << r.key;
    EXPECT_EQ(row.value(q("overdue")).toBool(), r.overdue) << r.key;
    EXPECT_EQ(row.value(q("assignee")).toString(), q(r.assignee)) << r.key;
  }
  // Ticking "Heute" off: its row sinks among the done ones, in their inner order, and is the only
  // row whose values change; no row is made anew.
  screen.toggleDone(q("a"));
  ASSERT_TRUE(waitFor([&] { return task("a").value(q("done")).toBool(); }));
  // Done tasks are sorted by date too: 1 June stands before 5 June.
  EXPECT_EQ(shownTitles(), (QStringList{q("Später"), q("Dringend"), q("Erledigt und alt"), q("Heute")}));
  const KeyedRowModel::Changes changes = screen.tasks()->lastChanges();
  EXPECT_EQ(changes.inserted, 0);
  EXPECT_EQ(changes.removed, 0);
  EXPECT_EQ(changes.updated, 1);
  // The number of moves is left open, because the same order can be reached by sinking one row or
  // by lifting the others.
  EXPECT_GE(changes.moved, 1);
  EXPECT_EQ(task("a").value(q("doneBy")).toString(), q("von mir"));
  EXPECT_FALSE(task("a").value(q("overdue")).toBool()) << "a done task is never overdue";
  // The event holds the full user id; "von mir" is made only for display.
  EXPECT_EQ(room.sent.last().second["done_by"], kMe.toStdString());
}

TEST_F(TodoListScreenTest, TheInputRowAddsTrimmedTasksAndClearsFirst) {
  struct Step {
    const char* typed;
    bool sends;
    const char* left;
  };
  // Blank input sends nothing and stays in the field as typed. Real input is sent trimmed and
  // leaves the field empty.
  const Step steps[] = {{"   ", false, "   "}, {"  Kartons holen  ", true, ""}};
  for (const Step& step : steps) {
    const qsizetype before = room.sent.size();
    screen.setAddText(q(step.typed));
    EXPECT_EQ(runTask(screen.runAddTask()), step.sends) << step.typed;
    EXPECT_EQ(room.sent.size(), before + (step.sends ? 1 : 0)) << step.typed;
    EXPECT_EQ(screen.addText(), q(step.left)) << step.typed;
  }
  EXPECT_EQ(room.sent.last().second["title"], "Kartons holen");
  // Read without waiting: once the awaited write has ended, the new row is there.
  EXPECT_EQ(shownTitles(), QStringList{q("Kartons holen")});
  // A failed send is shown; the cleared text does not come back.
  room.failSendAt = room.sendAttempts;
  screen.setAddText(q("Van"));
  // The failure comes back as false and not as an exception, just as when there was nothing to
  // send.
  EXPECT_FALSE(runTask(screen.runAddTask()));
  EXPECT_EQ(screen.addText(), QString());
  EXPECT_TRUE(ui::SnackBarHost::instance().showing());
  // The failed task leaves no row behind.
  EXPECT_EQ(shownTitles(), QStringList{q("Kartons holen")});
}

// After the id come title, note, priority, due time and the delete request. Priority is a
// position, 2 being high. Assignee and done state are not passed and have to come from the stored
// task.
TEST_F(TodoListScreenTest, TheEditorsResultSavesRefusesOrDeletes) {
  arrive(kTodoTaskType, kOther,
         taskJson("a", "l", "Kartons", 1, kOther, false, midnightOf(2024, 6, 3), TodoPriority::low));
  ASSERT_TRUE(waitFor([&] { return screen.tasks()->rowCount() == 1; }));
  // A blank title is refused with its text and nothing is written.
  EXPECT_FALSE(runTask(screen.runApplyEdit(q("a"), q("   "), q("x"), 2, 0, false)));
  EXPECT_EQ(ui::SnackBarHost::instance().text(), q("Ohne Titel lässt sich die Aufgabe nicht sichern."));
  // The refusal comes before any write, so the old title, note and date remain.
  EXPECT_TRUE(room.sent.isEmpty());
  // Saved trimmed; assignee and done state stay; 0 clears the due date.
  EXPECT_TRUE(runTask(screen.runApplyEdit(q("a"), q(" Kartons packen "), q(" im Keller \n"), 2, 0, false)));
  const Json saved = room.sent.last().second;
  EXPECT_EQ(saved["title"], "Kartons packen");
  EXPECT_EQ(saved["notes"], "im Keller");
  EXPECT_EQ(saved["priority"], "high");
  // A cleared date is written as 0, not left out.
  EXPECT_EQ(saved["due_at"], 0);
  EXPECT_EQ(saved["assigned_to"], kOther.toStdString());
  EXPECT_EQ(saved["done"], false);
  // Unchanged fields saved again as they were.
  const qint64 due = midnightOf(2024, 7, 1);
  EXPECT_TRUE(runTask(screen.runApplyEdit(q("a"), q("Kartons packen"), q("im Keller"), 2, due, false)));
  EXPECT_EQ(room.sent.last().second["due_at"], due);
  EXPECT_EQ(task("a").value(q("dueText")).toString(), q("Mo., 01.07."));
  // The delete request deletes at once.
  EXPECT_TRUE(runTask(screen.runApplyEdit(q("a"), QString(), QString(), 1, 0, true)));
  // The delete request goes before the title check: the same blank title that was refused above
  // does not stop it.
  EXPECT_EQ(room.sent.last().second.dump(), R"({"id":"a","deleted":true})");
  EXPECT_EQ(screen.tasks()->rowCount(), 0);
}

TEST_F(TodoListScreenTest, AssigningIsRefusedOnAnAdminOnlyListWithoutTheRight) {
  arrive(kTodoListType, kOther, listJson("adm", "Dienstplan", 50, true));
  arrive(kTodoTaskType, kOther, taskJson("t", "adm", "Grillen", 1));
  // The controller already has its store; a new list id is enough to make it show the other list.
  screen.setListId(q("adm"));
  ASSERT_TRUE(waitFor([&] { return screen.tasks()->rowCount() == 1; }));
  members = {backend::DizUser{kMe}, backend::DizUser{kOther}};
  QSignalSpy sheet(&screen, &TodoListController::assignSheetReady);
  struct Case {
    bool admin;
    bool sheet;
  };
  // The right is asked for at every attempt, so the same controller refuses first and opens the
  // sheet once the flag is set.
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    room.ownAdmin = c.admin;
    const int reads = memberReads;
    EXPECT_EQ(runTask(screen.runAssignTask(q("t"))), c.sheet) << c.admin;
    EXPECT_EQ(memberReads, reads + (c.sheet ? 1 : 0)) << "members are read only with the right";
    if (!c.sheet) {
      EXPECT_EQ(ui::SnackBarHost::instance().text(), q("Bei dieser Liste verteilen nur Admins die Aufgaben."));
    }
  }
  // The signal comes from the second round alone.
  EXPECT_EQ(sheet.count(), 1);
}

TEST_F(TodoListScreenTest, TheSheetListsJoinedMembersAndItsChoiceIsSaved) {
  arrive(kTodoTaskType, kOther, taskJson("t", "l", "Kartons", 1, kOther));
  ASSERT_TRUE(waitFor([&] { return screen.tasks()->rowCount() == 1; }));
  backend::DizUser me{kMe, q("Ich selbst")};
  backend::DizUser bernd{kOther, q("Bernd")};
  backend::DizUser nameless{q("@ohne:fake.test"), q("")};
  backend::DizUser left{q("@weg:fake.test"), q("Weg")};
  // Has to be set to differ from the others, which are listed as joined without it.
  left.membership = backend::DizMembership::leave;
  members = {bernd, me, left, nameless};
  EXPECT_TRUE(runTask(screen.runAssignTask(q("t"))));
  EXPECT_EQ(screen.sheetHeading(), q("„Kartons\" zuweisen"));
  EXPECT_EQ(screen.sheetTaskId(), q("t"));
  QStringList labels;
  QStringList checked;
  for (const QVariantMap& row : screen.assignees()->rows()) {
    labels << row.value(q("label")).toString();
    if (row.value(q("chosen")).toBool()) checked << row.value(q("userId")).toString();
  }
  // Nobody comes first, then the members in the order in which they were read, without the one who
  // left. An empty display name falls back to the user id.
  EXPECT_EQ(labels, (QStringList{q("Niemandem"), q("Bernd"), q("Mir"), q("@ohne:fake.test")}));
  // Exactly one row is ticked, that of the present assignee; the row for nobody would be ticked
  // only for an unassigned task.
  EXPECT_EQ(checked, QStringList{kOther});

  screen.chooseAssignee(q("t"), kMe);
  // chooseAssignee() starts the write and hands back nothing to await, so the row's change tells
  // when it has gone through.
  ASSERT_TRUE(waitFor([&] { return task("t").value(q("assignee")) == q("Ich"); }));
  EXPECT_EQ(room.sent.last().second["assigned_to"], kMe.toStdString());
  screen.chooseAssignee(q("t"), QString());
  ASSERT_TRUE(waitFor([&] { return task("t").value(q("assignee")).toString().isEmpty(); }));
  // Nobody is sent as an empty text, not as a missing key.
  EXPECT_EQ(room.sent.last().second["assigned_to"], "");

  // Members that cannot be read: the failure is shown and no sheet comes.
  membersFail = true;
  // Created only now, so the sheet that opened above is not counted.
  QSignalSpy sheet(&screen, &TodoListController::assignSheetReady);
  EXPECT_FALSE(runTask(screen.runAssignTask(q("t"))));
  EXPECT_EQ(sheet.count(), 0);
  EXPECT_TRUE(ui::SnackBarHost::instance().showing());
}

TEST_F(TodoListScreenTest, RenameClearAndDeleteTheList) {
  room.ownAdmin = true;  // another member's list: an admin deletes it
  arrive(kTodoTaskType, kOther, taskJson("a", "l", "Kartons", 1));
  arrive(kTodoTaskType, kOther, taskJson("b", "l", "Van", 2, {}, true));
  arrive(kTodoTaskType, kOther, taskJson("c", "l", "Keller", 3, {}, true));
  ASSERT_TRUE(waitFor([&] { return screen.tasks()->rowCount() == 3; }));
  EXPECT_EQ(screen.name(), q("Umzug"));
  // Called before the real renaming on purpose: once the new name shows, a single sent event
  // proves that this call sent none.
  screen.renameList(q("   "));
  screen.renameList(q("  Umzug 2025 "));
  ASSERT_TRUE(waitFor([&] { return screen.name() == q("Umzug 2025"); }));
  ASSERT_EQ(room.sent.size(), 1) << "a blank name renames nothing";
  screen.clearDone();
  ASSERT_TRUE(waitFor([&] { return screen.tasks()->rowCount() == 1; }));
  // The renaming plus one tombstone for each of the two done tasks.
  EXPECT_EQ(room.sent.size(), 3);
  EXPECT_EQ(screen.menuItems().size(), 2) << "no done task: no clearing";
  EXPECT_EQ(screen.deleteMessage(), q("„Umzug 2025\" wird für alle im Chat gelöscht — samt aller Aufgaben."));

  QSignalSpy finished(&screen, &TodoListController::finished);
  EXPECT_TRUE(runTask(screen.runDeleteList()));
  EXPECT_EQ(finished.count(), 1);
  // Two more events: the tombstone of the remaining open task, then that of the list. With the
  // list last, a failure between them would not leave tasks without a list.
  ASSERT_EQ(room.sent.size(), 5);
  EXPECT_EQ(room.sent.at(3).first, kTodoTaskType);
  EXPECT_EQ(room.sent.at(4).first, kTodoListType);
  EXPECT_TRUE(screen.deleted());
}

TEST_F(TodoListScreenTest, AListDeletedByAnotherMemberTurnsIntoTheNotice) {
  // A second controller on the same store, so the deletion has to reach both without either being
  // told by the other.
  TodoListController other;
  other.setListId(q("l"));
  other.setStore(store);
  EXPECT_FALSE(other.deleted());
  // Sent by the member who created the list, so it counts without admin rights.
  arrive(kTodoListType, kOther, Json{{"id", "l"}, {"deleted", true}});
  ASSERT_TRUE(waitFor([&] { return other.deleted(); }));
  EXPECT_TRUE(screen.deleted());
  EXPECT_EQ(other.tasks()->rowCount(), 0);
  // A failed deletion keeps the screen.
  arrive(kTodoListType, kOther, listJson("l2", "Garten", 10));
  other.setListId(q("l2"));
  // The notice belongs to the list and not to the controller: given an existing list, the same
  // controller works again.
  ASSERT_TRUE(waitFor([&] { return !other.deleted(); }));
  room.failSendAt = room.sendAttempts;
  QSignalSpy finished(&other, &TodoListController::finished);
  // finished is what would close the screen, so it must not come when the list is still there.
  EXPECT_FALSE(runTask(other.runDeleteList()));
  EXPECT_EQ(finished.count(), 0);
  EXPECT_FALSE(other.deleted());
}

TEST(TodoEditor, FilledFromTheTaskWithTheDueDateRow) {
  const LanguageScope english(ui::AppLanguage::english);
  const QDate today = QDate::currentDate();
  // Taken from today's year because the editor computes its range from the real date; next January
  // is inside it whenever the test runs.
  const QDate due(today.year() + 1, 1, 4);
  TodoTaskEditorController editor;
  QSignalSpy changed(&editor, &TodoTaskEditorController::changed);
  // The due time goes in as a double, which holds whole numbers exactly up to 2^53, far more than
  // a time in milliseconds needs.
  editor.load(q("Kartons"), q("im Keller"), 7, static_cast<double>(midnightOf(due.year(), 1, 4)));
  EXPECT_EQ(editor.title(), q("Kartons"));
  EXPECT_EQ(editor.note(), q("im Keller"));
  EXPECT_EQ(editor.priority(), 2) << "out of range: the nearest priority";
  // The weekday is German although the language is English, as on the chips.
  EXPECT_EQ(editor.dueText(), QLocale(QLocale::German).toString(due, q("dddd")) + due.toString(q(", dd.MM.yyyy")));
  EXPECT_TRUE(editor.hasDue());
  EXPECT_EQ(editor.pickInitial(), due.toString(Qt::ISODate));
  EXPECT_EQ(editor.pickFirst(), QDate(today.year() - 1, 1, 1).toString(Qt::ISODate));
  EXPECT_EQ(editor.pickLast(), QDate(today.year() + 5, 1, 1).toString(Qt::ISODate));
  // 30 February exists in no year, so this day is invalid whatever year the test runs in.
  editor.pickDay(due.year(), 2, 30);
  EXPECT_EQ(editor.dueAt(), midnightOf(due.year(), 1, 4)) << "no valid day: unchanged";
  editor.pickDay(due.year(), 2, 28);
  EXPECT_EQ(editor.dueAt(), midnightOf(due.year(), 2, 28));
  editor.clearDue();
  EXPECT_EQ(editor.dueAt(), 0);
  EXPECT_EQ(editor.dueText(), q("No due date"));
  EXPECT_EQ(editor.pickInitial(), today.toString(Qt::ISODate)) << "without a due date: today";
  editor.setPriority(-3);
  // Limited at the lower end as well: -3 becomes 0, just as 7 became 2 above.
  EXPECT_EQ(editor.priority(), 0);
  // The refused day raises no signal, so the two calls of pickDay add one and not two.
  EXPECT_EQ(changed.count(), 4) << "load, the valid day, clearing, the priority";
}

}  // namespace
}  // namespace diz::plugins::lists::todo_screens_test
