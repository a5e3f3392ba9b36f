#pragma once

// What each member keeps of his own for the sprint plannings of a space, in two room state events
// of the space whose state key is his user id: his availability per planning (the hours he can
// give on each weekday, with exceptions for holidays and absence; "com.diz.time.availability")
// and the hours he booked per planning ("com.diz.time.booking"). Durations are hours in memory
// and whole minutes in the JSON (plugins/framework/records/effort_hours.h); days are written as
// "yyyy-MM-dd" and a missing or unreadable one reads as 1 January 2000. A value of a wrong JSON
// type under a known key gives that value its default, told once per entry through `Defaulted`.

#include "backend/base/json.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>

namespace diz::sprint {

inline const QString kAvailabilityType = QStringLiteral("com.diz.time.availability");
inline const QString kBookingType = QStringLiteral("com.diz.time.booking");

// Told for an entry that held a value of a wrong type: the planning id (and booking id) and the keys.
using Defaulted = std::function<void(const QString& entry, const QString& keys)>;

// The day a missing or unreadable date reads as.
QDate missingDay();

// A copy padded with 0 up to seven entries, then cut to the first seven (Monday first).
QList<double> normalizeWeeklyHours(const QList<double>& hours);

struct AvailabilityException {
  QDate from = missingDay();
  QDate to = missingDay();
  // Per day; 0: absent.
  double hours = 0.0;
  QString note;

  bool operator==(const AvailabilityException&) const = default;
  bool covers(const QDate& day) const { return from <= day && day <= to; }
  Json toJson() const;
};

struct PlanningAvailability {
  // Always seven, Monday first.
  QList<double> weeklyHours = normalizeWeeklyHours({});
  QList<AvailabilityException> exceptions;

  bool operator==(const PlanningAvailability&) const = default;
  bool isEmpty() const;
  // "weekly_minutes" (older: "weekly" in hours) and "exceptions"; an entry that is no object
  // gives seven zeros and no exceptions.
  static PlanningAvailability fromJson(const Json& entry, const Defaulted& defaulted = {}, const QString& name = {});
  Json toJson() const;
};

struct AvailabilityRecord {
  QMap<QString, PlanningAvailability> plannings;

  bool operator==(const AvailabilityRecord&) const = default;
  // No content, or a "plannings" that is no object: the empty record.
  static AvailabilityRecord fromJson(const Json* content, const Defaulted& defaulted = {});
  Json toJson() const;
};

struct HourBooking {
  QString id;
  QDate date = missingDay();
  double hours = 0.0;
  // Empty: general.
  QString sprintId;
  // Empty: no item.
  QString itemId;
  QString comment;

  bool operator==(const HourBooking&) const = default;
  static HourBooking fromJson(const Json& entry, const Defaulted& defaulted = {}, const QString& planningId = {});
  Json toJson() const;
};

struct BookingRecord {
  // Planning id → the bookings in the order they were made.
  QMap<QString, QList<HourBooking>> plannings;

  bool operator==(const BookingRecord&) const = default;
  // A copy of the planning's bookings, empty when none.
  QList<HourBooking> bookingsOf(const QString& planningId) const { return plannings.value(planningId); }
  // No content, or a "plannings" that is no object: the empty record; an entry that is no list
  // gives no bookings, an element that is no object is left out.
  static BookingRecord fromJson(const Json* content, const Defaulted& defaulted = {});
  Json toJson() const;
};

// The bookings of a planning newest first (days alike in no defined order), and their sum.
QList<HourBooking> newestFirst(QList<HourBooking> bookings);
double totalHours(const QList<HourBooking>& bookings);

}  // namespace diz::sprint
