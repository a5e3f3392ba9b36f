#pragma once

#include "backend/base/lifetime_token.h"
#include "plugins/framework/screens/keyed_row_model.h"
#include "plugins/framework/screens/room_store_binding.h"
#include "plugins/lists/polls/poll_room_store.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace diz::plugins::lists {

// The polls of one chat: a card per poll over the room's PollRoomStore, redrawn on every
// revision of the store, so other members' votes show as they arrive (only the cards whose
// values changed are redrawn); the editor's working state (question, options, the lock once
// someone voted, multiple choice); voting, closing and reopening, deleting. A failed write shows
// its user text in the snack bar.
class PollsScreenController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString roomId READ roomId WRITE setRoomId NOTIFY roomIdChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  // Per poll: "key" (the poll id), "question", "status", "canManage", "closed", "multiSelect",
  // "closeLabel", "options" (per option: "text", "count", "share" 0..1, "held", "names").
  Q_PROPERTY(diz::plugins::KeyedRowModel* polls READ polls CONSTANT)
  Q_PROPERTY(bool editorOpen READ editorOpen NOTIFY editorChanged)
  Q_PROPERTY(QString editorHeading READ editorHeading NOTIFY editorChanged)
  Q_PROPERTY(QString editorConfirmLabel READ editorConfirmLabel NOTIFY editorChanged)
  Q_PROPERTY(QString editorQuestion READ editorQuestion WRITE setEditorQuestion NOTIFY editorChanged)
  Q_PROPERTY(QStringList editorOptions READ editorOptions NOTIFY editorOptionsChanged)
  Q_PROPERTY(bool editorLocked READ editorLocked NOTIFY editorChanged)
  Q_PROPERTY(bool editorMultiSelect READ editorMultiSelect WRITE setEditorMultiSelect NOTIFY editorChanged)
  // Options can be removed: not locked and more than 2 fields.
  Q_PROPERTY(bool editorCanRemove READ editorCanRemove NOTIFY editorOptionsChanged)
  Q_PROPERTY(bool editorCanConfirm READ editorCanConfirm NOTIFY editorChanged)

 public:
  using NameOf = std::function<QString(const QString& roomId, const QString& userId)>;

  explicit PollsScreenController(QObject* parent = nullptr);

  QString roomId() const { return m_roomId; }
  void setRoomId(const QString& roomId);
  // The store the screen shows (the account's by default); loads it.
  void setStore(std::shared_ptr<PollRoomStore> store);
  void setNameOf(NameOf nameOf) { m_nameOf = std::move(nameOf); }
  PollRoomStore* store() const { return m_binding.store().get(); }

  bool loading() const { return m_binding.loading(); }
  KeyedRowModel* polls() { return &m_rows; }
  bool editorOpen() const { return m_editorOpen; }
  QString editorHeading() const;
  QString editorConfirmLabel() const;
  QString editorQuestion() const { return m_editorQuestion; }
  void setEditorQuestion(const QString& question);
  QStringList editorOptions() const { return m_editorOptions; }
  bool editorLocked() const { return m_editorLocked; }
  bool editorMultiSelect() const { return m_editorMultiSelect; }
  void setEditorMultiSelect(bool multiSelect);
  bool editorCanRemove() const { return !m_editorLocked && m_editorOptions.size() > 2; }
  bool editorCanConfirm() const;
  // The options saved: trimmed, empty ones left out, in field order.
  QStringList editorResultOptions() const;

  // The editor for a new poll (empty id) or an existing one, its options locked once voted.
  Q_INVOKABLE void openEditor(const QString& pollId = {});
  Q_INVOKABLE void closeEditor();
  Q_INVOKABLE void setEditorOption(int index, const QString& text);
  Q_INVOKABLE void addEditorOption();
  Q_INVOKABLE void removeEditorOption(int index);
  Q_INVOKABLE void confirmEditor();

  Q_INVOKABLE void vote(const QString& pollId, int optionIndex);
  // Closes an open poll, reopens a closed one.
  Q_INVOKABLE void toggleClosed(const QString& pollId);
  Q_INVOKABLE void deletePoll(const QString& pollId);
  Q_INVOKABLE QString deleteQuestion(const QString& pollId) const;

  // The writes behind the buttons, awaitable for tests; a failure is shown, never passed on.
  QCoro::Task<bool> runConfirmEditor();
  QCoro::Task<bool> runWrite(std::function<QCoro::Task<void>(PollRoomStore&)> write);

  int redraws() const { return m_redraws; }

 signals:
  void roomIdChanged();
  void changed();
  void editorChanged();
  void editorOptionsChanged();

 private:
  void redraw();
  std::optional<ChatPoll> pollOf(const QString& pollId) const;
  QString nameOf(const QString& userId) const;

  QString m_roomId;
  RoomStoreBinding<PollRoomStore> m_binding;
  NameOf m_nameOf;
  KeyedRowModel m_rows;
  int m_redraws = 0;

  bool m_editorOpen = false;
  std::optional<ChatPoll> m_editing;
  QString m_editorQuestion;
  QStringList m_editorOptions;
  bool m_editorLocked = false;
  bool m_editorMultiSelect = false;

  backend::LifetimeToken m_lifetime{"PollsScreenController"};
};

}  // namespace diz::plugins::lists
