#pragma once

#include <QColor>

#include <array>
#include <optional>

namespace diz::settings {

struct AppTheme;

// The sixteen colours every screen draws with, one per palette key, in palette order.
struct AppPalette {
  enum Role {
    primary,
    primaryLight,
    primaryDark,
    background,
    secondaryBackground,
    tertiaryBackground,
    cardBackground,
    textPrimary,
    textSecondary,
    textTertiary,
    divider,
    ownMessageColor,
    otherMessageColor,
    errorColor,
    successColor,
    unreadBadgeColor,
  };
  std::array<QColor, 16> colours;

  QColor operator[](Role role) const { return colours.at(role); }
  // The theme's own colour texts replace the derived colours; without a theme it stays.
  AppPalette applyTheme(const AppTheme* theme) const;
  // Channel by channel, alpha included: this + (other − this) × t.
  AppPalette lerp(const AppPalette& other, double t) const;

  bool operator==(const AppPalette&) const = default;
};

// From the accent, the custom background (none: the fixed set of the dark flag) and the dark flag.
AppPalette derivePalette(const QColor& accent, const std::optional<QColor>& background, bool dark);

}  // namespace diz::settings
