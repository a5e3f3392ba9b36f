// The cash book's records: every key read from missing, null and wrong-typed values, the
// contents written byte for byte, fiscal years and their labels, balances, results and sums.

#include "plugins/club/cashbook/cash_book_records.h"
#include "plugins/club/cashbook/cash_book_service.h"
#include "plugins/club/cashbook/money_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>

namespace diz::club::records_test {
namespace {

// Decodes its literal as UTF-8, so texts such as "€", "Mitgliedsbeiträge" and "zwölf" compare
// correctly whatever the platform's local 8-bit encoding is.
QString s(const char* text) { return QString::fromUtf8(text); }

// One row of the config table: the JSON text to read and the expectations on the result. A row
// written with {} holds an empty std::function, which the loop tests as a bool to choose between
// expecting a throw and running the check.
struct ConfigCase {
  const char* content;
  // Empty: the read fails.
  std::function<void(const CashBookConfig&)> check;
};

// Three outcomes are told apart here. A missing or null key takes its default, a value of the
// right type is read with some tolerance, and a value of the wrong type makes the whole read throw
// instead of falling back to the default. A new key needs a row for each outcome.
TEST(CashBookRecords, TheConfigReadsEveryKeyFromMissingNullAndWrongTypes) {
  const std::vector<ConfigCase> cases{
      {R"({})",
       [](const CashBookConfig& b) {
         EXPECT_EQ(b.name, QString());
         EXPECT_EQ(b.targetId, QString());
         EXPECT_TRUE(b.accounts.isEmpty());
         EXPECT_TRUE(b.categories.isEmpty());
         EXPECT_EQ(b.yearStartDay, 1);
         EXPECT_EQ(b.yearStartMonth, 1);
         EXPECT_FALSE(b.vat || b.directDebit || b.proRata);
         EXPECT_FALSE(b.memberListId || b.invoiceChannel);
         // The currency is the one text whose default is not empty, so a book stored without it
         // still has a unit for its amounts.
         EXPECT_EQ(b.currency, s("€"));
       }},
      {R"({"name": null, "ziel_id": null, "konten": null, "kategorien": null, "jahr_tag": null, "jahr_monat": null,
          "ust": null, "lastschrift": null, "anteilig": null, "mitglieder_id": null, "beleg_kanal": null,
          "waehrung": null})",
       [](const CashBookConfig& b) {
         EXPECT_EQ(b.currency, s("€"));
         EXPECT_EQ(b.yearStartMonth, 1);
         EXPECT_FALSE(b.memberListId);
       }},
      {R"({"name": "Kasse", "ziel_id": "!k:x", "konten": ["x", {"id": "bank"}], "kategorien": [5, "Miete"],
          "jahr_tag": 15.7, "jahr_monat": 7, "ust": true, "lastschrift": true, "anteilig": true,
          "mitglieder_id": "m1", "beleg_kanal": "!b:x", "waehrung": "CHF"})",
       [](const CashBookConfig& b) {
         EXPECT_EQ(b.name, s("Kasse"));
         EXPECT_EQ(b.targetId, s("!k:x"));
         // Of the two entries in konten, the bare string "x" is dropped and the object stays, with
         // an empty name and an opening balance of 0 for its missing keys. ASSERT_EQ guards the
         // first() below against an empty list. It leaves just this lambda, so the loop goes on
         // with the next row.
         ASSERT_EQ(b.accounts.size(), 1);
         EXPECT_EQ(b.accounts.first(), (CashBookAccount{s("bank"), QString(), 0}));
         // Categories are more lenient than accounts: the number 5 is turned into the text "5" and
         // keeps its place, where a non-object account is thrown away.
         EXPECT_EQ(b.categories, (QStringList{s("5"), s("Miete")}));
         // Fractions are cut, not rounded: 15.7 becomes 15.
         EXPECT_EQ(b.yearStartDay, 15);
         EXPECT_EQ(b.yearStartMonth, 7);
         EXPECT_TRUE(b.vat && b.directDebit && b.proRata);
         EXPECT_EQ(b.memberListId, s("m1"));
         EXPECT_EQ(b.invoiceChannel, s("!b:x"));
         EXPECT_EQ(b.currency, s("CHF"));
       }},
      {R"({"konten": [{"id": "k", "name": "Bar", "anfang_cent": -300}]})",
       [](const CashBookConfig& b) { EXPECT_EQ(b.accounts.first().openingCents, -300); }},
      // A fiscal start outside the calendar reads as 1.
      {R"({"jahr_tag": 40, "jahr_monat": 13})",
       [](const CashBookConfig& b) {
         // Too large a value falls back to 1 and is not clamped to the nearest valid one: day 40
         // does not become 31, nor month 13 December.
         EXPECT_EQ(b.yearStartDay, 1);
         EXPECT_EQ(b.yearStartMonth, 1);
       }},
      {R"({"jahr_tag": 0, "jahr_monat": 0})",
       [](const CashBookConfig& b) {
         EXPECT_EQ(b.yearStartDay, 1);
         EXPECT_EQ(b.yearStartMonth, 1);
       }},
      {R"({"name": 5})", {}},
      {R"({"ziel_id": []})", {}},
      {R"({"konten": {"id": "bank"}})", {}},
      {R"({"konten": [{"id": 7}]})", {}},
      {R"({"konten": [{"anfang_cent": "10"}]})", {}},
      {R"({"kategorien": "Miete"})", {}},
      {R"({"jahr_tag": "1"})", {}},
      {R"({"jahr_monat": true})", {}},
      {R"({"ust": "ja"})", {}},
      {R"({"lastschrift": 1})", {}},
      {R"({"anteilig": "false"})", {}},
      {R"({"mitglieder_id": 3})", {}},
      {R"({"beleg_kanal": {}})", {}},
      {R"({"waehrung": 1})", {}},
  };
  for (const ConfigCase& c : cases) {
    SCOPED_TRACE(c.content);
    // Parsed outside EXPECT_THROW on purpose: a typing error in a row's JSON then fails the test
    // instead of passing as an expected rejection.
    const Json content = Json::parse(c.content);
    if (!c.check) {
      // Accepts anything derived from std::exception, so the rows fix that the read fails but not
      // which error type reports it.
      EXPECT_THROW(CashBookConfig::fromJson(s("b1"), content), std::exception);
      continue;
    }
    const CashBookConfig book = CashBookConfig::fromJson(s("b1"), content);
    // The id comes from the argument, not from the content; no row holds an id key at the top
    // level.
    EXPECT_EQ(book.id, s("b1"));
    c.check(book);
  }
}

