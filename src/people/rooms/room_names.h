#pragma once

// How rooms and members are named across the app (chat list, rail, chat page, dialogs). Every
// function reads the installed backend and fails with its state error when none is installed,
// except those that only look at the text they are given.

#include "backend/base/backend_models.h"

#include <QString>

#include <optional>

namespace diz::rooms {

// The part of a user id before its first ":", without the leading "@".
QString localpartOf(const QString& userId);
// "@" + the chosen handle for the own account when one is set; empty for an empty id; the id
// itself when it has no ":" after its first character; else the id up to its first ":".
QString shortUserId(const QString& userId);
// shortUserId without its leading "@".
QString shortUserName(const QString& userId);
// The member's display name from the room mirror, else the fallback, else shortUserName;
// blank names are skipped.
QString memberDisplayName(const QString& roomId, const QString& userId,
                          const std::optional<QString>& fallback = std::nullopt);

// A direct chat shows its partner's name when the mirror knows one; otherwise the room's name,
// shortened like a user id when it holds a ":".
QString roomDisplayName(const backend::DizRoom& room);
// The member's trimmed name in the room, else in the space; a member that is not mirrored has
// that room's members requested (not waited for). Else the user id's local part.
QString displayNameInRoomOrSpace(const QString& userId, const QString& roomId,
                                 const std::optional<QString>& spaceId = std::nullopt);
// The display name as stored when it is not blank, else the local part of the user id.
QString memberLabel(const backend::DizUser& member);

}  // namespace diz::rooms
