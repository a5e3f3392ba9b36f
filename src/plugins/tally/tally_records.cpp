/*
 * Turns state entries into tally sheets and items and back, and cent amounts into text and back.
 * Reading is strict about whether an entry counts at all and lenient about its fields: once an
 * entry has a text name, other fields that are absent or of the wrong type fall back to a default.
 * The record's id is not part of the content but comes from the state key, so toContent needs the
 * key kept beside it. Amounts stay whole cents throughout; only parsing a price with a decimal
 * separator passes through a double.
 */
#include "plugins/tally/tally_records.h"

#include "base/text.h"
#include "log/dev_log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace diz::plugins::tally {

namespace {

const QString kTallyLogTag = QStringLiteral("Bierdeckel");

void logWrongType(const QString& stateKey, const char* key) {
  log::devLog(kTallyLogTag, QStringLiteral("Eintrag ") + stateKey + QStringLiteral(": \"") + QString::fromLatin1(key) +
                                QStringLiteral("\" hat den falschen Typ, Standardwert genommen"));
}

// The text under the key; the empty text when absent, and when of another type (logged).
QString tallyTextOf(const Json& content, const char* key, const QString& stateKey) {
  const auto found = content.find(key);
  if (found == content.end() || found->is_null()) return {};
  if (!found->is_string()) {
    logWrongType(stateKey, key);
    return {};
  }
  return toQString(found->get_ref<const std::string&>());
}

// The whole number under the key; 0 when absent, and when of another type (logged).
qint64 tallyIntegerOf(const Json& content, const char* key, const QString& stateKey) {
  const auto found = content.find(key);
  if (found == content.end() || found->is_null()) return 0;
  // The JSON library counts unsigned numbers as integers too, so they are kept out here and
  // checked for range below. Parsed numbers without a minus sign are unsigned, which makes the
  // second branch the usual one.
  if (found->is_number_integer() && !found->is_number_unsigned()) return found->get<qint64>();
  // A value of 2^63 or more would turn negative in the cast; it is logged and read as 0, as is a
  // fraction such as 2.0.
  if (found->is_number_unsigned() &&
      found->get<quint64>() <= static_cast<quint64>(std::numeric_limits<qint64>::max())) {
    return static_cast<qint64>(found->get<quint64>());
  }
  logWrongType(stateKey, key);
  return 0;
}

// Whether the entry is one to read at all: a state key, content with members, a text name.
bool readableEntry(const QString& stateKey, const Json& content) {
  // An empty object is how a deletion is stored, so it is refused without a log line. An empty
  // name passes, since only its type is checked.
  if (stateKey.isEmpty() || !content.is_object() || content.empty()) return false;
  const auto name = content.find("name");
  if (name == content.end() || name->is_null()) return false;
  if (!name->is_string()) {
    logWrongType(stateKey, "name");
    return false;
  }
  return true;
}

// The sign is set apart because the euro part alone would lose it: -5 gives 0 and 5, padded to
// "05", and so "-0,05". Without the padding 1205 would read "12,5".
QString amountDigits(qint64 cents) {
  const bool negative = cents < 0;
  // Unsigned, so the smallest value has its absolute amount too.
  const quint64 absolute =
      negative ? static_cast<quint64>(0) - static_cast<quint64>(cents) : static_cast<quint64>(cents);
  const QString euros = QString::number(absolute / 100U);
  const QString rest = QString::number(absolute % 100U).rightJustified(2, QLatin1Char('0'));
  return (negative ? QStringLiteral("-") : QString()) + euros + QStringLiteral(",") + rest;
}

}  // namespace

// These words are stored in the sheet's content, and fromState compares with "section", so the two
// must change together.
QString targetTypeName(BierdeckelTargetType type) {
  return type == BierdeckelTargetType::section ? QStringLiteral("section") : QStringLiteral("channel");
}

QString targetTypeText(BierdeckelTargetType type) {
  return QStringLiteral("BierdeckelTargetType.") + targetTypeName(type);
}

std::optional<TallySheet> TallySheet::fromState(const QString& stateKey, const Json& content) {
  if (!readableEntry(stateKey, content)) return std::nullopt;
  TallySheet sheet;
  sheet.id = stateKey;
  sheet.name = tallyTextOf(content, "name", stateKey);
  // Anything but "section" reads as a channel, including an absent, mistyped or unknown value.
  sheet.targetType = tallyTextOf(content, "target_type", stateKey) == QStringLiteral("section")
                         ? BierdeckelTargetType::section
                         : BierdeckelTargetType::channel;
  sheet.targetId = tallyTextOf(content, "target_id", stateKey);
  sheet.order = tallyIntegerOf(content, "order", stateKey);
  return sheet;
}

// Built from nothing, so a write replaces the entry's content with just these keys; others that
// the entry had when read are not carried along.
Json TallySheet::toContent() const {
  Json content = Json::object();
  content["name"] = toStdString(name);
  content["target_type"] = toStdString(targetTypeName(targetType));
  content["target_id"] = toStdString(targetId);
  content["order"] = order;
  return content;
}

