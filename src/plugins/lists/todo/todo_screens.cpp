/*
 * Drives the to-do screens: it turns the room store's lists and tasks into row maps for the views
 * and turns user actions into store writes. Both list screens rebuild their rows in draw() from
 * the store's current content, so an action does not edit rows itself. An action usually looks up
 * its task or list, captures copies in a write function and runs that as a detached coroutine.
 * Code that needs the screen after an await checks a QPointer first, since the screen may be gone
 * by then. The task editor stands apart: it only holds input, which reaches the store through
 * applyEdit on the list screen.
 */
#include "plugins/lists/todo/todo_screens.h"

#include "backend/base/detached_task.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "people/rooms/room_names.h"
#include "plugins/lists/todo/todo_texts.h"
#include "ui/navigation.h"
#include "ui/snack_bar.h"

#include <QDateTime>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace diz::plugins::lists {

namespace {

const char* const kListScreen = "qrc:/Vynora/Lists/qml/TodoListScreen.qml";
const QString kLoadFailure = QStringLiteral("Aufgabenlisten in ");

TodoPriority priorityOf(int value) {
  return static_cast<TodoPriority>(
      std::clamp(value, static_cast<int>(TodoPriority::low), static_cast<int>(TodoPriority::high)));
}

}  // namespace

// --- the overview ---

TodoPluginController::TodoPluginController(QObject* parent)
    : AssignableListScreen(parent),
      AssignableListStoreHold(this, kTodoFamily, kLoadFailure, [this] { redraw(); }),
      m_rows({"key", "name", "countLine", "hasOpen", "overdueLine", "adminOnly"}) {}

// Without a store the row list stays empty, which clears the cards. Two open tasks, one of them
// past its due time, and one done task give open 2, done 1, overdue 1: an overdue task is counted
// as open too, and a done one is never overdue.
void TodoPluginController::draw() {
  QList<QVariantMap> rows;
  if (m_binding.store()) {
    // Read once, so that every card of this redraw is judged against the same moment.
    const qint64 now = m_binding.store()->nowMs();
    for (const TodoList& list : m_binding.store()->sortedLists()) {
      int open = 0;
      int done = 0;
      int overdue = 0;
      for (const TodoTask& task : m_binding.store()->tasksOf(list.id)) {
        if (task.done) {
          ++done;
        } else {
          ++open;
        }
        if (task.isOverdue(now)) ++overdue;
      }
      rows.append(QVariantMap{
          {QStringLiteral("key"), list.id},
          {QStringLiteral("name"), list.name},
          {QStringLiteral("countLine"), todoCountLine(open, done)},
          {QStringLiteral("hasOpen"), open > 0},
          {QStringLiteral("overdueLine"), todoOverdueLine(overdue)},
          {QStringLiteral("adminOnly"), list.isAdminOnly()},
      });
    }
  }
  m_rows.setRows(rows);
}

bool TodoPluginController::canCreate(const QString& name) { return canCreateTodoList(name); }
QString TodoPluginController::modeTitle(bool adminOnly) { return todoModeTitle(adminOnly); }
QString TodoPluginController::modeSubtitle(bool adminOnly) { return todoModeSubtitle(adminOnly); }

void TodoPluginController::createList(const QString& name, bool adminOnly) {
  backend::startDetached(runCreateList(name, adminOnly));
}

