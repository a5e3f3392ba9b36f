#pragma once

// The club's one reader of a typed money amount and the field text it starts from. A German text:
// "." separates thousands, "," the cents; further decimals are dropped.

#include <QString>

#include <optional>

namespace diz::club {

// Integer cents of the text; none when it is empty or no amount ("1,2,3", letters, a number too
// large for cents). "12,5" gives 1250, "1.234,56" 123456, "-0,50" -50, "12,345" 1234.
std::optional<qint64> parseMoneyText(const QString& text);

// The cents as a field shows them: units, "," and exactly two decimals, no thousands separators
// (12345 gives "123,45", -1250 "-12,50").
QString moneyFieldText(qint64 cents);

}  // namespace diz::club
