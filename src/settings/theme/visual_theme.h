#pragma once

#include "settings/theme/app_palette.h"
#include "shared/theme.h"

#include <QColor>

#include <optional>

namespace diz::settings {

struct AppTheme;

// What the app root builds the look from on every change of the settings.
struct VisualThemeInput {
  QColor accent;
  // The theme in effect, or none.
  const AppTheme* theme = nullptr;
  // The custom background while it is switched on.
  std::optional<QColor> background;
  // The theme's "is_dark" when one is in effect, else the dark mode setting.
  bool dark = true;
  // The app-wide bubble radius the chosen theme set; none: 18.
  std::optional<double> bubbleRadius;
};

// The palette, then every colour role of the app's look from it: brightness by the linear test
// of the palette's background (above 0.5 is light), the theme's font, its chat background (a
// colour, a gradient, or a picture's address over its colour), bubbles and composer bar, and
// the colours of the controls the app's style draws (app bar, input fields, buttons, list rows,
// dialogs, sheets, switches). Sizes and the colours the palette has no word for stay as `base`.
shared::ThemeValues buildThemeData(const VisualThemeInput& input, const shared::ThemeValues& base = {});
// 0.299 r + 0.587 g + 0.114 b above 0.5.
bool isLightBackground(const QColor& background);

}  // namespace diz::settings
