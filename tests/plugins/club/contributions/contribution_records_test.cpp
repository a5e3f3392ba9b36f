// The contributions' records: the readers of tiers, assignments and payments from missing, null
// and wrong-typed keys, foreign books and tombstones; the contents in their key order; the date
// reader of three parts; a year's soll of a plan and its active months; a member's dues from one
// ledger.

#include "plugins/club/contributions/contribution_records.h"

#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace diz::club::contribution_records_test {
namespace {

// Feeds small in-memory inputs to the readers, the JSON writers and the dues arithmetic and
// compares the results with fixed values, mostly whole structs at once. The reader tests go from
// JSON text through entriesOf or a hand-filled map into a reader that is told kBook, so content
// naming another book must drop out. The plan and ledger tests start from structs instead and need
// no JSON. The tests share only constants and pure helpers, so their order does not matter.
QString s(const char* text) { return QString::fromUtf8(text); }

// The book each reader is asked for; the JSON texts repeat its value literally, so changing it
// here alone would make the valid entries foreign.
const QString kBook = s("buch1");

// Each content is parsed before a reader sees it, so the broken entries of the tests are valid
// JSON with a wrong type, a wrong key or a missing field.
backend::StateContentMap entriesOf(std::initializer_list<std::pair<const char*, const char*>> entries) {
  backend::StateContentMap map;
  for (const auto& [key, content] : entries) map.insert(s(key), Json::parse(content));
  return map;
}

// The end is the first day after the period: 2025 runs from 1 January 2025 up to, but not
// including, 1 January 2026.
CashBookPeriod calendarYear(int year) { return {QDate(year, 1, 1), QDate(year + 1, 1, 1)}; }

TEST(ContributionRecords, TheTierReaderTakesDefaultsSkipsBrokenForeignAndDeletedEntriesAndSortsByAmount) {
  // Five of these entries survive. A missing or null field takes its default, while a name or
  // amount of the wrong type drops the whole tier. The rhythm is the exception: a wrong type there
  // costs only the rhythm. A missing or non-text book id, an empty key and a tombstone drop the
  // entry too.
  const backend::StateContentMap entries = entriesOf({
      {"leer", R"({"buch_id": "buch1"})"},
      {"null", R"({"buch_id": "buch1", "name": null, "betrag_cent": null, "rhythmus": null})"},
      {"monat", R"({"buch_id": "buch1", "name": "Aktiv", "betrag_cent": 500, "rhythmus": "monatlich"})"},
      {"bruch", R"({"buch_id": "buch1", "name": "Jugend", "betrag_cent": 250.9, "rhythmus": "Monatlich"})"},
      {"fremd", R"({"buch_id": "buch2", "name": "Fremd", "betrag_cent": 900})"},
      {"ohne_buch", R"({"name": "Ohne Buch", "betrag_cent": 900})"},
      {"weg", R"({"deleted": true})"},
      {"leer_inhalt", R"({})"},
      {"", R"({"buch_id": "buch1", "name": "Ohne Schlüssel"})"},
      {"name_zahl", R"({"buch_id": "buch1", "name": 5})"},
      {"betrag_text", R"({"buch_id": "buch1", "name": "x", "betrag_cent": "500"})"},
      {"buch_zahl", R"({"buch_id": 1, "name": "x"})"},
      {"rhythmus_zahl", R"({"buch_id": "buch1", "name": "Halb", "betrag_cent": 100, "rhythmus": 2})"},
  });
  const QList<ContributionTier> tiers = readContributionTiers(entries, kBook);
  QStringList ids;
  for (const ContributionTier& tier : tiers) ids.append(tier.id);
  // By amount, highest first; the two of 0 keep no defined order among themselves.
  ASSERT_EQ(ids.size(), 5);
  // The amounts behind this order are 500, 250 and 100, so these three positions are fixed.
  EXPECT_EQ(ids.mid(0, 3), (QStringList{s("monat"), s("bruch"), s("rhythmus_zahl")}));
  EXPECT_TRUE(QSet<QString>(ids.begin() + 3, ids.end()) == (QSet<QString>{s("leer"), s("null")}));
  EXPECT_EQ(tiers.at(0), (ContributionTier{s("monat"), kBook, s("Aktiv"), 500, Rhythmus::monatlich}));
  // A fraction is cut; a rhythm of another spelling or type is yearly.
  EXPECT_EQ(tiers.at(1), (ContributionTier{s("bruch"), kBook, s("Jugend"), 250, Rhythmus::jaehrlich}));
  EXPECT_EQ(tiers.at(2).rhythm, Rhythmus::jaehrlich);
  // Both remaining tiers must show the same defaults, so the loop holds whichever of them comes
  // first.
  for (const ContributionTier& tier : tiers.mid(3)) {
    EXPECT_EQ(tier.name, QString());
    EXPECT_EQ(tier.amountCents, 0);
    EXPECT_EQ(tier.rhythm, Rhythmus::jaehrlich);
  }
}

// Every case runs through the single reader and the map reader, which must agree on whether the
// content is an assignment and on its values.
TEST(ContributionRecords, TheAssignmentReaderHonoursAllSixKeysAndReadsBadDatesAsNone) {
  struct Case {
    const char* content;
    // Empty: none is read.
    std::function<void(const ContributionAssignment&)> check;
  };
  // A wrong type in the tier id or the amount rejects the assignment, but a bad date only leaves
  // that date unset. "2025-06" has two parts and gives none; "x-4-1" has three, so it gives a
  // date, with 1970 in place of the unreadable year.
  const std::vector<Case> cases{
      {R"({"buch_id": "buch1", "mitglied_id": "m1", "stufe_id": "t1"})",
       [](const ContributionAssignment& a) {
         EXPECT_EQ(a.tierId, s("t1"));
         // This tests whether the optionals are set, not their values: an own amount of 0 would
         // fail here as well.
         EXPECT_FALSE(a.amountCents || a.start || a.end);
       }},
      {R"({"buch_id": "buch1", "mitglied_id": "m1", "stufe_id": null, "betrag_cent": null, "ab": null, "bis": null})",
       [](const ContributionAssignment& a) {
         EXPECT_EQ(a.tierId, QString());
         EXPECT_FALSE(a.amountCents || a.start || a.end);
       }},
      {R"({"buch_id": "buch1", "mitglied_id": "m1", "stufe_id": "t1", "betrag_cent": 300, "ab": "2025-4-10",
          "bis": "2025-06-30"})",
       [](const ContributionAssignment& a) {
         EXPECT_EQ(a.amountCents, 300);
         // The text was "2025-4-10", so a month without its leading zero is accepted.
         EXPECT_EQ(a.start, QDate(2025, 4, 10));
         EXPECT_EQ(a.end, QDate(2025, 6, 30));
       }},
      // An "ab" that is no text, a "bis" of two parts: none, never a failure.
      {R"({"buch_id": "buch1", "mitglied_id": "m1", "stufe_id": "t1", "ab": 20250401, "bis": "2025-06"})",
       [](const ContributionAssignment& a) { EXPECT_FALSE(a.start || a.end); }},
      {R"({"buch_id": "buch1", "mitglied_id": "m1", "stufe_id": "t1", "ab": "x-4-1"})",
       [](const ContributionAssignment& a) { EXPECT_EQ(a.start, QDate(1970, 4, 1)); }},
      {R"({"buch_id": "buch1", "mitglied_id": "m1", "stufe_id": 7})", {}},
      {R"({"buch_id": "buch1", "mitglied_id": "m1", "stufe_id": "t1", "betrag_cent": "3"})", {}},
      {R"({"buch_id": "buch2", "mitglied_id": "m1", "stufe_id": "t1"})", {}},
      {R"({"deleted": true})", {}},
      {R"({})", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    const Json content = Json::parse(c.content);
    const std::optional<ContributionAssignment> single = readContributionAssignment(content, kBook);
    backend::StateContentMap all;
    // The key stays that of book buch1 and member m1 for all cases, so a rejection in this loop
    // comes from the content and not from the key.
    all.insert(s("buch1_m1"), content);
    const QHash<QString, ContributionAssignment> many = readContributionAssignments(all, kBook);
    // An empty std::function converts to false; the continue keeps the loop from calling it, which
    // would throw.
    if (!c.check) {
      EXPECT_FALSE(single);
      EXPECT_TRUE(many.isEmpty());
      continue;
    }
    // Must stop the test here, since the next line dereferences the optional.
    ASSERT_TRUE(single);
    c.check(*single);
    ASSERT_TRUE(many.contains(s("m1")));
    EXPECT_EQ(many.value(s("m1")), *single);
  }
  EXPECT_FALSE(readContributionAssignment(std::nullopt, kBook));
  // Under another member's or book's key an entry is not the member's assignment.
  backend::StateContentMap misplaced;
  // The content is valid and names m1 in buch1; only the key differs. The map reader therefore has
  // to compare the key with the book and member named inside.
  misplaced.insert(s("buch1_m2"), Json::parse(R"({"buch_id": "buch1", "mitglied_id": "m1", "stufe_id": "t1"})"));
  misplaced.insert(s("buch2_m1"), Json::parse(R"({"buch_id": "buch1", "mitglied_id": "m1", "stufe_id": "t1"})"));
  EXPECT_TRUE(readContributionAssignments(misplaced, kBook).isEmpty());
}

