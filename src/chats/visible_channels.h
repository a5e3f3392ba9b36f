#pragma once

// Which rooms count as the visible channels of a space, in which order, and their grouping by
// section for the pickers that place something in a channel or a section. Read from cached
// state and the room mirror only; fails with the backend's state error when none is installed.

#include "backend/base/backend_models.h"

#include <QList>
#include <QString>

#include <optional>

namespace diz::rooms {
class ChatListFilter;
}

namespace diz::chatlist {

// One selectable target: a channel, or a section header.
struct ChannelTarget {
  QString id;
  bool isChannel = true;
  QString name;
  bool operator==(const ChannelTarget&) const = default;
};

// A section's channels under its header; no header for the channels without a section.
struct ChannelTargetGroup {
  std::optional<ChannelTarget> header;
  QList<ChannelTarget> channels;
  bool operator==(const ChannelTargetGroup&) const = default;
};

// The user's entry in the room's m.room.power_levels "users" when it is a number, else
// "users_default" when that is one, else 0.
qint64 userPowerLevelIn(const QString& roomId, const QString& userId);

// A kept channel with the sort key its m.space.child "order" gave (none without a text).
struct OrderedChannel {
  backend::DizRoom room;
  std::optional<QString> order;
};
// Channels with an order first, by text; the rest, and equal orders, by lower-case name.
bool compareChannelsByOrder(const OrderedChannel& a, const OrderedChannel& b);

// The space's children that are mirrored, no spaces and no closed tickets (a child without via
// stays), then the mirrored rooms naming the space as parent by the word of a member of level 50
// or more; sorted by compareChannelsByOrder. Notes its counts when they changed for the space.
QList<backend::DizRoom> visibleChannelsOfSpace(const QString& spaceId);
// The same with the mirrored rooms naming the space as parent given, for a caller going through
// many spaces at once (the rail); a given filter answers the closed ticket test. `looked` (when
// given) gets every room id the answer depends on: each child entry's in key order, mirrored or
// not, then the rooms naming the space as given.
QList<backend::DizRoom> visibleChannelsOfSpace(const QString& spaceId, const QStringList& roomsNamingSpace,
                                               const rooms::ChatListFilter* filter = nullptr,
                                               QStringList* looked = nullptr);
// The same channels unsorted and without copies: the mirror's rooms, valid until it changes next,
// for a caller that needs no order (the rail's muted marker).
QList<const backend::DizRoom*> visibleChannelRoomsOfSpace(const QString& spaceId, const QStringList& roomsNamingSpace,
                                                          const rooms::ChatListFilter* filter = nullptr,
                                                          QStringList* looked = nullptr);

// One group per section in section order (also one without channels), then the channels without
// a section when there are any; channels keep the visible order.
QList<ChannelTargetGroup> groupedChannelTargets(const QString& spaceId);

}  // namespace diz::chatlist
