// The translation helper and the icon glyphs that screens draw.

#include "i18n.h"
#include "material_icons.h"

#include <gtest/gtest.h>

using namespace diz::app;

namespace {

TEST(I18n, ReturnsTheGermanSourceWithPlaceholdersFilled) {
  struct Case {
    QString source;
    QVariantMap params;
    QString expected;
  };
  // Each case gives the source, the values and the expected text; numbers such as 3 and 10 go in
  // as integers and come out as text. In the last case {a} becomes "{b}" and stays so, whereas
  // replacing one name after the other would give "B B".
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
    EXPECT_EQ(I18n::translate(c.source, c.params).toStdString(), c.expected.toStdString());
  }
  // The member function has to fill placeholders just as the static one does.
  EXPECT_EQ(I18n().t(QStringLiteral("Hallo {name}!"), {{QStringLiteral("name"), QStringLiteral("Bo")}}),
            QStringLiteral("Hallo Bo!"));
}

TEST(MaterialIcons, MapsTheAppsCodePointsToTheBundledFont) {
  struct Case {
    int appCodePoint;
    char32_t fontCodePoint;
  };
  // Three code points move to another place in the font; the last one maps to itself.
  for (const Case c : {Case{0xE238, 0xE001}, Case{0xE6EB, 0xE648}, Case{0xE3B1, 0xE899}, Case{0xE5CD, 0xE5CD}}) {
    // The length 1 is needed because the single code point has no terminating zero.
    EXPECT_EQ(MaterialIcons::glyph(c.appCodePoint), QString::fromUcs4(&c.fontCodePoint, 1))
        << std::hex << c.appCodePoint;
  }
}

}  // namespace