std::optional<TallyItem> TallyItem::fromState(const QString& stateKey, const Json& content) {
  if (!readableEntry(stateKey, content)) return std::nullopt;
  // Read before the id, because the sheet id tells where the key is split. An item that names no
  // sheet can still be read; its bierdeckelId is then empty.
  const QString sheetId = tallyTextOf(content, "bierdeckel_id", stateKey);
  const std::optional<QString> id = tallyItemIdFromKey(stateKey, sheetId);
  if (!id) return std::nullopt;
  TallyItem item;
  item.id = *id;
  item.stateKey = stateKey;
  item.bierdeckelId = sheetId;
  item.name = tallyTextOf(content, "name", stateKey);
  item.priceCents = tallyIntegerOf(content, "price_cents", stateKey);
  item.count = tallyIntegerOf(content, "count", stateKey);
  item.order = tallyIntegerOf(content, "order", stateKey);
  return item;
}

Json TallyItem::toContent() const {
  Json content = Json::object();
  content["bierdeckel_id"] = toStdString(bierdeckelId);
  content["name"] = toStdString(name);
  content["price_cents"] = priceCents;
  content["count"] = count;
  content["order"] = order;
  return content;
}

QList<TallySheet> talliesFromState(const QMap<QString, Json>& entries) {
  QList<TallySheet> sheets;
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    if (std::optional<TallySheet> sheet = TallySheet::fromState(it.key(), it.value())) sheets.append(std::move(*sheet));
  }
  // The map yields its entries by key, and the stable sort leaves sheets of equal order in that
  // sequence, so the result is the same for the same entries.
  std::stable_sort(sheets.begin(), sheets.end(),
                   [](const TallySheet& a, const TallySheet& b) { return a.order < b.order; });
  return sheets;
}

// The first match wins, so for a list sorted by order it is the lowest. A section with the same id
// does not match.
std::optional<TallySheet> tallyForChannelIn(const QList<TallySheet>& sheets, const QString& channelId) {
  for (const TallySheet& sheet : sheets) {
    if (sheet.targetType == BierdeckelTargetType::channel && sheet.targetId == channelId) return sheet;
  }
  return std::nullopt;
}

// The sheet id is tried first because it may contain an underscore itself: for key "a_b_c" and
// sheet "a_b" the item id is "c", while the split at the first underscore would give "b_c".
std::optional<QString> tallyItemIdFromKey(const QString& stateKey, const QString& bierdeckelId) {
  if (!bierdeckelId.isEmpty()) {
    const QString prefix = bierdeckelId + QStringLiteral("_");
    if (stateKey.startsWith(prefix) && stateKey.size() > prefix.size()) return stateKey.mid(prefix.size());
  }
  // Used when the sheet id is empty or does not start the key. A key without an underscore, or
  // whose first one is its last character, yields no id.
  const qsizetype first = stateKey.indexOf(QLatin1Char('_'));
  if (first >= 0 && first != stateKey.size() - 1) return stateKey.mid(first + 1);
  return std::nullopt;
}

QString formatTallyAmount(qint64 cents) { return amountDigits(cents) + QStringLiteral(" €"); }

// Without the currency sign, since parsePriceCents refuses it; "12,34" from here is parsed back to
// 1234.
QString formatTallyPriceInput(qint64 cents) { return amountDigits(cents); }

// A comma or point decides the unit: "2,50" is 250 cents, and "250" without one is taken as cents
// and gives 250 too. Whitespace is dropped anywhere in the text. A negative amount is accepted, so
// a caller that wants none must check for it.
std::optional<qint64> parsePriceCents(const QString& text) {
  QString compact;
  compact.reserve(text.size());
  for (const QChar c : text) {
    if (!c.isSpace()) compact.append(c);
  }
  if (compact.isEmpty()) return std::nullopt;
  const bool decimal = compact.contains(QLatin1Char(',')) || compact.contains(QLatin1Char('.'));
  if (!decimal) {
    // Digits with at most a leading sign; toLongLong refuses more and the 64-bit overflow.
    for (qsizetype i = 0; i < compact.size(); ++i) {
      const QChar c = compact.at(i);
      // isDigit also accepts digits of other scripts, hence the limit to ASCII.
      if (c.isDigit() && c.unicode() < 128) continue;
      if (i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+')) && compact.size() > 1) continue;
      return std::nullopt;
    }
    bool ok = false;
    const qint64 cents = compact.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return cents;
  }
  compact.replace(QLatin1Char(','), QLatin1Char('.'));
  // A plain decimal number: an optional sign, digits, at most one point, an optional exponent.
  static const auto isNumberChar = [](QChar c) {
    return (c.isDigit() && c.unicode() < 128) || c == QLatin1Char('.') || c == QLatin1Char('-') ||
           c == QLatin1Char('+') || c == QLatin1Char('e') || c == QLatin1Char('E');
  };
  for (const QChar c : compact) {
    if (!isNumberChar(c)) return std::nullopt;
  }
  bool ok = false;
  const double value = compact.toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  // Rounded, not cut off: 0.29 * 100 is slightly below 29 as a double, and a plain cast would give
  // 28.
  const double scaled = std::round(value * 100.0);
  // 2^63 as a double: anything at or beyond it does not fit.
  constexpr double kLimit = 9223372036854775808.0;
  // The lower bound itself is allowed because -2^63 fits into 64 bits while 2^63 does not. Casting
  // a double outside the range would be undefined.
  if (!std::isfinite(scaled) || scaled >= kLimit || scaled < -kLimit) return std::nullopt;
  return static_cast<qint64>(scaled);
}

}  // namespace diz::plugins::tally
