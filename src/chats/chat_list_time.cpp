#include "chats/chat_list_time.h"

#include <QLocale>

namespace diz::chatlist {

namespace {

QString yesterdayIn(const QString& languageCode) {
  static const std::pair<const char*, const char*> words[] = {
      {"de", "Gestern"}, {"en", "Yesterday"}, {"nl", "Gisteren"}, {"fr", "Hier"},
      {"es", "Ayer"},    {"it", "Ieri"},      {"pt", "Ontem"}};
  for (const auto& [code, word] : words) {
    if (languageCode == QLatin1String(code)) return QString::fromUtf8(word);
  }
  return QStringLiteral("Yesterday");
}

}  // namespace

QString formatChatListTime(const std::optional<QDateTime>& time, const QDateTime& now, const QString& languageCode) {
  if (!time || !time->isValid()) return {};
  const QDateTime localTime = time->toLocalTime();
  const QDateTime localNow = now.toLocalTime();
  const QDate day = localTime.date();
  const QDate today = localNow.date();
  if (day == today) return localTime.toString(QStringLiteral("HH:mm"));
  // The calendar day before: 24 hours before midnight misses it on the day after a clock change.
  if (day == today.addDays(-1)) return yesterdayIn(languageCode);
  // Whole days as the calendar counts them: across a clock change a day has 23 or 25 hours.
  qint64 wholeDays = day.daysTo(today);
  if (localTime.time() > localNow.time()) --wholeDays;
  if (wholeDays > 6) return localTime.toString(QStringLiteral("dd.MM.yy"));
  return QLocale(languageCode).dayName(day.dayOfWeek(), QLocale::ShortFormat);
}

}  // namespace diz::chatlist
