// The translation helper and the icon glyphs that screens draw.

#include "ui/i18n.h"
#include "elements/material_icons.h"
#include "language_scope.h"
#include "plugins/agenda/agenda_texts.h"
#include "plugins/calendar/calendar_texts.h"
#include "plugins/club/club_texts.h"
#include "plugins/education/education_texts.h"
#include "plugins/expense_report/expense_report_texts.h"
#include "plugins/fieldservice/fieldservice_texts.h"
#include "plugins/gallery/gallery_texts.h"
#include "plugins/group_cash/group_cash_texts.h"
#include "plugins/kanban/kanban_texts.h"
#include "plugins/lists/list_texts.h"
#include "plugins/notes/notes_texts.h"
#include "plugins/office/office_texts.h"
#include "plugins/score_counter/score_counter_texts.h"
#include "plugins/shifts/shifts_texts.h"
#include "plugins/sprint/sprint_texts.h"
#include "plugins/sprint/sprint_time_texts.h"
#include "plugins/tally/tally_texts.h"
#include "plugins/timetracking/timetracking_texts.h"
#include "plugins/travel/travel_texts.h"
#include "plugins/wiki/wiki_texts.h"
#include "ui/app_language.h"
#include "ui/translation_table.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace diz::elements;
using namespace diz::ui;
using diz::testing::LanguageScope;

