#pragma once

// Room questions answered over the installed backend's rooms and state, and the decision whether
// a read marker is due. Each fails with the backend's state error when none is installed.

#include "backend/base/backend_models.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace diz::backend {

// The room itself when it is a space, else its first parent space; none for an unknown room.
std::optional<QString> owningSpaceId(const QString& roomId);
// The space asks for approval of invited members, and the user is neither a moderator there
// (level 50 or more) nor approved.
bool needsMemberApproval(const QString& spaceId, const QString& userId);
// The mirrored members, else the list loaded through the core; empty when that fails.
QCoro::Task<QList<DizUser>> loadRoomMembers(QString roomId);

// Marks the room read up to `message` (else its latest event) on the installed backend's rooms
// when a marker is due; after a marker the platform's hook runs, which does nothing here.
QCoro::Task<void> markRoomRead(QString roomId, std::optional<DizMessage> message = std::nullopt);

using ReadMarkerDecision = std::variant<ReadMarkerSkip, ReadMarkerSend>;
// Whether a read marker is due for `message`: not without one, not before the server confirmed
// it, not when it is the read position already and both counters are 0.
ReadMarkerDecision readMarkerSkipReason(qint64 secondCounter, qint64 firstCounter,
                                        const std::optional<QString>& ownReadPosition, bool isPublic,
                                        const std::optional<DizMessage>& message);

}  // namespace diz::backend
