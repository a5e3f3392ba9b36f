// The colour texts and the colour arithmetic of the theme model.

#include "settings/theme/colour_text.h"
#include "test_text.h"

#include <gtest/gtest.h>

namespace diz::settings {
namespace {

// The text has its alpha last, QRgb has it first: "#3380B280" is expected as 0x803380B2.
struct ColourTextCase {
  const char* text;
  QRgb argb;
};

class ColourTextReading : public ::testing::TestWithParam<ColourTextCase> {};

// rgba() keeps the alpha, so a text of three or six digits is also checked for coming out opaque.
TEST_P(ColourTextReading, GivesTheColourOrTheFallback) {
  EXPECT_EQ(parseHexColor(s(GetParam().text)).rgba(), GetParam().argb) << GetParam().text;
}

// Blanks around the text and any leading # signs are dropped, then the length decides: three
// digits are doubled, so 3AF becomes 33AAFF, six are opaque and eight carry alpha. Other lengths
// and non-hex characters give the fallback 0xFF3380B2. "#0x1234" has the right length of six, but
// its x is no hex digit, even though number parsers often accept such a prefix.
INSTANTIATE_TEST_SUITE_P(Texts, ColourTextReading,
                         ::testing::Values(ColourTextCase{"#FFF", 0xFFFFFFFF}, ColourTextCase{"FFF", 0xFFFFFFFF},
                                           ColourTextCase{"##FFF", 0xFFFFFFFF},
                                           ColourTextCase{"  #00FF00  ", 0xFF00FF00},
                                           ColourTextCase{"#3AF", 0xFF33AAFF}, ColourTextCase{"#3380B2FF", 0xFF3380B2},
                                           ColourTextCase{"#3380B2", 0xFF3380B2}, ColourTextCase{"#3380b2", 0xFF3380B2},
                                           ColourTextCase{"#3380B280", 0x803380B2},
                                           ColourTextCase{"#12345", 0xFF3380B2}, ColourTextCase{"", 0xFF3380B2},
                                           ColourTextCase{"#GGHHII", 0xFF3380B2}, ColourTextCase{"#0x1234", 0xFF3380B2},
                                           ColourTextCase{"#3380B2FF00", 0xFF3380B2}));

TEST(ColourTextWriting, IsTheEightDigitUpperCaseFormAndReadsBack) {
  EXPECT_EQ(colorToHexText(QColor(0x33, 0x80, 0xB2)), s("#3380B2FF"));
  EXPECT_EQ(colorToHexText(QColor(0x0a, 0x0b, 0x0c, 0x0d)), s("#0A0B0C0D"));
  // The values have zero channels and partial alphas, where a lost leading zero would change the
  // length: 0x1A000000 has to be written as #0000001A to be read back.
  for (const QRgb argb : {0xFF000000u, 0x80FFFFFFu, 0x1A000000u, 0xFFE53935u}) {
    EXPECT_EQ(parseHexColor(colorToHexText(QColor::fromRgba(argb))).rgba(), argb);
  }
}

TEST(ColourTextBrightness, WeighsTheSquaresAndIgnoresAlpha) {
  EXPECT_DOUBLE_EQ(perceivedBrightness(QColor(Qt::white)), 1.0);
  EXPECT_DOUBLE_EQ(perceivedBrightness(QColor(Qt::black)), 0.0);
  // Full red alone reaches more than half the brightness of white, and so the palette treats a
  // pure red background as light. Equal weights for the three channels would not give this number.
  EXPECT_NEAR(perceivedBrightness(QColor(255, 0, 0)), 0.5468, 1e-4);
  EXPECT_DOUBLE_EQ(perceivedBrightness(QColor(255, 0, 0, 10)), perceivedBrightness(QColor(255, 0, 0)));
}

// The hue is in degrees, saturation and value run from 0 to 1.
struct HsvCase {
  QRgb rgb;
  double hue, saturation, value;
};

class ColourTextHsv : public ::testing::TestWithParam<HsvCase> {};

TEST_P(ColourTextHsv, ReadsHueSaturationAndValue) {
  const Hsv hsv = colorToHsv(QColor::fromRgb(GetParam().rgb));
  EXPECT_NEAR(hsv.hue, GetParam().hue, 0.01);
  EXPECT_NEAR(hsv.saturation, GetParam().saturation, 0.001);
  EXPECT_NEAR(hsv.value, GetParam().value, 0.001);
}

// Greys have no hue and report 0, where QColor itself would give -1. For 0x3380B2 the largest
// channel is 178 and the smallest 51, so the saturation is 127/178, and the hue is 240 + 60 * (51
// - 128) / 127, about 203.62.
INSTANTIATE_TEST_SUITE_P(Colours, ColourTextHsv,
                         ::testing::Values(HsvCase{0x808080, 0, 0, 128 / 255.0}, HsvCase{0x000000, 0, 0, 0},
                                           HsvCase{0xFF0000, 0, 1, 1}, HsvCase{0x00FF00, 120, 1, 1},
                                           HsvCase{0x0000FF, 240, 1, 1}, HsvCase{0xFF00FF, 300, 1, 1},
                                           HsvCase{0xFFFF00, 60, 1, 1},
                                           HsvCase{0x3380B2, 203.62, (0xB2 - 0x33) / double(0xB2), 0xB2 / 255.0}));

struct FromHsvCase {
  double hue, saturation, value;
  QRgb rgb;
};

class ColourTextFromHsv : public ::testing::TestWithParam<FromHsvCase> {};

TEST_P(ColourTextFromHsv, GivesAnOpaqueColour) {
  const QColor colour = colorFromHsv(GetParam().hue, GetParam().saturation, GetParam().value);
  // The case gives only the colour channels; the alpha bits are added here because the result must
  // be opaque.
  EXPECT_EQ(colour.rgba(), 0xFF000000u | GetParam().rgb);
}

// Input out of range is limited, not wrapped: hue -20 becomes 0 and saturation 2 becomes 1, which
// gives pure red, while wrapping to 340 would give 0xFF0055. Channels are rounded, not cut: hue 30
// puts green at 127.5, stored as 0x80, and value 0.1 gives 25.5, stored as 0x1A.
INSTANTIATE_TEST_SUITE_P(Sectors, ColourTextFromHsv,
                         ::testing::Values(FromHsvCase{360, 1, 1, 0xFF0000}, FromHsvCase{120, 1, 1, 0x00FF00},
                                           FromHsvCase{0, 0, 0.1, 0x1A1A1A}, FromHsvCase{240, 1, 1, 0x0000FF},
                                           FromHsvCase{-20, 2, 1, 0xFF0000}, FromHsvCase{30, 1, 1, 0xFF8000},
                                           FromHsvCase{200, 0.5, 0.5, 0x406A80}));

}  // namespace
}  // namespace diz::settings
