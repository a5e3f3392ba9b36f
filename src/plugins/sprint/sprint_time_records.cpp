/*
 * Converts the two time records between JSON and structs, and orders and sums bookings. Reading
 * goes down from the record to a planning to a single entry, where small helpers fetch one key
 * each and note wrongly typed keys in a collector that reports after the entry is complete. A
 * missing key and a null one count alike and are not reported. Writing takes the same path down
 * but puts out only the minutes keys, so an entry read from the older hours keys changes form when
 * it is next written.
 */
#include "plugins/sprint/sprint_time_records.h"

#include "base/text.h"
#include "plugins/framework/records/effort_hours.h"
#include "ui/formats.h"

#include <QStringList>

#include <algorithm>

namespace diz::sprint {

namespace {

// The keys of one entry that held a wrong type, told once when the entry is read.
class WrongKeys {
 public:
  // Nothing is filtered here: two bad elements under one key put that key in the report twice.
  void note(const char* key) { m_keys.append(QLatin1String(key)); }
  void tell(const Defaulted& defaulted, const QString& entry) const {
    // An empty `Defaulted` is allowed and makes reading silent; calling an empty std::function
    // would throw.
    if (defaulted && !m_keys.isEmpty()) defaulted(entry, m_keys.join(QStringLiteral(", ")));
  }

 private:
  QStringList m_keys;
};

// The result points into `object`, so it must not outlive it. Null stands for both a missing key
// and a JSON null, which lets callers treat the two the same way.
const Json* timeValueAt(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) return nullptr;
  return &*found;
}

QString timeTextAt(const Json& object, const char* key, WrongKeys& wrong) {
  const Json* value = timeValueAt(object, key);
  if (!value) return {};
  if (!value->is_string()) {
    wrong.note(key);
    return {};
  }
  return toQString(value->get<std::string>());
}

QDate timeDayAt(const Json& object, const char* key, WrongKeys& wrong) {
  const Json* value = timeValueAt(object, key);
  if (value && !value->is_string()) wrong.note(key);
  // A wrong type was noted above; a missing or null value gets here without a note.
  if (!value || !value->is_string()) return missingDay();
  const std::string& text = value->get_ref<const std::string&>();
  // The written form "yyyy-MM-dd" read by its digits: a sprint's capacity reads every day of
  // every member's exceptions and bookings, and the general parser costs as much as the rest.
  const auto digit = [&text](std::size_t i) { return text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1; };
  // The length check comes first because `digit` indexes the text without a bounds check.
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
    const int y = digit(0) * 1000 + digit(1) * 100 + digit(2) * 10 + digit(3);
    const int m = digit(5) * 10 + digit(6);
    const int d = digit(8) * 10 + digit(9);
    // `digit` gives -1 for any other character, which would spoil the sums above without a trace,
    // so they count only once all eight positions are known to be digits.
    const bool digits = digit(0) >= 0 && digit(1) >= 0 && digit(2) >= 0 && digit(3) >= 0 && digit(5) >= 0 &&
                        digit(6) >= 0 && digit(8) >= 0 && digit(9) >= 0;
    if (digits) {
      const QDate day(y, m, d);
      // Text of the right shape but with an impossible day, such as "2024-02-30", ends here and
      // does not go on to the general parser.
      return day.isValid() ? day : missingDay();
    }
  }
  // Other forms, such as a day with a time of day, are left to the general parser, and only the
  // date part is kept.
  const std::optional<QDateTime> parsed = ui::tryParseDateTime(toQString(text));
  return parsed ? parsed->date() : missingDay();
}

// The minutes key (or its older hours key) as hours; 0 when missing or of a wrong type.
double timeHoursAt(const Json& object, WrongKeys& wrong) {
  // This loop only notes wrong types, and it looks at both keys even when the first is usable. The
  // value itself is read below.
  for (const char* key : {"minutes", "hours"}) {
    const Json* value = timeValueAt(object, key);
    if (value && !value->is_number()) wrong.note(key);
  }
  return plugins::readHoursField(object, "hours");
}

