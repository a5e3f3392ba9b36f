/*
 * Turns group cash boxes and expenses into JSON and back, builds and splits their ids, and reads
 * and prints money amounts. Boxes take a detour through the framework's SpaceBoard fields in both
 * directions, while expenses are read key by key here, with a default and a log line for a value
 * of the wrong type. Amounts are handled as integer cents throughout: text is parsed digit by
 * digit and printed from an unsigned magnitude, so no floating point touches the money.
 */
#include "plugins/group_cash/group_cash_records.h"

#include "base/text.h"
#include "log/dev_log.h"
#include "plugins/framework/boards/space_boards.h"
#include "plugins/framework/history/record_times.h"

#include <QSet>

#include <limits>

namespace diz::plugins::group_cash {

namespace {

// One line per expense and key for the run.
void noteWrongType(const QString& id, const char* key) {
  // Static, so the set outlives the call: an expense that is read again on every fold logs a bad
  // key once.
  static QSet<QString> noted;
  const QString what = id + QLatin1Char('/') + QString::fromLatin1(key);
  if (noted.contains(what)) return;
  noted.insert(what);
  log::devLog(QStringLiteral("Gruppenkasse"), kExpenseType + QLatin1Char('/') + id + QStringLiteral(": \"") +
                                                  QString::fromLatin1(key) +
                                                  QStringLiteral("\" hat einen anderen Typ — Vorgabe genommen"));
}

// A missing key falls back silently; a key that is present with a non-string value, JSON null
// included, falls back with a log line.
QString expenseText(const QString& id, const Json& content, const char* key, const QString& fallback) {
  const auto found = content.find(key);
  if (found == content.end()) return fallback;
  if (!found->is_string()) {
    noteWrongType(id, key);
    return fallback;
  }
  return toQString(found->get<std::string>());
}

// Mirror of fromSpaceBoard. A new box field has to be copied in both, or it gets lost on writing
// (here) or on reading (there).
SpaceBoard asSpaceBoard(const GroupCashBox& box) {
  SpaceBoard board;
  board.id = box.id;
  board.name = box.name;
  board.targetType = box.targetType;
  board.targetId = box.targetId;
  board.currency = box.currency;
  board.settled = box.settled;
  board.settledAtMicros = box.settledAtMicros;
  board.order = box.order;
  board.customMembers = box.customMembers;
  return board;
}

}  // namespace

GroupCashBox GroupCashBox::fromState(const QString& id, const Json& content) {
  return fromSpaceBoard(groupCashBoxFields(id, content));
}

GroupCashBox GroupCashBox::fromSpaceBoard(const SpaceBoard& fields) {
  GroupCashBox box;
  box.id = fields.id;
  box.name = fields.name;
  box.targetType = fields.targetType;
  box.targetId = fields.targetId;
  box.currency = fields.currency;
  box.settled = fields.settled;
  box.settledAtMicros = fields.settledAtMicros;
  box.order = fields.order;
  box.customMembers = fields.customMembers;
  return box;
}

Json GroupCashBox::toJson() const { return groupCashBoxJson(asSpaceBoard(*this)); }

// The nested optional separates "leave the time" (outer empty) from "set it to this" (outer
// filled), where the inner one may itself be empty to clear the time.
GroupCashBox GroupCashBox::copyWith(std::optional<bool> newSettled,
                                    std::optional<std::optional<qint64>> newSettledAtMicros,
                                    std::optional<QMap<QString, QString>> newCustomMembers) const {
  GroupCashBox copy = *this;
  if (newSettled) copy.settled = *newSettled;
  if (newSettledAtMicros) copy.settledAtMicros = *newSettledAtMicros;
  if (newCustomMembers) copy.customMembers = std::move(*newCustomMembers);
  return copy;
}

GroupCashExpense GroupCashExpense::fromState(const QString& id, const Json& content, qint64 nowMicros) {
  GroupCashExpense expense;
  expense.id = id;
  // Set before the early return, so content that is not an object still yields an expense with a
  // time.
  expense.createdAtMicros = nowMicros;
  if (!content.is_object()) return expense;
  expense.boxId = expenseText(id, content, "gruppenkasse_id", QString());
  expense.title = expenseText(id, content, "title", QString());
  if (const auto amount = content.find("amount_cents"); amount != content.end()) {
    // A JSON number above the signed range, such as 9223372036854775808, would turn negative in
    // get<qint64>; it is logged and the amount stays 0. A number with a decimal part, such as
    // 12.5, is no integer and ends the same way.
    if (amount->is_number_integer() &&
        !(amount->is_number_unsigned() && amount->get<quint64>() > quint64(std::numeric_limits<qint64>::max()))) {
      expense.amountCents = amount->get<qint64>();
    } else {
      noteWrongType(id, "amount_cents");
    }
  }
  expense.currency = expenseText(id, content, "currency", QStringLiteral("EUR"));
  expense.paidBy = expenseText(id, content, "paid_by", QString());
  if (const auto split = content.find("split_among"); split != content.end()) {
    if (split->is_array()) {
      for (const Json& person : *split) {
        // A person that is not a string is kept as its JSON text (42 becomes "42"), so the number
        // of people in the split stays as written.
        expense.splitAmong.append(person.is_string() ? toQString(person.get<std::string>()) : toQString(person.dump()));
      }
    } else {
      noteWrongType(id, "split_among");
    }
  }
  expense.createdBy = expenseText(id, content, "created_by", QString());
  if (const auto at = content.find("created_at"); at != content.end()) {
    if (at->is_string()) {
      expense.createdAtMicros = isoTextMicros(toQString(at->get<std::string>())).value_or(nowMicros);
    } else {
      noteWrongType(id, "created_at");
    }
  }
  return expense;
}

Json GroupCashExpense::toJson() const {
  Json json = Json::object();
  json["gruppenkasse_id"] = toStdString(boxId);
  json["title"] = toStdString(title);
  json["amount_cents"] = amountCents;
  json["currency"] = toStdString(currency);
  json["paid_by"] = toStdString(paidBy);
  // Created as an array up front, so an empty split is written as [] and not as null.
  Json split = Json::array();
  for (const QString& person : splitAmong) split.push_back(toStdString(person));
  json["split_among"] = std::move(split);
  json["created_by"] = toStdString(createdBy);
  json["created_at"] = toStdString(utcMicrosText(createdAtMicros));
  return json;
}

GroupCashExpense GroupCashExpense::copyWith(QString newTitle, qint64 newAmountCents, QString newPaidBy,
                                            QStringList newSplitAmong) const {
  GroupCashExpense copy = *this;
  copy.title = std::move(newTitle);
  copy.amountCents = newAmountCents;
  copy.paidBy = std::move(newPaidBy);
  copy.splitAmong = std::move(newSplitAmong);
  return copy;
}

std::optional<QString> expenseIdOfStateKey(const QString& stateKey, const QString& boxId) {
  const qsizetype underscore = stateKey.indexOf(QLatin1Char('_'));
  if (underscore < 0) return std::nullopt;
  const QString prefix = boxId + QLatin1Char('_');
  // The full box id is tried first because it may contain "_" itself: with box "a_b" the key
  // "a_b_7" gives "7", while cutting at the first "_" would give "b_7".
  if (!boxId.isEmpty() && stateKey.startsWith(prefix)) return stateKey.mid(prefix.size());
  return stateKey.mid(underscore + 1);
}

QString expenseStateKey(const GroupCashExpense& expense) { return expense.boxId + QLatin1Char('_') + expense.id; }

Json timelineRecordContent(const QString& id, const Json& recordJson) {
  Json content = Json::object();
  content["id"] = toStdString(id);
  // Runs after "id" is set, so an "id" key inside the record would replace the given one.
  // GroupCashExpense::toJson leaves it out for that reason to hold.
  for (auto it = recordJson.begin(); it != recordJson.end(); ++it) content[it.key()] = it.value();
  return content;
}

QString newGuestId(qint64 nowMicros) { return kGuestPrefix + QString::number(nowMicros, 36); }

QString groupCashCurrencySymbol(const QString& code) {
  if (code == u"EUR") return QStringLiteral("€");
  if (code == u"USD") return QStringLiteral("$");
  if (code == u"GBP") return QStringLiteral("£");
  if (code == u"CHF") return QStringLiteral("CHF");
  if (code == u"JPY") return QStringLiteral("¥");
  if (code == u"SEK" || code == u"NOK" || code == u"DKK") return QStringLiteral("kr");
  return code;
}

QString formatGroupCashAmount(qint64 cents, const QString& currencyCode) {
  const QString symbol = groupCashCurrencySymbol(currencyCode);
  const bool negative = cents < 0;
  // The magnitude without overflow for the smallest value.
  const quint64 magnitude = negative ? quint64(0) - quint64(cents) : quint64(cents);
  const QString sign = negative ? QStringLiteral("-") : QString();
  if (currencyCode == u"JPY") {
    // 149 cents give 1 unit and 150 give 2. An amount of -30 rounds to 0 and drops its sign below,
    // so "-0" is not shown.
    const quint64 units = magnitude / 100 + (magnitude % 100 >= 50 ? 1 : 0);
    return (units == 0 ? QString() : sign) + QString::number(units) + QLatin1Char(' ') + symbol;
  }
  return sign + QString::number(magnitude / 100) + QLatin1Char(',') +
         QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0')) + QLatin1Char(' ') + symbol;
}

std::optional<qint64> parseGroupCashAmount(const QString& text) {
  QString typed = text.trimmed();
  // Comma and point become one separator, which rules out grouping: "1.234,56" turns into
  // "1.234.56", whose fraction "234.56" fails the digit check.
  typed.replace(QLatin1Char(','), QLatin1Char('.'));
  bool negative = false;
  qsizetype at = 0;
  if (typed.startsWith(QLatin1Char('-'))) {
    negative = true;
    at = 1;
  }
  const qsizetype point = typed.indexOf(QLatin1Char('.'), at);
  const QString whole = typed.mid(at, point < 0 ? -1 : point - at);
  const QString fraction = point < 0 ? QString() : typed.mid(point + 1);
  // One side may be empty but not both: "5," is 500 cents and ",5" is 50, while "", "-" and ","
  // are refused.
  if (whole.isEmpty() && fraction.isEmpty()) return std::nullopt;
  const auto digitsOnly = [](const QString& part) {
    // ASCII digits only, since the code below gets each value by subtracting u'0'; QChar::isDigit
    // would let digits of other scripts through.
    return std::all_of(part.cbegin(), part.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
  };
  if (!digitsOnly(whole) || !digitsOnly(fraction)) return std::nullopt;
  // Cents in magnitude, checked against the range of the sign.
  const quint64 limit =
      negative ? quint64(std::numeric_limits<qint64>::max()) + 1 : quint64(std::numeric_limits<qint64>::max());
  quint64 cents = 0;
  const auto push = [&cents, limit](int digit) {
    // Tests before multiplying, so that cents * 10 + digit can neither wrap nor pass the limit.
    if (cents > (limit - quint64(digit)) / 10) return false;
    cents = cents * 10 + quint64(digit);
    return true;
  };
  for (const QChar c : whole) {
    if (!push(c.unicode() - u'0')) return std::nullopt;
  }
  // Pushes exactly two decimals and fills up with zeros: "12,5" pushes 1, 2, 5, 0 and gives 1250.
  for (int i = 0; i < 2; ++i) {
    if (!push(i < fraction.size() ? fraction[i].unicode() - u'0' : 0)) return std::nullopt;
  }
  // Halves away from zero: the third decimal decides.
  if (fraction.size() > 2 && fraction[2] >= u'5') {
    if (cents == limit) return std::nullopt;
    ++cents;
  }
  // The magnitude may be 2^63, which has no positive qint64, so one is taken off before the cast
  // and again after negating: 1250 gives -1249 - 1. Zero is split off because cents - 1 would
  // wrap.
  if (negative) return cents == 0 ? 0 : -qint64(cents - 1) - 1;
  return qint64(cents);
}

}  // namespace diz::plugins::group_cash
