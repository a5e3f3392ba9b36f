#pragma once

// The controllers of the to-do screens over the room's TodoRoomStore: the overview of the lists
// ("Aufgaben") with the new-list dialog, one list with its tasks, filter, input row, assign sheet
// and menu, and the task editor's working state. The overview and the list are assignable list
// screens (`assignable_list_screen.h`, as the shopping screens): each redraws on every revision
// of the store, so other members' changes show as they arrive; the rows change only where they
// differ. A failed write shows its user text in the snack bar.

#include "backend/base/backend_models.h"
#include "backend/base/lifetime_token.h"
#include "plugins/framework/screens/keyed_row_model.h"
#include "plugins/lists/assignable_list_screen.h"
#include "plugins/lists/todo/todo_room_store.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QDate>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

namespace diz::plugins::lists {

// "Aufgaben": a card per list, newest first, with its counts; the new-list dialog's rule and the
// create write, after which the new list opens.
class TodoPluginController : public diz::plugins::lists::AssignableListScreen,
                             public diz::plugins::lists::AssignableListStoreHold<TodoRoomStore> {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  // Per list: "key" (the list id), "name", "countLine", "hasOpen", "overdueLine", "adminOnly".
  Q_PROPERTY(diz::plugins::KeyedRowModel* lists READ lists CONSTANT)

 public:
  explicit TodoPluginController(QObject* parent = nullptr);

  KeyedRowModel* lists() { return &m_rows; }

  // The new-list dialog: "Anlegen" only with a name that is not blank; the two choices' texts.
  Q_INVOKABLE static bool canCreate(const QString& name);
  Q_INVOKABLE static QString modeTitle(bool adminOnly);
  Q_INVOKABLE static QString modeSubtitle(bool adminOnly);
  // Creates the list with the trimmed name, then opens it.
  Q_INVOKABLE void createList(const QString& name, bool adminOnly);
  // Pushes the list's screen.
  Q_INVOKABLE void openList(const QString& listId);

  // The create write, awaitable for tests: the new list's id, none after a failure (shown).
  QCoro::Task<std::optional<QString>> runCreateList(QString name, bool adminOnly);

 signals:
  // A list's screen was asked for.
  void listOpened(const QString& listId);

 protected:
  void showRoom(const QString& roomId) override { m_binding.takeAccountStore(roomId); }
  void draw() override;

 private:
  KeyedRowModel m_rows;
  backend::LifetimeToken m_lifetime{"TodoPluginController"};
};

// One list: its tasks in the store's order, the "Nur meine" filter, the input row, the assign
// sheet's members and the menu.
class TodoListController : public diz::plugins::lists::AssignableListScreen,
                           public diz::plugins::lists::AssignableListStoreHold<TodoRoomStore> {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString listId READ listId WRITE setListId NOTIFY listIdChanged)
  // The list is gone (deleted here or by another member).
  Q_PROPERTY(bool deleted READ deleted NOTIFY changed)
  Q_PROPERTY(QString name READ name NOTIFY changed)
  Q_PROPERTY(bool onlyMine READ onlyMine WRITE setOnlyMine NOTIFY changed)
  Q_PROPERTY(QString filterLabel READ filterLabel NOTIFY changed)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
  // Per entry: "label", "value" ("rename", "clear_done", "delete").
  Q_PROPERTY(QVariantList menuItems READ menuItemsList NOTIFY changed)
  Q_PROPERTY(QString addText READ addText WRITE setAddText NOTIFY addTextChanged)
  // Per shown task: "key" (the task id), "title", "notes", "done", "high" (an open task of high
  // priority), "priority" (0 low, 1 normal, 2 high), "dueAt" (ms, 0 none), "dueText", "overdue",
  // "assignee" and "doneBy" (the chips' texts, empty for none).
  Q_PROPERTY(diz::plugins::KeyedRowModel* tasks READ tasks CONSTANT)
  // The assign sheet: its heading and rows, per row "key", "userId" (empty for nobody), "label",
  // "chosen" (the current assignee), "nobody".
  Q_PROPERTY(QString sheetHeading READ sheetHeading NOTIFY sheetChanged)
  Q_PROPERTY(QString sheetTaskId READ sheetTaskId NOTIFY sheetChanged)
  Q_PROPERTY(diz::plugins::KeyedRowModel* assignees READ assignees CONSTANT)

 public:
  // How a member is named on a chip: the display name in the room, else the short user name
  // (memberDisplayName by default).
  using NameOf = std::function<QString(const QString& roomId, const QString& userId)>;
  // The room's members; fails when they cannot be read.
  using MembersOf = std::function<QCoro::Task<QList<backend::DizUser>>(QString roomId)>;

  explicit TodoListController(QObject* parent = nullptr);

  QString listId() const { return m_listId; }
  void setListId(const QString& listId);
  // The store the screen shows, followed without starting its load (the overview loads it).
  void setStore(std::shared_ptr<TodoRoomStore> store) { m_binding.follow(std::move(store)); }
  void setNameOf(NameOf nameOf) { m_nameOf = std::move(nameOf); }
  void setMembersOf(MembersOf membersOf) { m_membersOf = std::move(membersOf); }