// Same scheme as ConfigCase: an empty check means that fromJson must throw for this content.
struct BookingCase {
  const char* content;
  std::function<void(const CashBooking&)> check;
};

TEST(CashBookRecords, TheBookingReadsEveryKeyFromMissingNullAndWrongTypes) {
  // Dates with three numeric parts are normalised, others become 1970-01-01. February 2024 has 29
  // days, so "2024-02-30" lies one day past its end and gives 1 March; month 13 of 2024 gives
  // January 2025. "2024-05" has two parts and "07.05.2024" no dashes, so both fall back. Amounts
  // are cut towards zero: 1250.9 gives 1250 and -7.5 gives -7. The kind is matched with case, so
  // "Einnahme" is unknown and reads as ausgabe, while a number as kind throws.
  const std::vector<BookingCase> cases{
      {R"({})",
       [](const CashBooking& b) {
         EXPECT_EQ(b.bookId, QString());
         // A booking without a usable date gets the epoch day instead of an invalid QDate, so
         // later comparisons against a period still work.
         EXPECT_EQ(b.date, QDate(1970, 1, 1));
         EXPECT_EQ(b.kind, Buchungsart::ausgabe);
         EXPECT_EQ(b.amountCents, 0);
         EXPECT_FALSE(b.targetAccountId || b.receipt || b.receiptRoom || b.receiptEvent || b.vatBasisPoints ||
                      b.memberId);
         EXPECT_FALSE(b.unchecked);
       }},
      {R"({"buch_id": null, "datum": null, "konto_id": null, "ziel_konto_id": null, "betrag_cent": null,
          "art": null, "kategorie": null, "zweck": null, "beleg": null, "beleg_raum": null, "beleg_event": null,
          "ungeprueft": null, "ust_bp": null, "mitglied_id": null})",
       [](const CashBooking& b) {
         EXPECT_EQ(b.date, QDate(1970, 1, 1));
         EXPECT_FALSE(b.targetAccountId);
       }},
      {R"({"art": "Einnahme"})", [](const CashBooking& b) { EXPECT_EQ(b.kind, Buchungsart::ausgabe); }},
      {R"({"art": "einnahme"})", [](const CashBooking& b) { EXPECT_EQ(b.kind, Buchungsart::einnahme); }},
      {R"({"art": "umbuchung", "ziel_konto_id": "kasse"})",
       [](const CashBooking& b) {
         EXPECT_EQ(b.kind, Buchungsart::umbuchung);
         EXPECT_EQ(b.targetAccountId, s("kasse"));
       }},
      {R"({"datum": "2024-5-7"})", [](const CashBooking& b) { EXPECT_EQ(b.date, QDate(2024, 5, 7)); }},
      {R"({"datum": "2024-05"})", [](const CashBooking& b) { EXPECT_EQ(b.date, QDate(1970, 1, 1)); }},
      {R"({"datum": "07.05.2024"})", [](const CashBooking& b) { EXPECT_EQ(b.date, QDate(1970, 1, 1)); }},
      {R"({"datum": "2024-02-30"})", [](const CashBooking& b) { EXPECT_EQ(b.date, QDate(2024, 3, 1)); }},
      {R"({"datum": "2024-13-01"})", [](const CashBooking& b) { EXPECT_EQ(b.date, QDate(2025, 1, 1)); }},
      {R"({"datum": "x-y-z"})", [](const CashBooking& b) { EXPECT_EQ(b.date, QDate(1970, 1, 1)); }},
      {R"({"betrag_cent": 1250.9})", [](const CashBooking& b) { EXPECT_EQ(b.amountCents, 1250); }},
      {R"({"betrag_cent": -7.5})", [](const CashBooking& b) { EXPECT_EQ(b.amountCents, -7); }},
      {R"({"buch_id": "b", "konto_id": "bank", "kategorie": "Miete", "zweck": "Juli", "beleg": "mxc://x/y",
          "beleg_raum": "!r:x", "beleg_event": "$e", "ungeprueft": true, "ust_bp": 1900, "mitglied_id": "m"})",
       [](const CashBooking& b) {
         EXPECT_EQ(b.bookId, s("b"));
         EXPECT_EQ(b.accountId, s("bank"));
         EXPECT_EQ(b.category, s("Miete"));
         EXPECT_EQ(b.purpose, s("Juli"));
         EXPECT_EQ(b.receipt, s("mxc://x/y"));
         EXPECT_EQ(b.receiptRoom, s("!r:x"));
         EXPECT_EQ(b.receiptEvent, s("$e"));
         EXPECT_TRUE(b.unchecked);
         // Basis points are hundredths of a percent, so 1900 stands for 19 %. The rate stays an
         // integer, and the text "19" is refused in the rows below.
         EXPECT_EQ(b.vatBasisPoints, 1900);
         EXPECT_EQ(b.memberId, s("m"));
       }},
      {R"({"buch_id": 1})", {}},
      {R"({"datum": 20240507})", {}},
      {R"({"konto_id": ["bank"]})", {}},
      {R"({"ziel_konto_id": 2})", {}},
      {R"({"betrag_cent": "12,50"})", {}},
      {R"({"art": 1})", {}},
      {R"({"kategorie": 5})", {}},
      {R"({"zweck": false})", {}},
      {R"({"beleg": 1})", {}},
      {R"({"beleg_raum": {}})", {}},
      {R"({"beleg_event": 1})", {}},
      {R"({"ungeprueft": "true"})", {}},
      {R"({"ust_bp": "19"})", {}},
      {R"({"mitglied_id": 4})", {}},
  };
  for (const BookingCase& c : cases) {
    SCOPED_TRACE(c.content);
    const Json content = Json::parse(c.content);
    if (!c.check) {
      EXPECT_THROW(CashBooking::fromJson(s("x1"), content), std::exception);
      continue;
    }
    const CashBooking booking = CashBooking::fromJson(s("x1"), content);
    EXPECT_EQ(booking.id, s("x1"));
    c.check(booking);
  }
}

