/*
 * Reads stored values and computes scroll positions for screens, with results that depend on the
 * arguments alone. Only the preview gate keeps state: its user tests shouldAsk(), marks the
 * request with asked() and reports its end with answered(), which opens the gate again.
 */
#include "app/shell/screen_hooks.h"

#include "backend/base/json.h"
#include "base/diz_error.h"
#include "base/text.h"

#include <algorithm>

namespace diz::app {

namespace {

// What QDateTime can hold, in milliseconds from the epoch.
constexpr qint64 kLatestMs = 8'640'000'000'000'000;

}  // namespace

std::optional<CalculatorHistoryEntry> calculatorHistoryEntryFromJson(const Json& element) {
  if (!element.is_object()) return std::nullopt;
  const auto expression = element.find("e");
  const auto result = element.find("r");
  if (expression == element.end() || !expression->is_string() || result == element.end() || !result->is_string()) {
    return std::nullopt;
  }
  qint64 ms = 0;
  const auto time = element.find("t");
  if (time != element.end() && time->is_number_integer()) {
    // Tested before the conversion to a signed number: 18446744073709551615 would become -1 there
    // and pass the range test below.
    if (time->is_number_unsigned() && time->get<std::uint64_t>() > std::uint64_t(kLatestMs)) {
      throw ArgumentError(QStringLiteral("Zeit außerhalb des gültigen Bereichs"));
    }
    ms = time->get<qint64>();
    if (ms > kLatestMs || ms < -kLatestMs) throw ArgumentError(QStringLiteral("Zeit außerhalb des gültigen Bereichs"));
  }
  return CalculatorHistoryEntry{toQString(expression->get_ref<const std::string&>()),
                                toQString(result->get_ref<const std::string&>()),
                                QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)};
}

double shiftWeekScrollOffset(QDate weekStart, QDate today, double maxScrollOffset, double visibleWidth) {
  const qint64 days = weekStart.daysTo(today);
  if (days < 0 || days > 6) return 0;
  // The content is as wide as the scroll range plus the visible part: with 400 and 300 a column is
  // 100. Day 3 then gives 300 - (300 - 100) / 2 = 200, while day 0 gives -100 and is clamped to 0.
  const double column = (maxScrollOffset + visibleWidth) / 7;
  return std::clamp(double(days) * column - (visibleWidth - column) / 2, 0.0, std::max(0.0, maxScrollOffset));
}

double bookingDayScrollOffset(QDate shownDay, const QDateTime& now, double maxScrollOffset) {
  // At 10:45 this is (10 - 7) * 62 = 186, as minutes do not count; hours before 07:00 turn
  // negative and are clamped to the top.
  const double offset = shownDay == now.date() ? (now.time().hour() - 7) * kBookingHourHeight : 0;
  return std::clamp(offset, 0.0, std::max(0.0, maxScrollOffset));
}

MemberListSort memberListSortFrom(const QString& stored) {
  // split() gives at least one part even for an empty text, so first() has something to return.
  // "name|ab" is the column "name", descending; "|ab" has no column but is still descending.
  const QStringList parts = stored.split(QLatin1Char('|'));
  MemberListSort sort;
  if (!parts.first().isEmpty()) sort.column = parts.first();
  sort.descending = parts.size() >= 2 && parts.at(1) == QLatin1String("ab");
  return sort;
}

bool DecryptedPreviewGate::shouldAsk(const QString& eventType, const QString& eventId) const {
  if (eventType != QLatin1String("m.room.encrypted")) return false;
  if (m_heldEventId == eventId) return false;
  return !m_running;
}

void DecryptedPreviewGate::answered(const std::optional<QString>& heldEventId) {
  m_running = false;
  // An answer without a message leaves the held id as it was, so the same event can be asked for
  // again.
  if (heldEventId) m_heldEventId = heldEventId;
}

}  // namespace diz::app
