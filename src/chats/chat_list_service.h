#pragma once

// Which rooms the chat list shows and the counts of the home tabs, over the installed backend's
// mirror with one fresh filter per computation. Before the mirror has its first room list every
// list is empty and every count 0. Fails with the backend's state error when none is installed.

#include "backend/base/backend_models.h"
#include "chats/chat_list_filter.h"

#include <QList>
#include <QSet>
#include <QString>

namespace diz::chatlist {

class ChatListService {
 public:
  explicit ChatListService(rooms::ContactRequestTest contactRequest = {});

  // Not hidden, no contact request, no parent space and no space's child.
  static bool isChatListRoom(const backend::DizRoom& room, rooms::ChatListFilter& filter);
  // Newest activity first; equal times by room id, so the order is stable.
  static bool sortsBefore(const backend::DizRoom& a, const backend::DizRoom& b);
  // Muted: its notification level is not all.
  static bool isMuted(const backend::DizRoom& room) { return room.notifyState != backend::DizNotifyState::all; }

  rooms::ChatListFilter makeFilter() const { return rooms::buildChatListFilter(m_contactRequest); }

  // The rooms of the chat list, newest activity first.
  QList<backend::DizRoom> chatRooms() const;
  // The joined rooms the chat list would not hide, space channels too, in which the own user
  // may send messages; newest activity first.
  QList<backend::DizRoom> postableRooms() const;
  // Every mirrored room but the spaces, newest activity first; a non-empty query (taken as
  // typed, blanks too) keeps the rooms whose display name holds it, case aside.
  static QList<backend::DizRoom> forwardTargets(const QString& query);
  // Notifying messages of the visible joined rooms inside spaces that are not set to none.
  qint64 communitiesUnreadCount() const;
  // Spaces holding a visible joined room with unread messages of which none notifies.
  QSet<QString> quietSpaceIds() const;
  bool hasQuietSpaces() const { return !quietSpaceIds().isEmpty(); }
  // The listed joined rooms not set to none, plus the communities' count.
  qint64 badgeCount() const;

  // The counts over rooms already known, for callers that hold the list (the model).
  static qint64 communitiesUnreadOf(const QList<backend::DizRoom>& rooms, rooms::ChatListFilter& filter);
  static QSet<QString> quietSpaceIdsOf(const QList<backend::DizRoom>& rooms, rooms::ChatListFilter& filter);
  // A joined room inside a space that the user may see and that is no tool, status or closed
  // ticket room and not set to none.
  static bool isVisibleSpaceRoom(const backend::DizRoom& room, rooms::ChatListFilter& filter);
  // A visible space room with unread messages of which none notifies: it makes its spaces quiet.
  static bool makesSpaceQuiet(const backend::DizRoom& room, rooms::ChatListFilter& filter) {
    return room.unreadCount > 0 && room.notificationCount == 0 && room.highlightCount == 0 &&
           isVisibleSpaceRoom(room, filter);
  }
  // What a listed room adds to the app badge: its notifying messages when joined and not set
  // to none.
  static qint64 badgeShareOf(const backend::DizRoom& room) {
    const bool counts =
        room.membership == backend::DizMembership::join && room.notifyState != backend::DizNotifyState::none;
    return counts ? room.notificationCount : 0;
  }

 private:
  QList<backend::DizRoom> mirroredRooms() const;

  rooms::ContactRequestTest m_contactRequest;
};

// "99+" from 100 on, else the number.
QString countBadgeText(qint64 count);

}  // namespace diz::chatlist
