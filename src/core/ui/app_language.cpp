/*
 * Describes each language through one table read by enumeration value, and holds the current
 * language for the whole process. The accessors go through infoOf and the searches by code go
 * through languageCode, so a new language needs its row at the position of its enumeration value.
 * The current language is stored before the change is signalled, so receivers already read the new
 * one.
 */
#include "ui/app_language.h"

#include <QLocale>

namespace diz::ui {

namespace {

struct LanguageInfo {
  const char* code;
  const char16_t* label;
  const char16_t* flag;
  const char* name;
};

// Indexed by the enumeration's value.
constexpr std::array<LanguageInfo, 7> kInfo = {{
    {"de", u"Deutsch", u"\U0001F1E9\U0001F1EA", "german"},
    {"en", u"English", u"\U0001F1EC\U0001F1E7", "english"},
    {"nl", u"Nederlands", u"\U0001F1F3\U0001F1F1", "dutch"},
    {"fr", u"Français", u"\U0001F1EB\U0001F1F7", "french"},
    {"es", u"Español", u"\U0001F1EA\U0001F1F8", "spanish"},
    {"it", u"Italiano", u"\U0001F1EE\U0001F1F9", "italian"},
    {"pt", u"Português", u"\U0001F1E7\U0001F1F7", "portuguese"},
}};

// at() throws for a value outside the table instead of reading past its end.
const LanguageInfo& infoOf(AppLanguage language) { return kInfo.at(static_cast<std::size_t>(language)); }

AppLanguage g_current = AppLanguage::english;

}  // namespace

QString languageCode(AppLanguage language) { return QString::fromLatin1(infoOf(language).code); }

QString languageLabel(AppLanguage language) { return QString::fromUtf16(infoOf(language).label); }

QString languageFlag(AppLanguage language) { return QString::fromUtf16(infoOf(language).flag); }

QString languageText(AppLanguage language) {
  return QStringLiteral("AppLanguage.") + QString::fromLatin1(infoOf(language).name);
}

// The match is exact and case-sensitive: "DE" or "de_DE" gives English.
AppLanguage languageFromCode(const QString& code) {
  for (const AppLanguage language : kAppLanguages) {
    if (languageCode(language) == code) return language;
  }
  return AppLanguage::english;
}

QString defaultLanguageCode(const QString& systemLocaleName) {
  const QString name = systemLocaleName.isEmpty() ? QLocale::system().name() : systemLocaleName;
  // "de_AT" becomes "de" and is returned; "zh_CN" becomes "zh", matches nothing and ends as "en".
  QString code = name.left(2).toLower();
  for (const AppLanguage language : kAppLanguages) {
    if (languageCode(language) == code) return code;
  }
  return languageCode(AppLanguage::english);
}

AppLanguage currentLanguage() { return g_current; }

void setCurrentLanguage(AppLanguage language) {
  // Setting the same language again signals nothing, so no screen rebuilds needlessly.
  if (g_current == language) return;
  g_current = language;
  emit LanguageChanges::instance().changed();
}

LanguageChanges& LanguageChanges::instance() {
  static LanguageChanges changes;
  return changes;
}

}  // namespace diz::ui

#include "moc_app_language.cpp"  // NOLINT(bugprone-suspicious-include): moc output
