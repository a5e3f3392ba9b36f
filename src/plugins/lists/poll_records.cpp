/*
 * Reads keys that may be missing but must have the right type when present. A violation throws
 * WrongKeyType with the key as its text, which withoutMalformed catches to leave out that version
 * and log the key.
 */
#include "plugins/lists/poll_records.h"

#include "base/text.h"
#include "log/dev_log.h"

namespace diz::plugins::lists {

// The fallback covers only a missing key. A null is present and no text, so it throws.
QString textKey(const Json& content, const char* key, const QString& fallback) {
  return optionalTextKey(content, key).value_or(fallback);
}

std::optional<QString> optionalTextKey(const Json& content, const char* key) {
  const auto found = content.find(key);
  if (found == content.end()) return std::nullopt;
  if (!found->is_string()) throw WrongKeyType(key);
  return toQString(found->get<std::string>());
}

bool boolKey(const Json& content, const char* key, bool fallback) {
  const auto found = content.find(key);
  if (found == content.end()) return fallback;
  if (!found->is_boolean()) throw WrongKeyType(key);
  return found->get<bool>();
}

QStringList textListKey(const Json& content, const char* key) {
  QStringList list;
  const auto found = content.find(key);
  if (found == content.end()) return list;
  if (!found->is_array()) throw WrongKeyType(key);
  for (const Json& element : *found) {
    // The number 2 and the text "2" both give "2", which ChatPollVote::fromJson builds on.
    list.append(element.is_string() ? toQString(element.get<std::string>()) : toQString(element.dump()));
  }
  return list;
}

void logSkippedVersion(const QString& tag, const QString& eventId, const char* key) {
  log::devLog(tag, QStringLiteral("Eintrag ") + eventId + QStringLiteral(" übersprungen: ") + QString::fromLatin1(key));
}

}  // namespace diz::plugins::lists
