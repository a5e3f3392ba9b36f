// The trip page's tabs and editors: the editors' start values and date rules, the amount texts,
// the clock and money texts, the timeline's order and day headers, and every tab's controller on
// the personal store and on a room's store (what each write sends, a failed tick or save and
// what the screen then shows).

#include "plugins/travel/trip_tabs.h"

#include "travel_screen_fixtures.h"
#include "zone_for_test.h"

#include "ui/snack_bar.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace diz::plugins::travel::screens_test {
namespace {

using testing::runTask;

// Adds nothing to German but a suite name of its own. The expected texts in its tests, such as
// "MITTWOCH, 10. JUNI" and "Anreise", are German ones, so they hold only while the app speaks
// German.
struct TripItemRules : German {};

TEST_F(TripItemRules, NewItemsStartAtTheNextFullHourAndAStayAtNow) {
  struct Case {
    const char* what;
    QDateTime now;
    QDateTime start;
  };
  // A full hour does not count as its own next one: 09:00 gives 10:00, not 09:00. The other two
  // rows carry the hour over midnight, 23:30 to 00:00 on the 11th and 23:59 on 31 December to
  // 00:00 on 1 January, so the date has to move along with the time.
  for (const Case& c : std::vector<Case>{
           {"half past eleven at night", local(2026, 6, 10, 23, 30), local(2026, 6, 11, 0, 0)},
           {"a full hour", local(2026, 6, 10, 9, 0), local(2026, 6, 10, 10, 0)},
           {"the last minute of the year", local(2026, 12, 31, 23, 59), local(2027, 1, 1, 0, 0)},
       }) {
    const AgendaDraft agenda = AgendaDraft::fresh(c.now);
    EXPECT_EQ(agenda.start, c.start) << c.what;
    EXPECT_FALSE(agenda.end.has_value()) << c.what;
    EXPECT_FALSE(agenda.allDay) << c.what;
    EXPECT_FALSE(agenda.confirmable()) << c.what;
    const LegDraft leg = LegDraft::fresh(c.now);
    EXPECT_EQ(leg.mode, s("flight")) << c.what;
    EXPECT_EQ(leg.departure, c.start) << c.what;
    // In the first case the departure is 00:00 on 11 June, so the arrival is 02:00 on the 11th.
    EXPECT_EQ(leg.arrival, c.start.addSecs(2 * 3600)) << c.what << ": departure + 2 h";
  }
  // A stay is not rounded to the hour: 14:25 stays 14:25, and the departure is the same time one
  // day later. The two clock fields hold minutes since midnight, with -1 for "not set", because 0
  // is a real time, 00:00.
  const StayDraft stay = StayDraft::fresh(local(2026, 6, 10, 14, 25));
  EXPECT_EQ(stay.arrival, local(2026, 6, 10, 14, 25));
  EXPECT_EQ(stay.departure, local(2026, 6, 11, 14, 25));
  EXPECT_EQ(stay.checkInFrom, -1);
  EXPECT_EQ(stay.checkOutUntil, -1);
}

TEST_F(TripItemRules, AnAppointmentKeepsItsDayAllDayAndAnEndOnlyAfterTheStart) {
  struct Case {
    const char* what;
    std::function<void(AgendaDraft&)> edit;
    QDateTime start;
    std::optional<QDateTime> end;
    bool allDay;
  };
  // The start that the draft holds when a case's edit begins. Cases that expect this value show
  // that their edit left the start alone.
  const QDateTime start = local(2026, 6, 12, 14, 30);
  const std::vector<Case> cases = {
      {"all-day at 14:30 starts at midnight and drops the end",
       [](AgendaDraft& d) {
         d.pickEndTime(QTime(16, 0));
         d.setAllDay(true);
       },
       local(2026, 6, 12), std::nullopt, true},
      {"an end after the start is kept", [](AgendaDraft& d) { d.pickEndTime(QTime(16, 0)); }, start,
       local(2026, 6, 12, 16, 0), false},
      {"an end at the start is dropped", [](AgendaDraft& d) { d.pickEndTime(QTime(14, 30)); }, start, std::nullopt,
       false},
      {"an end before the start is dropped", [](AgendaDraft& d) { d.pickEndTime(QTime(9, 0)); }, start, std::nullopt,
       false},
      {"all-day on and off loses the end",
       [](AgendaDraft& d) {
         // Switching all-day off again brings back the 14:30 start but not the 16:00 end, so the
         // two switches together are not without effect: the user has to pick the end anew.
         d.pickEndTime(QTime(16, 0));
         d.setAllDay(true);
         d.setAllDay(false);
       },
       start, std::nullopt, false},
      {"a new date keeps both times",
       [](AgendaDraft& d) {
         // The end has to travel with the date. If it stayed on 12 June at 16:00 while the start
         // went to 14 June at 14:30, it would lie before the start, and the rule of the cases
         // above would drop it.
         d.pickEndTime(QTime(16, 0));
         d.pickDate(QDate(2026, 6, 14));
       },
       local(2026, 6, 14, 14, 30), local(2026, 6, 14, 16, 0), false},
      {"a new start time on the same day", [](AgendaDraft& d) { d.pickStartTime(QTime(20, 0)); },
       local(2026, 6, 12, 20, 0), std::nullopt, false},
  };
  for (const Case& c : cases) {
    // 13:10 gives a fresh start of 14:00. The next line moves it to 14:30, so an expected 14:30
    // can't come from the default.
    AgendaDraft draft = AgendaDraft::fresh(local(2026, 6, 12, 13, 10));
    draft.pickStartTime(QTime(14, 30));
    draft.title = s("  Fado-Abend ");
    // The edit runs after the start time and title are set, because whether an end is kept is
    // judged against the start, here 14:30.
    c.edit(draft);
    const TravelAgendaItem item = draft.toItem(s("agenda_1"), s("trip_1"));
    // The draft keeps the title as typed, and toItem gives it without the blanks at both ends.
    EXPECT_EQ(item.title, s("Fado-Abend")) << c.what;
    EXPECT_EQ(item.start.time, c.start) << c.what;
    EXPECT_EQ(item.allDay, c.allDay) << c.what;
    EXPECT_EQ(item.end.has_value(), c.end.has_value()) << c.what;
    // The line above already fails when just one side has an end. This guard then keeps the
    // comparison from reading an empty optional.
    if (item.end && c.end) EXPECT_EQ(item.end->time, *c.end) << c.what;
  }
}

TEST_F(TripItemRules, ALegsArrivalFollowsALaterDepartureAndAStaysDepartureALaterArrival) {
  LegDraft leg = LegDraft::fresh(local(2026, 6, 10, 7, 15));
  // Fresh at 07:15 means departure 08:00 and arrival 10:00. The new departure at 12:00 lies after
  // that arrival, so the arrival is set to two hours later, 14:00.
  leg.pickDeparture(local(2026, 6, 10, 12, 0));
  EXPECT_EQ(leg.arrival, local(2026, 6, 10, 14, 0)) << "a departure after the arrival moves it";
  // pickArrival takes any time and leaves the departure at 12:00, so code that uses a leg can't
  // count on the arrival being the later of the two.
  leg.pickArrival(local(2026, 6, 10, 9, 0));
  EXPECT_EQ(leg.arrival, local(2026, 6, 10, 9, 0)) << "an arrival before the departure is kept";
  // 08:00 lies before the 09:00 arrival, so nothing moves. The two-hour distance is a repair for a
  // departure that overtakes the arrival and is not kept up otherwise.
  leg.pickDeparture(local(2026, 6, 10, 8, 0));
  EXPECT_EQ(leg.arrival, local(2026, 6, 10, 9, 0)) << "a departure before the arrival leaves it";
  leg.from = s("   ");
  EXPECT_FALSE(leg.confirmable());

  struct Case {
    const char* what;
    QDate arrival;
    QDateTime departureBefore;
    QDateTime departureAfter;
  };
  // The picked arrival is a date and counts from its midnight. 20 June lies after a departure on
  // 14 June at 10:00, so the departure becomes 21 June at 00:00. An arrival on 14 June at 00:00 is
  // still before 10:00 that day, so the departure keeps its date and its time.
  for (const Case& c : std::vector<Case>{
           {"a later arrival moves the departure to the next day's midnight", QDate(2026, 6, 20),
            local(2026, 6, 14, 10, 0), local(2026, 6, 21)},
           {"the departure's own day keeps a later time of day", QDate(2026, 6, 14), local(2026, 6, 14, 10, 0),
            local(2026, 6, 14, 10, 0)},
           {"an earlier arrival keeps the departure", QDate(2026, 6, 11), local(2026, 6, 14, 10, 0),
            local(2026, 6, 14, 10, 0)},
       }) {
    StayDraft stay = StayDraft::fresh(local(2026, 6, 10, 9, 0));
    // Written straight into the field so that each case starts from its own departure. Fresh alone
    // would give 11 June at 09:00, and pickDeparture could bring rules of its own into the result.
    stay.departure = c.departureBefore;
    stay.pickArrival(c.arrival);
    // The 09:00 that the fresh stay took from the clock is lost once a date is picked: the arrival
    // is then midnight.
    EXPECT_EQ(stay.arrival, QDateTime(c.arrival, QTime(0, 0))) << c.what;
    EXPECT_EQ(stay.departure, c.departureAfter) << c.what;
  }

  // A check-in picked and cleared again is saved without "earliest_checkin".
  StayDraft stay = StayDraft::fresh(local(2026, 6, 10, 9, 0));
  stay.name = s(" Hotel Alfama ");
  // 15 * 60 is 15:00 in minutes since midnight. Going back to -1 has to drop the key from the JSON
  // altogether and not write -1, which a reader of the document could take for a time.
  stay.checkInFrom = 15 * 60;
  stay.checkInFrom = -1;
  stay.checkOutUntil = 11 * 60;
  const Json json = stay.toStay(s("stay_1"), s("trip_1")).toJson();
  EXPECT_FALSE(json.contains("earliest_checkin"));
  EXPECT_EQ(json["latest_checkout"], 660);
  EXPECT_EQ(json["name"], "Hotel Alfama");
}

TEST_F(TripItemRules, ReadsAmountsAsExactDecimalsAndWritesEurosWithAPoint) {
  struct Case {
    const char* text;
    std::optional<qint64> cents;
  };
  // Comma and point both separate decimals, but at most one may occur, so "1.2,3" is refused and
  // not read as a thousands mark. Half a cent rounds up: "1,005" is 100.5 cents and gives 101,
  // "0,285" gives 29. Through a double both would come out one cent lower, as 1.005 * 100 is
  // slightly under 100.5. The last rows sit at the qint64 limit of 9223372036854775807 cents:
  // ",07" still fits, ",08" is one cent too many and gives no value, not a wrapped one.
  for (const Case& c : std::vector<Case>{
           {"12,5", 1250},
           {"12.5", 1250},
           {" 12,50 ", 1250},
           {"12,3456", 1235},
           {"1,005", 101},
           {"0,285", 29},
           {"-2,5", -250},
           {"0", 0},
           {"7", 700},
           {",5", 50},
           {"", std::nullopt},
           {"   ", std::nullopt},
           {"abc", std::nullopt},
           {"1e3", std::nullopt},
           {"inf", std::nullopt},
           {"nan", std::nullopt},
           {"1,2,3", std::nullopt},
           {"1.2,3", std::nullopt},
           {"--1", std::nullopt},
           {"+1", std::nullopt},
           {"1 000", std::nullopt},
           {"-", std::nullopt},
           {"92233720368547759", std::nullopt},
           {"92233720368547758", 9223372036854775800},
           {"92233720368547758,07", 9223372036854775807},
           {"92233720368547758,08", std::nullopt},
       }) {
    EXPECT_EQ(parseAmountCents(s(c.text)), c.cents) << c.text;
  }
  struct Money {
    qint64 cents;
    const char* text;
  };
  // -5 is the row that catches a sign taken from the euro part: -5 / 100 is 0 in integer division,
  // which has no sign, so the minus must come from the whole amount.
  for (const Money& m : std::vector<Money>{{1250, "12.50 €"},
                                           {123456, "1234.56 €"},
                                           {0, "0.00 €"},
                                           {5, "0.05 €"},
                                           {-250, "-2.50 €"},
                                           {-5, "-0.05 €"}}) {
    EXPECT_EQ(formatEuroCents(m.cents), s(m.text)) << m.cents;
  }
  struct Clock {
    int minutes;
    const char* text;
  };
  // 630 is 10 * 60 + 30, so 10:30. 0 and 1439 are the first and last minute of a day; both parts
  // are padded to two digits.
  for (const Clock& c : std::vector<Clock>{{900, "15:00"}, {630, "10:30"}, {0, "00:00"}, {1439, "23:59"}}) {
    EXPECT_EQ(formatClockMinutes(c.minutes), s(c.text)) << c.minutes;
  }
}

// The id "trip_1" is the trip id that appointment, legOf and stayOf write into their records.
// Change it in one place only and their records no longer belong to this trip.
TravelTrip tripFrom(const QDateTime& start, const QDateTime& end) {
  TravelTrip trip;
  trip.id = s("trip_1");
  trip.name = s("Lissabon 2026");
  trip.destination = s("Lissabon");
  trip.startDate = RecordTime{start, 0};
  trip.endDate = RecordTime{end, 0};
  return trip;
}

// The id doubles as the title, so a test can find the row under "agenda:" plus the name it passed
// in. Ids must therefore differ within one list.
TravelAgendaItem appointment(const char* id, const QDateTime& start, bool allDay = false,
                             std::optional<QDateTime> end = std::nullopt, const char* place = "") {
  TravelAgendaItem item;
  item.id = s(id);
  item.tripId = s("trip_1");
  item.title = s(id);
  item.start = RecordTime{start, 0};
  item.allDay = allDay;
  // Without an end the optional stays empty. That is not the same as an end equal to the start:
  // the timeline leaves out "bis" for the former.
  if (end) item.end = RecordTime{*end, 0};
  item.location = s(place);
  return item;
}

TravelLeg legOf(const char* id, const QDateTime& departure, const char* from, const char* to,
                const char* booking = "") {
  TravelLeg leg;
  leg.id = s(id);
  leg.tripId = s("trip_1");
  leg.type = s("flight");
  leg.depLoc = s(from);
  leg.arrLoc = s(to);
  leg.depTime = RecordTime{departure, 0};
  // The arrival is three hours after the departure, where LegDraft::fresh uses two. A leg at 07:00
  // is therefore expected to show "Ankunft ... 10:00" in the tests below.
  leg.arrTime = RecordTime{departure.addSecs(3 * 3600), 0};
  leg.bookingRef = s(booking);
  return leg;
}

// checkIn and checkOut are minutes since midnight, -1 for none. The stay's own arrival and
// departure are left at their defaults, so what the timeline shows of these stays rests on the two
// clock values and on the trip's dates.
TravelStay stayOf(const char* name, int checkIn, int checkOut) {
  TravelStay stay;
  stay.id = s(name);
  stay.tripId = s("trip_1");
  stay.name = s(name);
  stay.earliestCheckin = checkIn;
  stay.latestCheckout = checkOut;
  return stay;
}

// Reads one field from every row, in row order. A row without that field gives an empty string and
// not a gap, so the result has as many entries as there are rows.
QStringList keysOf(const QList<QVariantMap>& rows, const char* name = "key") {
  QStringList keys;
  for (const QVariantMap& row : rows) keys << row.value(s(name)).toString();
  return keys;
}

// Within a day, all-day rows come before timed ones, and all-day rows are ordered among themselves
// by their time. That is why an arrival at midnight precedes an all-day appointment of its day,
// while an arrival at 10:00 follows it.
TEST_F(TripItemRules, TheTimelineOrdersByDayAllDayFirstThenTimeWithOneHeaderPerDay) {
  struct Case {
    const char* what;
    std::optional<TravelTrip> trip;
    QList<TravelLeg> legs;
    QList<TravelAgendaItem> agenda;
    QStringList keys;
    QStringList headers;
  };
  const QDateTime june10 = local(2026, 6, 10);
  const std::vector<Case> cases = {
      {"a trip alone: arrival and departure under their days",
       tripFrom(local(2026, 6, 10, 10, 0), local(2026, 6, 14, 18, 0)),
       {},
       {},
       {s("arrival"), s("departure")},
       {s("MITTWOCH, 10. JUNI"), s("SONNTAG, 14. JUNI")}},
      {"a one-day trip: both under one header, arrival first",
       tripFrom(june10, june10),
       {},
       {},
       {s("arrival"), s("departure")},
       {s("MITTWOCH, 10. JUNI"), QString()}},
      {"an all-day appointment of the arrival day: after a midnight arrival, before timed rows",
       tripFrom(june10, local(2026, 6, 14)),
       {legOf("leg_1", local(2026, 6, 10, 8, 0), "Berlin", "Lissabon")},
       {appointment("agenda_day", june10, true), appointment("agenda_late", local(2026, 6, 10, 20, 0))},
       {s("arrival"), s("agenda:agenda_day"), s("leg:leg_1"), s("agenda:agenda_late"), s("departure")},
       {s("MITTWOCH, 10. JUNI"), QString(), QString(), QString(), s("SONNTAG, 14. JUNI")}},
      {"an arrival with a time of day comes after an all-day appointment of its day",
       tripFrom(local(2026, 6, 10, 10, 0), local(2026, 6, 14)),
       {},
       {appointment("agenda_day", june10, true)},
       {s("agenda:agenda_day"), s("arrival"), s("departure")},
       {s("MITTWOCH, 10. JUNI"), QString(), s("SONNTAG, 14. JUNI")}},
      {"entries outside the trip on their own days",
       tripFrom(june10, local(2026, 6, 14)),
       {legOf("leg_before", local(2026, 6, 9, 22, 0), "Berlin", "")},
       {appointment("agenda_after", local(2026, 6, 16, 9, 0))},
       {s("leg:leg_before"), s("arrival"), s("departure"), s("agenda:agenda_after")},
       {s("DIENSTAG, 09. JUNI"), s("MITTWOCH, 10. JUNI"), s("SONNTAG, 14. JUNI"), s("DIENSTAG, 16. JUNI")}},
      {"the missing trip: only its legs and appointments",
       std::nullopt,
       {legOf("leg_1", local(2026, 6, 11, 8, 0), "", "")},
       {appointment("agenda_1", local(2026, 6, 11, 7, 0))},
       {s("agenda:agenda_1"), s("leg:leg_1")},
       {s("DONNERSTAG, 11. JUNI"), QString()}},
      {"the missing trip without items: nothing", std::nullopt, {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    const QList<QVariantMap> rows = timelineRows(collectTimeline(c.trip, c.legs, {}, c.agenda));
    // Keys and headers are parallel lists. An empty header means that the row shares the day of
    // the row above it: the one-day trip expects the Wednesday header for "arrival" and an empty
    // one for "departure".
    EXPECT_EQ(keysOf(rows), c.keys) << c.what;
    EXPECT_EQ(keysOf(rows, "header"), c.headers) << c.what;
  }
  {
    // The braces limit the scope object's life to this one check, so the language is not switched
    // for anything else in the test. The header text is made when it is asked for, so the call has
    // to be inside.
    diz::testing::LanguageScope english{ui::AppLanguage::english};
    EXPECT_EQ(timelineDayHeader(QDate(2026, 6, 9)), s("TUESDAY, 09. JUNE")) << "in the app's language";
  }
}

TEST_F(TripItemRules, TheTimelineRowsCarryTheStaysTimesTheLegsAndTheAppointments) {
  const TravelTrip trip = tripFrom(local(2026, 6, 10, 10, 0), local(2026, 6, 14, 18, 0));
  const QList<TimelineEntry> entries = collectTimeline(
      trip,
      {legOf("leg_1", local(2026, 6, 10, 7, 0), "Berlin", "Lissabon", "ABC123"),
       legOf("leg_2", local(2026, 6, 12, 9, 0), "", ""), legOf("leg_3", local(2026, 6, 12, 10, 0), "Porto", "")},
      {stayOf("Hotel Alfama", 900, 660), stayOf("Pension", 840, -1), stayOf("Ohne", -1, -1)},
      {appointment("Fado-Abend", local(2026, 6, 10, 20, 0)),
       appointment("Museum", local(2026, 6, 11, 10, 0), false, local(2026, 6, 11, 12, 30), "Belém"),
       appointment("Strand", local(2026, 6, 13), true, std::nullopt, "Cascais")});
  // These checks are about texts, not order, so the entries are looked up by key. Reading a key
  // that doesn't exist gives a default entry, whose empty title then fails the comparison.
  QHash<QString, TimelineEntry> byKey;
  for (const TimelineEntry& entry : entries) byKey.insert(entry.key, entry);
  EXPECT_EQ(byKey[s("arrival")].title, s("Anreise"));
  // The destination comes first, then every stay that has a check-in: 900 is 15:00 and 840 is
  // 14:00. "Ohne" has -1 and is left out entirely, name included.
  EXPECT_EQ(byKey[s("arrival")].subtitle, s("Lissabon · Hotel Alfama: Check-in ab 15:00 · Pension: Check-in ab 14:00"));
  EXPECT_FALSE(byKey[s("arrival")].editable());
  EXPECT_EQ(byKey[s("departure")].title, s("Abreise"));
  // Of the three stays just one has a check-out, 660 or 11:00. Pension appears in the arrival row
  // but not here, since each row looks at its own clock value.
  EXPECT_EQ(byKey[s("departure")].subtitle, s("Hotel Alfama: Check-out bis 11:00"));
  EXPECT_EQ(byKey[s("leg:leg_1")].title, s("Berlin → Lissabon"));
  EXPECT_EQ(byKey[s("leg:leg_1")].subtitle, s("Ankunft 10.06. 10:00 · ABC123"));
  // A leg without places falls back to the general word. With one of the two places, as in leg_3,
  // that place stands alone without an arrow.
  EXPECT_EQ(byKey[s("leg:leg_2")].title, s("Fahrt"));
  EXPECT_EQ(byKey[s("leg:leg_2")].subtitle, s("Ankunft 12.06. 12:00"));
  EXPECT_EQ(byKey[s("leg:leg_3")].title, s("Porto"));
  EXPECT_TRUE(byKey[s("leg:leg_3")].editable());
  EXPECT_EQ(byKey[s("agenda:Fado-Abend")].subtitle, QString()) << "no end and no place";
  EXPECT_EQ(byKey[s("agenda:Museum")].subtitle, s("bis 12:30 · Belém"));
  EXPECT_EQ(byKey[s("agenda:Strand")].subtitle, s("Cascais")) << "an all-day appointment never shows \"bis\"";
  const QList<QVariantMap> rows = timelineRows(entries);
  // The arrival has the time 10:00 and still precedes the leg at 07:00, because it counts as
  // all-day and all-day rows lead their day.
  EXPECT_EQ(rows.first().value(s("key")).toString(), s("arrival")) << "the all-day arrival before the 07:00 leg";
  EXPECT_EQ(rows.at(1).value(s("key")).toString(), s("leg:leg_1"));
  EXPECT_EQ(rows.at(1).value(s("time")).toString(), s("07:00"));
  for (const QVariantMap& row : rows) {
    if (row.value(s("allDay")).toBool()) EXPECT_EQ(row.value(s("time")).toString(), s("–"));
  }

  // Without the trip the stays give nothing.
  EXPECT_TRUE(collectTimeline(std::nullopt, {}, {stayOf("Hotel Alfama", 900, 660)}, {}).isEmpty());
}

// A document of the trip with the given legs, stays and appointments.
Json timelineDocument(const TravelTrip& trip, const QList<TravelLeg>& legs, const QList<TravelStay>& stays,
                      const QList<TravelAgendaItem>& agenda) {
  // Json::array() makes an empty list come out as []. A default Json would stay null if nothing
  // were pushed, and the document would then have a different shape for a trip without legs.
  Json legsJson = Json::array();
  for (const TravelLeg& leg : legs) legsJson.push_back(leg.toJson());
  Json staysJson = Json::array();
  for (const TravelStay& stay : stays) staysJson.push_back(stay.toJson());
  Json agendaJson = Json::array();
  for (const TravelAgendaItem& item : agenda) agendaJson.push_back(item.toJson());
  return Json{{"trips", Json::array({trip.toJson()})},
              {"legs", legsJson},
              {"stays", staysJson},
              {"documents", Json::array()},
              {"packing", Json::array()},
              {"expenses", Json::array()},
              {"agenda", agendaJson}};
}

// After every change the cache has to meet two demands: its rows equal those made from scratch,
// and a row whose values did not change is the very same map as before, not an equal copy. The
// steps build on each other, so their order matters: each works on the store, the cache and the
// language as the previous one left them.
TEST_F(TripItemRules, TheTimelineCacheGivesTheStoresRowsAndKeepsTheRowsThatStayed) {
  Personal personal;
  personal.document =
      timelineDocument(tripFrom(local(2026, 6, 10, 10, 0), local(2026, 6, 14, 18, 0)),
                       {legOf("leg_1", local(2026, 6, 10, 7, 0), "Berlin", "Lissabon", "ABC123"),
                        legOf("leg_2", local(2026, 6, 12, 9, 0), "Lissabon", "Porto"),
                        legOf("leg_3", local(2026, 6, 12, 15, 0), "Porto", "")},
                       {stayOf("Hotel Alfama", 900, 660)},
                       {appointment("Fado-Abend", local(2026, 6, 10, 20, 0)),
                        appointment("Museum", local(2026, 6, 11, 10, 0), false, local(2026, 6, 11, 12, 30), "Belém"),
                        appointment("Strand", local(2026, 6, 13), true, std::nullopt, "Cascais")});
  runTask(personal.store.load());
  PersonalTravelStore& store = personal.store;
  const QString trip = s("trip_1");
  struct Step {
    const char* what;
    std::function<void()> change;
    // A row whose values the change alters.
    const char* changed;
    // Every row is made anew (the language changed).
    bool remade = false;
  };
  // Declared outside the steps because the language must stay English after its step has returned;
  // a local object in the lambda would end with it. The last step therefore compares English rows
  // with English rows.
  std::optional<diz::testing::LanguageScope> english;
  // Changes often reach a row other than the one edited. Deleting leg_2 at 09:00 on 12 June makes
  // leg_3 at 15:00 the first row of that day, so leg_3 gets the header. The appointment "Ankommen"
  // at midnight takes the first day's header from the arrival at 10:00. These neighbours are what
  // "changed" names.
  const std::vector<Step> steps = {
      {"a leg's booking code",
       [&] {
         TravelLeg leg = store.legsOfTrip(trip).first();
         leg.bookingRef = s("XY9");
         runTask(store.updateLeg(leg));
       },
       "leg:leg_1"},
      {"an appointment on another day",
       [&] {
         TravelAgendaItem museum;
         for (const TravelAgendaItem& item : store.agendaOfTrip(trip)) {
           if (item.id == s("Museum")) museum = item;
         }
         // If the search finds nothing, museum keeps an empty id and this stops the step. ASSERT
         // leaves just the lambda, not the test, but the loop's checks then fail because the row
         // did not change.
         ASSERT_EQ(museum.id, s("Museum"));
         // The appointment moves from 11 to 13 June. "Strand" is all-day there and already leads
         // the day, so Museum arrives without a header and the Strand row must stay untouched.
         museum.start = RecordTime{local(2026, 6, 13, 8, 0), 0};
         museum.end = RecordTime{local(2026, 6, 13, 8, 30), 0};
         runTask(store.updateAgendaItem(museum));
       },
       "agenda:Museum"},
      {"a new stay's check-in time", [&] { runTask(store.addStay(stayOf("Pension", 840, -1))); }, "arrival"},
      {"the first leg of a day gone, the next one takes its header", [&] { runTask(store.deleteLeg(s("leg_2"))); },
       "leg:leg_3"},
      {"the trip a day longer",
       [&] {
         TravelTrip longer = *store.tripById(trip);
         longer.endDate = RecordTime{local(2026, 6, 15, 18, 0), 0};
         runTask(store.updateTrip(longer));
       },
       "departure"},
      // The arrival row holds the first day's header.
      {"the app in English", [&] { english.emplace(ui::AppLanguage::english); }, "arrival", true},
      {"a new appointment on the first day, all day, before the arrival",
       [&] { runTask(store.addAgendaItem(appointment("Ankommen", local(2026, 6, 10), true))); }, "arrival"},
  };
  TimelineRowCache cache;
  QList<QVariantMap> before = cache.rowsOf(store, trip);
  ASSERT_EQ(before, timelineRowsOf(store, trip)) << "the first rows";
  // Arrival and departure, three legs and three appointments make eight. The stay has no row of
  // its own; it shows in the subtitles of arrival and departure.
  ASSERT_EQ(before.size(), 8);
  for (const Step& step : steps) {
    step.change();
    const QList<QVariantMap> rows = cache.rowsOf(store, trip);
    ASSERT_EQ(rows, timelineRowsOf(store, trip)) << step.what;
    // Copying a QVariantMap shares its data until one side is modified, so the maps kept here
    // still point to the data of the earlier rows. The sharing check below depends on that.
    QHash<QString, QVariantMap> earlier;
    for (const QVariantMap& row : before) earlier.insert(row.value(s("key")).toString(), row);
    bool sawChange = false;
    for (const QVariantMap& row : rows) {
      const QString key = row.value(s("key")).toString();
      const auto old = earlier.constFind(key);
      // The named row must really differ, or be new. Without this check a step that changed
      // nothing would pass, as all its rows would be equal and shared.
      if (key == s(step.changed)) {
        sawChange = true;
        EXPECT_TRUE(old == earlier.cend() || *old != row) << step.what << ": " << key.toStdString() << " changed";
      }
      // New or altered rows are left out, since they can't share data with an earlier map of other
      // values.
      if (old == earlier.cend() || *old != row) continue;
      // isSharedWith is true when both maps point to the same data, which tells a kept row from an
      // equal one built again. After the language change the opposite is expected, even for rows
      // without any translated text, such as Fado-Abend with its empty header and subtitle.
      EXPECT_EQ(row.isSharedWith(*old), !step.remade)
          << step.what << ": " << key.toStdString() << (step.remade ? " made anew" : " kept as it was");
    }
    // The loop tests the named row only if it meets it. A misspelt or vanished key would otherwise
    // go unnoticed.
    EXPECT_TRUE(sawChange) << step.what;
    before = rows;
  }
}

// Nothing in the store changes between the calls, so a cache that watched the store's data and the
// language alone would keep returning the times of the first zone.
TEST_F(TripItemRules, TheTimelineCacheMakesItsRowsAgainWhenTheSystemsZoneChanged) {
  // Comes before any call of local(), so the trip's dates are made and loaded in a known zone,
  // whatever the machine is set to.
  const ZoneForTest berlin("Europe/Berlin");
  TravelLeg early = legOf("leg_1", local(2026, 6, 10), "Berlin", "Lissabon");
  // Replaces legOf's local times with UTC ones. The leg is then a fixed moment whose clock time,
  // and even day, depends on the zone.
  early.depTime = RecordTime{QDateTime(QDate(2026, 6, 10), QTime(2, 0), Qt::UTC), 0};
  early.arrTime = RecordTime{QDateTime(QDate(2026, 6, 10), QTime(5, 0), Qt::UTC), 0};
  Personal personal;
  personal.document = timelineDocument(tripFrom(local(2026, 6, 9), local(2026, 6, 14)), {early}, {}, {});
  runTask(personal.store.load());
  const QString trip = s("trip_1");
  TimelineRowCache cache;
  // Also compares all cached rows with freshly made ones on every call, so a stale row other than
  // the leg's is caught too. If the leg is missing, the empty map makes the caller's text checks
  // fail as well.
  auto legRow = [&] {
    const QList<QVariantMap> rows = cache.rowsOf(personal.store, trip);
    EXPECT_EQ(rows, timelineRowsOf(personal.store, trip));
    for (const QVariantMap& row : rows) {
      if (row.value(s("key")) == s("leg:leg_1")) return row;
    }
    ADD_FAILURE() << "no row of the leg";
    return QVariantMap();
  };
  struct Case {
    const char* zone;
    const char* time;
    const char* header;
    const char* subtitle;
  };
  // 02:00 UTC is 04:00 in Berlin, 11:00 in Tokyo and 22:00 of the day before in New York. There
  // the leg falls on 9 June, where the arrival row already holds the header, so its own is empty.
  // The arrival at 05:00 UTC is 01:00 on the 10th there. Berlin comes again at the end to show
  // that the rows also change back.
  for (const Case& c : std::vector<Case>{
           {"Europe/Berlin", "04:00", "MITTWOCH, 10. JUNI", "Ankunft 10.06. 07:00"},
           {"America/New_York", "22:00", "", "Ankunft 10.06. 01:00"},
           {"Asia/Tokyo", "11:00", "MITTWOCH, 10. JUNI", "Ankunft 10.06. 14:00"},
           {"Europe/Berlin", "04:00", "MITTWOCH, 10. JUNI", "Ankunft 10.06. 07:00"},
       }) {
    const ZoneForTest zone(c.zone);
    const QVariantMap row = legRow();
    EXPECT_EQ(row.value(s("time")).toString(), s(c.time)) << c.zone;
    EXPECT_EQ(row.value(s("header")).toString(), s(c.header)) << c.zone;
    EXPECT_EQ(row.value(s("subtitle")).toString(), s(c.subtitle)) << c.zone;
  }
}

// --- The tabs on the stores ---

Json lisbonDocument() {
  // The tests start their counts here: two timeline rows, one document, no stays, nothing packed,
  // no expenses. The document's type is not one of the kinds the tab offers, and it has a url that
  // the editor has no field for; the documents test needs both.
  return Json{
      {"trips",
       Json::array({tripJson("trip_1", "Lissabon 2026", "2026-06-10T10:00:00.000", "2026-06-14T18:00:00.000")})},
      {"legs", Json::array()},
      {"stays", Json::array()},
      {"documents",
       Json::array({ofTrip("doc_x", "trip_1", {{"type", "boarding_pass"}, {"ref", "Z9"}, {"url", "mxc://x/y"}})})},
      {"packing", Json::array()},
      {"expenses", Json::array()},
      {"agenda", Json::array()}};
}

// The controller is given a pointer to the personal store, so personal is declared first: members
// are destroyed in reverse order, and the store outlives the controller. The tabs are locals of
// the tests and go before both.
struct TripTabs : German {
  Personal personal;
  TripDetailController detail;

  void SetUp() override {
    personal.document = lisbonDocument();
    runTask(personal.store.load());
    detail.setReplan([] {});
    detail.setTripId(s("trip_1"));
    // One of the two stores is set and the other is null. The room test below passes them the
    // other way round.
    detail.setStores(&personal.store, nullptr);
  }
  template <class Tab>
  void attach(Tab& tab) {
    // A fixed clock makes the start values of new items predictable: 1 June at 23:30 gives a start
    // of 00:00 on 2 June, which also covers the step over midnight.
    tab.setClock([] { return local(2026, 6, 1, 23, 30); });
    tab.setTrip(&detail);
  }
};

TEST_F(TripTabs, TheTimelinesEditorsAddUpdateAndDeleteOnThePersonalStore) {
  TripTimelineTab tab;
  attach(tab);
  EXPECT_EQ(column(*tab.rows(), "key"), (QStringList{s("arrival"), s("departure")}));

  // A new appointment from the add sheet, saved with its title.
  TripAgendaForm agenda;
  tab.newAgenda(&agenda);
  EXPECT_EQ(agenda.startDay(), s("2026-06-02")) << "23:30 starts at 00:00 of the next day";
  EXPECT_FALSE(agenda.editing());
  agenda.pickDate(2026, 6, 10);
  agenda.pickStartTime(20, 0);
  agenda.setTitle(s("Fado-Abend"));
  EXPECT_EQ(agenda.untilText(), s("—"));
  // The end is still unset, as the dash shows. 21 is just where the picker opens, and saving
  // without a pick stores no end.
  EXPECT_EQ(agenda.endHour(), 21) << "the end picker opens an hour after the start";
  EXPECT_EQ(agenda.dateText(), s("Mi., 10.06.2026"));
  const qsizetype before = personal.writes.size();
  tab.finishAgenda(&agenda, s("save"));
  // finishAgenda starts the write and returns before it is done, so the row is waited for. The
  // 5000 ms are an upper limit that is used up only when the row never comes.
  ASSERT_TRUE(QTest::qWaitFor([&] { return tab.rows()->rowCountValue() == 3; }, 5000));
  EXPECT_EQ(personal.writes.size(), before + 1) << "a personal trip rewrites the document";
  const QList<TravelAgendaItem> items = personal.store.agendaOfTrip(s("trip_1"));
  ASSERT_EQ(items.size(), 1);
  EXPECT_EQ(items[0].start.time, local(2026, 6, 10, 20, 0));

  // A blank "Von" writes nothing; a leg with it goes in.
  TripLegForm leg;
  tab.newLeg(&leg);
  leg.setFrom(s("   "));
  EXPECT_FALSE(leg.confirmable());
  EXPECT_EQ(leg.modes().size(), 7);
  EXPECT_EQ(leg.mode(), s("flight"));
  // There is nothing to wait for when no write is expected. That this call wrote nothing shows
  // further down, where the count has risen by one for the leg that follows and not by two.
  tab.finishLeg(&leg, s("save"));
  leg.setFrom(s("Berlin"));
  leg.setTo(s("Lissabon"));
  leg.pickDeparture(2026, 6, 10, 7, 0);
  EXPECT_EQ(leg.arrivalText(), s("10.06.2026 09:00"));
  tab.finishLeg(&leg, s("save"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return personal.store.legsOfTrip(s("trip_1")).size() == 1; }, 5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return tab.rows()->rowCountValue() == 4; }, 5000));
  EXPECT_EQ(personal.writes.size(), before + 2) << "the blank leg wrote nothing";

  // A tapped leg opens its editor on its values; dismissing writes nothing, "delete" removes it.
  const QString legKey = s("leg:") + personal.store.legsOfTrip(s("trip_1"))[0].id;
  // The arrival belongs to the trip and has no editor here; the empty result tells the screen to
  // open nothing and leaves both forms alone.
  EXPECT_EQ(tab.openRow(s("arrival"), &agenda, &leg), QString());
  EXPECT_EQ(tab.openRow(legKey, &agenda, &leg), s("leg"));
  EXPECT_TRUE(leg.editing());
  EXPECT_EQ(leg.from(), s("Berlin"));
  // An empty result stands for a dismissed sheet. The form still holds the leg afterwards, so the
  // next call can delete it, and the write count below rises by that one deletion.
  tab.finishLeg(&leg, QString());
  tab.finishLeg(&leg, s("delete"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return personal.store.legsOfTrip(s("trip_1")).isEmpty(); }, 5000));
  EXPECT_EQ(personal.writes.size(), before + 3);