// Comparing the dumped text fixes the order of the keys as well as their values. Reordering the
// writes in toJson fails here even though the JSON would mean the same.
TEST(CashBookRecords, TheContentsAreWrittenByteForByteInTheirKeyOrder) {
  CashBooking plain;
  plain.id = s("never-written");
  plain.bookId = s("b1");
  plain.date = QDate(2025, 7, 3);
  plain.accountId = s("kasse");
  plain.amountCents = 5000;
  plain.kind = Buchungsart::einnahme;
  // Unset optional fields leave no key at all, not a null, whereas kategorie and zweck are written
  // even when empty. The id set above must not show up in the text.
  EXPECT_EQ(plain.toJson().dump(),
            R"({"buch_id":"b1","datum":"2025-07-03","konto_id":"kasse","betrag_cent":5000,"art":"einnahme",)"
            R"("kategorie":"","zweck":""})");
  CashBooking unchecked = plain;
  unchecked.unchecked = false;
  EXPECT_EQ(unchecked.toJson().dump(), plain.toJson().dump()) << "an unchecked false is never written";

  CashBooking full = plain;
  // A year below 1000 shows the padding: 812 has to be written as "0812" to keep the yyyy-MM-dd
  // form.
  full.date = QDate(812, 1, 9);
  full.kind = Buchungsart::umbuchung;
  full.targetAccountId = s("bank");
  full.category = s("Miete");
  full.purpose = s("Juli");
  full.receipt = s("mxc://x/y");
  full.receiptRoom = s("!r:x");
  full.receiptEvent = s("$e");
  full.unchecked = true;
  full.vatBasisPoints = 700;
  full.memberId = s("m1");
  EXPECT_EQ(full.toJson().dump(),
            R"({"buch_id":"b1","datum":"0812-01-09","konto_id":"kasse","ziel_konto_id":"bank","betrag_cent":5000,)"
            R"("art":"umbuchung","kategorie":"Miete","zweck":"Juli","beleg":"mxc://x/y","beleg_raum":"!r:x",)"
            R"("beleg_event":"$e","ungeprueft":true,"ust_bp":700,"mitglied_id":"m1"})");
  // The id has to be handed in again because the content does not carry it. Everything else must
  // survive the round trip, including the three-digit year and each optional field.
  EXPECT_EQ(CashBooking::fromJson(full.id, full.toJson()), full);

  // A new book starts with two accounts, whose ids kasse and bank are what bookings refer to, and
  // with seven categories. The member list and the invoice channel are still unset, so their keys
  // are absent from the text below.
  CashBookConfig book = CashBookConfig::initial(s("b1"), s("Vereinskasse"), s("!k:x"));
  EXPECT_EQ(book.toJson().dump(),
            R"({"name":"Vereinskasse","ziel_id":"!k:x","konten":[{"id":"kasse","name":"Barkasse","anfang_cent":0},)"
            R"({"id":"bank","name":"Girokonto","anfang_cent":0}],"kategorien":["Mitgliedsbeiträge","Spenden",)"
            R"("Veranstaltungen","Miete","Material","Versicherung","Sonstiges"],"jahr_tag":1,"jahr_monat":1,)"
            R"("ust":false,"lastschrift":false,"anteilig":false,"waehrung":"€"})");
  book.memberListId = s("m");
  book.invoiceChannel = s("!b:x");
  const std::string written = book.toJson().dump();
  // Both optional keys belong between anteilig and waehrung. A missing key cannot slip through
  // these two checks: find then returns npos, the largest value, so a lost mitglieder_id fails
  // this line and a lost beleg_kanal the next.
  EXPECT_LT(written.find("\"mitglieder_id\":\"m\""), written.find("\"beleg_kanal\":\"!b:x\""));
  EXPECT_LT(written.find("\"beleg_kanal\""), written.find("\"waehrung\""));
  // This search works because no other value in the book contains "b1"; a name or channel with
  // that text would make it fail without any id being written.
  EXPECT_EQ(written.find("b1"), std::string::npos) << "no id in the content";
}

