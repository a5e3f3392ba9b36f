/*
 * Converts the seven travel records from and to JSON and turns their times into microseconds since
 * the epoch. Each fromJson wraps the content in a Reader, which checks types and throws
 * TravelRecordError, so a record is either returned whole or not at all. Reading is lenient about
 * missing fields and strict about wrongly typed ones. Each toJson writes the same keys back and
 * leaves out some optional values whose absence reads back as the default. The current moment is
 * passed in by the caller, so no conversion reads a clock.
 */
#include "plugins/travel/travel_records.h"

#include <QSet>

#include <cmath>

namespace diz::plugins::travel {

namespace {

// One record content being read: every reader names its key in a failure.
class Reader {
 public:
  // Rejects arrays, texts and numbers up front, so the readers below can look up keys without
  // asking again whether the content is an object.
  Reader(const Json& json, qint64 nowMicros) : m_json(json), m_now(nowMicros) {
    if (!m_json.is_object()) throw TravelRecordError(QStringLiteral("kein JSON-Objekt"));
  }

  // The one field without a fallback: missing, null or not a text throws. An empty text passes.
  QString id() const {
    const Json* value = find("id");
    if (!value || !value->is_string()) throw TravelRecordError(QStringLiteral("\"id\" fehlt oder ist kein Text"));
    return QString::fromStdString(value->get<std::string>());
  }
  // The fallback replaces only a missing or null value. A present empty text stays empty, so
  // "type": "" does not become "other".
  QString text(const char* key, const QString& fallback = {}) const {
    const Json* value = find(key);
    if (!value) return fallback;
    if (!value->is_string()) throw wrongType(key);
    return QString::fromStdString(value->get<std::string>());
  }
  // Missing or null reads as false; 0, 1 or "true" throw, as only a JSON boolean is accepted.
  bool flag(const char* key) const {
    const Json* value = find(key);
    if (!value) return false;
    if (!value->is_boolean()) throw wrongType(key);
    return value->get<bool>();
  }
  // A whole number; a fraction fails.
  qint64 whole(const char* key) const {
    const Json* value = find(key);
    if (!value) return 0;
    if (value->is_number_integer()) return value->get<qint64>();
    // Some JSON writers emit whole numbers as floats: 1250.0 is read as 1250, while 12.5 fails the
    // trunc comparison and throws.
    if (value->is_number_float()) {
      const double number = value->get<double>();
      if (std::isfinite(number) && std::trunc(number) == number) return static_cast<qint64>(number);
    }
    throw wrongType(key);
  }
  // Any number, converted to a whole one; -1 when missing.
  int minutes(const char* key) const {
    const Json* value = find(key);
    if (!value) return -1;
    if (!value->is_number()) throw wrongType(key);
    const double number = value->get<double>();
    // Checked before the cast, since converting an infinite or NaN double to int is undefined. A
    // fraction is cut, not refused: 870.9 gives 870.
    if (!std::isfinite(number)) throw wrongType(key);
    return static_cast<int>(std::trunc(number));
  }
  // A date-time text; missing or unreadable: the current moment.
  RecordTime time(const char* key) const {
    // A value that is not a text still throws, out of optionalTime. The fallback is the same
    // moment for the whole record, so a trip with neither date starts and ends at the same
    // microsecond.
    if (std::optional<RecordTime> read = optionalTime(key)) return std::move(*read);
    return RecordTime::fromMicrosLocal(m_now);
  }
  // Empty for a missing value as well as for a text that does not parse; callers cannot tell the
  // two apart.
  std::optional<RecordTime> optionalTime(const char* key) const {
    const Json* value = find(key);
    if (!value) return std::nullopt;
    if (!value->is_string()) throw wrongType(key);
    return parseRecordTime(QString::fromStdString(value->get<std::string>()));
  }

 private:
  // Treats an explicit null like a missing key, which gives all readers the same rule. The pointer
  // leads into the caller's JSON and is valid only as long as that is.
  const Json* find(const char* key) const {
    const auto it = m_json.find(key);
    if (it == m_json.end() || it->is_null()) return nullptr;
    return &*it;
  }
  static TravelRecordError wrongType(const char* key) {
    return TravelRecordError(QStringLiteral("\"%1\" hat den falschen Typ").arg(QString::fromLatin1(key)));
  }