  // A failed write shows its text and reopens the editor with what was typed.
  const QString agendaKey = s("agenda:") + items[0].id;
  EXPECT_EQ(tab.openRow(agendaKey, &agenda, &leg), s("agenda"));
  agenda.setTitle(s("Fado im Clube"));
  personal.failWrite = true;
  // The spy has to exist before the save starts, or a signal sent early would be missed and the
  // wait would run into its limit.
  QSignalSpy reopened(&tab, &TripTimelineTab::agendaReopened);
  tab.finishAgenda(&agenda, s("save"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return reopened.size() == 1; }, 5000));
  EXPECT_FALSE(ui::SnackBarHost::instance().text().isEmpty());
  EXPECT_EQ(agenda.title(), s("Fado im Clube")) << "the editor keeps its values";
  // The typed title lives on in the form alone; the store still has the last one that was written.
  EXPECT_EQ(personal.store.agendaOfTrip(s("trip_1"))[0].title, s("Fado-Abend"));
}

TEST_F(TripTabs, StaysListByArrivalAndTheirPinStaysOnTheDevice) {
  TripStaysTab tab;
  attach(tab);
  EXPECT_TRUE(tab.empty());
  TripStayForm form;
  tab.newStay(&form);
  EXPECT_EQ(form.checkInText(), s("—"));
  // The text above shows a dash while the pickers open at 15:00 and 11:00. These are suggestions
  // for the picker: until a time is picked, the stay has none.
  EXPECT_EQ(form.checkInPickerMinutes(), 15 * 60);
  EXPECT_EQ(form.checkOutPickerMinutes(), 11 * 60);
  form.setName(s("Hotel Alfama"));
  form.setBooking(s("B-77"));
  form.setPin(s("4711"));
  form.pickArrival(2026, 6, 10);
  form.pickDeparture(2026, 6, 14);
  form.pickCheckIn(15, 0);
  EXPECT_TRUE(form.hasCheckIn());
  EXPECT_EQ(form.checkInText(), s("15:00"));
  tab.finishStay(&form, s("save"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return tab.rows()->rowCountValue() == 1; }, 5000));
  const QVariantMap row = tab.rows()->rowAt(0);
  EXPECT_EQ(row.value(s("dates")).toString(), s("10.06.2026 → 14.06.2026"));
  EXPECT_EQ(row.value(s("booking")).toString(), s("#B-77"));
  EXPECT_EQ(personal.store.staysOfTrip(s("trip_1"))[0].pin, s("4711"));
  // Searches the text of the whole written document, so the PIN would be found under any key. The
  // line above shows that the store does hand it out, so it was not simply dropped.
  EXPECT_EQ(personal.writes.last().dump().find("4711"), std::string::npos) << "the PIN is not in the account data";

  // A failed removal by swipe shows the stay again with the error; the next one removes it.
  const QString stayId = row.value(s("key")).toString();
  // The snack bar host is one instance for the whole process and may still hold an earlier
  // message. Showing an empty text first ensures that the text checked below comes from the failed
  // removal.
  ui::SnackBarHost::instance().show(QString(), ui::SnackBarHost::Kind::Error);
  personal.failWrite = true;
  tab.removeStay(stayId);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !tab.empty(); }, 5000));
  EXPECT_FALSE(ui::SnackBarHost::instance().text().isEmpty());
  personal.failWrite = false;
  tab.removeStay(stayId);
  ASSERT_TRUE(QTest::qWaitFor([&] { return personal.store.staysOfTrip(s("trip_1")).isEmpty(); }, 5000));
  EXPECT_TRUE(tab.empty());
}