TEST(ContributionRecords, ThePaymentReaderGroupsByMemberNewestFirstAndReadsDatesOfThreeParts) {
  // Four payments survive: p1 to p3 for m1 and p4 for m2. A missing or null amount or date takes a
  // default, but a wrong type in any field drops the payment. That is stricter than for
  // assignments, where a number as a date merely reads as none.
  const backend::StateContentMap entries = entriesOf({
      {"p1", R"({"buch_id": "buch1", "mitglied_id": "m1", "betrag_cent": 3000, "datum": "2025-4-1"})"},
      {"p2", R"({"buch_id": "buch1", "mitglied_id": "m1", "betrag_cent": 1000, "datum": "2025-12-31",
                 "buchung_id": "b7"})"},
      {"p3", R"({"buch_id": "buch1", "mitglied_id": "m1", "datum": "2025-04"})"},
      {"p4", R"({"buch_id": "buch1", "mitglied_id": "m2", "betrag_cent": null, "datum": null, "buchung_id": null})"},
      {"fremd", R"({"buch_id": "buch2", "mitglied_id": "m1", "betrag_cent": 99, "datum": "2025-01-01"})"},
      {"weg", R"({"deleted": true})"},
      {"datum_zahl", R"({"buch_id": "buch1", "mitglied_id": "m1", "datum": 20250101})"},
      {"betrag_text", R"({"buch_id": "buch1", "mitglied_id": "m1", "betrag_cent": "5"})"},
      {"mitglied_zahl", R"({"buch_id": "buch1", "mitglied_id": 1})"},
      {"buchung_zahl", R"({"buch_id": "buch1", "mitglied_id": "m1", "buchung_id": 4})"},
  });
  const QHash<QString, QList<ContributionPayment>> payments = readContributionPayments(entries, kBook);
  ASSERT_EQ(payments.size(), 2);
  const QList<ContributionPayment> first = payments.value(s("m1"));
  ASSERT_EQ(first.size(), 3);
  // p2 was entered after p1 but is later in the year, so it leads; p3 falls back to 1970 and thus
  // comes last.
  EXPECT_EQ(first.at(0), (ContributionPayment{s("p2"), kBook, s("m1"), 1000, QDate(2025, 12, 31), s("b7")}));
  EXPECT_EQ(first.at(1), (ContributionPayment{s("p1"), kBook, s("m1"), 3000, QDate(2025, 4, 1), std::nullopt}));
  // A date of two parts is 1 January 1970.
  EXPECT_EQ(first.at(2).date, QDate(1970, 1, 1));
  EXPECT_EQ(first.at(2).amountCents, 0);
  const QList<ContributionPayment> second = payments.value(s("m2"));
  ASSERT_EQ(second.size(), 1);
  EXPECT_EQ(second.first().date, QDate(1970, 1, 1));
  EXPECT_FALSE(second.first().bookingId);
}