TEST(CashBookRecords, CopyWithKeepsTheIdTheChannelAndTheCurrency) {
  CashBookConfig book = CashBookConfig::initial(s("b1"), s("Alt"), s("!k:x"));
  book.currency = s("CHF");
  book.memberListId = s("m");
  book.invoiceChannel = s("!b:x");
  // Each field left unset in Changes means "keep the old value", so the three set here are the
  // ones that may differ in the copy.
  CashBookConfig::Changes changes;
  changes.name = s("Neu");
  changes.yearStartMonth = 7;
  changes.vat = true;
  const CashBookConfig renamed = book.copyWith(changes);
  EXPECT_EQ(renamed.name, s("Neu"));
  EXPECT_EQ(renamed.yearStartMonth, 7);
  EXPECT_TRUE(renamed.vat);
  EXPECT_EQ(renamed.id, s("b1"));
  EXPECT_EQ(renamed.targetId, s("!k:x"));
  EXPECT_EQ(renamed.currency, s("CHF"));
  EXPECT_EQ(renamed.memberListId, s("m"));
  EXPECT_EQ(renamed.invoiceChannel, s("!b:x"));
  EXPECT_EQ(book.name, s("Alt")) << "the original stays";

  CashBookConfig::Changes cleared;
  cleared.memberListId = s("other");
  // Since an unset memberListId means keep, removing the list needs a flag of its own. With both
  // given, the flag wins over the new value "other". CashBooking::Edit works differently: there an
  // unset target account or VAT rate removes the stored one.
  cleared.clearMemberList = true;
  cleared.invoiceChannel = s("!c:x");
  const CashBookConfig copy = book.copyWith(cleared);
  EXPECT_FALSE(copy.memberListId);
  EXPECT_EQ(copy.invoiceChannel, s("!c:x"));
}

// Holds the fiscal start, a date and the year it must fall into. The end is exclusive: it is the
// first day of the next year.
struct YearCase {
  int day;
  int month;
  QDate date;
  QDate start;
  QDate end;
  const char* label;
};

