/*
 * Sifts the backend's mirrored rooms into the chat, posting and forwarding lists and adds up the
 * unread counts. Most computations build a filter, take one list of the mirrored rooms and run
 * each room through the static predicates, passing that same filter along by reference. Only the
 * forwarding list does without a filter. The sorted lists share one comparison, so a room keeps
 * the same relative place in all of them.
 */
#include "chats/chat_list_service.h"

#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "people/rooms/room_names.h"

#include <algorithm>

namespace diz::chatlist {

namespace {

using backend::DizMembership;
using backend::DizNotifyState;
using backend::DizRoom;

}  // namespace

// The room's own fields are tested before the filter is asked, so a room that was left or lies in
// no space is rejected without any filter call.
bool ChatListService::isVisibleSpaceRoom(const DizRoom& room, rooms::ChatListFilter& filter) {
  return room.membership == DizMembership::join && !room.isSpace && !room.parentSpaceIds.isEmpty() &&
         room.notifyState != DizNotifyState::none && !filter.isToolRoom(room.roomId) && !filter.isStatusRoom(room) &&
         !filter.isClosedTicketRoom(room.roomId) && filter.canAccessChannel(room);
}

ChatListService::ChatListService(rooms::ContactRequestTest contactRequest)
    : m_contactRequest(std::move(contactRequest)) {}

bool ChatListService::isChatListRoom(const DizRoom& room, rooms::ChatListFilter& filter) {
  if (rooms::isHiddenFromChatList(room, filter)) return false;
  if (filter.isContactRequest(room)) return false;
  if (!room.parentSpaceIds.isEmpty()) return false;
  return !filter.isSpaceChild(room.roomId);
}

// With activity 70 for c and 50 for both b and a, the order is c, a, b. Two equal entries compare
// false both ways, as std::stable_sort requires.
bool ChatListService::sortsBefore(const DizRoom& a, const DizRoom& b) {
  if (a.lastActivity != b.lastActivity) return a.lastActivity > b.lastActivity;
  return a.roomId < b.roomId;
}

namespace {

QList<DizRoom> loadedRooms() {
  backend::RoomsFacade& rooms = backend::DizBackend::instance().roomsFacade();
  return rooms.isMirrorLoaded() ? rooms.allRooms() : QList<DizRoom>{};
}

}  // namespace

QList<DizRoom> ChatListService::mirroredRooms() const { return loadedRooms(); }

QList<DizRoom> ChatListService::chatRooms() const {
  rooms::ChatListFilter filter = makeFilter();
  QList<DizRoom> listed;
  for (const DizRoom& room : mirroredRooms()) {
    if (isChatListRoom(room, filter)) listed.append(room);
  }
  std::stable_sort(listed.begin(), listed.end(), sortsBefore);
  return listed;
}

QList<DizRoom> ChatListService::postableRooms() const {
  rooms::ChatListFilter filter = makeFilter();
  QList<DizRoom> postable;
  for (const DizRoom& room : mirroredRooms()) {
    // Invited and left rooms drop out before the filter is asked about hiding or posting.
    if (room.membership != DizMembership::join || rooms::isHiddenFromChatList(room, filter)) continue;
    if (filter.canPost(room.roomId)) postable.append(room);
  }
  std::stable_sort(postable.begin(), postable.end(), sortsBefore);
  return postable;
}

QList<DizRoom> ChatListService::forwardTargets(const QString& query) {
  const QString needle = query.toLower();
  QList<DizRoom> targets;
  for (const DizRoom& room : loadedRooms()) {
    // Membership is not tested here, unlike in postableRooms().
    if (room.isSpace) continue;
    if (needle.isEmpty() || rooms::roomDisplayName(room).toLower().contains(needle)) targets.append(room);
  }
  std::stable_sort(targets.begin(), targets.end(), sortsBefore);
  return targets;
}

qint64 ChatListService::communitiesUnreadOf(const QList<DizRoom>& rooms, rooms::ChatListFilter& filter) {
  qint64 total = 0;
  for (const DizRoom& room : rooms) {
    // Rooms with nothing to count are skipped first, so the visibility checks run only where they
    // can matter.
    if ((room.notificationCount != 0 || room.highlightCount != 0) && isVisibleSpaceRoom(room, filter)) {
      total += room.notificationCount;
    }
  }
  return total;
}

qint64 ChatListService::communitiesUnreadCount() const {
  rooms::ChatListFilter filter = makeFilter();
  return communitiesUnreadOf(mirroredRooms(), filter);
}

QSet<QString> ChatListService::quietSpaceIds() const {
  rooms::ChatListFilter filter = makeFilter();
  return quietSpaceIdsOf(mirroredRooms(), filter);
}

QSet<QString> ChatListService::quietSpaceIdsOf(const QList<DizRoom>& rooms, rooms::ChatListFilter& filter) {
  QSet<QString> spaces;
  for (const DizRoom& room : rooms) {
    if (makesSpaceQuiet(room, filter)) {
      // A room with two parent spaces marks both of them; two quiet rooms in one space still give
      // a single entry.
      for (const QString& space : room.parentSpaceIds) spaces.insert(space);
    }
  }
  return spaces;
}

qint64 ChatListService::badgeCount() const {
  rooms::ChatListFilter filter = makeFilter();
  const QList<DizRoom> rooms = mirroredRooms();
  qint64 total = communitiesUnreadOf(rooms, filter);
  for (const DizRoom& room : rooms) {
    // No room is counted twice: isChatListRoom() demands an empty parentSpaceIds,
    // isVisibleSpaceRoom() a filled one. With 3 notifying messages in a listed chat and 4 in a
    // space's channel, the badge total is 7.
    if (isChatListRoom(room, filter)) total += badgeShareOf(room);
  }
  return total;
}

QString countBadgeText(qint64 count) { return count >= 100 ? QStringLiteral("99+") : QString::number(count); }

}  // namespace diz::chatlist