TEST_F(TripTabs, DocumentsKeepAnUnknownKindAndTheirUrlAndCloseTheEditorOnlyAfterTheWrite) {
  TripDocumentsTab tab;
  attach(tab);
  ASSERT_EQ(tab.rows()->rowCountValue(), 1);
  EXPECT_EQ(tab.rows()->rowAt(0).value(s("label")).toString(), s("Sonstiges"));
  EXPECT_EQ(tab.rows()->rowAt(0).value(s("subtitle")).toString(), s("#Z9"));
  // The list gives an unknown kind a general label, but the editor gets an empty kind. If it got
  // the label's kind, saving would overwrite "boarding_pass".
  EXPECT_EQ(tab.documentValues(s("doc_x")).value(s("kind")).toString(), QString()) << "no chip is selected";
  // An empty id stands for a new document, which starts as a flight ticket.
  EXPECT_EQ(tab.documentValues(QString()).value(s("kind")).toString(), s("flight_ticket"));
  EXPECT_EQ(tab.kinds().size(), 6);

  QSignalSpy closed(&tab, &TripDocumentsTab::editorClosed);
  // runTask waits for the end of the save, so the store can be read right after. The empty kind
  // means "leave the type as it is", the reference is trimmed to "Z10", and the url is kept
  // although runSave has no parameter for it.
  EXPECT_TRUE(runTask(tab.runSave(s("doc_x"), QString(), s(" Z10 "), s("Gate B"))));
  EXPECT_EQ(closed.size(), 1);
  const TravelDocument kept = personal.store.documentsOfTrip(s("trip_1"))[0];
  EXPECT_EQ(kept.type, s("boarding_pass"));
  EXPECT_EQ(kept.ref, s("Z10"));
  EXPECT_EQ(kept.url, s("mxc://x/y"));

  // Both fields empty: a flight ticket without subtitle. A failed write keeps the sheet.
  personal.failWrite = true;
  EXPECT_FALSE(runTask(tab.runSave(QString(), s("flight_ticket"), QString(), QString())));
  // Still 1, from the first save: the signal that closes the sheet is sent after a successful
  // write, so a failure leaves the input open.
  EXPECT_EQ(closed.size(), 1);
  personal.failWrite = false;
  EXPECT_TRUE(runTask(tab.runSave(QString(), s("flight_ticket"), QString(), QString())));
  // Two rows, not three: the failed attempt left nothing behind in the list.
  ASSERT_EQ(tab.rows()->rowCountValue(), 2);
  EXPECT_EQ(tab.rows()->rowAt(1).value(s("label")).toString(), s("Flugticket"));
  EXPECT_EQ(tab.rows()->rowAt(1).value(s("subtitle")).toString(), QString());
}

