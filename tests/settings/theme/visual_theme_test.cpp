// The visual theme: what the app's controls take from the palette (the app bar, input fields,
// raised and text buttons, the floating action button, list rows, dialogs, bottom sheets,
// switches, dividers, cards), in the palette's edge cases, and the chat's background of each
// kind, a theme's picture included.

#include "settings/theme/visual_theme.h"
#include "settings/theme/app_theme.h"
#include "settings/theme/builtin_themes.h"
#include "settings/theme/colour_text.h"
#include "test_text.h"

#include <gtest/gtest.h>

#include <optional>

namespace diz::settings {
namespace {

QString colourText(const QColor& colour) { return colorToHexText(colour); }

const AppTheme& shippedTheme(const char* id) {
  static const QList<AppTheme> themes = builtinThemes();
  for (const AppTheme& theme : themes) {
    if (theme.id == QLatin1String(id)) return theme;
  }
  throw std::runtime_error(id);
}

struct ControlCase {
  const char* name;
  // The accent, the theme's id (empty: none), the custom background (empty: none), the dark flag.
  const char* accent;
  const char* theme;
  const char* background;
  bool dark;
  // What the controls take, in eight-digit colour texts.
  bool light;
  const char* appBar;
  const char* onAppBar;
  const char* primary;
  const char* inputFill;
  const char* inputHint;
  const char* surface;
  const char* thumbOff;
  const char* trackOn;
  const char* trackOff;
};

class VisualThemeControls : public ::testing::TestWithParam<ControlCase> {};

TEST_P(VisualThemeControls, TakeTheirColoursFromThePalette) {
  const ControlCase& c = GetParam();
  VisualThemeInput input;
  input.accent = parseHexColor(s(c.accent));
  if (*c.theme) input.theme = &shippedTheme(c.theme);
  if (*c.background) input.background = parseHexColor(s(c.background));
  input.dark = c.dark;
  const shared::ThemeValues v = buildThemeData(input);

  EXPECT_EQ(v.lightTheme, c.light ? 1 : 0);
  // The app bar: secondary background, primary text.
  EXPECT_EQ(colourText(v.appBarBackground), s(c.appBar));
  EXPECT_EQ(colourText(v.appBarForeground), s(c.onAppBar));
  // Input fields: filled with the card colour, the hint in the secondary text colour, the
  // focused line in the primary colour.
  EXPECT_EQ(colourText(v.inputFill), s(c.inputFill));
  EXPECT_EQ(colourText(v.inputHint), s(c.inputHint));
  EXPECT_EQ(colourText(v.inputFocusBorder), s(c.primary));
  // Raised buttons and the floating action button in the primary colour with white, text
  // buttons in the primary colour.
  EXPECT_EQ(colourText(v.buttonBackground), s(c.primary));
  EXPECT_EQ(colourText(v.buttonForeground), s("#FFFFFFFF"));
  EXPECT_EQ(colourText(v.textButtonForeground), s(c.primary));
  EXPECT_EQ(colourText(v.fabBackground), s(c.primary));
  EXPECT_EQ(colourText(v.fabForeground), s("#FFFFFFFF"));
  // List rows: the icon in the secondary text colour, the text in the primary one.
  EXPECT_EQ(colourText(v.listRowIcon), s(c.inputHint));
  EXPECT_EQ(colourText(v.listRowText), s(c.onAppBar));
  // Dialogs and bottom sheets on the secondary background.
  EXPECT_EQ(colourText(v.dialogBackground), s(c.surface));
  EXPECT_EQ(colourText(v.sheetBackground), s(c.surface));
  // Switches: the thumb primary when on, secondary text when off; the track primary at 40 %
  // when on, the divider when off.
  EXPECT_EQ(colourText(v.switchThumbOn), s(c.primary));
  EXPECT_EQ(colourText(v.switchThumbOff), s(c.thumbOff));
  EXPECT_EQ(colourText(v.switchTrackOn), s(c.trackOn));
  EXPECT_EQ(colourText(v.switchTrackOff), s(c.trackOff));
  EXPECT_EQ(colourText(v.divider), s(c.trackOff));
  // Cards in the card colour.
  EXPECT_EQ(colourText(v.cardBackground), s(c.inputFill));
}

INSTANTIATE_TEST_SUITE_P(
    PaletteEdgeCases, VisualThemeControls,
    ::testing::Values(
        // The default accent, no theme, no background, dark: the dark fixed set.
        ControlCase{"dark_set", "#3380B2", "", "", true, false, "#17212BFF", "#FFFFFFFF", "#3380B2FF", "#1E2C3AFF",
                    "#8696A0FF", "#17212BFF", "#8696A0FF", "#3380B266", "#2B3945FF"},
        // The same, light: the light fixed set on white.
        ControlCase{"light_set", "#3380B2", "", "", false, true, "#F5F5F5FF", "#1A1A1AFF", "#3380B2FF", "#F0F0F0FF",
                    "#666666FF", "#F5F5F5FF", "#666666FF", "#3380B266", "#E0E0E0FF"},
        // A dark theme with the dark mode setting off: its own colours, the rest from the dark set.
        ControlCase{"midnight_blue", "#3380B2", "bundled_midnight_blue", "", true, false, "#101D33FF", "#FFFFFFFF",
                    "#4A90D9FF", "#162540FF", "#8696A0FF", "#101D33FF", "#8696A0FF", "#4A90D966", "#2B3945FF"},
        // A light theme with the dark mode setting on.
        ControlCase{"glossy_white", "#3380B2", "bundled_glossy_white", "", false, true, "#FFFFFFFF", "#0E1420FF",
                    "#2B6BE4FF", "#FFFFFFFF", "#55637AFF", "#FFFFFFFF", "#55637AFF", "#2B6BE466", "#DDE4EFFF"},
        // Pure red: light texts on a dark look, the divider black at 0x1A.
        ControlCase{"pure_red", "#E53935", "", "#FF0000", true, false, "#F70000FF", "#1A1A1AFF", "#E53935FF",
                    "#F50000FF", "#666666FF", "#F70000FF", "#666666FF", "#E5393566", "#0000001A"},
        // Mid grey (0.502) is light by both tests: darker shades, dark texts, a light look.
        ControlCase{"mid_grey", "#3380B2", "", "#808080", true, true, "#787878FF", "#1A1A1AFF", "#3380B2FF",
                    "#767676FF", "#666666FF", "#787878FF", "#666666FF", "#3380B266", "#0000001A"}),
    [](const ::testing::TestParamInfo<ControlCase>& info) { return std::string(info.param.name); });

TEST(VisualThemeControls, KeepTheSizesOfTheComponentTable) {
  VisualThemeInput input;
  input.accent = parseHexColor(s("#3380B2"));
  const shared::ThemeValues v = buildThemeData(input);
  // App bar flat, its title at weight 600.
  EXPECT_EQ(v.appBarElevation, 0);
  EXPECT_EQ(v.appBarTitleWeight, 600);
  // Raised buttons 50 high at least, rounded 12, labels 16 at weight 600.
  EXPECT_EQ(v.buttonMinHeight, 50);
  EXPECT_EQ(v.buttonRadius, 12);
  EXPECT_EQ(v.buttonLabelSize, 16);
  EXPECT_EQ(v.buttonLabelWeight, 600);
  // Input fields rounded 12, the focused line 2 wide; cards 8 and 4 apart.
  EXPECT_EQ(v.inputRadius, 12);
  EXPECT_EQ(v.inputFocusWidth, 2);
  EXPECT_EQ(v.cardMarginH, 8);
  EXPECT_EQ(v.cardMarginV, 4);
  // Dividers half a pixel; dialogs and sheets rounded 16.
  EXPECT_EQ(v.dividerThickness, 0.5);
  EXPECT_EQ(v.dialogRadius, 16);
  EXPECT_EQ(v.sheetRadius, 16);
}

struct ChatBackgroundCase {
  const char* name;
  ChatBackgroundType type;
  std::optional<const char*> colour;
  std::optional<const char*> image;
  // The kind drawn (0 colour, 1 gradient, 2 picture over its colour), the colour, the picture.
  int kind;
  const char* expectedColour;
  const char* expectedImage;
};

class VisualThemeChatBackground : public ::testing::TestWithParam<ChatBackgroundCase> {};

TEST_P(VisualThemeChatBackground, DrawsTheThemesKind) {
  const ChatBackgroundCase& c = GetParam();
  AppTheme theme;
  theme.id = s("bild");
  ChatBackgroundStyle style;
  style.type = c.type;
  if (c.colour) style.color = s(*c.colour);
  if (c.image) style.imageUrl = s(*c.image);
  theme.chatBackground = style;
  VisualThemeInput input;
  input.accent = parseHexColor(s("#3380B2"));
  input.theme = &theme;
  input.dark = true;
  const shared::ThemeValues v = buildThemeData(input);
  EXPECT_EQ(v.chatBackgroundKind, c.kind);
  EXPECT_EQ(colourText(v.chatBackground), s(c.expectedColour));
  EXPECT_EQ(v.chatBackgroundImage, s(c.expectedImage));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, VisualThemeChatBackground,
    ::testing::Values(
        // A picture over the record's colour, which shows while it loads and when it cannot be had.
        ChatBackgroundCase{"image_with_colour", ChatBackgroundType::image, "#204060", "https://bilder.example/a.png", 2,
                           "#204060FF", "https://bilder.example/a.png"},
        // Without a colour of its own the palette's background is under the picture.
        ChatBackgroundCase{"image_without_colour", ChatBackgroundType::image, std::nullopt,
                           " https://bilder.example/b.jpg ", 2, "#0F1621FF", "https://bilder.example/b.jpg"},
        // An http address is handed on as it is: the loader refuses it and the colour stays.
        ChatBackgroundCase{"image_http", ChatBackgroundType::image, "#204060", "http://bilder.example/a.png", 2,
                           "#204060FF", "http://bilder.example/a.png"},
        // No address: nothing to load, the palette's background.
        ChatBackgroundCase{"image_without_address", ChatBackgroundType::image, "#204060", std::nullopt, 0, "#0F1621FF",
                           ""},
        // A picture address beside another kind is not drawn.
        ChatBackgroundCase{"solid_with_address", ChatBackgroundType::solidColor, "#204060",
                           "https://bilder.example/a.png", 0, "#204060FF", ""}),
    [](const ::testing::TestParamInfo<ChatBackgroundCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace diz::settings
