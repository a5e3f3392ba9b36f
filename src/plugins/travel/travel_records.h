#pragma once

// The travel planner's seven records with one JSON form for the room events of a travel room
// and the elements of the personal document. Decoding is strict: "id" must be a text, a key
// whose value is null counts as missing and takes its default, and a present value of the wrong
// JSON type fails the decode (TravelRecordError). Encoders write the keys in their fixed order,
// the optional ones only when they carry something. Date-times are the framework's RecordTime
// (milliseconds, three more digits for microseconds, "Z" only for UTC); a missing or unreadable
// one is the moment of decoding.

#include "backend/base/json.h"
#include "base/diz_error.h"
#include "plugins/framework/boards/record_time.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>

namespace diz::plugins::travel {

inline const QString kTripType = QStringLiteral("com.diz.travel.trip");
inline const QString kLegType = QStringLiteral("com.diz.travel.leg");
inline const QString kStayType = QStringLiteral("com.diz.travel.stay");
inline const QString kDocumentType = QStringLiteral("com.diz.travel.document");
inline const QString kPackingType = QStringLiteral("com.diz.travel.packing");
inline const QString kExpenseType = QStringLiteral("com.diz.travel.expense");
inline const QString kAgendaType = QStringLiteral("com.diz.travel.agenda");

// The seven record types in the order the stores fold them.
QStringList travelRecordTypes();
bool isTravelRecordType(const QString& type);

// A record content that does not decode; the message names the key.
class TravelRecordError : public DizError {
 public:
  using DizError::DizError;
};

// Microseconds since the epoch of a record time (for sorting and comparing).
qint64 travelMicros(const RecordTime& time);
// The same for many times at once (a sort's keys): a local time is read in the system's zone,
// taken once, with each day's offset from UTC reckoned once (a day on which the offset changes
// is reckoned time by time). The C library's conversion of a local time looks at the system's
// zone file each time.
class TravelInstants {
 public:
  TravelInstants() : m_zone(QTimeZone::systemTimeZone()) {}
  qint64 micros(const RecordTime& time);

 private:
  QTimeZone m_zone;
  // Julian day → its offset in seconds, none on a day the offset changes.
  QHash<qint64, std::optional<int>> m_offsets;
};

struct TravelTrip {
  QString id;
  QString name;
  QString destination;
  RecordTime startDate;
  RecordTime endDate;
  QString notes;

  bool operator==(const TravelTrip&) const = default;
  static TravelTrip fromJson(const Json& json, qint64 nowMicros);
  Json toJson() const;
};

struct TravelLeg {
  QString id;
  QString tripId;
  QString type = QStringLiteral("other");
  QString depLoc;
  RecordTime depTime;
  QString arrLoc;
  RecordTime arrTime;
  QString bookingRef;
  QString notes;

  bool operator==(const TravelLeg&) const = default;
  static TravelLeg fromJson(const Json& json, qint64 nowMicros);
  Json toJson() const;
};

struct TravelStay {
  QString id;
  QString tripId;
  QString name;
  QString address;
  RecordTime checkIn;
  RecordTime checkOut;
  // Minutes after midnight; -1: not given.
  int earliestCheckin = -1;
  int latestCheckout = -1;
  QString confirmation;
  QString pin;
  QString notes;

  bool operator==(const TravelStay&) const = default;
  static TravelStay fromJson(const Json& json, qint64 nowMicros);
  Json toJson() const;
};

struct TravelDocument {
  QString id;
  QString tripId;
  QString type = QStringLiteral("other");
  QString ref;
  QString url;
  QString notes;

  bool operator==(const TravelDocument&) const = default;
  static TravelDocument fromJson(const Json& json, qint64 nowMicros);
  Json toJson() const;
};

struct TravelPackingItem {
  QString id;
  QString tripId;
  QString name;
  bool checked = false;

  bool operator==(const TravelPackingItem&) const = default;
  static TravelPackingItem fromJson(const Json& json, qint64 nowMicros);
  Json toJson() const;
};

struct TravelExpense {
  QString id;
  QString tripId;
  QString category = QStringLiteral("other");
  // Euro cents.
  qint64 amount = 0;
  QString desc;
  bool paid = false;
  // The member who paid; empty: nobody named.
  QString paidBy;

  bool operator==(const TravelExpense&) const = default;
  static TravelExpense fromJson(const Json& json, qint64 nowMicros);
  Json toJson() const;
};

struct TravelAgendaItem {
  QString id;
  QString tripId;
  QString title;
  RecordTime start;
  std::optional<RecordTime> end;
  bool allDay = false;
  QString location;
  QString notes;

  bool operator==(const TravelAgendaItem&) const = default;
  static TravelAgendaItem fromJson(const Json& json, qint64 nowMicros);
  Json toJson() const;
};

}  // namespace diz::plugins::travel
