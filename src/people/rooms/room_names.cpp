/*
 * Turns user ids and rooms into the names shown for them, taking a stored display name before any
 * form of the id. The last resort differs: memberDisplayName ends in shortUserName, which can give
 * the own handle, while displayNameInRoomOrSpace and memberLabel end in localpartOf, which looks
 * at the text alone.
 */
#include "people/rooms/room_names.h"

#include "accounts/devices/device_registry.h"
#include "accounts/manage/account_deletion_state.h"
#include "accounts/server/account_data_access.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"

namespace diz::rooms {

namespace {

bool isBlank(const std::optional<QString>& text) { return !text || text->trimmed().isEmpty(); }

std::optional<QString> ownHandleIfOwn(const QString& userId) {
  const backend::DizBackend& backend = backend::DizBackend::instance();
  // An unknown own id differs from any user id, so the handle is read only when the id is
  // certainly the own one.
  if (backend.graph().mirrorService().userId() != userId) return std::nullopt;
  return accounts::ownHandle(accounts::AccountDataAccess::ofInstalledBackend());
}

}  // namespace

QString localpartOf(const QString& userId) {
  // "@anna:example.org" becomes "anna"; a text without ":" is kept whole apart from a leading "@".
  QString local = userId.section(QLatin1Char(':'), 0, 0);
  if (local.startsWith(QLatin1Char('@'))) local.remove(0, 1);
  return local;
}

QString shortUserId(const QString& userId) {
  if (userId.isEmpty()) return {};
  return accounts::shortUserTag(userId, ownHandleIfOwn(userId));
}

QString shortUserName(const QString& userId) {
  QString name = shortUserId(userId);
  if (name.startsWith(QLatin1Char('@'))) name.remove(0, 1);
  return name;
}

QString memberDisplayName(const QString& roomId, const QString& userId, const std::optional<QString>& fallback) {
  const std::optional<backend::DizUser> member =
      backend::DizBackend::instance().roomsFacade().mirror().member(roomId, userId);
  if (member && !isBlank(member->displayName)) return *member->displayName;
  if (!isBlank(fallback)) return *fallback;
  return shortUserName(userId);
}

QString roomDisplayName(const backend::DizRoom& room) {
  if (room.isDirect && room.directPartnerId && !room.directPartnerId->isEmpty()) {
    const QString& partner = *room.directPartnerId;
    QString name = memberDisplayName(room.roomId, partner);
    // memberDisplayName falls back to the short name, so a result equal to it means that no name
    // is known: without a stored name, "@anna:example.org" gives "anna" on both sides, and the
    // room's name is used.
    if (name != shortUserName(partner)) return name;
  }
  return room.name.contains(QLatin1Char(':')) ? shortUserId(room.name) : room.name;
}

QString displayNameInRoomOrSpace(const QString& userId, const QString& roomId, const std::optional<QString>& spaceId) {
  backend::RoomsFacade& rooms = backend::DizBackend::instance().roomsFacade();
  // The room comes before the space, so a name in the space counts only when the room gives none.
  for (const std::optional<QString>& place : {std::optional<QString>(roomId), spaceId}) {
    if (!place || place->isEmpty()) continue;
    // Not mirrored: the facade asks for the room's members and answers none for now.
    const std::optional<backend::DizUser> member = rooms.member(*place, userId);
    if (member && !isBlank(member->displayName)) return member->displayName->trimmed();
  }
  return localpartOf(userId);
}

QString memberLabel(const backend::DizUser& member) {
  if (!isBlank(member.displayName)) return *member.displayName;
  return localpartOf(member.userId);
}

}  // namespace diz::rooms
