/*
 * Holds the look in effect as one ThemeValues and changes it by name, as a whole, or gradually.
 * Two tables pair each name with a member; apply() writes through them, valueNames() lists them,
 * and blendStep() walks the colour table to mix two looks. setValues() either swaps the look at
 * once or runs an animation whose steps write m_values until the target is reached. Writers update
 * their state first and signal afterwards, since listeners read the new values back. The text
 * scale is kept apart from the look and has its own setter.
 */
#include "shared/theme.h"

#include "shared/engine_objects.h"

#include <QFont>
#include <QGuiApplication>
#include <QQmlEngine>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace diz::shared {

namespace {

using ColourMember = QColor ThemeValues::*;
using NumberMember = qreal ThemeValues::*;

// Names and colour members, matched by apply() letter for letter. A row does three jobs: it makes
// the colour settable by name, lists it in valueNames() and includes it in a blend. A colour
// without a row would jump to its target at the first step of a blend. All pointers have the same
// type, so a name paired with the wrong member still compiles.
const auto kColours = std::to_array<std::pair<const char*, ColourMember>>({
    {"primary", &ThemeValues::primary},
    {"background", &ThemeValues::background},
    {"foreground", &ThemeValues::foreground},
    {"splashBackground", &ThemeValues::splashBackground},
    {"errorSurface", &ThemeValues::errorSurface},
    {"error", &ThemeValues::error},
    {"errorText", &ThemeValues::errorText},
    {"warning", &ThemeValues::warning},
    {"success", &ThemeValues::success},
    {"textPrimary", &ThemeValues::textPrimary},
    {"textSecondary", &ThemeValues::textSecondary},
    {"textMuted", &ThemeValues::textMuted},
    {"textFaint", &ThemeValues::textFaint},
    {"appleButton", &ThemeValues::appleButton},
    {"appleButtonText", &ThemeValues::appleButtonText},
    {"surface", &ThemeValues::surface},
    {"moderator", &ThemeValues::moderator},
    {"cropScrim", &ThemeValues::cropScrim},
    {"homeMentionMarker", &ThemeValues::homeMentionMarker},
    {"onBadge", &ThemeValues::onBadge},
    {"unreadBadge", &ThemeValues::unreadBadge},
    {"verifiedBadge", &ThemeValues::verifiedBadge},
    // The chat's live indicators and the shared small controls.
    {"callBannerBackground", &ThemeValues::callBannerBackground},
    {"callBannerDot", &ThemeValues::callBannerDot},
    {"callBannerShadow", &ThemeValues::callBannerShadow},
    {"callHangUp", &ThemeValues::callHangUp},
    {"callMicOff", &ThemeValues::callMicOff},
    {"callMicOn", &ThemeValues::callMicOn},
    {"callMicOffIcon", &ThemeValues::callMicOffIcon},
    {"onCallBanner", &ThemeValues::onCallBanner},
    {"callScreenBackground", &ThemeValues::callScreenBackground},
    {"onCallScreen", &ThemeValues::onCallScreen},
    {"callScreenSoftText", &ThemeValues::callScreenSoftText},
    {"callPromptScrim", &ThemeValues::callPromptScrim},
    {"callAccept", &ThemeValues::callAccept},
    {"callControl", &ThemeValues::callControl},
    {"callControlHighlighted", &ThemeValues::callControlHighlighted},
    {"callControlHighlightedIcon", &ThemeValues::callControlHighlightedIcon},
    {"groupCallBackground", &ThemeValues::groupCallBackground},
    {"groupCallText", &ThemeValues::groupCallText},
    {"groupCallTextLight", &ThemeValues::groupCallTextLight},
    {"groupCallTextGrey", &ThemeValues::groupCallTextGrey},
    {"groupCallTile", &ThemeValues::groupCallTile},
    {"groupCallTileShade", &ThemeValues::groupCallTileShade},
    {"groupCallAccent", &ThemeValues::groupCallAccent},
    {"groupCallAmber", &ThemeValues::groupCallAmber},
    {"groupCallRecording", &ThemeValues::groupCallRecording},
    {"groupCallMuted", &ThemeValues::groupCallMuted},
    {"groupCallUnmuted", &ThemeValues::groupCallUnmuted},
    {"groupCallPanel", &ThemeValues::groupCallPanel},
    {"groupCallPanelBorder", &ThemeValues::groupCallPanelBorder},
    {"groupCallControl", &ThemeValues::groupCallControl},
    {"groupCallControlIconOn", &ThemeValues::groupCallControlIconOn},
    {"groupCallBarShade", &ThemeValues::groupCallBarShade},
    {"groupCallOverlayButton", &ThemeValues::groupCallOverlayButton},
    {"groupCallAvatarSmall", &ThemeValues::groupCallAvatarSmall},
    {"groupCallClear", &ThemeValues::groupCallClear},
    {"pinnedStripBackground", &ThemeValues::pinnedStripBackground},
    {"controlDivider", &ThemeValues::controlDivider},
    {"sliderThumb", &ThemeValues::sliderThumb},
    {"sliderThumbEdge", &ThemeValues::sliderThumbEdge},
    {"settingsDanger", &ThemeValues::settingsDanger},
    {"settingsMarkOnLight", &ThemeValues::settingsMarkOnLight},
    {"settingsMarkOnDark", &ThemeValues::settingsMarkOnDark},
    {"qrOnDark", &ThemeValues::qrOnDark},
    {"qrOnLight", &ThemeValues::qrOnLight},
    // The message list of a chat.
    {"messageListCard", &ThemeValues::messageListCard},
    {"messageListOwnGroup", &ThemeValues::messageListOwnGroup},
    {"messageListOtherGroup", &ThemeValues::messageListOtherGroup},
    {"messageListMoreScrim", &ThemeValues::messageListMoreScrim},
    {"messageListOwnCaption", &ThemeValues::messageListOwnCaption},
    // The chat page.
    {"chatBackground", &ThemeValues::chatBackground},
    {"chatGradientTop", &ThemeValues::chatGradientTop},
    {"chatGradientBottom", &ThemeValues::chatGradientBottom},
    {"composerBar", &ThemeValues::composerBar},
    {"composerBarBorder", &ThemeValues::composerBarBorder},
    {"composerField", &ThemeValues::composerField},
    {"chatSecondaryBackground", &ThemeValues::chatSecondaryBackground},
    // The message bubble.
    {"ownMessage", &ThemeValues::ownMessage},
    {"otherMessage", &ThemeValues::otherMessage},
    {"cardBackground", &ThemeValues::cardBackground},
    {"textTertiary", &ThemeValues::textTertiary},
    {"listMaybeAnswer", &ThemeValues::listMaybeAnswer},
    {"voteYes", &ThemeValues::voteYes},
    {"voteMaybe", &ThemeValues::voteMaybe},
    {"voteNo", &ThemeValues::voteNo},
    {"divider", &ThemeValues::divider},
    // Reactions and the message action sheet.
    {"reactionCardBackground", &ThemeValues::reactionCardBackground},
    {"reactionTileBackground", &ThemeValues::reactionTileBackground},
    {"reactionDivider", &ThemeValues::reactionDivider},
    // The controls of the app's style.
    {"appBarBackground", &ThemeValues::appBarBackground},
    {"appBarForeground", &ThemeValues::appBarForeground},
    {"inputFill", &ThemeValues::inputFill},
    {"inputHint", &ThemeValues::inputHint},
    {"inputFocusBorder", &ThemeValues::inputFocusBorder},
    {"buttonBackground", &ThemeValues::buttonBackground},
    {"buttonForeground", &ThemeValues::buttonForeground},
    {"textButtonForeground", &ThemeValues::textButtonForeground},
    {"fabBackground", &ThemeValues::fabBackground},
    {"fabForeground", &ThemeValues::fabForeground},
    {"listRowIcon", &ThemeValues::listRowIcon},
    {"listRowText", &ThemeValues::listRowText},
    {"dialogBackground", &ThemeValues::dialogBackground},
    {"sheetBackground", &ThemeValues::sheetBackground},
    {"switchThumbOn", &ThemeValues::switchThumbOn},
    {"switchThumbOff", &ThemeValues::switchThumbOff},
    {"switchTrackOn", &ThemeValues::switchTrackOn},
    {"switchTrackOff", &ThemeValues::switchTrackOff},
});
// Sizes, opacities, durations and kinds, all stored as qreal, which is why lightTheme and
// chatBackgroundKind stand here too. A row makes the number settable through apply() and lists it
// in valueNames(), but blendStep() does not mix these: they take their new value in the first
// step, so a size does not glide from 12 to 16, it switches. A name has to stand in one table
// only, because apply() tries the colours first.
const auto kNumbers = std::to_array<std::pair<const char*, NumberMember>>({
    {"tintOpacity", &ThemeValues::tintOpacity},
    {"errorTintOpacity", &ThemeValues::errorTintOpacity},
    {"textCaption", &ThemeValues::textCaption},
    {"textSmall", &ThemeValues::textSmall},
    {"textBody", &ThemeValues::textBody},
    {"textLarge", &ThemeValues::textLarge},
    {"textTitle", &ThemeValues::textTitle},
    {"textBrand", &ThemeValues::textBrand},
    {"textNote", &ThemeValues::textNote},
    {"textNotePoints", &ThemeValues::textNotePoints},
    {"lineHeightRelaxed", &ThemeValues::lineHeightRelaxed},
    {"iconSmall", &ThemeValues::iconSmall},
    {"iconMedium", &ThemeValues::iconMedium},
    {"iconLarge", &ThemeValues::iconLarge},
    {"iconHuge", &ThemeValues::iconHuge},
    {"progressSmall", &ThemeValues::progressSmall},
    {"progressMedium", &ThemeValues::progressMedium},
    {"spacingTiny", &ThemeValues::spacingTiny},
    {"spacingSmall", &ThemeValues::spacingSmall},
    {"spacingMedium", &ThemeValues::spacingMedium},
    {"spacingLarge", &ThemeValues::spacingLarge},
    {"spacingXLarge", &ThemeValues::spacingXLarge},
    {"spacingXXLarge", &ThemeValues::spacingXXLarge},
    {"spacingPage", &ThemeValues::spacingPage},
    {"errorBoxTopPadding", &ThemeValues::errorBoxTopPadding},
    {"radiusSmall", &ThemeValues::radiusSmall},
    {"radiusLarge", &ThemeValues::radiusLarge},
    {"snackBarRadius", &ThemeValues::snackBarRadius},
    {"logoSize", &ThemeValues::logoSize},
    {"errorBoxWidth", &ThemeValues::errorBoxWidth},
    {"readableWidth", &ThemeValues::readableWidth},
    {"windowWidth", &ThemeValues::windowWidth},
    {"windowHeight", &ThemeValues::windowHeight},
    {"textHeadline", &ThemeValues::textHeadline},
    {"textButton", &ThemeValues::textButton},
    {"iconWelcome", &ThemeValues::iconWelcome},
    {"spacingWide", &ThemeValues::spacingWide},
    {"buttonHeight", &ThemeValues::buttonHeight},
    {"providerButtonHeight", &ThemeValues::providerButtonHeight},
    {"appleButtonWidth", &ThemeValues::appleButtonWidth},
    {"pageDot", &ThemeValues::pageDot},
    {"pageDotActive", &ThemeValues::pageDotActive},
    {"dialogWidth", &ThemeValues::dialogWidth},
    {"homeAvatarSize", &ThemeValues::homeAvatarSize},
    {"homeAvatarInitials", &ThemeValues::homeAvatarInitials},
    {"homeRowHeight", &ThemeValues::homeRowHeight},
    {"homeDividerIndent", &ThemeValues::homeDividerIndent},
    {"homeListPaneWidth", &ThemeValues::homeListPaneWidth},
    {"homeTabPageWidth", &ThemeValues::homeTabPageWidth},
    {"homeNavBarHeight", &ThemeValues::homeNavBarHeight},
    {"homeRailWidth", &ThemeValues::homeRailWidth},
    {"homeBadgeHeight", &ThemeValues::homeBadgeHeight},
    {"homeSelectedOpacity", &ThemeValues::homeSelectedOpacity},
    {"homeBannerOpacity", &ThemeValues::homeBannerOpacity},
    {"homeInboxIconOpacity", &ThemeValues::homeInboxIconOpacity},
    {"homeInboxSubtitle", &ThemeValues::homeInboxSubtitle},
    {"homeInboxHeadSpacing", &ThemeValues::homeInboxHeadSpacing},
    {"homeInboxProgress", &ThemeValues::homeInboxProgress},
    {"homeBannerAnimationMs", &ThemeValues::homeBannerAnimationMs},
    {"helpIcon", &ThemeValues::helpIcon},
    {"helpCompactWidth", &ThemeValues::helpCompactWidth},
    {"helpCompactHeight", &ThemeValues::helpCompactHeight},
    {"helpAppBarHeight", &ThemeValues::helpAppBarHeight},
    {"helpLineHeight", &ThemeValues::helpLineHeight},
    {"helpMarkerWidth", &ThemeValues::helpMarkerWidth},
    {"helpCaptionSpacing", &ThemeValues::helpCaptionSpacing},
    {"textRoomTitle", &ThemeValues::textRoomTitle},
    {"textHeading", &ThemeValues::textHeading},
    {"textSheetTitle", &ThemeValues::textSheetTitle},
    {"avatarLarge", &ThemeValues::avatarLarge},
    {"avatarLargeText", &ThemeValues::avatarLargeText},
    {"avatarRow", &ThemeValues::avatarRow},
    {"badgeSmall", &ThemeValues::badgeSmall},
    // The chat's mention list.
    {"mentionListMaxHeight", &ThemeValues::mentionListMaxHeight},
    {"mentionAvatar", &ThemeValues::mentionAvatar},
    {"mentionGroupTint", &ThemeValues::mentionGroupTint},
    {"cropFrameWidth", &ThemeValues::cropFrameWidth},
    {"badgeMinWidth", &ThemeValues::badgeMinWidth},
    {"badgeBorder", &ThemeValues::badgeBorder},
    {"tabBadgeMinWidth", &ThemeValues::tabBadgeMinWidth},
    {"tabBadgeDot", &ThemeValues::tabBadgeDot},
    {"verifiedBadgeGap", &ThemeValues::verifiedBadgeGap},
    {"userTileAvatar", &ThemeValues::userTileAvatar},
    {"userTileAvatarText", &ThemeValues::userTileAvatarText},
    {"textRowSubtitle", &ThemeValues::textRowSubtitle},
    {"deletedOpacity", &ThemeValues::deletedOpacity},
    {"deletedAvatarOpacity", &ThemeValues::deletedAvatarOpacity},
    {"avatarTile", &ThemeValues::avatarTile},
    {"textAvatar", &ThemeValues::textAvatar},
    {"textEmptyTitle", &ThemeValues::textEmptyTitle},
    {"chipStrip", &ThemeValues::chipStrip},
    {"chipName", &ThemeValues::chipName},
    {"chipBadge", &ThemeValues::chipBadge},
    {"iconTiny", &ThemeValues::iconTiny},
    {"sectionLetterSpacing", &ThemeValues::sectionLetterSpacing},
    {"shareAvatarSize", &ThemeValues::shareAvatarSize},
    {"forwardAvatarSize", &ThemeValues::forwardAvatarSize},
    {"searchFieldRadius", &ThemeValues::searchFieldRadius},
    // Reactions and the message action sheet.
    {"reactionOwnOpacity", &ThemeValues::reactionOwnOpacity},
    {"reactionKeyPoints", &ThemeValues::reactionKeyPoints},
    {"reactionCount", &ThemeValues::reactionCount},
    {"reactionChipRadius", &ThemeValues::reactionChipRadius},
    {"reactionChipSpacing", &ThemeValues::reactionChipSpacing},
    {"reactionChipPadding", &ThemeValues::reactionChipPadding},
    {"reactionQuickPoints", &ThemeValues::reactionQuickPoints},
    {"reactionQuickTile", &ThemeValues::reactionQuickTile},
    {"reactionPickerDivider", &ThemeValues::reactionPickerDivider},
    {"emojiPickerHeight", &ThemeValues::emojiPickerHeight},
    {"emojiCategoryBar", &ThemeValues::emojiCategoryBar},
    {"emojiIndicatorMs", &ThemeValues::emojiIndicatorMs},
    {"emojiCell", &ThemeValues::emojiCell},
    {"emojiSize", &ThemeValues::emojiSize},
    {"actionSheetHeightShare", &ThemeValues::actionSheetHeightShare},
    // The chat's formatted text.
    {"textLinkHost", &ThemeValues::textLinkHost},
    {"linkWarningGap", &ThemeValues::linkWarningGap},
    {"linkCardRadius", &ThemeValues::linkCardRadius},
    {"linkCardBar", &ThemeValues::linkCardBar},
    {"storageCardRadius", &ThemeValues::storageCardRadius},
    {"legalTitleText", &ThemeValues::legalTitleText},
    {"legalHeadingText", &ThemeValues::legalHeadingText},
    {"legalBodyText", &ThemeValues::legalBodyText},
    {"legalLineHeight", &ThemeValues::legalLineHeight},
    {"legalHeadingAbove", &ThemeValues::legalHeadingAbove},
    {"debugLabelWidth", &ThemeValues::debugLabelWidth},
    {"storageBarHeight", &ThemeValues::storageBarHeight},
    {"storageBarRadius", &ThemeValues::storageBarRadius},
    {"storageProgress", &ThemeValues::storageProgress},
    {"lineHeightLoose", &ThemeValues::lineHeightLoose},
    {"linkCardTintOpacity", &ThemeValues::linkCardTintOpacity},
    {"linkCardBarOpacity", &ThemeValues::linkCardBarOpacity},
    {"linkCardFaintOpacity", &ThemeValues::linkCardFaintOpacity},
    {"voiceButtonTintOpacity", &ThemeValues::voiceButtonTintOpacity},
    {"voiceTrackOpacity", &ThemeValues::voiceTrackOpacity},
    {"voiceTimeOpacity", &ThemeValues::voiceTimeOpacity},
    {"linkCardPicture", &ThemeValues::linkCardPicture},
    {"linkCardPictureSmall", &ThemeValues::linkCardPictureSmall},
    // The chat's live indicators and the shared small controls.
    {"presenceDot", &ThemeValues::presenceDot},
    {"presenceLock", &ThemeValues::presenceLock},
    {"presenceTextSize", &ThemeValues::presenceTextSize},
    {"indicatorGap", &ThemeValues::indicatorGap},
    {"typingTextSize", &ThemeValues::typingTextSize},
    {"typingDot", &ThemeValues::typingDot},
    {"typingDotGap", &ThemeValues::typingDotGap},
    {"pinIcon", &ThemeValues::pinIcon},
    {"pinBorder", &ThemeValues::pinBorder},
    {"pinGap", &ThemeValues::pinGap},
    {"pinnedNameSize", &ThemeValues::pinnedNameSize},
    {"pinnedTextSize", &ThemeValues::pinnedTextSize},
    {"unpinIcon", &ThemeValues::unpinIcon},
    {"pinDialogIcon", &ThemeValues::pinDialogIcon},
    {"pinDialogTitle", &ThemeValues::pinDialogTitle},
    {"indicatorAnimationMs", &ThemeValues::indicatorAnimationMs},
    {"modulesCompactPadX", &ThemeValues::modulesCompactPadX},
    {"modulesCompactPadY", &ThemeValues::modulesCompactPadY},
    {"modulesCompactPoints", &ThemeValues::modulesCompactPoints},
    {"modulesPadX", &ThemeValues::modulesPadX},
    {"modulesPadY", &ThemeValues::modulesPadY},
    {"modulesPoints", &ThemeValues::modulesPoints},
    {"toolShortcutSize", &ThemeValues::toolShortcutSize},
    {"toolShortcutRadius", &ThemeValues::toolShortcutRadius},
    {"toolShortcutBorder", &ThemeValues::toolShortcutBorder},
    {"toolShortcutDividerOpacity", &ThemeValues::toolShortcutDividerOpacity},
    {"tooltipDelayMs", &ThemeValues::tooltipDelayMs},
    {"chipPoints", &ThemeValues::chipPoints},
    {"chipFillOpacity", &ThemeValues::chipFillOpacity},
    {"chipBorderOpacity", &ThemeValues::chipBorderOpacity},
    {"chipPadX", &ThemeValues::chipPadX},
    {"colourChoiceSize", &ThemeValues::colourChoiceSize},
    {"colourChoiceSpacing", &ThemeValues::colourChoiceSpacing},
    {"colourChoiceRing", &ThemeValues::colourChoiceRing},
    {"colourChoiceGlow", &ThemeValues::colourChoiceGlow},
    {"colourChoiceGlowOpacity", &ThemeValues::colourChoiceGlowOpacity},
    {"colourChoiceCheck", &ThemeValues::colourChoiceCheck},
    {"callBannerPadX", &ThemeValues::callBannerPadX},
    {"callBannerPadY", &ThemeValues::callBannerPadY},
    {"callDotSize", &ThemeValues::callDotSize},
    {"callBannerGap", &ThemeValues::callBannerGap},
    {"callBannerTitle", &ThemeValues::callBannerTitle},
    {"callBannerSubtitle", &ThemeValues::callBannerSubtitle},
    {"callBannerSubtitleOpacity", &ThemeValues::callBannerSubtitleOpacity},
    {"callButtonSize", &ThemeValues::callButtonSize},
    {"callButtonIcon", &ThemeValues::callButtonIcon},
    {"callButtonGap", &ThemeValues::callButtonGap},
    {"callShadowOffset", &ThemeValues::callShadowOffset},
    {"callControlSize", &ThemeValues::callControlSize},
    {"callControlIcon", &ThemeValues::callControlIcon},
    {"callPromptButtonSize", &ThemeValues::callPromptButtonSize},
    {"callPromptAvatar", &ThemeValues::callPromptAvatar},
    {"callPartnerNameSize", &ThemeValues::callPartnerNameSize},
    {"callPreviewWidth", &ThemeValues::callPreviewWidth},
    {"callPreviewHeight", &ThemeValues::callPreviewHeight},
    {"callPreviewRadius", &ThemeValues::callPreviewRadius},
    {"groupCallControlSize", &ThemeValues::groupCallControlSize},
    {"groupCallControlIcon", &ThemeValues::groupCallControlIcon},
    {"groupCallControlLabel", &ThemeValues::groupCallControlLabel},
    {"groupCallControlLabelWidth", &ThemeValues::groupCallControlLabelWidth},
    {"groupCallControlSpacing", &ThemeValues::groupCallControlSpacing},
    {"groupCallControlLineSpacing", &ThemeValues::groupCallControlLineSpacing},
    {"groupCallBarPadding", &ThemeValues::groupCallBarPadding},
    {"groupCallStripHeight", &ThemeValues::groupCallStripHeight},
    {"groupCallStripTileWidth", &ThemeValues::groupCallStripTileWidth},
    {"groupCallGridSpacing", &ThemeValues::groupCallGridSpacing},
    {"groupCallTileRadius", &ThemeValues::groupCallTileRadius},
    {"groupCallFocusFrame", &ThemeValues::groupCallFocusFrame},
    {"groupCallAvatarShare", &ThemeValues::groupCallAvatarShare},
    {"groupCallAvatarMin", &ThemeValues::groupCallAvatarMin},
    {"groupCallAvatarMax", &ThemeValues::groupCallAvatarMax},
    {"groupCallHandBadge", &ThemeValues::groupCallHandBadge},
    {"groupCallHeaderPadding", &ThemeValues::groupCallHeaderPadding},
    {"groupCallHeaderText", &ThemeValues::groupCallHeaderText},
    {"groupCallPanelWidth", &ThemeValues::groupCallPanelWidth},
    {"groupCallChatHeight", &ThemeValues::groupCallChatHeight},
    {"groupCallPanelBottom", &ThemeValues::groupCallPanelBottom},
    {"groupCallPanelRadius", &ThemeValues::groupCallPanelRadius},
    {"groupCallPanelMargin", &ThemeValues::groupCallPanelMargin},
    {"groupCallRowAvatar", &ThemeValues::groupCallRowAvatar},
    {"groupCallOverlayButtonSize", &ThemeValues::groupCallOverlayButtonSize},
    {"groupCallShareIcon", &ThemeValues::groupCallShareIcon},
    {"groupCallRecordingDot", &ThemeValues::groupCallRecordingDot},
    {"groupCallRecordingPadding", &ThemeValues::groupCallRecordingPadding},
    {"groupCallBarSlide", &ThemeValues::groupCallBarSlide},
    {"groupCallBarFade", &ThemeValues::groupCallBarFade},
    {"groupCallControlLabelGap", &ThemeValues::groupCallControlLabelGap},
    {"settingsHandleWidth", &ThemeValues::settingsHandleWidth},
    {"settingsHandleHeight", &ThemeValues::settingsHandleHeight},
    {"settingsHandleOpacity", &ThemeValues::settingsHandleOpacity},
    {"settingsSwatch", &ThemeValues::settingsSwatch},
    {"settingsPresetChip", &ThemeValues::settingsPresetChip},
    {"settingsPresetName", &ThemeValues::settingsPresetName},
    {"settingsPresetSpacing", &ThemeValues::settingsPresetSpacing},
    {"settingsPresetMarkOpacity", &ThemeValues::settingsPresetMarkOpacity},
    {"settingsCheckCircle", &ThemeValues::settingsCheckCircle},
    {"settingsCardRadius", &ThemeValues::settingsCardRadius},
    {"settingsPreviewCircle", &ThemeValues::settingsPreviewCircle},
    {"settingsRowCircle", &ThemeValues::settingsRowCircle},
    {"settingsDot", &ThemeValues::settingsDot},
    {"settingsThumbnail", &ThemeValues::settingsThumbnail},
    {"settingsLockedOpacity", &ThemeValues::settingsLockedOpacity},
    {"settingsFlag", &ThemeValues::settingsFlag},
    {"settingsFlagLarge", &ThemeValues::settingsFlagLarge},
    {"settingsSmallA", &ThemeValues::settingsSmallA},
    {"settingsLargeA", &ThemeValues::settingsLargeA},
    {"settingsPreviewText", &ThemeValues::settingsPreviewText},
    {"settingsDividerWidth", &ThemeValues::settingsDividerWidth},
    {"settingsSheetHeight", &ThemeValues::settingsSheetHeight},
    {"settingsBackgroundSheetHeight", &ThemeValues::settingsBackgroundSheetHeight},
    {"sliderHeight", &ThemeValues::sliderHeight},
    {"sliderTrack", &ThemeValues::sliderTrack},
    {"sliderThumbSize", &ThemeValues::sliderThumbSize},
    {"sliderThumbBorder", &ThemeValues::sliderThumbBorder},
    {"sliderShadowOffset", &ThemeValues::sliderShadowOffset},
    {"editorButtonPadding", &ThemeValues::editorButtonPadding},
    {"editorDeleteGap", &ThemeValues::editorDeleteGap},
    {"qrSize", &ThemeValues::qrSize},
    // The composer.
    {"composerFieldMaxHeight", &ThemeValues::composerFieldMaxHeight},
    {"composerActionSize", &ThemeValues::composerActionSize},
    {"composerPanelHeight", &ThemeValues::composerPanelHeight},
    {"composerReplyStripeWidth", &ThemeValues::composerReplyStripeWidth},
    {"composerReplyStripeHeight", &ThemeValues::composerReplyStripeHeight},
    {"composerCloseSize", &ThemeValues::composerCloseSize},
    {"composerProgressHeight", &ThemeValues::composerProgressHeight},
    {"composerBorderWidth", &ThemeValues::composerBorderWidth},
    {"stickerTabRow", &ThemeValues::stickerTabRow},
    {"stickerTabRadius", &ThemeValues::stickerTabRadius},
    {"stickerTabIcon", &ThemeValues::stickerTabIcon},
    {"stickerTabEmoji", &ThemeValues::stickerTabEmoji},
    {"stickerTabLabel", &ThemeValues::stickerTabLabel},
    {"stickerCellRadius", &ThemeValues::stickerCellRadius},
    {"stickerImage", &ThemeValues::stickerImage},
    {"stickerEmoji", &ThemeValues::stickerEmoji},
    {"stickerTabMargin", &ThemeValues::stickerTabMargin},
    {"stickerTabInset", &ThemeValues::stickerTabInset},
    {"aiBridgeMaxWidth", &ThemeValues::aiBridgeMaxWidth},
    {"keyboardKeyHeight", &ThemeValues::keyboardKeyHeight},
    {"keyboardKeyMarginX", &ThemeValues::keyboardKeyMarginX},
    {"keyboardKeyMarginY", &ThemeValues::keyboardKeyMarginY},
    {"keyboardKeyRadius", &ThemeValues::keyboardKeyRadius},
    {"keyboardKeyText", &ThemeValues::keyboardKeyText},
    {"keyboardSpaceLabel", &ThemeValues::keyboardSpaceLabel},
    {"keyboardSuggestionBar", &ThemeValues::keyboardSuggestionBar},
    {"keyboardSuggestionText", &ThemeValues::keyboardSuggestionText},
    {"keyboardPadX", &ThemeValues::keyboardPadX},
    {"keyboardPadTop", &ThemeValues::keyboardPadTop},
    {"keyboardPadBottom", &ThemeValues::keyboardPadBottom},
    {"keyboardAlternateMin", &ThemeValues::keyboardAlternateMin},
    {"keyboardAlternateMax", &ThemeValues::keyboardAlternateMax},
    {"keyboardPreviewHeight", &ThemeValues::keyboardPreviewHeight},
    // The message bubble.
    {"bubbleRadius", &ThemeValues::bubbleRadius},
    {"textBubbleBody", &ThemeValues::textBubbleBody},
    {"textBubbleName", &ThemeValues::textBubbleName},
    {"textBubbleFile", &ThemeValues::textBubbleFile},
    {"textBubbleTimeColumn", &ThemeValues::textBubbleTimeColumn},
    // The theme in effect.
    {"lightTheme", &ThemeValues::lightTheme},
    {"chatBackgroundKind", &ThemeValues::chatBackgroundKind},
    {"composerFieldRadius", &ThemeValues::composerFieldRadius},
    {"themeChangeMs", &ThemeValues::themeChangeMs},
    {"appBarTitleWeight", &ThemeValues::appBarTitleWeight},
    {"appBarElevation", &ThemeValues::appBarElevation},
    {"buttonMinHeight", &ThemeValues::buttonMinHeight},
    {"buttonRadius", &ThemeValues::buttonRadius},
    {"buttonLabelSize", &ThemeValues::buttonLabelSize},
    {"buttonLabelWeight", &ThemeValues::buttonLabelWeight},
    {"flatButtonLabelSize", &ThemeValues::flatButtonLabelSize},
    {"cardMarginH", &ThemeValues::cardMarginH},
    {"cardMarginV", &ThemeValues::cardMarginV},
    {"inputRadius", &ThemeValues::inputRadius},
    {"inputFocusWidth", &ThemeValues::inputFocusWidth},
    {"dividerThickness", &ThemeValues::dividerThickness},
    {"dialogRadius", &ThemeValues::dialogRadius},
    {"sheetRadius", &ThemeValues::sheetRadius},
    {"inputTextSize", &ThemeValues::inputTextSize},
    {"menuTextSize", &ThemeValues::menuTextSize},
    {"switchTrackWidth", &ThemeValues::switchTrackWidth},
    {"switchTrackHeight", &ThemeValues::switchTrackHeight},
    {"switchThumbDiameter", &ThemeValues::switchThumbDiameter},
    {"switchHeight", &ThemeValues::switchHeight},
    // The message list of a chat.
    {"messageListHighlightOpacity", &ThemeValues::messageListHighlightOpacity},
    {"messageListRowAnimationMs", &ThemeValues::messageListRowAnimationMs},
    {"messageListScrollMs", &ThemeValues::messageListScrollMs},
    {"messageListImageGroupWidth", &ThemeValues::messageListImageGroupWidth},
    {"messageListThumbGap", &ThemeValues::messageListThumbGap},
    {"messageListToolAvatar", &ThemeValues::messageListToolAvatar},
    {"messageListToolCardOpacity", &ThemeValues::messageListToolCardOpacity},
    {"messageListGroupRadius", &ThemeValues::messageListGroupRadius},
    {"messageListPillRadius", &ThemeValues::messageListPillRadius},
    // The chat page.
    {"chatHeaderAvatar", &ThemeValues::chatHeaderAvatar},
    {"chatHeaderAvatarText", &ThemeValues::chatHeaderAvatarText},
    {"chatHeaderIcon", &ThemeValues::chatHeaderIcon},
    {"chatHeaderButtonWidth", &ThemeValues::chatHeaderButtonWidth},
    {"chatHeaderButtonHeight", &ThemeValues::chatHeaderButtonHeight},
    {"chatBadgeSize", &ThemeValues::chatBadgeSize},
    {"chatLowerBarTabs", &ThemeValues::chatLowerBarTabs},
    {"chatLowerBarPlain", &ThemeValues::chatLowerBarPlain},
    {"chatTabIcon", &ThemeValues::chatTabIcon},
    {"chatMenuIcon", &ThemeValues::chatMenuIcon},
    {"chatEncryptionText", &ThemeValues::chatEncryptionText},
    {"chatEncryptionLock", &ThemeValues::chatEncryptionLock},
    {"chatReadOnlyIcon", &ThemeValues::chatReadOnlyIcon},
    // The space rail and the section blocks.
    {"spaceRailWidth", &ThemeValues::spaceRailWidth},
    {"spaceTile", &ThemeValues::spaceTile},
    {"spaceTileInFolder", &ThemeValues::spaceTileInFolder},
    {"spaceCreateButton", &ThemeValues::spaceCreateButton},
    {"spaceIndicatorWidth", &ThemeValues::spaceIndicatorWidth},
    {"spaceUnselectedOpacity", &ThemeValues::spaceUnselectedOpacity},
    {"spaceHoverOpacity", &ThemeValues::spaceHoverOpacity},
    {"spaceHoverScale", &ThemeValues::spaceHoverScale},
    {"spacePressedScale", &ThemeValues::spacePressedScale},
    {"spacePressedOpacity", &ThemeValues::spacePressedOpacity},
    {"spaceTooltipMs", &ThemeValues::spaceTooltipMs},
    {"spaceCreateTooltipMs", &ThemeValues::spaceCreateTooltipMs},
    {"spaceScaleMs", &ThemeValues::spaceScaleMs},
    {"spaceActivityDot", &ThemeValues::spaceActivityDot},
    {"spaceMutedMarker", &ThemeValues::spaceMutedMarker},
    {"spaceOverviewWidth", &ThemeValues::spaceOverviewWidth},
    {"listFabClearance", &ThemeValues::listFabClearance},
    {"listLeadingBox", &ThemeValues::listLeadingBox},
    {"listLeadingTint", &ThemeValues::listLeadingTint},
    {"listHighlightTint", &ThemeValues::listHighlightTint},
    {"listHighlightBorder", &ThemeValues::listHighlightBorder},
    {"listDecidedIcon", &ThemeValues::listDecidedIcon},
    {"listGridNameWidth", &ThemeValues::listGridNameWidth},
    {"listGridSymbol", &ThemeValues::listGridSymbol},
    {"listGridOwnSymbol", &ThemeValues::listGridOwnSymbol},
    {"listGridTime", &ThemeValues::listGridTime},
    {"listGridOwnTint", &ThemeValues::listGridOwnTint},
    {"listBestHeadTint", &ThemeValues::listBestHeadTint},
    {"listBestTotalTint", &ThemeValues::listBestTotalTint},
    {"listEmptyIconOpacity", &ThemeValues::listEmptyIconOpacity},
    {"listNoSymbolOpacity", &ThemeValues::listNoSymbolOpacity},
    {"listEmptySymbolOpacity", &ThemeValues::listEmptySymbolOpacity},
    {"pollBar", &ThemeValues::pollBar},
    {"pollBarSmall", &ThemeValues::pollBarSmall},
    {"pollOptionRadius", &ThemeValues::pollOptionRadius},
    {"pollHeldBorder", &ThemeValues::pollHeldBorder},
});

// Reads a colour from a QColor or from hex text; none means the entry is refused. apply() hands it
// every value, numbers included, so a type that fits neither is an ordinary case and not an error.
std::optional<QColor> colourOf(const QVariant& value) {
  if (value.metaType().id() == QMetaType::QColor) {
    const auto colour = value.value<QColor>();
    return colour.isValid() ? std::optional<QColor>(colour) : std::nullopt;
  }
  if (value.metaType().id() != QMetaType::QString) return std::nullopt;
  // Seven characters are "#RRGGBB", nine are "#AARRGGBB" with the alpha first: "#801A237E" is the
  // colour 1A237E at alpha 128 of 255. "#FFF" and "red" are refused here, though QColor could read
  // both.
  const QString text = value.toString();
  // Names and other notations stay out: a theme file gives hex colours.
  if (!text.startsWith(QLatin1Char('#')) || (text.size() != 7 && text.size() != 9)) return std::nullopt;
  const QColor colour = QColor::fromString(text);
  // The test above looks at the first character and the length only; "#GGGGGG" passes it and is
  // caught here as an invalid colour.
  return colour.isValid() ? std::optional<QColor>(colour) : std::nullopt;
}

// Reads a number that is finite and not negative; none means refused. Zero is allowed, so an
// opacity or a duration can be switched off. There is no upper bound here, and what needs one,
// such as withOpacity(), sets it itself.
std::optional<qreal> numberOf(const QVariant& value) {
  const int type = value.metaType().id();
  // The type is checked before converting because toReal() would also accept numeric text and
  // booleans: "12" would become 12 and true would become 1. With this list both are refused, as
  // are types it does not name.
  if (type != QMetaType::Int && type != QMetaType::Double && type != QMetaType::LongLong && type != QMetaType::UInt &&
      type != QMetaType::Float && type != QMetaType::ULongLong) {
    return std::nullopt;
  }
  const qreal number = value.toReal();
  // NaN needs the finite test, because NaN < 0 is false and the second test would let it through.
  // So -4 and infinity give none, while 0 and 2.5 pass.
  if (!qIsFinite(number) || number < 0) return std::nullopt;
  return number;
}

// Sets the named value when the table has the name and the value is usable.
template <class Table, class Value>
bool assign(ThemeValues& values, const Table& table, const QByteArray& name, const std::optional<Value>& value) {
  // Stops before the search when the value was unusable, so the member keeps what it had. The
  // caller cannot tell this false from the one for an unknown name, and apply() reports both
  // alike.
  if (!value) return false;
  // A linear walk that compares whole names, case included: "Primary" does not find "primary". The
  // first match ends it. The member type of the table must fit Value, which is why colours and
  // numbers come in by separate calls.
  for (const auto& [tableName, member] : table) {
    if (name != tableName) continue;
    values.*member = *value;
    return true;
  }
  return false;
}

// The opacity replaces the alpha of the colour and is not multiplied with it: a colour at alpha
// 0.5 with opacity 0.2 comes out at 0.2, not 0.1. The colour is a copy, so the stored one keeps
// its alpha. An opacity of 1.5, which numberOf() lets through, counts as 1.
QColor withOpacity(QColor colour, qreal opacity) {
  colour.setAlphaF(static_cast<float>(qBound<qreal>(0, opacity, 1)));
  return colour;
}

}  // namespace

