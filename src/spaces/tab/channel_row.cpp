/*
 * Turns a channel's counts, access rule and mute state into the marks its row shows; the functions
 * are pure except the id overload of isClosedChannel, which looks both rules up first.
 */
#include "spaces/tab/channel_row.h"

#include "people/member_contact_rule.h"

namespace diz::spacenav {

ChannelUnread channelUnreadOf(qint64 notificationCount, qint64 mentionCount, qint64 unreadMessageCount) {
  ChannelUnread unread;
  unread.mention = mentionCount > 0;
  // The dot yields to the pill and the badge: counts 0, 0, 4 give a dot and a bold name, while 2,
  // 1, 5 give "@" and "2" without a dot.
  unread.dot = unreadMessageCount >= 1 && notificationCount == 0 && mentionCount == 0;
  unread.count = notificationCount > 0 ? countBadgeText(notificationCount) : QString();
  unread.unread = notificationCount > 0 || unread.dot;
  return unread;
}

QString countBadgeText(qint64 count) { return count > 99 ? QStringLiteral("99+") : QString::number(count); }

bool isClosedChannel(const rooms::ChannelAccess& access, const QString& joinRule) {
  return access.isRestricted || joinRule == QLatin1String("invite");
}

bool isClosedChannel(const QString& channelId) {
  return isClosedChannel(rooms::channelAccessOf(channelId), people::joinRuleOf(channelId));
}

ChannelMuteMarker channelMuteMarker(bool reduced, bool quietByDefault) {
  // In a quiet space being reduced is the norm, so the exception gets the mark.
  if (quietByDefault) return reduced ? ChannelMuteMarker::none : ChannelMuteMarker::bell;
  return reduced ? ChannelMuteMarker::bellOff : ChannelMuteMarker::none;
}

QString muteMarkerName(ChannelMuteMarker marker) {
  switch (marker) {
    case ChannelMuteMarker::bell: return QStringLiteral("bell");
    case ChannelMuteMarker::bellOff: return QStringLiteral("bellOff");
    case ChannelMuteMarker::none: break;
  }
  return {};
}

int moreEntriesCount(qsizetype entries) { return entries > kChannelRowIcons ? int(entries - kChannelRowIcons) : 0; }

}  // namespace diz::spacenav
