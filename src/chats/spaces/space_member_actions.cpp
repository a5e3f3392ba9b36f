/*
 * Applies one moderation action to a space's visible channels and then to the space itself, and
 * builds channel access values from form input. banInSpace, unbanInSpace and removeFromSpace
 * differ only in the facade call and the verb of the refusal message; applyAcrossSpace checks the
 * admin right and sets the order.
 */
#include "chats/spaces/space_member_actions.h"

#include "backend/base/lifetime_token.h"
#include "backend/base/user_message_error.h"
#include "backend/services/rooms_facade.h"
#include "chats/visible_channels.h"

namespace diz::spacenav {

QCoro::Task<void> applyAcrossSpace(backend::RoomsFacade& rooms, QString spaceId, QString verb, RoomAction action) {
  // Checked before the first action, so a refusal leaves the channels and the space as they were.
  if (!rooms.isAdmin(spaceId))
    throw backend::UserMessageError(QStringLiteral("Keine Berechtigung zum ") + verb + QStringLiteral("."));
  // The ids are gathered before the first await, so the walk keeps to this list even if the
  // space's channels change meanwhile.
  QStringList channels;
  for (const backend::DizRoom& channel : chatlist::visibleChannelsOfSpace(spaceId)) channels.append(channel.roomId);
  for (const QString& channel : channels) {
    try {
      co_await action(channel);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      // One channel that refuses does not stop the others.
    }
  }
  // Outside the try: a failure on the space reaches the caller, while channels already handled
  // stay as they are.
  co_await action(spaceId);
}

QCoro::Task<void> banInSpace(backend::RoomsFacade& rooms, QString spaceId, QString userId) {
  const RoomAction ban = [&rooms, userId](QString roomId) { return rooms.ban(std::move(roomId), userId); };
  co_await applyAcrossSpace(rooms, std::move(spaceId), QStringLiteral("sperren"), ban);
}

QCoro::Task<void> unbanInSpace(backend::RoomsFacade& rooms, QString spaceId, QString userId) {
  const RoomAction unban = [&rooms, userId](QString roomId) { return rooms.unban(std::move(roomId), userId); };
  co_await applyAcrossSpace(rooms, std::move(spaceId), QStringLiteral("entsperren"), unban);
}

QCoro::Task<void> removeFromSpace(backend::RoomsFacade& rooms, QString spaceId, QString userId) {
  const RoomAction kick = [&rooms, userId](QString roomId) { return rooms.kick(std::move(roomId), userId); };
  co_await applyAcrossSpace(rooms, std::move(spaceId), QStringLiteral("entfernen"), kick);
}

rooms::ChannelAccess channelAccessOfForm(const QStringList& visibleRoles, bool restricted, bool onlyNamedRoles,
                                         rooms::ChannelWriteMode mode, const QStringList& writeRoles) {
  rooms::ChannelAccess access;
  access.allowedRoles = visibleRoles;
  access.isRestricted = restricted;
  access.nurGenannteRollen = onlyNamedRoles;
  access.writeMode = mode;
  // writeRoles count only in roles mode; a selection passed along with another mode is dropped.
  access.writeAllowedRoles = mode == rooms::ChannelWriteMode::roles ? writeRoles : QStringList{};
  return access;
}

}  // namespace diz::spacenav
