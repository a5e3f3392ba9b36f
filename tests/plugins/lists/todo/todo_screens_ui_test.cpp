// The to-do screens offscreen without a QML warning, over an installed account and a store whose
// room the test feeds: the overview with its cards and the new-list dialog, one list with its
// rows and chips, the filter, the input row, the check box, the assign sheet, the task editor
// with the date picker, and the deletion behind the code confirmation.

#include "list_test_room.h"

#include "chatlist_fixture.h"
#include "list_screens_ui.h"
#include "plugins/lists/todo/todo_screens.h"
#include "plugins/lists/todo/todo_texts.h"
#include "run_task.h"
#include "shots.h"
#include "window_input.h"

#include <QColor>
#include <QDate>
#include <QFont>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace diz::plugins::lists::todo_screens_ui {
namespace {

using diz::testing::kMe;
using diz::testing::kOther;
using diz::testing::kRoom;
using diz::testing::ListTestRoom;

// Decodes the literal as UTF-8, so expected texts with umlauts, "·" or "„" compare equal to what
// the screens show.
QString s(const char* text) { return QString::fromUtf8(text); }

// Gives the start of the day in the local time zone, in milliseconds since the epoch, the unit the
// tests use for due dates. Starting from a QDate keeps it at 00:00 across a clock change, where
// subtracting 24 hours from a timestamp could land on 23:00 or 01:00.
qint64 midnightOf(const QDate& day) {
  return QDateTime(day, QTime(0, 0), QTimeZone::systemTimeZone()).toMSecsSinceEpoch();
}

// The creator is fixed to kOther, so a list built here is not the account's own. The deletion test
// therefore needs admin rights in the room, and the last test can rely on not having them. The
// value of created decides the order of the cards.
Json listJson(const char* id, const char* name, qint64 created, bool adminOnly = false) {
  return TodoList{s(id), s(name), adminOnly ? TodoAssignMode::adminOnly : TodoAssignMode::everyone, kOther, created}
      .toJson();
}

// Meant for designated initializers: a test names the fields it cares about and the rest keep
// their defaults. C++ requires the names in declaration order, so moving a field here breaks
// callers that name it. An id and a title have no default.
struct TaskFields {
  const char* id;
  const char* title;
  const char* notes = "";
  QString assignee{};
  bool done = false;
  QString doneBy{};
  qint64 due = 0;
  TodoPriority priority = TodoPriority::normal;
};

Json taskJson(const char* list, const TaskFields& fields, qint64 created) {
  TodoTask task;
  task.id = s(fields.id);
  task.listId = s(list);
  task.title = s(fields.title);
  task.notes = s(fields.notes);
  task.assignedTo = fields.assignee;
  task.done = fields.done;
  task.doneBy = fields.doneBy;
  task.dueAt = fields.due;
  task.priority = fields.priority;
  task.createdAt = created;
  task.createdBy = kOther;
  return task.toJson();
}

// One fake room feeds one store. A test puts events into the room with arrive(), hands the store
// to the controller of the screen it opened, and reads what went out from room.sent.
class TodoScreensUi : public chatlist::testing::ChatListAccountTest, protected ListScreensQml {
 protected:
  // The account fixture is set up before QML starts; TearDown undoes the two in reverse order.
  void SetUp() override {
    ChatListAccountTest::SetUp();
    startQml();
    // "now" is the real clock's: due dates are set around today.
    room.nowMicros = QDateTime::currentMSecsSinceEpoch() * 1000;
    // The store works on this room's parts, so room must outlive it. Members are destroyed in
    // reverse order of declaration, which is why room stands above store.
    store = std::make_shared<TodoRoomStore>(kRoom, room.parts());
  }
  void TearDown() override {
    finishQml();
    ChatListAccountTest::TearDown();
  }
  // Raising the counter first gives the events the ids $e1, $e2 and so on, with a rising last
  // argument to match, so two arrivals are never taken for the same event. The sender is kOther
  // throughout.
  void arrive(const QString& type, const Json& content) {
    ++events;
    room.add(diz::testing::eventRecord(QStringLiteral("$e%1").arg(events), type, kOther, content, events));
  }
  // Searches the QObject tree, because a popup is not itself a visual item. qWaitFor keeps the
  // event loop running, so a closing animation can finish. If no popup has this name the loop body
  // is skipped and nothing is checked.
  void closed(const char* popupName) {
    for (QObject* popup : m_window->findChildren<QObject*>(s(popupName))) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return !popup->property("visible").toBool(); })) << popupName;
    }
  }

  ListTestRoom room;
  int events = 0;
  std::shared_ptr<TodoRoomStore> store;
};

