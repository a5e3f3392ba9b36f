#include "plugins/club/club_dates.h"

#include "backend/composition/diz_backend.h"
#include "chats/visible_channels.h"

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

namespace diz::club {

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
  const icu::Locale locale(languageCode.toLatin1().constData());
  const std::unique_ptr<icu::TimeZone> icuZone(icu::TimeZone::createTimeZone(toIcu(QString::fromUtf8(zone.id()))));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(locale, status));
  if (U_FAILURE(status)) return {};
  const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(skeleton), status);
  if (U_FAILURE(status)) return {};
  icu::SimpleDateFormat format(pattern, locale, status);
  if (U_FAILURE(status)) return {};
  format.setTimeZone(*icuZone);
  icu::UnicodeString out;
  format.format(static_cast<UDate>(time.toMSecsSinceEpoch()), out);
  return fromIcu(out);
}

QList<plugins::PlaceGroup> spacePlaceGroups(const QString& spaceId) {
  QList<plugins::PlaceGroup> groups;
  if (!backend::DizBackend::isInstalled()) return groups;
  for (const chatlist::ChannelTargetGroup& group : chatlist::groupedChannelTargets(spaceId)) {
    plugins::PlaceGroup place;
    if (group.header) place.section = plugins::BoardPlace{group.header->id, false, group.header->name};
    for (const chatlist::ChannelTarget& channel : group.channels)
      place.channels.append({channel.id, true, channel.name});
    groups.append(place);
  }
  return groups;
}

}  // namespace diz::club
