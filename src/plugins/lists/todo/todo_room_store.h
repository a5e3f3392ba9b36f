#pragma once

// The to-do lists of one chat: lists ("com.diz.todo.list") and their tasks ("com.diz.todo.task"),
// each change a full new version, folded from the room's timeline; the orders the screens show,
// when a task is overdue, and the writes, which change the local maps at once after their send
// returned.

#include "plugins/lists/assignable_list_store.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace diz::plugins::lists {

inline const QString kTodoFamily = QStringLiteral("todo");
inline const QString kTodoListType = QStringLiteral("com.diz.todo.list");
inline const QString kTodoTaskType = QStringLiteral("com.diz.todo.task");

enum class TodoAssignMode { everyone, adminOnly };
// Ranked low < normal < high.
enum class TodoPriority { low = 0, normal = 1, high = 2 };

TodoAssignMode todoAssignModeFromText(const QString& text);
QString todoAssignModeText(TodoAssignMode mode);
// "low", "normal", "high"; any other text reads as normal.
TodoPriority todoPriorityFromText(const QString& text);
QString todoPriorityText(TodoPriority priority);

struct TodoList {
  QString id;
  QString name;
  TodoAssignMode assignMode = TodoAssignMode::everyone;
  QString createdBy;
  qint64 createdAt = 0;

  bool isAdminOnly() const { return assignMode == TodoAssignMode::adminOnly; }
  TodoList withName(const QString& newName) const;
  static TodoList fromJson(const Json& content);
  static TodoAssignMode readAssignMode(const Json& content);
  // All five keys, in their order.
  Json toJson() const;
  bool operator==(const TodoList&) const = default;
};

struct TodoTask {
  QString id;
  QString listId;
  QString title;
  QString notes;
  QString assignedTo;
  TodoPriority priority = TodoPriority::normal;
  qint64 dueAt = 0;
  bool done = false;
  QString doneBy;
  qint64 doneAt = 0;
  QString createdBy;
  qint64 createdAt = 0;

  struct Changes {
    std::optional<QString> title{};
    std::optional<QString> notes{};
    std::optional<QString> assignedTo{};
    std::optional<TodoPriority> priority{};
    std::optional<qint64> dueAt{};
    std::optional<bool> done{};
    std::optional<QString> doneBy{};
    std::optional<qint64> doneAt{};
  };
  TodoTask copyWith(const Changes& changes) const;

  // Open, with a due time, and due before `nowMs`.
  bool isOverdue(qint64 nowMs) const;
  // The due time in local time; none without one.
  std::optional<QDateTime> dueDate() const;

  static TodoTask fromJson(const Json& content);
  // All twelve keys, in their order.
  Json toJson() const;
  bool operator==(const TodoTask&) const = default;
};

// Open before done; with a due time before without, the earlier first; higher priority first;
// earlier creation first; then the smaller id.
bool compareTodoTasks(const TodoTask& a, const TodoTask& b);

class TodoRoomStore : public AssignableListStore<TodoList, TodoTask> {
 public:
  using AssignableListStore::mayDeleteList;
  TodoRoomStore(QString roomId, TimelineStoreParts parts);

  // Newest creation first.
  QList<TodoList> sortedLists() const;
  std::optional<TodoList> list(const QString& listId) const;
  QList<TodoTask> tasksOf(const QString& listId) const;
  const QHash<QString, TodoTask>& tasks() const { return children(); }
  bool canAssign(const TodoList& list) const;
  // Whether the task is overdue now (the store's clock).
  bool isOverdue(const TodoTask& task) const { return task.isOverdue(nowMs()); }

  QCoro::Task<TodoList> createList(TodoAssignMode mode, QString name);
  QCoro::Task<TodoTask> createTask(QString listId, QString title);
  QCoro::Task<void> saveTask(TodoTask task);
  QCoro::Task<void> toggleDone(TodoTask task);
  QCoro::Task<void> deleteTask(QString taskId);
  QCoro::Task<void> saveList(TodoList list);
  QCoro::Task<void> deleteList(QString listId);
  QCoro::Task<void> clearDone(QString listId);
};

}  // namespace diz::plugins::lists
