/*
 * Turns an accent, an optional custom background and a dark flag into the sixteen colours of a
 * palette. derivePalette fills every role, taking the surfaces from a fixed set or by shifting the
 * custom background's HSV value; applyTheme then lays a theme's own colours over a copy of such a
 * palette, and lerp mixes two finished ones. Each step returns a new palette and leaves its inputs
 * unchanged.
 */
#include "settings/theme/app_palette.h"

#include "settings/theme/app_theme.h"
#include "settings/theme/colour_text.h"

#include <algorithm>

namespace diz::settings {

namespace {

struct FixedSet {
  QRgb background, secondary, tertiary, card, textPrimary, textSecondary, textTertiary, divider, other;
};
constexpr FixedSet kDarkSet{0x0F1621, 0x17212B, 0x1E2C3A, 0x1E2C3A, 0xFFFFFF, 0x8696A0, 0x5C6B73, 0x2B3945, 0x1E2C3A};
constexpr FixedSet kLightSet{0xFFFFFF, 0xF5F5F5, 0xEEEEEE, 0xF0F0F0, 0x1A1A1A, 0x666666, 0x999999, 0xE0E0E0, 0xE8E8E8};

// fromRgb ignores the alpha byte, so the literals here, whose top byte is zero, come out fully
// opaque.
QColor opaque(QRgb rgb) { return QColor::fromRgb(rgb); }

QColor shifted(const Hsv& hsv, double valueShift) {
  return colorFromHsv(hsv.hue, hsv.saturation, std::clamp(hsv.value + valueShift, 0.0, 1.0));
}

}  // namespace

AppPalette derivePalette(const QColor& accent, const std::optional<QColor>& background, bool dark) {
  using P = AppPalette;
  AppPalette palette;
  auto& c = palette.colours;
  const Hsv a = colorToHsv(accent);
  c[P::primary] = accent;
  c[P::primaryLight] =
      colorFromHsv(a.hue, std::clamp(a.saturation - 0.2, 0.0, 1.0), std::clamp(a.value + 0.2, 0.0, 1.0));
  c[P::primaryDark] =
      colorFromHsv(a.hue, std::clamp(a.saturation + 0.1, 0.0, 1.0), std::clamp(a.value - 0.2, 0.0, 1.0));
  c[P::ownMessageColor] = accent;
  c[P::unreadBadgeColor] = accent;
  c[P::errorColor] = opaque(0xCF6679);
  c[P::successColor] = opaque(0x4CAF50);
  if (!background) {
    const FixedSet& set = dark ? kDarkSet : kLightSet;
    c[P::background] = opaque(set.background);
    c[P::secondaryBackground] = opaque(set.secondary);
    c[P::tertiaryBackground] = opaque(set.tertiary);
    c[P::cardBackground] = opaque(set.card);
    c[P::textPrimary] = opaque(set.textPrimary);
    c[P::textSecondary] = opaque(set.textSecondary);
    c[P::textTertiary] = opaque(set.textTertiary);
    c[P::divider] = opaque(set.divider);
    c[P::otherMessageColor] = opaque(set.other);
    return palette;
  }
  c[P::background] = *background;
  const Hsv b = colorToHsv(*background);
  // With a custom background its own brightness picks the branch and the dark flag is not read, so
  // the text colours follow what is really behind them. White (value 1.0) gives surfaces of 0.97,
  // 0.94, 0.96 and 0.92.
  if (perceivedBrightness(*background) > 0.5) {
    c[P::secondaryBackground] = shifted(b, -0.03);
    c[P::tertiaryBackground] = shifted(b, -0.06);
    c[P::cardBackground] = shifted(b, -0.04);
    c[P::otherMessageColor] = shifted(b, -0.08);
    c[P::textPrimary] = opaque(0x1A1A1A);
    c[P::textSecondary] = opaque(0x666666);
    c[P::textTertiary] = opaque(0x999999);
    c[P::divider] = QColor(0, 0, 0, 0x1A);
  } else {
    c[P::secondaryBackground] = shifted(b, 0.05);
    c[P::tertiaryBackground] = shifted(b, 0.08);
    c[P::cardBackground] = shifted(b, 0.06);
    c[P::otherMessageColor] = shifted(b, 0.08);
    c[P::textPrimary] = opaque(0xFFFFFF);
    c[P::textSecondary] = opaque(0x8696A0);
    c[P::textTertiary] = opaque(0x5C6B73);
    c[P::divider] = QColor(255, 255, 255, 0x1A);
  }
  return palette;
}

AppPalette AppPalette::applyTheme(const AppTheme* theme) const {
  if (!theme) return *this;
  AppPalette out = *this;
  // One index serves both arrays, so kPaletteKeys and Role must keep the same order. A key the
  // theme leaves unset keeps the derived colour.
  for (std::size_t i = 0; i < kPaletteKeys.size(); ++i) {
    if (const std::optional<QString>& text = theme->colours.at(i)) out.colours.at(i) = parseHexColor(*text);
  }
  return out;
}

AppPalette AppPalette::lerp(const AppPalette& other, double t) const {
  AppPalette out;
  // t is not clamped here; at 0.5 a channel going from 0.2 to 0.6 becomes 0.4.
  const auto mix = [t](float from, float to) { return from + (to - from) * static_cast<float>(t); };
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const QColor& a = colours.at(i);
    const QColor& b = other.colours.at(i);
    out.colours.at(i) = QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()),
                                         mix(a.blueF(), b.blueF()), mix(a.alphaF(), b.alphaF()));
  }
  return out;
}

}  // namespace diz::settings