  // A reference, not a copy: the JSON must outlive the Reader, which holds here because each
  // Reader lives only inside one fromJson call.
  const Json& m_json;
  qint64 m_now;
};

std::string utf8(const QString& text) { return text.toStdString(); }
std::string timeText(const RecordTime& time) { return recordTimeText(time).toStdString(); }

}  // namespace

QStringList travelRecordTypes() {
  return {kTripType, kLegType, kStayType, kDocumentType, kPackingType, kExpenseType, kAgendaType};
}

bool isTravelRecordType(const QString& type) {
  // Built once on the first call and derived from travelRecordTypes(), so a type added to that
  // list is recognized here too.
  static const QSet<QString> types = [] {
    // The named list is needed: cbegin and cend must come from the same container, and two calls
    // would give iterators of two different temporaries.
    const QStringList all = travelRecordTypes();
    return QSet<QString>(all.cbegin(), all.cend());
  }();
  return types.contains(type);
}

qint64 travelMicros(const RecordTime& time) { return time.time.toMSecsSinceEpoch() * 1000 + time.micros; }

// Gives the instant of a local time read as wall time in m_zone, looking up the zone's offset once
// per calendar day and then using plain arithmetic. Times that are not local or not valid, and an
// invalid zone, take the direct conversion instead.
qint64 TravelInstants::micros(const RecordTime& time) {
  if (time.time.timeSpec() != Qt::LocalTime || !time.time.isValid() || !m_zone.isValid()) return travelMicros(time);
  const QDate day = time.time.date();
  auto offset = m_offsets.find(day.toJulianDay());
  if (offset == m_offsets.end()) {
    const int atStart = QDateTime(day, QTime(0, 0), m_zone).offsetFromUtc();
    const int atEnd = QDateTime(day, QTime(23, 59, 59, 999), m_zone).offsetFromUtc();
    // An empty optional marks a day whose offset changes. In Berlin, 31 March 2024 starts at 3600
    // s and ends at 7200 s, so no single offset fits; 1 July has 7200 s at both ends and is stored
    // as such. The marker is cached too, so the day is not examined again.
    offset = m_offsets.insert(day.toJulianDay(), atStart == atEnd ? std::optional<int>(atStart) : std::nullopt);
  }
  // On a changeover day the offset depends on the time of day, so Qt resolves each time
  // separately.
  if (!*offset) return QDateTime(day, time.time.time(), m_zone).toMSecsSinceEpoch() * 1000 + time.micros;
  constexpr qint64 kMsecsPerDay = 86'400'000;
  // Milliseconds since 1970 as if the wall clock showed UTC; the offset is subtracted afterwards.
  // Example: 2 January 1970, 01:00 at offset 3600 gives 90,000,000 ms, less 3,600,000 is
  // 86,400,000 ms, which is midnight UTC.
  const qint64 wallMsecs =
      (day.toJulianDay() - QDate(1970, 1, 1).toJulianDay()) * kMsecsPerDay + time.time.time().msecsSinceStartOfDay();
  return (wallMsecs - qint64(**offset) * 1000) * 1000 + time.micros;
}

TravelTrip TravelTrip::fromJson(const Json& json, qint64 nowMicros) {
  const Reader read(json, nowMicros);
  TravelTrip trip;
  trip.id = read.id();
  trip.name = read.text("name");
  trip.destination = read.text("destination");
  trip.startDate = read.time("start_date");
  trip.endDate = read.time("end_date");
  trip.notes = read.text("notes");
  return trip;
}

Json TravelTrip::toJson() const {
  Json json = Json::object();
  json["id"] = utf8(id);
  json["name"] = utf8(name);
  json["destination"] = utf8(destination);
  json["start_date"] = timeText(startDate);
  json["end_date"] = timeText(endDate);
  json["notes"] = utf8(notes);
  return json;
}

TravelLeg TravelLeg::fromJson(const Json& json, qint64 nowMicros) {
  const Reader read(json, nowMicros);
  TravelLeg leg;
  leg.id = read.id();
  leg.tripId = read.text("trip_id");
  // An unknown type text is kept as it is; only a missing one becomes "other".
  leg.type = read.text("type", QStringLiteral("other"));
  leg.depLoc = read.text("dep_loc");
  leg.depTime = read.time("dep_time");
  leg.arrLoc = read.text("arr_loc");
  leg.arrTime = read.time("arr_time");
  leg.bookingRef = read.text("booking_ref");
  leg.notes = read.text("notes");
  return leg;
}

Json TravelLeg::toJson() const {
  Json json = Json::object();
  json["id"] = utf8(id);
  json["trip_id"] = utf8(tripId);
  json["type"] = utf8(type);
  json["dep_loc"] = utf8(depLoc);
  json["dep_time"] = timeText(depTime);
  json["arr_loc"] = utf8(arrLoc);
  json["arr_time"] = timeText(arrTime);
  json["booking_ref"] = utf8(bookingRef);
  json["notes"] = utf8(notes);
  return json;
}

TravelStay TravelStay::fromJson(const Json& json, qint64 nowMicros) {
  const Reader read(json, nowMicros);
  TravelStay stay;
  stay.id = read.id();
  stay.tripId = read.text("trip_id");
  stay.name = read.text("name");
  stay.address = read.text("address");
  stay.checkIn = read.time("check_in");
  stay.checkOut = read.time("check_out");
  // -1 stands for "not given" in both minute fields.
  stay.earliestCheckin = read.minutes("earliest_checkin");
  stay.latestCheckout = read.minutes("latest_checkout");
  stay.confirmation = read.text("confirmation");
  stay.pin = read.text("pin");
  stay.notes = read.text("notes");
  return stay;
}

Json TravelStay::toJson() const {
  Json json = Json::object();
  json["id"] = utf8(id);
  json["trip_id"] = utf8(tripId);
  json["name"] = utf8(name);
  json["address"] = utf8(address);
  json["check_in"] = timeText(checkIn);
  json["check_out"] = timeText(checkOut);
  // 0 is a real value and is written; a negative one is left out and comes back as -1.
  if (earliestCheckin >= 0) json["earliest_checkin"] = earliestCheckin;
  if (latestCheckout >= 0) json["latest_checkout"] = latestCheckout;
  json["confirmation"] = utf8(confirmation);
  // Writes the PIN whenever the record holds one, so a caller whose document must not contain it
  // has to clear the field before calling.
  if (!pin.isEmpty()) json["pin"] = utf8(pin);
  json["notes"] = utf8(notes);
  return json;
}

// This record has no time field; nowMicros is taken so that all seven kinds share one signature
// for generic callers.
TravelDocument TravelDocument::fromJson(const Json& json, qint64 nowMicros) {
  const Reader read(json, nowMicros);
  TravelDocument document;
  document.id = read.id();
  document.tripId = read.text("trip_id");
  document.type = read.text("type", QStringLiteral("other"));
  document.ref = read.text("ref");
  document.url = read.text("url");
  document.notes = read.text("notes");
  return document;
}

Json TravelDocument::toJson() const {
  Json json = Json::object();
  json["id"] = utf8(id);
  json["trip_id"] = utf8(tripId);
  json["type"] = utf8(type);
  json["ref"] = utf8(ref);
  json["url"] = utf8(url);
  json["notes"] = utf8(notes);
  return json;
}

TravelPackingItem TravelPackingItem::fromJson(const Json& json, qint64 nowMicros) {
  const Reader read(json, nowMicros);
  TravelPackingItem item;
  item.id = read.id();
  item.tripId = read.text("trip_id");
  item.name = read.text("name");
  item.checked = read.flag("checked");
  return item;
}

Json TravelPackingItem::toJson() const {
  Json json = Json::object();
  json["id"] = utf8(id);
  json["trip_id"] = utf8(tripId);
  json["name"] = utf8(name);
  json["checked"] = checked;
  return json;
}

TravelExpense TravelExpense::fromJson(const Json& json, qint64 nowMicros) {
  const Reader read(json, nowMicros);
  TravelExpense expense;
  expense.id = read.id();
  expense.tripId = read.text("trip_id");
  expense.category = read.text("category", QStringLiteral("other"));
  // A fractional or non-numeric amount fails the whole record rather than being rounded; a missing
  // one is 0.
  expense.amount = read.whole("amount");
  expense.desc = read.text("desc");
  expense.paid = read.flag("paid");
  expense.paidBy = read.text("paid_by");
  return expense;
}

Json TravelExpense::toJson() const {
  Json json = Json::object();
  json["id"] = utf8(id);
  json["trip_id"] = utf8(tripId);
  json["category"] = utf8(category);
  json["amount"] = amount;
  json["desc"] = utf8(desc);
  json["paid"] = paid;
  // Omitted when empty, which reads back as the same empty text.
  if (!paidBy.isEmpty()) json["paid_by"] = utf8(paidBy);
  return json;
}

TravelAgendaItem TravelAgendaItem::fromJson(const Json& json, qint64 nowMicros) {
  const Reader read(json, nowMicros);
  TravelAgendaItem item;
  item.id = read.id();
  item.tripId = read.text("trip_id");
  item.title = read.text("title");
  item.start = read.time("start");
  // Unlike start, a missing or unreadable end stays unset instead of becoming the current moment.
  item.end = read.optionalTime("end");
  item.allDay = read.flag("all_day");
  item.location = read.text("location");
  item.notes = read.text("notes");
  return item;
}

Json TravelAgendaItem::toJson() const {
  Json json = Json::object();
  json["id"] = utf8(id);
  json["trip_id"] = utf8(tripId);
  json["title"] = utf8(title);
  json["start"] = timeText(start);
  // An all-day item loses its end on writing, even if one was read or set, so such an item does
  // not come back with it.
  if (end && !allDay) json["end"] = timeText(*end);
  // Written only when true, as a missing flag reads as false.
  if (allDay) json["all_day"] = true;
  json["location"] = utf8(location);
  json["notes"] = utf8(notes);
  return json;
}

}  // namespace diz::plugins::travel