TEST_F(TodoScreensUi, TheOverviewShowsItsCardsAndCreatesAList) {
  // The empty roomId leaves the controller without a store, which holds the screen in its loading
  // state until setStore below.
  QQuickItem* screen = show("TodoPluginScreen { anchors.fill: parent; roomId: \"\" }", "todoPluginScreen");
  ASSERT_NE(screen, nullptr);
  auto* controller = screen->property("controller").value<TodoPluginController*>();
  ASSERT_NE(controller, nullptr);
  EXPECT_NE(shown("todoLoading"), nullptr) << "no store yet";
  EXPECT_NE(shown("todoAdd"), nullptr) << "the round button is there while loading";
  EXPECT_NE(item("todoHelp"), nullptr);

  // An empty room: the empty state once loaded.
  controller->setStore(store);
  ASSERT_NE(shown("todoEmpty"), nullptr);
  EXPECT_NE(shown("todoAdd"), nullptr);
  // Its button takes a click through the window (no empty list lies above it) and opens the
  // new-list dialog; Esc closes it again.
  tap(item("todoEmptyCreate"));
  QQuickItem* newName = shown("createTodoListName");
  ASSERT_NE(newName, nullptr);
  press(Qt::Key_Escape);
  // The dialog has to be gone before the test goes on, because the same dialog is opened again
  // further down and its fields are looked up by name.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !newName->isVisible(); }));

  // Other members' lists arrive.
  const qint64 yesterday = midnightOf(QDate::currentDate().addDays(-1));
  arrive(kTodoListType, listJson("l1", "Umzug", 100));
  arrive(kTodoListType, listJson("l2", "Sommerfest", 200, true));
  arrive(kTodoTaskType, taskJson("l1", {.id = "a", .title = "Kartons", .due = yesterday}, 1));
  arrive(kTodoTaskType, taskJson("l1", {.id = "b", .title = "Van", .due = yesterday}, 2));
  arrive(kTodoTaskType, taskJson("l1", {.id = "c", .title = "Keller", .done = true}, 3));
  arrive(kTodoTaskType, taskJson("l2", {.id = "d", .title = "Grill", .done = true}, 4));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("todoCardName").size() == 2; }));
  // The cards in the order shown (newest first).
  const auto cardText = [&](const char* key, const char* name) { return textOf(findItem(item(key), s(name))); };
  // List l2 was created at 200 and l1 at 100, so l2 stands higher and has the smaller y.
  EXPECT_LT(item("todoCard_l2")->y(), item("todoCard_l1")->y());
  EXPECT_EQ(cardText("todoCard_l2", "todoCardName"), s("Sommerfest"));
  EXPECT_EQ(cardText("todoCard_l2", "todoCardCounts"), s("0 offen · 1 erledigt"));
  EXPECT_EQ(cardText("todoCard_l1", "todoCardName"), s("Umzug"));
  EXPECT_EQ(cardText("todoCard_l1", "todoCardCounts"), s("2 offen · 1 erledigt"));
  // Comparing the whole list also proves that l2, which has no open task, shows no overdue text.
  EXPECT_EQ(visibleTexts("todoCardOverdueText"), QStringList{s("2 überfällig")});
  EXPECT_EQ(findItems(m_window->contentItem(), s("todoCardAdminOnly")).first()->isVisible(), true);
  EXPECT_FALSE(item("todoEmpty")->isVisible());
  saveShot(m_window, s("todo-overview"));

  // A new list: "Anlegen" waits for a name that is not blank; the admin-only choice.
  QSignalSpy opening(controller, &TodoPluginController::listOpened);
  tap(item("todoAdd"));
  ASSERT_NE(shown("createTodoListName"), nullptr);
  QQuickItem* save = item("editorSave");
  EXPECT_FALSE(save->isEnabled());
  type(item("createTodoListName"), s("   "));
  EXPECT_FALSE(save->isEnabled());
  type(item("createTodoListName"), s(" Renovierung "));
  EXPECT_TRUE(save->isEnabled());
  QStringList titles = visibleTexts("modeTitle");
  EXPECT_EQ(titles, (QStringList{s("Jeder weist sich selbst zu"), s("Nur Admins verteilen")}));
  tap(item("createTodoListAdminOnly"));
  // The radios come in the order of the titles checked above: index 0 is free assignment, index 1
  // admin-only. Checking both shows that choosing one releases the other.
  QList<QQuickItem*> radios = findItems(m_window->contentItem(), s("modeRadio"));
  ASSERT_EQ(radios.size(), 2);
  EXPECT_FALSE(radios.at(0)->property("checked").toBool());
  EXPECT_TRUE(radios.at(1)->property("checked").toBool());
  opened("createTodoListDialog");
  saveShot(m_window, s("todo-create-dialog"));
  tap(save);
  ASSERT_TRUE(QTest::qWaitFor([&] { return opening.count() == 1; }));
  // Six events have arrived by now, yet sent holds one entry: it records what the plugin sends, as
  // pairs of event type and content. The blanks typed around the name are gone in that content.
  ASSERT_EQ(room.sent.size(), 1);
  EXPECT_EQ(room.sent.at(0).second["name"], "Renovierung");
  EXPECT_EQ(room.sent.at(0).second["assign_mode"], "admin_only");
  // No arrive() call stands behind the third card; it follows from the plugin's own sending.
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("todoCardName").size() == 3; }));
  EXPECT_EQ(controller->lists()->rowAt(0).value(s("name")).toString(), s("Renovierung")) << "the new list comes first";
  closed("createTodoListDialog");
}

