#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <optional>

namespace diz::ui {

// The seven languages of the app, in the order of the settings screen's list.
enum class AppLanguage { german, english, dutch, french, spanish, italian, portuguese };

inline constexpr std::array<AppLanguage, 7> kAppLanguages = {
    AppLanguage::german,  AppLanguage::english, AppLanguage::dutch,     AppLanguage::french,
    AppLanguage::spanish, AppLanguage::italian, AppLanguage::portuguese};

// Two lowercase letters, the key of every translation: "de", "en", …
QString languageCode(AppLanguage language);
// The language's name in that language ("Deutsch", "Français").
QString languageLabel(AppLanguage language);
QString languageFlag(AppLanguage language);
// "AppLanguage.german"
QString languageText(AppLanguage language);
// An unknown code gives English.
AppLanguage languageFromCode(const QString& code);
// The operating system's language when it is one of the seven, else English; `systemLocaleName`
// is a locale name such as "de_DE" (empty: the system's own).
QString defaultLanguageCode(const QString& systemLocaleName = {});

// The language every text is built in: English until the settings load at start replace it.
AppLanguage currentLanguage();
// A change is announced through LanguageChanges, on which the screens rebuild their texts.
void setCurrentLanguage(AppLanguage language);

class LanguageChanges : public QObject {
  Q_OBJECT

 public:
  static LanguageChanges& instance();

 signals:
  void changed();
};

}  // namespace diz::ui