// The parameters are values because the coroutine can outlive the call that started it, and
// references to the caller's strings would dangle. The result is empty for a blank name, without a
// store and after a failed write.
QCoro::Task<std::optional<QString>> TodoPluginController::runCreateList(QString name, bool adminOnly) {
  // The store stays while the write runs, even when the screen goes.
  std::shared_ptr<TodoRoomStore> store = m_binding.store();
  const QString trimmed = name.trimmed();
  if (!store || trimmed.isEmpty()) co_return std::nullopt;
  const TodoAssignMode mode = adminOnly ? TodoAssignMode::adminOnly : TodoAssignMode::everyone;
  // The action below returns nothing, so the new id comes back through this shared box. Sharing it
  // also keeps the box valid for as long as the action exists.
  auto created = std::make_shared<std::optional<QString>>();
  // A coroutine lambda reads its captures from the closure object, not from its own frame, so the
  // closure must live until the coroutine ends. Capturing the store pointer by value gives the
  // write its own hold on the store.
  std::function<QCoro::Task<void>()> action = [store, mode, trimmed, created]() -> QCoro::Task<void> {
    QCoro::Task<TodoList> creating = store->createList(mode, trimmed);
    const TodoList list = co_await std::move(creating);
    *created = list.id;
  };
  // Taken before the await, because afterwards this may already be destroyed; the pointer then
  // reads as null.
  QPointer<TodoPluginController> screen(this);
  QCoro::Task<bool> reporting = ui::runReportingErrors(QPointer<QObject>(this), std::move(action));
  const bool done = co_await std::move(reporting);
  if (!done || !*created) co_return std::nullopt;
  // Only the opening depends on the screen. When it is gone the list has still been created, and
  // its id is still returned.
  if (screen) screen->openList(**created);
  co_return std::as_const(*created);
}

void TodoPluginController::openList(const QString& listId) {
  // Emitted before the navigation lookup, so listeners hear of the request even where no
  // Navigation is found and no page is pushed.
  emit listOpened(listId);
  ui::Navigation* navigation = ui::Navigation::of(this);
  if (!navigation) return;
  navigation->pushPage(QUrl(QString::fromLatin1(kListScreen)),
                       {{QStringLiteral("roomId"), m_roomId}, {QStringLiteral("listId"), listId}});
}

// --- one list ---

TodoListController::TodoListController(QObject* parent)
    : AssignableListScreen(parent),
      AssignableListStoreHold(this, kTodoFamily, kLoadFailure, [this] { redraw(); }),
      m_nameOf([](const QString& roomId, const QString& userId) { return rooms::memberDisplayName(roomId, userId); }),
      m_membersOf([](QString roomId) -> QCoro::Task<QList<backend::DizUser>> {
        // The lambda captures nothing, so the running coroutine does not depend on the function
        // object, which setMembersOf may replace meanwhile. An exception from the load passes
        // through the co_await to runAssignTask, which catches it.
        QCoro::Task<QList<backend::DizUser>> loading =
            backend::DizBackend::instance().roomsFacade().loadMembersOrFail(std::move(roomId));
        QList<backend::DizUser> members = co_await std::move(loading);
        co_return members;
      }),
      m_rows(
          {"key", "title", "notes", "done", "high", "priority", "dueAt", "dueText", "overdue", "assignee", "doneBy"}),
      m_assignees({"key", "userId", "label", "chosen", "nobody"}) {}

// The new id is stored before the redraw because draw() looks up the list and its tasks by
// m_listId.
void TodoListController::setListId(const QString& listId) {
  if (listId == m_listId) return;
  m_listId = listId;
  emit listIdChanged();
  redraw();
}

QString TodoListController::ownId() const { return m_binding.store() ? m_binding.store()->currentUserId() : QString(); }

// Falls back to the raw user id when setNameOf was given an empty function.
QString TodoListController::nameOf(const QString& userId) const {
  return m_nameOf ? m_nameOf(m_roomId, userId) : userId;
}

// Searches the tasks of the whole room, not just those of the shown list. The result is a copy, so
// a write can hold it across an await while the store's map changes.
std::optional<TodoTask> TodoListController::taskOf(const QString& taskId) const {
  if (!m_binding.store()) return std::nullopt;
  const auto it = m_binding.store()->tasks().constFind(taskId);
  if (it == m_binding.store()->tasks().cend()) return std::nullopt;
  return it.value();
}

