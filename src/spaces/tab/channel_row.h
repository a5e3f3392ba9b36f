#pragma once

// What one channel row of a space's section block shows besides its name: whether the channel
// is closed (lock), its unread state (weight, "@" badge, dot, count pill), the mute marker, and
// which module entries stand as icons and how many behind the "+N" chip. Worked out afresh on
// every rebuild of the block; nothing is kept.

#include "spaces/space_structure.h"

#include <QString>

namespace diz::spacenav {

struct ChannelUnread {
  // The "@" badge: mentions above 0.
  bool mention = false;
  // The accent dot: unread messages but neither notifications nor mentions.
  bool dot = false;
  // The count pill's text ("99+" above 99); empty without notifications.
  QString count;
  // The name in semi-bold: notifications, or the dot.
  bool unread = false;
  bool operator==(const ChannelUnread&) const = default;
};

ChannelUnread channelUnreadOf(qint64 notificationCount, qint64 mentionCount, qint64 unreadMessageCount);
// The count pill's figures: the count, "99+" above 99.
QString countBadgeText(qint64 count);

// Closed: the access rule is restricted, or the join rule is "invite".
bool isClosedChannel(const rooms::ChannelAccess& access, const QString& joinRule);
// The same over the cached "com.diz.channel_access" and "m.room.join_rules" of the channel.
bool isClosedChannel(const QString& channelId);

enum class ChannelMuteMarker { none, bell, bellOff };

// In a quiet space whose default the channel follows, a bell marks a channel that is not reduced;
// otherwise a crossed-out bell marks a reduced one (mentions only or none).
ChannelMuteMarker channelMuteMarker(bool reduced, bool quietByDefault);
// "", "bell", "bellOff".
QString muteMarkerName(ChannelMuteMarker marker);

// The row shows this many module entries as icons; the rest go behind the chip.
inline constexpr int kChannelRowIcons = 3;
// The number on the "+N" chip; 0: no chip.
int moreEntriesCount(qsizetype entries);

}  // namespace diz::spacenav
