#pragma once

// What the chat polls and the chat date polls share: their times as ISO-8601 texts with
// microseconds, the reading of present keys that must have one JSON type (a version with a key
// of another type is left out with a log line, never failing the whole rebuild), and the creator
// of a record as the sender of its oldest version.

#include "backend/base/json.h"
#include "plugins/framework/history/record_fold.h"
#include "plugins/framework/records/iso_micros.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace diz::plugins::lists {

// A present key of the wrong JSON type; the version that holds it is skipped.
class WrongKeyType : public std::runtime_error {
 public:
  explicit WrongKeyType(const char* key) : std::runtime_error(key) {}
};

// The times with microseconds are the framework's.
using plugins::localTimeOfMicros;
using plugins::parseIsoMicros;
using plugins::utcMicrosText;

// Missing: the fallback; present and of another type: WrongKeyType.
QString textKey(const Json& content, const char* key, const QString& fallback = {});
bool boolKey(const Json& content, const char* key, bool fallback);
// Missing: none; present but no text: WrongKeyType.
std::optional<QString> optionalTextKey(const Json& content, const char* key);
// An array's elements by their text form (a text as it is, anything else as its JSON); missing:
// empty; present and no array: WrongKeyType.
QStringList textListKey(const Json& content, const char* key);

// The developer-log line of a skipped version: tag + "Eintrag " + event id + " übersprungen: "
// + the key.
void logSkippedVersion(const QString& tag, const QString& eventId, const char* key);

}  // namespace diz::plugins::lists

namespace diz::plugins::lists {

// The groups without the versions whose content `parse` refuses (WrongKeyType), each logged once
// under the tag, through the framework's hook; tombstones always take part.
template <class Parse>
RecordGroups withoutMalformed(RecordGroups groups, const QString& tag, QSet<QString>& noted, const Parse& parse) {
  MalformedRule rule;
  rule.reason = [&parse](const backend::DizMessage& version) -> std::optional<QString> {
    try {
      parse(*version.content);
      return std::nullopt;
    } catch (const WrongKeyType& wrong) {
      return QString::fromLatin1(wrong.what());
    }
  };
  rule.skipped = [&tag](const backend::DizMessage& version, const QString& key) {
    logSkippedVersion(tag, version.eventId, key.toLatin1().constData());
  };
  return plugins::withoutMalformed(std::move(groups), rule, noted);
}

}  // namespace diz::plugins::lists