TEST_F(TripTabs, PackingCountsTicksAtOnceRenamesAndHidesTheProgressWithTheLastItem) {
  TripPackingTab tab;
  attach(tab);
  EXPECT_EQ(tab.total(), 0);
  EXPECT_FALSE(tab.add(s("   "))) << "blanks add nothing";
  // Ten adds without a wait in between, so later ones start while earlier writes may still be
  // running. None may be lost or overwrite another.
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(tab.add(s("Ding %1").arg(i)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return tab.total() == 10; }, 5000));
  const QStringList ids = column(*tab.rows(), "key");
  for (int i = 0; i < 3; ++i) tab.toggle(ids[i]);
  // Read straight after the three calls, without waiting, so this is the tab's own state and not
  // the stored one. The wait below checks that the store catches up to the same three.
  EXPECT_EQ(tab.packed(), 3) << "the ticks show at once";
  EXPECT_DOUBLE_EQ(tab.progress(), 0.3);
  EXPECT_EQ(tab.progressText(), s("3 / 10 Packliste"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        int stored = 0;
        for (const TravelPackingItem& item : personal.store.packingOfTrip(s("trip_1"))) stored += item.checked;
        return stored == 3;
      },
      5000));

  // Only the ticked row changes; a failed tick goes back with the error.
  personal.failWrite = true;
  ui::SnackBarHost::instance().show(QString(), ui::SnackBarHost::Kind::Error);
  tab.toggle(ids[5]);
  // The last count is for altered rows; the hidden-tab test below shows that the first is for
  // added ones. It is checked before any wait, so it describes the tick itself and not its later
  // return.
  EXPECT_EQ(tab.rows()->lastChanges(), (KeyedRowModel::Changes{0, 0, 0, 1}));
  // The count goes from 3 to 4 with the tick and must come back to 3 once the write has failed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return tab.packed() == 3; }, 5000));
  EXPECT_FALSE(tab.rows()->rowAt(5).value(s("packed")).toBool());
  EXPECT_FALSE(ui::SnackBarHost::instance().text().isEmpty());
  personal.failWrite = false;

  // The rename: an empty name keeps the old one.
  EXPECT_TRUE(runTask(tab.runRename(ids[0], s("  "))));
  EXPECT_EQ(tab.nameOf(ids[0]), s("Ding 0"));
  EXPECT_TRUE(runTask(tab.runRename(ids[0], s(" Pass "))));
  EXPECT_EQ(tab.nameOf(ids[0]), s("Pass"));
  EXPECT_TRUE(tab.rows()->rowAt(0).value(s("packed")).toBool()) << "the rename keeps the mark";

  for (const QString& id : ids) tab.remove(id);
  // All ten removals show at once. The check is repeated after the store is empty, because an
  // answer from one of the earlier writes could bring removed items back for a moment.
  EXPECT_EQ(tab.total(), 0) << "the last item removed hides the block";
  ASSERT_TRUE(QTest::qWaitFor([&] { return personal.store.packingOfTrip(s("trip_1")).isEmpty(); }, 5000));
  EXPECT_EQ(tab.total(), 0);
}