TEST(CashBookRecords, FiscalYearsFollowTheBooksStartDay) {
  // For a start on 1 July, 30 June 2024 lies before that year's start, so its year began on 1 July
  // 2023. A start on 29 February moves to 1 March in years without that day: 28 February 2025 is
  // still before 1 March 2025 and belongs to the year begun on 29 February 2024. The label is a
  // single year for a start on 1 January and two years otherwise, even for 31 December.
  const std::vector<YearCase> cases{
      {1, 1, {2024, 12, 31}, {2024, 1, 1}, {2025, 1, 1}, "2024"},
      {1, 1, {2025, 1, 1}, {2025, 1, 1}, {2026, 1, 1}, "2025"},
      {1, 7, {2024, 6, 30}, {2023, 7, 1}, {2024, 7, 1}, "2023/2024"},
      {1, 7, {2024, 7, 1}, {2024, 7, 1}, {2025, 7, 1}, "2024/2025"},
      {29, 2, {2024, 2, 29}, {2024, 2, 29}, {2025, 3, 1}, "2024/2025"},
      {29, 2, {2025, 2, 28}, {2024, 2, 29}, {2025, 3, 1}, "2024/2025"},
      {29, 2, {2025, 3, 1}, {2025, 3, 1}, {2026, 3, 1}, "2025/2026"},
      {31, 12, {2025, 12, 30}, {2024, 12, 31}, {2025, 12, 31}, "2024/2025"},
  };
  for (const YearCase& c : cases) {
    SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString() + " " + std::to_string(c.day) + "." +
                 std::to_string(c.month));
    // Filled directly, so the fallback to 1 in fromJson does not apply and the table must hold
    // starts that exist in some year.
    CashBookConfig book;
    book.yearStartDay = c.day;
    book.yearStartMonth = c.month;
    const CashBookPeriod period = CashBookService::fiscalYearOf(book, c.date);
    EXPECT_EQ(period.start, c.start);
    EXPECT_EQ(period.end, c.end);
    EXPECT_EQ(period.label(), s(c.label));
    // Start inside and end outside mean that adjoining years neither share a day nor leave one
    // out.
    EXPECT_TRUE(period.contains(c.date));
    EXPECT_FALSE(period.contains(c.end));
    EXPECT_TRUE(period.contains(c.start));
  }
  // The following year of [29 February 2024, 1 March 2025).
  const CashBookPeriod leap{{2024, 2, 29}, {2025, 3, 1}};
  // The following year begins exactly at this one's end. Moving the start by a year instead would
  // give 28 February 2025, as QDate::addYears falls back to the month's last day, and that day
  // would then belong to two years.
  EXPECT_EQ(leap.following(), (CashBookPeriod{{2025, 3, 1}, {2026, 3, 1}}));

  // A start month 0 or 13 as older data may write it reads as calendar years, every day in one year.
  for (const char* content : {R"({"jahr_monat": 0})", R"({"jahr_monat": 13})", R"({"jahr_tag": 0})"}) {
    SCOPED_TRACE(content);
    // Reads through fromJson because that is where the out-of-range start turns into 1; setting
    // the fields directly would skip that step.
    const CashBookConfig book = CashBookConfig::fromJson(s("b"), Json::parse(content));
    const CashBookPeriod period = book.fiscalYearOf({2025, 5, 5});
    EXPECT_EQ(period, (CashBookPeriod{{2025, 1, 1}, {2026, 1, 1}}));
    EXPECT_EQ(period.following(), (CashBookPeriod{{2026, 1, 1}, {2027, 1, 1}}));
  }
}

TEST(CashBookRecords, TheClosingsContentNamesItsYearInLocalIsoTexts) {
  CashBookConfig book;
  book.id = s("b1");
  book.yearStartMonth = 7;
  const CashBookPeriod period = book.fiscalYearOf({2024, 7, 1});
  // The key joins the book's id and the year's label, so a book has one closing per fiscal year,
  // and closing the same year again yields the same key.
  EXPECT_EQ(book.closingKey(period), s("b1_2024/2025"));
  // Built as local time and turned into an instant below. The expected texts are local too, so the
  // test does not depend on the time zone of the machine.
  const QDateTime local(QDate(2025, 8, 1), QTime(9, 30, 5, 120));
  const auto whole = std::chrono::system_clock::time_point(std::chrono::milliseconds(local.toMSecsSinceEpoch()));
  // QDateTime stops at milliseconds, so the microseconds are added on the clock's time point: .120
  // s plus 456 µs is written as .120456.
  const Json content = closingContent(book, period, whole + std::chrono::microseconds(456), s("@a:x"));
  EXPECT_EQ(content.dump(), R"({"buch_id":"b1","jahr":"2024/2025","von":"2024-07-01T00:00:00.000",)"
                            R"("bis":"2025-07-01T00:00:00.000","wann":"2025-08-01T09:30:05.120456","wer":"@a:x"})");
  EXPECT_EQ(localIsoDateTime(whole), s("2025-08-01T09:30:05.120")) << "no microseconds: three digits";
  // The microsecond part is padded to three digits: 7 µs after .120 gives .120007, not .1207.
  EXPECT_EQ(localIsoDateTime(whole + std::chrono::microseconds(7)), s("2025-08-01T09:30:05.120007"));
}

