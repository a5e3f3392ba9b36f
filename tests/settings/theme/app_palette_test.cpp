// The palette: derived from accent, background and the dark flag, overlaid by a theme's own
// colours, interpolated during a change.

#include "settings/theme/app_palette.h"
#include "settings/theme/app_theme.h"
#include "settings/theme/builtin_themes.h"
#include "settings/theme/colour_text.h"
#include "test_text.h"

#include <gtest/gtest.h>

namespace diz::settings {
namespace {

using P = AppPalette;

// Opaque, and the same blue that parseHexColor falls back to and that the theme store counts as
// the default accent. Cases that expect #3380B2FF therefore expect this accent unchanged.
const QColor kAccent(0x33, 0x80, 0xB2);

QString hex(const QColor& colour) { return colorToHexText(colour); }

// Returns a copy, so the result does not depend on how long the list lives. An unknown id throws,
// which fails the test at once instead of letting it go on with an empty theme.
AppTheme builtinTheme(const char* id) {
  for (const AppTheme& theme : builtinThemes()) {
    if (theme.id == QLatin1String(id)) return theme;
  }
  throw std::runtime_error(id);
}

struct FixedSetCase {
  bool dark;
  P::Role role;
  const char* expected;
};

class AppPaletteFixedSets : public ::testing::TestWithParam<FixedSetCase> {};

// With no background given, only the accent and the dark flag are left as inputs, so each fixed
// text belongs to one of the two sets.
TEST_P(AppPaletteFixedSets, TakeTheDarkOrTheLightSetWithoutABackground) {
  const AppPalette palette = derivePalette(kAccent, std::nullopt, GetParam().dark);
  EXPECT_EQ(hex(palette[GetParam().role]), s(GetParam().expected));
}

// ownMessageColor and unreadBadgeColor come from the accent and not from a set, so they are
// expected as #3380B2FF, once with the dark flag and once without.
INSTANTIATE_TEST_SUITE_P(
    Roles, AppPaletteFixedSets,
    ::testing::Values(
        FixedSetCase{true, P::background, "#0F1621FF"}, FixedSetCase{true, P::divider, "#2B3945FF"},
        FixedSetCase{true, P::textSecondary, "#8696A0FF"}, FixedSetCase{true, P::otherMessageColor, "#1E2C3AFF"},
        FixedSetCase{false, P::background, "#FFFFFFFF"}, FixedSetCase{false, P::secondaryBackground, "#F5F5F5FF"},
        FixedSetCase{false, P::textPrimary, "#1A1A1AFF"}, FixedSetCase{false, P::otherMessageColor, "#E8E8E8FF"},
        FixedSetCase{true, P::errorColor, "#CF6679FF"}, FixedSetCase{false, P::successColor, "#4CAF50FF"},
        FixedSetCase{true, P::ownMessageColor, "#3380B2FF"}, FixedSetCase{false, P::unreadBadgeColor, "#3380B2FF"}));

// The inequalities fix the direction of each shift: the light shade is brighter and paler, the
// dark one deeper and more saturated. They compare values read back from stored colours, so
// rounding cannot upset them.
TEST(AppPaletteDerivation, ShiftsTheAccentForItsLightAndDarkShades) {
  const AppPalette palette = derivePalette(kAccent, std::nullopt, true);
  const Hsv accent = colorToHsv(kAccent);
  const Hsv light = colorToHsv(palette[P::primaryLight]);
  const Hsv dark = colorToHsv(palette[P::primaryDark]);
  EXPECT_GT(light.value, accent.value);
  EXPECT_LT(light.saturation, accent.saturation);
  EXPECT_LT(dark.value, accent.value);
  EXPECT_GT(dark.saturation, accent.saturation);
  // For this accent the saturation goes from about 0.713 to 0.513 and the value from about 0.698
  // to 0.898. Both stay between 0 and 1, so no limit plays a part in the result.
  EXPECT_EQ(palette[P::primaryLight], colorFromHsv(accent.hue, accent.saturation - 0.2, accent.value + 0.2));
}

struct BackgroundCase {
  QRgb background;
  bool light;
};

class AppPaletteBackground : public ::testing::TestWithParam<BackgroundCase> {};

TEST_P(AppPaletteBackground, TakesTheBranchOfItsPerceivedBrightness) {
  const QColor background = QColor::fromRgb(GetParam().background);
  // Both flags must give the same result: once a background is set, its own brightness picks the
  // branch and the dark flag no longer counts for these roles.
  for (const bool dark : {true, false}) {
    const AppPalette palette = derivePalette(kAccent, background, dark);
    const Hsv b = colorToHsv(background);
    EXPECT_EQ(palette[P::background], background);
    if (GetParam().light) {
      EXPECT_EQ(hex(palette[P::textPrimary]), s("#1A1A1AFF"));
      // The divider is black on light and white on dark backgrounds, at alpha 0x1A, which is 26 of
      // 255 or about a tenth, so the background shows through.
      EXPECT_EQ(hex(palette[P::divider]), s("#0000001A"));
      // On a light background the surfaces get darker, since white has no room above it: its value
      // 1.0 becomes 0.97 here and 0.92 for the other party's messages. Hue and saturation stay.
      EXPECT_EQ(palette[P::secondaryBackground], colorFromHsv(b.hue, b.saturation, b.value - 0.03));
      EXPECT_EQ(palette[P::otherMessageColor], colorFromHsv(b.hue, b.saturation, b.value - 0.08));
    } else {
      EXPECT_EQ(hex(palette[P::textPrimary]), s("#FFFFFFFF"));
      EXPECT_EQ(hex(palette[P::divider]), s("#FFFFFF1A"));
      // On a dark background the surfaces get lighter instead, so black goes from value 0 to 0.08.
      // The cap keeps the value within range; the brightest dark case here, 0x0A1628, has a value
      // of only about 0.16 and does not reach it.
      EXPECT_EQ(palette[P::tertiaryBackground], colorFromHsv(b.hue, b.saturation, std::min(1.0, b.value + 0.08)));
      EXPECT_EQ(palette[P::cardBackground], colorFromHsv(b.hue, b.saturation, std::min(1.0, b.value + 0.06)));
    }
  }
}

// Pure red is light by the perceived brightness (about 0.55).
INSTANTIATE_TEST_SUITE_P(Backgrounds, AppPaletteBackground,
                         ::testing::Values(BackgroundCase{0xFF0000, true}, BackgroundCase{0xFFFFFF, true},
                                           BackgroundCase{0x1C1C1E, false}, BackgroundCase{0x000000, false},
                                           BackgroundCase{0x0A1628, false}, BackgroundCase{0xF5F5DC, true}));

TEST(AppPaletteOverlay, ReplacesOnlyTheColoursTheThemeSets) {
  // A red accent differs from the theme's blue, so a role that kept its derived colour can be told
  // from one the theme replaced.
  const QColor red(0xE5, 0x39, 0x35);
  const AppPalette derived = derivePalette(red, std::nullopt, true);
  // A null theme is allowed and means that no theme is in effect: the derived palette comes back
  // unchanged.
  const AppPalette themed = derived.applyTheme(nullptr);
  EXPECT_EQ(themed, derived);
  const AppTheme midnight = builtinTheme("bundled_midnight_blue");
  const AppPalette overlaid = derived.applyTheme(&midnight);
  EXPECT_EQ(hex(overlaid[P::primary]), s("#4A90D9FF"));
  EXPECT_EQ(hex(overlaid[P::background]), s("#0B1426FF"));
  EXPECT_EQ(hex(overlaid[P::otherMessageColor]), s("#162540FF"));
  // This theme leaves these roles unset. primaryLight and primaryDark stay shades of the red
  // accent although primary is now the theme's blue: the overlay does not derive them again.
  for (const P::Role kept : {P::textPrimary, P::divider, P::primaryLight, P::primaryDark, P::tertiaryBackground})
    EXPECT_EQ(overlaid[kept], derived[kept]) << kept;
  EXPECT_EQ(hex(overlaid[P::unreadBadgeColor]), s("#E53935FF"));
  const AppTheme contrast = builtinTheme("bundled_high_contrast_black");
  const AppPalette black = derived.applyTheme(&contrast);
  // The theme's colours, the palette's colours and kPaletteKeys share one index order. The
  // dereference relies on this theme setting all of the keys, and the text comparison on its
  // colours being written in the eight-digit upper-case form.
  for (std::size_t i = 0; i < kPaletteKeys.size(); ++i)
    EXPECT_EQ(hex(black.colours.at(i)), *contrast.colours.at(i)) << kPaletteKeys.at(i);
}

TEST(AppPaletteLerp, MixesEveryChannelAlphaIncluded) {
  AppPalette from;
  AppPalette to;
  // Transparent black to opaque white makes all four channels move over their full range, so a
  // channel left out of the mix would show.
  from.colours.fill(QColor(0, 0, 0, 0));
  to.colours.fill(QColor(255, 255, 255, 255));
  EXPECT_EQ(from.lerp(to, 0), from);
  EXPECT_EQ(from.lerp(to, 1), to);
  // A role also serves as an index into the colours. Half of 255 is 127.5, which eight bits can
  // hold only as 127 or 128, hence the tolerance of 0.01.
  const QColor middle = from.lerp(to, 0.5).colours.at(P::divider);
  EXPECT_NEAR(middle.redF(), 0.5, 0.01);
  EXPECT_NEAR(middle.alphaF(), 0.5, 0.01);
}

}  // namespace
}  // namespace diz::settings
