#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <initializer_list>
#include <utility>

namespace diz::help {

// A built-in text that carries its own translations: the German wording, always there, and the
// wordings of other languages by their code, any of which may be missing.
class LocalizedText {
 public:
  using Translation = std::pair<const char16_t*, const char16_t*>;

  LocalizedText() = default;
  // The form the built-in tables write: the German text, then (code, text) pairs.
  LocalizedText(const char16_t* german, std::initializer_list<Translation> translations = {});

  const QString& german() const { return m_german; }
  // The translation for a code; empty when there is none.
  QString translation(const QString& languageCode) const;
  bool hasTranslation(const QString& languageCode) const;

  // German for "de" (whatever the map holds for it), else the code's translation, else German.
  // Unlike an inline language map, it never falls back to English.
  QString resolve(const QString& languageCode) const;

  friend bool operator==(const LocalizedText&, const LocalizedText&) = default;

 private:
  QString m_german;
  QList<QPair<QString, QString>> m_translations;
};

}  // namespace diz::help
