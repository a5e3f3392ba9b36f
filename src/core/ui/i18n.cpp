/*
 * Resolves texts to the current language at the moment of the call, either from the translation
 * table, keyed by the German source, or from a map the caller brings. No result is kept, so a text
 * already shown changes only when it is asked for again. Each I18n object passes the app-wide
 * change signal on as its own to prompt that.
 */
#include "ui/i18n.h"

#include "ui/app_language.h"
#include "ui/translation_table.h"

namespace diz::ui {

namespace {

// The table's column of the language; German has none.
int columnOf(AppLanguage language) { return language == AppLanguage::german ? -1 : static_cast<int>(language) - 1; }

}  // namespace

QString I18n::translate(const QString& source, const QVariantMap& params) {
  // English (value 1) reads column 0 and Portuguese (value 6) column 5; German gives -1 and skips
  // the table.
  const int column = columnOf(currentLanguage());
  QString text = source;
  if (column >= 0) {
    const QHash<QString, TranslationRow>& table = translationTable();
    const auto row = table.constFind(source);
    if (row != table.constEnd()) text = row->at(static_cast<std::size_t>(column));
  }
  return fillPlaceholders(text, params);
}

QString I18n::pickLocalized(const QVariantMap& byCode) {
  const auto own = byCode.constFind(diz::ui::languageCode(currentLanguage()));
  if (own != byCode.constEnd()) return own->toString();
  return byCode.value(QStringLiteral("en")).toString();
}

QVariantMap I18n::languageMap(const std::array<const char16_t*, 7>& texts) {
  QVariantMap map;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // The position alone ties a text to its language: the third text is stored under "nl".
    map.insert(diz::ui::languageCode(kAppLanguages.at(i)), QString::fromUtf16(texts.at(i)));
  }
  return map;
}

I18n::I18n(QObject* parent) : QObject(parent) {
  connect(&LanguageChanges::instance(), &LanguageChanges::changed, this, &I18n::languageChanged);
}

QString I18n::languageCode() const { return diz::ui::languageCode(currentLanguage()); }

// With only b = "x", "{a} and {b}" becomes "{a} and x". After an unknown name the search resumes
// one character on, so in "{ {b}" the inner placeholder is still found.
QString I18n::fillPlaceholders(const QString& text, const QVariantMap& params) {
  if (params.isEmpty()) return text;
  QString result;
  result.reserve(text.size());
  qsizetype i = 0;
  while (i < text.size()) {
    const qsizetype open = text.indexOf(QLatin1Char('{'), i);
    if (open < 0) break;
    const qsizetype close = text.indexOf(QLatin1Char('}'), open + 1);
    if (close < 0) break;
    const QString name = text.mid(open + 1, close - open - 1);
    const auto value = params.constFind(name);
    if (value == params.constEnd()) {
      // Not ours to fill: keep the brace and look on behind it.
      result += text.mid(i, open + 1 - i);
      i = open + 1;
      continue;
    }
    result += text.mid(i, open - i) + value->toString();
    i = close + 1;
  }
  result += text.mid(i);
  return result;
}

}  // namespace diz::ui

#include "moc_i18n.cpp"  // NOLINT(bugprone-suspicious-include): moc output
