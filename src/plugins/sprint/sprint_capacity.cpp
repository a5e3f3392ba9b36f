/*
 * Works out, per member, how many hours a sprint offers, how many are planned and how many are
 * booked. sprintCapacities leads: it collects the members, narrows availabilities and bookings to
 * the records members wrote themselves, and fills one row each. The records stay raw JSON and are
 * reached by pointer, so the maps passed in must outlive those pointers. memberHoursLine then
 * words the difference between capacity and plan.
 */
#include "plugins/sprint/sprint_capacity.h"

#include "base/text.h"
#include "ui/formats.h"
#include "ui/i18n.h"

#include <QSet>

#include <algorithm>

namespace diz::sprint {

namespace {

std::optional<QDate> sprintDayOf(const std::optional<plugins::RecordTime>& time) {
  if (!time) return std::nullopt;
  // The day is taken in the device's time zone. A sprint starting at 22:30 UTC begins on the
  // following day for a device at UTC+2.
  return time->time.toLocalTime().date();
}

}  // namespace

// Follows content["plannings"][planningId] and returns a pointer into content, valid only while
// that JSON lives unchanged. Null content, a wrong type on the way or a missing key give null, so
// callers can pass a failed lookup straight in. The type of the entry itself is left to the
// caller.
const Json* planningEntryOf(const Json* content, const QString& planningId) {
  if (!content || !content->is_object()) return nullptr;
  const auto plannings = content->find("plannings");
  if (plannings == content->end() || !plannings->is_object()) return nullptr;
  const auto entry = plannings->find(toStdString(planningId));
  return entry != plannings->end() ? &*entry : nullptr;
}

double sprintMemberCapacity(const PlanningAvailability& availability, const std::optional<QDate>& start,
                            const std::optional<QDate>& end) {
  // A missing or invalid day gives 0 hours. A start after the end also gives 0, as the loop then
  // never runs.
  if (!start || !end || !start->isValid() || !end->isValid()) return 0.0;
  const QList<double> weekly = normalizeWeeklyHours(availability.weeklyHours);
  double sum = 0.0;
  // Both end days count. Monday to Friday at 8 hours a day, with an exception of 0 hours on
  // Wednesday, gives 32.
  for (QDate day = *start; day <= *end; day = day.addDays(1)) {
    const auto covering =
        std::find_if(availability.exceptions.cbegin(), availability.exceptions.cend(),
                     [&day](const AvailabilityException& exception) { return exception.covers(day); });
    // An exception replaces the weekday's hours instead of adding to them, and the first one
    // covering the day wins when several overlap. Qt numbers Monday 1 to Sunday 7, so the weekly
    // list runs from index 0 for Monday to 6 for Sunday.
    sum += covering != availability.exceptions.cend() ? covering->hours : weekly.at(day.dayOfWeek() - 1);
  }
  return sum;
}

double sprintMemberCapacity(const PlanningAvailability& availability, const Sprint& sprint) {
  return sprintMemberCapacity(availability, sprintDayOf(sprint.startDate), sprintDayOf(sprint.endDate));
}

QMap<QString, const Json*> ownRecordsOf(const backend::StateSenderMap& entries) {
  QMap<QString, const Json*> own;
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    // Keeps a record only when its state key is a user id and the sender is that same user; one
    // written under somebody else's id is left out.
    if (!it.key().startsWith(QLatin1Char('@')) || it.value().sender != it.key()) continue;
    // Stores the address of the content inside entries, so a temporary map must not be passed in.
    own.insert(it.key(), &it.value().content);
  }
  return own;
}

// Joins three sources: assignees of the sprint's items, and the members with an own availability
// or booking record. Such a record counts even if it holds nothing for this planning.
QStringList sprintCapacityMembers(const QList<SprintItem>& items, const QString& sprintId,
                                  const backend::StateSenderMap& availabilities,
                                  const backend::StateSenderMap& bookings) {
  QSet<QString> members;
  for (const SprintItem& item : items) {
    if (!item.assignee.isEmpty() && item.isInSprint(sprintId)) members.insert(item.assignee);
  }
  for (const backend::StateSenderMap* entries : {&availabilities, &bookings}) {
    const QMap<QString, const Json*> own = ownRecordsOf(*entries);
    for (auto it = own.cbegin(); it != own.cend(); ++it) members.insert(it.key());
  }
  // The set drops duplicates but has no stable order; sorting keeps the rows in the same order
  // from call to call.
  QStringList sorted(members.cbegin(), members.cend());
  sorted.sort();
  return sorted;
}

double bookedHoursOf(const Json* record, const QString& planningId, const QString& sprintId) {
  double sum = 0.0;
  const Json* list = planningEntryOf(record, planningId);
  // Bookings are an array under the planning id, whereas an availability is a single profile
  // there.
  if (!list || !list->is_array()) return sum;
  for (const Json& entry : *list) {
    if (!entry.is_object()) continue;
    const HourBooking booking = HourBooking::fromJson(entry);
    if (booking.sprintId == sprintId) sum += booking.hours;
  }
  return sum;
}

// Same sum as bookedHoursOf, taken from a parsed record instead of raw JSON.
double bookedHoursIn(const BookingRecord& record, const QString& planningId, const QString& sprintId) {
  double sum = 0.0;
  for (const HourBooking& booking : record.bookingsOf(planningId)) {
    if (booking.sprintId == sprintId) sum += booking.hours;
  }
  return sum;
}

QList<MemberCapacity> sprintCapacities(const QList<SprintItem>& items, const Sprint& sprint, const QString& planningId,
                                       const backend::StateSenderMap& availabilities,
                                       const backend::StateSenderMap& bookings) {
  const QMap<QString, const Json*> ownAvailabilities = ownRecordsOf(availabilities);
  const QMap<QString, const Json*> ownBookings = ownRecordsOf(bookings);
  // The days are converted once, so all rows cover the same span.
  const std::optional<QDate> start = sprintDayOf(sprint.startDate);
  const std::optional<QDate> end = sprintDayOf(sprint.endDate);
  QList<MemberCapacity> rows;
  for (const QString& member : sprintCapacityMembers(items, sprint.id, availabilities, bookings)) {
    MemberCapacity row;
    row.userId = member;
    // Only the planning's entries are read: a member's records hold every planning of the space.
    if (const Json* profile = planningEntryOf(ownAvailabilities.value(member), planningId)) {
      row.capacity = sprintMemberCapacity(PlanningAvailability::fromJson(*profile), start, end);
    }
    row.planned = plannedHours(items, sprint.id, member);
    // A member without a booking record yields a null pointer here, which ends as 0 hours.
    row.booked = bookedHoursOf(ownBookings.value(member), planningId, sprint.id);
    rows.append(row);
  }
  return rows;
}

QString memberHoursLine(double capacity, double planned, const QString& sprintName) {
  // Exactly 0 left still reads as free. With capacity 32 and 36 planned, left is -4, and the sign
  // is turned below so that the overbooked line shows a positive amount.
  const double left = capacity - planned;
  if (left >= 0.0) {
    return ui::I18n::translate(
        QStringLiteral("Noch {h} frei in „{sprint}“"),
        {{QStringLiteral("h"), ui::formatHoursShort(left)}, {QStringLiteral("sprint"), sprintName}});
  }
  return ui::I18n::translate(
      QStringLiteral("{h} überbucht in „{sprint}“"),
      {{QStringLiteral("h"), ui::formatHoursShort(-left)}, {QStringLiteral("sprint"), sprintName}});
}

}  // namespace diz::sprint