// Expected amounts are in cents: the final balance of each account and the result over the
// bookings. Without a period no booking is left out of the balances.
struct BalanceCase {
  const char* name;
  std::vector<const char*> bookings;
  std::optional<CashBookPeriod> period;
  qint64 bank;
  qint64 kasse;
  qint64 result;
};

TEST(CashBookRecords, BalancesAndResultsFollowTheKindsAndAccounts) {
  const CashBookPeriod year2024{{2024, 1, 1}, {2025, 1, 1}};
  // In the first row the bank ends at 10000 + 5000 - 2000 - 3000 = 10000 and kasse at 3000. The
  // result is 5000 - 2000 = 3000, as a transfer moves money without earning or spending it. A
  // transfer from bank to bank counts as an outflow alone, giving 10000 - 100 = 9900, because the
  // source is tested before the target.
  const std::vector<BalanceCase> cases{
      {"bank and kasse",
       {R"({"konto_id": "bank", "betrag_cent": 5000, "art": "einnahme", "datum": "2024-03-01"})",
        R"({"konto_id": "bank", "betrag_cent": 2000, "art": "ausgabe", "datum": "2024-03-02"})",
        R"({"konto_id": "bank", "ziel_konto_id": "kasse", "betrag_cent": 3000, "art": "umbuchung",
            "datum": "2024-03-03"})"},
       std::nullopt,
       10000,
       3000,
       3000},
      {"an unknown account counts in the result only",
       {R"({"konto_id": "sparbuch", "betrag_cent": 700, "art": "einnahme", "datum": "2024-03-01"})"},
       std::nullopt,
       10000,
       0,
       700},
      {"a transfer whose source is also its target leaves the source test first",
       {R"({"konto_id": "bank", "ziel_konto_id": "bank", "betrag_cent": 100, "art": "umbuchung",
            "datum": "2024-03-01"})"},
       std::nullopt,
       9900,
       0,
       0},
      {"the next year's first day without a period",
       {R"({"konto_id": "kasse", "betrag_cent": 400, "art": "einnahme", "datum": "2025-01-01"})"},
       std::nullopt,
       10000,
       400,
       400},
      {"the next year's first day with the period",
       {R"({"konto_id": "kasse", "betrag_cent": 400, "art": "einnahme", "datum": "2025-01-01"})",
        R"({"konto_id": "kasse", "betrag_cent": 100, "art": "einnahme", "datum": "2023-06-01"})"},
       year2024,
       10000,
       100,
       500},
  };
  for (const BalanceCase& c : cases) {
    SCOPED_TRACE(c.name);
    CashBookConfig book;
    book.id = s("b");
    // The account order matters: balances are collected in it and compared with bank first, then
    // kasse.
    book.accounts = {{s("bank"), s("Girokonto"), 10000}, {s("kasse"), s("Barkasse"), 0}};
    QList<CashBooking> bookings;
    for (const char* content : c.bookings) {
      bookings.append(CashBooking::fromJson(s("x") + QString::number(bookings.size()), Json::parse(content)));
    }
    QList<qint64> balances;
    for (const CashBookAccount& account : book.accounts) {
      qint64 balance = account.openingCents;
      for (const CashBooking& booking : bookings) {
        // Just the period's end cuts bookings off, not its start, as a balance carries over from
        // earlier years. With year2024 the 400 dated 2025-01-01 is left out, but the 100 from 2023
        // counts, so kasse shows 100.
        if (!c.period || booking.date < c.period->end) balance += BookingFigures::of(booking).effectOn(account.id);
      }
      balances.append(balance);
    }
    EXPECT_EQ(balances, (QList<qint64>{c.bank, c.kasse}));
    // yearResult gets all the bookings and does not filter by date itself, hence 400 + 100 = 500
    // in the last row. A caller wanting one year's result has to select the bookings first.
    EXPECT_EQ(CashBookService::yearResult(figuresOf(bookings)), c.result);
  }
}

TEST(CashBookRecords, SumsByCategoryKeepTrimmedKeysInTheOrderTheyFirstAppear) {
  // "Miete " and "Miete" share one key after trimming, so 100 + 200 = 300 for ausgabe. The empty
  // category keeps a line of its own with 30. The transfer of 999 is also filed under Miete, but
  // its kind matches neither sum.
  QList<BookingFigures> figures{
      {s("1"), s("bank"), std::nullopt, 100, Buchungsart::ausgabe, s("Miete ")},
      {s("2"), s("bank"), std::nullopt, 50, Buchungsart::einnahme, s("Spenden")},
      {s("3"), s("bank"), std::nullopt, 200, Buchungsart::ausgabe, s("Miete")},
      {s("4"), s("bank"), std::nullopt, 30, Buchungsart::ausgabe, QString()},
      {s("5"), s("bank"), s("kasse"), 999, Buchungsart::umbuchung, s("Miete")},
  };
  EXPECT_EQ(sumByCategory(figures, Buchungsart::ausgabe),
            (QList<QPair<QString, qint64>>{{s("Miete"), 300}, {QString(), 30}}));
  EXPECT_EQ(sumByCategory(figures, Buchungsart::einnahme), (QList<QPair<QString, qint64>>{{s("Spenden"), 50}}));
  EXPECT_TRUE(sumByCategory({}, Buchungsart::ausgabe).isEmpty());
}

