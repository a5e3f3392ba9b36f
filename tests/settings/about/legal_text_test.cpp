// The legal texts' markdown subset and link highlighting, their assets by language, and the
// licence lists generated at build time.
#include "settings/about/legal_text.h"

#include "log/debug_log.h"
#include "ui/i18n.h"

#include <QTest>

#include <gtest/gtest.h>

namespace diz::about {
namespace {

// This is an ordinary function call, despite looking like the literal prefix. Dropping the
// parentheses would turn the text into a UTF-8 literal and no longer produce a QString.
QString u8(const char* text) { return QString::fromUtf8(text); }

// A marker counts only at the very start of a line and with a space after it. So "#Kein Titel" and
// the indented " - eingerückt" become paragraphs that keep their characters, while a real bullet
// swaps "- " for "• ". The line of three spaces counts as blank.
TEST(LegalMarkdown, EachLineIsOneBlockByHowItBegins) {
  using K = LegalBlock::Kind;
  const QList<LegalBlock> blocks = parseLegalMarkdown(
      u8("# Impressum\n\n## Kontakt\n- E-Mail: a@b.de\n - eingerückt\n   \n#Kein Titel\n##Kein Kopf\nText"));
  const QList<LegalBlock> expected = {
      {K::Title, u8("Impressum")},         {K::Heading, u8("Kontakt")},       {K::Bullet, u8("• E-Mail: a@b.de")},
      {K::Paragraph, u8(" - eingerückt")}, {K::Paragraph, u8("#Kein Titel")}, {K::Paragraph, u8("##Kein Kopf")},
      {K::Paragraph, u8("Text")},
  };
  EXPECT_EQ(blocks, expected) << "blank lines give no block";
}

// The pattern is greedy at the edges: a telephone number takes the space behind it along, and a
// web address runs to the next whitespace, comma included. "+49 12" is too short to count as a
// number.
TEST(LegalMarkdown, TheLinkPatternFindsAddressesMailAndTelephoneNumbers) {
  struct Case {
    const char* text;
    QStringList found;
  };
  const Case cases[] = {
      {"Schreib an info@vynora.example oder ruf +49 30 1234567 an.",
       {u8("info@vynora.example"), u8("+49 30 1234567 ")}},
      {"Kurz +49 12 an", {}},
      {"Siehe https://vynora.example/a, dann weiter", {u8("https://vynora.example/a,")}},
      {"http://x.y und https://z", {u8("http://x.y"), u8("https://z")}},
      {"nichts hier", {}},
  };
  for (const Case& c : cases) {
    QStringList found;
    QRegularExpressionMatchIterator it = linkPattern().globalMatch(u8(c.text));
    while (it.hasNext()) found << it.next().captured();
    EXPECT_EQ(found, c.found) << c.text;
  }
}

// Escaping covers the link text too, so "<i>" inside an address turns into "&lt;i&gt;" and the
// colour span is the only real markup in the result.
TEST(LegalMarkdown, HighlightedTextIsEscapedAroundAndInsideTheLinks) {
  EXPECT_EQ(linkifiedHtml(u8("<b>Mail</b> a@b.de & mehr"), u8("#123456")),
            u8("&lt;b&gt;Mail&lt;/b&gt; <span style=\"color:#123456\">a@b.de</span> &amp; mehr"));
  EXPECT_EQ(linkifiedHtml(u8("https://x.de/?a=<i>"), u8("#000000")),
            u8("<span style=\"color:#000000\">https://x.de/?a=&lt;i&gt;</span>"));
}

TEST(LegalAssets, GermanReadsTheGermanTextAndEveryOtherLanguageTheEnglishOne) {
  EXPECT_EQ(legalAssetPath(u8("datenschutz"), u8("de")), u8(":/assets/legal/datenschutz_de.txt"));
  for (const char* code : {"en", "nl", "fr", "es", "it", "pt"}) {
    EXPECT_EQ(legalAssetPath(u8("impressum"), u8(code)), u8(":/assets/legal/impressum_en.txt")) << code;
  }
  // Beyond the path rule, this opens all four embedded texts and requires a title as their first
  // block.
  for (const char* name : {"datenschutz", "impressum"}) {
    for (const char* code : {"de", "en"}) {
      QFile file(legalAssetPath(u8(name), u8(code)));
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name << "_" << code;
      const QList<LegalBlock> blocks = parseLegalMarkdown(QString::fromUtf8(file.readAll()));
      ASSERT_FALSE(blocks.isEmpty());
      EXPECT_EQ(blocks.first().kind, LegalBlock::Title) << name << "_" << code;
    }
  }
}

TEST(LegalTextStateTest, ItLoadsTheAssetAndShowsTheErrorOfAMissingOne) {
  LegalTextState state;
  state.setAssetName(u8("impressum"));
  // loading() is already true when the setter returns. The waits here rely on that, as they would
  // otherwise end at once on the old state.
  EXPECT_TRUE(state.loading());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !state.loading(); }, 5000));
  EXPECT_TRUE(state.errorText().isEmpty());
  ASSERT_FALSE(state.blocks().isEmpty());
  EXPECT_EQ(state.blocks().first().toMap().value(u8("kind")).toString(), u8("title"));

  state.setAssetName(u8("gibtesnicht"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !state.loading(); }, 5000));
  EXPECT_FALSE(state.errorText().isEmpty());
  // The blocks of the imprint loaded before must be gone, so the error does not stand beside
  // another document's text.
  EXPECT_TRUE(state.blocks().isEmpty());
}

