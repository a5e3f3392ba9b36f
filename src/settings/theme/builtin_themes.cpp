/*
 * Builds the five built-in themes in code and adds them to a theme store. Each theme function
 * starts from bundled, which sets identity and texts, then adds colours and styles with small
 * helpers; whatever it leaves unset stays empty in the AppTheme, and applyTheme keeps the derived
 * colour for it. registerBuiltinThemes is the step that hands them over, and it does so only while
 * the default theme is not yet in the store.
 */
#include "settings/theme/builtin_themes.h"

#include "settings/theme/theme_store.h"

#include <initializer_list>

namespace diz::settings {

namespace {

using Texts = std::initializer_list<const char*>;

// The seven languages in the order de, en, nl, fr, es, it, pt.
QList<QPair<QString, QString>> sevenLanguages(Texts texts) {
  // Texts are matched to codes purely by position. An eighth text would make at() throw; a shorter
  // list leaves the last languages without an entry, so they fall back to English.
  static const std::array<const char*, 7> kCodes = {"de", "en", "nl", "fr", "es", "it", "pt"};
  QList<QPair<QString, QString>> out;
  std::size_t i = 0;
  // The codes are plain ASCII, but the texts hold umlauts and accents, so they must be read as
  // UTF-8; fromLatin1 would turn each such letter into two wrong ones.
  for (const char* text : texts) out.append({QString::fromLatin1(kCodes.at(i++)), QString::fromUtf8(text)});
  return out;
}

// Leaves all colours and styles empty. isBundled has to be set here because AppTheme starts with
// false.
AppTheme bundled(const char* id, bool dark, Texts names, Texts descriptions) {
  AppTheme theme;
  theme.id = QString::fromLatin1(id);
  theme.isDark = dark;
  theme.isBundled = true;
  theme.localizedNames = sevenLanguages(names);
  theme.localizedDescriptions = sevenLanguages(descriptions);
  return theme;
}

// A key that is not in kPaletteKeys changes nothing and raises no error, so a misspelt key shows
// up only as a colour that stays derived.
void setColour(AppTheme& theme, const char* key, const char* text) {
  for (std::size_t i = 0; i < kPaletteKeys.size(); ++i) {
    if (qstrcmp(kPaletteKeys.at(i), key) == 0) theme.colours.at(i) = QString::fromLatin1(text);
  }
}

// Assigns by position in palette order: the first text is primary, the fourth is background, the
// sixteenth is unread_badge_color. More than sixteen texts would make at() throw; fewer leave the
// remaining keys unset.
void setAllColours(AppTheme& theme, Texts texts) {
  std::size_t i = 0;
  for (const char* text : texts) theme.colours.at(i++) = QString::fromLatin1(text);
}

// The angle is left unset, so the style itself carries no direction for the gradient.
ChatBackgroundStyle gradientOf(const char* top, const char* bottom) {
  ChatBackgroundStyle style;
  style.type = ChatBackgroundType::gradient;
  style.gradientColors = QStringList{QString::fromLatin1(top), QString::fromLatin1(bottom)};
  return style;
}

// All four parameters are doubles, so a swapped pair compiles without complaint; tail comes before
// bottom.
BubbleStyle radiiOf(double topLeft, double topRight, double tail, double bottom) {
  BubbleStyle style;
  style.radiusTopLeft = topLeft;
  style.radiusTopRight = topRight;
  style.radiusTail = tail;
  style.radiusBottom = bottom;
  return style;
}

InputBarStyle inputBarOf(const char* fill, double radius, const char* border) {
  InputBarStyle style;
  style.bgColor = QString::fromLatin1(fill);
  style.radius = radius;
  style.borderColor = QString::fromLatin1(border);
  return style;
}

// Sets names and descriptions only. With no colours of its own, applyTheme returns the derived
// palette unchanged, so the user's accent and background show through.
AppTheme darkDefault() {
  return bundled(
      "bundled_dark_default", true,
      {"Standard Dunkel", "Dark Default", "Standaard Donker", "Sombre par défaut", "Oscuro predeterminado",
       "Scuro predefinito", "Escuro padrão"},
      {"Das Standard-Erscheinungsbild der App", "The default appearance of the app", "De standaard weergave van de app",
       "L'apparence par défaut de l'application", "La apariencia predeterminada de la aplicación",
       "L'aspetto predefinito dell'app", "A aparência padrão do aplicativo"});
}

AppTheme midnightBlue() {
  AppTheme theme =
      bundled("bundled_midnight_blue", true,
              {"Mitternachtsblau", "Midnight Blue", "Middernachtblauw", "Bleu nuit", "Azul medianoche", "Blu notte",
               "Azul meia-noite"},
              {"Tiefes Blau für eine elegante Nachtoptik", "Deep blue for an elegant night look",
               "Diepblauw voor een elegante nachtlook", "Bleu profond pour un look nocturne élégant",
               "Azul profundo para un aspecto nocturno elegante", "Blu profondo per un elegante look notturno",
               "Azul profundo para um visual noturno elegante"});
  // Only six keys are set. The rest are not recomputed from this primary: primary_light,
  // primary_dark and the unread badge keep the colours derived from the accent given to
  // derivePalette.
  setColour(theme, "primary", "#4A90D9FF");
  setColour(theme, "background", "#0B1426FF");
  setColour(theme, "secondary_background", "#101D33FF");
  setColour(theme, "card_background", "#162540FF");
  setColour(theme, "own_message_color", "#1E3A5FFF");
  setColour(theme, "other_message_color", "#162540FF");
  // The gradient runs between the theme's own background and card colours, so changing either
  // above means changing it here as well.
  theme.chatBackground = gradientOf("#0B1426FF", "#162540FF");
  return theme;
}

AppTheme warmSunset() {
  AppTheme theme = bundled(
      "bundled_warm_sunset", true,
      {"Warmer Sonnenuntergang", "Warm Sunset", "Warme zonsondergang", "Coucher de soleil chaud", "Atardecer cálido",
       "Tramonto caldo", "Pôr do sol quente"},
      {"Warme Orangetöne für eine gemütliche Atmosphäre", "Warm orange tones for a cozy atmosphere",
       "Warme oranje tinten voor een gezellige sfeer", "Tons oranges chaleureux pour une atmosphère cosy",
       "Tonos naranjas cálidos para una atmósfera acogedora", "Toni arancioni caldi per un'atmosfera accogliente",
       "Tons laranja quentes para uma atmosfera aconchegante"});
  setColour(theme, "primary", "#E07C4FFF");
  setColour(theme, "background", "#1A1210FF");
  setColour(theme, "secondary_background", "#241A16FF");
  setColour(theme, "card_background", "#2E211CFF");
  setColour(theme, "own_message_color", "#8B4513FF");
  setColour(theme, "other_message_color", "#2E211CFF");
  theme.chatBackground = gradientOf("#1A1210FF", "#2E211CFF");
  // Three corners at 20 and the tail at 4, which leaves one nearly square corner.
  theme.bubbleStyle = radiiOf(20, 20, 4, 20);
  return theme;
}

AppTheme glossyWhite() {
  AppTheme theme =
      bundled("bundled_glossy_white", false,
              {"Glanzweiß", "Glossy White", "Glanzend wit", "Blanc brillant", "Blanco brillante", "Bianco lucido",
               "Branco brilhante"},
              {"Helles Design mit weichem Glanz und klaren Kanten", "Bright design with a soft sheen and crisp edges",
               "Licht ontwerp met zachte glans en scherpe randen", "Design clair au reflet doux et aux bords nets",
               "Diseño claro con brillo suave y bordes nítidos", "Design chiaro con riflesso morbido e bordi netti",
               "Design claro com brilho suave e bordas nítidas"});
  // All sixteen keys are given, so neither the accent nor a custom background affects this theme's
  // palette once it is applied. The order is that of kPaletteKeys, and own_message_color repeats
  // primary.
  setAllColours(
      theme, {"#2B6BE4FF", "#5A8FF0FF", "#1B4CAEFF", "#F2F5FAFF", "#FFFFFFFF", "#E7EDF6FF", "#FFFFFFFF", "#0E1420FF",
              "#55637AFF", "#8D9AAEFF", "#DDE4EFFF", "#2B6BE4FF", "#FFFFFFFF", "#D93025FF", "#1E8E3EFF", "#2B6BE4FF"});
  theme.chatBackground = gradientOf("#FFFFFFFF", "#E9F0FAFF");
  BubbleStyle bubbles = radiiOf(18, 18, 6, 18);
  bubbles.borderColor = QStringLiteral("#E1E8F3FF");
  bubbles.borderWidth = 1;
  bubbles.shadowBlur = 12;
  bubbles.shadowY = 3;
  bubbles.shadowColor = QStringLiteral("#0F172A24");
  theme.bubbleStyle = bubbles;
  theme.inputBarStyle = inputBarOf("#FFFFFFFF", 24, "#DDE4EFFF");
  // Filled by member order: sm 10, md 14, lg 20, xl 28, bubble 18. The last value equals the 18
  // used for the bubble corners above; keep the two in step.
  theme.radiusOverrides = RadiusOverrides{10, 14, 20, 28, 18};
  return theme;
}

AppTheme highContrastBlack() {
  AppTheme theme = bundled("bundled_high_contrast_black", true,
                           {"Schwarz kontrastreich", "High Contrast Black", "Zwart hoog contrast", "Noir contrasté",
                            "Negro de alto contraste", "Nero ad alto contrasto", "Preto de alto contraste"},
                           {"Reines Schwarz mit maximalem Kontrast, schont OLED-Displays",
                            "Pure black with maximum contrast, easy on OLED displays",
                            "Puur zwart met maximaal contrast, zuinig voor OLED-schermen",
                            "Noir pur à contraste maximal, ménage les écrans OLED",
                            "Negro puro con máximo contraste, cuida las pantallas OLED",
                            "Nero puro a massimo contrasto, delicato sugli schermi OLED",
                            "Preto puro com contraste máximo, poupa telas OLED"});
  setAllColours(
      theme, {"#1E74E8FF", "#5AA0FFFF", "#0F4EA8FF", "#000000FF", "#0A0A0AFF", "#1C1C1CFF", "#121212FF", "#FFFFFFFF",
              "#D4D4D4FF", "#A6A6A6FF", "#4D4D4DFF", "#1E74E8FF", "#1C1C1CFF", "#FF6B6BFF", "#3DDC84FF", "#1E74E8FF"});
  ChatBackgroundStyle black;
  // The type must be set along with the colour, since a new style starts as none.
  black.type = ChatBackgroundType::solidColor;
  black.color = QStringLiteral("#000000FF");
  theme.chatBackground = black;
  BubbleStyle bubbles = radiiOf(16, 16, 6, 16);
  // Incoming bubbles (#1C1C1CFF) are close to the black chat background, so the lighter border
  // marks their edge.
  bubbles.borderColor = QStringLiteral("#4D4D4DFF");
  bubbles.borderWidth = 1;
  theme.bubbleStyle = bubbles;
  theme.inputBarStyle = inputBarOf("#141414FF", 22, "#4D4D4DFF");
  return theme;
}

}  // namespace

// Builds fresh copies on each call. The order of this list is also the order of registration.
QList<AppTheme> builtinThemes() {
  return {darkDefault(), midnightBlue(), warmSunset(), glossyWhite(), highContrastBlack()};
}

void registerBuiltinThemes(ThemeStore& store) {
  // The default theme's id stands for the whole set: if it is present, none of the five is
  // registered, so a repeated call adds nothing. Renaming that id in darkDefault without changing
  // it here would break this check.
  if (store.theme(QStringLiteral("bundled_dark_default"))) return;
  for (const AppTheme& theme : builtinThemes()) store.registerTheme(theme);
}

}  // namespace diz::settings
