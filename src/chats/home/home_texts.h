#pragma once

// The home screens' inline language maps: German, English, Dutch, French, Spanish, Italian and
// Portuguese, in this order.

#include <QString>
#include <QVariantMap>

#include <array>

namespace diz::home {

using LanguageTexts = std::array<const char16_t*, 7>;

QVariantMap languageMapOf(const LanguageTexts& texts);
// The text of the current language (through the installed services).
QString inlineText(const LanguageTexts& texts);

}  // namespace diz::home
