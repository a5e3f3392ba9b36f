/*
 * Sums the unread counts of joined rooms into one badge per space and decides whether a space
 * shows as muted. spaceBadges takes the sums from spaceBadgesOf and a text of their origin from
 * spaceBadgesLogLine, and notes that text only when it differs from the last one, which a
 * function-local static keeps. The mute tests work on the rooms passed in and store nothing.
 */
#include "chats/spaces/space_badges.h"

#include "chats/chat_list_filter.h"
#include "log/debug_log.h"

#include <algorithm>

namespace diz::spacenav {

namespace {

void addToBadge(SpaceBadge& badge, const backend::DizRoom& room, const QString& label) {
  badge.highlights += room.highlightCount;
  badge.notifications += room.notificationCount;
  badge.details.append(label + QStringLiteral(": ") + QString::number(room.notificationCount));
}

QString& lastBadgeLine() {
  static QString line;
  return line;
}

}  // namespace

QHash<QString, SpaceBadge> spaceBadgesOf(const QList<backend::DizRoom>& rooms, rooms::ChatListFilter& filter) {
  QHash<QString, SpaceBadge> badges;
  for (const backend::DizRoom& room : rooms) {
    if (room.membership != backend::DizMembership::join) continue;
    if (room.notificationCount == 0 && room.highlightCount == 0) continue;
    // The space's own room counts under its own id and skips the access, ticket and notifyState
    // tests below.
    if (room.isSpace) {
      addToBadge(badges[room.roomId], room, QStringLiteral("der Space-Raum selbst"));
      continue;
    }
    if (!filter.canAccessChannel(room) || filter.isToolRoom(room.roomId) || filter.isStatusRoom(room) ||
        filter.isClosedTicketRoom(room.roomId))
      continue;
    if (room.notifyState == backend::DizNotifyState::none) continue;
    // A room with two parent spaces adds its full counts to both; a room without parents adds to
    // none.
    for (const QString& spaceId : room.parentSpaceIds) addToBadge(badges[spaceId], room, room.roomId);
  }
  return badges;
}

QString spaceBadgesLogLine(const QHash<QString, SpaceBadge>& badges) {
  // QHash has no fixed key order; unsorted, equal badges could give different lines and be noted
  // again.
  QStringList ids = badges.keys();
  std::sort(ids.begin(), ids.end());
  QStringList parts;
  for (const QString& id : ids) {
    const SpaceBadge& badge = badges.value(id);
    if (badge.details.isEmpty()) continue;
    parts.append(id + QStringLiteral(" ← ") + badge.details.join(QStringLiteral(", ")));
  }
  if (parts.isEmpty()) return {};
  return QStringLiteral("Abzeichen am Space: ") + parts.join(QStringLiteral(" | "));
}

QHash<QString, SpaceBadge> spaceBadges(const QList<backend::DizRoom>& rooms, rooms::ChatListFilter& filter) {
  QHash<QString, SpaceBadge> badges = spaceBadgesOf(rooms, filter);
  const QString line = spaceBadgesLogLine(badges);
  if (line.isEmpty()) {
    // Forgetting the line lets the same counts be noted again after a spell without badges.
    lastBadgeLine().clear();
  } else if (line != lastBadgeLine()) {
    lastBadgeLine() = line;
    log::DebugLog::instance().note(line);
  }
  return badges;
}

// An unknown room counts as not reduced.
bool isRoomNotificationReduced(const std::optional<backend::DizRoom>& room) {
  return room && room->notifyState != backend::DizNotifyState::all;
}

bool spaceChannelsQuiet(const QList<backend::DizRoom>& channels,
                        const std::function<bool(const QString& roomId)>& isQuietSpaceChannel) {
  // One matching channel is enough; an empty isQuietSpaceChannel gives false instead of throwing
  // std::bad_function_call.
  return std::any_of(channels.begin(), channels.end(), [&](const backend::DizRoom& channel) {
    return channel.notifyState == backend::DizNotifyState::mentionsOnly && isQuietSpaceChannel &&
           isQuietSpaceChannel(channel.roomId);
  });
}

// The space's own reduced level decides first. Otherwise all of its quiet-mode channels must be
// reduced: with two on mentionsOnly and one on all, the answer is false. Without such a channel
// the space is not muted.
bool isSpaceMutedInRail(const std::optional<backend::DizRoom>& space, const QList<backend::DizRoom>& channels,
                        rooms::ChatListFilter& filter) {
  if (isRoomNotificationReduced(space)) return true;
  bool any = false;
  for (const backend::DizRoom& channel : channels) {
    if (!rooms::isSpaceChannelForQuietMode(channel, filter)) continue;
    any = true;
    if (channel.notifyState == backend::DizNotifyState::all) return false;
  }
  return any;
}

}  // namespace diz::spacenav
