#pragma once

// A typed decimal number read exactly, digit by digit, never through binary floating point:
// "0,285" is 28.5 hundredths and rounds to 29, where 0.285 × 100 as a double gives 28.49….

#include <QString>

#include <optional>

namespace diz::plugins {

// The text trimmed, "," or "." as the one decimal sign, digits on both sides (either side may be
// empty, not both), no sign: the number times 100, rounded half up on the third decimal. None for
// anything else or a value beyond what qint64 holds.
std::optional<qint64> parseDecimalHundredths(const QString& text);

}  // namespace diz::plugins
