/*
 * Picks the first usable name for a message's sender.
 */
#include "chat/list/sender_names.h"

namespace diz::chat {

namespace {

// Trims for the test only; a chosen name keeps its outer spaces, and a blank short name is
// returned as it is.
bool isBlank(const std::optional<QString>& name) { return !name || name->trimmed().isEmpty(); }

}  // namespace

QString senderDisplayName(const backend::DizMessage& message, const std::optional<backend::DizUser>& member,
                          const QString& shortName) {
  if (member && !isBlank(member->displayName)) return *member->displayName;
  if (!isBlank(message.senderName)) return *message.senderName;
  return shortName;
}

}  // namespace diz::chat
