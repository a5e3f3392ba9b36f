// A theme's JSON: every key written in its order, read back to an equal theme and the same
// bytes; a value of the wrong kind refuses the whole theme.

#include "settings/theme/app_theme.h"
#include "backend/base/json.h"
#include "settings/theme/builtin_themes.h"
#include "test_text.h"
#include "ui/app_language.h"

#include <gtest/gtest.h>

namespace diz::settings {
namespace {

// The adjacent literals join into one line without spaces, just as dump() writes it. Absent parts
// are written as null and not left out, and whole numbers of the double fields keep their ".0", so
// both belong to the expected bytes.
const char* const kGlossyWhiteJson =
    R"({"id":"bundled_glossy_white","is_dark":false,"is_bundled":true,"primary":"#2B6BE4FF",)"
    R"("primary_light":"#5A8FF0FF","primary_dark":"#1B4CAEFF","background":"#F2F5FAFF",)"
    R"("secondary_background":"#FFFFFFFF","tertiary_background":"#E7EDF6FF","card_background":"#FFFFFFFF",)"
    R"("text_primary":"#0E1420FF","text_secondary":"#55637AFF","text_tertiary":"#8D9AAEFF",)"
    R"("divider":"#DDE4EFFF","own_message_color":"#2B6BE4FF","other_message_color":"#FFFFFFFF",)"
    R"("error_color":"#D93025FF","success_color":"#1E8E3EFF","unread_badge_color":"#2B6BE4FF",)"
    R"("chat_background":{"type":"gradient","color":null,"gradient_colors":["#FFFFFFFF","#E9F0FAFF"],)"
    R"("gradient_angle":null,"image_url":null},)"
    R"("bubble_style":{"r_tl":18.0,"r_tr":18.0,"r_bo":6.0,"r_bt":18.0,"border_color":"#E1E8F3FF",)"
    R"("border_width":1.0,"shadow_blur":12.0,"shadow_color":"#0F172A24","shadow_y":3.0},)"
    R"("app_bar_style":null,"input_bar_style":{"bg_color":"#FFFFFFFF","radius":24.0,"border_color":"#DDE4EFFF"},)"
    R"("radius_overrides":{"sm":10.0,"md":14.0,"lg":20.0,"xl":28.0,"bubble":18.0},"font_family":null,)"
    R"("localized_names":{"de":"Glanzweiß","en":"Glossy White","nl":"Glanzend wit","fr":"Blanc brillant",)"
    R"("es":"Blanco brillante","it":"Bianco lucido","pt":"Branco brilhante"},)"
    R"("localized_descriptions":{"de":"Helles Design mit weichem Glanz und klaren Kanten",)"
    R"("en":"Bright design with a soft sheen and crisp edges","nl":"Licht ontwerp met zachte glans en scherpe randen",)"
    R"("fr":"Design clair au reflet doux et aux bords nets","es":"Diseño claro con brillo suave y bordes nítidos",)"
    R"("it":"Design chiaro con riflesso morbido e bordi netti","pt":"Design claro com brilho suave e bordas nítidas"}})";

// The static list is filled on the first call and lives until the program ends, so the returned
// references stay valid and tests may hold two at once. An unknown id throws rather than returning
// a reference to nothing.
const AppTheme& builtin(const char* id) {
  static const QList<AppTheme> themes = builtinThemes();
  for (const AppTheme& theme : themes) {
    if (theme.id == QLatin1String(id)) return theme;
  }
  throw std::runtime_error(id);
}

TEST(AppThemeJson, WritesEveryKeyInTheTablesOrder) {
  // Comparing the dumped text and not parsed objects makes a moved key or an 18 in place of 18.0
  // fail as well.
  EXPECT_EQ(builtin("bundled_glossy_white").toJson().dump(), kGlossyWhiteJson);
}

// Two checks complement each other: equality shows that reading restores the fields the comparison
// covers, while the second dump also catches a written field that the comparison might leave out.
TEST(AppThemeJson, EachBuiltInThemeReadsBackEqualAndToTheSameBytes) {
  // The manifest tests skip the first five ids to reach the server's themes, so a changed number
  // of built-in themes has to be carried over there too.
  ASSERT_EQ(builtinThemes().size(), 5);
  for (const AppTheme& theme : builtinThemes()) {
    const std::string written = theme.toJson().dump();
    const AppTheme read = AppTheme::fromJson(Json::parse(written));
    EXPECT_EQ(read, theme) << theme.id.toStdString();
    EXPECT_EQ(read.toJson().dump(), written);
  }
}

TEST(AppThemeJson, MissingAndNullAreAlikeAndTakeTheDefaults) {
  const AppTheme bare = AppTheme::fromJson(Json::parse(R"({"id":"x"})"));
  const AppTheme nulls = AppTheme::fromJson(Json::parse(
      R"({"id":"x","is_dark":null,"is_bundled":null,"primary":null,"chat_background":null,"localized_names":null})"));
  EXPECT_EQ(bare, nulls);
  // A theme that does not say is taken as dark and not bundled, and an unset colour stays empty,
  // so that the overlay can keep the derived one. Without any names the id is what the user sees.
  EXPECT_TRUE(bare.isDark);
  EXPECT_FALSE(bare.isBundled);
  EXPECT_FALSE(bare.colour("primary"));
  EXPECT_EQ(themeDisplayName(bare), s("x"));
  EXPECT_EQ(themeDescription(bare), QString());
}

// The type is matched with regard to case: "gradient" is a known type, "Gradient" is not. An
// unknown text is tolerated and the background object is still kept, whereas a type that is no
// text, such as 3, refuses the theme.
TEST(AppThemeJson, AnUnknownBackgroundTypeReadsAsNone) {
  const AppTheme theme = AppTheme::fromJson(Json::parse(R"({"id":"x","chat_background":{"type":"Gradient"}})"));
  ASSERT_TRUE(theme.chatBackground);
  EXPECT_EQ(theme.chatBackground->type, ChatBackgroundType::none);
  // This text carries the type's name in front and is not the form the JSON uses, which is a bare
  // word such as "gradient".
  EXPECT_EQ(chatBackgroundTypeText(ChatBackgroundType::solidColor), s("ChatBackgroundType.solidColor"));
}

class AppThemeWrongKind : public ::testing::TestWithParam<const char*> {};

TEST_P(AppThemeWrongKind, RefusesTheWholeTheme) {
  EXPECT_THROW(AppTheme::fromJson(Json::parse(GetParam())), ThemeFormatError) << GetParam();
}

// The id is the one key that must be there: missing or null refuses the theme, while the other
// top-level keys may be either. Nothing is converted, so "90" is no number, 1 is no flag and true
// is no radius. One bad element inside a list or a map is enough, and within the localized texts
// even null counts as wrong.
INSTANTIATE_TEST_SUITE_P(
    Values, AppThemeWrongKind,
    ::testing::Values(R"([])", R"({})", R"({"id":null})", R"({"id":7})", R"({"id":"x","is_dark":"yes"})",
                      R"({"id":"x","is_bundled":1})", R"({"id":"x","primary":12})",
                      R"({"id":"x","chat_background":[]})", R"({"id":"x","chat_background":{"type":3}})",
                      R"({"id":"x","chat_background":{"gradient_colors":["#FFF",1]}})",
                      R"({"id":"x","chat_background":{"gradient_colors":"#FFF"}})",
                      R"({"id":"x","chat_background":{"gradient_angle":"90"}})",
                      R"({"id":"x","bubble_style":{"r_tl":"4"}})", R"({"id":"x","bubble_style":"round"})",
                      R"({"id":"x","app_bar_style":{"blur":"on"}})", R"({"id":"x","input_bar_style":{"radius":true}})",
                      R"({"id":"x","radius_overrides":{"bubble":"18"}})", R"({"id":"x","font_family":1})",
                      R"({"id":"x","localized_names":{"de":1}})", R"({"id":"x","localized_names":["x"]})",
                      R"({"id":"x","localized_descriptions":{"en":null}})"));

TEST(AppThemeNames, FollowTheCurrentLanguageThenEnglishThenTheId) {
  const AppTheme& theme = builtin("bundled_warm_sunset");
  // The language is set for the whole program and not on the theme, so it holds for the lookups
  // that follow until it is changed again.
  ui::setCurrentLanguage(ui::AppLanguage::french);
  EXPECT_EQ(themeDisplayName(theme), s("Coucher de soleil chaud"));
  AppTheme onlyGerman = AppTheme::fromJson(Json::parse(R"({"id":"y","localized_names":{"de":"Nur"}})"));
  // With French current and only a German name present, neither French nor English is found, so
  // the id is shown; the German name is not used as a substitute. Once an English name is
  // appended, the same lookup gives "Only".
  EXPECT_EQ(themeDisplayName(onlyGerman), s("y"));
  onlyGerman.localizedNames.append({s("en"), s("Only")});
  EXPECT_EQ(themeDisplayName(onlyGerman), s("Only"));
  ui::setCurrentLanguage(ui::AppLanguage::english);
  EXPECT_EQ(themeDescription(theme), s("Warm orange tones for a cozy atmosphere"));
}

// A theme has parts that cannot be mixed, such as its id and names, so one of the two is taken
// whole. The middle itself still belongs to the first theme: 0.5 gives a, 0.51 gives b. The
// palette's own lerp is the one that blends colours.
TEST(AppThemeLerp, SwitchesPastTheMiddleWithoutBlending) {
  const AppTheme& a = builtin("bundled_dark_default");
  const AppTheme& b = builtin("bundled_midnight_blue");
  EXPECT_EQ(a.lerp(b, 0.5).id, a.id);
  EXPECT_EQ(a.lerp(b, 0.51).id, b.id);
}

}  // namespace
}  // namespace diz::settings
