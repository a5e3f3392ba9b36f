/*
 * Finds a text by its name, the first match winning, and turns its translations into a map keyed
 * by language code.
 */
#include "chat/view/inline_texts.h"

namespace diz::chatview {

namespace {

// Index i names byLanguage[i], so both must keep one order: index 2 is "nl" and the third text.
constexpr std::array<const char*, 7> kCodes = {"de", "en", "nl", "fr", "es", "it", "pt"};

}  // namespace

QVariantMap inlineTextMap(std::span<const InlineText> texts, const QString& name) {
  for (const InlineText& text : texts) {
    if (name != QLatin1String(text.name)) continue;
    QVariantMap byCode;
    for (std::size_t i = 0; i < kCodes.size(); ++i) {
      byCode.insert(QLatin1String(kCodes.at(i)), QString::fromUtf16(text.byLanguage.at(i)));
    }
    return byCode;
  }
  return {};
}

}  // namespace diz::chatview
