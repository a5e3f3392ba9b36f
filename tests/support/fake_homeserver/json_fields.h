// Reading fields of request bodies with the Matrix error a real server gives for each fault:
// missing → M_MISSING_PARAM, wrong type → M_BAD_JSON.
#pragma once

#include "json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace diz::testing::homeserver::fields {

std::string requiredString(const Json& object, const char* key);
std::optional<std::string> optionalString(const Json& object, const char* key);
bool optionalBool(const Json& object, const char* key, bool fallback);
std::optional<std::int64_t> optionalInt(const Json& object, const char* key);
// An absent or null member gives an empty object.
const Json& optionalObject(const Json& object, const char* key);
const Json& requiredObject(const Json& object, const char* key);

// Query values: a number that must parse completely, else M_INVALID_PARAM.
std::optional<std::int64_t> parseInt(const std::optional<std::string>& text, const char* name);

}  // namespace diz::testing::homeserver::fields
