#include "backend/base/backend_models.h"

#include <algorithm>
#include <limits>

namespace diz::backend {

namespace {

DizMembership membershipOf(const QString& text) {
  if (text == u"join") return DizMembership::join;
  if (text == u"invite") return DizMembership::invite;
  if (text == u"ban") return DizMembership::ban;
  return DizMembership::leave;
}

// Exact texts only: "Mute" is not "mute".
DizNotifyState notifyStateOf(const QString& text) {
  if (text == u"mute") return DizNotifyState::none;
  if (text == u"mentions") return DizNotifyState::mentionsOnly;
  return DizNotifyState::all;
}

std::optional<QUrl> uriOf(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return std::nullopt;
  QUrl url(*text, QUrl::StrictMode);
  if (!url.isValid()) return std::nullopt;
  return url;
}

// Counters arrive unsigned; anything beyond the signed range is clamped rather than wrapped.
qint64 signedCount(quint64 value) {
  return value > quint64(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(value);
}

}  // namespace

DizRoom DizRoom::fromSummary(const bridge::RoomSummary& s) {
  DizRoom r;
  r.roomId = s.roomId;
  r.name = s.displayName;
  r.topic = s.topic;
  r.avatar = uriOf(s.avatarUrl);
  if (s.lastMessage) r.lastMessage = DizMessage::fromLastMessage(*s.lastMessage, s.roomId);
  r.canonicalAlias = s.canonicalAlias;
  r.isDirect = s.isDirect;
  r.isSpace = s.isSpace;
  r.isEncrypted = s.isEncrypted;
  r.directPartnerId = s.directUserId;
  r.membership = membershipOf(s.membership);
  r.ownPowerLevel = s.powerLevel;
  r.powerLevelKnown = s.powerLevelKnown;
  r.notificationCount = signedCount(s.notificationCount);
  r.highlightCount = signedCount(s.highlightCount);
  r.unreadCount = signedCount(s.unreadCount);
  r.notifyState = notifyStateOf(s.notificationMode);
  r.lastActivity = QDateTime::fromMSecsSinceEpoch(std::max<qint64>(0, s.lastActivity), Qt::UTC);
  r.roomType = s.roomType;
  r.joinedMemberCount = signedCount(s.joinedMemberCount);
  r.latestEventId = s.latestEventId;
  r.parentSpaceIds = QStringList(s.parentSpaceIds.cbegin(), s.parentSpaceIds.cend());
  r.creatorId = s.creatorId;
  r.inviterId = s.inviterId;
  return r;
}

}  // namespace diz::backend
