/*
 * Turns the accent, the background, the dark flag and an optional theme into the flat set of
 * values the app draws with. One palette is derived and the theme laid over it; the plain colour
 * roles are then lookups in that palette. The chat background, bubbles, composer bar and font go
 * back to the theme's own optional records, with a fallback for each missing part. No state is
 * held between calls, so a changed setting takes effect through a new call.
 */
#include "settings/theme/visual_theme.h"

#include "settings/theme/app_theme.h"
#include "settings/theme/colour_text.h"

namespace diz::settings {

namespace {

using P = AppPalette;

// Works on its own copy, so the palette's entry keeps its alpha. The given alpha, from 0 to 1,
// replaces the colour's own and is not multiplied with it.
QColor withAlpha(QColor colour, double alpha) {
  colour.setAlphaF(static_cast<float>(alpha));
  return colour;
}

// A key is in the map only when there is a value for it, so a reader has to handle missing keys.
// With a top left radius of 4 in the style and an app-wide radius of 12, "r_tl" is 4 while "r_tr"
// and "r_bt" are 12.
QVariantMap bubbleStyleOf(const BubbleStyle& style, const std::optional<double>& bubbleRadius) {
  QVariantMap map;
  const auto number = [&map](const char* key, const std::optional<double>& value) {
    if (value) map.insert(QString::fromLatin1(key), *value);
  };
  // Parsed and written out again, so the map carries the notation of colorToHexText whatever
  // spelling the theme used.
  const auto text = [&map](const char* key, const std::optional<QString>& value) {
    if (value) map.insert(QString::fromLatin1(key), colorToHexText(parseHexColor(*value)));
  };
  number("r_tl", style.radiusTopLeft ? style.radiusTopLeft : bubbleRadius);
  number("r_tr", style.radiusTopRight ? style.radiusTopRight : bubbleRadius);
  // The tail corner does not fall back to the app-wide radius: without a value in the style the
  // key stays out.
  number("r_bo", style.radiusTail);
  number("r_bt", style.radiusBottom ? style.radiusBottom : bubbleRadius);
  text("border_color", style.borderColor);
  number("border_width", style.borderWidth);
  number("shadow_blur", style.shadowBlur);
  text("shadow_color", style.shadowColor);
  number("shadow_y", style.shadowY);
  return map;
}

}  // namespace

// The weights add up to 1, so white gives 1 and black 0. Pure green (0.587) counts as light and
// pure red (0.299) as dark; exactly 0.5 is dark. Alpha plays no part.
bool isLightBackground(const QColor& background) {
  return 0.299 * background.redF() + 0.587 * background.greenF() + 0.114 * background.blueF() > 0.5;
}

shared::ThemeValues buildThemeData(const VisualThemeInput& input, const shared::ThemeValues& base) {
  // The theme goes on last, so its colours are already in the palette when the brightness is
  // measured. That test, not input.dark, sets lightTheme: a white background gives a light look
  // even with dark set.
  const AppPalette palette = derivePalette(input.accent, input.background, input.dark).applyTheme(input.theme);
  const bool light = isLightBackground(palette[P::background]);
  shared::ThemeValues v = base;
  v.lightTheme = light ? 1 : 0;
  v.primary = palette[P::primary];
  v.background = palette[P::background];
  v.foreground = palette[P::textPrimary];
  v.splashBackground = palette[P::background];
  v.surface = palette[P::secondaryBackground];
  v.errorSurface = palette[P::cardBackground];
  v.error = palette[P::errorColor];
  v.errorText = palette[P::errorColor];
  v.success = palette[P::successColor];
  v.textPrimary = palette[P::textPrimary];
  v.textSecondary = palette[P::textSecondary];
  v.textTertiary = palette[P::textTertiary];
  // Muted and faint text are the primary text at lower alpha, so they follow a theme that changes
  // the text colour.
  v.textMuted = withAlpha(palette[P::textPrimary], 0.7);
  v.textFaint = withAlpha(palette[P::textPrimary], 0.38);
  v.divider = palette[P::divider];
  v.cardBackground = palette[P::cardBackground];
  v.ownMessage = palette[P::ownMessageColor];
  v.otherMessage = palette[P::otherMessageColor];
  v.unreadBadge = palette[P::unreadBadgeColor];
  v.homeMentionMarker = palette[P::primaryLight];
  v.messageListCard = palette[P::cardBackground];
  v.messageListOwnGroup = palette[P::ownMessageColor];
  v.messageListOtherGroup = palette[P::otherMessageColor];
  v.reactionCardBackground = palette[P::secondaryBackground];
  v.reactionTileBackground = palette[P::tertiaryBackground];
  v.reactionDivider = palette[P::divider];
  v.pinnedStripBackground = palette[P::secondaryBackground];
  v.controlDivider = palette[P::divider];
  v.callBannerBackground = palette[P::secondaryBackground];
  v.chatSecondaryBackground = palette[P::secondaryBackground];
  // The 18 applies to this value alone. bubbleStyleOf gets the unset optional, so without a radius
  // its map has no radius keys.
  v.bubbleRadius = input.bubbleRadius.value_or(18);

  // The chat's background: the theme's own, else the palette's.
  v.chatBackground = palette[P::background];
  // Kind 0 is a plain colour, 1 a gradient, 2 a picture. The defaults are set first because a
  // record that misses a part, such as a gradient with one colour, matches no branch below and
  // must leave the palette's background in force.
  v.chatBackgroundKind = 0;
  v.chatGradientTop = v.chatBackground;
  v.chatGradientBottom = v.chatBackground;
  const ChatBackgroundStyle* chat =
      input.theme && input.theme->chatBackground ? &*input.theme->chatBackground : nullptr;
  if (chat && chat->type == ChatBackgroundType::solidColor && chat->color) {
    v.chatBackground = parseHexColor(*chat->color);
    v.chatGradientTop = v.chatGradientBottom = v.chatBackground;
  } else if (chat && chat->type == ChatBackgroundType::gradient && chat->gradientColors &&
             chat->gradientColors->size() >= 2) {
    // Only the two ends are used: three colours a, b, c give a at the top and c at the bottom.
    // chatBackground itself stays the palette's.
    v.chatBackgroundKind = 1;
    v.chatGradientTop = parseHexColor(chat->gradientColors->first());
    v.chatGradientBottom = parseHexColor(chat->gradientColors->last());
  } else if (chat && chat->type == ChatBackgroundType::image && chat->imageUrl &&
             !chat->imageUrl->trimmed().isEmpty()) {
    // The picture once it is loaded; meanwhile, and when it cannot be had, the record's colour.
    v.chatBackgroundKind = 2;
    v.chatBackgroundImage = chat->imageUrl->trimmed();
    if (chat->color) v.chatBackground = parseHexColor(*chat->color);
    v.chatGradientTop = v.chatGradientBottom = v.chatBackground;
  }

  v.bubbleStyle = input.theme && input.theme->bubbleStyle ? bubbleStyleOf(*input.theme->bubbleStyle, input.bubbleRadius)
                                                          : bubbleStyleOf(BubbleStyle{}, input.bubbleRadius);
  // Each part of the bar falls back by itself, so a record with only a radius keeps the palette's
  // colours.
  const InputBarStyle* bar = input.theme && input.theme->inputBarStyle ? &*input.theme->inputBarStyle : nullptr;
  v.composerBar = bar && bar->bgColor ? parseHexColor(*bar->bgColor) : palette[P::secondaryBackground];
  v.composerBarBorder = bar && bar->borderColor ? parseHexColor(*bar->borderColor) : palette[P::divider];
  v.composerField = palette[P::cardBackground];
  v.composerFieldRadius = bar && bar->radius ? *bar->radius : 24;
  // Without a theme font this becomes an empty string, even if the base names a font.
  v.fontFamily = input.theme && input.theme->fontFamily ? *input.theme->fontFamily : QString();

  // The toolkit's controls, each from the palette.
  const QColor white(Qt::white);
  v.appBarBackground = palette[P::secondaryBackground];
  v.appBarForeground = palette[P::textPrimary];
  v.inputFill = palette[P::cardBackground];
  v.inputHint = palette[P::textSecondary];
  v.inputFocusBorder = palette[P::primary];
  v.buttonBackground = palette[P::primary];
  v.buttonForeground = white;
  v.textButtonForeground = palette[P::primary];
  v.fabBackground = palette[P::primary];
  v.fabForeground = white;
  v.listRowIcon = palette[P::textSecondary];
  v.listRowText = palette[P::textPrimary];
  v.dialogBackground = palette[P::secondaryBackground];
  v.sheetBackground = palette[P::secondaryBackground];
  v.switchThumbOn = palette[P::primary];
  v.switchThumbOff = palette[P::textSecondary];
  v.switchTrackOn = withAlpha(palette[P::primary], 0.4);
  v.switchTrackOff = palette[P::divider];
  return v;
}

}  // namespace diz::settings
