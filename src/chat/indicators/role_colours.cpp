/*
 * Holds the palette for role colours, reads hex text into a colour and does the arithmetic of a
 * slider, all without state.
 */
#include "chat/indicators/role_colours.h"

#include <algorithm>

namespace diz::chat {

namespace {

const QColor kFallbackColour{0x72, 0x89, 0xDA};

}  // namespace

QStringList roleColourChoices() {
  return {QStringLiteral("#E74C3C"), QStringLiteral("#2ECC71"), QStringLiteral("#3498DB"), QStringLiteral("#9B59B6"),
          QStringLiteral("#E67E22"), QStringLiteral("#E91E63"), QStringLiteral("#00BCD4"), QStringLiteral("#F1C40F"),
          QStringLiteral("#795548"), QStringLiteral("#95A5A6")};
}

QColor parseSolidHexColour(const QString& text) {
  QString digits = text;
  digits.remove(QLatin1Char('#'));
  if (digits.size() == 3) {
    // "#abc" means "#aabbcc"; read as one number it would lose its alpha and vanish.
    QString doubled;
    for (const QChar digit : digits) doubled.append(digit).append(digit);
    digits = doubled;
  }
  if (digits.isEmpty()) return kFallbackColour;
  bool ok = false;
  // Eight digits become ten here, hence the 64-bit value: "80112233" is read as 0xFF80112233, and
  // the mask below cuts the added FF off again, leaving alpha 0x80.
  const quint64 value = (QStringLiteral("FF") + digits).toULongLong(&ok, 16);
  if (!ok) return kFallbackColour;
  const auto argb = static_cast<quint32>(value & 0xFFFFFFFFU);
  return QColor::fromRgba(argb);
}

double gradientSliderValue(double x, double width) {
  if (width <= 0) return 0;
  return std::clamp(x / width, 0.0, 1.0);
}

double gradientSliderThumbX(double value, double width, double thumb) {
  // Width 200 and thumb 20 leave 180, so value 0.5 sits at 90. The floor of 0 also keeps
  // std::clamp's upper bound from falling below its lower one.
  const double free = std::max(0.0, width - thumb);
  return std::clamp(std::clamp(value, 0.0, 1.0) * free, 0.0, free);
}

}  // namespace diz::chat