void TodoListController::draw() {
  // Looked up anew at each draw. A list that has vanished from the store leaves this empty, which
  // makes deleted() true and name() empty, and the rows below are cleared.
  m_list = m_binding.store() ? m_binding.store()->list(m_listId) : std::nullopt;
  m_ownOpen = 0;
  m_done = 0;
  QList<QVariantMap> rows;
  if (m_binding.store() && m_list) {
    const QString own = ownId();
    const qint64 now = m_binding.store()->nowMs();
    for (const TodoTask& task : m_binding.store()->tasksOf(m_listId)) {
      // Unassigned tasks have an empty assignedTo. Without the check for an empty own id, they
      // would all count as the user's own whenever that id is unknown.
      const bool mine = !own.isEmpty() && task.assignedTo == own;
      if (task.done) ++m_done;
      if (mine && !task.done) ++m_ownOpen;
      // The filter comes after the counting, so both counters cover the whole list. With two open
      // tasks of the user, one done task and three open ones of others, m_ownOpen is 2 and m_done
      // is 1 whether the filter is on or off.
      if (m_onlyMine && !mine) continue;
      QString assignee;
      // The chip stays empty for an unassigned task, so nameOf is never asked about an empty id
      // here.
      if (!task.assignedTo.isEmpty()) assignee = todoAssigneeChip(task.assignedTo == own, nameOf(task.assignedTo));
      QString doneBy;
      // An open task shows no such chip, even if its record still carries a doneBy.
      if (task.done && !task.doneBy.isEmpty()) doneBy = todoDoneByChip(task.doneBy == own, nameOf(task.doneBy));
      rows.append(QVariantMap{
          {QStringLiteral("key"), task.id},
          {QStringLiteral("title"), task.title},
          {QStringLiteral("notes"), task.notes},
          {QStringLiteral("done"), task.done},
          {QStringLiteral("high"), !task.done && task.priority == TodoPriority::high},
          {QStringLiteral("priority"), static_cast<int>(task.priority)},
          {QStringLiteral("dueAt"), task.dueAt},
          {QStringLiteral("dueText"), todoDueChip(task.dueAt)},
          {QStringLiteral("overdue"), task.isOverdue(now)},
          {QStringLiteral("assignee"), assignee},
          {QStringLiteral("doneBy"), doneBy},
      });
    }
  }
  m_rows.setRows(rows);
}

void TodoListController::setOnlyMine(bool onlyMine) {
  if (onlyMine == m_onlyMine) return;
  m_onlyMine = onlyMine;
  redraw();
}

QString TodoListController::filterLabel() const { return todoOnlyMineLabel(m_ownOpen); }
QString TodoListController::emptyText() const { return todoEmptyText(m_onlyMine); }
QList<QVariantMap> TodoListController::menuItems() const {
  // The second argument is true only when list and store are both present and the store allows the
  // deletion; the order of the tests guards the dereferences. m_done includes done tasks that the
  // filter hides.
  return todoMenuItems(m_done, m_list && m_binding.store() && m_binding.store()->mayDeleteList(*m_list));
}

QVariantList TodoListController::menuItemsList() const {
  QVariantList items;
  // Repacked one by one because the QML property is declared as QVariantList.
  for (const QVariantMap& item : menuItems()) items.append(item);
  return items;
}

void TodoListController::setAddText(const QString& text) {
  // Stops an unchanged text from being announced again, which a two-way binding with the input
  // field could otherwise send back and forth.
  if (text == m_addText) return;
  m_addText = text;
  emit addTextChanged();
}

QString TodoListController::deleteMessage() const { return todoDeleteListMessage(name()); }

void TodoListController::addTask() { backend::startDetached(runAddTask()); }