TEST(CashBookRecords, CollectionsSkipTombstonesOtherBooksAndBrokenEntriesAndSort) {
  backend::StateContentMap configs;
  configs[s("z")] = Json::parse(R"({"name": "Zeltlager"})");
  configs[s("a")] = Json::parse(R"({"name": "Abteilung"})");
  configs[s("b")] = Json::parse(R"({"name": "beitrag"})");
  configs[s("d")] = Json::parse(R"({"deleted": true})");
  // fromJson accepts an empty object and fills in defaults, but the collection treats it as no
  // book and skips it.
  configs[s("e")] = Json::object();
  // Its wrong-typed name makes fromJson throw. The reader has to catch that for each entry, or one
  // broken book would hide the others.
  configs[s("w")] = Json::parse(R"({"name": 5})");
  configs[QString()] = Json::parse(R"({"name": "ohne Schlüssel"})");
  QStringList names;
  for (const CashBookConfig& book : readCashBooks(configs)) names.append(book.name);
  // Sorted by character code, not by dictionary: capitals come before small letters, so
  // "Zeltlager" stands ahead of "beitrag".
  EXPECT_EQ(names, (QStringList{s("Abteilung"), s("Zeltlager"), s("beitrag")}));

  backend::StateContentMap bookings;
  bookings[s("x1")] = Json::parse(R"({"buch_id": "b", "datum": "2024-01-05"})");
  bookings[s("x2")] = Json::parse(R"({"buch_id": "b", "datum": "2024-03-05"})");
  // Book ids are compared with case, so a booking of "B" does not belong to "b".
  bookings[s("x3")] = Json::parse(R"({"buch_id": "B", "datum": "2024-04-05"})");
  bookings[s("x4")] = Json::parse(R"({"buch_id": "b", "datum": "2024-02-05", "betrag_cent": "viel"})");
  bookings[s("x5")] = Json::parse(R"({"deleted": true, "buch_id": "b"})");
  QStringList ids;
  for (const CashBooking& booking : readBookings(bookings, s("b"))) ids.append(booking.id);
  // Bookings come newest first, so x2 from March precedes x1 from January, against the order of
  // their keys.
  EXPECT_EQ(ids, (QStringList{s("x2"), s("x1")}));
}

struct ReceiptFileCase {
  std::optional<QString> mime;
  std::optional<QString> name;
  bool receipt;
};

TEST(CashBookRecords, ReceiptFilesAreImagesAndPdfsByTypeElseByName) {
  // A type that is present decides alone: text/plain rejects "rechnung.pdf", and
  // application/octet-stream rejects "beleg.png". The name counts when the type is missing or
  // blank, as with "  " and " foto.HEIC ". Both are trimmed and compared without case, and with
  // neither given the answer is false.
  const std::vector<ReceiptFileCase> cases{
      {std::nullopt, s("Rechnung_07.PDF"), true}, {s("text/plain"), s("rechnung.pdf"), false},
      {s("IMAGE/JPEG "), s("scan"), true},        {s("application/pdf"), std::nullopt, true},
      {std::nullopt, s("notiz.txt"), false},      {s("  "), s(" foto.HEIC "), true},
      {std::nullopt, std::nullopt, false},        {s("application/octet-stream"), s("beleg.png"), false},
  };
  for (const ReceiptFileCase& c : cases) {
    SCOPED_TRACE(c.mime.value_or(s("-")).toStdString() + " " + c.name.value_or(s("-")).toStdString());
    EXPECT_EQ(isReceiptFile(c.mime, c.name), c.receipt);
  }
}

