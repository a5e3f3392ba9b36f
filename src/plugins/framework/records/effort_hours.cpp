/*
 * Converts effort between hours, whole minutes, JSON fields and the text of an input field.
 * Formatting and parsing fit together: 1.5 is shown as "1,5" and read back as 1.5.
 */
#include "plugins/framework/records/effort_hours.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace diz::plugins {

qint64 hoursToMinutes(double hours) {
  const double minutes = hours * 60.0;
  // Tested before the cast, since converting NaN or infinity to an integer is undefined.
  if (!std::isfinite(minutes)) return 0;
  return static_cast<qint64>(std::round(minutes));
}

double readHoursField(const Json& content, const char* key, double fallback) {
  if (!content.is_object()) return fallback;
  std::string minutesKey = key;
  static constexpr std::string_view kHours = "hours";
  if (minutesKey.size() >= kHours.size() &&
      minutesKey.compare(minutesKey.size() - kHours.size(), kHours.size(), kHours) == 0) {
    // "estimated_hours" becomes "estimated_minutes". With 90 stored there the result is 1.5, even
    // if the old key holds another number.
    minutesKey.replace(minutesKey.size() - kHours.size(), kHours.size(), "minutes");
  }
  const auto minutes = content.find(minutesKey);
  if (minutes != content.end() && minutes->is_number()) return minutes->get<double>() / 60.0;
  const auto hours = content.find(key);
  if (hours != content.end() && hours->is_number()) return hours->get<double>();
  return fallback;
}

QString formatEstimateHours(double hours) {
  // Written as a negated comparison so that NaN, which fails every comparison, also gives the
  // empty text.
  if (!(hours > 0.0) || !std::isfinite(hours)) return {};
  // The bound keeps the cast within qint64; larger whole numbers take the general path below.
  if (hours == std::trunc(hours) && hours < 1e15) return QString::number(static_cast<qint64>(hours));
  std::array<char, 64> buffer{};
  // to_chars ignores the locale, so the decimal sign is a point until it is replaced below.
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), hours);
  if (error != std::errc()) return {};
  QString text = QString::fromLatin1(buffer.data(), static_cast<qsizetype>(end - buffer.data()));
  text.replace(QLatin1Char('.'), QLatin1Char(','));
  return text;
}

double parseEstimateHours(const QString& text) {
  QString bare = text.trimmed();
  bare.replace(QLatin1Char(','), QLatin1Char('.'));
  if (bare.isEmpty()) return 0.0;
  bool ok = false;
  // Negative numbers pass through, while "1.234,5" turns into "1.234.5" and gives 0.
  const double value = bare.toDouble(&ok);
  return ok && std::isfinite(value) ? value : 0.0;
}

}  // namespace diz::plugins