TEST(ContributionRecords, APaymentsDayReadsAsTheBookingsDayReader) {
  // No expected dates are listed: the test pins only that both readers agree, so a change to one
  // of them has to be made in the other.
  for (const char* text : {"2025-4-1", "2025-04-01", "2025-13-1", "2024-2-30", "0-0-0", "2025-04-01-", "-2025-1-1",
                           "2025--1", " 2025-1-1", "20251-1-1", "2025-1-1x", "+2025-1-1", "2025-1", "", "a-b-c"}) {
    SCOPED_TRACE(text);
    backend::StateContentMap entries;
    entries.insert(s("p1"), Json{{"buch_id", "buch1"}, {"mitglied_id", "m1"}, {"datum", text}});
    const QList<ContributionPayment> read = readContributionPayments(entries, kBook).value(s("m1"));
    // Even an empty or nonsensical text keeps the payment; only its date is affected.
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read.first().date, bookingDateOf(s(text)));
  }
}

TEST(ContributionRecords, TheContentsAreWrittenInTheTablesKeyOrder) {
  // The dumps are compared as text, so key order counts as much as the values. The tier's id is
  // absent because it is the entry's key, not part of its content.
  EXPECT_EQ((ContributionTier{s("t1"), kBook, s("Aktiv"), 500, Rhythmus::vierteljaehrlich}).toJson().dump(),
            R"({"buch_id":"buch1","name":"Aktiv","betrag_cent":500,"rhythmus":"vierteljaehrlich"})");
  // Unset optionals leave their keys out altogether instead of writing null.
  EXPECT_EQ((ContributionAssignment{kBook, s("m1"), s("t1"), std::nullopt, std::nullopt, std::nullopt}).toJson().dump(),
            R"({"buch_id":"buch1","mitglied_id":"m1","stufe_id":"t1"})");
  // The year 987 shows that years are padded to four digits, as "0987".
  EXPECT_EQ(
      (ContributionAssignment{kBook, s("m1"), s("t1"), 300, QDate(2025, 4, 1), QDate(987, 12, 31)}).toJson().dump(),
      R"({"buch_id":"buch1","mitglied_id":"m1","stufe_id":"t1","betrag_cent":300,"ab":"2025-04-01",)"
      R"("bis":"0987-12-31"})");
  EXPECT_EQ((ContributionPayment{s("p1"), kBook, s("m1"), 3000, QDate(2026, 3, 5), std::nullopt}).toJson().dump(),
            R"({"buch_id":"buch1","mitglied_id":"m1","betrag_cent":3000,"datum":"2026-03-05"})");
  EXPECT_EQ((ContributionPayment{s("p1"), kBook, s("m1"), 3000, QDate(2026, 3, 5), s("b1")}).toJson().dump(),
            R"({"buch_id":"buch1","mitglied_id":"m1","betrag_cent":3000,"datum":"2026-03-05","buchung_id":"b1"})");
  EXPECT_EQ(ContributionAssignment::keyOf(kBook, s("m1")), s("buch1_m1"));
  // Each rhythm's written name must read back as the same rhythm; otherwise a saved tier would
  // come back changed.
  for (const Rhythmus rhythm : kRhythms) EXPECT_EQ(rhythmusOf(rhythmusName(rhythm)), rhythm);
  // Only the sum 1 + 2 + 4 is checked here; the plan test pins the single factors, such as 1500
  // quarterly giving 6000 a year.
  EXPECT_EQ(dueDatesPerYear(Rhythmus::jaehrlich) + dueDatesPerYear(Rhythmus::halbjaehrlich) +
                dueDatesPerYear(Rhythmus::vierteljaehrlich),
            7);
  EXPECT_EQ(dueDatesPerYear(Rhythmus::monatlich), 12);
}

