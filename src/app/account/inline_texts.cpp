/*
 * Chooses between a German and an English text given in the code, through the app's language pick.
 */
#include "app/account/inline_texts.h"

#include "app/i18n.h"

namespace diz::app {

QString inlineText(const char16_t* german, const char16_t* english) {
  return I18n::pickLocalized(QVariantMap{{QStringLiteral("de"), QString::fromUtf16(german)},
                                         {QStringLiteral("en"), QString::fromUtf16(english)}});
}

}  // namespace diz::app
