/*
 * Free functions that look up the installed backend's rooms facade on every call and hold no state
 * of their own. The read-marker decision stands apart: it works on its arguments alone and tests
 * its reasons to skip in a fixed order, sending when none applies.
 */
#include "backend/services/room_queries.h"

#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_readers.h"
#include "backend/services/rooms_facade.h"

namespace diz::backend {

std::optional<QString> owningSpaceId(const QString& roomId) {
  const std::optional<DizRoom> room = DizBackend::instance().roomsFacade().room(roomId);
  if (!room) return std::nullopt;
  // Tested before the parents, so a space nested in another space answers with its own ID.
  if (room->isSpace) return room->roomId;
  if (room->parentSpaceIds.isEmpty()) return std::nullopt;
  return room->parentSpaceIds.first();
}

bool needsMemberApproval(const QString& spaceId, const QString& userId) {
  RoomsFacade& rooms = DizBackend::instance().roomsFacade();
  if (!requiresInviteApproval(spaceId)) return false;
  const std::optional<DizUser> member = rooms.member(spaceId, userId);
  // Level 50 is exempt and 49 is not. A user the facade does not know as a member falls through to
  // the approved list.
  if (member && member->powerLevel >= 50) return false;
  return !approvedMembers(spaceId).contains(userId);
}

QCoro::Task<QList<DizUser>> loadRoomMembers(QString roomId) {
  RoomsFacade& rooms = DizBackend::instance().roomsFacade();
  QList<DizUser> mirrored = rooms.members(roomId);
  // An empty mirrored list is taken as not loaded yet, which is why it leads to a load and not to
  // an empty answer.
  if (!mirrored.isEmpty()) co_return mirrored;
  co_return co_await rooms.loadMembers(roomId);
}

QCoro::Task<void> markRoomRead(QString roomId, std::optional<DizMessage> message) {
  co_return co_await DizBackend::instance().roomsFacade().markRead(std::move(roomId), std::move(message));
}

ReadMarkerDecision readMarkerSkipReason(qint64 secondCounter, qint64 firstCounter,
                                        const std::optional<QString>& ownReadPosition, bool isPublic,
                                        const std::optional<DizMessage>& message) {
  if (!message) return ReadMarkerSkip{QStringLiteral("kein Ereignis vorhanden")};
  if (confirmationLevel(message->sendState) < 1) {
    return ReadMarkerSkip{QStringLiteral("Ereignis nicht bestätigt (") + enumValueText(message->sendState) +
                          QLatin1Char(')')};
  }
  // Either counter above 0 still sends a marker at the same position: counters 2 and 0 send, 0 and
  // 0 skip. An unset read position equals no event ID, so it sends as well.
  if (ownReadPosition == message->eventId && secondCounter == 0 && firstCounter == 0) {
    return ReadMarkerSkip{QStringLiteral("bereits gelesen, Zähler steht auf 0")};
  }
  return ReadMarkerSend{message->eventId, isPublic};
}

}  // namespace diz::backend
