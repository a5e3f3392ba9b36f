/*
 * Converts to-do lists and tasks between JSON records and value types, decides their order and
 * overdue state, and fits them to the shared list store of one room. Reads go through the store's
 * lookup helpers and hand back values. A write takes or builds a complete task or list and passes
 * it on to a send helper of the base class. A change therefore starts from an existing value,
 * through withName or copyWith, so that the untouched fields travel along. In both the times and
 * the JSON, 0 stands for no due time.
 */
#include "plugins/lists/todo/todo_room_store.h"

#include "base/text.h"

#include <algorithm>

namespace diz::plugins::lists {

namespace {

TimelineStoreOptions todoOptions() {
  TimelineStoreOptions options;
  options.historyLogLine = QStringLiteral("[Aufgaben] Verlauf unvollständig: ");
  options.coalesceRebuilds = true;
  return options;
}

}  // namespace

TodoAssignMode todoAssignModeFromText(const QString& text) { return assignModeFromText<TodoAssignMode>(text); }

QString todoAssignModeText(TodoAssignMode mode) { return assignModeText(mode); }

// The match is exact and case-sensitive: "high" gives high, while "High", an empty text or an
// unknown word gives normal.
TodoPriority todoPriorityFromText(const QString& text) {
  if (text == QLatin1String("low")) return TodoPriority::low;
  if (text == QLatin1String("high")) return TodoPriority::high;
  return TodoPriority::normal;
}

QString todoPriorityText(TodoPriority priority) {
  // There is no default label, so compilers that check enum switches can point here when a
  // priority is added. A value outside the enum falls through to "normal".
  switch (priority) {
    case TodoPriority::low: return QStringLiteral("low");
    case TodoPriority::high: return QStringLiteral("high");
    case TodoPriority::normal: break;
  }
  return QStringLiteral("normal");
}

// Id, creator and creation time stay, so saving the copy is a new version of the same list and not
// a second list.
TodoList TodoList::withName(const QString& newName) const {
  TodoList copy = *this;
  copy.name = newName;
  return copy;
}

TodoAssignMode TodoList::readAssignMode(const Json& content) {
  return todoAssignModeFromText(recordText(content, "assign_mode"));
}

TodoList TodoList::fromJson(const Json& content) { return assignableListFromJson<TodoList>(content); }

Json TodoList::toJson() const { return assignableListToJson(*this); }

TodoTask TodoTask::fromJson(const Json& content) {
  TodoTask task;
  task.id = recordText(content, "id");
  task.listId = recordText(content, "list_id");
  task.title = recordText(content, "title");
  task.notes = recordText(content, "notes");
  task.assignedTo = recordText(content, "assigned_to");
  task.priority = todoPriorityFromText(recordText(content, "priority"));
  task.dueAt = recordInteger(content, "due_at");
  task.done = recordFlag(content, "done");
  task.doneBy = recordText(content, "done_by");
  task.doneAt = recordInteger(content, "done_at");
  task.createdBy = recordText(content, "created_by");
  task.createdAt = recordInteger(content, "created_at");
  return task;
}

Json TodoTask::toJson() const {
  Json out = Json::object();
  out["id"] = toStdString(id);
  out["list_id"] = toStdString(listId);
  out["title"] = toStdString(title);
  out["notes"] = toStdString(notes);
  out["assigned_to"] = toStdString(assignedTo);
  out["priority"] = toStdString(todoPriorityText(priority));
  out["due_at"] = dueAt;
  out["done"] = done;
  out["done_by"] = toStdString(doneBy);
  out["done_at"] = doneAt;
  out["created_by"] = toStdString(createdBy);
  out["created_at"] = createdAt;
  return out;
}

// An unset optional keeps the old value, while a set one wins even when it is empty or 0:
// assignedTo set to empty text unassigns the task, and dueAt set to 0 removes the due time. Id,
// list and creation data have no entry in Changes and cannot be altered this way.
TodoTask TodoTask::copyWith(const Changes& changes) const {
  TodoTask copy = *this;
  if (changes.title) copy.title = *changes.title;
  if (changes.notes) copy.notes = *changes.notes;
  if (changes.assignedTo) copy.assignedTo = *changes.assignedTo;
  if (changes.priority) copy.priority = *changes.priority;
  if (changes.dueAt) copy.dueAt = *changes.dueAt;
  if (changes.done) copy.done = *changes.done;
  if (changes.doneBy) copy.doneBy = *changes.doneBy;
  if (changes.doneAt) copy.doneAt = *changes.doneAt;
  return copy;
}

// The comparison is strict: with dueAt 1000 the task is not overdue at 1000 but is at 1001.
// Without the test against 0, a task with no due time would count as overdue since the epoch.
bool TodoTask::isOverdue(qint64 nowMs) const { return !done && dueAt != 0 && dueAt < nowMs; }

std::optional<QDateTime> TodoTask::dueDate() const {
  if (dueAt == 0) return std::nullopt;
  return QDateTime::fromMSecsSinceEpoch(dueAt).toLocalTime();
}

// Each test decides only when the two differ. An open low task due at 100 comes before an open
// high one due at 200, because the due time is compared before the priority. The id at the end
// gives tasks with equal fields a fixed order, so rows do not swap between redraws.
bool compareTodoTasks(const TodoTask& a, const TodoTask& b) {
  if (a.done != b.done) return !a.done;
  const bool aDue = a.dueAt != 0;
  const bool bDue = b.dueAt != 0;
  if (aDue != bDue) return aDue;
  // Past the check above both tasks have a due time or neither has, so testing aDue alone is
  // enough.
  if (aDue && a.dueAt != b.dueAt) return a.dueAt < b.dueAt;
  if (a.priority != b.priority) return a.priority > b.priority;
  if (a.createdAt != b.createdAt) return a.createdAt < b.createdAt;
  return a.id < b.id;
}

TodoRoomStore::TodoRoomStore(QString roomId, TimelineStoreParts parts)
    : AssignableListStore(std::move(roomId), std::move(parts), todoOptions(),
                          Types{kTodoListType, kTodoTaskType, QStringLiteral("[Aufgaben] ")}) {}

QList<TodoList> TodoRoomStore::sortedLists() const { return listsNewestFirstOf(); }

std::optional<TodoList> TodoRoomStore::list(const QString& listId) const { return listOf(listId); }

QList<TodoTask> TodoRoomStore::tasksOf(const QString& listId) const { return childrenOfList(listId, compareTodoTasks); }

bool TodoRoomStore::canAssign(const TodoList& list) const { return mayAssignIn(list); }

QCoro::Task<TodoList> TodoRoomStore::createList(TodoAssignMode mode, QString name) {
  return sendNewList(mode, std::move(name));
}

QCoro::Task<TodoTask> TodoRoomStore::createTask(QString listId, QString title) {
  TodoTask task;
  task.id = makeRecordId(QStringLiteral("task"));
  task.listId = std::move(listId);
  task.title = std::move(title);
  task.createdBy = currentUserId();
  task.createdAt = nowMs();
  return sendNewChild(std::move(task));
}

QCoro::Task<void> TodoRoomStore::saveTask(TodoTask task) { return sendChild(std::move(task)); }

QCoro::Task<void> TodoRoomStore::toggleDone(TodoTask task) { co_await saveTask(doneToggled(task)); }

QCoro::Task<void> TodoRoomStore::deleteTask(QString taskId) { return sendChildTombstone(std::move(taskId)); }

QCoro::Task<void> TodoRoomStore::saveList(TodoList list) { return sendList(std::move(list)); }

QCoro::Task<void> TodoRoomStore::deleteList(QString listId) {
  // Collected before listId is moved from. Inside the call below, the order in which the arguments
  // are evaluated would not be fixed, and the lookup could see an emptied id.
  QList<TodoTask> ofList = tasksOf(listId);
  return sendListTombstone(std::move(listId), std::move(ofList));
}

// Passes the tasks of the list unfiltered, open ones included. Awaiting here instead of returning
// the task keeps the temporary list alive until the send is over.
QCoro::Task<void> TodoRoomStore::clearDone(QString listId) { co_await sendDoneTombstones(tasksOf(listId)); }

}  // namespace diz::plugins::lists