TEST(CashBookRecords, MoneyTextsReadAsCentsAndFieldsStartFromCents) {
  struct Case {
    const char* text;
    std::optional<qint64> cents;
  };
  // Dots are dropped as grouping, so "12.50" reads as 1250 whole units, or 125000 cents. Decimals
  // past the second are cut: "12,345" gives 1234. The sign has to come from the text, since the
  // whole part of "-0,50" is 0 and has none. 92233720368547759 units would be 9223372036854775900
  // cents, above the qint64 maximum of 9223372036854775807, so the text is refused. The minimum
  // must still parse, although its magnitude is one more than the maximum.
  const std::vector<Case> cases{
      {"12,5", 1250},
      {"1.234,56", 123456},
      {"12.50", 125000},
      {"12,345", 1234},
      {"-12,50", -1250},
      {"-0,50", -50},
      {"0,004", 0},
      {"1,2,3", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {" 7 ", 700},
      {",5", 50},
      {"-", std::nullopt},
      {"zwölf", std::nullopt},
      {"12,a", std::nullopt},
      {"1 234", std::nullopt},
      {"1234567890123456789012345", std::nullopt},
      {"92233720368547759", std::nullopt},
      {"92233720368547757,99", 9223372036854775799},
      {"-92233720368547758,08", std::numeric_limits<qint64>::min()},
  };
  for (const Case& c : cases) EXPECT_EQ(parseMoneyText(s(c.text)), c.cents) << c.text;

  // Field texts carry no grouping dots. For -5 cents the whole part is 0, so the minus has to be
  // written separately, and the minimum cannot simply be negated first because its positive value
  // does not fit into qint64.
  const std::vector<std::pair<qint64, const char*>> fields{
      {12345, "123,45"},
      {-1250, "-12,50"},
      {0, "0,00"},
      {5, "0,05"},
      {-5, "-0,05"},
      {100000000, "1000000,00"},
      {std::numeric_limits<qint64>::min(), "-92233720368547758,08"}};
  for (const auto& field : fields) {
    EXPECT_EQ(moneyFieldText(field.first), s(field.second)) << field.first;
    // What a field shows must parse back to the same cents. The comma is essential for this: the
    // parser drops dots, so "123.45" would come back a hundred times too large.
    EXPECT_EQ(parseMoneyText(moneyFieldText(field.first)), field.first) << "read back: " << field.second;
  }
}

TEST(CashBookRecords, AnEditedBookingKeepsItsIdentityAndCountsAsReviewed) {
  CashBooking stored;
  stored.id = s("b1");
  stored.bookId = s("buch1");
  stored.date = QDate(2024, 3, 1);
  stored.accountId = s("bank");
  stored.targetAccountId = s("kasse");
  stored.amountCents = 500;
  stored.kind = Buchungsart::umbuchung;
  stored.category = s("Miete");
  stored.purpose = s("Alt");
  stored.receipt = s("mxc://example.org/beleg");
  stored.receiptRoom = s("!belege:example.org");
  stored.receiptEvent = s("$alt");
  stored.unchecked = true;
  stored.vatBasisPoints = 1900;
  stored.memberId = s("m7");

  // The unset optionals in an edit mean two different things. An unset target account or VAT rate
  // removes the stored value, while an unset receipt room or event keeps it, so saving without a
  // new photo does not lose the receipt.
  CashBooking::Edit edit;
  edit.kind = Buchungsart::ausgabe;
  edit.amountCents = 1250;
  edit.date = QDate(2024, 4, 2);
  edit.category = s("Porto");
  edit.accountId = s("kasse");
  edit.purpose = s("Briefmarken");
  const CashBooking kept = stored.copyWith(edit);
  EXPECT_EQ(kept.id, stored.id);
  EXPECT_EQ(kept.bookId, stored.bookId);
  EXPECT_EQ(kept.receipt, stored.receipt);
  EXPECT_EQ(kept.memberId, stored.memberId);
  EXPECT_EQ(kept.receiptRoom, stored.receiptRoom) << "no new photo: the stored receipt stays";
  EXPECT_EQ(kept.receiptEvent, stored.receiptEvent);
  // The stored booking was unchecked and the edit says nothing about it; making the copy is what
  // marks it as reviewed.
  EXPECT_FALSE(kept.unchecked);
  EXPECT_EQ(kept.vatBasisPoints, std::nullopt) << "none removes the stored rate";
  EXPECT_EQ(kept.targetAccountId, std::nullopt) << "none removes the stored target";
  EXPECT_EQ(kept.kind, Buchungsart::ausgabe);
  EXPECT_EQ(kept.amountCents, 1250);
  EXPECT_EQ(kept.date, QDate(2024, 4, 2));
  EXPECT_EQ(kept.category, s("Porto"));
  EXPECT_EQ(kept.accountId, s("kasse"));
  EXPECT_EQ(kept.purpose, s("Briefmarken"));
  // The key must be gone from the content, not written as false.
  EXPECT_EQ(kept.toJson().count("ungeprueft"), 0u);

  edit.receiptRoom = s("!kasse:example.org");
  edit.receiptEvent = s("$neu");
  edit.vatBasisPoints = 700;
  // Starts again from stored, not from kept, so the new receipt and the rate of 700 are seen
  // replacing the old values, not filling gaps the first edit left.
  const CashBooking replaced = stored.copyWith(edit);
  EXPECT_EQ(replaced.receiptRoom, s("!kasse:example.org"));
  EXPECT_EQ(replaced.receiptEvent, s("$neu"));
  EXPECT_EQ(replaced.vatBasisPoints, 700);
}

}  // namespace
}  // namespace diz::club::records_test