  bool deleted() const { return !m_list.has_value(); }
  QString name() const { return m_list ? m_list->name : QString(); }
  bool onlyMine() const { return m_onlyMine; }
  void setOnlyMine(bool onlyMine);
  QString filterLabel() const;
  QString emptyText() const;
  QList<QVariantMap> menuItems() const;
  QVariantList menuItemsList() const;
  QString addText() const { return m_addText; }
  void setAddText(const QString& text);
  KeyedRowModel* tasks() { return &m_rows; }
  int ownOpenCount() const { return m_ownOpen; }
  int doneCount() const { return m_done; }
  QString sheetHeading() const { return m_sheetHeading; }
  QString sheetTaskId() const { return m_sheetTaskId; }
  KeyedRowModel* assignees() { return &m_assignees; }

  // The input row: the trimmed text becomes a task; a blank one does nothing.
  Q_INVOKABLE void addTask();
  Q_INVOKABLE void toggleDone(const QString& taskId);
  // The editor's result: a delete request deletes the task; else a blank title is refused and
  // any other saves title, note, priority and due time (trimmed; 0 clears the due time).
  // The due time in ms since the epoch (a JavaScript number).
  Q_INVOKABLE void applyEdit(const QString& taskId, const QString& title, const QString& note, int priority,
                             double dueAt, bool deleteRequest);
  // The assign action: refused on an admin-only list without the right; else the joined
  // members are read and the sheet asked for (`assignSheetReady`).
  Q_INVOKABLE void assignTask(const QString& taskId);
  // The sheet's choice: a user id, or empty text for nobody.
  Q_INVOKABLE void chooseAssignee(const QString& taskId, const QString& userId);
  Q_INVOKABLE void renameList(const QString& name);
  Q_INVOKABLE void clearDone();
  // After the confirmation: deletes the list with its tasks, then the screen leaves.
  Q_INVOKABLE void deleteList();
  Q_INVOKABLE QString deleteMessage() const;

  // The writes behind the actions, awaitable for tests; a failure is shown, never passed on.
  QCoro::Task<bool> runAddTask();
  QCoro::Task<bool> runApplyEdit(QString taskId, QString title, QString note, int priority, qint64 dueAt,
                                 bool deleteRequest);
  QCoro::Task<bool> runAssignTask(QString taskId);
  QCoro::Task<bool> runDeleteList();

 signals:
  void listIdChanged();
  void addTextChanged();
  void sheetChanged();
  // The members are read: the screen shows the sheet.
  void assignSheetReady();
  // The list was deleted here: the screen leaves.
  void finished();

 protected:
  void showRoom(const QString& roomId) override { m_binding.followAccountStore(roomId); }
  void draw() override;

 private:
  std::optional<TodoTask> taskOf(const QString& taskId) const;
  QString nameOf(const QString& userId) const;
  QString ownId() const;

  QString m_listId;
  NameOf m_nameOf;
  MembersOf m_membersOf;
  std::optional<TodoList> m_list;
  bool m_onlyMine = false;
  int m_ownOpen = 0;
  int m_done = 0;
  QString m_addText;
  KeyedRowModel m_rows;
  QString m_sheetHeading;
  QString m_sheetTaskId;
  KeyedRowModel m_assignees;
  backend::LifetimeToken m_lifetime{"TodoListController"};
};

// The task editor's working state ("Aufgabe"): title, note, priority and due time, filled from
// the task; the due-date row's text and the days its choice offers. It writes nothing: the list
// screen applies its result.
class TodoTaskEditorController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
  Q_PROPERTY(QString note READ note WRITE setNote NOTIFY changed)
  // 0 low, 1 normal, 2 high.
  Q_PROPERTY(int priority READ priority WRITE setPriority NOTIFY changed)
  // In ms since the epoch, 0 for none (a JavaScript number).
  Q_PROPERTY(double dueAt READ dueAtValue NOTIFY changed)
  Q_PROPERTY(bool hasDue READ hasDue NOTIFY changed)
  Q_PROPERTY(QString dueText READ dueText NOTIFY changed)
  Q_PROPERTY(QStringList priorityLabels READ priorityLabels CONSTANT)
  // The due-date choice's days as "yyyy-MM-dd".
  Q_PROPERTY(QString pickInitial READ pickInitial NOTIFY changed)
  Q_PROPERTY(QString pickFirst READ pickFirst NOTIFY changed)
  Q_PROPERTY(QString pickLast READ pickLast NOTIFY changed)

 public:
  explicit TodoTaskEditorController(QObject* parent = nullptr);

  Q_INVOKABLE void load(const QString& title, const QString& note, int priority, double dueAt);
  QString title() const { return m_title; }
  void setTitle(const QString& title);
  QString note() const { return m_note; }
  void setNote(const QString& note);
  int priority() const { return m_priority; }
  void setPriority(int priority);
  qint64 dueAt() const { return m_dueAt; }
  double dueAtValue() const { return static_cast<double>(m_dueAt); }
  bool hasDue() const { return m_dueAt != 0; }
  QString dueText() const;
  QStringList priorityLabels() const;
  QString pickInitial() const;
  QString pickFirst() const;
  QString pickLast() const;
  // The chosen day: its local midnight becomes the due time.
  Q_INVOKABLE void pickDay(int year, int month, int day);
  // "Termin entfernen".
  Q_INVOKABLE void clearDue();

 signals:
  void changed();

 private:
  QString m_title;
  QString m_note;
  int m_priority = 1;
  qint64 m_dueAt = 0;
};

}  // namespace diz::plugins::lists