// A list of numbers; each element that is no number counts 0.
QList<double> timeNumbersAt(const Json& list, double divisor, const char* key, WrongKeys& wrong) {
  QList<double> values;
  if (!list.is_array()) {
    wrong.note(key);
    return values;
  }
  for (const Json& element : list) {
    if (element.is_number()) {
      values.append(element.get<double>() / divisor);
    } else {
      wrong.note(key);
      // The 0 holds the place of the bad element, so later weekdays keep their index: [480, "x",
      // 240] with divisor 60 gives 8, 0, 4.
      values.append(0.0);
    }
  }
  return values;
}

std::string ymdText(const QDate& day) { return toStdString(ui::formatDateYmd(day)); }

// The result points into `content` and is valid only as long as that is.
const Json* planningsObjectOf(const Json* content) {
  if (!content || !content->is_object()) return nullptr;
  const auto found = content->find("plannings");
  return found != content->end() && found->is_object() ? &*found : nullptr;
}

}  // namespace

QDate missingDay() { return QDate(2000, 1, 1); }

QList<double> normalizeWeeklyHours(const QList<double>& hours) {
  // Five entries come out as the same five plus 0 for Saturday and Sunday; of nine, the last two
  // are dropped.
  QList<double> seven = hours.mid(0, 7);
  while (seven.size() < 7) seven.append(0.0);
  return seven;
}

Json AvailabilityException::toJson() const {
  return Json{{"from", ymdText(from)},
              {"to", ymdText(to)},
              {"minutes", plugins::hoursToMinutes(hours)},
              {"note", toStdString(note)}};
}

// An exception counts even with 0 hours, since that records an absence.
bool PlanningAvailability::isEmpty() const {
  return exceptions.isEmpty() &&
         std::all_of(weeklyHours.cbegin(), weeklyHours.cend(), [](double h) { return h == 0.0; });
}

PlanningAvailability PlanningAvailability::fromJson(const Json& entry, const Defaulted& defaulted,
                                                    const QString& name) {
  PlanningAvailability availability;
  if (!entry.is_object()) return availability;
  WrongKeys wrong;
  // The minutes key wins by being present, not by being usable: if it holds a string, the week
  // becomes seven zeros and "weekly" is not consulted. Only a missing or null one lets the older
  // key in.
  if (const Json* minutes = timeValueAt(entry, "weekly_minutes")) {
    availability.weeklyHours = normalizeWeeklyHours(timeNumbersAt(*minutes, 60.0, "weekly_minutes", wrong));
  } else if (const Json* hours = timeValueAt(entry, "weekly")) {
    availability.weeklyHours = normalizeWeeklyHours(timeNumbersAt(*hours, 1.0, "weekly", wrong));
  }
  if (const Json* exceptions = timeValueAt(entry, "exceptions")) {
    if (!exceptions->is_array()) wrong.note("exceptions");
    // A named empty list lets the loop bind to either operand by reference, without copying the
    // exceptions. It is static, so it is built once.
    static const Json kNone = Json::array();
    for (const Json& element : exceptions->is_array() ? *exceptions : kNone) {
      if (!element.is_object()) {
        wrong.note("exceptions");
        continue;
      }
      AvailabilityException exception;
      exception.from = timeDayAt(element, "from", wrong);
      exception.to = timeDayAt(element, "to", wrong);
      exception.hours = timeHoursAt(element, wrong);
      exception.note = timeTextAt(element, "note", wrong);
      availability.exceptions.append(std::move(exception));
    }
  }
  wrong.tell(defaulted, name);
  return availability;
}

Json PlanningAvailability::toJson() const {
  Json weekly = Json::array();
  // The list is a public field that callers can set to any length, so it is brought to seven again
  // before writing.
  for (double hours : normalizeWeeklyHours(weeklyHours)) weekly.push_back(plugins::hoursToMinutes(hours));
  Json list = Json::array();
  for (const AvailabilityException& exception : exceptions) list.push_back(exception.toJson());
  return Json{{"weekly_minutes", weekly}, {"exceptions", list}};
}

