/*
 * Reads typed fields out of a JSON object and treats a missing key and a null alike, as no value.
 * A value of another type throws std::runtime_error with the key in its message. The readers go
 * through valueAt, so the rule for missing values stands in one place.
 */
#include "plugins/club/club_json.h"

#include "base/text.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace diz::club::json {

// The pointer leads into content, so it holds only while content lives and is not changed.
const Json* valueAt(const Json& content, const char* key) {
  const auto it = content.find(key);
  if (it == content.end() || it->is_null()) return nullptr;
  return &*it;
}

std::optional<QString> optionalTextOf(const Json& content, const char* key) {
  const Json* value = valueAt(content, key);
  if (!value) return std::nullopt;
  if (!value->is_string()) throw std::runtime_error(std::string(key) + " ist kein Text");
  return toQString(value->get_ref<const std::string&>());
}

QString textOf(const Json& content, const char* key) { return optionalTextOf(content, key).value_or(QString()); }

std::optional<qint64> optionalIntegerOf(const Json& content, const char* key) {
  const Json* value = valueAt(content, key);
  if (!value) return std::nullopt;
  if (!value->is_number()) throw std::runtime_error(std::string(key) + " ist keine Zahl");
  // Unsigned values are handled first, because one above the qint64 range would not survive the
  // cast: 2^63 becomes 2^63 - 1.
  if (value->is_number_unsigned()) {
    const auto raw = value->get<std::uint64_t>();
    return raw > std::uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(raw);
  }
  if (value->is_number_integer()) return value->get<qint64>();
  // A fraction is cut off towards zero; what leaves the range stays at its edge.
  const double truncated = std::trunc(value->get<double>());
  if (!std::isfinite(truncated)) return 0;
  // The limit lies below 2^63, about 9.223e18, so that the cast at the end stays in range; 9.21e18
  // already gives the maximum.
  if (truncated >= 9.2e18) return std::numeric_limits<qint64>::max();
  if (truncated <= -9.2e18) return std::numeric_limits<qint64>::min();
  return qint64(truncated);
}

qint64 integerOf(const Json& content, const char* key, qint64 fallback) {
  return optionalIntegerOf(content, key).value_or(fallback);
}

bool boolOf(const Json& content, const char* key) {
  const Json* value = valueAt(content, key);
  if (!value) return false;
  if (!value->is_boolean()) throw std::runtime_error(std::string(key) + " ist kein Wahrheitswert");
  return value->get<bool>();
}

const Json* arrayOf(const Json& content, const char* key) {
  const Json* value = valueAt(content, key);
  if (!value) return nullptr;
  if (!value->is_array()) throw std::runtime_error(std::string(key) + " ist keine Liste");
  return value;
}

// Without a value the key is not touched, so no null is written.
void putOptional(Json& out, const char* key, const std::optional<QString>& value) {
  if (value) out[key] = toStdString(*value);
}

}  // namespace diz::club::json
