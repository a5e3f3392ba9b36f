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

TodoAssignMode todoAssignModeFromText(const QString& text) {
  return text == QLatin1String("admin_only") ? TodoAssignMode::adminOnly : TodoAssignMode::everyone;
}

QString todoAssignModeText(TodoAssignMode mode) {
  return mode == TodoAssignMode::adminOnly ? QStringLiteral("admin_only") : QStringLiteral("everyone");
}

TodoPriority todoPriorityFromText(const QString& text) {
  if (text == QLatin1String("low")) return TodoPriority::low;
  if (text == QLatin1String("high")) return TodoPriority::high;
  return TodoPriority::normal;
}

QString todoPriorityText(TodoPriority priority) {
  switch (priority) {
    case TodoPriority::low: return QStringLiteral("low");
    case TodoPriority::high: return QStringLiteral("high");
    case TodoPriority::normal: break;
  }
  return QStringLiteral("normal");
}

TodoList TodoList::withName(const QString& newName) const {
  TodoList copy = *this;
  copy.name = newName;
  return copy;
}

TodoAssignMode TodoList::readAssignMode(const Json& content) {
  return todoAssignModeFromText(recordText(content, "assign_mode"));
}

TodoList TodoList::fromJson(const Json& content) {
  TodoList list;
  list.id = recordText(content, "id");
  list.name = recordText(content, "name");
  list.assignMode = readAssignMode(content);
  list.createdBy = recordText(content, "created_by");
  list.createdAt = recordInteger(content, "created_at");
  return list;
}

Json TodoList::toJson() const {
  Json out = Json::object();
  out["id"] = toStdString(id);
  out["name"] = toStdString(name);
  out["assign_mode"] = toStdString(todoAssignModeText(assignMode));
  out["created_by"] = toStdString(createdBy);
  out["created_at"] = createdAt;
  return out;
}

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

bool TodoTask::isOverdue(qint64 nowMs) const { return !done && dueAt != 0 && dueAt < nowMs; }

std::optional<QDateTime> TodoTask::dueDate() const {
  if (dueAt == 0) return std::nullopt;
  return QDateTime::fromMSecsSinceEpoch(dueAt).toLocalTime();
}

bool compareTodoTasks(const TodoTask& a, const TodoTask& b) {
  if (a.done != b.done) return !a.done;
  const bool aDue = a.dueAt != 0;
  const bool bDue = b.dueAt != 0;
  if (aDue != bDue) return aDue;
  if (aDue && a.dueAt != b.dueAt) return a.dueAt < b.dueAt;
  if (a.priority != b.priority) return a.priority > b.priority;
  if (a.createdAt != b.createdAt) return a.createdAt < b.createdAt;
  return a.id < b.id;
}

TodoRoomStore::TodoRoomStore(QString roomId, TimelineStoreParts parts)
    : AssignableListStore(std::move(roomId), std::move(parts), todoOptions(),
                          Types{kTodoListType, kTodoTaskType, QStringLiteral("[Aufgaben] ")}) {}

QList<TodoList> TodoRoomStore::sortedLists() const {
  QList<TodoList> out = m_lists.values();
  std::stable_sort(out.begin(), out.end(),
                   [](const TodoList& a, const TodoList& b) { return a.createdAt > b.createdAt; });
  return out;
}

std::optional<TodoList> TodoRoomStore::list(const QString& listId) const {
  const auto it = m_lists.constFind(listId);
  if (it == m_lists.cend()) return std::nullopt;
  return it.value();
}

QList<TodoTask> TodoRoomStore::tasksOf(const QString& listId) const {
  QList<TodoTask> out;
  for (const TodoTask& task : m_children) {
    if (task.listId == listId) out.append(task);
  }
  std::sort(out.begin(), out.end(), compareTodoTasks);
  return out;
}

bool TodoRoomStore::canAssign(const TodoList& list) const { return !list.isAdminOnly() || isOwnAdmin(); }

QCoro::Task<TodoList> TodoRoomStore::createList(TodoAssignMode mode, QString name) {
  const backend::LifetimeGuard guard = lifetimeGuard();
  TodoList list;
  list.id = makeRecordId(QStringLiteral("list"));
  list.name = std::move(name);
  list.assignMode = mode;
  list.createdBy = currentUserId();
  list.createdAt = nowMs();
  co_await sendEvent(kTodoListType, list.toJson());
  guard.check();
  m_lists.insert(list.id, list);
  bumpRevision();
  co_return list;
}

QCoro::Task<TodoTask> TodoRoomStore::createTask(QString listId, QString title) {
  const backend::LifetimeGuard guard = lifetimeGuard();
  TodoTask task;
  task.id = makeRecordId(QStringLiteral("task"));
  task.listId = std::move(listId);
  task.title = std::move(title);
  task.createdBy = currentUserId();
  task.createdAt = nowMs();
  co_await sendEvent(kTodoTaskType, task.toJson());
  guard.check();
  m_children.insert(task.id, task);
  bumpRevision();
  co_return task;
}

QCoro::Task<void> TodoRoomStore::saveTask(TodoTask task) {
  const backend::LifetimeGuard guard = lifetimeGuard();
  co_await sendEvent(kTodoTaskType, task.toJson());
  guard.check();
  m_children.insert(task.id, task);
  bumpRevision();
}

QCoro::Task<void> TodoRoomStore::toggleDone(TodoTask task) {
  const backend::LifetimeGuard guard = lifetimeGuard();
  TodoTask::Changes changes;
  if (task.done) {
    changes.done = false;
    changes.doneBy = QString();
    changes.doneAt = 0;
  } else {
    changes.done = true;
    changes.doneBy = currentUserId();
    changes.doneAt = nowMs();
  }
  co_await saveTask(task.copyWith(changes));
}

QCoro::Task<void> TodoRoomStore::deleteTask(QString taskId) {
  const backend::LifetimeGuard guard = lifetimeGuard();
  co_await sendTombstone(kTodoTaskType, taskId);
  guard.check();
  m_children.remove(taskId);
  bumpRevision();
}

QCoro::Task<void> TodoRoomStore::saveList(TodoList list) {
  const backend::LifetimeGuard guard = lifetimeGuard();
  co_await sendEvent(kTodoListType, list.toJson());
  guard.check();
  m_lists.insert(list.id, list);
  bumpRevision();
}

QCoro::Task<void> TodoRoomStore::deleteList(QString listId) {
  const backend::LifetimeGuard guard = lifetimeGuard();
  const QList<TodoTask> ofList = tasksOf(listId);
  for (const TodoTask& task : ofList) {
    co_await sendTombstone(kTodoTaskType, task.id);
    guard.check();
    m_children.remove(task.id);
  }
  co_await sendTombstone(kTodoListType, listId);
  guard.check();
  m_lists.remove(listId);
  bumpRevision();
}

QCoro::Task<void> TodoRoomStore::clearDone(QString listId) {
  const backend::LifetimeGuard guard = lifetimeGuard();
  const QList<TodoTask> ofList = tasksOf(listId);
  for (const TodoTask& task : ofList) {
    if (!task.done) continue;
    co_await sendTombstone(kTodoTaskType, task.id);
    guard.check();
    m_children.remove(task.id);
  }
  bumpRevision();
}

}  // namespace diz::plugins::lists
