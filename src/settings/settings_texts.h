#pragma once

#include <QString>
#include <QVariantMap>

#include <array>

namespace diz::settings {

// The settings screens' texts in the current language: picked from their inline language maps
// (de, en, nl, fr, es, it, pt) or translated from the German source.
QString pickText(const std::array<const char16_t*, 7>& texts);

// The main settings screen's row titles, subtitles and section headers by name.
QVariantMap settingsScreenTexts();
// The theme notice and the locked rows' snack bar: the theme's display name inside it.
QString themeNoticeText(const QString& themeName);
// "Kein Design" and the language picker's, sheet's and colour sheets' labels.
QString labelNoTheme();
QString labelThemes();
QString noThemeHint(const QString& name);
QString labelAccentColor();
QString labelBackgroundColor();
QString labelPresets();
QString labelCustomColor();
QString labelHue();
QString labelSaturation();
QString labelBrightness();
QString labelReset();
QString labelChatBackground();
QString labelChooseFromGallery();
QString labelRemoveBackground();
QString labelDesignAction();

}  // namespace diz::settings
