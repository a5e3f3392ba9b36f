#pragma once

// The pages of the room plugin's date polls ("Terminfindung" of a space or room): the list with
// its cards, the editor and the vote grid. They read the room state on every redraw and redraw
// on the room's state changes of the date poll types, so other members' polls and votes show
// while a page is open. Failed writes show their user text in the snack bar.

#include "backend/base/lifetime_token.h"
#include "plugins/framework/screens/keyed_row_model.h"
#include "plugins/framework/screens/room_state_watch.h"
#include "plugins/lists/date_polls/space_doodles.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

namespace diz::plugins::lists {

// The service the pages use: the account's, or the one a test sets for every page.
SpaceDoodles* spaceDoodlesService();
void setSpaceDoodlesServiceForTests(SpaceDoodles* service);

// The working state of the editor page: title, options, the all-day ones.
class SpaceDoodleEditorController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool editing READ editing NOTIFY changed)
  Q_PROPERTY(QString heading READ heading NOTIFY changed)
  Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY changed)
  Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
  // Per option: "date" ("EEE, dd.MM.yyyy"), "time" (the all-day word or "HH:mm").
  Q_PROPERTY(QVariantList options READ optionRows NOTIFY changed)
  Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
  // The date picker's range: today to today + 365 days, as "yyyy-MM-dd".
  Q_PROPERTY(QString pickFirst READ pickFirstText CONSTANT)
  Q_PROPERTY(QString pickLast READ pickLastText CONSTANT)

 public:
  explicit SpaceDoodleEditorController(QObject* parent = nullptr);

  // Starts over for a new poll (none) or the poll to edit.
  void start(const std::optional<SpaceDoodle>& doodle);
  bool editing() const { return m_editing.has_value(); }
  const std::optional<SpaceDoodle>& edited() const { return m_editing; }
  QString heading() const;
  QString actionLabel() const;
  QString title() const { return m_title; }
  void setTitle(const QString& title);
  QVariantList optionRows() const;
  const QList<QDateTime>& options() const { return m_options; }
  const QList<QDateTime>& allDayOptions() const { return m_allDay; }
  bool canSave() const;
  QDate pickFirst() const { return QDate::currentDate(); }
  QDate pickLast() const { return QDate::currentDate().addDays(365); }
  QString pickFirstText() const { return pickFirst().toString(Qt::ISODate); }
  QString pickLastText() const { return pickLast().toString(Qt::ISODate); }
  Q_INVOKABLE QString allDayTitle(int year, int month, int day) const;

  // False when the same date-time is already an option.
  bool addOption(const QDate& day, bool allDay, int hour = 0, int minute = 0);
  Q_INVOKABLE bool addPickedOption(int year, int month, int day, bool allDay, int hour, int minute) {
    return addOption(QDate(year, month, day), allDay, hour, minute);
  }
  Q_INVOKABLE void removeOption(int index);
  // The result: the trimmed title, the options and the all-day ones (has all-day list set).
  SpaceDoodle result() const;

 signals:
  void changed();

 private:
  std::optional<SpaceDoodle> m_editing;
  QString m_title;
  QList<QDateTime> m_options;
  QList<QDateTime> m_allDay;
};