TEST(LicenceLists, BothListsAreBuiltFromThePackagesCopyrightFiles) {
  for (const QString& path : {LicenceListState::nativeListPath(), LicenceListState::appListPath()}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QString text = QString::fromUtf8(file.readAll());
    // The leading newline requires the section mark to begin a line.
    EXPECT_TRUE(text.contains(u8("\n--- "))) << "a section per package";
  }
  QFile native(LicenceListState::nativeListPath());
  ASSERT_TRUE(native.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(native.readAll());
  for (const char* package : {"libcurl4", "libssl3", "libolm3"}) {
    // The name is matched as a prefix, so a package whose name goes on after "libssl3" passes as
    // well.
    EXPECT_TRUE(text.contains(u8("--- ") + u8(package))) << package;
  }
}

TEST(LicenceLists, AMissingNativeListIsCountedInTheDebugProtocolAndSaysWhy) {
  log::DebugLog& debugLog = log::DebugLog::instance();
  // The log instance is shared by the whole process, so the test compares against the count it
  // finds rather than expecting 1.
  const qint64 before = debugLog.counters().value(u8("lizenzen:anlage")).fallbackCalls;
  LicenceListState state;
  state.setList(u8("native"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !state.loading(); }, 5000));
  EXPECT_FALSE(state.text().isEmpty());
  EXPECT_TRUE(state.errorText().isEmpty());

  state.setPath(u8(":/assets/licenses/fehlt.txt"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !state.loading(); }, 5000));
  // Translating with an empty reason gives the bare sentence in the current language. The real
  // message must start with it and be longer, which works as long as the placeholder stands at the
  // end.
  const QString prefix =
      ui::I18n::translate(u8("Die Liste konnte nicht geladen werden: {grund}"), {{u8("grund"), QString()}});
  EXPECT_TRUE(state.errorText().startsWith(prefix)) << state.errorText().toStdString();
  EXPECT_GT(state.errorText().size(), prefix.size()) << "the reason follows";
  // Exactly one fallback is added: the native list that loaded first did not count as one.
  EXPECT_EQ(debugLog.counters().value(u8("lizenzen:anlage")).fallbackCalls, before + 1);
  ASSERT_FALSE(debugLog.entriesSnapshot().isEmpty());
  // The snapshot keeps the newest entry last, so this is the failed load, with its reason in the
  // detail.
  EXPECT_EQ(debugLog.entriesSnapshot().constLast().text, u8("lizenzen:anlage"));
  EXPECT_TRUE(debugLog.entriesSnapshot().constLast().detail.has_value());
}

}  // namespace
}  // namespace diz::about
