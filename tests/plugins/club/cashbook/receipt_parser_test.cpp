// The receipt parser over text lines, the clock injected: totals by their keyword tiers, VAT
// rates by weight, dates, merchant groups by whole words and the merchant line.

#include "plugins/club/cashbook/receipt_parser.h"
#include "run_task.h"

#include <gtest/gtest.h>

namespace diz::club::parser_test {
namespace {

// Decoding as UTF-8 lets umlauts, the euro sign and the no-break spaces in the literals reach the
// parser as single characters.
QString s(const char* text) { return QString::fromUtf8(text); }

// Blank lines, their order and outer spaces pass through untouched, so any trimming seen in a
// result, such as "  REWE Markt GmbH  " giving "REWE Markt GmbH", is the parser's own.
QStringList linesOf(std::initializer_list<const char*> lines) {
  QStringList out;
  for (const char* line : lines) out.append(s(line));
  return out;
}

// One row of the table: the receipt's lines and the complete result they must give.
struct ParseCase {
  const char* name;
  QStringList lines;
  ReceiptScanResult expected;
  // Whether the case is about the merchant line and group; the others check total, rate and date.
  bool merchant = false;
};

// An argument left out means that the parser must find nothing there: result(1240) demands a total
// of 12,40 and also no VAT rate and no date. Totals are cents and rates are hundredths of a
// percent, so 7,7 % is 770.
ReceiptScanResult result(std::optional<qint64> total, std::optional<qint64> vat = std::nullopt,
                         std::optional<QDate> date = std::nullopt, std::optional<QString> merchant = std::nullopt,
                         std::optional<MerchantCategoryHint> hint = std::nullopt) {
  ReceiptScanResult r;
  r.totalCents = total;
  r.vatBasisPoints = vat;
  r.date = date;
  r.merchant = merchant;
  // Category and label are set only as a pair; without a hint both keep their defaults, which is
  // how "SHELLFISH" demands that no group matched.
  if (hint) {
    r.category = hint->category;
    r.categoryLabel = hint->label;
  }
  return r;
}

TEST(ReceiptParser, EveryEdgeOfTheReceiptRules) {
  // A fixed day keeps the date window stable: seen from June 2025, 03/04/2026 is accepted as 3
  // April while 02.02.2027 is too far ahead. With the real clock these rows would change their
  // outcome over time.
  const QDate today(2025, 6, 15);
  // Some rows hold two rules against each other. "Barzahlung 8,80" wins over the larger "Brot
  // 12,00" because the largest amount counts only when no keyword line gives one. "Hotel am
  // Bahnhof" stays the merchant although the group comes from the Aral line below, so the two are
  // found independently. The name cut to 40 characters keeps its trailing space, as nothing is
  // trimmed after the cut.
  const std::vector<ParseCase> cases{
      {"no lines", {}, ReceiptScanResult{}, true},
      {"only blank lines", linesOf({"  ", ""}), ReceiptScanResult{}, true},
      {"the second tier decides before the third, the change line skipped",
       linesOf({"SUMME 12,40", "BAR 20,00", "RÜCKGELD 7,60"}), result(1240)},
      {"a keyword line without amount takes a lone amount line", linesOf({"Zu zahlen", "€ 23,90"}), result(2390)},
      {"with a no-break space between currency and amount", linesOf({"Zu zahlen", "EUR\u00a023,90\u202f"}),
       result(2390)},
      {"a next line with a word is not taken", linesOf({"Zu zahlen", "Brot 3,20"}), result(320)},
      {"a minus sign and 0,00 never count", linesOf({"Pfand -5,00", "Artikel 0,00", "Brot 2,50"}), result(250)},
      {"thousands separators", linesOf({"Gesamtbetrag 1.234,56"}), result(123456)},
      {"no keyword: the largest amount outside change lines", linesOf({"Brot 2,50", "Käse 4,10", "Zurück 9,90"}),
       result(410)},
      {"bar inside a longer word takes part", linesOf({"Barzahlung 8,80", "Brot 12,00"}), result(880)},
      {"the VAT rate by weight", linesOf({"MwSt 19% 3,82", "MwSt 7% 0,50"}), result(382, 1900)},
      {"a discount line is ignored", linesOf({"Rabatt 10%"}), result(std::nullopt)},
      {"a known rate counts without VAT words", linesOf({"Artikel 10% 4,00"}), result(400, 1000)},
      {"an unknown rate needs VAT words", linesOf({"Artikel 12% 4,00"}), result(400)},
      {"an unknown rate on a VAT line", linesOf({"Steuer 12% 4,00"}), result(400, 1200)},
      {"119% reads as 19 %", linesOf({"Satz 119%"}), result(std::nullopt, 1900)},
      {"a fraction of a rate", linesOf({"USt 7,7 %"}), result(std::nullopt, 770)},
      {"equal weights: the rate met first", linesOf({"MwSt 7%", "MwSt 19%"}), result(std::nullopt, 700)},
      {"31.02. is skipped, the next date taken", linesOf({"31.02.2024", "Datum 05.03.24"}),
       result(std::nullopt, std::nullopt, QDate(2024, 3, 5))},
      {"a date in 2014 or two years ahead is skipped", linesOf({"01.01.2014 02.02.2027", "03/04/2026"}),
       result(std::nullopt, std::nullopt, QDate(2026, 4, 3))},
      {"Tel., digits only and short lines are never the merchant",
       linesOf({"Tel. 0891234", "12345", "ab 1", "Bäckerei Sonnenschein"}),
       result(std::nullopt, std::nullopt, std::nullopt, s("Bäckerei Sonnenschein"),
              MerchantCategoryHint{ExpenseCategory::food, s("Restaurant")}),
       true},
      {"the merchant looks at four lines only", linesOf({"1", "2", "3", "4", "Laden Müller"}), result(std::nullopt),
       true},
      {"a merchant line of 50 characters is cut to 40", linesOf({"Ein sehr langer Name eines Geschäfts am Marktplatz"}),
       result(std::nullopt, std::nullopt, std::nullopt, s("Ein sehr langer Name eines Geschäfts am ")), true},
      {"SHELLFISH is no SHELL", linesOf({"SHELLFISH"}),
       result(std::nullopt, std::nullopt, std::nullopt, s("SHELLFISH")), true},
      {"TAXI-ZENTRALE is a taxi", linesOf({"TAXI-ZENTRALE"}),
       result(std::nullopt, std::nullopt, std::nullopt, s("TAXI-ZENTRALE"),
              MerchantCategoryHint{ExpenseCategory::transport, s("Bahn/ÖPNV")}),
       true},
      {"lower case and umlauts match in upper case", linesOf({"Gaststätte zum Hirsch"}),
       result(std::nullopt, std::nullopt, std::nullopt, s("Gaststätte zum Hirsch"),
              MerchantCategoryHint{ExpenseCategory::food, s("Restaurant")}),
       true},
      {"the groups in their order", linesOf({"Hotel am Bahnhof", "Aral Tankstelle"}),
       result(std::nullopt, std::nullopt, std::nullopt, s("Hotel am Bahnhof"),
              MerchantCategoryHint{ExpenseCategory::transport, s("Tankstelle")}),
       true},
      {"a whole receipt",
       linesOf({"  REWE Markt GmbH  ", "Hauptstr. 5", "Butter 2,19", "Brot 3,49", "SUMME EUR 5,68", "Geg. Bar 10,00",
                "Rückgeld 4,32", "MwSt 7% 0,37", "12.06.2025 10:41"}),
       result(568, 700, QDate(2025, 6, 12), s("REWE Markt GmbH"),
              MerchantCategoryHint{ExpenseCategory::other, s("Supermarkt")}),
       true},
  };
  for (const ParseCase& c : cases) {
    // All rows share the same checks below, so only this trace tells which row failed. The checks
    // do not abort, so one run reports every failing row.
    SCOPED_TRACE(c.name);
    const ReceiptScanResult got = parseReceiptText(c.lines, today);
    // The optionals are compared whole: a value found where none is expected fails just like a
    // wrong one, and an empty one is never dereferenced.
    EXPECT_EQ(got.totalCents, c.expected.totalCents);
    EXPECT_EQ(got.vatBasisPoints, c.expected.vatBasisPoints);
    EXPECT_EQ(got.date, c.expected.date);
    // Rows without the flag leave the expected merchant unset although their text may well yield
    // one, so comparing further would fail them for something they are not about.
    if (!c.merchant) continue;
    EXPECT_EQ(got.merchant, c.expected.merchant);
    EXPECT_EQ(got.category, c.expected.category);
    EXPECT_EQ(got.categoryLabel, c.expected.categoryLabel);
  }
}

TEST(ReceiptParser, AmountsOfALineNeverWrapOrCountNegative) {
  // The bare 2 is no amount because it lacks the comma and two digits; the others come back in the
  // order of the line.
  EXPECT_EQ(amountsInLine(s("2 x 1,50 = 3,00")), (QList<qint64>{150, 300}));
  // The negative amount is dropped whole, not returned as 150, and 2,5 has one digit too few.
  EXPECT_EQ(amountsInLine(s("-1,50 und 2,5")), QList<qint64>{});
  EXPECT_EQ(amountsInLine(s("12,345")), QList<qint64>{}) << "three digits after the comma are no amount";
  EXPECT_EQ(amountsInLine(s("٣,٥٠ 1,00")), (QList<qint64>{100})) << "only ASCII digits";
  // The largest value a qint64 can hold, in cents, must still be read exactly.
  EXPECT_EQ(amountsInLine(s("92233720368547758,07")), (QList<qint64>{9223372036854775807LL}));
  // One cent more would wrap to a negative number; only that amount is dropped, and the 1,00 after
  // it still counts.
  EXPECT_EQ(amountsInLine(s("92233720368547758,08 1,00")), (QList<qint64>{100})) << "beyond 64 bits: none";
  // These 22 digits exceed even an unsigned 64-bit number, so the overflow has to be noticed while
  // the digits are being gathered.
  EXPECT_EQ(amountsInLine(s("99999999999999999999,99")), QList<qint64>{});
}

TEST(ReceiptParser, TheRecognizerOfThisClientGivesNoLines) {
  // The recognizer has to finish with an empty list, which the parser turns into an empty result,
  // as the "no lines" row shows.
  EXPECT_TRUE(testing::runTask(ReceiptRecognizer::recognizeLines(s("/nicht/da.jpg"))).isEmpty());
}

}  // namespace
}  // namespace diz::club::parser_test
