/*
 * Answers yes-or-no questions about rooms for the room lists, from the room summary, the tool
 * registry, the structure of the spaces and the backend's state. Costly answers are worked out on
 * first use and kept: per room in one entry of m_answers, per space in maps of roles and sections,
 * and the space children as one set. A kept answer is not checked again, so the owner must drop
 * the filter or call forgetRoom when a room changes. The two free functions at the end combine
 * these tests into rules.
 */
#include "chats/chat_list_filter.h"

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_readers.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "plugins/framework/catalog/plugin_registries.h"
#include "spaces/channel_visibility.h"

namespace diz::rooms {

namespace {

backend::RoomStateAccess& filterStateAccess() { return backend::DizBackend::instance().roomStateAccess(); }

}  // namespace

ChatListFilter::ChatListFilter(ContactRequestTest contactRequest) : m_contactRequest(std::move(contactRequest)) {}

bool ChatListFilter::isToolRoom(const QString& roomId) const {
  // The registry does not ask the filter, so the entry stays where it is meanwhile.
  Known& known = m_answers[roomId].toolRoom;
  if (known == Known::unknown) {
    const bool hidden = m_toolRoomIds ? plugins::isHiddenToolRoom(roomId, m_toolRoomIds->notes, m_toolRoomIds->expenses)
                                      : plugins::isHiddenToolRoom(roomId);
    known = hidden ? Known::yes : Known::no;
  }
  return known == Known::yes;
}

bool ChatListFilter::isClosedTicketRoom(const QString& roomId) const {
  Known& known = m_answers[roomId].closedTicket;
  if (known == Known::unknown) known = plugins::isClosedTicketRoom(roomId) ? Known::yes : Known::no;
  return known == Known::yes;
}

bool ChatListFilter::canPost(const QString& roomId) const {
  return filterStateAccess().canSendEvent(roomId, QStringLiteral("m.room.message"));
}

bool ChatListFilter::isSpaceChild(const QString& roomId) {
  // An engaged but empty set also counts as built, so an account without spaces walks the rooms
  // once and not on every call.
  if (!m_spaceChildren) {
    QSet<QString> children;
    for (const backend::DizRoom& room : backend::DizBackend::instance().roomsFacade().allRooms()) {
      if (!room.isSpace) continue;
      for (const QString& child : spaceChildIds(room.roomId)) children.insert(child);
    }
    m_spaceChildren = std::move(children);
  }
  return m_spaceChildren->contains(roomId);
}

bool ChatListFilter::canAccessChannel(const backend::DizRoom& room) {
  if (room.parentSpaceIds.isEmpty()) return true;
  backend::DizBackend& backend = backend::DizBackend::instance();
  const std::optional<QString> ownUserId = backend.graph().mirrorService().userId();
  // These early answers are not stored, so a filter that is kept decides properly as soon as the
  // user id is known and the room is mirrored.
  if (!ownUserId || ownUserId->isEmpty() || !backend.roomsFacade().hasRoom(room.roomId)) return true;
  // The reference points into the hash, so nothing up to the last write below may insert into
  // m_answers: a rehash would leave it dangling.
  Known& known = m_answers[room.roomId].channelAccess;
  if (known != Known::unknown) return known == Known::yes;
  const QString& spaceId = room.parentSpaceIds.first();
  // The space's admins see every channel; their rooms need no role table or section map.
  if (backend.roomsFacade().ownPowerLevel(spaceId) >= 100) {
    known = Known::yes;
    return true;
  }
  // Tested by presence, not by content, so a space with an empty table is not read again.
  if (!m_roleTables.contains(spaceId)) m_roleTables.insert(spaceId, memberRoleAssignments(spaceId));
  if (!m_channelSections.contains(spaceId)) m_channelSections.insert(spaceId, channelSections(spaceId));
  const bool visible = rooms::canAccessChannel(spaceId, *ownUserId, room.roomId, m_roleTables.value(spaceId),
                                               m_channelSections.value(spaceId));
  // The tables live in their own maps: the entry is where it was.
  known = visible ? Known::yes : Known::no;
  return visible;
}

void ChatListFilter::forgetRoom(const QString& roomId) { m_answers.remove(roomId); }

void ChatListFilter::reserveRooms(qsizetype count) { m_answers.reserve(count); }

// Tool room answers already kept are not cleared, so this belongs before the first isToolRoom
// call. Two empty ids still count as set.
void ChatListFilter::setToolRoomIds(std::optional<QString> notesRoomId, std::optional<QString> expenseRoomId) {
  m_toolRoomIds = ToolRoomIds{std::move(notesRoomId), std::move(expenseRoomId)};
}

ChatListFilter buildChatListFilter(ContactRequestTest contactRequest) {
  return ChatListFilter(std::move(contactRequest));
}

bool isHiddenFromChatList(const backend::DizRoom& room, const ChatListFilter& filter) {
  using backend::DizMembership;
  if (room.isSpace) return true;
  if (room.membership != DizMembership::join && room.membership != DizMembership::invite) return true;
  return filter.isStatusRoom(room) || filter.isToolRoom(room.roomId) || filter.isClosedTicketRoom(room.roomId);
}

bool isSpaceChannelForQuietMode(const backend::DizRoom& room, ChatListFilter& filter) {
  if (room.membership != backend::DizMembership::join || room.isSpace || room.isDirect) return false;
  // The parent list is tried first: a room that names a parent does not cause the set of space
  // children to be built here.
  if (room.parentSpaceIds.isEmpty() && !filter.isSpaceChild(room.roomId)) return false;
  return !filter.isToolRoom(room.roomId) && !filter.isStatusRoom(room) && !filter.isContactRequest(room) &&
         !filter.isClosedTicketRoom(room.roomId);
}

}  // namespace diz::rooms
