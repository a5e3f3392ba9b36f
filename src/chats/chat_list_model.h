#pragma once

// The rows of the chat list for the view, newest activity first, over the room mirror. A change
// of the mirror changes only the rows of the rooms that changed: a room that moves is moved, a
// new one inserted, a hidden one removed, a changed one announced in place; a sync cycle never
// resets the model. The counts of the tab badges follow every change.

#include "backend/base/backend_clock.h"
#include "backend/base/backend_models.h"
#include "backend/mirror/room_change.h"
#include "chats/chat_list_filter.h"

#include "backend/base/lifetime_token.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace diz::backend {
class RoomMirror;
class RoomStateAccess;
}  // namespace diz::backend

namespace diz::chatlist {

class ChatListModel : public QAbstractListModel {
  Q_OBJECT
  Q_PROPERTY(qint64 chatsUnreadCount READ chatsUnreadCount NOTIFY countsChanged)
  Q_PROPERTY(qint64 chatsMentionCount READ chatsMentionCount NOTIFY countsChanged)
  Q_PROPERTY(qint64 communitiesUnreadCount READ communitiesUnreadCount NOTIFY countsChanged)
  Q_PROPERTY(bool hasQuietSpaces READ hasQuietSpaces NOTIFY countsChanged)
  Q_PROPERTY(qint64 badgeCount READ badgeCount NOTIFY countsChanged)

 public:
  enum Role {
    RoomIdRole = Qt::UserRole + 1,
    DisplayNameRole,
    AvatarUrlRole,
    PartnerIdRole,
    IsDirectRole,
    IsEncryptedRole,
    IsInviteRole,
    IsMutedRole,
    IsUnreadRole,
    NotificationCountRole,
    HighlightCountRole,
    // The unread badge and the "@" marker show only on rooms that are not muted.
    ShowsUnreadBadgeRole,
    UnreadBadgeTextRole,
    ShowsMentionMarkerRole,
    PreviewRole,
    TimeLabelRole,
    LastActivityRole,
  };
  Q_ENUM(Role)

  struct Options {
    rooms::ContactRequestTest contactRequest;
    // The time the labels are measured against; the system clock unset.
    backend::Clock clock;
    // The app's language for the labels; "de" unset.
    std::function<QString()> languageCode;
    // While only verified contacts may write: the direct inviter of a pending direct
    // invitation (RoomsFacade::inviterOf), whether a user was looked up and found without badge,
    // and the look-up of users; unset they find nothing and drop nothing.
    std::function<std::optional<QString>(const QString& roomId)> directInviter;
    std::function<bool(const QString& userId)> isKnownUnverified;
    std::function<QCoro::Task<void>(QStringList userIds)> requestBadges;
    // The room's last message decrypted (RoomsFacade::decryptedPreview); unset: a still
    // encrypted last message stays as it is.
    std::function<QCoro::Task<std::optional<backend::DizMessage>>(QString roomId)> decryptedPreview;
  };

  ChatListModel(backend::RoomMirror& mirror, backend::RoomStateAccess& state, Options options,
                QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  const backend::DizRoom& roomAt(int row) const { return *m_rows.at(std::size_t(row)).room; }
  int rowOf(const QString& roomId) const;

  // Sum of notifying messages over the listed rooms, muted ones included.
  qint64 chatsUnreadCount() const { return m_chatsUnread; }
  // Mentions over the listed rooms that are not muted, as their markers show.
  qint64 chatsMentionCount() const { return m_chatsMentions; }
  qint64 communitiesUnreadCount() const { return m_communitiesUnread; }
  bool hasQuietSpaces() const { return !m_quietSpaces.isEmpty(); }
  QSet<QString> quietSpaceIds() const { return m_quietSpaces; }
  qint64 badgeCount() const { return m_badgeCount; }

  // Tests every room again: what decides about contact requests or the account's tool rooms
  // changed (the composition connects their notices here).
  void reevaluateAll();

  // Leaves out the pending direct invitations whose inviter is known to have no badge; the
  // inviters not yet known are looked up.
  void setVerifiedOnly(bool on);
  bool verifiedOnly() const { return m_verifiedOnly; }

 signals:
  void countsChanged();

 private:
  void onMirrorChanged();
  void onRoomChanged(const backend::RoomChange& change);
  void onMembersChanged(const QString& roomId);
  // Brings the rows in line with the mirror; `all` tests every room, else only those whose
  // summary changed or that were marked.
  void refresh(bool all);
  void removeRow(int row);
  // Moves the row before the first row in order that it sorts before; rows still unplaced do not count.
  void moveIntoPlace(int from);
  void insertSorted(const backend::DizRoom& room);
  void updateCounts(const QList<backend::DizRoom>& mirrored, rooms::ChatListFilter& filter);
  QString previewOf(const backend::DizRoom& room) const;
  // The last message as the row shows it: its decrypted replacement while that replaces the
  // room's current last event. A still encrypted one is looked up once per event, shown rows
  // only (they are the ones that ask), one look-up at a time.
  const backend::DizMessage& shownMessage(const backend::DizRoom& room) const;
  QCoro::Task<void> lookUpPreviews();
  // Whether a room the list's rules keep stays under the verified-only switch; an inviter still
  // in question goes to `inviters`.
  bool passesVerifiedOnly(const backend::DizRoom& room, QStringList& inviters) const;
  // Tests every room again once the look-up found one of them without badge.
  QCoro::Task<void> lookUpInviters(QStringList inviters);

  // A row holds its room by pointer, so moving rows moves no room; the sort key is kept beside.
  struct Row {
    qint64 activityMs = 0;
    std::unique_ptr<backend::DizRoom> room;
    // Its time changed and it is not moved into place yet.
    bool unplaced = false;
  };
  static bool rowBefore(const Row& a, const Row& b);
  static Row makeRow(const backend::DizRoom& room);

  backend::RoomMirror& m_mirror;
  Options m_options;
  std::vector<Row> m_rows;
  // Every mirrored room as last seen, listed or not.
  QHash<QString, backend::DizRoom> m_known;
  QSet<QString> m_listed;
  // Rooms whose state changed since the last refresh.
  QSet<QString> m_marked;
  qint64 m_chatsUnread = 0;
  qint64 m_chatsMentions = 0;
  qint64 m_communitiesUnread = 0;
  QSet<QString> m_quietSpaces;
  qint64 m_badgeCount = 0;
  bool m_verifiedOnly = false;
  struct Replacement {
    QString replacedEventId;
    backend::DizMessage message;
  };
  // Filled while rows are read, so by data().
  mutable QHash<QString, Replacement> m_decrypted;
  mutable QSet<QString> m_askedEvents;
  mutable QStringList m_previewQueue;
  mutable bool m_previewsRunning = false;
  backend::LifetimeToken m_lifetime{"ChatListModel"};
};

}  // namespace diz::chatlist
