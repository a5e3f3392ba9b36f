/*
 * Turns seven texts ordered by position into a map keyed by language code, from which localized()
 * picks one. The codes must keep the order of LanguageTexts: index 1 becomes "en".
 */
#include "chats/home/home_texts.h"

#include "chats/home/home_services.h"

namespace diz::home {

QVariantMap languageMapOf(const LanguageTexts& texts) {
  static const std::array<const char*, 7> codes{"de", "en", "nl", "fr", "es", "it", "pt"};
  QVariantMap map;
  for (std::size_t i = 0; i < codes.size(); ++i)
    map.insert(QString::fromLatin1(codes[i]), QString::fromUtf16(texts[i]));
  return map;
}

QString inlineText(const LanguageTexts& texts) { return localized(languageMapOf(texts)); }

}  // namespace diz::home
