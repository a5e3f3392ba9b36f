// The to-do lists: the two records' JSON byte for byte and their reading rules, the order of the
// tasks, overdue around midnight on the store's clock, the fold's assign rule and the writes.

#include "list_test_room.h"

#include "dev_log_capture.h"
#include "run_task.h"

#include "plugins/lists/todo/todo_room_store.h"

#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>

namespace diz::testing {
namespace {

using plugins::lists::TodoAssignMode;
using plugins::lists::TodoList;
using plugins::lists::TodoPriority;
using plugins::lists::TodoRoomStore;
using plugins::lists::TodoTask;

// Checks the to-do records on their own through their JSON, the task comparator through a plain
// sort, and the store over a ListTestRoom that stands in for the chat room. That room supplies the
// history the store folds, the clock it reads and the list of sent records, and it can refuse a
// send. A store must finish ensureLoaded before its lists and tasks mean anything, while the
// overdue check needs the clock alone. Writes go through the store and are then checked twice: in
// what the room was sent and in what the store's maps hold.
const QString kListType = plugins::lists::kTodoListType;
const QString kTaskType = plugins::lists::kTodoTaskType;

TEST(TodoRecords, JsonByteForByteWithAllKeys) {
  // Comparing the dumped text pins the order of the keys as well as their values. The expected
  // order is not alphabetical, so the Json type has to keep the order of insertion; a sorting JSON
  // type would fail here.
  const TodoList list{QStringLiteral("list_1"), QStringLiteral("Umzug"), TodoAssignMode::everyone, QString(), 3};
  EXPECT_EQ(list.toJson().dump(),
            R"({"id":"list_1","name":"Umzug","assign_mode":"everyone","created_by":"","created_at":3})");
  // Just five fields are set. The others must still be written with their defaults, such as
  // "notes":"" and "due_at":0, instead of being left out.
  TodoTask task;
  task.id = QStringLiteral("task_2");
  task.listId = QStringLiteral("list_1");
  task.title = QStringLiteral("Kartons holen");
  task.createdBy = kMe;
  task.createdAt = 4;
  EXPECT_EQ(task.toJson().dump(),
            R"({"id":"task_2","list_id":"list_1","title":"Kartons holen","notes":"","assigned_to":"",)"
            R"("priority":"normal","due_at":0,"done":false,"done_by":"","done_at":0,)"
            R"("created_by":"@ich:fake.test","created_at":4})");
  // copyWith replaces the fields named here and carries the rest over: id, list, title, creator
  // and creation time come out below unchanged.
  const TodoTask changed = task.copyWith({.notes = QStringLiteral("im Keller"),
                                          .assignedTo = kOther,
                                          .priority = TodoPriority::high,
                                          .dueAt = 99,
                                          .done = true,
                                          .doneBy = kOther,
                                          .doneAt = 100});
  EXPECT_EQ(changed.toJson().dump(),
            R"({"id":"task_2","list_id":"list_1","title":"Kartons holen","notes":"im Keller",)"
            R"("assigned_to":"@andere:fake.test","priority":"high","due_at":99,"done":true,)"
            R"("done_by":"@andere:fake.test","done_at":100,"created_by":"@ich:fake.test","created_at":4})");
  // The changed task has no field left at its default, so a key that the reader dropped would make
  // the two tasks unequal.
  EXPECT_EQ(TodoTask::fromJson(changed.toJson()), changed);
  EXPECT_EQ(TodoList::fromJson(list.toJson()), list);
  EXPECT_EQ(list.withName(QStringLiteral("Neu")).toJson().dump(),
            R"({"id":"list_1","name":"Neu","assign_mode":"everyone","created_by":"","created_at":3})");
}

TEST(TodoRecords, ReadingRules) {
  // Missing keys are no error: an empty object reads as a default task.
  EXPECT_EQ(TodoTask::fromJson(Json::object()), TodoTask{});
  struct Case {
    // Held as Json and not as text, so that a case can also give null.
    Json priority;
    TodoPriority read;
  };
  // The match is case-sensitive: "HIGH" is an unknown text and falls back to normal, as null does.
  // A value of another kind, such as the number 2 further down, is refused instead.
  const Case priorities[] = {
      {"low", TodoPriority::low},     {"high", TodoPriority::high},    {"normal", TodoPriority::normal},
      {"HIGH", TodoPriority::normal}, {nullptr, TodoPriority::normal},
  };
  for (const Case& test : priorities) {
    EXPECT_EQ(TodoTask::fromJson(Json{{"priority", test.priority}}).priority, test.read) << test.priority.dump();
  }
  // A JSON number written with a fraction and an exponent is a floating value; 1.99e3 has to
  // arrive as the integer 1990.
  EXPECT_EQ(TodoTask::fromJson(Json{{"due_at", 1.99e3}}).dueAt, 1990);
  // An unknown mode opens the list to everyone rather than failing the record.
  EXPECT_EQ(TodoList::fromJson(Json{{"assign_mode", "x"}}).assignMode, TodoAssignMode::everyone);
  // Unknown texts are tolerated, wrong kinds of value are not. The exception matters to the fold,
  // which passes over such a record and logs the reason, as the record $bad shows below.
  EXPECT_THROW(TodoTask::fromJson(Json{{"title", 5}}), plugins::lists::RecordFormatError);
  EXPECT_THROW(TodoTask::fromJson(Json{{"done", "yes"}}), plugins::lists::RecordFormatError);
  EXPECT_THROW(TodoTask::fromJson(Json{{"priority", 2}}), plugins::lists::RecordFormatError);
}

// Sets just what the order and the overdue check look at; title, list and assignee stay empty. A
// due value of 0 means no due time.
TodoTask task(const char* id, bool done, qint64 due, TodoPriority priority, qint64 created) {
  TodoTask t;
  t.id = QString::fromLatin1(id);
  t.done = done;
  t.dueAt = due;
  t.priority = priority;
  t.createdAt = created;
  return t;
}

TEST(TodoOrder, OpenFirstThenDueThenPriorityThenCreationThenId) {
  using P = TodoPriority;
  // The ids name the expected place and the input is out of order. The finished task with high
  // priority and a due time of 5 still goes behind the open ones, and a low task with a due time
  // goes before a high one without. The two normal tasks created at 4 differ in their id alone and
  // start as b, a, so they must swap.
  QList<TodoTask> tasks = {
      task("done-due", true, 5, P::high, 1),
      task("open-nodue-low", false, 0, P::low, 1),
      task("open-due-late", false, 9, P::low, 1),
      task("open-due-early", false, 2, P::low, 1),
      task("open-nodue-high", false, 0, P::high, 9),
      task("open-nodue-normal-b", false, 0, P::normal, 4),
      task("open-nodue-normal-a", false, 0, P::normal, 4),
      task("open-nodue-normal-old", false, 0, P::normal, 3),
      task("done-nodue", true, 0, P::low, 1),
  };
  // std::sort does not keep equal elements in their input order. The comparator's last step by id
  // is what makes the result the same on each run.
  std::sort(tasks.begin(), tasks.end(), plugins::lists::compareTodoTasks);
  QStringList order;
  for (const TodoTask& t : tasks) order.append(t.id);
  EXPECT_EQ(order.join(QLatin1Char(' ')),
            QStringLiteral("open-due-early open-due-late open-nodue-high open-nodue-normal-old open-nodue-normal-a "
                           "open-nodue-normal-b open-nodue-low done-due done-nodue"));
}

TEST(TodoOrder, OverdueFromTheMillisecondAfterTheDueMidnight) {
  ListTestRoom room;
  // The store is not loaded here: isOverdue works from the task it is given and the room's clock.
  const TodoRoomStore store(kRoom, room.parts());
  // The task editor's due time: the local midnight at the start of the chosen day.
  const QDateTime midnight(QDate(2026, 3, 14), QTime(0, 0), QTimeZone::systemTimeZone());
  const qint64 due = midnight.toMSecsSinceEpoch();
  struct Case {
    const char* name;
    qint64 nowMs;
    bool done;
    qint64 dueAt;
    bool overdue;
  };
  // Times are in milliseconds, so 86'400'000 is 24 hours. The last two cases are far past the due
  // time and still not overdue, one because the task is done, the other because it has no due
  // time.
  const Case cases[] = {
      {"the evening before", due - 1, false, due, false},   {"at midnight", due, false, due, false},
      {"one millisecond after", due + 1, false, due, true}, {"the next day", due + 86'400'000, false, due, true},
      {"done", due + 86'400'000, true, due, false},         {"without a due time", due + 86'400'000, false, 0, false},
  };
  for (const Case& test : cases) {
    // The room's clock counts microseconds. Adding 999 puts it at the last microsecond of the
    // millisecond, so the store must cut down to whole milliseconds: in the midnight case a
    // comparison in microseconds would already see 999 past the due time and call the task
    // overdue.
    room.nowMicros = test.nowMs * 1000 + 999;
    TodoTask t = task("t", test.done, test.dueAt, TodoPriority::normal, 1);
    EXPECT_EQ(store.isOverdue(t), test.overdue) << test.name;
  }
  const TodoTask dueTask = task("t", false, due, TodoPriority::normal, 1);
  // dueDate gives an optional, so it is checked before it is read. It has to turn the stored
  // milliseconds back into local time, or the day and the hour would shift with the machine's time
  // zone.
  ASSERT_TRUE(dueTask.dueDate());
  EXPECT_EQ(dueTask.dueDate()->date(), QDate(2026, 3, 14));
  EXPECT_EQ(dueTask.dueDate()->time(), QTime(0, 0));
  EXPECT_FALSE(task("t", false, 0, TodoPriority::normal, 1).dueDate());
}

// Gives the JSON of a task as a room event carries it. An empty assignee stands for nobody;
// priority, due time and done state keep their defaults.
Json taskContent(const char* id, const char* list, const char* title, const char* assignee) {
  TodoTask t;
  t.id = QString::fromLatin1(id);
  t.listId = QString::fromLatin1(list);
  t.title = QString::fromLatin1(title);
  t.assignedTo = QString::fromLatin1(assignee);
  return t.toJson();
}

// The sender of a record decides whether it counts, measured against the state folded so far. For
// task t, $t1 leaves it unassigned, $t2 by the member assigns it and is dropped with its title,
// and $t3 keeps the empty assignee of $t1 and so counts.
TEST(TodoFold, AssignRuleOwnerOnlyListFieldsAndSkippedRecords) {
  ListTestRoom room;
  // The last argument rises from 1 to 14 in the order of the records, and the fold depends on that
  // order: list l must be admin-only before the tasks in it are judged.
  room.history = {
      eventRecord(QStringLiteral("$l1"), kListType, kMe,
                  TodoList{QStringLiteral("l"), QStringLiteral("Alt"), TodoAssignMode::adminOnly, kMe, 1}.toJson(), 1),
      eventRecord(QStringLiteral("$l2"), kListType, kOther,
                  TodoList{QStringLiteral("l"), QStringLiteral("Neu"), TodoAssignMode::everyone, kMe, 1}.toJson(), 2),
      eventRecord(QStringLiteral("$t1"), kTaskType, kMe, taskContent("t", "l", "Packen", ""), 3),
      eventRecord(QStringLiteral("$t2"), kTaskType, kOther, taskContent("t", "l", "Packen!", "@andere:fake.test"), 4),
      eventRecord(QStringLiteral("$t3"), kTaskType, kOther, taskContent("t", "l", "Packen jetzt", ""), 5),
      eventRecord(QStringLiteral("$u1"), kTaskType, kAdmin, taskContent("u", "l", "Fahren", "@ich:fake.test"), 6),
      eventRecord(QStringLiteral("$bad"), kTaskType, kOther, Json{{"id", "v"}, {"title", Json::array()}}, 7),
      // Handed out on a list of mode everyone, then moved with its assignee into the admin-only
      // one: the move is passed over; moved without the assignee it counts.
      eventRecord(QStringLiteral("$e1"), kListType, kOther,
                  TodoList{QStringLiteral("e"), QStringLiteral("Frei"), TodoAssignMode::everyone, kOther, 1}.toJson(),
                  8),
      eventRecord(QStringLiteral("$w1"), kTaskType, kOther, taskContent("w", "e", "Kochen", "@andere:fake.test"), 9),
      eventRecord(QStringLiteral("$w2"), kTaskType, kOther, taskContent("w", "l", "Kochen", "@andere:fake.test"), 10),
      eventRecord(QStringLiteral("$x1"), kTaskType, kOther, taskContent("x", "e", "Spülen", ""), 11),
      eventRecord(QStringLiteral("$x2"), kTaskType, kOther, taskContent("x", "l", "Spülen", ""), 12),
      // The member renames the owner's list, keeping its mode and creator, then deletes it.
      eventRecord(QStringLiteral("$l3"), kListType, kOther,
                  TodoList{QStringLiteral("l"), QStringLiteral("Umzug"), TodoAssignMode::adminOnly, kMe, 1}.toJson(),
                  13),
      eventRecord(QStringLiteral("$l4"), kListType, kOther, Json{{"id", "l"}, {"deleted", true}}, 14),
  };
  auto store = std::make_shared<TodoRoomStore>(kRoom, room.parts());
  // The capture has to exist before the load, because the line about the skipped record is written
  // while the history is folded.
  backend::testing::DevLogCapture log;
  runTask(store->ensureLoaded());
  // The version that opens the list for everyone and the deletion are passed over, the rename
  // counts.
  ASSERT_TRUE(store->list(QStringLiteral("l")));
  const TodoList list = *store->list(QStringLiteral("l"));
  EXPECT_EQ(list.name, QStringLiteral("Umzug"));
  EXPECT_EQ(list.assignMode, TodoAssignMode::adminOnly);
  EXPECT_EQ(list.createdBy, kMe);
  // The member's assignment is passed over, the member's later edit that keeps the assignee counts.
  EXPECT_EQ(store->tasks().value(QStringLiteral("t")).title, QStringLiteral("Packen jetzt"));
  EXPECT_EQ(store->tasks().value(QStringLiteral("t")).assignedTo, QString());
  // This assignment came from the admin and stands, although the list is admin-only.
  EXPECT_EQ(store->tasks().value(QStringLiteral("u")).assignedTo, kMe);
  EXPECT_FALSE(store->tasks().contains(QStringLiteral("v")));
  // $w2 changes no assignee, but it would bring an assigned task into an admin-only list, which
  // counts as assigning. The task therefore stays on e, where its assignment was allowed.
  EXPECT_EQ(store->tasks().value(QStringLiteral("w")).listId, QStringLiteral("e")) << "no assignment by a move";
  EXPECT_EQ(store->tasks().value(QStringLiteral("w")).assignedTo, QStringLiteral("@andere:fake.test"));
  EXPECT_EQ(store->tasks().value(QStringLiteral("x")).listId, QStringLiteral("l"));
  EXPECT_EQ(store->tasks().value(QStringLiteral("x")).assignedTo, QString());
  EXPECT_TRUE(log.contains(QString::fromUtf8("[Aufgaben] Datensatz $bad übersprungen: \"title\" ist kein Text")));
  // The own user created this list and still may not assign: in admin-only mode the creator's name
  // on the list does not give that right.
  EXPECT_FALSE(store->canAssign(list));
  // One bad record does not stop the room's other records from changing.
  room.add(
      eventRecord(QStringLiteral("$u2"), kTaskType, kMe, taskContent("u", "l", "Fahren um 8", "@ich:fake.test"), 15));
  // The added record reaches the store through the event loop, hence the wait. It is sent by the
  // own user, who may not assign, and counts because it leaves the assignee as it was.
  ASSERT_TRUE(QTest::qWaitFor([&] { return store->tasks().value(QStringLiteral("u")).title.endsWith(u'8'); }));
}

TEST(TodoWrites, CreateSaveToggleAndTheDeletions) {
  ListTestRoom room;
  auto store = std::make_shared<TodoRoomStore>(kRoom, room.parts());
  runTask(store->ensureLoaded());
  // Attached after the load, so that the count below covers the writes alone.
  QSignalSpy revisions(store.get(), &plugins::TimelineRecordStore::revisionChanged);
  const TodoList list = runTask(store->createList(TodoAssignMode::everyone, QStringLiteral("Umzug")));
  EXPECT_TRUE(list.id.startsWith(QStringLiteral("list_")));
  EXPECT_EQ(list.createdBy, kMe);
  const TodoTask first = runTask(store->createTask(list.id, QStringLiteral("Kartons")));
  EXPECT_TRUE(first.id.startsWith(QStringLiteral("task_")));
  EXPECT_EQ(room.sent.last().first, kTaskType);
  EXPECT_EQ(room.sent.last().second, first.toJson());
  // Moves the clock on by 1000 microseconds, one millisecond, so that the second task has a later
  // creation time than the first.
  room.nowMicros += 1000;
  const TodoTask second = runTask(store->createTask(list.id, QStringLiteral("Van mieten")));
  // The copy in first still says open and is not changed by the call; the new state has to be read
  // from the store by id.
  runTask(store->toggleDone(first));
  EXPECT_TRUE(store->tasks().value(first.id).done);
  EXPECT_EQ(store->tasks().value(first.id).doneBy, kMe);
  // The second task is younger, yet it leads, because the first one is now done.
  EXPECT_EQ(store->tasksOf(list.id).constFirst().id, second.id);
  runTask(store->saveList(list.withName(QStringLiteral("Umzug 2"))));
  EXPECT_EQ(store->sortedLists().constFirst().name, QStringLiteral("Umzug 2"));
  // One revision per write: the list, two tasks, the tick and the rename make five.
  EXPECT_EQ(revisions.count(), 5);
  const qsizetype sent = room.sent.size();
  runTask(store->clearDone(list.id));
  // Exactly one record goes out, for the one finished task; the open one is left alone.
  ASSERT_EQ(room.sent.size(), sent + 1);
  // A deletion is a record of the same type that holds just the id and the deleted mark.
  EXPECT_EQ(room.sent.last().second.dump(), R"({"id":")" + first.id.toStdString() + R"(","deleted":true})");
  EXPECT_EQ(revisions.count(), 6);
  runTask(store->deleteTask(second.id));
  EXPECT_TRUE(store->tasksOf(list.id).isEmpty());
  runTask(store->deleteList(list.id));
  EXPECT_EQ(room.sent.last().first, kListType);
  EXPECT_TRUE(store->sortedLists().isEmpty());
  // A refused send leaves the maps as they were.
  room.failSendAt = room.sendAttempts;
  // The next send attempt is set to fail. The error must reach the caller, and the list must not
  // show up in the store, so the maps may change only once the send has succeeded.
  EXPECT_THROW(runTask(store->createList(TodoAssignMode::adminOnly, QStringLiteral("Nie"))), DizError);
  EXPECT_TRUE(store->sortedLists().isEmpty());
}

}  // namespace
}  // namespace diz::testing
