#pragma once

// The capacity of the members of a sprint from their availabilities: the hours of every day from
// the sprint's start to its end, both included (an exception covering the day before the weekday),
// the members counted (the assignees of the sprint's items and the users whose own records of
// the two time types the room holds) and what they booked in it.

#include "backend/state/state_content_map.h"
#include "plugins/sprint/sprint_records.h"
#include "plugins/sprint/sprint_time_records.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace diz::sprint {

// The planning's value in a member's record's "plannings"; none when the record or the value is
// missing.
const Json* planningEntryOf(const Json* content, const QString& planningId);

// 0 without both dates; else per day the first covering exception in stored order, else the
// weekday's hours (Monday first).
double sprintMemberCapacity(const PlanningAvailability& availability, const std::optional<QDate>& start,
                            const std::optional<QDate>& end);
// The sprint's dates as days in local time.
double sprintMemberCapacity(const PlanningAvailability& availability, const Sprint& sprint);

// The records of one type the room holds that speak for their key: the key begins with "@" and
// the event's sender is that user (the home server keeps such keys to their own user; any
// other key any member may write). State key → content.
QMap<QString, const Json*> ownRecordsOf(const backend::StateSenderMap& entries);

// The assignees of the sprint's items, then the users of both types' own records, each once,
// sorted.
QStringList sprintCapacityMembers(const QList<SprintItem>& items, const QString& sprintId,
                                  const backend::StateSenderMap& availabilities,
                                  const backend::StateSenderMap& bookings);

// The booked hours of the planning in the sprint in one read member's record (entries that are no
// object skipped).
double bookedHoursOf(const Json* record, const QString& planningId, const QString& sprintId);
// The member's booked hours of the planning in the sprint.
double bookedHoursIn(const BookingRecord& record, const QString& planningId, const QString& sprintId);

// One member's figures in one sprint.
struct MemberCapacity {
  QString userId;
  double capacity = 0.0;
  double planned = 0.0;
  double booked = 0.0;
};
// Every member of the sprint with capacity, planned hours (`plannedHours`) and booked hours, in
// the order of sprintCapacityMembers.
QList<MemberCapacity> sprintCapacities(const QList<SprintItem>& items, const Sprint& sprint, const QString& planningId,
                                       const backend::StateSenderMap& availabilities,
                                       const backend::StateSenderMap& bookings);

// The assignee picker's line of a member: "Noch {h} frei in „{sprint}“" while the capacity
// covers the planned hours, else "{h} überbucht in „{sprint}“", translated.
QString memberHoursLine(double capacity, double planned, const QString& sprintName);

}  // namespace diz::sprint
