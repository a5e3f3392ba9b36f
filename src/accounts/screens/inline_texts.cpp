/*
 * Puts an inline text into a language map, with two entries or seven, and lets ui::I18n pick the
 * one for the current language.
 */
#include "accounts/screens/inline_texts.h"

#include "ui/i18n.h"

namespace diz::accounts {

QString inlineText(const char16_t* german, const char16_t* english) {
  return ui::I18n::pickLocalized(QVariantMap{{QStringLiteral("de"), QString::fromUtf16(german)},
                                             {QStringLiteral("en"), QString::fromUtf16(english)}});
}

QString inlineText(const std::array<const char16_t*, 7>& texts) {
  return ui::I18n::pickLocalized(ui::I18n::languageMap(texts));
}

}  // namespace diz::accounts
