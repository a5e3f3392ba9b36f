/*
 * Adds up the unread counts of joined rooms into one badge per space, logs where the numbers come
 * from, and decides whether a space looks muted in the rail. A channel counts in each of its
 * parent spaces, a space room only for itself. spaceBadges() computes the badges and then logs
 * them, with the last line kept in shared static state so that an unchanged result is not logged
 * twice in a row.
 */
#include "spaces/tab/space_badges.h"

#include "chats/chat_list_filter.h"
#include "log/debug_log.h"

#include <algorithm>

namespace diz::spacenav {

namespace {

// One string for the whole process, created at first use and shared by all callers of
// noteSpaceBadges().
QString& lastBadgeLine() {
  static QString line;
  return line;
}

}  // namespace

void addToSpaceBadge(SpaceBadge& badge, const backend::DizRoom& room, const QString& label) {
  badge.highlights += room.highlightCount;
  badge.notifications += room.notificationCount;
  // The detail shows notifications only: 2 notifications and 1 highlight give "label: 2".
  badge.details.append(label + QStringLiteral(": ") + QString::number(room.notificationCount));
}

QString ownSpaceBadgeLabel() { return QStringLiteral("der Space-Raum selbst"); }

bool countsForSpaceBadges(const backend::DizRoom& room, rooms::ChatListFilter& filter) {
  if (room.membership != backend::DizMembership::join) return false;
  if (room.notificationCount == 0 && room.highlightCount == 0) return false;
  if (!filter.canAccessChannel(room) || filter.isToolRoom(room.roomId) || filter.isStatusRoom(room) ||
      filter.isClosedTicketRoom(room.roomId))
    return false;
  // A room set to none adds nothing, while mentionsOnly still counts.
  return room.notifyState != backend::DizNotifyState::none;
}

QHash<QString, SpaceBadge> spaceBadgesOf(const QList<backend::DizRoom>& rooms, rooms::ChatListFilter& filter) {
  QHash<QString, SpaceBadge> badges;
  for (const backend::DizRoom& room : rooms) {
    if (room.membership != backend::DizMembership::join) continue;
    // Tested here as well, because space rooms take the branch below without passing
    // countsForSpaceBadges().
    if (room.notificationCount == 0 && room.highlightCount == 0) continue;
    if (room.isSpace) {
      addToSpaceBadge(badges[room.roomId], room, ownSpaceBadgeLabel());
      continue;
    }
    if (!countsForSpaceBadges(room, filter)) continue;
    // A channel with 3 notifications and two parent spaces adds 3 to both badges; one without a
    // parent adds to none.
    for (const QString& spaceId : room.parentSpaceIds) addToSpaceBadge(badges[spaceId], room, room.roomId);
  }
  return badges;
}

QString spaceBadgesLogLine(const QHash<QString, SpaceBadge>& badges) {
  QStringList ids = badges.keys();
  // QHash has no fixed order. Sorted ids give the same line for the same badges, which
  // noteSpaceBadges() needs to recognise a repeat.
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
  noteSpaceBadges(badges);
  return badges;
}

void noteSpaceBadges(const QHash<QString, SpaceBadge>& badges) {
  const QString line = spaceBadgesLogLine(badges);
  if (line.isEmpty()) {
    // Forgotten once no badge is left, so the same line is logged again when it returns.
    lastBadgeLine().clear();
  } else if (line != lastBadgeLine()) {
    lastBadgeLine() = line;
    log::DebugLog::instance().note(line);
  }
}

bool isRoomNotificationReduced(const std::optional<backend::DizRoom>& room) {
  // An unknown room is not reduced; mentionsOnly and none both are.
  return room && room->notifyState != backend::DizNotifyState::all;
}

bool spaceChannelsQuiet(const QList<backend::DizRoom>& channels,
                        const std::function<bool(const QString& roomId)>& isQuietSpaceChannel) {
  return std::any_of(channels.begin(), channels.end(), [&](const backend::DizRoom& channel) {
    // The function is tested first, since calling an empty std::function throws.
    return channel.notifyState == backend::DizNotifyState::mentionsOnly && isQuietSpaceChannel &&
           isQuietSpaceChannel(channel.roomId);
  });
}

namespace {

// Some channel follows the quiet mode, and every one that does is not at all.
template <typename Channels, typename Room>
bool channelsMuted(const Channels& channels, const Room& roomOf, rooms::ChatListFilter& filter) {
  // Stays false when no channel follows the quiet mode, so a space without such channels does not
  // look muted.
  bool any = false;
  for (const auto& entry : channels) {
    const backend::DizRoom& channel = roomOf(entry);
    if (!rooms::isSpaceChannelForQuietMode(channel, filter)) continue;
    any = true;
    if (channel.notifyState == backend::DizNotifyState::all) return false;
  }
  return any;
}

}  // namespace

bool isSpaceMutedInRail(const std::optional<backend::DizRoom>& space, const QList<backend::DizRoom>& channels,
                        rooms::ChatListFilter& filter) {
  if (isRoomNotificationReduced(space)) return true;
  // The explicit return type hands the room on by reference; without it the lambda would copy each
  // one.
  return channelsMuted(
      channels, [](const backend::DizRoom& room) -> const backend::DizRoom& { return room; }, filter);
}

bool isSpaceMutedInRail(const backend::DizRoom& space, const QList<const backend::DizRoom*>& channels,
                        rooms::ChatListFilter& filter) {
  if (space.notifyState != backend::DizNotifyState::all) return true;
  // The pointers are dereferenced unchecked, so none may be null.
  return channelsMuted(
      channels, [](const backend::DizRoom* room) -> const backend::DizRoom& { return *room; }, filter);
}

}  // namespace diz::spacenav
