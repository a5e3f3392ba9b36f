#pragma once

// How the message list names the sender of a message.

#include "backend/base/backend_models.h"
#include "backend/base/diz_message.h"

#include <QString>

#include <optional>

namespace diz::chat {

// The member's display name in the room, else the name the message carries, else the user's
// short name; blank names are skipped.
QString senderDisplayName(const backend::DizMessage& message, const std::optional<backend::DizUser>& member,
                          const QString& shortName);

}  // namespace diz::chat