QCoro::Task<bool> TodoListController::runAddTask() {
  // Copied out before the field is cleared below, which empties m_addText.
  const QString title = m_addText.trimmed();
  if (title.isEmpty() || !m_binding.store()) co_return false;
  // The row is cleared first; after a failure the text does not come back.
  setAddText(QString());
  // The list id is captured now, so the task goes to the list that was shown when the user
  // confirmed, even if setListId is called while the write runs.
  std::function<QCoro::Task<void>(TodoRoomStore&)> write = [listId = m_listId,
                                                            title](TodoRoomStore& store) -> QCoro::Task<void> {
    QCoro::Task<TodoTask> creating = store.createTask(listId, title);
    co_await std::move(creating);
  };
  QCoro::Task<bool> writing = runWrite(std::move(write));
  const bool done = co_await std::move(writing);
  co_return done;
}

void TodoListController::toggleDone(const QString& taskId) {
  const std::optional<TodoTask> task = taskOf(taskId);
  if (!task) return;
  // Captures the task as found, still in its old state; the store's toggleDone works out the new
  // state from it.
  std::function<QCoro::Task<void>(TodoRoomStore&)> write = [task = *task](TodoRoomStore& store) -> QCoro::Task<void> {
    QCoro::Task<void> toggling = store.toggleDone(task);
    co_await std::move(toggling);
  };
  backend::startDetached(runWrite(std::move(write)));
}

void TodoListController::applyEdit(const QString& taskId, const QString& title, const QString& note, int priority,
                                   double dueAt, bool deleteRequest) {
  // QML passes the time as a double. Whole milliseconds up to 2^53 are exact in it, far beyond any
  // practical due date, and the cast drops a fraction.
  backend::startDetached(runApplyEdit(taskId, title, note, priority, static_cast<qint64>(dueAt), deleteRequest));
}

QCoro::Task<bool> TodoListController::runApplyEdit(QString taskId, QString title, QString note, int priority,
                                                   qint64 dueAt, bool deleteRequest) {
  const std::optional<TodoTask> task = taskOf(taskId);
  if (!task) co_return false;
  std::function<QCoro::Task<void>(TodoRoomStore&)> write;
  // Decided before the title is looked at, so a task can be deleted even when the editor's title
  // field is blank.
  if (deleteRequest) {
    write = [taskId](TodoRoomStore& store) -> QCoro::Task<void> {
      QCoro::Task<void> deleting = store.deleteTask(taskId);
      co_await std::move(deleting);
    };
  } else {
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty()) {
      ui::showSnack(QPointer<QObject>(this), todoBlankTitleRefusal());
      co_return false;
    }
    // Only the fields set here come from the editor. Assignee, done state and creation data are
    // taken from the task as the store has it now, not from when the editor was opened.
    TodoTask::Changes changes;
    changes.title = trimmed;
    changes.notes = note.trimmed();
    changes.priority = priorityOf(priority);
    // A negative time becomes 0, which means no due time: -5 gives 0, while 5000 stays 5000.
    changes.dueAt = std::max<qint64>(0, dueAt);
    write = [changed = task->copyWith(changes)](TodoRoomStore& store) -> QCoro::Task<void> {
      QCoro::Task<void> saving = store.saveTask(changed);
      co_await std::move(saving);
    };
  }
  QCoro::Task<bool> writing = runWrite(std::move(write));
  const bool done = co_await std::move(writing);
  co_return done;
}

void TodoListController::assignTask(const QString& taskId) { backend::startDetached(runAssignTask(taskId)); }