// A hidden tab leaves the store's revisions alone and reads the store once it shows again.
TEST_F(TripTabs, AHiddenTabCatchesUpWhenItShowsAgain) {
  TripPackingTab tab;
  attach(tab);
  ASSERT_TRUE(tab.add(s("Pass")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return tab.total() == 1; }, 5000));
  tab.setShown(false);
  // Goes past the tab straight to the store, as a change from elsewhere would. The next line makes
  // sure that the store has both items, so the tab's 1 is due to its being hidden.
  runTask(personal.store.addPackingItem(s("trip_1"), s("Adapter")));
  ASSERT_EQ(personal.store.packingOfTrip(s("trip_1")).size(), 2);
  EXPECT_EQ(tab.total(), 1) << "no redraw while hidden";
  tab.setShown(true);
  // Showing the tab reads the store within the call, so no wait is needed. Just the missing row is
  // added, and the row for "Pass" stays in place.
  EXPECT_EQ(tab.total(), 2) << "the redraw it missed";
  EXPECT_TRUE(column(*tab.rows(), "name").contains(s("Adapter")));
  EXPECT_EQ(tab.rows()->lastChanges(), (KeyedRowModel::Changes{1, 0, 0, 0}));
  tab.setShown(false);
  tab.setShown(true);
  EXPECT_EQ(tab.rows()->lastChanges(), (KeyedRowModel::Changes{1, 0, 0, 0})) << "nothing missed, nothing read again";
}

