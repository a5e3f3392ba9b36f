#pragma once

// What a space tile shows beside its avatar: the unread badge summed over the space and its
// counted channels, the activity dot of quiet spaces and the muted marker.

#include "backend/base/backend_models.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace diz::rooms {
class ChatListFilter;
}

namespace diz::spacenav {

struct SpaceBadge {
  qint64 highlights = 0;
  qint64 notifications = 0;
  QStringList details;
  bool operator==(const SpaceBadge&) const = default;
};

// Space id → badge over the joined rooms with something that notifies: a space counts for
// itself; another room, when the filter lets it be seen as a channel (no tool, status or closed
// ticket room) and it is not set to none, for each of its parent spaces.
QHash<QString, SpaceBadge> spaceBadgesOf(const QList<backend::DizRoom>& rooms, rooms::ChatListFilter& filter);
// "Abzeichen am Space: " + one part per space, or empty when no space has details.
QString spaceBadgesLogLine(const QHash<QString, SpaceBadge>& badges);
// The badges of the mirror; notes their log line when it changed since the last one.
QHash<QString, SpaceBadge> spaceBadges(const QList<backend::DizRoom>& rooms, rooms::ChatListFilter& filter);
// Notes the badges' log line when it changed since the last one.
void noteSpaceBadges(const QHash<QString, SpaceBadge>& badges);
// What one room adds to the badge it counts for.
void addToSpaceBadge(SpaceBadge& badge, const backend::DizRoom& room, const QString& label);
// The label of a space's own entry in its badge's details.
QString ownSpaceBadgeLabel();
// The filter lets the room (no space) count for its parent spaces' badges.
bool countsForSpaceBadges(const backend::DizRoom& room, rooms::ChatListFilter& filter);

// The mirror holds the room and its notification state is not all.
bool isRoomNotificationReduced(const std::optional<backend::DizRoom>& room);

// Any of the channels is a quiet space channel at mentions only.
bool spaceChannelsQuiet(const QList<backend::DizRoom>& channels,
                        const std::function<bool(const QString& roomId)>& isQuietSpaceChannel);

// The space's own setting is reduced; else the channels that follow the quiet mode are all not
// at all (and there is at least one).
bool isSpaceMutedInRail(const std::optional<backend::DizRoom>& space, const QList<backend::DizRoom>& channels,
                        rooms::ChatListFilter& filter);
// The same over the mirror's rooms, without copies.
bool isSpaceMutedInRail(const backend::DizRoom& space, const QList<const backend::DizRoom*>& channels,
                        rooms::ChatListFilter& filter);

}  // namespace diz::spacenav
