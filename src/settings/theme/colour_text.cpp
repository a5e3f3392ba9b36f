/*
 * Converts colours between text, QColor and hue, saturation and value, and measures their
 * brightness. The functions are pure and keep no state.
 */
#include "settings/theme/colour_text.h"

#include <algorithm>
#include <cmath>

namespace diz::settings {

QColor parseHexColor(const QString& text) {
  QString digits = QString(text).remove(QLatin1Char('#')).trimmed();
  // Short form, each digit doubled: "#38B" becomes "3388BB", and then "FF3388BB" with the opaque
  // alpha in front.
  if (digits.size() == 3) {
    QString doubled;
    for (const QChar c : digits) doubled += QString(2, c);
    digits = doubled;
  }
  if (digits.size() == 6) {
    digits.prepend(QStringLiteral("FF"));
  } else if (digits.size() == 8) {
    // Red, green, blue, alpha: the alpha goes first.
    digits = digits.right(2) + digits.left(6);
  } else {
    return kFallbackColour;
  }
  // After this check only eight ASCII hexadecimal digits are left, which fit a quint32 exactly.
  for (const QChar c : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(c.toLatin1())) || c.unicode() > 0x7F) return kFallbackColour;
  }
  bool ok = false;
  const quint32 argb = digits.toUInt(&ok, 16);
  if (!ok) return kFallbackColour;
  return QColor::fromRgba(argb);
}

QString colorToHexText(const QColor& colour) {
  const auto channel = [](float fraction) {
    const int byte = static_cast<int>(std::lround(std::clamp(fraction, 0.0f, 1.0f) * 255.0f));
    // Padded to two digits: byte 5 must give "05", as a text of seven digits would make
    // parseHexColor return the fallback.
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0'));
  };
  return (QStringLiteral("#") + channel(colour.redF()) + channel(colour.greenF()) + channel(colour.blueF()) +
          channel(colour.alphaF()))
      .toUpper();
}

// The weights add up to 1, so white gives 1; pure green gives about 0.77 and pure blue about 0.34.
double perceivedBrightness(const QColor& colour) {
  const double r = colour.redF();
  const double g = colour.greenF();
  const double b = colour.blueF();
  return std::clamp(std::sqrt(0.299 * r * r + 0.587 * g * g + 0.114 * b * b), 0.0, 1.0);
}

Hsv colorToHsv(const QColor& colour) {
  const double r = colour.redF();
  const double g = colour.greenF();
  const double b = colour.blueF();
  const double hi = std::max({r, g, b});
  const double lo = std::min({r, g, b});
  const double delta = hi - lo;
  double hue = 0;
  // Greys have no hue and would divide by nearly zero, so they keep hue 0. Example for 2C6BED:
  // blue is highest, delta is 193/255, hue (−63/193 + 4) × 60 ≈ 220, saturation 193/237 ≈ 0.81.
  if (delta > 0.001) {
    if (hi == r) {
      hue = std::fmod((g - b) / delta, 6.0);
      // fmod keeps the sign, so a red that leans to blue comes out negative: FF0080 gives −0.5,
      // then 5.5, about 330 degrees.
      if (hue < 0) hue += 6.0;
      hue *= 60;
    } else if (hi == g) {
      hue = ((b - r) / delta + 2) * 60;
    } else {
      hue = ((r - g) / delta + 4) * 60;
    }
    if (hue < 0) hue += 360;
  }
  return Hsv{hue, hi > 0.001 ? delta / hi : 0.0, hi};
}

QColor colorFromHsv(double hue, double saturation, double value) {
  const double h = std::clamp(hue, 0.0, 360.0);
  const double s = std::clamp(saturation, 0.0, 1.0);
  const double v = std::clamp(value, 0.0, 1.0);
  const double c = v * s;
  // c is the strongest channel and x the second, before m lifts all three. Hue 210 at full
  // saturation and value: x = 0.5, so green is 128 and blue 255.
  const double x = c * (1 - std::abs(std::fmod(h / 60, 2.0) - 1));
  const double m = v - c;
  double r = 0;
  double g = 0;
  double b = 0;
  if (h < 60) {
    r = c, g = x;
  } else if (h < 120) {
    r = x, g = c;
  } else if (h < 180) {
    g = c, b = x;
  } else if (h < 240) {
    g = x, b = c;
  } else if (h < 300) {
    r = x, b = c;
  } else {
    r = c, b = x;
  }
  // std::round rounds half away from zero.
  const auto byte = [m](double channel) { return static_cast<int>(std::round((channel + m) * 255)); };
  return QColor(byte(r), byte(g), byte(b));
}

}  // namespace diz::settings