AvailabilityRecord AvailabilityRecord::fromJson(const Json* content, const Defaulted& defaulted) {
  AvailabilityRecord record;
  const Json* plannings = planningsObjectOf(content);
  if (!plannings) return record;
  for (auto it = plannings->begin(); it != plannings->end(); ++it) {
    const QString id = toQString(it.key());
    // Told here because the call below returns at once for such an entry without reporting it. The
    // planning still gets a place in the map, with default availability.
    if (!it.value().is_object() && defaulted) defaulted(id, QStringLiteral("plannings"));
    record.plannings.insert(id, PlanningAvailability::fromJson(it.value(), defaulted, id));
  }
  return record;
}

Json AvailabilityRecord::toJson() const {
  Json plannings = Json::object();
  // `this->` is needed because the local JSON object of the same name hides the member.
  for (auto it = this->plannings.cbegin(); it != this->plannings.cend(); ++it) {
    plannings[toStdString(it.key())] = it.value().toJson();
  }
  return Json{{"plannings", plannings}};
}

HourBooking HourBooking::fromJson(const Json& entry, const Defaulted& defaulted, const QString& planningId) {
  HourBooking booking;
  WrongKeys wrong;
  booking.id = timeTextAt(entry, "id", wrong);
  booking.date = timeDayAt(entry, "date", wrong);
  booking.hours = timeHoursAt(entry, wrong);
  booking.sprintId = timeTextAt(entry, "sprint_id", wrong);
  booking.itemId = timeTextAt(entry, "item_id", wrong);
  booking.comment = timeTextAt(entry, "comment", wrong);
  // Comes after the id has been read, because the id is part of the name: booking "b7" of planning
  // "p1" is told as "p1/b7".
  wrong.tell(defaulted, planningId + QLatin1Char('/') + booking.id);
  return booking;
}

Json HourBooking::toJson() const {
  return Json{{"id", toStdString(id)},
              {"date", ymdText(date)},
              {"minutes", plugins::hoursToMinutes(hours)},
              {"sprint_id", toStdString(sprintId)},
              {"item_id", toStdString(itemId)},
              {"comment", toStdString(comment)}};
}

BookingRecord BookingRecord::fromJson(const Json* content, const Defaulted& defaulted) {
  BookingRecord record;
  const Json* plannings = planningsObjectOf(content);
  if (!plannings) return record;
  for (auto it = plannings->begin(); it != plannings->end(); ++it) {
    const QString id = toQString(it.key());
    QList<HourBooking> bookings;
    if (it.value().is_array()) {
      for (const Json& element : it.value()) {
        if (element.is_object()) {
          bookings.append(HourBooking::fromJson(element, defaulted, id));
        } else if (defaulted) {
          defaulted(id, QStringLiteral("plannings"));
        }
      }
    } else if (defaulted) {
      defaulted(id, QStringLiteral("plannings"));
    }
    // Inserted even when the list is empty, so the planning's key survives a read followed by a
    // write.
    record.plannings.insert(id, bookings);
  }
  return record;
}

Json BookingRecord::toJson() const {
  Json plannings = Json::object();
  for (auto it = this->plannings.cbegin(); it != this->plannings.cend(); ++it) {
    Json list = Json::array();
    for (const HourBooking& booking : it.value()) list.push_back(booking.toJson());
    plannings[toStdString(it.key())] = list;
  }
  return Json{{"plannings", plannings}};
}

QList<HourBooking> newestFirst(QList<HourBooking> bookings) {
  // Stable, so bookings of the same day keep their stored order. Unreadable dates read as 1
  // January 2000 and therefore sink below every later day. The list is taken by value, which
  // leaves the caller's order untouched.
  std::stable_sort(bookings.begin(), bookings.end(),
                   [](const HourBooking& a, const HourBooking& b) { return a.date > b.date; });
  return bookings;
}

double totalHours(const QList<HourBooking>& bookings) {
  double sum = 0.0;
  for (const HourBooking& booking : bookings) sum += booking.hours;
  return sum;
}

}  // namespace diz::sprint