// Works in two stages around the member load. Task, list and right are checked before it, so a
// refusal needs no loading; the rows are built after it from the local copy of the task. Returns
// true only when the sheet has been asked for.
QCoro::Task<bool> TodoListController::runAssignTask(QString taskId) {
  const std::optional<TodoTask> task = taskOf(taskId);
  if (!task || !m_list || !m_binding.store()) co_return false;
  if (!m_binding.store()->canAssign(*m_list)) {
    ui::showSnack(QPointer<QObject>(this), todoAssignRefusal());
    co_return false;
  }
  QPointer<TodoListController> screen(this);
  const QString own = ownId();
  QList<backend::DizUser> members;
  // Holds the error until the screen has been checked, because showing it needs this, which may be
  // gone by the time the load fails.
  std::exception_ptr failure;
  try {
    QCoro::Task<QList<backend::DizUser>> loading = m_membersOf(m_roomId);
    members = co_await std::move(loading);
  } catch (...) {
    failure = std::current_exception();
  }
  // Must stay ahead of everything below: both the error message and the rows use members of the
  // screen.
  if (!screen) co_return false;
  if (failure) {
    ui::showErrorSnack(QPointer<QObject>(this), failure);
    co_return false;
  }
  // The first row stands for no assignee, and its empty userId is what chooseAssignee takes to
  // unassign. Its chosen flag is false even when the task has no assignee.
  QList<QVariantMap> rows{{{QStringLiteral("key"), QStringLiteral("nobody")},
                           {QStringLiteral("userId"), QString()},
                           {QStringLiteral("label"), todoNobodyLabel()},
                           {QStringLiteral("chosen"), false},
                           {QStringLiteral("nobody"), true}}};
  for (const backend::DizUser& member : members) {
    // Only joined members are offered. If the current assignee is not among them, no row is marked
    // as chosen.
    if (member.membership != backend::DizMembership::join) continue;
    rows.append(QVariantMap{
        {QStringLiteral("key"), QStringLiteral("member:") + member.userId},
        {QStringLiteral("userId"), member.userId},
        {QStringLiteral("label"), todoMemberLabel(!own.isEmpty() && member.userId == own,
                                                  member.displayName.value_or(QString()), member.userId)},
        {QStringLiteral("chosen"), !task->assignedTo.isEmpty() && member.userId == task->assignedTo},
        {QStringLiteral("nobody"), false},
    });
  }
  // Rows, task id and heading are all in place before the two signals, and assignSheetReady comes
  // last, so the sheet opens with its content filled.
  m_assignees.setRows(rows);
  m_sheetTaskId = taskId;
  m_sheetHeading = todoAssignHeading(task->title);
  emit sheetChanged();
  emit assignSheetReady();
  co_return true;
}

void TodoListController::chooseAssignee(const QString& taskId, const QString& userId) {
  // Looked up again at the moment of choice. Changes that reached the store while the sheet was
  // open are kept, where a copy from its opening would overwrite them.
  const std::optional<TodoTask> task = taskOf(taskId);
  if (!task) return;
  TodoTask::Changes changes;
  // Empty text is still a set value for copyWith, so it clears the assignee instead of leaving the
  // old one.
  changes.assignedTo = userId;
  std::function<QCoro::Task<void>(TodoRoomStore&)> write =
      [changed = task->copyWith(changes)](TodoRoomStore& store) -> QCoro::Task<void> {
    QCoro::Task<void> saving = store.saveTask(changed);
    co_await std::move(saving);
  };
  backend::startDetached(runWrite(std::move(write)));
}

// A blank name is dropped without a message. Otherwise a full copy of the list from the last draw
// is saved with just the name replaced.
void TodoListController::renameList(const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty() || !m_list) return;
  std::function<QCoro::Task<void>(TodoRoomStore&)> write =
      [renamed = m_list->withName(trimmed)](TodoRoomStore& store) -> QCoro::Task<void> {
    QCoro::Task<void> saving = store.saveList(renamed);
    co_await std::move(saving);
  };
  backend::startDetached(runWrite(std::move(write)));
}

// Passes only the list id; the store gathers the tasks itself. The filter on this screen therefore
// has no influence, and done tasks of other members are included while only the user's own are
// shown.
void TodoListController::clearDone() {
  if (!m_list) return;
  std::function<QCoro::Task<void>(TodoRoomStore&)> write = [listId =
                                                                m_listId](TodoRoomStore& store) -> QCoro::Task<void> {
    QCoro::Task<void> clearing = store.clearDone(listId);
    co_await std::move(clearing);
  };
  backend::startDetached(runWrite(std::move(write)));
}