Theme* Theme::create(QQmlEngine* engine, QJSEngine*) { return engineSingletonOf<Theme>(engine); }

// Every name apply() can take, colours first and then numbers, each in table order. The list is
// built from the same tables at each call, so a new row shows up without a change here. The font
// family is in neither table and therefore missing: it changes only with a whole ThemeValues.
QStringList Theme::valueNames() {
  QStringList names;
  for (const auto& [name, member] : kColours) names << QString::fromLatin1(name);
  for (const auto& [name, member] : kNumbers) names << QString::fromLatin1(name);
  return names;
}

// An empty family means that the theme names none. The application's font is then looked up at
// each call, and m_values keeps the empty name.
QString Theme::fontFamily() const {
  return m_values.fontFamily.isEmpty() ? QGuiApplication::font().family() : m_values.fontFamily;
}

// Worked out at each read, so it needs no row in the colour table. During a blend the primary
// colour moves step by step while tintOpacity, a number, has its final value from the first step
// on.
QColor Theme::primaryTint() const { return withOpacity(m_values.primary, m_values.tintOpacity); }

QColor Theme::reactionOwnBackground() const { return withOpacity(m_values.primary, m_values.reactionOwnOpacity); }

// Writes the named entries over the present look and leaves the others as they are. Entries are
// independent: a refused one is returned by name and does not undo those taken. With {"foo": 3,
// "logoSize": -1, "primary": "#112233"} the colour is set and the result is "foo" and "logoSize",
// in the key order of the map.
QStringList Theme::apply(const QVariantMap& values) {
  // A copy of the whole look, kept to find out at the end whether anything really changed. An
  // entry may be taken and still hold the value already there.
  const ThemeValues before = m_values;
  QStringList skipped;
  for (auto it = values.cbegin(); it != values.cend(); ++it) {
    // The tables hold plain char names, so the key is converted once per entry. A character
    // outside Latin-1 turns into a question mark, which no name in the tables contains, so such a
    // key is skipped.
    const QByteArray name = it.key().toLatin1();
    // The name and the type must agree. Hex text under "logoSize" yields a colour, but the colour
    // table lacks that name and numberOf() refuses text, so the entry is skipped. The number table
    // is tried only when the colour table did not take the entry.
    const bool taken = assign(m_values, kColours, name, colourOf(it.value())) ||
                       assign(m_values, kNumbers, name, numberOf(it.value()));
    if (!taken) skipped << it.key();
  }
  // One announcement for the whole map, however many entries were taken, and none when the look is
  // the same as before; listeners do not see a half-applied map.
  if (!(m_values == before)) emitChanged();
  return skipped;
}