class SpaceDoodleListController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString roomId READ roomId WRITE setRoomId NOTIFY roomIdChanged)
  // Per poll: "key" (the poll id), "title", "line", "closed", "canManage".
  Q_PROPERTY(diz::plugins::KeyedRowModel* doodles READ doodles CONSTANT)
  Q_PROPERTY(diz::plugins::lists::SpaceDoodleEditorController* editor READ editor CONSTANT)
  // The poll the editor edits; empty for a new one.
  Q_PROPERTY(QString editorDoodleId READ editorDoodleId NOTIFY editorChanged)

 public:
  explicit SpaceDoodleListController(QObject* parent = nullptr);
  ~SpaceDoodleListController() override;

  QString roomId() const { return m_roomId; }
  void setRoomId(const QString& roomId);
  KeyedRowModel* doodles() { return &m_rows; }
  SpaceDoodleEditorController* editor() { return &m_editor; }
  QString editorDoodleId() const { return m_editorDoodleId; }
  const QList<SpaceDoodle>& localAdditions() const { return m_local; }
  const RoomStateWatch* watch() const { return m_watch.get(); }
  int redraws() const { return m_redraws; }

  Q_INVOKABLE void redraw();
  // The editor for a new poll (empty id) or the poll.
  Q_INVOKABLE void openEditor(const QString& doodleId = {});
  // The editor's action: creates or edits.
  Q_INVOKABLE void saveEditor();
  Q_INVOKABLE void closeDoodle(const QString& doodleId);
  Q_INVOKABLE void deleteDoodle(const QString& doodleId);
  // Pushes the vote grid of the poll.
  Q_INVOKABLE void openDetail(const QString& doodleId);

  // The writes, awaitable for tests; a failure is shown, never passed on. Each redraws after.
  QCoro::Task<bool> runSaveEditor();
  QCoro::Task<bool> runClose(QString doodleId);
  QCoro::Task<bool> runDelete(QString doodleId);

 signals:
  void roomIdChanged();
  void editorChanged();

 private:
  std::optional<SpaceDoodle> doodleOf(const QString& doodleId);
  QCoro::Task<bool> report(std::function<QCoro::Task<void>()> write);

  QString m_roomId;
  QList<SpaceDoodle> m_local;
  QList<SpaceDoodle> m_shown;
  KeyedRowModel m_rows;
  SpaceDoodleEditorController m_editor;
  QString m_editorDoodleId;
  std::unique_ptr<RoomStateWatch> m_watch;
  int m_redraws = 0;
  backend::LifetimeToken m_lifetime{"SpaceDoodleListController"};
};

class SpaceDoodleDetailController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString roomId READ roomId WRITE setRoomId NOTIFY changed)
  Q_PROPERTY(QString doodleId READ doodleId WRITE setDoodleId NOTIFY changed)
  // The poll the page was opened with, as its state content (JSON text).
  Q_PROPERTY(QString fallback READ fallback WRITE setFallback NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(bool closed READ closed NOTIFY changed)
  // The own user created the poll and it is open: the page's menu.
  Q_PROPERTY(bool canClose READ canClose NOTIFY changed)
  Q_PROPERTY(QString participantsLine READ participantsLine NOTIFY changed)
  // Per option: "key" (its index), "head" ("EEE\ndd.MM."), "time", "total", "best".
  Q_PROPERTY(diz::plugins::KeyedRowModel* columns READ columns CONSTANT)
  // The own row first, then the participants: "key" (user id), "name", "own", "cells" (values).
  Q_PROPERTY(diz::plugins::KeyedRowModel* voters READ voters CONSTANT)

 public:
  explicit SpaceDoodleDetailController(QObject* parent = nullptr);
  ~SpaceDoodleDetailController() override;

  QString roomId() const { return m_roomId; }
  void setRoomId(const QString& roomId);
  QString doodleId() const { return m_doodleId; }
  void setDoodleId(const QString& doodleId);
  QString fallback() const { return m_fallbackText; }
  void setFallback(const QString& content);
  QString title() const { return m_doodle.title; }
  bool closed() const { return m_doodle.closed; }
  bool canClose() const;
  QString participantsLine() const { return m_participants; }
  KeyedRowModel* columns() { return &m_columns; }
  KeyedRowModel* voters() { return &m_voters; }
  const RoomStateWatch* watch() const { return m_watch.get(); }
  int redraws() const { return m_redraws; }

  Q_INVOKABLE void redraw();
  // A tap on the own row's cell: the value moves on and is written.
  Q_INVOKABLE void vote(int optionIndex);
  Q_INVOKABLE void closeDoodle();
  // Deletes and asks the page to close.
  Q_INVOKABLE void deleteDoodle();

  QCoro::Task<bool> runVote(int optionIndex);
  QCoro::Task<bool> runClose();
  QCoro::Task<bool> runDelete();

 signals:
  void changed();
  void finished();

 private:
  void restart();

  QString m_roomId;
  QString m_doodleId;
  QString m_fallbackText;
  SpaceDoodle m_fallback;
  SpaceDoodle m_doodle;
  SpaceDoodleVotes m_votes;
  QString m_ownUserId;
  QString m_participants;
  KeyedRowModel m_columns;
  KeyedRowModel m_voters;
  std::unique_ptr<RoomStateWatch> m_watch;
  int m_redraws = 0;
  backend::LifetimeToken m_lifetime{"SpaceDoodleDetailController"};
};

}  // namespace diz::plugins::lists
