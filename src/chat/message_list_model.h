#pragma once

// The rows of one chat's message list for the view, newest first (row 0 at the bottom of a
// list laid out bottom to top). A new window changes only the rows that changed: older pages
// are appended, new messages inserted at the top, changed ones announced in place; the model is
// never reset for a page.

#include "chat/message_list_items.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>

namespace diz::chat {

class MessageListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role {
    ItemKindRole = Qt::UserRole + 1,
    EventIdRole,
    SenderIdRole,
    BodyRole,
    TimeRole,
    SendStateRole,
    MessageKindRole,
    FirstOfRunRole,
    OwnRole,
    EditedRole,
    RedactedRole,
    UndecryptableRole,
    ReplyToRole,
    ToolKeyRole,
    DayRole,
    GroupSizeRole,
    GroupEventIdsRole,
  };
  Q_ENUM(Role)

  explicit MessageListModel(QObject* parent = nullptr);

  // Whose messages count as the user's own.
  void setOwnUserId(const QString& userId) { m_ownUserId = userId; }
  // In a direct chat every photo group starts a run.
  void setDirectChat(bool direct);

  // Shows these visible messages (newest first); only the rows below the last unchanged day are
  // built again.
  void show(const QList<DizMessage>& visible);
  // Shows these rows (newest first), changing only what differs from the rows shown.
  void showItems(QList<MessageListItem> items);
  const QList<MessageListItem>& items() const { return m_items; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QHash<int, QByteArray> roleNames() const override;

 private:
  // Shows these rows, changing only what differs from the rows shown.
  void applyItems(QList<MessageListItem> items);
  // Removes the rows in [from, to) whose flag is false, bottom up.
  void removeUnkeptRows(const QList<bool>& keep, qsizetype from, qsizetype to);
  // Inserts the rows of `items` in [from, to) whose flag is false, top down.
  void insertMissingRows(const QList<MessageListItem>& items, const QList<bool>& present, qsizetype from, qsizetype to);
  // Takes the rows over, announcing those that show something else.
  void takeRows(QList<MessageListItem> items);

  QList<MessageListItem> m_items;
  // The visible messages m_items were built of; empty when they were given as rows.
  QList<DizMessage> m_shownVisible;
  QString m_ownUserId;
  bool m_directChat = false;
};

// A row's identity across windows: the message's event id, a group's newest event id, a
// divider's day (and how many dividers of that day came before it).
struct RowKey {
  MessageListItem::Kind kind = MessageListItem::Kind::message;
  QString eventId;
  QDate day;
  int occurrence = 0;

  bool operator==(const RowKey&) const = default;
};
QList<RowKey> rowKeysOf(const QList<MessageListItem>& items);
size_t qHash(const RowKey& key, size_t seed = 0);
// Whether a row shows the same as another of the same key.
bool sameRow(const MessageListItem& a, const MessageListItem& b);

}  // namespace diz::chat
