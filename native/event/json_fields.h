// Defensive reads of JSON from the server: every accessor answers nothing instead of throwing
// when the value is missing or of another kind.
#pragma once

#include "net/json_fwd.h"

#include <cstdint>
#include <optional>
#include <string>

namespace diz::native {

// The member of an object; nullptr when j is no object or lacks the key.
const Json* jsonMember(const Json& j, const char* key);
const std::string* jsonString(const Json& j, const char* key);
const Json* jsonObject(const Json& j, const char* key);
const Json* jsonArray(const Json& j, const char* key);
// Integers only (no doubles, nothing beyond the signed 64-bit range).
std::optional<std::int64_t> jsonInteger(const Json& j, const char* key);
// The same of a value already found.
std::optional<std::int64_t> jsonIntegerValue(const Json& v);
// A power level: an integer, or a text of decimal digits as older rooms have them.
std::optional<std::int64_t> jsonLevel(const Json& j, const char* key);
// False when j nests deeper than maxDepth; checked without recursion, so even hostile nesting
// cannot exhaust the stack here (writing it out later would).
bool jsonDepthWithin(const Json& j, int maxDepth);
// Compact text; invalid UTF-8 is replaced rather than thrown on.
std::string jsonText(const Json& j);
// Stored content text as an object; an empty object for anything else.
Json storedObject(const std::string& text);
// The text when there is a non-empty one.
std::optional<std::string> nonEmptyText(const std::string* text);

}  // namespace diz::native
