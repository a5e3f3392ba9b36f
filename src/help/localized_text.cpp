/*
 * Stores a German text with its translations as a short list of code and text pairs, and picks a
 * wording by searching that list in order. Codes are compared exactly, and the first entry for a
 * code wins if it occurs twice.
 */
#include "help/localized_text.h"

namespace diz::help {

LocalizedText::LocalizedText(const char16_t* german, std::initializer_list<Translation> translations)
    : m_german(QString::fromUtf16(german)) {
  m_translations.reserve(static_cast<qsizetype>(translations.size()));
  for (const Translation& entry : translations) {
    // Both strings are copied, so the object does not depend on the pointers it was built from.
    m_translations.append({QString::fromUtf16(entry.first), QString::fromUtf16(entry.second)});
  }
}

QString LocalizedText::translation(const QString& languageCode) const {
  for (const auto& entry : m_translations) {
    if (entry.first == languageCode) return entry.second;
  }
  // An empty result can also be an entry whose text is empty; hasTranslation() tells the two
  // apart.
  return {};
}

bool LocalizedText::hasTranslation(const QString& languageCode) const {
  for (const auto& entry : m_translations) {
    if (entry.first == languageCode) return true;
  }
  return false;
}

QString LocalizedText::resolve(const QString& languageCode) const {
  if (languageCode == u"de") return m_german;
  for (const auto& entry : m_translations) {
    if (entry.first == languageCode) return entry.second;
  }
  // There is no fallback from a regional code to its language: "en-US" does not match "en" and
  // gives German.
  return m_german;
}

}  // namespace diz::help
