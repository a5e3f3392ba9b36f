#pragma once

// The club's strict readers of one key of a state content: a missing key or null reads as
// missing, a present value of another type fails with a std::runtime_error naming the key, so
// the caller skips the whole entry (and logs it) instead of reading half of it.

#include "backend/base/json.h"

#include <QString>

#include <optional>

namespace diz::club::json {

// The value under the key; none when missing or null.
const Json* valueAt(const Json& content, const char* key);
std::optional<QString> optionalTextOf(const Json& content, const char* key);
QString textOf(const Json& content, const char* key);
// A number; a fraction is cut towards zero, what leaves the 64-bit range stays at its edge.
std::optional<qint64> optionalIntegerOf(const Json& content, const char* key);
qint64 integerOf(const Json& content, const char* key, qint64 fallback = 0);
bool boolOf(const Json& content, const char* key);
const Json* arrayOf(const Json& content, const char* key);
// The key set to the text only when there is one.
void putOptional(Json& out, const char* key, const std::optional<QString>& value);

}  // namespace diz::club::json