namespace {

// Checks translation lookup, placeholder filling, language codes and icon glyphs, partly with
// tables of expected texts and partly by reading the app's own QML and C++ sources under
// VYNORA_SOURCE_DIR. The plugin blocks join the shared translation table during static
// initialisation, before gtest runs a test, so the tests see one filled table. Two tests scan the
// sources with regular expressions, so a text added to a screen without its translations fails
// here and not first in the running app. Tests that depend on the language set it through a
// LanguageScope.
QString u16(const char16_t* text) { return QString::fromUtf16(text); }

// The table as the running app holds it: the plugin families' blocks from their folders join it
// at start, through their registration.
[[maybe_unused]] const bool kFamilyTexts = [] {
  // A plugin family with blocks of its own needs its entry here as well as its registration in the
  // app. Without it, the keys found only in those blocks are reported as missing by
  // EveryTextTheAppTranslatesHasItsRow.
  for (const QList<TranslationBlock>& family : {diz::agenda::agendaTexts(),
                                                diz::club::clubTexts(),
                                                diz::education::educationTexts(),
                                                diz::fieldservice::fieldServiceTexts(),
                                                diz::office::officeTexts(),
                                                diz::shifts::shiftTexts(),
                                                diz::timetracking::timeTrackingTexts(),
                                                diz::plugins::lists::listTexts(),
                                                diz::plugins::group_cash::groupCashTexts(),
                                                diz::plugins::score_counter::scoreCounterTexts(),
                                                diz::plugins::tally::tallyTexts(),
                                                diz::plugins::expense_report::expenseReportTexts(),
                                                diz::plugins::calendar::calendarTexts(),
                                                diz::notes::notesTexts(),
                                                diz::plugins::travel::travelTexts(),
                                                diz::plugins::wiki::wikiTexts(),
                                                diz::plugins::gallery::galleryTexts(),
                                                diz::sprint::sprintTexts(),
                                                diz::sprint::sprintTimeTexts(),
                                                diz::kanban::kanbanTexts()}) {
    for (const TranslationBlock& block : family) addTranslations(block);
  }
  // The value itself means nothing; it gives the lambda something to initialise, which is what
  // makes it run before main.
  return true;
}();

TEST(I18n, ReturnsTheGermanSourceWithPlaceholdersFilled) {
  // German is the language of the keys, so the result is the source text itself and the cases show
  // the filling alone.
  const LanguageScope german(AppLanguage::german);
  struct Case {
    QString source;
    QVariantMap params;
    QString expected;
  };
  // Values may be numbers as well as text: 3 and 10 turn "{anzahl} von {gesamt}" into "3 von 10".
  // A placeholder that occurs twice is filled both times.
  const Case cases[] = {
      {QStringLiteral("Erneut versuchen"), {}, QStringLiteral("Erneut versuchen")},
      {QStringLiteral("Hallo {name}!"),
       {{QStringLiteral("name"), QStringLiteral("Anna")}},
       QStringLiteral("Hallo Anna!")},
      {QStringLiteral("{anzahl} von {gesamt}"),
       {{QStringLiteral("anzahl"), 3}, {QStringLiteral("gesamt"), 10}},
       QStringLiteral("3 von 10")},
      {QStringLiteral("{a}{a}"), {{QStringLiteral("a"), QStringLiteral("x")}}, QStringLiteral("xx")},
      // Unknown placeholders and lone braces stay as they are.
      {QStringLiteral("{unbekannt} und {name"),
       {{QStringLiteral("name"), QStringLiteral("Anna")}},
       QStringLiteral("{unbekannt} und {name")},
      // A filled-in value is not searched for placeholders again.
      {QStringLiteral("{a} {b}"),
       {{QStringLiteral("a"), QStringLiteral("{b}")}, {QStringLiteral("b"), QStringLiteral("B")}},
       QStringLiteral("{b} B")},
  };
  for (const Case& c : cases) {
    // Compared as std::string, which gtest prints as readable text when a case fails.
    EXPECT_EQ(I18n::translate(c.source, c.params).toStdString(), c.expected.toStdString());
  }
  // The same filling through the member function, the form that QML calls as I18n.t.
  EXPECT_EQ(I18n().t(QStringLiteral("Hallo {name}!"), {{QStringLiteral("name"), QStringLiteral("Bo")}}),
            QStringLiteral("Hallo Bo!"));
}

TEST(I18n, TranslatesIntoTheCurrentLanguage) {
  struct Case {
    AppLanguage language;
    QString source;
    QVariantMap params;
    QString expected;
  };
  // Shared by the three page cases, so that only the language differs between them.
  const QVariantMap pages{{QStringLiteral("n"), 2}, {QStringLiteral("m"), 5}};
  // The key is the pattern with its placeholders, not the filled text: "Seite {n} von {m}" is
  // looked up first, gives "Page {n} of {m}" in English, and only then do 2 and 5 go in.
  const Case cases[] = {
      {AppLanguage::german, u16(u"Seite {n} von {m}"), pages, u16(u"Seite 2 von 5")},
      {AppLanguage::english, u16(u"Seite {n} von {m}"), pages, u16(u"Page 2 of 5")},
      {AppLanguage::french, u16(u"Seite {n} von {m}"), pages, u16(u"Page 2 sur 5")},
      {AppLanguage::english, u16(u"Agenda verschieben"), {}, u16(u"Move agenda")},
      {AppLanguage::french, u16(u"Agenda verschieben"), {}, u16(u"Déplacer l’agenda")},
      {AppLanguage::french,
       u16(u"Gespeichert: {ort}"),
       {{QStringLiteral("ort"), QStringLiteral("/tmp")}},
       u16(u"Enregistré : /tmp")},
      {AppLanguage::english,
       u16(u"{n} von {m} geliefert · noch {k} offen"),
       {{QStringLiteral("n"), 1}, {QStringLiteral("m"), 3}, {QStringLiteral("k"), 2}},
       u16(u"1 of 3 delivered · 2 still open")},
      {AppLanguage::french, u16(u"Vier gewinnt"), {}, u16(u"Quatre en ligne")},
      {AppLanguage::english, u16(u"Abbrechen"), {}, u16(u"Cancel")},
      {AppLanguage::dutch, u16(u"Abbrechen"), {}, u16(u"Annuleren")},
      {AppLanguage::spanish, u16(u"Erneut versuchen"), {}, u16(u"Reintentar")},
      {AppLanguage::italian, u16(u"Sicherheitsfehler"), {}, u16(u"Errore di sicurezza")},
      {AppLanguage::portuguese, u16(u"Start fehlgeschlagen"), {}, u16(u"Falha ao iniciar")},
      {AppLanguage::english,
       u16(u"Vorgang abgebrochen — bitte erneut versuchen."),
       {},
       u16(u"Cancelled — please try again.")},
      {AppLanguage::english,
       u16(u"Passkey-Erstellung fehlgeschlagen. Bitte erneut versuchen."),
       {},
       u16(u"Passkey creation failed. Please try again.")},
      // The same in every language.
      {AppLanguage::italian, u16(u"Euro (€)"), {}, u16(u"Euro (€)")},
      // Without values the placeholder stays.
      {AppLanguage::english, u16(u"Seite {n} von {m}"), {}, u16(u"Page {n} of {m}")},
      // Keys match exactly: another dash, case or a trailing blank is another text.
      {AppLanguage::english, u16(u"abbrechen"), {}, u16(u"abbrechen")},
      {AppLanguage::english, u16(u"Abbrechen "), {}, u16(u"Abbrechen ")},
  };
  for (const Case& c : cases) {
    const LanguageScope language(c.language);
    EXPECT_EQ(I18n::translate(c.source, c.params).toStdString(), c.expected.toStdString())
        << languageText(c.language).toStdString();
  }
}

TEST(I18n, ATextOutsideTheTableShowsInGermanInEveryLanguage) {
  for (const AppLanguage language : kAppLanguages) {
    const LanguageScope scope(language);
    // The fallback still fills placeholders, so a missing row costs the translation but not the
    // value.
    EXPECT_EQ(I18n::translate(QStringLiteral("Kein Eintrag {n}"), {{QStringLiteral("n"), 4}}),
              QStringLiteral("Kein Eintrag 4"));
  }
}

TEST(I18n, TheRowOfTheLaterMapWins) {
  const LanguageScope english(AppLanguage::english);
  EXPECT_EQ(I18n::translate(QStringLiteral("Nochmal")), QStringLiteral("Again"));
  EXPECT_EQ(I18n::translate(u16(u"Übernehmen")), QStringLiteral("Apply"));
  // The table is keyed by the German text alone, so two maps with the same key share a single row,
  // whatever each screen means by it. Changing the order in which the maps are joined can
  // therefore change texts on other screens.
  EXPECT_EQ(I18n::translate(QStringLiteral("{n} Punkte"), {{QStringLiteral("n"), 3}}), QStringLiteral("3 items"));
}

TEST(I18n, EveryRowHasAllLanguagesWithTheKeysPlaceholders) {
  // Captures the name between the braces; a group with another brace inside does not count as a
  // placeholder.
  static const QRegularExpression placeholder(QStringLiteral("\\{([^{}]+)\\}"));
  // A set, because a translation may put the placeholders in another order or repeat one.
  const auto namesIn = [](const QString& text) {
    QSet<QString> names;
    for (const QRegularExpressionMatch& m : placeholder.globalMatch(text)) names.insert(m.captured(1));
    return names;
  };
  const QHash<QString, TranslationRow>& table = translationTable();
  // With an empty table the loop below would check nothing and the test would pass.
  ASSERT_FALSE(table.isEmpty());
  for (auto row = table.constBegin(); row != table.constEnd(); ++row) {
    EXPECT_FALSE(row.key().isEmpty());
    // The position in the row stands for the language, in the order of kTranslationCodes, so i
    // names the language in the message too.
    for (std::size_t i = 0; i < row->size(); ++i) {
      const QString& text = row->at(i);
      EXPECT_FALSE(text.isEmpty()) << row.key().toStdString() << " " << kTranslationCodes.at(i);
      // Works in both directions: for "Seite {n} von {m}" a text without {m} fails, and so does
      // one with a name that the key lacks, since that would stay visible on screen.
      EXPECT_EQ(namesIn(text), namesIn(row.key())) << row.key().toStdString() << " " << kTranslationCodes.at(i);
    }
  }
}

// Every text the sources hand to the translation literally, with the files that do.
QMap<QString, QStringList> translatedLiterals() {
  // QML's I18n.t("…"), C++'s I18n::translate(QStringLiteral("…")) and the features' translated(…)
  // and translate(…) helpers.
  static const QRegularExpression patterns[] = {
      QRegularExpression(QStringLiteral(R"re(I18n\.t\("((?:[^"\\]|\\.)*)")re")),
      QRegularExpression(QStringLiteral(R"re(\btranslated?\(QStringLiteral\("((?:[^"\\]|\\.)*)"\))re")),
      QRegularExpression(QStringLiteral(R"re(I18n::translate\(QStringLiteral\("((?:[^"\\]|\\.)*)"\))re")),
  };
  // Keyed by the text, so one used in several files is looked up once and reported with all of
  // them. A file appears once per match, so it can be listed repeatedly.
  QMap<QString, QStringList> found;
  // Headers are not read, and only texts written as one literal inside the call can be found; a
  // key held in a variable stays outside this check.
  QDirIterator files(QStringLiteral(VYNORA_SOURCE_DIR "/src"), {QStringLiteral("*.qml"), QStringLiteral("*.cpp")},
                     QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString path = files.next();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(file.readAll());
    for (const QRegularExpression& pattern : patterns) {
      for (const QRegularExpressionMatch& m : pattern.globalMatch(text)) {
        QString key = m.captured(1);
        // The match holds the text as typed in the source. An escaped quote has to become a plain
        // one to equal the key in the table; other escapes stay as typed.
        key.replace(QStringLiteral("\\\""), QStringLiteral("\""));
        found[key].append(QDir(QStringLiteral(VYNORA_SOURCE_DIR)).relativeFilePath(path));
      }
    }
  }
  return found;
}

TEST(I18n, EveryTextTheAppTranslatesHasItsRow) {
  const QMap<QString, QStringList> literals = translatedLiterals();
  // Guards against a wrong source directory: without any files nothing would be missing and the
  // test would pass.
  ASSERT_GT(literals.size(), 50) << "the sources were not found under " VYNORA_SOURCE_DIR;
  // Collected first and reported together, so one run names each missing text and the files that
  // use it.
  QStringList missing;
  for (auto it = literals.cbegin(); it != literals.cend(); ++it) {
    // An exact lookup, as in the translation itself, so a differing dash, case or blank counts as
    // missing.
    if (!translationTable().contains(it.key()))
      missing.append(it.key() + QStringLiteral(" (") + it.value().join(QStringLiteral(", ")) + QLatin1Char(')'));
  }
  EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

TEST(I18n, EveryInlineLanguageMapOfAScreenHasTheSevenLanguages) {
  // The part between the braces may run over several lines, so maps laid out one language per line
  // are found too.
  static const QRegularExpression pick(QStringLiteral(R"re(I18n\.pick\(\{([^}]*)\}\))re"));
  // The colon after the quotes makes it a key; a text that happens to be "de" is not counted.
  static const QRegularExpression code(QStringLiteral(R"re("(de|en|nl|fr|es|it|pt)"\s*:)re"));
  QStringList incomplete;
  int maps = 0;
  QDirIterator files(QStringLiteral(VYNORA_SOURCE_DIR "/src"), {QStringLiteral("*.qml")}, QDir::Files,
                     QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString path = files.next();
    QFile file(path);
    // A screen that cannot be read ends the test, since its maps would otherwise go unchecked.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QString text = QString::fromUtf8(file.readAll());
    for (const QRegularExpressionMatch& m : pick.globalMatch(text)) {
      ++maps;
      QSet<QString> codes;
      for (const QRegularExpressionMatch& c : code.globalMatch(m.captured(1))) codes.insert(c.captured(1));
      // Codes are held in a set, so a repeated one does not hide a gap: "de" twice and no "pt"
      // gives six.
      if (codes.size() != 7)
        incomplete.append(QFileInfo(path).fileName() + QStringLiteral(": ") + m.captured(0).simplified());
    }
  }
  // Proves that the scan found maps at all; an empty list of incomplete ones says nothing without
  // it.
  EXPECT_GT(maps, 0);
  EXPECT_TRUE(incomplete.isEmpty()) << incomplete.join(QLatin1Char('\n')).toStdString();
}

TEST(I18n, PickLocalizedTakesTheCurrentLanguageThenEnglish) {
  // The Spanish and English texts are the same word, so a Spanish case could not tell a direct hit
  // from the fallback.
  const QVariantMap full{
      {QStringLiteral("de"), QStringLiteral("Fehler")}, {QStringLiteral("en"), QStringLiteral("Error")},
      {QStringLiteral("nl"), QStringLiteral("Fout")},   {QStringLiteral("fr"), QStringLiteral("Erreur")},
      {QStringLiteral("es"), QStringLiteral("Error")},  {QStringLiteral("it"), QStringLiteral("Errore")},
      {QStringLiteral("pt"), QStringLiteral("Erro")}};
  const QVariantMap withoutFrench{{QStringLiteral("de"), QStringLiteral("Fehler")},
                                  {QStringLiteral("en"), QStringLiteral("Error")}};
  // Here the English fallback is absent as well.
  const QVariantMap withoutEither{{QStringLiteral("de"), QStringLiteral("Fehler")}};
  struct Case {
    AppLanguage language;
    // Points to one of the three maps above, which outlive the table of cases.
    const QVariantMap* map;
    QString expected;
  };
  // The order is the current language, then English, then nothing. German is no fallback here:
  // with only "de" present, French gets an empty text. This differs from translate, which shows
  // the German source when it has no row.
  const Case cases[] = {
      {AppLanguage::german, &full, QStringLiteral("Fehler")},
      {AppLanguage::dutch, &full, QStringLiteral("Fout")},
      {AppLanguage::italian, &full, QStringLiteral("Errore")},
      {AppLanguage::french, &withoutFrench, QStringLiteral("Error")},
      {AppLanguage::french, &withoutEither, QString()},
      {AppLanguage::german, &withoutEither, QStringLiteral("Fehler")},
  };
  for (const Case& c : cases) {
    const LanguageScope scope(c.language);
    EXPECT_EQ(I18n::pickLocalized(*c.map), c.expected) << languageText(c.language).toStdString();
    // The member form that QML calls has to give the same answer as the static one.
    EXPECT_EQ(I18n().pick(*c.map), c.expected);
  }
}

TEST(AppLanguage, CodesLabelsAndFlagsInTheListsOrder) {
  struct Case {
    AppLanguage language;
    const char* code;
    const char16_t* label;
    const char* text;
  };
  // Must stand in the order of kAppLanguages, because the loop compares the two position by
  // position.
  const Case cases[] = {
      {AppLanguage::german, "de", u"Deutsch", "AppLanguage.german"},
      {AppLanguage::english, "en", u"English", "AppLanguage.english"},
      {AppLanguage::dutch, "nl", u"Nederlands", "AppLanguage.dutch"},
      {AppLanguage::french, "fr", u"Français", "AppLanguage.french"},
      {AppLanguage::spanish, "es", u"Español", "AppLanguage.spanish"},
      {AppLanguage::italian, "it", u"Italiano", "AppLanguage.italian"},
      {AppLanguage::portuguese, "pt", u"Português", "AppLanguage.portuguese"},
  };
  // An assertion, not an expectation: the loop indexes cases by the length of kAppLanguages and
  // would read past the end if that list were longer.
  ASSERT_EQ(std::size(cases), kAppLanguages.size());
  for (std::size_t i = 0; i < kAppLanguages.size(); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(kAppLanguages.at(i), c.language);
    EXPECT_EQ(languageCode(c.language), QLatin1String(c.code));
    EXPECT_EQ(languageLabel(c.language), u16(c.label));
    EXPECT_EQ(languageText(c.language), QLatin1String(c.text));
    // Closes the circle: each code leads back to the language it came from.
    EXPECT_EQ(languageFromCode(QLatin1String(c.code)), c.language);
  }
  EXPECT_EQ(languageFlag(AppLanguage::german), u16(u"🇩🇪"));
  // Portuguese carries the flag of Brazil, although its code is the plain "pt" without a country.
  EXPECT_EQ(languageFlag(AppLanguage::portuguese), u16(u"🇧🇷"));
  // An unknown or empty code gives English, not German, although German is the language of the
  // source texts.
  EXPECT_EQ(languageFromCode(QStringLiteral("ja")), AppLanguage::english);
  EXPECT_EQ(languageFromCode(QString()), AppLanguage::english);
}

TEST(AppLanguage, TheDefaultIsTheSystemsLanguageWhenItIsOneOfTheSeven) {
  // The country after the underscore plays no part: pt_BR gives pt and fr_CA gives fr, without a
  // variant of their own.
  EXPECT_EQ(defaultLanguageCode(QStringLiteral("de_DE")), QStringLiteral("de"));
  EXPECT_EQ(defaultLanguageCode(QStringLiteral("pt_BR")), QStringLiteral("pt"));
  EXPECT_EQ(defaultLanguageCode(QStringLiteral("fr_CA")), QStringLiteral("fr"));
  EXPECT_EQ(defaultLanguageCode(QStringLiteral("ja_JP")), QStringLiteral("en"));
  // A locale name without an underscore that is none of the seven codes ends at English too.
  EXPECT_EQ(defaultLanguageCode(QStringLiteral("C")), QStringLiteral("en"));
}

TEST(MaterialIcons, MapsTheAppsCodePointsToTheBundledFont) {
  struct Case {
    int appCodePoint;
    // A char32_t, because QString::fromUcs4 reads from a pointer to that type; the length 1 makes
    // it a single character.
    char32_t fontCodePoint;
  };
  // The app's code points are not the font's: 0xE238 must be drawn with 0xE001. The last case has
  // the same number on both sides, so a mapping that shifted each code point would fail on it.
  for (const Case c : {Case{0xE238, 0xE001}, Case{0xE6EB, 0xE648}, Case{0xE3B1, 0xE899}, Case{0xE5CD, 0xE5CD}}) {
    // The message prints the code point in hexadecimal, the form used in the cases.
    EXPECT_EQ(MaterialIcons::glyph(c.appCodePoint), QString::fromUcs4(&c.fontCodePoint, 1))
        << std::hex << c.appCodePoint;
  }
}

}  // namespace
