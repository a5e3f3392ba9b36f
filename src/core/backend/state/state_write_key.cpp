/*
 * Joins room, type and state key into one text key, and recognises the contents that stand for a
 * deletion.
 */
#include "backend/state/state_write_key.h"

#include "backend/base/json.h"

namespace diz::backend {

QString stateWriteKey(const QString& roomId, const QString& type, const QString& stateKey) {
  return stateWriteKeyPrefix(roomId, type) + stateKey;
}

QString stateWriteKeyPrefix(const QString& roomId, const QString& type) {
  return roomId + QLatin1Char('|') + type + QLatin1Char('|');
}

bool isDeletionContent(const Json& content) {
  if (!content.is_object()) return false;
  if (content.empty()) return true;
  if (content.size() != 1) return false;
  const auto it = content.find("deleted");
  // The type is asked first because get<bool>() throws on anything else: {"deleted": 1} is no
  // deletion.
  return it != content.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace diz::backend
