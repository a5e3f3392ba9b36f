#pragma once

// What the lists family's records share: the readers of their keys (a text key holds a string or
// null, a flag a boolean or null, a number any JSON number read as its integer part; another JSON
// type makes the record unreadable), and the fold of the lists with children that members assign
// (shopping and to-do lists), built on the framework's fold.
//
// A record whose newest version cannot be read is left out with a developer-log line; the other
// records of the room fold as usual.

#include "backend/base/diz_message.h"
#include "backend/base/json.h"
#include "base/diz_error.h"

#include <QString>

#include <optional>

namespace diz::plugins::lists {

// A record whose content holds a key of the wrong JSON type.
class RecordFormatError : public DizError {
 public:
  using DizError::DizError;
};

// The key's text; "" when missing or null.
QString recordText(const Json& content, const char* key);
// The key's number cut to an integer; 0 when missing or null.
qint64 recordInteger(const Json& content, const char* key);
// The key's flag; false when missing or null.
bool recordFlag(const Json& content, const char* key);

// "<tag>Datensatz <event id> übersprungen: <error>" in the developer log.
void logSkippedRecord(const QString& tag, const backend::DizMessage& message, const std::exception& error);

// The content as a text with the keys in the order written (the form sent and compared).
QString recordJsonText(const Json& content);

}  // namespace diz::plugins::lists
