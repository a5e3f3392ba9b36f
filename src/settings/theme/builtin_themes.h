#pragma once

#include "settings/theme/app_theme.h"

#include <QList>

namespace diz::settings {

// The five themes the app carries, in the order the start registers them: "bundled_dark_default",
// "bundled_midnight_blue", "bundled_warm_sunset", "bundled_glossy_white",
// "bundled_high_contrast_black".
QList<AppTheme> builtinThemes();

class ThemeStore;
// Registers them once: a store that holds them already (a second start of the app) keeps what
// it has, so a manifest theme that replaced one of them stays.
void registerBuiltinThemes(ThemeStore& store);

}  // namespace diz::settings
