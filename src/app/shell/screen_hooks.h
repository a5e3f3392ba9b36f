#pragma once

// What screens of several features decide when they start or are rebuilt with another
// configuration: where a grid or a day list scrolls to, how a stored sort is read, which
// calculator history entries are kept, when an encrypted preview is asked for.

#include "backend/base/json_fwd.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace diz::app {

// One element of the calculator's stored history.
struct CalculatorHistoryEntry {
  QString expression;
  QString result;
  QDateTime time;

  bool operator==(const CalculatorHistoryEntry&) const = default;
};

// {"e": text, "r": text, "t": milliseconds}: none without texts under "e" and "r"; the epoch
// without an integer "t"; a "t" outside the dates a QDateTime holds fails with ArgumentError.
std::optional<CalculatorHistoryEntry> calculatorHistoryEntryFromJson(const Json& element);

// The week grid's scroll that centres today's column; the start when today is not in the week.
double shiftWeekScrollOffset(QDate weekStart, QDate today, double maxScrollOffset, double visibleWidth);

// The day list's scroll to the current hour (62 per hour from 07:00) on today, else the top.
inline constexpr double kBookingHourHeight = 62;
double bookingDayScrollOffset(QDate shownDay, const QDateTime& now, double maxScrollOffset);

// A member list's stored sort "column|ab": the column (none when empty) and whether it is
// descending.
struct MemberListSort {
  std::optional<QString> column;
  bool descending = false;

  bool operator==(const MemberListSort&) const = default;
};
MemberListSort memberListSortFrom(const QString& stored);

// Whether a chat-list preview asks for the decryption of its room's last message: only for an
// encrypted one it does not hold yet, and not while it asks already.
class DecryptedPreviewGate {
 public:
  bool shouldAsk(const QString& eventType, const QString& eventId) const;
  void asked() { m_running = true; }
  // The answer came; a message answer is held for its event id.
  void answered(const std::optional<QString>& heldEventId);

 private:
  std::optional<QString> m_heldEventId;
  bool m_running = false;
};

}  // namespace diz::app
