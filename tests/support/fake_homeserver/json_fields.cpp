/*
 * Reads typed fields out of JSON bodies and integers out of query text, throwing a MatrixError
 * when the input does not fit. The body readers go through member(), which decides what counts as
 * absent, and then test the type before using the value, so a mismatch becomes a Matrix error and
 * not an nlohmann exception. An absent field throws or gives a fallback, depending on the reader.
 */
#include "json_fields.h"

#include "matrix_error.h"

#include <charconv>

namespace diz::testing::homeserver::fields {
namespace {

// Returns null when the key is missing, its value is JSON null, or object is not an object at all.
// The pointer reaches into object, so it must not outlive it.
const Json* member(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

MatrixError wrongType(const char* key, const char* type) {
  return MatrixError::badJson(std::string("'") + key + "' must be " + type);
}

// A static object, so that optionalObject can return a reference that stays valid after the call.
const Json& emptyObject() {
  static const Json empty = Json::object();
  return empty;
}

}  // namespace

std::string requiredString(const Json& object, const char* key) {
  const Json* value = member(object, key);
  if (value == nullptr) throw MatrixError::missingParam(std::string("Missing '") + key + "'");
  if (!value->is_string()) throw wrongType(key, "a string");
  return value->get<std::string>();
}

std::optional<std::string> optionalString(const Json& object, const char* key) {
  const Json* value = member(object, key);
  if (value == nullptr) return std::nullopt;
  if (!value->is_string()) throw wrongType(key, "a string");
  return value->get<std::string>();
}

bool optionalBool(const Json& object, const char* key, bool fallback) {
  const Json* value = member(object, key);
  if (value == nullptr) return fallback;
  if (!value->is_boolean()) throw wrongType(key, "a boolean");
  return value->get<bool>();
}

std::optional<std::int64_t> optionalInt(const Json& object, const char* key) {
  const Json* value = member(object, key);
  if (value == nullptr) return std::nullopt;
  // Holds for signed and unsigned integers but not for 10.0, which is held as a double.
  if (!value->is_number_integer()) throw wrongType(key, "an integer");
  return value->get<std::int64_t>();
}

const Json& optionalObject(const Json& object, const char* key) {
  const Json* value = member(object, key);
  if (value == nullptr) return emptyObject();
  if (!value->is_object()) throw wrongType(key, "an object");
  return *value;
}

const Json& requiredObject(const Json& object, const char* key) {
  const Json* value = member(object, key);
  if (value == nullptr) throw MatrixError::missingParam(std::string("Missing '") + key + "'");
  if (!value->is_object()) throw wrongType(key, "an object");
  return *value;
}

std::optional<std::int64_t> parseInt(const std::optional<std::string>& text, const char* name) {
  if (!text) return std::nullopt;
  std::int64_t value = 0;
  const char* end = text->data() + text->size();
  const auto [ptr, ec] = std::from_chars(text->data(), end, value);
  // from_chars stops at the first character it cannot use: "12x" yields 12 with ptr short of end.
  // A value too large for 64 bits sets ec.
  if (ec != std::errc() || ptr != end || text->empty()) {
    throw MatrixError::invalidParam(std::string("Query parameter '") + name + "' must be an integer");
  }
  return value;
}

}  // namespace diz::testing::homeserver::fields