// The steps build on each other in one room: each works on the tasks as the step before left them,
// so moving or removing one changes the counts and texts expected later.
TEST_F(TodoScreensUi, OneListWithItsRowsSheetEditorAndDeletion) {
  const QDate today = QDate::currentDate();
  const QString bernd = s("@bernd:fake.test");
  // Another member's list: an admin of the room may delete it.
  room.ownAdmin = true;
  arrive(kTodoListType, listJson("l", "Umzug", 100));
  arrive(kTodoTaskType, taskJson("l",
                                 {.id = "a",
                                  .title = "Kartons besorgen",
                                  .notes = "Beim Supermarkt fragen",
                                  .assignee = kMe,
                                  .due = midnightOf(today),
                                  .priority = TodoPriority::high},
                                 1));
  arrive(
      kTodoTaskType,
      taskJson("l", {.id = "b", .title = "Umzugswagen mieten", .assignee = bernd, .due = midnightOf(today.addDays(3))},
               2));
  arrive(kTodoTaskType, taskJson("l", {.id = "c", .title = "Nachsendeauftrag", .priority = TodoPriority::low}, 3));
  arrive(kTodoTaskType, taskJson("l", {.id = "d", .title = "Keller ausmisten", .done = true, .doneBy = bernd}, 4));
  // Runs the loading to its end before the screen exists, so the store already knows the list and
  // its tasks when it is handed over.
  diz::testing::runTask(store->ensureLoaded());
  QQuickItem* screen = show("TodoListScreen { anchors.fill: parent; roomId: \"\"; listId: \"l\" }", "todoListScreen");
  ASSERT_NE(screen, nullptr);
  auto* list = screen->property("controller").value<TodoListController*>();
  ASSERT_NE(list, nullptr);
  EXPECT_NE(shown("todoListDeleted"), nullptr) << "no store: no list";
  // A QCoro task starts at once, and with no co_await the body finishes inside the call, while the
  // closure holding bernd is alive. A co_await placed before the use of bernd would make it depend
  // on the lambda outliving the task.
  list->setMembersOf([bernd](QString) -> QCoro::Task<QList<backend::DizUser>> {
    const backend::DizUser me{kMe, s("Ich selbst")};
    const backend::DizUser other{bernd, s("Bernd")};
    // The empty display name exercises the fallback: the assign sheet is expected to show the full
    // id for this member.
    const backend::DizUser nameless{s("@carla:fake.test"), s("")};
    co_return QList<backend::DizUser>{me, other, nameless};
  });
  list->setStore(store);
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("todoTaskTitle").size() == 4; }));
  EXPECT_EQ(textOf(item("todoListTitle")), s("Umzug"));
  // The rows in the order shown: open by due date, then the others, the done one last.
  const char* const order[] = {"todoTask_a", "todoTask_b", "todoTask_c", "todoTask_d"};
  // Compares each row with the one above it: a is due today, b in three days, c has no date and d
  // is done.
  for (int i = 1; i < 4; ++i) EXPECT_LT(item(order[i - 1])->y(), item(order[i])->y()) << order[i];
  EXPECT_EQ(textOf(item("todoOnlyMineLabel")), s("Nur meine (1)"));
  const QStringList chips = visibleTexts("todoChipText");
  // The chips name Bernd by the first part of his id, in lower case, while the assign sheet below
  // uses his display name "Bernd".
  for (const QString& chip : {s("Ich"), s("bernd"), s("von bernd"), todoDueChip(midnightOf(today))}) {
    EXPECT_TRUE(chips.contains(chip)) << chip.toStdString() << " in " << chips.join(s(" | ")).toStdString();
  }
  QQuickItem* first = item("todoTask_a");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(findItem(first, s("todoTaskHigh"))->isVisible());
  QQuickItem* dueToday = findItem(findItem(first, s("todoTaskDue")), s("todoChipText"));
  // The due time is 00:00 today, which has already passed whenever the test runs.
  EXPECT_TRUE(dueToday->property("font").value<QFont>().bold()) << "due today: overdue all day";
  EXPECT_TRUE(findItem(item("todoTask_d"), s("todoTaskTitle"))->property("font").value<QFont>().strikeOut());
  EXPECT_EQ(textOf(findItem(first, s("todoTaskNotes"))), s("Beim Supermarkt fragen"));
  saveShot(m_window, s("todo-list"));

  // The filter chip: only the own task.
  tap(item("todoOnlyMine"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("todoTaskTitle") == QStringList{s("Kartons besorgen")}; }));
  // The second tap switches the filter off again; the following steps need the rows of tasks that
  // are not the account's own.
  tap(item("todoOnlyMine"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("todoTaskTitle").size() == 4; }));

  // The input row: typed, added, cleared.
  type(item("todoAddField"), s("  Schlüssel abgeben "));
  tap(item("todoAddButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("todoTaskTitle").contains(s("Schlüssel abgeben")); }));
  EXPECT_EQ(textOf(item("todoAddField")), QString());
  EXPECT_EQ(room.sent.last().second["title"], "Schlüssel abgeben");

  // The check box ticks the task off.
  tap(findItem(item("todoTask_c"), s("todoTaskCheck")));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return findItem(item("todoTask_c"), s("todoTaskCheck"))->property("checked").toBool(); }));
  EXPECT_EQ(room.sent.last().second["done"], true);

  // The assign sheet: nobody, the members, the current one checked; Bernd takes the task.
  tap(findItem(item("todoTask_a"), s("todoTaskAssign")));
  ASSERT_NE(shown("todoAssignHeading"), nullptr);
  EXPECT_EQ(textOf(item("todoAssignHeading")), s("„Kartons besorgen\" zuweisen"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("todoAssigneeLabel").size() == 4; }));
  // The account's own entry reads "Mir" even though its display name is "Ich selbst". With
  // "Niemandem" in front, three members make four entries.
  EXPECT_EQ(visibleTexts("todoAssigneeLabel"),
            (QStringList{s("Niemandem"), s("Mir"), s("Bernd"), s("@carla:fake.test")}));
  EXPECT_TRUE(findItem(item("todoAssignee_member:@ich:fake.test"), s("todoAssigneeChecked"))->isVisible());
  opened("todoAssignSheet");
  saveShot(m_window, s("todo-assign-sheet"));
  tap(item("todoAssignee_member:@bernd:fake.test"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return room.sent.last().second["assigned_to"] == bernd.toStdString(); }));
  closed("todoAssignSheet");
  // Task a was the one counted in "Nur meine (1)". Once Bernd has it the count is zero, and the
  // label drops the brackets instead of showing "(0)".
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(item("todoOnlyMineLabel")) == s("Nur meine"); }));

  // The editor: filled from the task; the due date removed, then a day picked; saved.
  tap(findItem(item("todoTask_b"), s("todoTaskTap")));
  ASSERT_NE(shown("todoEditorTitle"), nullptr);
  EXPECT_EQ(textOf(item("todoEditorTitle")), s("Umzugswagen mieten"));
  EXPECT_EQ(textOf(item("todoEditorDueText")), todoEditorDueText(midnightOf(today.addDays(3))));
  EXPECT_EQ(item("todoEditorPriority")->property("currentText").toString(), s("Normal"));
  // A fatal failure inside a helper ends just that helper; the macro makes it end the test as
  // well. Index 2 is the high priority, as the saved content shows below.
  ASSERT_NO_FATAL_FAILURE(choose(item("todoEditorPriority"), 2));
  tap(item("todoEditorClearDue"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(item("todoEditorDueText")) == s("Kein Termin"); }));
  EXPECT_FALSE(item("todoEditorClearDue")->isVisible());
  tap(item("todoEditorDue"));
  // Day cells are named by year, month and day without leading zeros, for example
  // datePickerDay_2024_3_7.
  const QByteArray day =
      QStringLiteral("datePickerDay_%1_%2_%3").arg(today.year()).arg(today.month()).arg(today.day()).toUtf8();
  tap(shown(day.constData()));
  // A tap on a disabled button would have no effect, so the test waits until the chosen day has
  // enabled it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("datePickerOk")->isEnabled(); }));
  tap(item("datePickerOk"));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return textOf(item("todoEditorDueText")) == todoEditorDueText(midnightOf(today)); }));
  closed("datePickerDialog");
  opened("todoTaskEditor");
  saveShot(m_window, s("todo-task-editor"));
  // type() replaces the text in the field, so the title differs from the old one just by a
  // trailing blank, which the saved title no longer has.
  type(item("todoEditorTitle"), s("Umzugswagen mieten "));
  tap(item("editorSave"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return room.sent.last().second["priority"] == "high"; }));
  EXPECT_EQ(room.sent.last().second["title"], "Umzugswagen mieten");
  // The picked day is stored as its local midnight, the same form as the due dates fed in above.
  EXPECT_EQ(room.sent.last().second["due_at"], midnightOf(today));
  closed("todoTaskEditor");

  // The menu's deletion asks for the code; the typed code deletes the list with its tasks.
  const QVariantList entries = list->property("menuItems").toList();
  ASSERT_EQ(entries.size(), 3) << "done tasks: the clearing entry is there";
  tap(item("todoListMenu"));
  tap(shown("todoMenu_delete"));
  ASSERT_NE(shown("codeConfirmField"), nullptr);
  EXPECT_EQ(textOf(item("codeConfirmOk")), s("Löschen"));
  opened("todoDeleteConfirm");
  saveShot(m_window, s("todo-delete-confirm"));
  // The code is read from the dialog itself, so the test does not depend on which code is shown.
  type(item("codeConfirmField"), textOf(item("codeConfirmCode")));
  ASSERT_TRUE(item("codeConfirmOk")->isEnabled());
  QSignalSpy finished(list, &TodoListController::finished);
  tap(item("codeConfirmOk"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }));
  // The deletion goes out as an event of the list type, and it is the last one sent; anything sent
  // for the tasks has to come before it.
  EXPECT_EQ(room.sent.last().first, kTodoListType);
  // A deleted list leads to the same message as a screen without a store, and the menu goes with
  // it.
  EXPECT_NE(shown("todoListDeleted"), nullptr);
  EXPECT_EQ(textOf(item("todoListDeleted")), s("Diese Liste wurde gelöscht."));
  EXPECT_FALSE(item("todoListMenu")->isVisible());
}