// Brings any requested scale into the range from kMinTextScale to kMaxTextScale; infinity ends at
// the upper bound. NaN is taken out first because std::clamp compares with less-than, which is
// false for NaN, and would hand it back unchanged.
qreal Theme::clampTextScale(qreal scale) {
  // Not a number: the normal size.
  if (std::isnan(scale)) return 1.0;
  return std::clamp(scale, kMinTextScale, kMaxTextScale);
}

void Theme::setTextScale(qreal scale) {
  const qreal clamped = clampTextScale(scale);
  // Compares the clamped value, not the request: at the upper bound, a still larger request
  // changes nothing and sends no signal. The fuzzy comparison also ignores differences that are
  // mere rounding.
  if (qFuzzyCompare(clamped, m_textScale)) return;
  m_textScale = clamped;
  // Sent as a full change although m_values is untouched, since what depends on the scale has to
  // be read again.
  emitChanged();
}

// Puts a whole look in place, at once or by a blend over the target's own themeChangeMs. In a
// blend the numbers and the font switch immediately and the colours follow. Only one blend exists
// at a time: a call during one drops it and starts out from the mixed look of that moment, so the
// colours do not jump back.
void Theme::setValues(const ThemeValues& values, bool blend) {
  // Comes before the comparison below and runs for unblended calls too, because a blend left
  // running would go on writing its own steps over the new look.
  if (m_blend) {
    // Stopping before the end emits no finished signal, so the handler below does not run, and the
    // object and the pointer have to be cleared here.
    m_blend->stop();
    delete m_blend;
    m_blend = nullptr;
  }
  // A duration of zero or less leaves nothing to animate, and a target equal to the present look
  // needs no blend. These cases share the direct way, which stays silent when the target is
  // already in place.
  if (!blend || values.themeChangeMs <= 0 || m_values == values) {
    if (m_values == values) return;
    m_values = values;
    emitChanged();
    return;
  }
  // Both ends are kept as members, as the steps run later from the event loop, when the reference
  // passed in may be gone. Because m_values is the start, a blend cut off halfway between red 0.2
  // and red 0.8 is continued from 0.5.
  m_blendFrom = m_values;
  m_blendTo = values;
  // Set before the first step below signals, so isChanging() already answers true to those
  // listeners. The parent takes the animation along if the theme is destroyed in mid-blend.
  m_blend = new QVariantAnimation(this);
  m_blend->setStartValue(0.0);
  m_blend->setEndValue(1.0);
  // The duration comes from the new look, not from the old one, and is cut to whole milliseconds:
  // 250.9 runs for 250.
  m_blend->setDuration(static_cast<int>(values.themeChangeMs));
  connect(m_blend, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& progress) { blendStep(progress.toReal()); });
  connect(m_blend, &QVariantAnimation::finished, this, [this] {
    // Gone from the children at once; deleted once its signal has returned.
    m_blend->setParent(nullptr);
    m_blend->deleteLater();
    // Cleared before the final signals, so isChanging() is false when listeners hear them, and a
    // setValues() called from there does not find the finished animation and delete it while its
    // own signal is still running.
    m_blend = nullptr;
    // Everything once more at the end, for those who follow only the whole look.
    m_values = m_blendTo;
    // By now m_values is the target as given and not the last mix, whose channels may differ by
    // rounding; a later setValues() with the same look finds them equal and stays silent.
    emitChanged();
  });
  // Runs the first step directly, at progress 0: the new numbers and the font apply now, still
  // with the old colours, and the full change is announced before the animation starts.
  blendStep(0);
  m_blend->start();
}

