/*
 * Reads single keys of a record's content with a strict type check. The readers share valueAt,
 * which treats null like a missing key, and report another JSON type through wrongType as a
 * RecordFormatError.
 */
#include "plugins/lists/list_records.h"

#include "base/text.h"
#include "log/dev_log.h"

#include <cmath>

namespace diz::plugins::lists {

namespace {

// The pointer leads into the content and is valid only while that lives unchanged.
const Json* valueAt(const Json& content, const char* key) {
  if (!content.is_object()) return nullptr;
  const auto it = content.find(key);
  if (it == content.end() || it->is_null()) return nullptr;
  return &*it;
}

// Being noreturn, it lets recordInteger end with this call and no return value.
[[noreturn]] void wrongType(const char* key, const char* expected) {
  throw RecordFormatError(QStringLiteral("\"%1\" ist kein %2").arg(QLatin1String(key), QLatin1String(expected)));
}

}  // namespace

QString recordText(const Json& content, const char* key) {
  const Json* value = valueAt(content, key);
  if (!value) return {};
  if (!value->is_string()) wrongType(key, "Text");
  return toQString(value->get_ref<const std::string&>());
}

qint64 recordInteger(const Json& content, const char* key) {
  const Json* value = valueAt(content, key);
  if (!value) return 0;
  // Integers are read directly, since a double is exact only up to 2^53. Fractions are cut toward
  // zero: 2.7 gives 2 and -2.7 gives -2.
  if (value->is_number_integer()) return value->get<qint64>();
  if (value->is_number_float()) {
    const double number = value->get<double>();
    if (!std::isfinite(number)) wrongType(key, "Zahl");
    return static_cast<qint64>(std::trunc(number));
  }
  wrongType(key, "Zahl");
}

bool recordFlag(const Json& content, const char* key) {
  const Json* value = valueAt(content, key);
  if (!value) return false;
  if (!value->is_boolean()) wrongType(key, "Wahrheitswert");
  return value->get<bool>();
}

void logSkippedRecord(const QString& tag, const backend::DizMessage& message, const std::exception& error) {
  log::devLog(tag + QStringLiteral("Datensatz ") + message.eventId + QStringLiteral(" übersprungen: ") +
              QString::fromUtf8(error.what()));
}

QString recordJsonText(const Json& content) { return toQString(content.dump()); }

}  // namespace diz::plugins::lists
