/*
 * Turns trip records into what the editors and the timeline show, and edited values back into
 * records. An editor's draft starts from fresh or of, is changed through its pick methods and
 * leaves as a record through toItem, toLeg or toStay, working in local time in between. The
 * timeline makes entries from the trip, its stays, legs and appointments, orders them by
 * TimelinePlace and turns them into rows. It does so anew in collectTimeline and timelineRows, or
 * with unchanged rows reused in TimelineRowCache. Both paths share the entry builders and the
 * order, but walk the rows separately, so a new header rule belongs in both.
 */
#include "plugins/travel/trip_item_rules.h"

#include "ui/app_language.h"
#include "ui/i18n.h"

#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <limits>
#include <numeric>
#include <utility>

namespace diz::plugins::travel {

namespace {

// The sources are UTF-8 literals with letters such as the "ä" of "Fähre", hence fromUtf8.
QString tr(const char* source) { return ui::I18n::translate(QString::fromUtf8(source)); }

QLocale appLocale() { return QLocale(ui::languageCode(ui::currentLanguage())); }

// "HH:mm" and "dd.MM. HH:mm" of a time as it stands (the timeline's times are local): made from
// its fields, without the conversion of a local time that a formatted text of it costs.
void appendTwoDigits(QString& text, int value) {
  // Right for 0 to 99 only: 7 gives "0" and "7". Hours, minutes, days and months stay within that.
  text.append(QChar(u'0' + value / 10));
  text.append(QChar(u'0' + value % 10));
}

QString clockOf(const QDateTime& time) {
  if (!time.isValid()) return {};
  const QTime clock = time.time();
  QString text;
  text.reserve(5);
  appendTwoDigits(text, clock.hour());
  text.append(QLatin1Char(':'));
  appendTwoDigits(text, clock.minute());
  return text;
}

// 5 March, 14:30 gives "05.03. 14:30", the 12 characters reserved below. An invalid time gives an
// empty text.
QString dayAndClockOf(const QDateTime& time) {
  if (!time.isValid()) return {};
  const QDate day = time.date();
  QString text;
  text.reserve(12);
  appendTwoDigits(text, day.day());
  text.append(QLatin1Char('.'));
  appendTwoDigits(text, day.month());
  text.append(QStringLiteral(". "));
  return text + clockOf(time);
}

// Dropping empty parts first keeps a separator from standing at an end or twice in a row.
QString joinNonEmpty(const QStringList& parts, const QString& separator) {
  QStringList kept;
  for (const QString& part : parts) {
    if (!part.isEmpty()) kept << part;
  }
  return kept.join(separator);
}

QDateTime localOf(const RecordTime& time) { return time.time.toLocalTime(); }
RecordTime recordOf(const QDateTime& moment) { return RecordTime{moment, 0}; }

const QString kDot = QStringLiteral(" · ");

// Icons of the font.
constexpr int kIconFlight = 0xE539;
constexpr int kIconTrain = 0xE570;
constexpr int kIconBus = 0xE530;
constexpr int kIconCar = 0xE531;
constexpr int kIconBoat = 0xE532;
constexpr int kIconWalk = 0xE536;
constexpr int kIconRoute = 0xE52E;
constexpr int kIconEvent = 0xE878;
constexpr int kIconArrival = 0xE904;
constexpr int kIconDeparture = 0xE905;
constexpr int kIconHotel = 0xE53A;
constexpr int kIconShield = 0xE8E8;
constexpr int kIconVisa = 0xE8F8;
constexpr int kIconDocument = 0xE873;
constexpr int kIconFood = 0xE56C;
constexpr int kIconActivity = 0xE53F;
constexpr int kIconOther = 0xE5D3;

}  // namespace

// Minutes since midnight: 870 gives 870 / 60 = 14 and 870 % 60 = 30, so "14:30". The timeline
// calls it for values from 0 up, as a negative one means that no time is set.
QString formatClockMinutes(int minutes) {
  return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// The sign is written apart from the number because whole euros can be 0: -5 cents has magnitude 0
// and rest 5, giving "-0.05". Dividing before negating keeps even the smallest qint64 from
// overflowing, since its hundredth part can be negated.
QString euroAmountText(qint64 cents) {
  const qint64 magnitude = cents < 0 ? -(cents / 100) : cents / 100;
  const qint64 rest = cents < 0 ? -(cents % 100) : cents % 100;
  return QStringLiteral("%1%2.%3")
      .arg(cents < 0 ? QStringLiteral("-") : QString())
      .arg(magnitude)
      .arg(rest, 2, 10, QLatin1Char('0'));
}

QString formatEuroCents(qint64 cents) { return euroAmountText(cents) + QStringLiteral(" €"); }

// Reads an amount with a comma or a dot before the cents, and gives nullopt for whatever is not a
// plain number or does not fit. Grouped thousands are refused: "1.234,50" splits at the comma and
// leaves "1.234", whose dot is no digit.
std::optional<qint64> parseAmountCents(const QString& text) {
  QString rest = text.trimmed();
  const bool negative = rest.startsWith(QLatin1Char('-'));
  if (negative) rest.remove(0, 1);
  QString whole = rest;
  QString fraction;
  // indexOf gives -1 for a missing character, so the maximum picks the one separator present; with
  // both present it picks the one whose first occurrence lies further right.
  const qsizetype separator = std::max(rest.indexOf(QLatin1Char(',')), rest.indexOf(QLatin1Char('.')));
  if (separator >= 0) {
    whole = rest.left(separator);
    fraction = rest.mid(separator + 1);
  }
  // Refuses "", "-" and ",", while one side alone is enough: "5," is 500 cents and ",5" is 50.
  if (whole.isEmpty() && fraction.isEmpty()) return std::nullopt;
  const auto digitsOnly = [](const QString& part) {
    return std::all_of(part.begin(), part.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
  };
  if (!digitsOnly(whole) || !digitsOnly(fraction)) return std::nullopt;
  constexpr qint64 kMax = std::numeric_limits<qint64>::max();
  qint64 cents = 0;
  for (QChar digit : whole) {
    const int value = digit.unicode() - '0';
    // Tested before the multiplication, as a signed overflow could not be detected reliably
    // afterwards.
    if (cents > (kMax - value) / 10) return std::nullopt;
    cents = cents * 10 + value;
  }
  if (cents > kMax / 100) return std::nullopt;
  cents *= 100;
  // Missing digits count as 0, so "3,5" reads as 3.50.
  const auto fractionDigit = [&fraction](qsizetype at) {
    return at < fraction.size() ? fraction.at(at).unicode() - '0' : 0;
  };
  // The third digit alone decides the rounding and later ones are ignored: "12,345" gives 1200 +
  // 34 + 1 = 1235. A carry into the euros works by itself, as "0,995" gives 90 + 9 + 1 = 100.
  const qint64 hundredths = fractionDigit(0) * 10 + fractionDigit(1) + (fractionDigit(2) >= 5 ? 1 : 0);
  if (cents > kMax - hundredths) return std::nullopt;
  cents += hundredths;
  return negative ? -cents : cents;
}

// Later than `now` even on the hour: 14:20 and 14:00 both give 15:00, and 23:40 gives midnight of
// the next day.
QDateTime nextFullHour(const QDateTime& now) {
  const QDateTime hour(now.date(), QTime(now.time().hour(), 0));
  return hour.addSecs(3600);
}

// --- AgendaDraft ---

AgendaDraft AgendaDraft::fresh(const QDateTime& now) {
  AgendaDraft draft;
  draft.start = nextFullHour(now);
  return draft;
}

AgendaDraft AgendaDraft::of(const TravelAgendaItem& item) {
  AgendaDraft draft;
  draft.title = item.title;
  draft.place = item.location;
  draft.notes = item.notes;
  draft.start = localOf(item.start);
  if (item.end) draft.end = localOf(*item.end);
  draft.allDay = item.allDay;
  return draft;
}

// The clock times stay and both ends land on the picked day.
void AgendaDraft::pickDate(const QDate& day) {
  start = QDateTime(day, start.time());
  if (end) end = QDateTime(day, end->time());
}

// The end is left alone, even if it now lies before the start; toItem sorts that out on saving.
void AgendaDraft::pickStartTime(const QTime& time) { start = QDateTime(start.date(), time); }

void AgendaDraft::pickEndTime(const QTime& time) { end = QDateTime(start.date(), time); }

// Switching on drops the end for good, but the start keeps its clock time, so switching off again
// brings the old start back.
void AgendaDraft::setAllDay(bool on) {
  allDay = on;
  if (on) end.reset();
}

TravelAgendaItem AgendaDraft::toItem(const QString& id, const QString& tripId) const {
  TravelAgendaItem item;
  item.id = id;
  item.tripId = tripId;
  item.title = title.trimmed();
  item.location = place.trimmed();
  item.notes = notes.trimmed();
  item.allDay = allDay;
  // An all-day item is stored at local midnight of its day, whatever clock time the draft still
  // holds.
  item.start = recordOf(allDay ? QDateTime(start.date(), QTime(0, 0)) : start);
  // An end at or before the start is left out rather than refused: 14:00 to 13:00 is saved as an
  // appointment at 14:00 without an end.
  if (!allDay && end && *end > start) item.end = recordOf(*end);
  return item;
}

// --- The choices ---

QStringList legModes() {
  // These strings are what a leg's type stores. legModeIcon and legModeLabel compare against the
  // same ones, so a new mode needs a branch in both or it shows as "other".
  return {QStringLiteral("flight"), QStringLiteral("train"), QStringLiteral("bus"),  QStringLiteral("car"),
          QStringLiteral("ferry"),  QStringLiteral("walk"),  QStringLiteral("other")};
}

QStringList documentKinds() {
  return {QStringLiteral("flight_ticket"), QStringLiteral("train_ticket"), QStringLiteral("hotel_booking"),
          QStringLiteral("insurance"),     QStringLiteral("visa"),         QStringLiteral("other")};
}

QStringList expenseCategories() {
  return {QStringLiteral("transport"), QStringLiteral("accommodation"), QStringLiteral("food"),
          QStringLiteral("activity"), QStringLiteral("other")};
}

// An unknown mode, perhaps from a record written elsewhere, falls through to the same icon as
// "other"; the label and the functions for documents and expenses treat unknown values alike.
int legModeIcon(const QString& mode) {
  if (mode == QLatin1String("flight")) return kIconFlight;
  if (mode == QLatin1String("train")) return kIconTrain;
  if (mode == QLatin1String("bus")) return kIconBus;
  if (mode == QLatin1String("car")) return kIconCar;
  if (mode == QLatin1String("ferry")) return kIconBoat;
  if (mode == QLatin1String("walk")) return kIconWalk;
  return kIconRoute;
}

QString legModeLabel(const QString& mode) {
  if (mode == QLatin1String("flight")) return tr("Flug");
  if (mode == QLatin1String("train")) return tr("Bahn");
  if (mode == QLatin1String("bus")) return tr("Bus");
  if (mode == QLatin1String("car")) return tr("Auto");
  if (mode == QLatin1String("ferry")) return tr("Fähre");
  if (mode == QLatin1String("walk")) return tr("Zu Fuß");
  return tr("Sonstiges");
}

int documentKindIcon(const QString& kind) {
  if (kind == QLatin1String("flight_ticket")) return kIconFlight;
  if (kind == QLatin1String("train_ticket")) return kIconTrain;
  if (kind == QLatin1String("hotel_booking")) return kIconHotel;
  if (kind == QLatin1String("insurance")) return kIconShield;
  if (kind == QLatin1String("visa")) return kIconVisa;
  return kIconDocument;
}

QString documentKindLabel(const QString& kind) {
  if (kind == QLatin1String("flight_ticket")) return tr("Flugticket");
  if (kind == QLatin1String("train_ticket")) return tr("Zugticket");
  if (kind == QLatin1String("hotel_booking")) return tr("Hotelbuchung");
  if (kind == QLatin1String("insurance")) return tr("Versicherung");
  if (kind == QLatin1String("visa")) return tr("Visum");
  return tr("Sonstiges");
}

int expenseCategoryIcon(const QString& category) {
  if (category == QLatin1String("transport")) return kIconCar;
  if (category == QLatin1String("accommodation")) return kIconHotel;
  if (category == QLatin1String("food")) return kIconFood;
  if (category == QLatin1String("activity")) return kIconActivity;
  return kIconOther;
}

QString expenseCategoryLabel(const QString& category) {
  if (category == QLatin1String("transport")) return tr("Transport");
  if (category == QLatin1String("accommodation")) return tr("Unterkunft");
  if (category == QLatin1String("food")) return tr("Essen");
  if (category == QLatin1String("activity")) return tr("Aktivität");
  return tr("Sonstiges");
}

// --- LegDraft ---

LegDraft LegDraft::fresh(const QDateTime& now) {
  LegDraft draft;
  draft.departure = nextFullHour(now);
  // Opened at 14:20, the editor proposes 15:00 to 17:00.
  draft.arrival = draft.departure.addSecs(2 * qint64{3600});
  return draft;
}

LegDraft LegDraft::of(const TravelLeg& leg) {
  LegDraft draft;
  draft.mode = leg.type;
  draft.from = leg.depLoc;
  draft.to = leg.arrLoc;
  draft.booking = leg.bookingRef;
  draft.notes = leg.notes;
  draft.departure = localOf(leg.depTime);
  draft.arrival = localOf(leg.arrTime);
  return draft;
}

void LegDraft::pickDeparture(const QDateTime& moment) {
  departure = moment;
  // The arrival moves only when it is no longer after the departure. With arrival 17:00, picking
  // 16:00 leaves it alone, while picking 17:00 or 18:00 sets it two hours after the new departure.
  if (!(arrival > departure)) arrival = departure.addSecs(2 * qint64{3600});
}

// Typed texts are trimmed, but the mode is passed on as it is because it comes from a fixed choice
// or from the record itself.
TravelLeg LegDraft::toLeg(const QString& id, const QString& tripId) const {
  TravelLeg leg;
  leg.id = id;
  leg.tripId = tripId;
  leg.type = mode;
  leg.depLoc = from.trimmed();
  leg.arrLoc = to.trimmed();
  leg.bookingRef = booking.trimmed();
  leg.notes = notes.trimmed();
  leg.depTime = recordOf(departure);
  leg.arrTime = recordOf(arrival);
  return leg;
}

// --- StayDraft ---

StayDraft StayDraft::fresh(const QDateTime& now) {
  StayDraft draft;
  draft.arrival = now;
  draft.departure = now.addDays(1);
  return draft;
}

StayDraft StayDraft::of(const TravelStay& stay) {
  StayDraft draft;
  draft.name = stay.name;
  draft.address = stay.address;
  draft.booking = stay.confirmation;
  draft.pin = stay.pin;
  draft.notes = stay.notes;
  draft.arrival = localOf(stay.checkIn);
  draft.departure = localOf(stay.checkOut);
  // Any negative value becomes -1, so the draft has a single form of "not set". 0 is a real time,
  // midnight.
  draft.checkInFrom = stay.earliestCheckin < 0 ? -1 : stay.earliestCheckin;
  draft.checkOutUntil = stay.latestCheckout < 0 ? -1 : stay.latestCheckout;
  return draft;
}

void StayDraft::pickArrival(const QDate& day) {
  arrival = QDateTime(day, QTime(0, 0));
  // Keeps at least one night: with departure on the 10th, picking the 12th as arrival moves the
  // departure to the 13th. A departure that is still later stays.
  if (!(departure > arrival)) departure = arrival.addDays(1);
}

void StayDraft::pickDeparture(const QDate& day) { departure = QDateTime(day, QTime(0, 0)); }

TravelStay StayDraft::toStay(const QString& id, const QString& tripId) const {
  TravelStay stay;
  stay.id = id;
  stay.tripId = tripId;
  stay.name = name.trimmed();
  stay.address = address.trimmed();
  stay.confirmation = booking.trimmed();
  stay.pin = pin.trimmed();
  stay.notes = notes.trimmed();
  stay.checkIn = recordOf(arrival);
  stay.checkOut = recordOf(departure);
  stay.earliestCheckin = checkInFrom;
  stay.latestCheckout = checkOutUntil;
  return stay;
}

// --- The timeline ---

namespace {

TimelineEntry legEntry(const TravelLeg& leg) {
  TimelineEntry entry;
  // The prefix keeps a leg and an appointment with the same id apart in the timeline.
  entry.key = QStringLiteral("leg:") + leg.id;
  entry.time = localOf(leg.depTime);
  entry.icon = legModeIcon(leg.type);
  // With one place missing the other stands alone without an arrow; with both missing the title
  // falls back to the general word below.
  entry.title = joinNonEmpty({leg.depLoc, leg.arrLoc}, QStringLiteral(" → "));
  if (entry.title.isEmpty()) entry.title = tr("Fahrt");
  // Names the day as well as the clock time, as a leg may arrive on a later day than the one its
  // row stands under.
  entry.subtitle = ui::I18n::translate(QStringLiteral("Ankunft {zeit}"),
                                       {{QStringLiteral("zeit"), dayAndClockOf(localOf(leg.arrTime))}});
  if (!leg.bookingRef.isEmpty()) entry.subtitle += kDot + leg.bookingRef;
  entry.notes = leg.notes;
  // The copy also marks the entry as a leg: timelineRowOf takes the row's kind and item id from
  // it.
  entry.leg = leg;
  return entry;
}

TimelineEntry agendaEntry(const TravelAgendaItem& item) {
  TimelineEntry entry;
  entry.key = QStringLiteral("agenda:") + item.id;
  entry.time = localOf(item.start);
  entry.allDay = item.allDay;
  entry.icon = kIconEvent;
  entry.title = item.title;
  QString until;
  // An end that an all-day item still carries is not shown.
  if (!item.allDay && item.end) {
    until = ui::I18n::translate(QStringLiteral("bis {zeit}"), {{QStringLiteral("zeit"), clockOf(localOf(*item.end))}});
  }
  entry.subtitle = joinNonEmpty({until, item.location}, kDot);
  entry.notes = item.notes;
  entry.agendaItem = item;
  return entry;
}

// The arrival and departure rows of a trip, with its stays' check-in and check-out times.
void appendTripEntries(QList<TimelineEntry>& entries, const TravelTrip& trip, const QList<TravelStay>& stays) {
  QStringList checkIns;
  QStringList checkOuts;
  for (const TravelStay& stay : stays) {
    // 0 counts as set, so a check-in from midnight is shown as "00:00".
    if (stay.earliestCheckin >= 0) {
      checkIns << ui::I18n::translate(
          QStringLiteral("{name}: Check-in ab {zeit}"),
          {{QStringLiteral("name"), stay.name}, {QStringLiteral("zeit"), formatClockMinutes(stay.earliestCheckin)}});
    }
    if (stay.latestCheckout >= 0) {
      checkOuts << ui::I18n::translate(
          QStringLiteral("{name}: Check-out bis {zeit}"),
          {{QStringLiteral("name"), stay.name}, {QStringLiteral("zeit"), formatClockMinutes(stay.latestCheckout)}});
    }
  }
  // Both rows are all-day, which puts them above the timed rows of their day. Their keys carry no
  // id, as a timeline has at most one of each.
  const auto appendDay = [&entries](const char* key, const RecordTime& date, int icon, QString title,
                                    QString subtitle) {
    TimelineEntry day;
    day.key = QString::fromLatin1(key);
    day.time = localOf(date);
    day.allDay = true;
    day.icon = icon;
    day.title = std::move(title);
    day.subtitle = std::move(subtitle);
    entries.append(std::move(day));
  };
  appendDay("arrival", trip.startDate, kIconArrival, tr("Anreise"),
            joinNonEmpty({trip.destination, checkIns.join(kDot)}, kDot));
  // Arrival first, then departure, both in every call: TimelineRowCache::rowsOf matches old and
  // new rows by this position.
  appendDay("departure", trip.endDate, kIconDeparture, tr("Abreise"), checkOuts.join(kDot));
}

// Where an entry goes in the timeline's order: by day, all-day rows first, then by instant, ties
// in the order the entries came.
struct TimelinePlace {
  // The day is the local date, so the order agrees with the headers, which go by the same date.
  QDate day;
  bool allDay = false;
  qint64 instant = 0;

  static TimelinePlace of(TravelInstants& instants, const TimelineEntry& entry) {
    return {entry.time.date(), entry.allDay, instants.micros(RecordTime{entry.time, 0})};
  }
  bool before(const TimelinePlace& other) const {
    if (day != other.day) return day < other.day;
    // Reached when exactly one of the two is all-day, and that one comes first. Equal places
    // return false both ways, as std::stable_sort requires of its comparison.
    if (allDay != other.allDay) return allDay;
    return instant < other.instant;
  }
};

// A row's values without its day header.
QVariantMap timelineRowOf(const TimelineEntry& entry) {
  // Arrival and departure hold neither a leg nor an appointment, so their kind and item id stay
  // empty.
  const QString kind = entry.leg ? QStringLiteral("leg") : entry.agendaItem ? QStringLiteral("agenda") : QString();
  const QString itemId = entry.leg ? entry.leg->id : entry.agendaItem ? entry.agendaItem->id : QString();
  return {{QStringLiteral("key"), entry.key},
          {QStringLiteral("time"), entry.allDay ? QStringLiteral("–") : clockOf(entry.time)},
          {QStringLiteral("allDay"), entry.allDay},
          {QStringLiteral("icon"), entry.icon},
          {QStringLiteral("title"), entry.title},
          {QStringLiteral("subtitle"), entry.subtitle},
          {QStringLiteral("notes"), entry.notes},
          {QStringLiteral("editable"), entry.editable()},
          {QStringLiteral("kind"), kind},
          {QStringLiteral("itemId"), itemId},
          {QStringLiteral("header"), QString()}};
}

const QString kHeaderRole = QStringLiteral("header");

}  // namespace

// Without a trip there are no arrival and departure rows, but legs and appointments are still
// listed. The order in which entries are appended here settles ties.
QList<TimelineEntry> collectTimeline(const std::optional<TravelTrip>& trip, const QList<TravelLeg>& legs,
                                     const QList<TravelStay>& stays, const QList<TravelAgendaItem>& agenda) {
  QList<TimelineEntry> entries;
  entries.reserve(legs.size() + agenda.size() + 2);
  if (trip) appendTripEntries(entries, *trip, stays);
  for (const TravelLeg& leg : legs) entries.append(legEntry(leg));
  for (const TravelAgendaItem& item : agenda) entries.append(agendaEntry(item));
  // Each entry's day and instant taken once: a sort compares each entry many times.
  TravelInstants instants;
  QList<std::pair<TimelinePlace, qsizetype>> order;
  order.reserve(entries.size());
  for (qsizetype i = 0; i < entries.size(); ++i) order.append({TimelinePlace::of(instants, entries.at(i)), i});
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first.before(b.first); });
  QList<TimelineEntry> sorted;
  sorted.reserve(entries.size());
  // The positions in `order` are all different, so each entry is moved from once.
  for (const auto& place : std::as_const(order)) sorted.append(std::move(entries[place.second]));
  return sorted;
}

// Makes all rows again at every call; TimelineRowCache::rowsOf is the variant that keeps unchanged
// ones.
QList<QVariantMap> timelineRowsOf(const TravelStore& store, const QString& tripId) {
  return timelineRows(collectTimeline(store.tripById(tripId), store.legsOfTrip(tripId), store.staysOfTrip(tripId),
                                      store.agendaOfTrip(tripId)));
}

namespace {

// The language decides the names, the pattern stays fixed: in German a Monday, 5 May reads
// "MONTAG, 05. MAI".
QString dayHeaderIn(const QLocale& locale, const QDate& day) {
  return locale.toString(day, QStringLiteral("dddd, dd. MMMM")).toUpper();
}

}  // namespace

QString timelineDayHeader(const QDate& day) { return dayHeaderIn(appLocale(), day); }

// Expects entries already ordered by day, as a header is set wherever the day differs from the row
// before; unordered entries would repeat headers.
QList<QVariantMap> timelineRows(const QList<TimelineEntry>& entries) {
  QList<QVariantMap> rows;
  rows.reserve(entries.size());
  const QLocale locale = appLocale();
  QDate previous;
  for (const TimelineEntry& entry : entries) {
    const QDate day = entry.time.date();
    QVariantMap row = timelineRowOf(entry);
    // The isEmpty test covers a first entry without a valid date, whose null day would otherwise
    // equal the still null `previous`.
    if (rows.isEmpty() || day != previous) row.insert(kHeaderRole, dayHeaderIn(locale, day));
    rows.append(std::move(row));
    previous = day;
  }
  return rows;
}

// --- TimelineRowCache ---

template <class Record>
void TimelineRowCache::hold(QList<Held>& next, QHash<QString, qsizetype>& nextIndex, const Record& record,
                            const QList<Held>& before, const QHash<QString, qsizetype>& beforeIndex,
                            TravelInstants& instants, TimelineEntry (*build)(const Record&)) {
  // Noted before the append, when size() is the position the record is about to take in `next`.
  nextIndex.insert(record.id, next.size());
  const auto found = beforeIndex.constFind(record.id);
  if (found != beforeIndex.cend()) {
    const Held& held = before.at(*found);
    // A held row is reused only if the whole record is equal, so any changed field builds a new
    // one. The reused row still carries its header from the last call, which rowsOf corrects if
    // the row no longer opens its day.
    if (const Record* source = std::get_if<Record>(&held.source); source && *source == record) {
      next.append(held);
      return;
    }
  }
  // The costly part, texts and local time, runs just for new or changed records.
  const TimelineEntry entry = build(record);
  const TimelinePlace place = TimelinePlace::of(instants, entry);
  next.append(Held{record, timelineRowOf(entry), place.day, place.allDay, place.instant});
}

QList<QVariantMap> TimelineRowCache::rowsOf(const TravelStore& store, const QString& tripId) {
  // What every row's texts and order were made in: a change of the language or of the system's
  // zone (the local times of UTC records) makes all of them again.
  const QString language = ui::languageCode(ui::currentLanguage());
  const QByteArray zone = QTimeZone::systemTimeZoneId();
  // The reset also empties the day headers, whose text depends on the language, and the rows of
  // another trip. The three values are set after it because it clears them too.
  if (language != m_language || zone != m_zone || tripId != m_tripId) {
    *this = TimelineRowCache();
    m_language = language;
    m_zone = zone;
    m_tripId = tripId;
  }
  TravelInstants instants;
  const std::optional<TravelTrip> trip = store.tripById(tripId);
  const QList<TravelStay> stays = store.staysOfTrip(tripId);
  // The stays belong to the test because their check-in and check-out times stand in the subtitles
  // of the arrival and departure rows.
  if (!m_tripMade || trip != m_trip || stays != m_stays) {
    m_tripMade = true;
    m_trip = trip;
    m_stays = stays;
    // Empties the rows in any case, so a trip that is gone leaves none behind.
    QList<Held> before = std::exchange(m_tripRows, {});
    if (trip) {
      QList<TimelineEntry> entries;
      appendTripEntries(entries, *trip, stays);
      for (const TimelineEntry& entry : std::as_const(entries)) {
        const TimelinePlace place = TimelinePlace::of(instants, entry);
        Held made{std::monostate{}, timelineRowOf(entry), place.day, place.allDay, place.instant};
        // The arrival's or the departure's row as it was, when only the other one changed.
        const qsizetype at = m_tripRows.size();
        if (at < before.size()) {
          Held& old = before[at];
          // A fresh row has an empty header while the old one has what the last call wrote. Taking
          // that over first lets the comparison see just real changes; otherwise the first row of
          // a day would never match.
          made.row.insert(kHeaderRole, old.row.value(kHeaderRole));
          // Equal content is replaced by the old map itself, so that the row goes on sharing its
          // data with what was returned before.
          if (old.row == made.row && old.instant == made.instant) made.row = old.row;
        }
        m_tripRows.append(std::move(made));
      }
    }
  }
  const QList<TravelLeg> legs = store.legsOfTrip(tripId);
  const QList<TravelAgendaItem> agenda = store.agendaOfTrip(tripId);
  QList<Held> held;
  QHash<QString, qsizetype> legIndex;
  QHash<QString, qsizetype> agendaIndex;
  held.reserve(legs.size() + agenda.size());
  legIndex.reserve(legs.size());
  agendaIndex.reserve(agenda.size());
  // Legs and appointments share one list but have an index each, so equal ids of the two kinds do
  // not collide.
  for (const TravelLeg& leg : legs) hold(held, legIndex, leg, m_items, m_legIndex, instants, legEntry);
  for (const TravelAgendaItem& item : agenda) {
    hold(held, agendaIndex, item, m_items, m_agendaIndex, instants, agendaEntry);
  }
  // Replaced only after both loops, as both look up their old rows in m_items. Records that left
  // the store were not visited and so drop out here.
  m_items = std::move(held);
  m_legIndex = std::move(legIndex);
  m_agendaIndex = std::move(agendaIndex);
  // The trip's rows first, then the legs and the appointments, as collectTimeline takes them.
  const qsizetype tripRows = m_tripRows.size();
  // One running number over two lists: with two trip rows, 0 and 1 are those and 2 is the first
  // leg. It returns a reference so that a header written below stays in the cache.
  auto at = [this, tripRows](qsizetype i) -> Held& { return i < tripRows ? m_tripRows[i] : m_items[i - tripRows]; };
  QList<qsizetype> order(tripRows + m_items.size());
  std::iota(order.begin(), order.end(), qsizetype(0));
  // Sorts positions instead of the held rows, which keep their places and so their indexes. Ties
  // fall back to the position: trip rows, legs, appointments.
  std::stable_sort(order.begin(), order.end(), [&at](qsizetype a, qsizetype b) {
    const Held& left = at(a);
    const Held& right = at(b);
    return TimelinePlace{left.day, left.allDay, left.instant}.before(
        TimelinePlace{right.day, right.allDay, right.instant});
  });
  QList<QVariantMap> rows;
  rows.reserve(order.size());
  QDate previous;
  const QLocale locale = appLocale();
  for (const qsizetype i : std::as_const(order)) {
    Held& row = at(i);
    QString header;
    if (rows.isEmpty() || row.day != previous) {
      auto known = m_headers.constFind(row.day);
      // Each day's text is formatted once and kept for later calls. `known` takes the iterator
      // that insert returns, as the earlier one points at the end.
      if (known == m_headers.cend()) known = m_headers.insert(row.day, dayHeaderIn(locale, row.day));
      header = *known;
    }
    // A row keeps its map while its header stays, so the model meets the same row again.
    const auto shown = row.row.constFind(kHeaderRole);
    // The map shares its data with the rows handed out last time, and a write would detach it.
    // Writing only when the header differs avoids that; an empty header is written too, when a row
    // no longer opens its day.
    if (shown == row.row.cend() || shown->toString() != header) row.row.insert(kHeaderRole, header);
    rows.append(row.row);
    previous = row.day;
  }
  return rows;
}

}  // namespace diz::plugins::travel