void TodoListController::deleteList() { backend::startDetached(runDeleteList()); }

QCoro::Task<bool> TodoListController::runDeleteList() {
  if (!m_list) co_return false;
  QPointer<TodoListController> screen(this);
  std::function<QCoro::Task<void>(TodoRoomStore&)> write = [listId =
                                                                m_listId](TodoRoomStore& store) -> QCoro::Task<void> {
    QCoro::Task<void> deleting = store.deleteList(listId);
    co_await std::move(deleting);
  };
  QCoro::Task<bool> writing = runWrite(std::move(write));
  const bool done = co_await std::move(writing);
  // Emitted only after a successful write and only if the screen still exists. After a failure the
  // screen stays open, and the caller gets false.
  if (done && screen) emit screen->finished();
  co_return done;
}

// --- the task editor ---

TodoTaskEditorController::TodoTaskEditorController(QObject* parent) : QObject(parent) {}

// Sets the fields directly instead of through the setters, so listeners get one changed() when all
// four values belong to the same task. Out-of-range input is corrected as in applyEdit: priority 9
// becomes 2, and a negative due time becomes 0.
void TodoTaskEditorController::load(const QString& title, const QString& note, int priority, double dueAt) {
  m_title = title;
  m_note = note;
  m_priority = static_cast<int>(priorityOf(priority));
  m_dueAt = std::max<qint64>(0, static_cast<qint64>(dueAt));
  emit changed();
}

// Keeps the text exactly as typed. Trimming happens when the edit is applied; doing it here would
// remove a space while the user is still between two words.
void TodoTaskEditorController::setTitle(const QString& title) {
  if (title == m_title) return;
  m_title = title;
  emit changed();
}

void TodoTaskEditorController::setNote(const QString& note) {
  if (note == m_note) return;
  m_note = note;
  emit changed();
}

void TodoTaskEditorController::setPriority(int priority) {
  // Clamped before the comparison, so 5 on top of a current 2 counts as unchanged and sends no
  // signal.
  const int chosen = static_cast<int>(priorityOf(priority));
  if (chosen == m_priority) return;
  m_priority = chosen;
  emit changed();
}

QString TodoTaskEditorController::dueText() const { return todoEditorDueText(m_dueAt); }
QStringList TodoTaskEditorController::priorityLabels() const { return todoPriorityLabels(); }

QString TodoTaskEditorController::pickInitial() const {
  // This and the next two getters work out the range on each read from the current due time and
  // today's date, so there is no stored range to keep in step with m_dueAt.
  return todoDueRange(m_dueAt, QDate::currentDate()).initial.toString(Qt::ISODate);
}
QString TodoTaskEditorController::pickFirst() const {
  return todoDueRange(m_dueAt, QDate::currentDate()).first.toString(Qt::ISODate);
}
QString TodoTaskEditorController::pickLast() const {
  return todoDueRange(m_dueAt, QDate::currentDate()).last.toString(Qt::ISODate);
}

void TodoTaskEditorController::pickDay(int year, int month, int day) {
  // QDate counts months from 1, whereas a JavaScript Date counts from 0, so the caller has to pass
  // 1 for January. An impossible day such as 30 February is invalid and leaves the old due time in
  // place.
  const QDate chosen(year, month, day);
  if (!chosen.isValid()) return;
  m_dueAt = todoDueTimeOf(chosen);
  emit changed();
}

void TodoTaskEditorController::clearDue() {
  // 0 already means no due time, so clearing twice sends no second signal.
  if (m_dueAt == 0) return;
  m_dueAt = 0;
  emit changed();
}

}  // namespace diz::plugins::lists

#include "moc_todo_screens.cpp"  // NOLINT(bugprone-suspicious-include): moc output
