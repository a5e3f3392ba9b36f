#include "plugins/framework/records/date_skeleton.h"

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace diz::plugins {

namespace {

QString fromIcu(const icu::UnicodeString& text) {
  return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::UnicodeString toIcu(const QString& text) {
  return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
}

}  // namespace

QString formatSkeleton(const char* skeleton, const QDateTime& time, const QString& languageCode,
                       const QTimeZone& zone) {
  // One formatter per language and skeleton: making ICU's pattern generator costs far more than
  // a date. Screens format on their own thread, so each thread keeps its own. The zone is set
  // again only when another is asked for: ICU's zone costs as much to make as several dates.
  // The texts made in a zone with a name, by instant: a screen's redraw formats the same dates
  // again. Bounded; dropped whole when full.
  struct Kept {
    std::unique_ptr<icu::SimpleDateFormat> format;
    QByteArray zoneId;
    std::map<std::pair<QByteArray, qint64>, QString> texts;
  };
  static constexpr std::size_t kKeptTexts = 2048;
  thread_local std::map<std::pair<QString, std::string>, Kept> formats;
  Kept& kept = formats[{languageCode, std::string(skeleton)}];
  std::unique_ptr<icu::SimpleDateFormat>& format = kept.format;
  if (!format) {
    const icu::Locale locale(languageCode.toLatin1().constData());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status)) return {};
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(skeleton), status);
    if (U_FAILURE(status)) return {};
    auto made = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    if (U_FAILURE(status)) return {};
    format = std::move(made);
    kept.zoneId.clear();
  }
  if (kept.zoneId.isEmpty() || kept.zoneId != zone.id()) {
    format->adoptTimeZone(icu::TimeZone::createTimeZone(toIcu(QString::fromUtf8(zone.id()))));
    kept.zoneId = zone.id();
  }
  const qint64 instant = time.toMSecsSinceEpoch();
  const QByteArray zoneId = zone.id();
  if (!zoneId.isEmpty()) {
    const auto text = kept.texts.find({zoneId, instant});
    if (text != kept.texts.end()) return text->second;
  }
  icu::UnicodeString out;
  format->format(static_cast<UDate>(instant), out);
  QString made = fromIcu(out);
  if (!zoneId.isEmpty()) {
    if (kept.texts.size() >= kKeptTexts) kept.texts.clear();
    kept.texts.emplace(std::make_pair(zoneId, instant), made);
  }
  return made;
}

}  // namespace diz::plugins
