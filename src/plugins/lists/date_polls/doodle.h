#pragma once

// The date polls of a chat: "com.diz.doodle.doodle" carries a date poll, "com.diz.doodle.answer"
// one member's answers to it (record id doodle id + ":" + voter), both timeline items of the
// room. A timed slot is one instant for every reader, an all-day slot the same calendar day.

#include "backend/base/json.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace diz::plugins::lists {

inline const QString kDoodleType = QStringLiteral("com.diz.doodle.doodle");
inline const QString kDoodleAnswerType = QStringLiteral("com.diz.doodle.answer");

enum class Availability { no = 0, maybe = 1, yes = 2 };

struct DoodleSlot {
  // Local time; local midnight for an all-day slot.
  QDateTime start;
  std::optional<QDateTime> end;
  bool allDay = false;

  // "start" (timed: UTC with milliseconds and "Z"; all-day: the local date at 00:00 without
  // zone), "end" only when set, "all_day": true only for all-day slots.
  Json toJson() const;
  // A slot that is no object or whose "start" is missing or no ISO-8601 text throws WrongKeyType.
  static DoodleSlot fromJson(const Json& json);

  bool operator==(const DoodleSlot&) const = default;
};

struct Doodle {
  QString id;
  QString title;
  QList<DoodleSlot> dateSlots;
  QString creator;
  // Microseconds since the epoch.
  qint64 createdAtMicros = 0;
  bool closed = false;
  std::optional<int> decidedSlot;

  QDateTime createdAt() const;
  // "id", "title", "slots", "creator", "created_at", "closed", "decided_slot" only when set.
  Json toJson() const;
  // Missing keys take their defaults; a present key of another type throws WrongKeyType.
  static Doodle fromJson(const Json& content, qint64 nowMicros);

  bool operator==(const Doodle&) const = default;
};

struct DoodleAnswer {
  QString doodleId;
  QString voter;
  QMap<int, Availability> answers;

  QString recordId() const;
  // "id", "doodle_id", "voter", "answers" (index text → 0, 1, 2), and "deleted": true when the
  // answers are empty.
  Json toJson() const;
  // Keys that are no decimal integers and values other than 0, 1, 2 are skipped; "answers" that
  // is no object reads as none.
  static DoodleAnswer fromJson(const Json& content);

  bool operator==(const DoodleAnswer&) const = default;
};

struct DoodleSlotTally {
  int slotIndex = 0;
  QStringList yes;
  QStringList maybe;
  QStringList no;

  bool operator==(const DoodleSlotTally&) const = default;
};

struct DoodleTally {
  QList<DoodleSlotTally> dateSlots;
  QStringList respondents;
};

// The answers held under the poll, slot by slot; entries outside the slots are skipped.
DoodleTally doodleTally(const Doodle& doodle, const QMap<QString, DoodleAnswer>& answers);
// The slot with the highest yes + 0.5 maybe - 0.5 no, the lowest index among equals; none
// without respondents or slots.
std::optional<int> bestSlotOf(const DoodleTally& tally);

}  // namespace diz::plugins::lists