// True from before the first step until just before the final signals. Nothing here signals it by
// itself; a listener reads it when changed or coloursChanged arrives.
bool Theme::isChanging() const { return m_blend != nullptr; }

// Writes the look at one moment of a blend into m_values, with progress from 0 for the old colours
// to 1 for the new. It works from both ends each time and does not build on the step before, so
// rounding does not add up and the number of steps does not matter.
void Theme::blendStep(qreal progress) {
  // Starting from the target gives the numbers, the font and anything else outside the colour
  // table their final value; the loop then replaces the colours.
  ThemeValues step = m_blendTo;
  // A straight line between two channel values: from 1.0 to 0.5 at progress 0.25 gives 0.875.
  const auto mix = [progress](float from, float to) { return from + (to - from) * static_cast<float>(progress); };
  for (const auto& [name, member] : kColours) {
    const QColor& from = m_blendFrom.*member;
    const QColor& to = m_blendTo.*member;
    // Alpha is mixed like the other channels, so a colour can fade in from transparent. The
    // channels are those of the RGB form, whatever notation the colour was set in.
    step.*member = QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                                    mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
  }
  // Progress 0 marks the step in which the numbers switched; a later step differs from the one
  // before it in colours alone.
  const bool onlyColours = progress > 0;
  // Stored before either signal, because a listener that reads a value on hearing it has to get
  // this step and not the one before.
  m_values = step;
  // After the first step only the colours move: the sizes' bindings stay as they are.
  if (onlyColours) {
    emit coloursChanged();
  } else {
    emitChanged();
  }
}

// Announces a change that may touch everything. Both signals go out, as a listener that follows
// only the colours would otherwise miss it. The new state has to be written before the call.
void Theme::emitChanged() {
  emit changed();
  emit coloursChanged();
}

// Goes back to the values a fresh ThemeValues has, at once and without a blend. It signals even
// when the defaults were in place already, unlike apply() and setValues(), and the text scale
// stays as set.
void Theme::resetToDefaults() {
  m_values = ThemeValues{};
  emitChanged();
}

}  // namespace diz::shared

#include "moc_theme.cpp"  // NOLINT(bugprone-suspicious-include): moc output
