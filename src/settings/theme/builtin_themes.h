#pragma once

#include "settings/theme/app_theme.h"

#include <QList>

namespace diz::settings {

// The five themes the app carries, in the order the start registers them: "bundled_dark_default",
// "bundled_midnight_blue", "bundled_warm_sunset", "bundled_glossy_white",
// "bundled_high_contrast_black".
QList<AppTheme> builtinThemes();

}  // namespace diz::settings