// Uses the same list by kOther as the deletion test but leaves ownAdmin untouched, so neither
// ownership nor admin rights apply.
TEST_F(TodoScreensUi, AMemberWhoNeitherOwnsNorManagesAListIsNotOfferedItsDeletion) {
  arrive(kTodoListType, listJson("l", "Umzug", 100));
  diz::testing::runTask(store->ensureLoaded());
  QQuickItem* screen = show("TodoListScreen { anchors.fill: parent; roomId: \"\"; listId: \"l\" }", "todoListScreen");
  ASSERT_NE(screen, nullptr);
  auto* list = screen->property("controller").value<TodoListController*>();
  ASSERT_NE(list, nullptr);
  list->setStore(store);
  // The title shows that the list has reached the screen; the menu is opened after that, so its
  // entries belong to the loaded list.
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(item("todoListTitle")) == s("Umzug"); }));
  tap(item("todoListMenu"));
  // Seeing the rename entry proves the menu is open. Without this check, a menu that failed to
  // open would also pass the test below.
  ASSERT_NE(shown("todoMenu_rename"), nullptr);
  QQuickItem* offered = item("todoMenu_delete");
  // Both ways of not offering the entry count: it was not created at all, or it exists but is
  // hidden.
  EXPECT_TRUE(offered == nullptr || !offered->isVisible());
}

}  // namespace
}  // namespace diz::plugins::lists::todo_screens_ui
