#pragma once

// The predicates with which room lists decide which rooms to show. A filter is made fresh for
// every list computation: its caches (the set of space children, member role tables and
// channel sections per space) live exactly as long as it does, so each list sees current
// structure. The rail keeps one across rebuilds and drops it, or one room's answers, with every
// change (SpaceRailFacts). Every predicate fails with the backend's state error when none is installed.

#include "backend/base/backend_models.h"
#include "spaces/space_structure.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace diz::rooms {

// A room the user is invited to whose invitation is a contact request; the contacts service
// decides, an empty test counts no room as one.
using ContactRequestTest = std::function<bool(const backend::DizRoom& room)>;

class ChatListFilter {
 public:
  explicit ChatListFilter(ContactRequestTest contactRequest = {});

  // The personal-notes room, the expense-report room or a room dedicated to a plugin (the tool
  // registry's hidden tool room test). This and the closed ticket test are asked once per room
  // for the filter's life.
  bool isToolRoom(const QString& roomId) const;
  bool isStatusRoom(const backend::DizRoom& room) const { return room.isStatusRoom(); }
  // The tool registry's closed ticket test.
  bool isClosedTicketRoom(const QString& roomId) const;
  bool canPost(const QString& roomId) const;
  bool isContactRequest(const backend::DizRoom& room) const { return m_contactRequest && m_contactRequest(room); }
  // Some mirrored space (whatever its membership) lists the room as a child with content.
  bool isSpaceChild(const QString& roomId);
  // Whether the own user may see the room as a channel of its first parent space; a room that
  // is not mirrored, has no parent space, or an unknown own user id is visible.
  bool canAccessChannel(const backend::DizRoom& room);
  // Drops what the filter remembered of one room (its tool, ticket and access answers), for a
  // filter kept across lists while that room changed; the space-wide tables stay.
  void forgetRoom(const QString& roomId);
  // Room for the answers of about `count` rooms, for a caller that will ask of that many.
  void reserveRooms(qsizetype count);
  // The notes and expense room ids the tool room test compares with, read once by a caller that
  // drops the filter when they change; without this the test reads them for every room.
  void setToolRoomIds(std::optional<QString> notesRoomId, std::optional<QString> expenseRoomId);

 private:
  ContactRequestTest m_contactRequest;
  std::optional<QSet<QString>> m_spaceChildren;
  QHash<QString, MemberRoleTable> m_roleTables;
  QHash<QString, ChannelSectionMap> m_channelSections;
  // An answer per room, found or made with one lookup: unknown until it was asked.
  enum class Known : signed char { unknown, no, yes };
  // The three answers of one room under one key.
  struct RoomAnswers {
    Known channelAccess = Known::unknown;
    Known toolRoom = Known::unknown;
    Known closedTicket = Known::unknown;
  };
  mutable QHash<QString, RoomAnswers> m_answers;
  struct ToolRoomIds {
    std::optional<QString> notes;
    std::optional<QString> expenses;
  };
  std::optional<ToolRoomIds> m_toolRoomIds;
};

ChatListFilter buildChatListFilter(ContactRequestTest contactRequest = {});

// A space, a membership other than join or invite, a status room, a tool room or a closed
// ticket room: never a row of a chat list.
bool isHiddenFromChatList(const backend::DizRoom& room, const ChatListFilter& filter);

// A joined room that is neither a space nor a direct chat; without a parent space the filter
// must count it as a space child; no tool room, status room, contact request or closed ticket.
bool isSpaceChannelForQuietMode(const backend::DizRoom& room, ChatListFilter& filter);

}  // namespace diz::rooms
