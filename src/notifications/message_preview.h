#pragma once

// The one-line text of a message as the chat list and the notification previews show it, and
// the short names those lines use.

#include "backend/base/diz_message.h"
#include "log/log_text.h"

#include <QString>

#include <optional>

namespace diz::plugins {
class RoomToolRegistry;
}

namespace diz::notifications {

// The preview in the current language: "Nachricht gelöscht" for a redacted message, the call
// texts of "com.diz.call.started", "<name> hat <tool> bearbeitet" for an event of a core room
// tool, "Verschlüsselte Nachricht", the display text of text, emote and notice messages, else
// the kind's word ("Bild", "Sprachnachricht", …, "Raum erstellt", "Mitgliedschaftsänderung").
// The texts with a name read the installed backend's members; the tools are the installed
// account's catalog's, or `tools`.
QString messagePreview(const backend::DizMessage& message);
QString messagePreview(const backend::DizMessage& message, const plugins::RoomToolRegistry& tools);
QString messagePreview(const std::optional<backend::DizMessage>& message);

// The name a notification shows: "Jemand" for an empty name; a user id "@anna:host" as anna (the
// whole rest when its ":" stands right after the "@"); any other name unchanged.
QString notificationSenderName(const QString& name);

// The member's name in the message's room, with the name the message carries as fallback.
QString senderDisplayName(const backend::DizMessage& message);

// The key before the first "." after "com.diz." when one follows at least one character
// ("com.diz.kanban.card" → "kanban"); none otherwise.
std::optional<QString> pluginKeyOfEventType(const QString& eventType);
// "m.call." and "org.matrix.call." types.
bool isCallEventType(const QString& eventType);

using log::oneLineLogText;
using log::shortEventId;

}  // namespace diz::notifications
