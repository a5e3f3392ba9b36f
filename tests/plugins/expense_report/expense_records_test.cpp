// The expense records and their arithmetic: each record's JSON byte for byte (the keys of its
// kind only, the tombstones), the reading rules (old "km", kinds, categories and day types read
// leniently, dates from "created_at", the settings' currency symbol), copies, and the amounts,
// VAT split, per diems, sums and the texts of distances, rates, typed money and titles.

#include "plugins/expense_report/expense_records.h"
#include "plugins/expense_report/expense_amounts.h"

#include <gtest/gtest.h>

#include <optional>

namespace diz::plugins::expense_report::records_test {
namespace {

// Decodes as UTF-8, so expected texts with "ö", "€" or "→" compare equal to what the records hold,
// whatever the system's 8-bit encoding is.
QString s(const char* text) { return QString::fromUtf8(text); }

// Midnight in the machine's own time zone. A date text without an offset is read as local time
// too, so the expectations hold in any zone.
QDateTime localDay(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

// Fills the fields of several kinds at once: a receipt made here also carries 123.4 km and two
// places. That is what lets the JSON test show that toJson() leaves out the keys of the other
// kinds. Category, VAT rate, day type and the per diem values stay at their defaults, and many
// sums below rest on them and on the 11900 cents and 123.4 km set here. Changing a value here
// changes those expectations.
ExpenseItem itemOf(ExpenseItemKind kind) {
  ExpenseItem item;
  item.id = s("i1");
  item.reportId = s("r1");
  item.kind = kind;
  item.date = localDay(2024, 5, 3);
  item.description = s("Taxi");
  item.createdAt = 1714700000000;
  item.grossCents = 11900;
  item.km = 123.4;
  item.fromLocation = s("Bonn");
  item.toLocation = s("Köln");
  return item;
}

// The comparison is on the dumped text, not on parsed JSON, so a changed key order, an extra null
// or a number written as 5.0 instead of 5 fails it.
TEST(ExpenseRecords, EachRecordWritesItsKeysInOrder) {
  struct Case {
    const char* name;
    Json json;
    const char* expected;
  };
  ExpenseReport report;
  report.id = s("r1");
  report.title = s("Messe Köln");
  report.createdAt = 5;
  report.updatedAt = 6;
  // Copied before any date is set, so the two report cases differ in the two dates and the trip
  // id. An unset one leaves its key out altogether; it is not written as null or as an empty text.
  ExpenseReport dated = report;
  dated.startDate = localDay(2024, 5, 3);
  // A time with seconds and milliseconds shows that the time of day is kept and that three digits
  // of milliseconds are written, as midnight alone could not.
  dated.endDate = QDateTime(QDate(2024, 5, 4), QTime(17, 30, 5, 120));
  dated.tripId = s("trip_1");
  ExpenseProfile profile;
  profile.fullName = s("Anna");
  profile.iban = s("DE00");
  const Case cases[] = {
      {"profile", profile.toJson(),
       R"({"full_name":"Anna","personnel_number":"","department":"","supervisor":"","cost_center":"","address":"","email":"","iban":"DE00"})"},
      {"settings", ExpenseSettings{}.toJson(),
       R"({"vat_enabled":true,"default_vat_rate_bp":1900,"mileage_enabled":true,"mileage_rate_cents":30,"per_diem_enabled":false,"per_diem_full_day_cents":2800,"per_diem_partial_day_cents":1400,"breakfast_pct":20,"lunch_pct":40,"dinner_pct":40,"receipts_enabled":true,"currency_symbol":"€"})"},
      {"report without dates", report.toJson(),
       R"({"report_id":"r1","title":"Messe Köln","purpose":"","destination":"","submitted":false,"created_at":5,"updated_at":6})"},
      {"report with dates and trip", dated.toJson(),
       R"({"report_id":"r1","title":"Messe Köln","purpose":"","destination":"","start_date":"2024-05-03T00:00:00.000","end_date":"2024-05-04T17:30:05.120","trip_id":"trip_1","submitted":false,"created_at":5,"updated_at":6})"},
      {"receipt", itemOf(ExpenseItemKind::receipt).toJson(),
       R"({"item_id":"i1","report_id":"r1","kind":"receipt","date":"2024-05-03T00:00:00.000","description":"Taxi","created_at":1714700000000,"category":"other","gross_cents":11900,"vat_rate_bp":1900})"},
      {"mileage", itemOf(ExpenseItemKind::mileage).toJson(),
       R"({"item_id":"i1","report_id":"r1","kind":"mileage","date":"2024-05-03T00:00:00.000","description":"Taxi","created_at":1714700000000,"km_meters":123400,"mileage_rate_cents":30,"from_location":"Bonn","to_location":"Köln"})"},
      {"per diem", itemOf(ExpenseItemKind::perDiem).toJson(),
       R"({"item_id":"i1","report_id":"r1","kind":"per_diem","date":"2024-05-03T00:00:00.000","description":"Taxi","created_at":1714700000000,"day_type":"full","breakfast_provided":false,"lunch_provided":false,"dinner_provided":false,"full_day_cents":2800,"partial_day_cents":1400,"breakfast_pct":20,"lunch_pct":40,"dinner_pct":40})"},
      {"report tombstone", reportTombstone(s("r1"), 77), R"({"report_id":"r1","deleted":true,"updated_at":77})"},
      {"item tombstone", itemTombstone(s("i1")), R"({"item_id":"i1","deleted":true})"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.json.dump(), c.expected) << c.name;
}

TEST(ExpenseRecords, ReadingFollowsTheLenientRules) {
  // Records with the old "km" key must stay readable. The value is kilometres with a fraction, and
  // writing the item again turns it into whole metres under "km_meters": 12.5 becomes 12500.
  const ExpenseItem oldKm = ExpenseItem::fromJson(s("a"), Json{{"kind", "mileage"}, {"km", 12.5}});
  EXPECT_DOUBLE_EQ(oldKm.km, 12.5);
  EXPECT_EQ(oldKm.toJson().at("km_meters"), 12500);
  // With both keys present "km_meters" wins: 12345 metres give 12.345 km and the 99 is ignored.
  EXPECT_DOUBLE_EQ(ExpenseItem::fromJson(s("a"), Json{{"km_meters", 12345}, {"km", 99}}).km, 12.345);
  EXPECT_DOUBLE_EQ(ExpenseItem::fromJson(s("a"), Json::object()).km, 0.0);

  // A per diem without stored values falls back to the same numbers as the default settings: 2800
  // and 1400 cents, 20, 40 and 40 percent.
  const ExpenseItem bare = ExpenseItem::fromJson(s("a"), Json{{"kind", "per_diem"}});
  EXPECT_EQ(bare.kind, ExpenseItemKind::perDiem);
  EXPECT_EQ(bare.dayType, PerDiemDayType::full);
  EXPECT_FALSE(bare.breakfastProvided || bare.lunchProvided || bare.dinnerProvided);
  EXPECT_EQ(bare.fullDayCents, 2800);
  EXPECT_EQ(bare.partialDayCents, 1400);
  EXPECT_EQ(bare.breakfastPct, 20);
  EXPECT_EQ(bare.lunchPct, 40);
  EXPECT_EQ(bare.dinnerPct, 40);

  // One JSON text with the three enum values it must be read as. Unknown or missing texts give a
  // fallback, not an error.
  struct Text {
    const char* json;
    ExpenseItemKind kind;
    ExpenseCategory category;
    PerDiemDayType dayType;
  };
  // Matching is case-sensitive: "Mileage" is not "mileage" and so falls back to receipt. In the
  // same way "hotel" becomes other and "half" becomes full.
  const Text texts[] = {
      {R"({"kind":"Mileage","category":"hotel","day_type":"half"})", ExpenseItemKind::receipt, ExpenseCategory::other,
       PerDiemDayType::full},
      {R"({"kind":"mileage","category":"food","day_type":"partial"})", ExpenseItemKind::mileage, ExpenseCategory::food,
       PerDiemDayType::partial},
      {R"({"category":"entertainment"})", ExpenseItemKind::receipt, ExpenseCategory::entertainment,
       PerDiemDayType::full},
  };
  for (const Text& t : texts) {
    const ExpenseItem item = ExpenseItem::fromJson(s("a"), Json::parse(t.json));
    EXPECT_EQ(item.kind, t.kind) << t.json;
    EXPECT_EQ(item.category, t.category) << t.json;
    EXPECT_EQ(item.dayType, t.dayType) << t.json;
  }

  // Numbers are cut to integers.
  const ExpenseItem fractions = ExpenseItem::fromJson(s("a"), Json{{"gross_cents", 1999.9}, {"vat_rate_bp", 700.5}});
  // Rounding would give 2000 here, so the value tells cutting from rounding.
  EXPECT_EQ(fractions.grossCents, 1999);
  EXPECT_EQ(fractions.vatRateBp, 700);

  // Without a date: the local time of "created_at"; with neither: the epoch in local time.
  EXPECT_EQ(ExpenseItem::fromJson(s("a"), Json{{"created_at", 1714700000000}}).date,
            QDateTime::fromMSecsSinceEpoch(1714700000000));
  EXPECT_EQ(ExpenseItem::fromJson(s("a"), Json::object()).date, QDateTime::fromMSecsSinceEpoch(0));
  EXPECT_EQ(ExpenseItem::fromJson(s("a"), Json{{"date", "2024-05-03T00:00:00.000"}}).date, localDay(2024, 5, 3));

  // An empty text and a number both count as no date. The wrong type must not throw, or one bad
  // record could not be read at all.
  const ExpenseReport report = ExpenseReport::fromJson(s("r"), Json{{"start_date", ""}, {"end_date", 12}});
  EXPECT_EQ(report.id, s("r"));
  EXPECT_FALSE(report.startDate);
  EXPECT_FALSE(report.endDate);
  EXPECT_FALSE(report.submitted);
  EXPECT_FALSE(report.tripId);
  // Text that does not parse as a date also leaves the field empty; no invalid QDateTime is stored
  // in it.
  EXPECT_FALSE(ExpenseReport::fromJson(s("r"), Json{{"start_date", "kein Datum"}}).startDate);

  // An empty symbol that is present is a choice and is kept, while a missing key gives the default
  // "€". Treating the two alike would bring the symbol back for someone who removed it.
  EXPECT_EQ(ExpenseSettings::fromJson(Json{{"currency_symbol", ""}}).currencySymbol, QString());
  EXPECT_EQ(ExpenseSettings::fromJson(Json{{"vat_enabled", false}}).currencySymbol, s("€"));
  EXPECT_EQ(ExpenseSettings::fromJson(Json{{"mileage_rate_cents", 35.9}}).mileageRateCents, 35);

  ExpenseProfile profile;
  // The line break has to survive the way through JSON and back.
  profile.address = s("Weg 1\n53111 Bonn");
  EXPECT_EQ(ExpenseProfile::fromJson(profile.toJson()), profile);
  EXPECT_EQ(ExpenseProfile::fromJson(Json{{"email", "a@b"}}).email, s("a@b"));
  EXPECT_TRUE(ExpenseProfile::fromJson(Json::object()).isEmpty());
}

TEST(ExpenseRecords, CopiesReplaceOnlyTheChangeableFields) {
  const ExpenseItem item = itemOf(ExpenseItemKind::perDiem);
  // Designated initializers must follow the order in which the fields are declared, so a new one
  // has to go in its right place or this does not compile. Fields not named keep the item's value.
  const ExpenseItem changed =
      item.copyWith({.description = s("Messe"), .dayType = PerDiemDayType::partial, .lunchProvided = true});
  EXPECT_EQ(changed.description, s("Messe"));
  EXPECT_EQ(changed.dayType, PerDiemDayType::partial);
  EXPECT_TRUE(changed.lunchProvided);
  EXPECT_EQ(changed.id, item.id);
  EXPECT_EQ(changed.fullDayCents, item.fullDayCents);
  EXPECT_EQ(changed.createdAt, item.createdAt);

  ExpenseReport report;
  report.id = s("r1");
  report.tripId = s("trip_9");
  report.createdAt = 3;
  report.startDate = localDay(2024, 1, 1);
  // An empty optional passed as the start date clears it, which differs from not naming the field
  // at all. The trip id is not named here and stays.
  const ExpenseReport copy =
      report.copyWith({.title = s("Neu"), .startDate = std::optional<QDateTime>(), .submitted = true, .updatedAt = 9});
  EXPECT_EQ(copy.title, s("Neu"));
  EXPECT_FALSE(copy.startDate);
  EXPECT_TRUE(copy.submitted);
  EXPECT_EQ(copy.updatedAt, 9);
  EXPECT_EQ(copy.tripId, report.tripId);
  EXPECT_EQ(copy.createdAt, 3);

  const ExpenseSettings settings = ExpenseSettings{}.copyWith({.mileageEnabled = false, .perDiemEnabled = true});
  EXPECT_FALSE(settings.mileageEnabled);
  // The list has a fixed order, receipt before mileage before per diem, and leaves out the kinds
  // switched off. Receipts are on by default.
  EXPECT_EQ(settings.enabledKinds(), (QList<ExpenseItemKind>{ExpenseItemKind::receipt, ExpenseItemKind::perDiem}));
  EXPECT_EQ(ExpenseSettings{}.enabledKinds(),
            (QList<ExpenseItemKind>{ExpenseItemKind::receipt, ExpenseItemKind::mileage}));
  // With no type given, the photo counts as JPEG; a type that is given is taken as it is.
  EXPECT_EQ(PendingReceiptPhoto::of("x", s("a.jpg")).mimeType, s("image/jpeg"));
  EXPECT_EQ(PendingReceiptPhoto::of("x", s("a.png"), s("image/png")).mimeType, s("image/png"));
}

TEST(ExpenseAmounts, ReceiptsSplitIntoNetAndVat) {
  struct Case {
    qint64 gross;
    int rate;
    qint64 net;
    qint64 vat;
  };
  // Net is the gross divided by one plus the rate, rounded to a cent, and VAT is the rest. For
  // 1000 at 700 basis points, 1000 / 1.07 = 934.58, so net is 935 and VAT 65. In each row net and
  // VAT add up to the gross exactly.
  const Case cases[] = {{11900, 1900, 10000, 1900}, {1000, 700, 935, 65}, {2499, 1900, 2100, 399}, {500, 0, 500, 0}};
  const ExpenseSettings on;
  // With VAT switched off the item's own rate is ignored: the whole gross counts as net.
  const ExpenseSettings off = on.copyWith({.vatEnabled = false});
  for (const Case& c : cases) {
    ExpenseItem item = itemOf(ExpenseItemKind::receipt);
    item.grossCents = c.gross;
    item.vatRateBp = c.rate;
    EXPECT_EQ(item.amountCents(), c.gross);
    EXPECT_EQ(item.netCents(on), c.net) << c.gross << " @ " << c.rate;
    EXPECT_EQ(item.vatCents(on), c.vat) << c.gross << " @ " << c.rate;
    EXPECT_EQ(item.netCents(off), c.gross);
    EXPECT_EQ(item.vatCents(off), 0);
  }
}

TEST(ExpenseAmounts, MileageAndPerDiems) {
  struct Mileage {
    double km;
    qint64 cents;
  };
  // Kilometres times the item's own rate of 30 cents: 12.5 × 30 = 375 and 123.4 × 30 = 3702.
  for (const Mileage m : {Mileage{12.5, 375}, Mileage{123.4, 3702}, Mileage{0, 0}}) {
    ExpenseItem item = itemOf(ExpenseItemKind::mileage);
    item.km = m.km;
    EXPECT_EQ(item.amountCents(), m.cents) << m.km;
    // Mileage carries no VAT even though the default settings have VAT enabled.
    EXPECT_EQ(item.vatCents(ExpenseSettings{}), 0);
  }
  struct Day {
    const char* name;
    PerDiemDayType type;
    bool breakfast, lunch, dinner;
    // Both in cents: what the provided meals take off, and what is left to pay out.
    qint64 deduction, amount;
  };
  // Meal percentages refer to the full day's rate, on a partial day as well: breakfast is 20 % of
  // 2800 = 560, which leaves 1400 - 560 = 840. Lunch and dinner take 2240, more than the 1400 of a
  // partial day, so the amount stops at 0 while the deduction is still reported in full.
  const Day days[] = {
      {"full day, no meals", PerDiemDayType::full, false, false, false, 0, 2800},
      {"full day with breakfast", PerDiemDayType::full, true, false, false, 560, 2240},
      {"full day, all meals", PerDiemDayType::full, true, true, true, 2800, 0},
      {"partial day with lunch and dinner", PerDiemDayType::partial, false, true, true, 2240, 0},
      {"partial day with breakfast", PerDiemDayType::partial, true, false, false, 560, 840},
  };
  for (const Day& d : days) {
    ExpenseItem item = itemOf(ExpenseItemKind::perDiem);
    item.dayType = d.type;
    item.breakfastProvided = d.breakfast;
    item.lunchProvided = d.lunch;
    item.dinnerProvided = d.dinner;
    EXPECT_EQ(item.mealDeductionCents(), d.deduction) << d.name;
    EXPECT_EQ(item.amountCents(), d.amount) << d.name;
  }
  // Each meal rounded on its own: 3 × round(1005 × 33 %) = 3 × 332, not round(3 × 331,65).
  ExpenseItem odd = itemOf(ExpenseItemKind::perDiem);
  odd.fullDayCents = 1005;
  odd.breakfastPct = odd.lunchPct = odd.dinnerPct = 33;
  odd.breakfastProvided = odd.lunchProvided = odd.dinnerProvided = true;
  // Rounding once at the end would give 995, so this number tells the two ways apart.
  EXPECT_EQ(odd.mealDeductionCents(), 996);
  EXPECT_EQ(itemOf(ExpenseItemKind::receipt).mealDeductionCents(), 0);
}

TEST(ExpenseAmounts, TotalsByKindAndRate) {
  ExpenseItem a = itemOf(ExpenseItemKind::receipt);
  ExpenseItem b = itemOf(ExpenseItemKind::receipt);
  b.grossCents = 1000;
  b.vatRateBp = 700;
  // A receipt at 0 % is still a receipt with a rate and gets its own entry in the split by rate.
  ExpenseItem zero = itemOf(ExpenseItemKind::receipt);
  zero.grossCents = 300;
  zero.vatRateBp = 0;
  const ExpenseItem mileage = itemOf(ExpenseItemKind::mileage);
  const ExpenseItem day = itemOf(ExpenseItemKind::perDiem);

  const ExpenseTotals all = computeExpenseTotals({a, b, zero, mileage, day}, ExpenseSettings{});
  EXPECT_EQ(all.total, 11900 + 1000 + 300 + 3702 + 2800);
  // Mileage and per diem go into the net sum in full. Net 17737 and VAT 1965 add up to the total
  // of 19702.
  EXPECT_EQ(all.net, 10000 + 935 + 300 + 3702 + 2800);
  EXPECT_EQ(all.vat, 1900 + 65);
  EXPECT_EQ(all.byKind.value(ExpenseItemKind::receipt), 13200);
  EXPECT_EQ(all.byKind.value(ExpenseItemKind::mileage), 3702);
  EXPECT_EQ(all.byKind.value(ExpenseItemKind::perDiem), 2800);
  // The keys come in ascending order, whatever the order of the items. The entry for 0 holds just
  // the 300 cents of the receipt, so mileage and per diem do not slip in as untaxed amounts.
  EXPECT_EQ(all.byRate.keys(), (QList<int>{0, 700, 1900}));
  EXPECT_EQ(all.byRate.value(700), (QPair<qint64, qint64>(935, 65)));
  EXPECT_EQ(all.byRate.value(0), (QPair<qint64, qint64>(300, 0)));

  const ExpenseTotals off = computeExpenseTotals({a, b}, ExpenseSettings{}.copyWith({.vatEnabled = false}));
  EXPECT_EQ(off.net, 12900);
  EXPECT_EQ(off.vat, 0);
  // Without VAT there is no split by rate at all, not even an entry for 0.
  EXPECT_TRUE(off.byRate.isEmpty());
  // A kind with no items has no entry, rather than one with a zero sum.
  EXPECT_EQ(off.byKind.size(), 1);
  EXPECT_EQ(computeExpenseTotals({}, ExpenseSettings{}), ExpenseTotals{});
}

TEST(ExpenseAmounts, TextsOfDistancesRatesMoneyAndTitles) {
  struct Km {
    double km;
    const char* text;
  };
  // One decimal place with a comma, and a trailing ",0" is dropped. Halves go up: 12.25 gives
  // "12,3", where rounding to even would give "12,2".
  for (const Km k : {Km{12.5, "12,5"}, Km{12.46, "12,5"}, Km{12.0, "12"}, Km{0.04, "0"}, Km{12.25, "12,3"},
                     Km{0.05, "0,1"}, Km{123.4, "123,4"}}) {
    EXPECT_EQ(formatKm(k.km), s(k.text)) << k.km;
  }
  struct Rate {
    int bp;
    const char* text;
  };
  // Rates are in basis points, 100 to one percent. Trailing zeros go, so 1950 is "19,5 %", but
  // zeros in front stay, so 5 is "0,05 %".
  for (const Rate r : {Rate{1900, "19 %"}, Rate{0, "0 %"}, Rate{1950, "19,5 %"}, Rate{1925, "19,25 %"},
                       Rate{5, "0,05 %"}, Rate{700, "7 %"}}) {
    EXPECT_EQ(formatVatRate(r.bp), s(r.text)) << r.bp;
  }
  struct Money {
    const char* text;
    // No value means the text is not an acceptable amount, which is different from 0 cents.
    std::optional<qint64> cents;
  };
  // A dot groups thousands when a comma is present, as in "1.234,56"; without a comma it is the
  // decimal point, so "1.234" is 1.234 and gives 123 cents. Further decimals are rounded half up.
  // "0,285" and "1,005" guard against binary floating point, where 1.005 × 100 falls just below
  // 100.5 and would round to 100 instead of 101.
  const Money money[] = {{"12,50", 1250},    {"1.234,56", 123456}, {"1.234", 123},       {"12.50", 1250},
                         {"12,50 €", 1250},  {" 7 ", 700},         {"-5", std::nullopt}, {"abc", std::nullopt},
                         {"", std::nullopt}, {"€", std::nullopt},  {"0,285", 29},        {"0,2849", 28},
                         {"1,005", 101}};
  for (const Money& m : money) EXPECT_EQ(parseMoneyToCents(s(m.text)), m.cents) << m.text;

  struct Title {
    const char* name;
    ExpenseItem item;
    const char* title;
  };
  ExpenseItem plainMileage = itemOf(ExpenseItemKind::mileage);
  // itemOf() sets a description, and a description takes precedence as the title, so it must be
  // emptied before the fallback titles can show.
  plainMileage.description.clear();
  plainMileage.fromLocation.clear();
  plainMileage.toLocation.clear();
  ExpenseItem onlyTo = plainMileage;
  onlyTo.toLocation = s("Köln");
  ExpenseItem route = onlyTo;
  route.fromLocation = s("Bonn");
  ExpenseItem day = itemOf(ExpenseItemKind::perDiem);
  day.description.clear();
  day.dayType = PerDiemDayType::partial;
  ExpenseItem receipt = itemOf(ExpenseItemKind::receipt);
  receipt.description.clear();
  receipt.category = ExpenseCategory::accommodation;
  // Without a description the title comes from the kind: the route for mileage, the day type for a
  // per diem, the category for a receipt. With just a destination the arrow and the space before
  // it stay; with no place at all the title is "Fahrt".
  const Title titles[] = {
      {"description wins", itemOf(ExpenseItemKind::mileage), "Taxi"},
      {"mileage without places", plainMileage, "Fahrt"},
      {"mileage with only a to place", onlyTo, " → Köln"},
      {"mileage with both places", route, "Bonn → Köln"},
      {"per diem", day, "An-/Abreisetag"},
      {"receipt", receipt, "Übernachtung"},
  };
  for (const Title& t : titles) EXPECT_EQ(t.item.displayTitle(), s(t.title)) << t.name;
}

}  // namespace
}  // namespace diz::plugins::expense_report::records_test