TEST_F(TripTabs, TheBudgetSumsTheCardsAndKeepsThePaidMarkAndPayerOnAnEdit) {
  TripBudgetTab tab;
  attach(tab);
  EXPECT_EQ(tab.totalText(), s("0.00 €"));
  EXPECT_EQ(tab.paidText(), s("0.00 €"));
  EXPECT_EQ(tab.remainingText(), s("0.00 €"));
  EXPECT_TRUE(tab.empty());
  EXPECT_EQ(tab.categories().size(), 5);

  // No description, or an unreadable amount: nothing is written, the sheet stays.
  QSignalSpy closed(&tab, &TripBudgetTab::editorClosed);
  // Each of these two calls has one bad value: first the blank description with a valid amount,
  // then a valid description with "zehn" as the amount. Either is enough to refuse the save.
  EXPECT_FALSE(runTask(tab.runSave(QString(), s("other"), s("  "), s("10,00"))));
  EXPECT_FALSE(runTask(tab.runSave(QString(), s("other"), s("Taxi"), s("zehn"))));
  EXPECT_EQ(closed.size(), 0);
  EXPECT_TRUE(runTask(tab.runSave(QString(), s("transport"), s("Taxi"), s("10,00"))));
  EXPECT_TRUE(runTask(tab.runSave(QString(), s("activity"), s("Museum"), s("5,50"))));
  EXPECT_TRUE(runTask(tab.runSave(QString(), s("food"), s("Kaffee"), s("2,25"))));
  EXPECT_EQ(closed.size(), 3);
  ASSERT_EQ(tab.rows()->rowCountValue(), 3);
  EXPECT_EQ(column(*tab.rows(), "amount"), (QStringList{s("10.00 €"), s("5.50 €"), s("2.25 €")}));
  EXPECT_EQ(column(*tab.rows(), "category"), (QStringList{s("Transport"), s("Aktivität"), s("Essen")}));
  const QString museum = tab.rows()->rowAt(1).value(s("key")).toString();
  tab.togglePaid(museum);
  EXPECT_TRUE(tab.rows()->rowAt(1).value(s("paid")).toBool()) << "the mark shows at once";
  // The store counts in cents, so 5,50 is 550. In total there are 1000 + 550 + 225 = 1775 cents,
  // of which 1225 remain after the 550 paid.
  ASSERT_TRUE(QTest::qWaitFor([&] { return personal.store.paidExpenseSum(s("trip_1")) == 550; }, 5000));
  EXPECT_EQ(tab.totalText(), s("17.75 €"));
  EXPECT_EQ(tab.paidText(), s("5.50 €"));
  EXPECT_EQ(tab.remainingText(), s("12.25 €"));

  // An edit keeps the paid mark; the editor opens on the stored amount.
  EXPECT_EQ(tab.expenseValues(museum).value(s("amount")).toString(), s("5.50"));
  EXPECT_TRUE(runTask(tab.runSave(museum, s("activity"), s("Museu"), s("6"))));
  // The edited expense keeps its place as the second entry. runSave has no parameter for the paid
  // mark, so the mark must be carried over from the stored expense.
  const TravelExpense edited = personal.store.expensesOfTrip(s("trip_1"))[1];
  EXPECT_TRUE(edited.paid);
  EXPECT_EQ(edited.amount, 600);
  EXPECT_EQ(edited.desc, s("Museu"));
  tab.togglePaid(museum);
  ASSERT_TRUE(QTest::qWaitFor([&] { return personal.store.paidExpenseSum(s("trip_1")) == 0; }, 5000));
  EXPECT_FALSE(tab.rows()->rowAt(1).value(s("paid")).toBool());
}

