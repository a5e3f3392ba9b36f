/*
 * Carries one moderation call through a space's visible channels and then the space itself,
 * gathering refusals instead of stopping at the first. The ban, unban and removal entry points
 * bind the user id into a RoomAction and pass it with their verb to applyAcrossSpace, which holds
 * the permission check, the order and the error handling. The ids they answer are what
 * refusedChannelsText turns into a notice. The access form's mapping stands apart and touches no
 * facade.
 */
#include "spaces/tab/space_member_actions.h"

#include "backend/base/lifetime_token.h"
#include "backend/base/user_message_error.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "chats/visible_channels.h"
#include "people/rooms/room_names.h"
#include "ui/i18n.h"

namespace diz::spacenav {

QCoro::Task<QStringList> applyAcrossSpace(backend::RoomsFacade& rooms, QString spaceId, QString verb,
                                          RoomAction action) {
  // Thrown inside the coroutine, so it reaches the caller on awaiting the task; the verb "sperren"
  // gives "Keine Berechtigung zum sperren.".
  if (!rooms.isAdmin(spaceId))
    throw backend::UserMessageError(QStringLiteral("Keine Berechtigung zum ") + verb + QStringLiteral("."));
  // The ids are collected before the first await, so rooms that come or go while an action is
  // pending do not disturb the walk.
  QStringList channels;
  for (const backend::DizRoom& channel : chatlist::visibleChannelsOfSpace(spaceId)) channels.append(channel.roomId);
  QStringList refused;
  for (const QString& channel : channels) {
    try {
      co_await action(channel);
    } catch (const backend::ObjectGone&) {
      // Ends the whole run: in the handler below it would count as a refusal and the loop would go
      // on to the next channel.
      throw;
    } catch (...) {
      // One channel that refuses does not stop the others.
      refused.append(channel);
    }
  }
  // Outside the try, so a failure here drops the list and reaches the caller. With channels A, B
  // and C of which B refuses, success here leads to the answer [B].
  co_await action(spaceId);
  co_return refused;
}

QCoro::Task<QStringList> banInSpace(backend::RoomsFacade& rooms, QString spaceId, QString userId) {
  // The facade is captured by reference and must outlive the task; the user id is copied, as it is
  // needed again for each room.
  const RoomAction ban = [&rooms, userId](QString roomId) { return rooms.ban(std::move(roomId), userId); };
  co_return co_await applyAcrossSpace(rooms, std::move(spaceId), QStringLiteral("sperren"), ban);
}

QCoro::Task<QStringList> unbanInSpace(backend::RoomsFacade& rooms, QString spaceId, QString userId) {
  const RoomAction unban = [&rooms, userId](QString roomId) { return rooms.unban(std::move(roomId), userId); };
  co_return co_await applyAcrossSpace(rooms, std::move(spaceId), QStringLiteral("entsperren"), unban);
}

QCoro::Task<QStringList> removeFromSpace(backend::RoomsFacade& rooms, QString spaceId, QString userId) {
  const RoomAction kick = [&rooms, userId](QString roomId) { return rooms.kick(std::move(roomId), userId); };
  co_return co_await applyAcrossSpace(rooms, std::move(spaceId), QStringLiteral("entfernen"), kick);
}

QString refusedChannelsText(const QStringList& channelIds) {
  if (channelIds.isEmpty()) return {};
  QStringList names;
  backend::RoomsFacade& rooms = backend::DizBackend::instance().roomsFacade();
  for (const QString& id : channelIds) {
    const std::optional<backend::DizRoom> room = rooms.room(id);
    // A room the facade does not know is named by its raw id, so no refusal drops out of the
    // notice.
    names.append(room ? rooms::roomDisplayName(*room) : id);
  }
  return ui::I18n::fillPlaceholders(
      ui::I18n::pickLocalized(ui::I18n::languageMap({u"Nicht in allen Channels übernommen — abgelehnt in: {channels}",
                                                     u"Not applied in every channel — refused in: {channels}",
                                                     u"Niet in alle channels toegepast — geweigerd in: {channels}",
                                                     u"Pas appliqué dans tous les canaux — refusé dans : {channels}",
                                                     u"No aplicado en todos los canales — rechazado en: {channels}",
                                                     u"Non applicato in tutti i canali — rifiutato in: {channels}",
                                                     u"Não aplicado em todos os canais — recusado em: {channels}"})),
      {{QStringLiteral("channels"), names.join(QStringLiteral(", "))}});
}

rooms::ChannelAccess channelAccessOfForm(const QStringList& visibleRoles, bool restricted, bool onlyNamedRoles,
                                         rooms::ChannelWriteMode mode, const QStringList& writeRoles) {
  rooms::ChannelAccess access;
  access.allowedRoles = visibleRoles;
  access.isRestricted = restricted;
  access.nurGenannteRollen = onlyNamedRoles;
  access.writeMode = mode;
  access.writeAllowedRoles = mode == rooms::ChannelWriteMode::roles ? writeRoles : QStringList{};
  return access;
}

}  // namespace diz::spacenav
