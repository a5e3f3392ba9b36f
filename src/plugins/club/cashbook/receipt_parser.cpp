/*
 * Reads booking suggestions out of receipt lines by patterns and keyword lists. parseReceiptText
 * trims the lines, drops the empty ones and hands the same list to the finders for total, VAT
 * rate, date, category and merchant; one that finds nothing leaves its field unset. Total and VAT
 * rate both take their amounts from amountsInLine and both pass over lines about change or
 * discounts. The compiled patterns and the keyword lists are built on first use and shared by
 * later calls.
 */
#include "plugins/club/cashbook/receipt_parser.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <limits>

namespace diz::club {

namespace {

// The patterns spell their classes out: a digit is ASCII only, and a blank includes the no-break
// spaces that receipts print between amount and currency.
const QString kBlank = QStringLiteral("[\\s\\x{00A0}\\x{202F}]");
// Group 1 holds the euros, with or without thousands dots, group 2 the two cent digits: "1.234,56"
// gives "1.234" and "56". The lookahead refuses a third decimal, so "12,345" is no amount.
const QString kAmount = QStringLiteral("([0-9]{1,3}(?:\\.[0-9]{3})*|[0-9]+),([0-9]{2})(?![0-9])");
constexpr auto kCaseless = QRegularExpression::CaseInsensitiveOption;

struct Patterns {
  QRegularExpression amount{kAmount};
  // The lookahead makes the year whole: in "01.03.2024" the two-digit choice "20" is followed by a
  // digit and fails, so the four-digit one is taken.
  QRegularExpression date{QStringLiteral("([0-9]{1,2})[./]([0-9]{1,2})[./]([0-9]{2}|[0-9]{4})(?![0-9])")};
  QRegularExpression percent{QStringLiteral("([0-9]{1,2})(?:[.,]([0-9]{1,2}))?") + kBlank + QStringLiteral("*%")};
  QRegularExpression vatWords{QStringLiteral("mwst|m\\.w\\.st|ust|u\\.st|steuer|vat|tax|satz"), kCaseless};
  // Alternation binds last, so the trailing "rück" belongs to "pfand" alone: "pfand rück" marks a
  // line, a plain "pfand" does not.
  QRegularExpression changeWords{QStringLiteral("r[üu]ckgeld|zur[üu]ck|gegeben|rabatt|nachlass|skonto|pfand") + kBlank +
                                     QStringLiteral("*r[üu]ck"),
                                 kCaseless};
  QRegularExpression notMerchant{QStringLiteral("^") + kBlank +
                                     QStringLiteral("*$|ust[-.]?id|steuernr|tel[.:]|fax|www\\.|@|straße [0-9]|"
                                                    "str\\. [0-9]|^[0-9]+$"),
                                 kCaseless};
  QRegularExpression nonLetter{QStringLiteral("[^A-Za-zÄÖÜäöüß]")};
  QRegularExpression loneAmount{QStringLiteral("^(?:") + kBlank + QStringLiteral("|[€EUR])*") + kAmount +
                                QStringLiteral("(?:") + kBlank + QStringLiteral("|[€EUR])*$")};
};

const Patterns& patterns() {
  static const Patterns compiled;
  return compiled;
}

// Compiled once per keyword, kept for the process.
const QRegularExpression& wholeKeyword(const QString& keyword) {
  static QHash<QString, QRegularExpression> compiled;
  auto found = compiled.find(keyword);
  if (found == compiled.end()) {
    // Escaped, so the dot in "BOLT.EU" is a plain dot. The borders name only digits and capitals,
    // which keeps "JET" out of "JETZT" but needs the text in upper case.
    found = compiled.insert(
        keyword, QRegularExpression(QStringLiteral("(?<![A-Z0-9ÄÖÜ])") + QRegularExpression::escape(keyword) +
                                    QStringLiteral("(?![A-Z0-9ÄÖÜ])")));
  }
  return *found;
}

// Ordered by how much a hit counts: findReceiptTotal asks a later tier only when the earlier ones
// gave no amount. The keywords must be lower case, as they are looked up inside lower-cased lines.
const std::array<QStringList, 3>& totalTiers() {
  static const std::array<QStringList, 3> tiers{
      QStringList{QStringLiteral("zu zahlen"), QStringLiteral("zahlbetrag"), QStringLiteral("endbetrag"),
                  QStringLiteral("gesamtbetrag"), QStringLiteral("rechnungsbetrag")},
      QStringList{QStringLiteral("gesamtsumme"), QStringLiteral("gesamt"), QStringLiteral("summe"),
                  QStringLiteral("total"), QStringLiteral("betrag")},
      QStringList{QStringLiteral("girocard"), QStringLiteral("ec-karte"), QStringLiteral("kartenzahlung"),
                  QStringLiteral("mastercard"), QStringLiteral("visa"), QStringLiteral("bar")}};
  return tiers;
}

struct MerchantGroup {
  QStringList keywords;
  ExpenseCategory category;
  QString label;
};

// The order decides between several hits: classifyReceiptMerchant returns the first group with a
// keyword in the text, so a receipt with just HOTEL and RESTAURANT on it is a "Hotel".
const QList<MerchantGroup>& merchantGroups() {
  static const QList<MerchantGroup> groups{
      {{u"ARAL"_qs, u"SHELL"_qs, u"ESSO"_qs, u"TOTALENERGIES"_qs, u"OMV"_qs, u"AVIA"_qs, u"AGIP"_qs, u"JET"_qs,
        u"HEM"_qs, u"WESTFALEN"_qs, u"TANKSTELLE"_qs, u"DIESEL"_qs, u"SUPER E5"_qs, u"SUPER E10"_qs, u"ADBLUE"_qs},
       ExpenseCategory::transport,
       u"Tankstelle"_qs},
      {{u"DEUTSCHE BAHN"_qs,
        u"DB VERTRIEB"_qs,
        u"DB FERNVERKEHR"_qs,
        u"DB REGIO"_qs,
        u"FLIXBUS"_qs,
        u"FLIXTRAIN"_qs,
        u"FAHRKARTE"_qs,
        u"FAHRSCHEIN"_qs,
        u"TAXI"_qs,
        u"UBER"_qs,
        u"BOLT.EU"_qs,
        u"FREENOW"_qs,
        u"FREE NOW"_qs,
        u"PARKHAUS"_qs,
        u"PARKSCHEIN"_qs,
        u"PARKTICKET"_qs,
        u"PARKGARAGE"_qs,
        u"MVG"_qs,
        u"MVV"_qs,
        u"HVV"_qs,
        u"BVG"_qs,
        u"RMV"_qs},
       ExpenseCategory::transport,
       u"Bahn/ÖPNV"_qs},
      {{u"HOTEL"_qs, u"PENSION"_qs, u"HOSTEL"_qs, u"MOTEL ONE"_qs, u"MOTEL"_qs, u"APARTHOTEL"_qs, u"BOOKING.COM"_qs,
        u"AIRBNB"_qs, u"IBIS"_qs, u"MERCURE"_qs, u"NOVOTEL"_qs, u"HOLIDAY INN"_qs, u"BEST WESTERN"_qs, u"B&B HOTEL"_qs,
        u"INTERCITYHOTEL"_qs, u"ÜBERNACHTUNG"_qs},
       ExpenseCategory::accommodation,
       u"Hotel"_qs},
      {{u"OBI"_qs, u"HORNBACH"_qs, u"BAUHAUS"_qs, u"TOOM"_qs, u"HAGEBAUMARKT"_qs, u"HAGEBAU"_qs, u"GLOBUS BAUMARKT"_qs,
        u"BAUMARKT"_qs, u"BAUSTOFF"_qs},
       ExpenseCategory::other,
       u"Baumarkt"_qs},
      {{u"EDEKA"_qs, u"REWE"_qs, u"ALDI"_qs, u"LIDL"_qs, u"NETTO"_qs, u"PENNY"_qs, u"KAUFLAND"_qs, u"DM-DROGERIE"_qs,
        u"DM DROGERIE"_qs, u"ROSSMANN"_qs},
       ExpenseCategory::other,
       u"Supermarkt"_qs},
      {{u"RESTAURANT"_qs, u"RISTORANTE"_qs, u"GASTSTÄTTE"_qs, u"GASTHAUS"_qs,    u"GASTHOF"_qs, u"WIRTSHAUS"_qs,
        u"BRAUHAUS"_qs,   u"BIERGARTEN"_qs, u"PIZZERIA"_qs,   u"TRATTORIA"_qs,   u"OSTERIA"_qs, u"CAFÉ"_qs,
        u"CAFE"_qs,       u"BÄCKEREI"_qs,   u"BACKSTUBE"_qs,  u"KONDITOREI"_qs,  u"IMBISS"_qs,  u"KANTINE"_qs,
        u"MENSA"_qs,      u"BISTRO"_qs,     u"MCDONALD"_qs,   u"BURGER KING"_qs, u"KFC"_qs,     u"SUBWAY"_qs,
        u"NORDSEE"_qs,    u"VAPIANO"_qs,    u"DÖNER"_qs,      u"SUSHI"_qs},
       ExpenseCategory::food,
       u"Restaurant"_qs}};
  return groups;
}

// In hundredths of a percent, 700 being 7 %. They matter only for lines without a VAT word, where
// another percentage is ignored.
constexpr std::array<qint64, 12> kKnownVatRates{0, 260, 380, 500, 700, 770, 810, 1000, 1300, 1600, 1900, 2000};

bool isChangeLine(const QString& lower) { return patterns().changeWords.match(lower).hasMatch(); }

std::optional<qint64> largest(const QList<qint64>& amounts) {
  if (amounts.isEmpty()) return std::nullopt;
  return *std::max_element(amounts.begin(), amounts.end());
}

// Up to two digits read as hundredths: "5" is 50, "05" is 5.
int hundredths(const QString& digits) { return (digits + QStringLiteral("00")).left(2).toInt(); }

}  // namespace

QCoro::Task<QStringList> ReceiptRecognizer::recognizeLines(QString imagePath) {
  Q_UNUSED(imagePath);
  co_return QStringList{};
}

QList<qint64> amountsInLine(const QString& line) {
  QList<qint64> amounts;
  constexpr qint64 kMax = std::numeric_limits<qint64>::max();
  for (auto it = patterns().amount.globalMatch(line); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    if (match.capturedStart() > 0 && line.at(match.capturedStart() - 1) == QLatin1Char('-')) continue;
    bool euroOk = false;
    bool centOk = false;
    const qint64 euros = match.captured(1).remove(QLatin1Char('.')).toLongLong(&euroOk);
    const qint64 cents = match.captured(2).toLongLong(&centOk);
    // Tested before the multiplication, so euros * 100 + cents cannot overflow; digits too long
    // for 64 bits already fail in toLongLong.
    if (!euroOk || !centOk || euros > (kMax - cents) / 100) continue;
    const qint64 value = euros * 100 + cents;
    if (value >= 1) amounts.append(value);
  }
  return amounts;
}

// Works through the tiers and returns the largest amount of the first one that yields any, so
// "Zahlbetrag 18,00" wins over "Summe 20,00" although it is smaller. When no tier yields an
// amount, the largest one outside the change lines is taken, and without any amount there is no
// total.
std::optional<qint64> findReceiptTotal(const QStringList& lines) {
  for (const QStringList& tier : totalTiers()) {
    QList<qint64> collected;
    for (qsizetype i = 0; i < lines.size(); ++i) {
      const QString lower = lines.at(i).toLower();
      const bool takesPart =
          std::any_of(tier.begin(), tier.end(), [&lower](const QString& keyword) { return lower.contains(keyword); });
      // Skipped before its amounts are read: in "Bar gegeben 50,00" the keyword "bar" fits, but
      // the money handed over is not the total.
      if (!takesPart || isChangeLine(lower)) continue;
      QList<qint64> amounts = amountsInLine(lines.at(i));
      // The sum may stand below its label: "SUMME" followed by "EUR 23,45" gives 2345. The bounds
      // check must precede lines.at(i + 1), which does not exist for the last line.
      if (amounts.isEmpty() && i + 1 < lines.size() && patterns().loneAmount.match(lines.at(i + 1)).hasMatch()) {
        amounts = amountsInLine(lines.at(i + 1));
      }
      collected += amounts;
    }
    if (!collected.isEmpty()) return largest(collected);
  }
  QList<qint64> all;
  for (const QString& line : lines) {
    if (!isChangeLine(line.toLower())) all += amountsInLine(line);
  }
  return largest(all);
}

// Adds up a weight per rate and returns the heaviest rate, in hundredths of a percent. With "MwSt
// 19% 3,80 23,80" and "MwSt 7% 0,70 10,70" the weights are 2380 for 1900 and 1070 for 700, so 1900
// is returned.
std::optional<qint64> findReceiptVatRate(const QStringList& lines) {
  QList<QPair<qint64, qint64>> weights;
  for (const QString& line : lines) {
    const QString lower = line.toLower();
    if (isChangeLine(lower)) continue;
    const bool vatLine = patterns().vatWords.match(lower).hasMatch();
    const qint64 weight = largest(amountsInLine(line)).value_or(1);
    for (auto it = patterns().percent.globalMatch(line); it.hasNext();) {
      const QRegularExpressionMatch match = it.next();
      const qint64 whole = match.captured(1).toLongLong();
      // "7,7 %" has the fraction "7", read as 70, so the rate is 770.
      const qint64 fraction = match.hasCaptured(2) ? hundredths(match.captured(2)) : 0;
      const qint64 rate = whole * 100 + fraction;
      if (rate < 0 || rate > 3000) continue;
      if (!vatLine && std::find(kKnownVatRates.begin(), kKnownVatRates.end(), rate) == kKnownVatRates.end()) continue;
      auto found =
          std::find_if(weights.begin(), weights.end(), [rate](const auto& entry) { return entry.first == rate; });
      if (found == weights.end()) {
        weights.append({rate, weight});
      } else {
        found->second += weight;
      }
    }
  }
  if (weights.isEmpty()) return std::nullopt;
  // max_element keeps the first of equal weights: the rate met first.
  return std::max_element(weights.begin(), weights.end(),
                          [](const auto& a, const auto& b) { return a.second < b.second; })
      ->first;
}

// A rejected match does not end the search: "31.02.2024 01.03.2024" gives the first of March. The
// parameter today only sets the upper limit of the year.
std::optional<QDate> findReceiptDate(const QStringList& lines, const QDate& today) {
  for (const QString& line : lines) {
    for (auto it = patterns().date.globalMatch(line); it.hasNext();) {
      const QRegularExpressionMatch match = it.next();
      const int day = match.captured(1).toInt();
      const int month = match.captured(2).toInt();
      int year = match.captured(3).toInt();
      if (year < 100) year += 2000;
      if (day < 1 || day > 31 || month < 1 || month > 12 || year < 2015 || year > today.year() + 1) continue;
      // A day the month does not have (31.02.) would roll over: skipped.
      const QDate date(year, month, day);
      if (date.isValid()) return date;
    }
  }
  return std::nullopt;
}

std::optional<MerchantCategoryHint> classifyReceiptMerchant(const QStringList& lines) {
  // Joining with a blank lets a keyword of two words match across a line break, as with "DEUTSCHE"
  // above "BAHN".
  const QString text = lines.join(QLatin1Char(' ')).toUpper();
  for (const MerchantGroup& group : merchantGroups()) {
    for (const QString& keyword : group.keywords) {
      if (wholeKeyword(keyword).match(text).hasMatch()) return MerchantCategoryHint{group.category, group.label};
    }
  }
  return std::nullopt;
}

// Takes the first of the top four lines that passes as a name, so a web address, a phone line or a
// bare number is passed over. Called from parseReceiptText, the empty lines are already gone and
// do not use up any of the four.
std::optional<QString> findReceiptMerchant(const QStringList& lines) {
  for (qsizetype i = 0; i < std::min<qsizetype>(lines.size(), 4); ++i) {
    const QString& line = lines.at(i);
    if (patterns().notMerchant.match(line).hasMatch()) continue;
    if (QString(line).remove(patterns().nonLetter).size() < 3) continue;
    return line.trimmed().left(40);
  }
  return std::nullopt;
}

ReceiptScanResult parseReceiptText(const QStringList& lines, const std::optional<QDate>& today) {
  QStringList kept;
  for (const QString& line : lines) {
    const QString trimmed = line.trimmed();
    if (!trimmed.isEmpty()) kept.append(trimmed);
  }
  ReceiptScanResult result;
  if (kept.isEmpty()) return result;
  result.totalCents = findReceiptTotal(kept);
  result.vatBasisPoints = findReceiptVatRate(kept);
  result.date = findReceiptDate(kept, today.value_or(QDate::currentDate()));
  // Category and label come from one hint, so both are set or neither is.
  if (const std::optional<MerchantCategoryHint> hint = classifyReceiptMerchant(kept)) {
    result.category = hint->category;
    result.categoryLabel = hint->label;
  }
  result.merchant = findReceiptMerchant(kept);
  return result;
}

}  // namespace diz::club