// The pro-rata soll is amount × due dates per year × active months / 12, rounded to the nearest
// cent. 500 monthly from 10 April has 9 active months: 500 × 12 × 9 / 12 = 4500.
TEST(ContributionRecords, ThePlanGivesTheYearsSollInProportionToTheActiveMonths) {
  const CashBookPeriod year2025 = calendarYear(2025);
  // A book year need not start in January. Joining on 20 March 2026 leaves March to June, 4
  // months: 1000 × 2 × 4 / 12 = 666.67, rounded to 667.
  const CashBookPeriod fromJuly{QDate(2025, 7, 1), QDate(2026, 7, 1)};
  struct Case {
    const char* name;
    DuesPlan plan;
    CashBookPeriod year;
    // A month counts whole as soon as one of its days is active, so a start on 31 December still
    // gives 1.
    int months;
    qint64 anteilig;
    // The full rule charges the whole year for a single active month, but nothing when there is
    // none.
    qint64 voll;
  };
  const std::vector<Case> cases{
      {"5,00 monthly from 10 April",
       {500, Rhythmus::monatlich, QDate(2025, 4, 10), std::nullopt},
       year2025,
       9,
       4500,
       6000},
      {"60,00 yearly until 30 June",
       {6000, Rhythmus::jaehrlich, std::nullopt, QDate(2025, 6, 30)},
       year2025,
       6,
       3000,
       6000},
      {"the whole year", {1500, Rhythmus::vierteljaehrlich, std::nullopt, std::nullopt}, year2025, 12, 6000, 6000},
      {"starting after the year", {500, Rhythmus::monatlich, QDate(2026, 2, 1), std::nullopt}, year2025, 0, 0, 0},
      {"starting on the year's end", {500, Rhythmus::monatlich, QDate(2026, 1, 1), std::nullopt}, year2025, 0, 0, 0},
      {"ending the day before its start",
       {500, Rhythmus::monatlich, std::nullopt, QDate(2024, 12, 31)},
       year2025,
       0,
       0,
       0},
      {"starting on its last day",
       {1200, Rhythmus::jaehrlich, QDate(2025, 12, 31), std::nullopt},
       year2025,
       1,
       100,
       1200},
      {"a year from 1 July, joined in March",
       {1000, Rhythmus::halbjaehrlich, QDate(2026, 3, 20), std::nullopt},
       fromJuly,
       4,
       667,
       2000},
      {"a year from 1 July, left in August",
       {700, Rhythmus::jaehrlich, std::nullopt, QDate(2025, 8, 1)},
       fromJuly,
       2,
       117,
       700},
      {"contribution-free", {0, Rhythmus::monatlich, std::nullopt, std::nullopt}, year2025, 12, 0, 0},
      {"a negative amount", {-500, Rhythmus::monatlich, std::nullopt, std::nullopt}, year2025, 12, 0, 0},
      // 100 × 1 × 6 / 12 = 50; 1 × 12 × 1 / 12 = 1; 5 × 1 × 3 / 12 = 1.25 → 1; 6 × 1 × 3 / 12 = 1.5 → 2.
      {"a half rounded away from zero", {6, Rhythmus::jaehrlich, QDate(2025, 10, 1), std::nullopt}, year2025, 3, 2, 6},
      {"a quarter rounded down", {5, Rhythmus::jaehrlich, QDate(2025, 10, 1), std::nullopt}, year2025, 3, 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A negative amount still has its 12 active months; it is the soll that becomes 0 under both
    // rules.
    EXPECT_EQ(c.plan.activeMonths(c.year), c.months);
    EXPECT_EQ(c.plan.dueIn(c.year, Eintrittsregel::anteilig), c.anteilig);
    EXPECT_EQ(c.plan.dueIn(c.year, Eintrittsregel::voll), c.voll);
  }
  // A book whose proRata was not set charges the full year.
  CashBookConfig book;
  EXPECT_EQ(eintrittsregelOf(book), Eintrittsregel::voll);
  book.proRata = true;
  EXPECT_EQ(eintrittsregelOf(book), Eintrittsregel::anteilig);
}

TEST(ContributionRecords, TheLedgerCountsTheTierOrTheOwnAmountAndOnlyTheYearsPayments) {
  ContributionLedger ledger;
  ledger.tiers = {{s("aktiv"), kBook, s("Aktiv"), 500, Rhythmus::monatlich},
                  {s("frei"), kBook, s("Ehrenmitglied"), 0, Rhythmus::monatlich}};
  // The assignments have neither start nor end, so they cover every year in full. The tier id is
  // not checked against the ledger's tiers, which lets "weg" stand for a deleted tier.
  const auto assign = [&ledger](const char* member, const char* tier, std::optional<qint64> own = std::nullopt) {
    ledger.assignments.insert(s(member), {kBook, s(member), s(tier), own, std::nullopt, std::nullopt});
  };
  assign("max", "aktiv");
  // The own amount replaces the tier's 500 but keeps its monthly rhythm: 200 × 12 = 2400.
  assign("eigen", "aktiv", 200);
  assign("frei", "frei");
  assign("geloescht", "weg");
  // Also ends at 2400, but by another way: without a tier the rhythm is yearly, so the amount
  // counts once.
  assign("geloescht_eigen", "weg", 2400);
  // The dates sit on the edges of 2025: 1 January and 31 December count, giving 500 + 3000 = 3500,
  // while 1 January 2026 does not.
  ledger.payments.insert(s("max"), {{s("p3"), kBook, s("max"), 1000, QDate(2026, 1, 1), std::nullopt},
                                    {s("p2"), kBook, s("max"), 3000, QDate(2025, 12, 31), std::nullopt},
                                    {s("p1"), kBook, s("max"), 500, QDate(2025, 1, 1), std::nullopt}});
  ledger.payments.insert(s("ohne"), {{s("p4"), kBook, s("ohne"), 700, QDate(2025, 5, 1), std::nullopt}});
  const CashBookPeriod year = calendarYear(2025);
  struct Case {
    const char* member;
    // The soll comes first, then the sum paid, both in cents.
    MemberDues dues;
  };
  const std::vector<Case> cases{
      // The payment on the next year's first day counts for the next year.
      {"max", {6000, 3500}},
      {"eigen", {2400, 0}},
      {"frei", {0, 0}},
      // A deleted tier: yearly, with the assignment's own amount, else nothing.
      {"geloescht", {0, 0}},
      {"geloescht_eigen", {2400, 0}},
      // Payments of a member without assignment are not counted.
      {"ohne", {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    EXPECT_EQ(ledger.duesOf(s(c.member), year, Eintrittsregel::voll), c.dues);
  }
  // The same ledger seen from the next year: the open-ended assignment is due again and the 1000
  // left out above now counts.
  EXPECT_EQ(ledger.duesOf(s("max"), calendarYear(2026), Eintrittsregel::voll), (MemberDues{6000, 1000}));
}

}  // namespace
}  // namespace diz::club::contribution_records_test