TEST_F(TripTabs, TogglesOfAnUnknownIdWriteNothingOnEitherStore) {
  ListTestRoom room;
  const std::shared_ptr<TravelRoomStore> shared = storeOver(room);
  runTask(shared->ensureLoaded());
  // Both stores are used through their common base, so the rule is the same for each. The revision
  // must stay too, because a raised one would make the tabs read the store again for nothing.
  for (TravelStore* store : std::vector<TravelStore*>{&personal.store, shared.get()}) {
    const qsizetype writes = personal.writes.size();
    const int revision = store->travelRevision();
    runTask(store->togglePackingItem(s("pack_unbekannt")));
    runTask(store->toggleExpensePaid(s("exp_unbekannt")));
    EXPECT_EQ(personal.writes.size(), writes);
    EXPECT_EQ(store->travelRevision(), revision);
  }
  // Covers the room half of the loop: the count of personal writes says nothing about events sent
  // to the room.
  EXPECT_TRUE(room.sent.isEmpty());
}

// The same tabs on a room's store: each write is one event of its type.
struct TripTabsOnARoom : German {};

TEST_F(TripTabsOnARoom, TheTabsSendAVersionOrADeletionMarker) {
  ListTestRoom room;
  // The trip comes from the room's history, so it is there after loading but is not among the sent
  // events. The indexes into room.sent below therefore start with the tabs' own first write.
  room.history = {testing::eventRecord(
      "$t1", kTripType, testing::kMe,
      tripJson("trip_1", "Lissabon 2026", "2026-06-10T10:00:00.000", "2026-06-14T18:00:00.000"), 1000)};
  const std::shared_ptr<TravelRoomStore> shared = storeOver(room);
  runTask(shared->ensureLoaded());
  TripDetailController detail;
  detail.setReplan([] {});
  detail.setTripId(s("trip_1"));
  detail.setStores(nullptr, shared);
  // Everything below needs the trip. Without it the tabs would have nothing to show, and the waits
  // would each run into their limit.
  ASSERT_TRUE(detail.found());

  // No fixed clock is set here, so the appointment's date depends on the day of the run. The
  // checks keep to the number of rows, the event type and the title for that reason.
  TripTimelineTab timeline;
  timeline.setTrip(&detail);
  TripAgendaForm agenda;
  timeline.newAgenda(&agenda);
  agenda.setTitle(s("Fado-Abend"));
  timeline.finishAgenda(&agenda, s("save"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return timeline.rows()->rowCountValue() == 3; }, 5000));
  ASSERT_EQ(room.sent.size(), 1);
  EXPECT_EQ(room.sent[0].first, kAgendaType);
  EXPECT_EQ(room.sent[0].second["title"], "Fado-Abend");

  TripPackingTab packing;
  packing.setTrip(&detail);
  ASSERT_TRUE(packing.add(s("Adapter")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return packing.total() == 1; }, 5000));
  const QString item = packing.rows()->rowAt(0).value(s("key")).toString();
  packing.remove(item);
  ASSERT_TRUE(QTest::qWaitFor([&] { return room.sent.size() == 3; }, 5000));
  EXPECT_EQ(room.sent[2].first, kPackingType);
  // The whole content is compared, so the marker may hold the id and the deletion flag and nothing
  // else, in particular not the item's name. The events before it are the appointment and the
  // added item.
  EXPECT_EQ(room.sent[2].second, (Json{{"id", item.toStdString()}, {"deleted", true}}));

  // A refused tick: the snack and the stored state again.
  TripBudgetTab budget;
  budget.setTrip(&detail);
  ASSERT_TRUE(runTask(budget.runSave(QString(), s("other"), s("Taxi"), s("10"))));
  EXPECT_EQ(room.sent.last().second["paid_by"], testing::kMe.toStdString()) << "a room names its payer";
  const QString taxi = budget.rows()->rowAt(0).value(s("key")).toString();
  ui::SnackBarHost::instance().show(QString(), ui::SnackBarHost::Kind::Error);
  // Makes the very next send fail. The counter has grown with every send so far, so this has to be
  // set right before the toggle and after the expense was saved.
  room.failSendAt = room.sendAttempts;
  budget.togglePaid(taxi);
  // The mark shows at once and goes back when the room refuses the event, so the row ends as
  // unpaid, the state the store still has.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !budget.rows()->rowAt(0).value(s("paid")).toBool(); }, 5000));
  EXPECT_FALSE(ui::SnackBarHost::instance().text().isEmpty());
}

}  // namespace
}  // namespace diz::plugins::travel::screens_test
