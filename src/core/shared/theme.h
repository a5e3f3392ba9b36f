#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantAnimation>
#include <QVariantMap>

class QJSEngine;
class QQmlEngine;

namespace diz::shared {

// The app's look in one place: colours, type sizes, spacing, radii and the sizes of fixed
// elements. Screens read it and never write a colour or size of their own; the settings' theme
// store fills it through apply(). The defaults are the app's built-in dark look.
struct ThemeValues {
  // The accent of controls and highlights.
  QColor primary{QStringLiteral("#3F51B5")};
  // The window behind every screen.
  QColor background{QStringLiteral("#303030")};
  // Text and icons on the background.
  QColor foreground{QStringLiteral("#FFFFFF")};
  // The frame of the splash and the start failure.
  QColor splashBackground{QStringLiteral("#0F1621")};
  // The inline error box.
  QColor errorSurface{QStringLiteral("#2B2B2B")};
  // Error icons.
  QColor error{QStringLiteral("#F44336")};
  // The plain error display.
  QColor errorText{QStringLiteral("#FF5252")};
  // Warning icons.
  QColor warning{QStringLiteral("#FF9800")};
  // What is set up and working (a passkey on this device).
  QColor success{QStringLiteral("#4CAF50")};
  QColor textPrimary{QStringLiteral("#FFFFFF")};
  QColor textSecondary{QStringLiteral("#9E9E9E")};
  // White at 70 %.
  QColor textMuted{QStringLiteral("#B3FFFFFF")};
  // White at 38 %.
  QColor textFaint{QStringLiteral("#61FFFFFF")};
  // The platform-style Apple sign-in button: black with white text.
  QColor appleButton{QStringLiteral("#000000")};
  QColor appleButtonText{QStringLiteral("#FFFFFF")};
  // A surface tinted with the primary colour.
  qreal tintOpacity = 0.12;
  // A surface tinted with the error colour.
  qreal errorTintOpacity = 0.15;
  // Type sizes in pixels.
  qreal textCaption = 11;
  qreal textSmall = 12;
  qreal textBody = 14;
  qreal textLarge = 16;
  qreal textTitle = 20;
  // The product name on the sign-in screen.
  qreal textBrand = 28;
  // The text of an error box or a boxed note.
  qreal textNote = 13;
  // A note's text, in points.
  qreal textNotePoints = 13;
  // Line height of longer small print.
  qreal lineHeightRelaxed = 1.4;
  // Icon sizes in pixels.
  qreal iconSmall = 22;
  qreal iconMedium = 36;
  qreal iconLarge = 48;
  qreal iconHuge = 64;
  // Progress rings inside or below a button.
  qreal progressSmall = 20;
  qreal progressMedium = 24;
  // Spacing and padding.
  // The tightest gap: between a line and its sub-line, around a compact row.
  qreal spacingTiny = 4;
  qreal spacingSmall = 8;
  qreal spacingMedium = 12;
  qreal spacingLarge = 16;
  qreal spacingXLarge = 20;
  qreal spacingXXLarge = 24;
  qreal spacingPage = 32;
  qreal errorBoxTopPadding = 60;
  // Corner radii.
  qreal radiusSmall = 8;
  qreal radiusLarge = 20;
  qreal snackBarRadius = 2;
  // Sizes of fixed elements.
  qreal logoSize = 100;
  qreal errorBoxWidth = 360;
  // The widest a block of running text gets.
  qreal readableWidth = 560;
  // The window at start.
  qreal windowWidth = 1100;
  qreal windowHeight = 720;
  // The welcome slides: the title, the button text, the icon.
  qreal textHeadline = 24;
  qreal textButton = 17;
  qreal iconWelcome = 80;
  // The welcome slides' side padding.
  qreal spacingWide = 40;
  // A full-width button.
  qreal buttonHeight = 52;
  // The external sign-in buttons; the Apple one has its fixed platform width.
  qreal providerButtonHeight = 48;
  qreal appleButtonWidth = 216;
  // The page dots: each dot, the shown page's wide dot.
  qreal pageDot = 8;
  qreal pageDotActive = 24;
  // The widest a dialog or the call card gets.
  qreal dialogWidth = 440;
  // The home screens.
  // The "@" marker of a chat row with mentions.
  QColor homeMentionMarker{QStringLiteral("#64B5F6")};
  // A chat row's avatar and its initials.
  qreal homeAvatarSize = 56;
  qreal homeAvatarInitials = 20;
  // A chat row and the indent of its divider, under the text, not the avatar.
  qreal homeRowHeight = 76;
  qreal homeDividerIndent = 84;
  // The chat list beside the opened chat, and a centred tab page.
  qreal homeListPaneWidth = 360;
  qreal homeTabPageWidth = 600;
  // The floating bottom bar and the rail.
  qreal homeNavBarHeight = 56;
  qreal homeRailWidth = 88;
  // The unread badge and the mention marker of a row.
  qreal homeBadgeHeight = 20;
  // The selected row's tint, the banner strip and the inbox's icon circle.
  qreal homeSelectedOpacity = 0.1;
  qreal homeBannerOpacity = 0.9;
  qreal homeInboxIconOpacity = 0.15;
  // The inbox: its subtitle, its head's letter spacing, its progress ring.
  qreal homeInboxSubtitle = 12.5;
  qreal homeInboxHeadSpacing = 0.8;
  qreal homeInboxProgress = 22;
  // The banner's change of colour, in milliseconds.
  qreal homeBannerAnimationMs = 200;
  // The help pages: the icon button's icon, the compact button's tight area, the app bar, the
  // running text's line height and the column of a list's markers.
  qreal helpIcon = 24;
  qreal helpCompactWidth = 34;
  qreal helpCompactHeight = 40;
  qreal helpAppBarHeight = 56;
  qreal helpLineHeight = 1.45;
  qreal helpMarkerWidth = 24;
  // The extra letter spacing of a group's caption.
  qreal helpCaptionSpacing = 0.8;
  // The chat info screen: sheets and dialogs, a moderator's role label, the room's name, the
  // section heading, a sheet's title, the room picture and the member rows' pictures.
  QColor surface{QStringLiteral("#424242")};
  QColor moderator{QStringLiteral("#FFA726")};
  qreal textRoomTitle = 22;
  qreal textHeading = 15;
  qreal textSheetTitle = 18;
  qreal avatarLarge = 80;
  qreal avatarLargeText = 30;
  qreal avatarRow = 40;
  qreal badgeSmall = 15;
  // The chat's mention list: its greatest height, the rows' pictures, the group addresses' tint.
  qreal mentionListMaxHeight = 280;
  qreal mentionAvatar = 32;
  qreal mentionGroupTint = 0.15;
  // The crop screen: the dimmed picture outside the frame (black at 60 %), the frame's line.
  QColor cropScrim{QStringLiteral("#99000000")};
  qreal cropFrameWidth = 2;
  // The chat pickers: the share picker's avatars, the forward dialog's, its search outline.
  qreal shareAvatarSize = 40;
  qreal forwardAvatarSize = 44;
  qreal searchFieldRadius = 12;
  // The message list of a chat: the day pill's and tool card's background (a card), an own and
  // another member's photo group, the "+N" veil on the sixth photo (black at 54 %), an own
  // group's caption (white at 70 %); the highlight of a jumped-to row (primary at 18 %), the
  // row's and the jump's animations, the photo grid, the tool card's avatar and veil, the radii.
  QColor messageListCard{QStringLiteral("#2E2E2E")};
  QColor messageListOwnGroup{QStringLiteral("#1E5A8A")};
  QColor messageListOtherGroup{QStringLiteral("#3A3A3A")};
  QColor messageListMoreScrim{QStringLiteral("#8A000000")};
  QColor messageListOwnCaption{QStringLiteral("#B3FFFFFF")};
  qreal messageListHighlightOpacity = 0.18;
  qreal messageListRowAnimationMs = 300;
  qreal messageListScrollMs = 250;
  qreal messageListImageGroupWidth = 258;
  qreal messageListThumbGap = 2;
  qreal messageListToolAvatar = 22;
  qreal messageListToolCardOpacity = 0.6;
  qreal messageListGroupRadius = 12;
  qreal messageListPillRadius = 12;
  // The chat page: the background behind its messages, the read-only notice's background, the
  // header's avatar, buttons and badge, the lower bar with its tabs, the encryption line.
  QColor chatBackground{QStringLiteral("#262626")};
  QColor chatSecondaryBackground{QStringLiteral("#383838")};
  qreal chatHeaderAvatar = 36;
  qreal chatHeaderAvatarText = 14;
  qreal chatHeaderIcon = 22;
  qreal chatHeaderButtonWidth = 34;
  qreal chatHeaderButtonHeight = 40;
  qreal chatBadgeSize = 17;
  qreal chatLowerBarTabs = 36;
  qreal chatLowerBarPlain = 20;
  qreal chatTabIcon = 20;
  qreal chatMenuIcon = 18;
  qreal chatEncryptionText = 13;
  qreal chatEncryptionLock = 12;
  qreal chatReadOnlyIcon = 10;

  // The space rail and the opened space's section blocks.
  qreal spaceRailWidth = 58;
  qreal spaceTile = 44;
  qreal spaceTileInFolder = 36;
  qreal spaceCreateButton = 40;
  qreal spaceIndicatorWidth = 4;
  qreal spaceUnselectedOpacity = 0.6;
  qreal spaceHoverOpacity = 0.85;
  qreal spaceHoverScale = 1.08;
  qreal spacePressedScale = 0.9;
  qreal spacePressedOpacity = 0.7;
  qreal spaceTooltipMs = 600;
  qreal spaceCreateTooltipMs = 400;
  qreal spaceScaleMs = 150;
  qreal spaceActivityDot = 10;
  qreal spaceMutedMarker = 14;
  qreal spaceOverviewWidth = 320;
  // The lists family's screens: the room below the last card for the add button, a card's
  // leading box and its tint, a highlighted slot's tint and border, the decided slot's icon, the
  // vote grid's name column, symbols, time line, own row and best option tints, the faded icons.
  qreal listFabClearance = 88;
  qreal listLeadingBox = 44;
  qreal listLeadingTint = 0.12;
  qreal listHighlightTint = 0.08;
  qreal listHighlightBorder = 1.5;
  qreal listDecidedIcon = 18;
  qreal listGridNameWidth = 90;
  qreal listGridSymbol = 22;
  qreal listGridOwnSymbol = 26;
  qreal listGridTime = 10;
  qreal listGridOwnTint = 0.06;
  qreal listBestHeadTint = 0.12;
  qreal listBestTotalTint = 0.15;
  qreal listEmptyIconOpacity = 0.4;
  qreal listNoSymbolOpacity = 0.4;
  qreal listEmptySymbolOpacity = 0.3;
  // The polls: a chat poll's result bar, a space poll's bar and its option row's corners.
  qreal pollBar = 6;
  qreal pollBarSmall = 4;
  qreal pollOptionRadius = 8;
  qreal pollHeldBorder = 2;

  // Reactions and the message action sheet: the chips under a message, the quick-reaction tiles,
  // the picker sheet with its emoji grid and category bar.
  QColor reactionCardBackground{QStringLiteral("#424242")};
  QColor reactionTileBackground{QStringLiteral("#383838")};
  QColor reactionDivider{QStringLiteral("#5C5C5C")};
  // The own chip's background: the primary colour at this opacity.
  qreal reactionOwnOpacity = 0.2;
  // The chip's key in points and its count in pixels.
  qreal reactionKeyPoints = 14;
  qreal reactionCount = 11;
  qreal reactionChipRadius = 12;
  qreal reactionChipSpacing = 4;
  qreal reactionChipPadding = 6;
  // A quick reaction in points, its tile.
  qreal reactionQuickPoints = 24;
  qreal reactionQuickTile = 44;
  qreal reactionPickerDivider = 8;
  qreal emojiPickerHeight = 320;
  qreal emojiCategoryBar = 46;
  qreal emojiIndicatorMs = 300;
  qreal emojiCell = 40;
  qreal emojiSize = 28;
  // The most of the screen's height the action sheet takes.
  qreal actionSheetHeightShare = 0.85;

  // The shared list parts: avatars, count badges, the verified badge and the user row.
  // Text and initials on avatars and badges.
  QColor onBadge{QStringLiteral("#FFFFFF")};
  // The unread count of a row or a tab.
  QColor unreadBadge{QStringLiteral("#3F51B5")};
  QColor verifiedBadge{QStringLiteral("#3B9EFF")};
  qreal badgeMinWidth = 20;
  qreal badgeBorder = 1.5;
  qreal tabBadgeMinWidth = 16;
  qreal tabBadgeDot = 8;
  qreal verifiedBadgeGap = 4;
  qreal userTileAvatar = 48;
  qreal userTileAvatarText = 18;
  qreal textRowSubtitle = 13;
  // A deleted account's row: its texts and its avatar.
  qreal deletedOpacity = 0.45;
  qreal deletedAvatarOpacity = 0.4;
  // The people lists (contacts, new chat): avatars of a row and of a result row, their initials,
  // the empty list's title, the chip strip with its name width and close badge, the section
  // heads' letter spacing.
  qreal avatarTile = 48;
  qreal textAvatar = 18;
  qreal textEmptyTitle = 18;
  qreal chipStrip = 80;
  qreal chipName = 60;
  qreal chipBadge = 20;
  qreal iconTiny = 14;
  qreal sectionLetterSpacing = 0.8;
  // The composer: the field's height before it scrolls, the button right of it, the emoji panel,
  // the reply bar's stripe and its close button, the upload row's bar, the thin top border.
  qreal composerFieldMaxHeight = 120;
  qreal composerActionSize = 44;
  qreal composerPanelHeight = 260;
  qreal composerReplyStripeWidth = 3;
  qreal composerReplyStripeHeight = 36;
  qreal composerCloseSize = 32;
  qreal composerProgressHeight = 3;
  qreal composerBorderWidth = 0.5;
  // The sticker panel: the pack row, a tab's corners, picture, emoji and label, a cell's
  // corners, its picture and its emoji.
  qreal stickerTabRow = 44;
  qreal stickerTabRadius = 16;
  qreal stickerTabIcon = 24;
  qreal stickerTabEmoji = 16.8;
  qreal stickerTabLabel = 13;
  qreal stickerCellRadius = 12;
  qreal stickerImage = 64;
  qreal stickerEmoji = 36;
  qreal stickerTabMargin = 4;
  qreal stickerTabInset = 6;
  // The AI bridge screen's column; the in-app keyboard: a key, its margins, corners and letter,
  // the space bar's label, the suggestion bar, the keyboard's padding, an alternate's cell and
  // the key preview.
  qreal aiBridgeMaxWidth = 720;
  qreal keyboardKeyHeight = 44;
  qreal keyboardKeyMarginX = 2.5;
  qreal keyboardKeyMarginY = 5;
  qreal keyboardKeyRadius = 6;
  qreal keyboardKeyText = 21;
  qreal keyboardSpaceLabel = 11;
  qreal keyboardSuggestionBar = 42;
  qreal keyboardSuggestionText = 16;
  qreal keyboardPadX = 2;
  qreal keyboardPadTop = 8;
  qreal keyboardPadBottom = 6;
  qreal keyboardAlternateMin = 32;
  qreal keyboardAlternateMax = 48;
  qreal keyboardPreviewHeight = 56;

  // The chat's formatted text: the link warning's host line and its small gap; the link card's
  // corners, accent bar and tint, its picture in a bubble and beside a remove button.
  qreal textLinkHost = 17;
  qreal linkWarningGap = 4;
  qreal linkCardRadius = 10;
  qreal linkCardBar = 3;
  // The storage card: its corners, its bar's height and rounded ends, the circle while it loads.
  qreal storageCardRadius = 12;
  // The legal texts' blocks and the debug protocol's label column.
  qreal legalTitleText = 22;
  qreal legalHeadingText = 16;
  qreal legalBodyText = 15;
  qreal legalLineHeight = 1.45;
  qreal legalHeadingAbove = 18;
  qreal debugLabelWidth = 200;
  qreal storageBarHeight = 10;
  qreal storageBarRadius = 6;
  qreal storageProgress = 22;
  // The line height of an explanation of several paragraphs (the storage screen).
  qreal lineHeightLoose = 1.5;
  qreal linkCardTintOpacity = 0.08;
  qreal linkCardBarOpacity = 0.4;
  qreal linkCardFaintOpacity = 0.7;
  qreal linkCardPicture = 56;
  qreal linkCardPictureSmall = 36;
  // The voice player's tints of its accent: the play button's fill, the bar's track, the time.
  qreal voiceButtonTintOpacity = 0.15;
  qreal voiceTrackOpacity = 0.3;
  qreal voiceTimeOpacity = 0.5;
  // The chat's live indicators (presence, typing, pinned strip), the call banner and the shared
  // small controls (modules and tool buttons, role chips and colours, sliders, QR codes).
  // The call banner's bar.
  QColor callBannerBackground{QStringLiteral("#17212B")};
  // Its live dot.
  QColor callBannerDot{QStringLiteral("#69F0AE")};
  // Its shadow: black at alpha 80.
  QColor callBannerShadow{QStringLiteral("#50000000")};
  // The hang-up circle.
  QColor callHangUp{QStringLiteral("#F44336")};
  // The microphone circle while off: white at alpha 200.
  QColor callMicOff{QStringLiteral("#C8FFFFFF")};
  // And while on: white at alpha 50.
  QColor callMicOn{QStringLiteral("#32FFFFFF")};
  // The icon on the light circle.
  QColor callMicOffIcon{QStringLiteral("#000000")};
  // Texts and icons on the banner.
  QColor onCallBanner{QStringLiteral("#FFFFFF")};
  // The call screens' fixed dark ground, whatever the app theme.
  QColor callScreenBackground{QStringLiteral("#101418")};
  // Texts and icons on it.
  QColor onCallScreen{QStringLiteral("#FFFFFF")};
  // Lighter texts on it (the kind line, the status line, the labels): white at alpha 179.
  QColor callScreenSoftText{QStringLiteral("#B3FFFFFF")};
  // The incoming-call prompt's ground over the whole window: opaque, the call screens' dark
  // ground, so nothing of the screen below shows through.
  QColor callPromptScrim{QStringLiteral("#FF101418")};
  // The accept circle.
  QColor callAccept{QStringLiteral("#4CAF50")};
  // A round call control: translucent white (alpha 51).
  QColor callControl{QStringLiteral("#33FFFFFF")};
  // A highlighted one: white, with a black icon.
  QColor callControlHighlighted{QStringLiteral("#FFFFFF")};
  QColor callControlHighlightedIcon{QStringLiteral("#000000")};
  // The group call screen, its tiles, controls and panels.
  // The group call screen's fixed dark background.
  QColor groupCallBackground{QStringLiteral("#0B0F14")};
  // Its texts and icons.
  QColor groupCallText{QStringLiteral("#FFFFFF")};
  // Its light texts: white at alpha 179.
  QColor groupCallTextLight{QStringLiteral("#B3FFFFFF")};
  // Its grey notes.
  QColor groupCallTextGrey{QStringLiteral("#9E9E9E")};
  // A tile without video.
  QColor groupCallTile{QStringLiteral("#2A2F36")};
  // The dark gradient along a tile's bottom.
  QColor groupCallTileShade{QStringLiteral("#B0000000")};
  // The accent blue: focus frame, sharer chip, pin, the sharing control.
  QColor groupCallAccent{QStringLiteral("#2196F3")};
  // The amber of a raised hand and of others' names in the chat.
  QColor groupCallAmber{QStringLiteral("#FFC107")};
  // The recording banner's red.
  QColor groupCallRecording{QStringLiteral("#D32F2F")};
  // The red crossed-out microphone.
  QColor groupCallMuted{QStringLiteral("#F44336")};
  // The green microphone of the participants panel.
  QColor groupCallUnmuted{QStringLiteral("#4CAF50")};
  // The side panels: black at alpha 242.
  QColor groupCallPanel{QStringLiteral("#F2000000")};
  // The chat panel's faint border.
  QColor groupCallPanelBorder{QStringLiteral("#1FFFFFFF")};
  // A control that is not highlighted: white at alpha 51.
  QColor groupCallControl{QStringLiteral("#33FFFFFF")};
  // The icon on a highlighted control.
  QColor groupCallControlIconOn{QStringLiteral("#000000")};
  // The control bar's gradient at the bottom.
  QColor groupCallBarShade{QStringLiteral("#CC000000")};
  // The enlarge and restore squares.
  QColor groupCallOverlayButton{QStringLiteral("#80000000")};
  // The participants panel's grey avatar.
  QColor groupCallAvatarSmall{QStringLiteral("#616161")};
  // Nothing: the top of the gradients, the inside of the focus frame.
  QColor groupCallClear{QStringLiteral("#00000000")};
  // The pinned strip.
  QColor pinnedStripBackground{QStringLiteral("#383838")};
  // The edge of a tool button.
  QColor controlDivider{QStringLiteral("#1FFFFFFF")};
  // A gradient slider's thumb.
  QColor sliderThumb{QStringLiteral("#FFFFFF")};
  // Its border and shadow: black at 20 %.
  QColor sliderThumbEdge{QStringLiteral("#33000000")};
  // QR modules without a colour of their own, on a dark and on a light theme.
  QColor qrOnDark{QStringLiteral("#FFFFFF")};
  QColor qrOnLight{QStringLiteral("#000000")};
  qreal presenceDot = 8;
  qreal presenceLock = 12;
  qreal presenceTextSize = 13;
  qreal indicatorGap = 4;
  qreal typingTextSize = 12;
  qreal typingDot = 5;
  qreal typingDotGap = 1;
  qreal pinIcon = 16;
  qreal pinBorder = 3;
  qreal pinGap = 10;
  qreal pinnedNameSize = 11;
  qreal pinnedTextSize = 13;
  qreal unpinIcon = 18;
  qreal pinDialogIcon = 18;
  qreal pinDialogTitle = 16;
  qreal indicatorAnimationMs = 200;
  qreal modulesCompactPadX = 8;
  qreal modulesCompactPadY = 3;
  qreal modulesCompactPoints = 10.5;
  qreal modulesPadX = 12;
  qreal modulesPadY = 6;
  qreal modulesPoints = 13;
  qreal toolShortcutSize = 44;
  qreal toolShortcutRadius = 12;
  qreal toolShortcutBorder = 0.5;
  qreal toolShortcutDividerOpacity = 0.4;
  qreal tooltipDelayMs = 400;
  qreal chipPoints = 12;
  qreal chipFillOpacity = 0.15;
  qreal chipBorderOpacity = 0.3;
  qreal chipPadX = 6;
  qreal colourChoiceSize = 40;
  qreal colourChoiceSpacing = 12;
  qreal colourChoiceRing = 3;
  qreal colourChoiceGlow = 8;
  qreal colourChoiceGlowOpacity = 0.5;
  qreal colourChoiceCheck = 20;
  qreal callBannerPadX = 16;
  qreal callBannerPadY = 10;
  qreal callDotSize = 8;
  qreal callBannerGap = 10;
  qreal callBannerTitle = 12;
  qreal callBannerSubtitle = 11;
  qreal callBannerSubtitleOpacity = 0.7;
  qreal callButtonSize = 32;
  qreal callButtonIcon = 16;
  qreal callButtonGap = 8;
  qreal callShadowOffset = 2;
  // The one-to-one call's round controls and their icons.
  qreal callControlSize = 56;
  qreal callControlIcon = 26;
  // The prompt's two answers.
  qreal callPromptButtonSize = 72;
  // The caller's avatar on the prompt, the partner's on the call screen.
  qreal callPromptAvatar = 104;
  // The partner's name on both screens.
  qreal callPartnerNameSize = 28;
  // The own preview's frame in the corner, portrait, with rounded corners.
  qreal callPreviewWidth = 120;
  qreal callPreviewHeight = 160;
  qreal callPreviewRadius = 12;
  // A control's round button.
  qreal groupCallControlSize = 44;
  // Its icon.
  qreal groupCallControlIcon = 22;
  // Its label.
  qreal groupCallControlLabel = 11;
  // The width a control's label may take.
  qreal groupCallControlLabelWidth = 64;
  // Controls in a row, and the rows.
  qreal groupCallControlSpacing = 8;
  qreal groupCallControlLineSpacing = 12;
  // The control bar's padding.
  qreal groupCallBarPadding = 16;
  // The strip under a large area and its tiles.
  qreal groupCallStripHeight = 100;
  qreal groupCallStripTileWidth = 120;
  // Between grid tiles.
  qreal groupCallGridSpacing = 2;
  // A tile's and the share area's corners.
  qreal groupCallTileRadius = 12;
  // The focused tile's frame.
  qreal groupCallFocusFrame = 2;
  // The avatar of a tile: 40 % of its shorter side, within 80 and 180.
  qreal groupCallAvatarShare = 0.4;
  qreal groupCallAvatarMin = 80;
  qreal groupCallAvatarMax = 180;
  // The raised hand's circle.
  qreal groupCallHandBadge = 28;
  // The header row's padding and text.
  qreal groupCallHeaderPadding = 12;
  qreal groupCallHeaderText = 16;
  // The participants panel's width.
  qreal groupCallPanelWidth = 240;
  // The chat panel's height.
  qreal groupCallChatHeight = 280;
  // The panels' lower edge above the window's bottom.
  qreal groupCallPanelBottom = 120;
  // The panels' corners and margin.
  qreal groupCallPanelRadius = 12;
  qreal groupCallPanelMargin = 8;
  // The participants panel's small avatar.
  qreal groupCallRowAvatar = 24;
  // The enlarge and restore squares.
  qreal groupCallOverlayButtonSize = 36;
  // The own-share notice's icon.
  qreal groupCallShareIcon = 72;
  // The recording banner's dot and padding.
  qreal groupCallRecordingDot = 8;
  qreal groupCallRecordingPadding = 6;
  // The control bar's slide and fade in ms.
  qreal groupCallBarSlide = 250;
  qreal groupCallBarFade = 200;
  // Between a control's button and its label.
  qreal groupCallControlLabelGap = 2;
  // The settings screens: sheet handles, theme swatches and cards, colour presets, the rows' small
  // circles and thumbnails, the locked rows' opacity, the language flags, the text size sheet.
  qreal settingsHandleWidth = 40;
  qreal settingsHandleHeight = 4;
  qreal settingsHandleOpacity = 0.3;
  qreal settingsSwatch = 24;
  qreal settingsPresetChip = 44;
  qreal settingsPresetName = 10;
  qreal settingsPresetSpacing = 10;
  qreal settingsPresetMarkOpacity = 0.15;
  qreal settingsCheckCircle = 28;
  qreal settingsCardRadius = 12;
  qreal settingsPreviewCircle = 40;
  qreal settingsRowCircle = 24;
  qreal settingsDot = 8;
  qreal settingsThumbnail = 32;
  qreal settingsLockedOpacity = 0.4;
  qreal settingsFlag = 20;
  qreal settingsFlagLarge = 24;
  qreal settingsSmallA = 14;
  qreal settingsLargeA = 24;
  qreal settingsPreviewText = 17;
  qreal settingsDividerWidth = 1;
  qreal settingsSheetHeight = 0.7;
  qreal settingsBackgroundSheetHeight = 0.75;
  QColor settingsDanger{QStringLiteral("#F44336")};
  QColor settingsMarkOnLight{QStringLiteral("#000000")};
  QColor settingsMarkOnDark{QStringLiteral("#FFFFFF")};
  qreal sliderHeight = 40;
  qreal sliderTrack = 28;
  qreal sliderThumbSize = 28;
  qreal sliderThumbBorder = 1.5;
  qreal sliderShadowOffset = 2;
  qreal editorButtonPadding = 12;
  qreal editorDeleteGap = 32;
  qreal qrSize = 180;
  // The message bubble: the fill of own and others' bubbles, cards and placeholders inside a
  // bubble, the faintest text, dividers, the bubble's corner radius, and the type sizes of the
  // body, the sender's name, the file label and the channel's time column.
  QColor ownMessage{QStringLiteral("#1E88E5")};
  QColor otherMessage{QStringLiteral("#424242")};
  QColor cardBackground{QStringLiteral("#2C2C2C")};
  QColor textTertiary{QStringLiteral("#757575")};
  // The lists family: the maybe answer, and the vote grid's yes, maybe and no.
  QColor listMaybeAnswer{QStringLiteral("#B8860B")};
  QColor voteYes{QStringLiteral("#4CAF50")};
  QColor voteMaybe{QStringLiteral("#FFA726")};
  QColor voteNo{QStringLiteral("#EF5350")};
  QColor divider{QStringLiteral("#1FFFFFFF")};
  qreal bubbleRadius = 18;
  qreal textBubbleBody = 17;
  qreal textBubbleName = 13;
  qreal textBubbleFile = 15;
  qreal textBubbleTimeColumn = 10;

  // What the theme in effect adds (the settings' visual theme fills it): whether the look is
  // light (1) or dark (0) for the toolkit's own controls; the font (empty: the toolkit's); the
  // chat's own background behind its messages, a plain colour (0) or a gradient from top to
  // bottom (1); the bubbles' corners, edge and shadow as the theme's bubble style names them
  // ("r_tl", "border_color", ...; empty: the app's rules alone); the composer's bar and field.
  qreal lightTheme = 0;
  QString fontFamily;
  qreal chatBackgroundKind = 0;
  QColor chatGradientTop{QStringLiteral("#262626")};
  QColor chatGradientBottom{QStringLiteral("#262626")};
  QVariantMap bubbleStyle;
  QColor composerBar{QStringLiteral("#383838")};
  QColor composerBarBorder{QStringLiteral("#1FFFFFFF")};
  QColor composerField{QStringLiteral("#2C2C2C")};
  qreal composerFieldRadius = 24;
  // The toolkit's controls as the app's style draws them (the visual theme fills them from the
  // palette).
  // The app bar: its background and what is drawn on it.
  QColor appBarBackground{QStringLiteral("#424242")};
  QColor appBarForeground{QStringLiteral("#FFFFFF")};
  // Input fields: the fill, the hint, the line of the focused field.
  QColor inputFill{QStringLiteral("#2C2C2C")};
  QColor inputHint{QStringLiteral("#9E9E9E")};
  QColor inputFocusBorder{QStringLiteral("#3F51B5")};
  // Raised buttons, text buttons and the floating action button.
  QColor buttonBackground{QStringLiteral("#3F51B5")};
  QColor buttonForeground{QStringLiteral("#FFFFFF")};
  QColor textButtonForeground{QStringLiteral("#3F51B5")};
  QColor fabBackground{QStringLiteral("#3F51B5")};
  QColor fabForeground{QStringLiteral("#FFFFFF")};
  // A list row's icon and text.
  QColor listRowIcon{QStringLiteral("#9E9E9E")};
  QColor listRowText{QStringLiteral("#FFFFFF")};
  // Dialogs and bottom sheets.
  QColor dialogBackground{QStringLiteral("#424242")};
  QColor sheetBackground{QStringLiteral("#424242")};
  // A switch's thumb and track, on and off.
  QColor switchThumbOn{QStringLiteral("#3F51B5")};
  QColor switchThumbOff{QStringLiteral("#9E9E9E")};
  QColor switchTrackOn{QStringLiteral("#663F51B5")};
  QColor switchTrackOff{QStringLiteral("#1FFFFFFF")};
  // The app bar's title weight, without elevation.
  qreal appBarTitleWeight = 600;
  qreal appBarElevation = 0;
  // A raised button: its least height, corners, label size and weight.
  qreal buttonMinHeight = 50;
  qreal buttonRadius = 12;
  qreal buttonLabelSize = 16;
  qreal buttonLabelWeight = 600;
  // A text button's label, as the toolkit's own style sizes it: the text scale leaves it alone.
  qreal flatButtonLabelSize = 14;
  // A card's margin left and right, top and bottom.
  qreal cardMarginH = 8;
  qreal cardMarginV = 4;
  // An input field's corners and the focused line.
  qreal inputRadius = 12;
  qreal inputFocusWidth = 2;
  // A divider's thickness.
  qreal dividerThickness = 0.5;
  // A dialog's corners, a bottom sheet's top corners.
  qreal dialogRadius = 16;
  qreal sheetRadius = 16;
  // The type size of input fields and of menu rows and choice boxes, as the toolkit's own style
  // sizes them: the text scale leaves them alone, as it leaves controls that name no size (14, the
  // style's default font).
  qreal inputTextSize = 16;
  qreal menuTextSize = 16;
  // A switch's track and thumb.
  qreal switchTrackWidth = 36;
  qreal switchTrackHeight = 14;
  qreal switchThumbDiameter = 20;
  qreal switchHeight = 32;
  // The theme's chat background picture (an address, https only), empty without one.
  QString chatBackgroundImage;
  // How long a change of the whole look blends over, in milliseconds.
  qreal themeChangeMs = 200;

  friend bool operator==(const ThemeValues&, const ThemeValues&) = default;
};

class Theme : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QColor primary READ primary NOTIFY coloursChanged)
  Q_PROPERTY(qreal textScale READ textScale NOTIFY changed)
  Q_PROPERTY(QColor background READ background NOTIFY coloursChanged)
  Q_PROPERTY(QColor foreground READ foreground NOTIFY coloursChanged)
  Q_PROPERTY(QColor splashBackground READ splashBackground NOTIFY coloursChanged)
  Q_PROPERTY(QColor errorSurface READ errorSurface NOTIFY coloursChanged)
  Q_PROPERTY(QColor error READ error NOTIFY coloursChanged)
  Q_PROPERTY(QColor errorText READ errorText NOTIFY coloursChanged)
  Q_PROPERTY(QColor warning READ warning NOTIFY coloursChanged)
  Q_PROPERTY(QColor success READ success NOTIFY coloursChanged)
  Q_PROPERTY(QColor textPrimary READ textPrimary NOTIFY coloursChanged)
  Q_PROPERTY(QColor textSecondary READ textSecondary NOTIFY coloursChanged)
  Q_PROPERTY(QColor textMuted READ textMuted NOTIFY coloursChanged)
  Q_PROPERTY(QColor textFaint READ textFaint NOTIFY coloursChanged)
  Q_PROPERTY(QColor appleButton READ appleButton NOTIFY coloursChanged)
  Q_PROPERTY(QColor appleButtonText READ appleButtonText NOTIFY coloursChanged)
  Q_PROPERTY(QColor primaryTint READ primaryTint NOTIFY coloursChanged)
  Q_PROPERTY(qreal tintOpacity READ tintOpacity NOTIFY changed)
  Q_PROPERTY(qreal errorTintOpacity READ errorTintOpacity NOTIFY changed)
  Q_PROPERTY(qreal textCaption READ textCaption NOTIFY changed)
  Q_PROPERTY(qreal textSmall READ textSmall NOTIFY changed)
  Q_PROPERTY(qreal textBody READ textBody NOTIFY changed)
  Q_PROPERTY(qreal textLarge READ textLarge NOTIFY changed)
  Q_PROPERTY(qreal textTitle READ textTitle NOTIFY changed)
  Q_PROPERTY(qreal textBrand READ textBrand NOTIFY changed)
  Q_PROPERTY(qreal textNote READ textNote NOTIFY changed)
  Q_PROPERTY(qreal textNotePoints READ textNotePoints NOTIFY changed)
  Q_PROPERTY(qreal lineHeightRelaxed READ lineHeightRelaxed NOTIFY changed)
  Q_PROPERTY(qreal iconSmall READ iconSmall NOTIFY changed)
  Q_PROPERTY(qreal iconMedium READ iconMedium NOTIFY changed)
  Q_PROPERTY(qreal iconLarge READ iconLarge NOTIFY changed)
  Q_PROPERTY(qreal iconHuge READ iconHuge NOTIFY changed)
  Q_PROPERTY(qreal progressSmall READ progressSmall NOTIFY changed)
  Q_PROPERTY(qreal progressMedium READ progressMedium NOTIFY changed)
  Q_PROPERTY(qreal spacingTiny READ spacingTiny NOTIFY changed)
  Q_PROPERTY(qreal spacingSmall READ spacingSmall NOTIFY changed)
  Q_PROPERTY(qreal spacingMedium READ spacingMedium NOTIFY changed)
  Q_PROPERTY(qreal spacingLarge READ spacingLarge NOTIFY changed)
  Q_PROPERTY(qreal spacingXLarge READ spacingXLarge NOTIFY changed)
  Q_PROPERTY(qreal spacingXXLarge READ spacingXXLarge NOTIFY changed)
  Q_PROPERTY(qreal spacingPage READ spacingPage NOTIFY changed)
  Q_PROPERTY(qreal errorBoxTopPadding READ errorBoxTopPadding NOTIFY changed)
  Q_PROPERTY(qreal radiusSmall READ radiusSmall NOTIFY changed)
  Q_PROPERTY(qreal radiusLarge READ radiusLarge NOTIFY changed)
  Q_PROPERTY(qreal snackBarRadius READ snackBarRadius NOTIFY changed)
  Q_PROPERTY(qreal logoSize READ logoSize NOTIFY changed)
  Q_PROPERTY(qreal errorBoxWidth READ errorBoxWidth NOTIFY changed)
  Q_PROPERTY(qreal readableWidth READ readableWidth NOTIFY changed)
  Q_PROPERTY(qreal windowWidth READ windowWidth NOTIFY changed)
  Q_PROPERTY(qreal windowHeight READ windowHeight NOTIFY changed)
  Q_PROPERTY(qreal textHeadline READ textHeadline NOTIFY changed)
  Q_PROPERTY(qreal textButton READ textButton NOTIFY changed)
  Q_PROPERTY(qreal iconWelcome READ iconWelcome NOTIFY changed)
  Q_PROPERTY(qreal spacingWide READ spacingWide NOTIFY changed)
  Q_PROPERTY(qreal buttonHeight READ buttonHeight NOTIFY changed)
  Q_PROPERTY(qreal providerButtonHeight READ providerButtonHeight NOTIFY changed)
  Q_PROPERTY(qreal appleButtonWidth READ appleButtonWidth NOTIFY changed)
  Q_PROPERTY(qreal pageDot READ pageDot NOTIFY changed)
  Q_PROPERTY(qreal pageDotActive READ pageDotActive NOTIFY changed)
  Q_PROPERTY(qreal dialogWidth READ dialogWidth NOTIFY changed)
  Q_PROPERTY(QColor homeMentionMarker READ homeMentionMarker NOTIFY coloursChanged)
  Q_PROPERTY(qreal homeAvatarSize READ homeAvatarSize NOTIFY changed)
  Q_PROPERTY(qreal homeAvatarInitials READ homeAvatarInitials NOTIFY changed)
  Q_PROPERTY(qreal homeRowHeight READ homeRowHeight NOTIFY changed)
  Q_PROPERTY(qreal homeDividerIndent READ homeDividerIndent NOTIFY changed)
  Q_PROPERTY(qreal homeListPaneWidth READ homeListPaneWidth NOTIFY changed)
  Q_PROPERTY(qreal homeTabPageWidth READ homeTabPageWidth NOTIFY changed)
  Q_PROPERTY(qreal homeNavBarHeight READ homeNavBarHeight NOTIFY changed)
  Q_PROPERTY(qreal homeRailWidth READ homeRailWidth NOTIFY changed)
  Q_PROPERTY(qreal homeBadgeHeight READ homeBadgeHeight NOTIFY changed)
  Q_PROPERTY(qreal homeSelectedOpacity READ homeSelectedOpacity NOTIFY changed)
  Q_PROPERTY(qreal homeBannerOpacity READ homeBannerOpacity NOTIFY changed)
  Q_PROPERTY(qreal homeInboxIconOpacity READ homeInboxIconOpacity NOTIFY changed)
  Q_PROPERTY(qreal homeInboxSubtitle READ homeInboxSubtitle NOTIFY changed)
  Q_PROPERTY(qreal homeInboxHeadSpacing READ homeInboxHeadSpacing NOTIFY changed)
  Q_PROPERTY(qreal homeInboxProgress READ homeInboxProgress NOTIFY changed)
  Q_PROPERTY(qreal homeBannerAnimationMs READ homeBannerAnimationMs NOTIFY changed)
  Q_PROPERTY(qreal helpIcon READ helpIcon NOTIFY changed)
  Q_PROPERTY(qreal helpCompactWidth READ helpCompactWidth NOTIFY changed)
  Q_PROPERTY(qreal helpCompactHeight READ helpCompactHeight NOTIFY changed)
  Q_PROPERTY(qreal helpAppBarHeight READ helpAppBarHeight NOTIFY changed)
  Q_PROPERTY(qreal helpLineHeight READ helpLineHeight NOTIFY changed)
  Q_PROPERTY(qreal helpMarkerWidth READ helpMarkerWidth NOTIFY changed)
  Q_PROPERTY(qreal helpCaptionSpacing READ helpCaptionSpacing NOTIFY changed)
  Q_PROPERTY(QColor surface READ surface NOTIFY coloursChanged)
  Q_PROPERTY(QColor moderator READ moderator NOTIFY coloursChanged)
  Q_PROPERTY(qreal textRoomTitle READ textRoomTitle NOTIFY changed)
  Q_PROPERTY(qreal textHeading READ textHeading NOTIFY changed)
  Q_PROPERTY(qreal textSheetTitle READ textSheetTitle NOTIFY changed)
  Q_PROPERTY(qreal avatarLarge READ avatarLarge NOTIFY changed)
  Q_PROPERTY(qreal avatarLargeText READ avatarLargeText NOTIFY changed)
  Q_PROPERTY(qreal avatarRow READ avatarRow NOTIFY changed)
  Q_PROPERTY(qreal badgeSmall READ badgeSmall NOTIFY changed)
  // The chat's mention list.
  Q_PROPERTY(qreal mentionListMaxHeight READ mentionListMaxHeight NOTIFY changed)
  Q_PROPERTY(qreal mentionAvatar READ mentionAvatar NOTIFY changed)
  Q_PROPERTY(qreal mentionGroupTint READ mentionGroupTint NOTIFY changed)
  Q_PROPERTY(QColor cropScrim READ cropScrim NOTIFY coloursChanged)
  Q_PROPERTY(qreal cropFrameWidth READ cropFrameWidth NOTIFY changed)
  Q_PROPERTY(QColor onBadge READ onBadge NOTIFY coloursChanged)
  Q_PROPERTY(QColor unreadBadge READ unreadBadge NOTIFY coloursChanged)
  Q_PROPERTY(QColor verifiedBadge READ verifiedBadge NOTIFY coloursChanged)
  Q_PROPERTY(qreal badgeMinWidth READ badgeMinWidth NOTIFY changed)
  Q_PROPERTY(qreal badgeBorder READ badgeBorder NOTIFY changed)
  Q_PROPERTY(qreal tabBadgeMinWidth READ tabBadgeMinWidth NOTIFY changed)
  Q_PROPERTY(qreal tabBadgeDot READ tabBadgeDot NOTIFY changed)
  Q_PROPERTY(qreal verifiedBadgeGap READ verifiedBadgeGap NOTIFY changed)
  Q_PROPERTY(qreal userTileAvatar READ userTileAvatar NOTIFY changed)
  Q_PROPERTY(qreal userTileAvatarText READ userTileAvatarText NOTIFY changed)
  Q_PROPERTY(qreal textRowSubtitle READ textRowSubtitle NOTIFY changed)
  Q_PROPERTY(qreal deletedOpacity READ deletedOpacity NOTIFY changed)
  Q_PROPERTY(qreal deletedAvatarOpacity READ deletedAvatarOpacity NOTIFY changed)
  Q_PROPERTY(qreal avatarTile READ avatarTile NOTIFY changed)
  Q_PROPERTY(qreal textAvatar READ textAvatar NOTIFY changed)
  Q_PROPERTY(qreal textEmptyTitle READ textEmptyTitle NOTIFY changed)
  Q_PROPERTY(qreal chipStrip READ chipStrip NOTIFY changed)
  Q_PROPERTY(qreal chipName READ chipName NOTIFY changed)
  Q_PROPERTY(qreal chipBadge READ chipBadge NOTIFY changed)
  Q_PROPERTY(qreal iconTiny READ iconTiny NOTIFY changed)
  Q_PROPERTY(qreal sectionLetterSpacing READ sectionLetterSpacing NOTIFY changed)
  Q_PROPERTY(qreal shareAvatarSize READ shareAvatarSize NOTIFY changed)
  Q_PROPERTY(qreal forwardAvatarSize READ forwardAvatarSize NOTIFY changed)
  Q_PROPERTY(qreal searchFieldRadius READ searchFieldRadius NOTIFY changed)
  // Reactions and the message action sheet.
  Q_PROPERTY(QColor reactionCardBackground READ reactionCardBackground NOTIFY coloursChanged)
  Q_PROPERTY(QColor reactionTileBackground READ reactionTileBackground NOTIFY coloursChanged)
  Q_PROPERTY(QColor reactionDivider READ reactionDivider NOTIFY coloursChanged)
  Q_PROPERTY(QColor reactionOwnBackground READ reactionOwnBackground NOTIFY coloursChanged)
  Q_PROPERTY(qreal reactionOwnOpacity READ reactionOwnOpacity NOTIFY changed)
  Q_PROPERTY(qreal reactionKeyPoints READ reactionKeyPoints NOTIFY changed)
  Q_PROPERTY(qreal reactionCount READ reactionCount NOTIFY changed)
  Q_PROPERTY(qreal reactionChipRadius READ reactionChipRadius NOTIFY changed)
  Q_PROPERTY(qreal reactionChipSpacing READ reactionChipSpacing NOTIFY changed)
  Q_PROPERTY(qreal reactionChipPadding READ reactionChipPadding NOTIFY changed)
  Q_PROPERTY(qreal reactionQuickPoints READ reactionQuickPoints NOTIFY changed)
  Q_PROPERTY(qreal reactionQuickTile READ reactionQuickTile NOTIFY changed)
  Q_PROPERTY(qreal reactionPickerDivider READ reactionPickerDivider NOTIFY changed)
  Q_PROPERTY(qreal emojiPickerHeight READ emojiPickerHeight NOTIFY changed)
  Q_PROPERTY(qreal emojiCategoryBar READ emojiCategoryBar NOTIFY changed)
  Q_PROPERTY(qreal emojiIndicatorMs READ emojiIndicatorMs NOTIFY changed)
  Q_PROPERTY(qreal emojiCell READ emojiCell NOTIFY changed)
  Q_PROPERTY(qreal emojiSize READ emojiSize NOTIFY changed)
  Q_PROPERTY(qreal actionSheetHeightShare READ actionSheetHeightShare NOTIFY changed)
  // The chat's formatted text.
  Q_PROPERTY(qreal textLinkHost READ textLinkHost NOTIFY changed)
  Q_PROPERTY(qreal linkWarningGap READ linkWarningGap NOTIFY changed)
  Q_PROPERTY(qreal linkCardRadius READ linkCardRadius NOTIFY changed)
  Q_PROPERTY(qreal linkCardBar READ linkCardBar NOTIFY changed)
  Q_PROPERTY(qreal storageCardRadius READ storageCardRadius NOTIFY changed)
  Q_PROPERTY(qreal legalTitleText READ legalTitleText NOTIFY changed)
  Q_PROPERTY(qreal legalHeadingText READ legalHeadingText NOTIFY changed)
  Q_PROPERTY(qreal legalBodyText READ legalBodyText NOTIFY changed)
  Q_PROPERTY(qreal legalLineHeight READ legalLineHeight NOTIFY changed)
  Q_PROPERTY(qreal legalHeadingAbove READ legalHeadingAbove NOTIFY changed)
  Q_PROPERTY(qreal debugLabelWidth READ debugLabelWidth NOTIFY changed)
  Q_PROPERTY(qreal storageBarHeight READ storageBarHeight NOTIFY changed)
  Q_PROPERTY(qreal storageBarRadius READ storageBarRadius NOTIFY changed)
  Q_PROPERTY(qreal storageProgress READ storageProgress NOTIFY changed)
  Q_PROPERTY(qreal lineHeightLoose READ lineHeightLoose NOTIFY changed)
  Q_PROPERTY(qreal linkCardTintOpacity READ linkCardTintOpacity NOTIFY changed)
  Q_PROPERTY(qreal linkCardBarOpacity READ linkCardBarOpacity NOTIFY changed)
  Q_PROPERTY(qreal linkCardFaintOpacity READ linkCardFaintOpacity NOTIFY changed)
  Q_PROPERTY(qreal voiceButtonTintOpacity READ voiceButtonTintOpacity NOTIFY changed)
  Q_PROPERTY(qreal voiceTrackOpacity READ voiceTrackOpacity NOTIFY changed)
  Q_PROPERTY(qreal voiceTimeOpacity READ voiceTimeOpacity NOTIFY changed)
  Q_PROPERTY(qreal linkCardPicture READ linkCardPicture NOTIFY changed)
  Q_PROPERTY(qreal linkCardPictureSmall READ linkCardPictureSmall NOTIFY changed)
  // The chat's live indicators and the shared small controls.
  Q_PROPERTY(QColor callBannerBackground READ callBannerBackground NOTIFY coloursChanged)
  Q_PROPERTY(QColor callBannerDot READ callBannerDot NOTIFY coloursChanged)
  Q_PROPERTY(QColor callBannerShadow READ callBannerShadow NOTIFY coloursChanged)
  Q_PROPERTY(QColor callHangUp READ callHangUp NOTIFY coloursChanged)
  Q_PROPERTY(QColor callMicOff READ callMicOff NOTIFY coloursChanged)
  Q_PROPERTY(QColor callMicOn READ callMicOn NOTIFY coloursChanged)
  Q_PROPERTY(QColor callMicOffIcon READ callMicOffIcon NOTIFY coloursChanged)
  Q_PROPERTY(QColor onCallBanner READ onCallBanner NOTIFY coloursChanged)
  Q_PROPERTY(QColor callScreenBackground READ callScreenBackground NOTIFY coloursChanged)
  Q_PROPERTY(QColor onCallScreen READ onCallScreen NOTIFY coloursChanged)
  Q_PROPERTY(QColor callScreenSoftText READ callScreenSoftText NOTIFY coloursChanged)
  Q_PROPERTY(QColor callPromptScrim READ callPromptScrim NOTIFY coloursChanged)
  Q_PROPERTY(QColor callAccept READ callAccept NOTIFY coloursChanged)
  Q_PROPERTY(QColor callControl READ callControl NOTIFY coloursChanged)
  Q_PROPERTY(QColor callControlHighlighted READ callControlHighlighted NOTIFY coloursChanged)
  Q_PROPERTY(QColor callControlHighlightedIcon READ callControlHighlightedIcon NOTIFY coloursChanged)
  Q_PROPERTY(QColor groupCallBackground READ groupCallBackground NOTIFY coloursChanged)
  Q_PROPERTY(QColor groupCallText READ groupCallText NOTIFY coloursChanged)
  Q_PROPERTY(QColor groupCallTextLight READ groupCallTextLight NOTIFY coloursChanged)
  Q_PROPERTY(QColor groupCallTextGrey READ groupCallTextGrey NOTIFY coloursChanged)
  Q_PROPERTY(QColor groupCallTile READ groupCallTile NOTIFY coloursChanged)
  Q_PROPERTY(QColor groupCallTileShade READ groupCallTileShade NOTIFY coloursChanged)
  Q_PROPERTY(QColor groupCallAccent READ groupCallAccent NOTIFY coloursChanged)
  Q_PROPERTY(QColor groupCallAmber READ groupCallAmber NOTIFY coloursChanged)
  Q_PROPERTY(QColor groupCallRecording READ groupCallRecording NOTIFY coloursChanged)
  Q_PROPERTY(QColor groupCallMuted READ groupCallMuted NOTIFY coloursChanged)
  Q_PROPERTY(QColor groupCallUnmuted READ groupCallUnmuted NOTIFY coloursChanged)
  Q_PROPERTY(QColor groupCallPanel READ groupCallPanel NOTIFY coloursChanged)
  Q_PROPERTY(QColor groupCallPanelBorder READ groupCallPanelBorder NOTIFY coloursChanged)
  Q_PROPERTY(QColor groupCallControl READ groupCallControl NOTIFY coloursChanged)
  Q_PROPERTY(QColor groupCallControlIconOn READ groupCallControlIconOn NOTIFY coloursChanged)
  Q_PROPERTY(QColor groupCallBarShade READ groupCallBarShade NOTIFY coloursChanged)
  Q_PROPERTY(QColor groupCallOverlayButton READ groupCallOverlayButton NOTIFY coloursChanged)
  Q_PROPERTY(QColor groupCallAvatarSmall READ groupCallAvatarSmall NOTIFY coloursChanged)
  Q_PROPERTY(QColor groupCallClear READ groupCallClear NOTIFY coloursChanged)
  Q_PROPERTY(QColor pinnedStripBackground READ pinnedStripBackground NOTIFY coloursChanged)
  Q_PROPERTY(QColor controlDivider READ controlDivider NOTIFY coloursChanged)
  Q_PROPERTY(QColor sliderThumb READ sliderThumb NOTIFY coloursChanged)
  Q_PROPERTY(QColor sliderThumbEdge READ sliderThumbEdge NOTIFY coloursChanged)
  Q_PROPERTY(QColor qrOnDark READ qrOnDark NOTIFY coloursChanged)
  Q_PROPERTY(QColor qrOnLight READ qrOnLight NOTIFY coloursChanged)
  Q_PROPERTY(qreal presenceDot READ presenceDot NOTIFY changed)
  Q_PROPERTY(qreal presenceLock READ presenceLock NOTIFY changed)
  Q_PROPERTY(qreal presenceTextSize READ presenceTextSize NOTIFY changed)
  Q_PROPERTY(qreal indicatorGap READ indicatorGap NOTIFY changed)
  Q_PROPERTY(qreal typingTextSize READ typingTextSize NOTIFY changed)
  Q_PROPERTY(qreal typingDot READ typingDot NOTIFY changed)
  Q_PROPERTY(qreal typingDotGap READ typingDotGap NOTIFY changed)
  Q_PROPERTY(qreal pinIcon READ pinIcon NOTIFY changed)
  Q_PROPERTY(qreal pinBorder READ pinBorder NOTIFY changed)
  Q_PROPERTY(qreal pinGap READ pinGap NOTIFY changed)
  Q_PROPERTY(qreal pinnedNameSize READ pinnedNameSize NOTIFY changed)
  Q_PROPERTY(qreal pinnedTextSize READ pinnedTextSize NOTIFY changed)
  Q_PROPERTY(qreal unpinIcon READ unpinIcon NOTIFY changed)
  Q_PROPERTY(qreal pinDialogIcon READ pinDialogIcon NOTIFY changed)
  Q_PROPERTY(qreal pinDialogTitle READ pinDialogTitle NOTIFY changed)
  Q_PROPERTY(qreal indicatorAnimationMs READ indicatorAnimationMs NOTIFY changed)
  Q_PROPERTY(qreal modulesCompactPadX READ modulesCompactPadX NOTIFY changed)
  Q_PROPERTY(qreal modulesCompactPadY READ modulesCompactPadY NOTIFY changed)
  Q_PROPERTY(qreal modulesCompactPoints READ modulesCompactPoints NOTIFY changed)
  Q_PROPERTY(qreal modulesPadX READ modulesPadX NOTIFY changed)
  Q_PROPERTY(qreal modulesPadY READ modulesPadY NOTIFY changed)
  Q_PROPERTY(qreal modulesPoints READ modulesPoints NOTIFY changed)
  Q_PROPERTY(qreal toolShortcutSize READ toolShortcutSize NOTIFY changed)
  Q_PROPERTY(qreal toolShortcutRadius READ toolShortcutRadius NOTIFY changed)
  Q_PROPERTY(qreal toolShortcutBorder READ toolShortcutBorder NOTIFY changed)
  Q_PROPERTY(qreal toolShortcutDividerOpacity READ toolShortcutDividerOpacity NOTIFY changed)
  Q_PROPERTY(qreal tooltipDelayMs READ tooltipDelayMs NOTIFY changed)
  Q_PROPERTY(qreal chipPoints READ chipPoints NOTIFY changed)
  Q_PROPERTY(qreal chipFillOpacity READ chipFillOpacity NOTIFY changed)
  Q_PROPERTY(qreal chipBorderOpacity READ chipBorderOpacity NOTIFY changed)
  Q_PROPERTY(qreal chipPadX READ chipPadX NOTIFY changed)
  Q_PROPERTY(qreal colourChoiceSize READ colourChoiceSize NOTIFY changed)
  Q_PROPERTY(qreal colourChoiceSpacing READ colourChoiceSpacing NOTIFY changed)
  Q_PROPERTY(qreal colourChoiceRing READ colourChoiceRing NOTIFY changed)
  Q_PROPERTY(qreal colourChoiceGlow READ colourChoiceGlow NOTIFY changed)
  Q_PROPERTY(qreal colourChoiceGlowOpacity READ colourChoiceGlowOpacity NOTIFY changed)
  Q_PROPERTY(qreal colourChoiceCheck READ colourChoiceCheck NOTIFY changed)
  Q_PROPERTY(qreal callBannerPadX READ callBannerPadX NOTIFY changed)
  Q_PROPERTY(qreal callBannerPadY READ callBannerPadY NOTIFY changed)
  Q_PROPERTY(qreal callDotSize READ callDotSize NOTIFY changed)
  Q_PROPERTY(qreal callBannerGap READ callBannerGap NOTIFY changed)
  Q_PROPERTY(qreal callBannerTitle READ callBannerTitle NOTIFY changed)
  Q_PROPERTY(qreal callBannerSubtitle READ callBannerSubtitle NOTIFY changed)
  Q_PROPERTY(qreal callBannerSubtitleOpacity READ callBannerSubtitleOpacity NOTIFY changed)
  Q_PROPERTY(qreal callButtonSize READ callButtonSize NOTIFY changed)
  Q_PROPERTY(qreal callButtonIcon READ callButtonIcon NOTIFY changed)
  Q_PROPERTY(qreal callButtonGap READ callButtonGap NOTIFY changed)
  Q_PROPERTY(qreal callShadowOffset READ callShadowOffset NOTIFY changed)
  Q_PROPERTY(qreal callControlSize READ callControlSize NOTIFY changed)
  Q_PROPERTY(qreal callControlIcon READ callControlIcon NOTIFY changed)
  Q_PROPERTY(qreal callPromptButtonSize READ callPromptButtonSize NOTIFY changed)
  Q_PROPERTY(qreal callPromptAvatar READ callPromptAvatar NOTIFY changed)
  Q_PROPERTY(qreal callPartnerNameSize READ callPartnerNameSize NOTIFY changed)
  Q_PROPERTY(qreal callPreviewWidth READ callPreviewWidth NOTIFY changed)
  Q_PROPERTY(qreal callPreviewHeight READ callPreviewHeight NOTIFY changed)
  Q_PROPERTY(qreal callPreviewRadius READ callPreviewRadius NOTIFY changed)
  Q_PROPERTY(qreal groupCallControlSize READ groupCallControlSize NOTIFY changed)
  Q_PROPERTY(qreal groupCallControlIcon READ groupCallControlIcon NOTIFY changed)
  Q_PROPERTY(qreal groupCallControlLabel READ groupCallControlLabel NOTIFY changed)
  Q_PROPERTY(qreal groupCallControlLabelWidth READ groupCallControlLabelWidth NOTIFY changed)
  Q_PROPERTY(qreal groupCallControlSpacing READ groupCallControlSpacing NOTIFY changed)
  Q_PROPERTY(qreal groupCallControlLineSpacing READ groupCallControlLineSpacing NOTIFY changed)
  Q_PROPERTY(qreal groupCallBarPadding READ groupCallBarPadding NOTIFY changed)
  Q_PROPERTY(qreal groupCallStripHeight READ groupCallStripHeight NOTIFY changed)
  Q_PROPERTY(qreal groupCallStripTileWidth READ groupCallStripTileWidth NOTIFY changed)
  Q_PROPERTY(qreal groupCallGridSpacing READ groupCallGridSpacing NOTIFY changed)
  Q_PROPERTY(qreal groupCallTileRadius READ groupCallTileRadius NOTIFY changed)
  Q_PROPERTY(qreal groupCallFocusFrame READ groupCallFocusFrame NOTIFY changed)
  Q_PROPERTY(qreal groupCallAvatarShare READ groupCallAvatarShare NOTIFY changed)
  Q_PROPERTY(qreal groupCallAvatarMin READ groupCallAvatarMin NOTIFY changed)
  Q_PROPERTY(qreal groupCallAvatarMax READ groupCallAvatarMax NOTIFY changed)
  Q_PROPERTY(qreal groupCallHandBadge READ groupCallHandBadge NOTIFY changed)
  Q_PROPERTY(qreal groupCallHeaderPadding READ groupCallHeaderPadding NOTIFY changed)
  Q_PROPERTY(qreal groupCallHeaderText READ groupCallHeaderText NOTIFY changed)
  Q_PROPERTY(qreal groupCallPanelWidth READ groupCallPanelWidth NOTIFY changed)
  Q_PROPERTY(qreal groupCallChatHeight READ groupCallChatHeight NOTIFY changed)
  Q_PROPERTY(qreal groupCallPanelBottom READ groupCallPanelBottom NOTIFY changed)
  Q_PROPERTY(qreal groupCallPanelRadius READ groupCallPanelRadius NOTIFY changed)
  Q_PROPERTY(qreal groupCallPanelMargin READ groupCallPanelMargin NOTIFY changed)
  Q_PROPERTY(qreal groupCallRowAvatar READ groupCallRowAvatar NOTIFY changed)
  Q_PROPERTY(qreal groupCallOverlayButtonSize READ groupCallOverlayButtonSize NOTIFY changed)
  Q_PROPERTY(qreal groupCallShareIcon READ groupCallShareIcon NOTIFY changed)
  Q_PROPERTY(qreal groupCallRecordingDot READ groupCallRecordingDot NOTIFY changed)
  Q_PROPERTY(qreal groupCallRecordingPadding READ groupCallRecordingPadding NOTIFY changed)
  Q_PROPERTY(qreal groupCallBarSlide READ groupCallBarSlide NOTIFY changed)
  Q_PROPERTY(qreal groupCallBarFade READ groupCallBarFade NOTIFY changed)
  Q_PROPERTY(qreal groupCallControlLabelGap READ groupCallControlLabelGap NOTIFY changed)
  Q_PROPERTY(qreal settingsHandleWidth READ settingsHandleWidth NOTIFY changed)
  Q_PROPERTY(qreal settingsHandleHeight READ settingsHandleHeight NOTIFY changed)
  Q_PROPERTY(qreal settingsHandleOpacity READ settingsHandleOpacity NOTIFY changed)
  Q_PROPERTY(qreal settingsSwatch READ settingsSwatch NOTIFY changed)
  Q_PROPERTY(qreal settingsPresetChip READ settingsPresetChip NOTIFY changed)
  Q_PROPERTY(qreal settingsPresetName READ settingsPresetName NOTIFY changed)
  Q_PROPERTY(qreal settingsPresetSpacing READ settingsPresetSpacing NOTIFY changed)
  Q_PROPERTY(qreal settingsPresetMarkOpacity READ settingsPresetMarkOpacity NOTIFY changed)
  Q_PROPERTY(qreal settingsCheckCircle READ settingsCheckCircle NOTIFY changed)
  Q_PROPERTY(qreal settingsCardRadius READ settingsCardRadius NOTIFY changed)
  Q_PROPERTY(qreal settingsPreviewCircle READ settingsPreviewCircle NOTIFY changed)
  Q_PROPERTY(qreal settingsRowCircle READ settingsRowCircle NOTIFY changed)
  Q_PROPERTY(qreal settingsDot READ settingsDot NOTIFY changed)
  Q_PROPERTY(qreal settingsThumbnail READ settingsThumbnail NOTIFY changed)
  Q_PROPERTY(qreal settingsLockedOpacity READ settingsLockedOpacity NOTIFY changed)
  Q_PROPERTY(qreal settingsFlag READ settingsFlag NOTIFY changed)
  Q_PROPERTY(qreal settingsFlagLarge READ settingsFlagLarge NOTIFY changed)
  Q_PROPERTY(qreal settingsSmallA READ settingsSmallA NOTIFY changed)
  Q_PROPERTY(qreal settingsLargeA READ settingsLargeA NOTIFY changed)
  Q_PROPERTY(qreal settingsPreviewText READ settingsPreviewText NOTIFY changed)
  Q_PROPERTY(qreal settingsDividerWidth READ settingsDividerWidth NOTIFY changed)
  Q_PROPERTY(qreal settingsSheetHeight READ settingsSheetHeight NOTIFY changed)
  Q_PROPERTY(qreal settingsBackgroundSheetHeight READ settingsBackgroundSheetHeight NOTIFY changed)
  Q_PROPERTY(QColor settingsDanger READ settingsDanger NOTIFY coloursChanged)
  Q_PROPERTY(QColor settingsMarkOnLight READ settingsMarkOnLight NOTIFY coloursChanged)
  Q_PROPERTY(QColor settingsMarkOnDark READ settingsMarkOnDark NOTIFY coloursChanged)
  Q_PROPERTY(qreal sliderHeight READ sliderHeight NOTIFY changed)
  Q_PROPERTY(qreal sliderTrack READ sliderTrack NOTIFY changed)
  Q_PROPERTY(qreal sliderThumbSize READ sliderThumbSize NOTIFY changed)
  Q_PROPERTY(qreal sliderThumbBorder READ sliderThumbBorder NOTIFY changed)
  Q_PROPERTY(qreal sliderShadowOffset READ sliderShadowOffset NOTIFY changed)
  Q_PROPERTY(qreal editorButtonPadding READ editorButtonPadding NOTIFY changed)
  Q_PROPERTY(qreal editorDeleteGap READ editorDeleteGap NOTIFY changed)
  Q_PROPERTY(qreal qrSize READ qrSize NOTIFY changed)
  // The composer.
  Q_PROPERTY(qreal composerFieldMaxHeight READ composerFieldMaxHeight NOTIFY changed)
  Q_PROPERTY(qreal composerActionSize READ composerActionSize NOTIFY changed)
  Q_PROPERTY(qreal composerPanelHeight READ composerPanelHeight NOTIFY changed)
  Q_PROPERTY(qreal composerReplyStripeWidth READ composerReplyStripeWidth NOTIFY changed)
  Q_PROPERTY(qreal composerReplyStripeHeight READ composerReplyStripeHeight NOTIFY changed)
  Q_PROPERTY(qreal composerCloseSize READ composerCloseSize NOTIFY changed)
  Q_PROPERTY(qreal composerProgressHeight READ composerProgressHeight NOTIFY changed)
  Q_PROPERTY(qreal composerBorderWidth READ composerBorderWidth NOTIFY changed)
  Q_PROPERTY(qreal stickerTabRow READ stickerTabRow NOTIFY changed)
  Q_PROPERTY(qreal stickerTabRadius READ stickerTabRadius NOTIFY changed)
  Q_PROPERTY(qreal stickerTabIcon READ stickerTabIcon NOTIFY changed)
  Q_PROPERTY(qreal stickerTabEmoji READ stickerTabEmoji NOTIFY changed)
  Q_PROPERTY(qreal stickerTabLabel READ stickerTabLabel NOTIFY changed)
  Q_PROPERTY(qreal stickerCellRadius READ stickerCellRadius NOTIFY changed)
  Q_PROPERTY(qreal stickerImage READ stickerImage NOTIFY changed)
  Q_PROPERTY(qreal stickerEmoji READ stickerEmoji NOTIFY changed)
  Q_PROPERTY(qreal stickerTabMargin READ stickerTabMargin NOTIFY changed)
  Q_PROPERTY(qreal stickerTabInset READ stickerTabInset NOTIFY changed)
  Q_PROPERTY(qreal aiBridgeMaxWidth READ aiBridgeMaxWidth NOTIFY changed)
  Q_PROPERTY(qreal keyboardKeyHeight READ keyboardKeyHeight NOTIFY changed)
  Q_PROPERTY(qreal keyboardKeyMarginX READ keyboardKeyMarginX NOTIFY changed)
  Q_PROPERTY(qreal keyboardKeyMarginY READ keyboardKeyMarginY NOTIFY changed)
  Q_PROPERTY(qreal keyboardKeyRadius READ keyboardKeyRadius NOTIFY changed)
  Q_PROPERTY(qreal keyboardKeyText READ keyboardKeyText NOTIFY changed)
  Q_PROPERTY(qreal keyboardSpaceLabel READ keyboardSpaceLabel NOTIFY changed)
  Q_PROPERTY(qreal keyboardSuggestionBar READ keyboardSuggestionBar NOTIFY changed)
  Q_PROPERTY(qreal keyboardSuggestionText READ keyboardSuggestionText NOTIFY changed)
  Q_PROPERTY(qreal keyboardPadX READ keyboardPadX NOTIFY changed)
  Q_PROPERTY(qreal keyboardPadTop READ keyboardPadTop NOTIFY changed)
  Q_PROPERTY(qreal keyboardPadBottom READ keyboardPadBottom NOTIFY changed)
  Q_PROPERTY(qreal keyboardAlternateMin READ keyboardAlternateMin NOTIFY changed)
  Q_PROPERTY(qreal keyboardAlternateMax READ keyboardAlternateMax NOTIFY changed)
  Q_PROPERTY(qreal keyboardPreviewHeight READ keyboardPreviewHeight NOTIFY changed)
  // The message bubble.
  Q_PROPERTY(QColor ownMessage READ ownMessage NOTIFY coloursChanged)
  Q_PROPERTY(QColor otherMessage READ otherMessage NOTIFY coloursChanged)
  Q_PROPERTY(QColor cardBackground READ cardBackground NOTIFY coloursChanged)
  Q_PROPERTY(QColor textTertiary READ textTertiary NOTIFY coloursChanged)
  Q_PROPERTY(QColor listMaybeAnswer READ listMaybeAnswer NOTIFY coloursChanged)
  Q_PROPERTY(QColor voteYes READ voteYes NOTIFY coloursChanged)
  Q_PROPERTY(QColor voteMaybe READ voteMaybe NOTIFY coloursChanged)
  Q_PROPERTY(QColor voteNo READ voteNo NOTIFY coloursChanged)
  Q_PROPERTY(QColor divider READ divider NOTIFY coloursChanged)
  Q_PROPERTY(qreal bubbleRadius READ bubbleRadius NOTIFY changed)
  Q_PROPERTY(qreal textBubbleBody READ textBubbleBody NOTIFY changed)
  Q_PROPERTY(qreal textBubbleName READ textBubbleName NOTIFY changed)
  Q_PROPERTY(qreal textBubbleFile READ textBubbleFile NOTIFY changed)
  Q_PROPERTY(qreal textBubbleTimeColumn READ textBubbleTimeColumn NOTIFY changed)
  Q_PROPERTY(bool lightTheme READ lightTheme NOTIFY changed)
  Q_PROPERTY(QString fontFamily READ fontFamily NOTIFY changed)
  Q_PROPERTY(qreal chatBackgroundKind READ chatBackgroundKind NOTIFY changed)
  Q_PROPERTY(QColor chatGradientTop READ chatGradientTop NOTIFY coloursChanged)
  Q_PROPERTY(QColor chatGradientBottom READ chatGradientBottom NOTIFY coloursChanged)
  Q_PROPERTY(QVariantMap bubbleStyle READ bubbleStyle NOTIFY changed)
  Q_PROPERTY(QColor composerBar READ composerBar NOTIFY coloursChanged)
  Q_PROPERTY(QColor composerBarBorder READ composerBarBorder NOTIFY coloursChanged)
  Q_PROPERTY(QColor composerField READ composerField NOTIFY coloursChanged)
  Q_PROPERTY(qreal composerFieldRadius READ composerFieldRadius NOTIFY changed)
  Q_PROPERTY(qreal themeChangeMs READ themeChangeMs NOTIFY changed)
  Q_PROPERTY(QColor appBarBackground READ appBarBackground NOTIFY coloursChanged)
  Q_PROPERTY(QColor appBarForeground READ appBarForeground NOTIFY coloursChanged)
  Q_PROPERTY(QColor inputFill READ inputFill NOTIFY coloursChanged)
  Q_PROPERTY(QColor inputHint READ inputHint NOTIFY coloursChanged)
  Q_PROPERTY(QColor inputFocusBorder READ inputFocusBorder NOTIFY coloursChanged)
  Q_PROPERTY(QColor buttonBackground READ buttonBackground NOTIFY coloursChanged)
  Q_PROPERTY(QColor buttonForeground READ buttonForeground NOTIFY coloursChanged)
  Q_PROPERTY(QColor textButtonForeground READ textButtonForeground NOTIFY coloursChanged)
  Q_PROPERTY(QColor fabBackground READ fabBackground NOTIFY coloursChanged)
  Q_PROPERTY(QColor fabForeground READ fabForeground NOTIFY coloursChanged)
  Q_PROPERTY(QColor listRowIcon READ listRowIcon NOTIFY coloursChanged)
  Q_PROPERTY(QColor listRowText READ listRowText NOTIFY coloursChanged)
  Q_PROPERTY(QColor dialogBackground READ dialogBackground NOTIFY coloursChanged)
  Q_PROPERTY(QColor sheetBackground READ sheetBackground NOTIFY coloursChanged)
  Q_PROPERTY(QColor switchThumbOn READ switchThumbOn NOTIFY coloursChanged)
  Q_PROPERTY(QColor switchThumbOff READ switchThumbOff NOTIFY coloursChanged)
  Q_PROPERTY(QColor switchTrackOn READ switchTrackOn NOTIFY coloursChanged)
  Q_PROPERTY(QColor switchTrackOff READ switchTrackOff NOTIFY coloursChanged)
  Q_PROPERTY(qreal appBarTitleWeight READ appBarTitleWeight NOTIFY changed)
  Q_PROPERTY(qreal appBarElevation READ appBarElevation NOTIFY changed)
  Q_PROPERTY(qreal buttonMinHeight READ buttonMinHeight NOTIFY changed)
  Q_PROPERTY(qreal buttonRadius READ buttonRadius NOTIFY changed)
  Q_PROPERTY(qreal buttonLabelSize READ buttonLabelSize NOTIFY changed)
  Q_PROPERTY(qreal buttonLabelWeight READ buttonLabelWeight NOTIFY changed)
  Q_PROPERTY(qreal flatButtonLabelSize READ flatButtonLabelSize NOTIFY changed)
  Q_PROPERTY(qreal cardMarginH READ cardMarginH NOTIFY changed)
  Q_PROPERTY(qreal cardMarginV READ cardMarginV NOTIFY changed)
  Q_PROPERTY(qreal inputRadius READ inputRadius NOTIFY changed)
  Q_PROPERTY(qreal inputFocusWidth READ inputFocusWidth NOTIFY changed)
  Q_PROPERTY(qreal dividerThickness READ dividerThickness NOTIFY changed)
  Q_PROPERTY(qreal dialogRadius READ dialogRadius NOTIFY changed)
  Q_PROPERTY(qreal sheetRadius READ sheetRadius NOTIFY changed)
  Q_PROPERTY(qreal inputTextSize READ inputTextSize NOTIFY changed)
  Q_PROPERTY(qreal menuTextSize READ menuTextSize NOTIFY changed)
  Q_PROPERTY(qreal switchTrackWidth READ switchTrackWidth NOTIFY changed)
  Q_PROPERTY(qreal switchTrackHeight READ switchTrackHeight NOTIFY changed)
  Q_PROPERTY(qreal switchThumbDiameter READ switchThumbDiameter NOTIFY changed)
  Q_PROPERTY(qreal switchHeight READ switchHeight NOTIFY changed)
  Q_PROPERTY(QString chatBackgroundImage READ chatBackgroundImage NOTIFY changed)
  // The message list of a chat.
  Q_PROPERTY(QColor messageListCard READ messageListCard NOTIFY coloursChanged)
  Q_PROPERTY(QColor messageListOwnGroup READ messageListOwnGroup NOTIFY coloursChanged)
  Q_PROPERTY(QColor messageListOtherGroup READ messageListOtherGroup NOTIFY coloursChanged)
  Q_PROPERTY(QColor messageListMoreScrim READ messageListMoreScrim NOTIFY coloursChanged)
  Q_PROPERTY(QColor messageListOwnCaption READ messageListOwnCaption NOTIFY coloursChanged)
  Q_PROPERTY(qreal messageListHighlightOpacity READ messageListHighlightOpacity NOTIFY changed)
  Q_PROPERTY(qreal messageListRowAnimationMs READ messageListRowAnimationMs NOTIFY changed)
  Q_PROPERTY(qreal messageListScrollMs READ messageListScrollMs NOTIFY changed)
  Q_PROPERTY(qreal messageListImageGroupWidth READ messageListImageGroupWidth NOTIFY changed)
  Q_PROPERTY(qreal messageListThumbGap READ messageListThumbGap NOTIFY changed)
  Q_PROPERTY(qreal messageListToolAvatar READ messageListToolAvatar NOTIFY changed)
  Q_PROPERTY(qreal messageListToolCardOpacity READ messageListToolCardOpacity NOTIFY changed)
  Q_PROPERTY(qreal messageListGroupRadius READ messageListGroupRadius NOTIFY changed)
  Q_PROPERTY(qreal messageListPillRadius READ messageListPillRadius NOTIFY changed)
  // The chat page.
  Q_PROPERTY(QColor chatBackground READ chatBackground NOTIFY coloursChanged)
  Q_PROPERTY(QColor chatSecondaryBackground READ chatSecondaryBackground NOTIFY coloursChanged)
  Q_PROPERTY(qreal chatHeaderAvatar READ chatHeaderAvatar NOTIFY changed)
  Q_PROPERTY(qreal chatHeaderAvatarText READ chatHeaderAvatarText NOTIFY changed)
  Q_PROPERTY(qreal chatHeaderIcon READ chatHeaderIcon NOTIFY changed)
  Q_PROPERTY(qreal chatHeaderButtonWidth READ chatHeaderButtonWidth NOTIFY changed)
  Q_PROPERTY(qreal chatHeaderButtonHeight READ chatHeaderButtonHeight NOTIFY changed)
  Q_PROPERTY(qreal chatBadgeSize READ chatBadgeSize NOTIFY changed)
  Q_PROPERTY(qreal chatLowerBarTabs READ chatLowerBarTabs NOTIFY changed)
  Q_PROPERTY(qreal chatLowerBarPlain READ chatLowerBarPlain NOTIFY changed)
  Q_PROPERTY(qreal chatTabIcon READ chatTabIcon NOTIFY changed)
  Q_PROPERTY(qreal chatMenuIcon READ chatMenuIcon NOTIFY changed)
  Q_PROPERTY(qreal chatEncryptionText READ chatEncryptionText NOTIFY changed)
  Q_PROPERTY(qreal chatEncryptionLock READ chatEncryptionLock NOTIFY changed)
  Q_PROPERTY(qreal chatReadOnlyIcon READ chatReadOnlyIcon NOTIFY changed)
  Q_PROPERTY(qreal spaceRailWidth READ spaceRailWidth NOTIFY changed)
  Q_PROPERTY(qreal spaceTile READ spaceTile NOTIFY changed)
  Q_PROPERTY(qreal spaceTileInFolder READ spaceTileInFolder NOTIFY changed)
  Q_PROPERTY(qreal spaceCreateButton READ spaceCreateButton NOTIFY changed)
  Q_PROPERTY(qreal spaceIndicatorWidth READ spaceIndicatorWidth NOTIFY changed)
  Q_PROPERTY(qreal spaceUnselectedOpacity READ spaceUnselectedOpacity NOTIFY changed)
  Q_PROPERTY(qreal spaceHoverOpacity READ spaceHoverOpacity NOTIFY changed)
  Q_PROPERTY(qreal spaceHoverScale READ spaceHoverScale NOTIFY changed)
  Q_PROPERTY(qreal spacePressedScale READ spacePressedScale NOTIFY changed)
  Q_PROPERTY(qreal spaceScaleMs READ spaceScaleMs NOTIFY changed)
  Q_PROPERTY(qreal spacePressedOpacity READ spacePressedOpacity NOTIFY changed)
  Q_PROPERTY(qreal spaceTooltipMs READ spaceTooltipMs NOTIFY changed)
  Q_PROPERTY(qreal spaceCreateTooltipMs READ spaceCreateTooltipMs NOTIFY changed)
  Q_PROPERTY(qreal spaceActivityDot READ spaceActivityDot NOTIFY changed)
  Q_PROPERTY(qreal spaceMutedMarker READ spaceMutedMarker NOTIFY changed)
  Q_PROPERTY(qreal spaceOverviewWidth READ spaceOverviewWidth NOTIFY changed)
  Q_PROPERTY(qreal listFabClearance READ listFabClearance NOTIFY changed)
  Q_PROPERTY(qreal listLeadingBox READ listLeadingBox NOTIFY changed)
  Q_PROPERTY(qreal listLeadingTint READ listLeadingTint NOTIFY changed)
  Q_PROPERTY(qreal listHighlightTint READ listHighlightTint NOTIFY changed)
  Q_PROPERTY(qreal listHighlightBorder READ listHighlightBorder NOTIFY changed)
  Q_PROPERTY(qreal listDecidedIcon READ listDecidedIcon NOTIFY changed)
  Q_PROPERTY(qreal listGridNameWidth READ listGridNameWidth NOTIFY changed)
  Q_PROPERTY(qreal listGridSymbol READ listGridSymbol NOTIFY changed)
  Q_PROPERTY(qreal listGridOwnSymbol READ listGridOwnSymbol NOTIFY changed)
  Q_PROPERTY(qreal listGridTime READ listGridTime NOTIFY changed)
  Q_PROPERTY(qreal listGridOwnTint READ listGridOwnTint NOTIFY changed)
  Q_PROPERTY(qreal listBestHeadTint READ listBestHeadTint NOTIFY changed)
  Q_PROPERTY(qreal listBestTotalTint READ listBestTotalTint NOTIFY changed)
  Q_PROPERTY(qreal listEmptyIconOpacity READ listEmptyIconOpacity NOTIFY changed)
  Q_PROPERTY(qreal listNoSymbolOpacity READ listNoSymbolOpacity NOTIFY changed)
  Q_PROPERTY(qreal listEmptySymbolOpacity READ listEmptySymbolOpacity NOTIFY changed)
  Q_PROPERTY(qreal pollBar READ pollBar NOTIFY changed)
  Q_PROPERTY(qreal pollBarSmall READ pollBarSmall NOTIFY changed)
  Q_PROPERTY(qreal pollOptionRadius READ pollOptionRadius NOTIFY changed)
  Q_PROPERTY(qreal pollHeldBorder READ pollHeldBorder NOTIFY changed)

 public:
  // The built-in look. The composition root makes the app's one and hands it to each engine; not
  // default-constructible, so that QML takes that one through create().
  explicit Theme(QObject* parent) : QObject(parent) {}
  // The engine's singleton is the one its composition root handed it.
  static Theme* create(QQmlEngine* engine, QJSEngine* script);

  // The names apply() takes, one per value.
  static QStringList valueNames();

  const ThemeValues& values() const { return m_values; }
  // Takes the named values it knows: colours as "#RRGGBB", "#AARRGGBB" or a colour, the rest
  // as non-negative numbers. An unknown name or an unusable value is skipped; the rest apply.
  // Answers the names that were skipped.
  Q_INVOKABLE QStringList apply(const QVariantMap& values);
  // Back to the built-in look.
  Q_INVOKABLE void resetToDefaults();
  // The whole look at once; with `blend`, its colours move from the present ones over
  // themeChangeMs, everything else takes the new value at the first step.
  void setValues(const ThemeValues& values, bool blend = false);
  // A blend under way.
  bool isChanging() const;

  // The user's text scale, by which every type size (text…) is multiplied; kept within
  // kMinTextScale .. kMaxTextScale. The built-in look leaves it alone.
  static constexpr qreal kMinTextScale = 0.8;
  static constexpr qreal kMaxTextScale = 1.5;
  static qreal clampTextScale(qreal scale);
  qreal textScale() const { return m_textScale; }
  void setTextScale(qreal scale);

  QColor primary() const { return m_values.primary; }
  QColor background() const { return m_values.background; }
  QColor foreground() const { return m_values.foreground; }
  QColor splashBackground() const { return m_values.splashBackground; }
  QColor errorSurface() const { return m_values.errorSurface; }
  QColor error() const { return m_values.error; }
  QColor errorText() const { return m_values.errorText; }
  QColor warning() const { return m_values.warning; }
  QColor success() const { return m_values.success; }
  QColor textPrimary() const { return m_values.textPrimary; }
  QColor textSecondary() const { return m_values.textSecondary; }
  QColor textMuted() const { return m_values.textMuted; }
  QColor textFaint() const { return m_values.textFaint; }
  QColor appleButton() const { return m_values.appleButton; }
  QColor appleButtonText() const { return m_values.appleButtonText; }
  // The primary colour at the tint opacity.
  QColor primaryTint() const;
  qreal tintOpacity() const { return m_values.tintOpacity; }
  qreal errorTintOpacity() const { return m_values.errorTintOpacity; }
  qreal textCaption() const { return m_values.textCaption * m_textScale; }
  qreal textSmall() const { return m_values.textSmall * m_textScale; }
  qreal textBody() const { return m_values.textBody * m_textScale; }
  qreal textLarge() const { return m_values.textLarge * m_textScale; }
  qreal textTitle() const { return m_values.textTitle * m_textScale; }
  qreal textBrand() const { return m_values.textBrand * m_textScale; }
  qreal textNote() const { return m_values.textNote * m_textScale; }
  qreal textNotePoints() const { return m_values.textNotePoints * m_textScale; }
  qreal lineHeightRelaxed() const { return m_values.lineHeightRelaxed; }
  qreal iconSmall() const { return m_values.iconSmall; }
  qreal iconMedium() const { return m_values.iconMedium; }
  qreal iconLarge() const { return m_values.iconLarge; }
  qreal iconHuge() const { return m_values.iconHuge; }
  qreal progressSmall() const { return m_values.progressSmall; }
  qreal progressMedium() const { return m_values.progressMedium; }
  qreal spacingTiny() const { return m_values.spacingTiny; }
  qreal spacingSmall() const { return m_values.spacingSmall; }
  qreal spacingMedium() const { return m_values.spacingMedium; }
  qreal spacingLarge() const { return m_values.spacingLarge; }
  qreal spacingXLarge() const { return m_values.spacingXLarge; }
  qreal spacingXXLarge() const { return m_values.spacingXXLarge; }
  qreal spacingPage() const { return m_values.spacingPage; }
  qreal errorBoxTopPadding() const { return m_values.errorBoxTopPadding; }
  qreal radiusSmall() const { return m_values.radiusSmall; }
  qreal radiusLarge() const { return m_values.radiusLarge; }
  qreal snackBarRadius() const { return m_values.snackBarRadius; }
  qreal logoSize() const { return m_values.logoSize; }
  qreal errorBoxWidth() const { return m_values.errorBoxWidth; }
  qreal readableWidth() const { return m_values.readableWidth; }
  qreal windowWidth() const { return m_values.windowWidth; }
  qreal windowHeight() const { return m_values.windowHeight; }
  qreal textHeadline() const { return m_values.textHeadline * m_textScale; }
  qreal textButton() const { return m_values.textButton * m_textScale; }
  qreal iconWelcome() const { return m_values.iconWelcome; }
  qreal spacingWide() const { return m_values.spacingWide; }
  qreal buttonHeight() const { return m_values.buttonHeight; }
  qreal providerButtonHeight() const { return m_values.providerButtonHeight; }
  qreal appleButtonWidth() const { return m_values.appleButtonWidth; }
  qreal pageDot() const { return m_values.pageDot; }
  qreal pageDotActive() const { return m_values.pageDotActive; }
  qreal dialogWidth() const { return m_values.dialogWidth; }
  QColor homeMentionMarker() const { return m_values.homeMentionMarker; }
  qreal homeAvatarSize() const { return m_values.homeAvatarSize; }
  qreal homeAvatarInitials() const { return m_values.homeAvatarInitials; }
  qreal homeRowHeight() const { return m_values.homeRowHeight; }
  qreal homeDividerIndent() const { return m_values.homeDividerIndent; }
  qreal homeListPaneWidth() const { return m_values.homeListPaneWidth; }
  qreal homeTabPageWidth() const { return m_values.homeTabPageWidth; }
  qreal homeNavBarHeight() const { return m_values.homeNavBarHeight; }
  qreal homeRailWidth() const { return m_values.homeRailWidth; }
  qreal homeBadgeHeight() const { return m_values.homeBadgeHeight; }
  qreal homeSelectedOpacity() const { return m_values.homeSelectedOpacity; }
  qreal homeBannerOpacity() const { return m_values.homeBannerOpacity; }
  qreal homeInboxIconOpacity() const { return m_values.homeInboxIconOpacity; }
  qreal homeInboxSubtitle() const { return m_values.homeInboxSubtitle; }
  qreal homeInboxHeadSpacing() const { return m_values.homeInboxHeadSpacing; }
  qreal homeInboxProgress() const { return m_values.homeInboxProgress; }
  qreal homeBannerAnimationMs() const { return m_values.homeBannerAnimationMs; }
  qreal helpIcon() const { return m_values.helpIcon; }
  qreal helpCompactWidth() const { return m_values.helpCompactWidth; }
  qreal helpCompactHeight() const { return m_values.helpCompactHeight; }
  qreal helpAppBarHeight() const { return m_values.helpAppBarHeight; }
  qreal helpLineHeight() const { return m_values.helpLineHeight; }
  qreal helpMarkerWidth() const { return m_values.helpMarkerWidth; }
  qreal helpCaptionSpacing() const { return m_values.helpCaptionSpacing; }
  QColor surface() const { return m_values.surface; }
  QColor moderator() const { return m_values.moderator; }
  qreal textRoomTitle() const { return m_values.textRoomTitle * m_textScale; }
  qreal textHeading() const { return m_values.textHeading * m_textScale; }
  qreal textSheetTitle() const { return m_values.textSheetTitle * m_textScale; }
  qreal avatarLarge() const { return m_values.avatarLarge; }
  qreal avatarLargeText() const { return m_values.avatarLargeText; }
  qreal avatarRow() const { return m_values.avatarRow; }
  // The chat's mention list.
  qreal mentionListMaxHeight() const { return m_values.mentionListMaxHeight; }
  qreal mentionAvatar() const { return m_values.mentionAvatar; }
  qreal mentionGroupTint() const { return m_values.mentionGroupTint; }
  qreal badgeSmall() const { return m_values.badgeSmall; }
  QColor cropScrim() const { return m_values.cropScrim; }
  qreal cropFrameWidth() const { return m_values.cropFrameWidth; }
  QColor onBadge() const { return m_values.onBadge; }
  QColor unreadBadge() const { return m_values.unreadBadge; }
  QColor verifiedBadge() const { return m_values.verifiedBadge; }
  qreal badgeMinWidth() const { return m_values.badgeMinWidth; }
  qreal badgeBorder() const { return m_values.badgeBorder; }
  qreal tabBadgeMinWidth() const { return m_values.tabBadgeMinWidth; }
  qreal tabBadgeDot() const { return m_values.tabBadgeDot; }
  qreal verifiedBadgeGap() const { return m_values.verifiedBadgeGap; }
  qreal userTileAvatar() const { return m_values.userTileAvatar; }
  qreal userTileAvatarText() const { return m_values.userTileAvatarText; }
  qreal textRowSubtitle() const { return m_values.textRowSubtitle * m_textScale; }
  qreal deletedOpacity() const { return m_values.deletedOpacity; }
  qreal deletedAvatarOpacity() const { return m_values.deletedAvatarOpacity; }
  qreal avatarTile() const { return m_values.avatarTile; }
  qreal textAvatar() const { return m_values.textAvatar * m_textScale; }
  qreal textEmptyTitle() const { return m_values.textEmptyTitle * m_textScale; }
  qreal chipStrip() const { return m_values.chipStrip; }
  qreal chipName() const { return m_values.chipName; }
  qreal chipBadge() const { return m_values.chipBadge; }
  qreal iconTiny() const { return m_values.iconTiny; }
  qreal sectionLetterSpacing() const { return m_values.sectionLetterSpacing; }
  qreal shareAvatarSize() const { return m_values.shareAvatarSize; }
  qreal forwardAvatarSize() const { return m_values.forwardAvatarSize; }
  qreal searchFieldRadius() const { return m_values.searchFieldRadius; }
  // Reactions and the message action sheet.
  QColor reactionCardBackground() const { return m_values.reactionCardBackground; }
  QColor reactionTileBackground() const { return m_values.reactionTileBackground; }
  QColor reactionDivider() const { return m_values.reactionDivider; }
  // The primary colour at the own chip's opacity.
  QColor reactionOwnBackground() const;
  qreal reactionOwnOpacity() const { return m_values.reactionOwnOpacity; }
  qreal reactionKeyPoints() const { return m_values.reactionKeyPoints; }
  qreal reactionCount() const { return m_values.reactionCount; }
  qreal reactionChipRadius() const { return m_values.reactionChipRadius; }
  qreal reactionChipSpacing() const { return m_values.reactionChipSpacing; }
  qreal reactionChipPadding() const { return m_values.reactionChipPadding; }
  qreal reactionQuickPoints() const { return m_values.reactionQuickPoints; }
  qreal reactionQuickTile() const { return m_values.reactionQuickTile; }
  qreal reactionPickerDivider() const { return m_values.reactionPickerDivider; }
  qreal emojiPickerHeight() const { return m_values.emojiPickerHeight; }
  qreal emojiCategoryBar() const { return m_values.emojiCategoryBar; }
  qreal emojiIndicatorMs() const { return m_values.emojiIndicatorMs; }
  qreal emojiCell() const { return m_values.emojiCell; }
  qreal emojiSize() const { return m_values.emojiSize; }
  qreal actionSheetHeightShare() const { return m_values.actionSheetHeightShare; }
  // The chat's formatted text.
  qreal textLinkHost() const { return m_values.textLinkHost * m_textScale; }
  qreal linkWarningGap() const { return m_values.linkWarningGap; }
  qreal linkCardRadius() const { return m_values.linkCardRadius; }
  qreal linkCardBar() const { return m_values.linkCardBar; }
  qreal storageCardRadius() const { return m_values.storageCardRadius; }
  qreal legalTitleText() const { return m_values.legalTitleText * m_textScale; }
  qreal legalHeadingText() const { return m_values.legalHeadingText * m_textScale; }
  qreal legalBodyText() const { return m_values.legalBodyText * m_textScale; }
  qreal legalLineHeight() const { return m_values.legalLineHeight; }
  qreal legalHeadingAbove() const { return m_values.legalHeadingAbove; }
  qreal debugLabelWidth() const { return m_values.debugLabelWidth; }
  qreal storageBarHeight() const { return m_values.storageBarHeight; }
  qreal storageBarRadius() const { return m_values.storageBarRadius; }
  qreal storageProgress() const { return m_values.storageProgress; }
  qreal lineHeightLoose() const { return m_values.lineHeightLoose; }
  qreal linkCardTintOpacity() const { return m_values.linkCardTintOpacity; }
  qreal linkCardBarOpacity() const { return m_values.linkCardBarOpacity; }
  qreal linkCardFaintOpacity() const { return m_values.linkCardFaintOpacity; }
  qreal voiceButtonTintOpacity() const { return m_values.voiceButtonTintOpacity; }
  qreal voiceTrackOpacity() const { return m_values.voiceTrackOpacity; }
  qreal voiceTimeOpacity() const { return m_values.voiceTimeOpacity; }
  qreal linkCardPicture() const { return m_values.linkCardPicture; }
  qreal linkCardPictureSmall() const { return m_values.linkCardPictureSmall; }
  // The chat's live indicators and the shared small controls.
  QColor callBannerBackground() const { return m_values.callBannerBackground; }
  QColor callBannerDot() const { return m_values.callBannerDot; }
  QColor callBannerShadow() const { return m_values.callBannerShadow; }
  QColor callHangUp() const { return m_values.callHangUp; }
  QColor callMicOff() const { return m_values.callMicOff; }
  QColor callMicOn() const { return m_values.callMicOn; }
  QColor callMicOffIcon() const { return m_values.callMicOffIcon; }
  QColor onCallBanner() const { return m_values.onCallBanner; }
  QColor callScreenBackground() const { return m_values.callScreenBackground; }
  QColor onCallScreen() const { return m_values.onCallScreen; }
  QColor callScreenSoftText() const { return m_values.callScreenSoftText; }
  QColor callPromptScrim() const { return m_values.callPromptScrim; }
  QColor callAccept() const { return m_values.callAccept; }
  QColor callControl() const { return m_values.callControl; }
  QColor callControlHighlighted() const { return m_values.callControlHighlighted; }
  QColor callControlHighlightedIcon() const { return m_values.callControlHighlightedIcon; }
  QColor groupCallBackground() const { return m_values.groupCallBackground; }
  QColor groupCallText() const { return m_values.groupCallText; }
  QColor groupCallTextLight() const { return m_values.groupCallTextLight; }
  QColor groupCallTextGrey() const { return m_values.groupCallTextGrey; }
  QColor groupCallTile() const { return m_values.groupCallTile; }
  QColor groupCallTileShade() const { return m_values.groupCallTileShade; }
  QColor groupCallAccent() const { return m_values.groupCallAccent; }
  QColor groupCallAmber() const { return m_values.groupCallAmber; }
  QColor groupCallRecording() const { return m_values.groupCallRecording; }
  QColor groupCallMuted() const { return m_values.groupCallMuted; }
  QColor groupCallUnmuted() const { return m_values.groupCallUnmuted; }
  QColor groupCallPanel() const { return m_values.groupCallPanel; }
  QColor groupCallPanelBorder() const { return m_values.groupCallPanelBorder; }
  QColor groupCallControl() const { return m_values.groupCallControl; }
  QColor groupCallControlIconOn() const { return m_values.groupCallControlIconOn; }
  QColor groupCallBarShade() const { return m_values.groupCallBarShade; }
  QColor groupCallOverlayButton() const { return m_values.groupCallOverlayButton; }
  QColor groupCallAvatarSmall() const { return m_values.groupCallAvatarSmall; }
  QColor groupCallClear() const { return m_values.groupCallClear; }
  QColor pinnedStripBackground() const { return m_values.pinnedStripBackground; }
  QColor controlDivider() const { return m_values.controlDivider; }
  QColor sliderThumb() const { return m_values.sliderThumb; }
  QColor sliderThumbEdge() const { return m_values.sliderThumbEdge; }
  QColor qrOnDark() const { return m_values.qrOnDark; }
  QColor qrOnLight() const { return m_values.qrOnLight; }
  qreal presenceDot() const { return m_values.presenceDot; }
  qreal presenceLock() const { return m_values.presenceLock; }
  qreal presenceTextSize() const { return m_values.presenceTextSize; }
  qreal indicatorGap() const { return m_values.indicatorGap; }
  qreal typingTextSize() const { return m_values.typingTextSize; }
  qreal typingDot() const { return m_values.typingDot; }
  qreal typingDotGap() const { return m_values.typingDotGap; }
  qreal pinIcon() const { return m_values.pinIcon; }
  qreal pinBorder() const { return m_values.pinBorder; }
  qreal pinGap() const { return m_values.pinGap; }
  qreal pinnedNameSize() const { return m_values.pinnedNameSize; }
  qreal pinnedTextSize() const { return m_values.pinnedTextSize; }
  qreal unpinIcon() const { return m_values.unpinIcon; }
  qreal pinDialogIcon() const { return m_values.pinDialogIcon; }
  qreal pinDialogTitle() const { return m_values.pinDialogTitle; }
  qreal indicatorAnimationMs() const { return m_values.indicatorAnimationMs; }
  qreal modulesCompactPadX() const { return m_values.modulesCompactPadX; }
  qreal modulesCompactPadY() const { return m_values.modulesCompactPadY; }
  qreal modulesCompactPoints() const { return m_values.modulesCompactPoints; }
  qreal modulesPadX() const { return m_values.modulesPadX; }
  qreal modulesPadY() const { return m_values.modulesPadY; }
  qreal modulesPoints() const { return m_values.modulesPoints; }
  qreal toolShortcutSize() const { return m_values.toolShortcutSize; }
  qreal toolShortcutRadius() const { return m_values.toolShortcutRadius; }
  qreal toolShortcutBorder() const { return m_values.toolShortcutBorder; }
  qreal toolShortcutDividerOpacity() const { return m_values.toolShortcutDividerOpacity; }
  qreal tooltipDelayMs() const { return m_values.tooltipDelayMs; }
  qreal chipPoints() const { return m_values.chipPoints; }
  qreal chipFillOpacity() const { return m_values.chipFillOpacity; }
  qreal chipBorderOpacity() const { return m_values.chipBorderOpacity; }
  qreal chipPadX() const { return m_values.chipPadX; }
  qreal colourChoiceSize() const { return m_values.colourChoiceSize; }
  qreal colourChoiceSpacing() const { return m_values.colourChoiceSpacing; }
  qreal colourChoiceRing() const { return m_values.colourChoiceRing; }
  qreal colourChoiceGlow() const { return m_values.colourChoiceGlow; }
  qreal colourChoiceGlowOpacity() const { return m_values.colourChoiceGlowOpacity; }
  qreal colourChoiceCheck() const { return m_values.colourChoiceCheck; }
  qreal callBannerPadX() const { return m_values.callBannerPadX; }
  qreal callBannerPadY() const { return m_values.callBannerPadY; }
  qreal callDotSize() const { return m_values.callDotSize; }
  qreal callBannerGap() const { return m_values.callBannerGap; }
  qreal callBannerTitle() const { return m_values.callBannerTitle; }
  qreal callBannerSubtitle() const { return m_values.callBannerSubtitle; }
  qreal callBannerSubtitleOpacity() const { return m_values.callBannerSubtitleOpacity; }
  qreal callButtonSize() const { return m_values.callButtonSize; }
  qreal callButtonIcon() const { return m_values.callButtonIcon; }
  qreal callButtonGap() const { return m_values.callButtonGap; }
  qreal callShadowOffset() const { return m_values.callShadowOffset; }
  qreal callControlSize() const { return m_values.callControlSize; }
  qreal callControlIcon() const { return m_values.callControlIcon; }
  qreal callPromptButtonSize() const { return m_values.callPromptButtonSize; }
  qreal callPromptAvatar() const { return m_values.callPromptAvatar; }
  qreal callPartnerNameSize() const { return m_values.callPartnerNameSize; }
  qreal callPreviewWidth() const { return m_values.callPreviewWidth; }
  qreal callPreviewHeight() const { return m_values.callPreviewHeight; }
  qreal callPreviewRadius() const { return m_values.callPreviewRadius; }
  qreal groupCallControlSize() const { return m_values.groupCallControlSize; }
  qreal groupCallControlIcon() const { return m_values.groupCallControlIcon; }
  qreal groupCallControlLabel() const { return m_values.groupCallControlLabel; }
  qreal groupCallControlLabelWidth() const { return m_values.groupCallControlLabelWidth; }
  qreal groupCallControlSpacing() const { return m_values.groupCallControlSpacing; }
  qreal groupCallControlLineSpacing() const { return m_values.groupCallControlLineSpacing; }
  qreal groupCallBarPadding() const { return m_values.groupCallBarPadding; }
  qreal groupCallStripHeight() const { return m_values.groupCallStripHeight; }
  qreal groupCallStripTileWidth() const { return m_values.groupCallStripTileWidth; }
  qreal groupCallGridSpacing() const { return m_values.groupCallGridSpacing; }
  qreal groupCallTileRadius() const { return m_values.groupCallTileRadius; }
  qreal groupCallFocusFrame() const { return m_values.groupCallFocusFrame; }
  qreal groupCallAvatarShare() const { return m_values.groupCallAvatarShare; }
  qreal groupCallAvatarMin() const { return m_values.groupCallAvatarMin; }
  qreal groupCallAvatarMax() const { return m_values.groupCallAvatarMax; }
  qreal groupCallHandBadge() const { return m_values.groupCallHandBadge; }
  qreal groupCallHeaderPadding() const { return m_values.groupCallHeaderPadding; }
  qreal groupCallHeaderText() const { return m_values.groupCallHeaderText; }
  qreal groupCallPanelWidth() const { return m_values.groupCallPanelWidth; }
  qreal groupCallChatHeight() const { return m_values.groupCallChatHeight; }
  qreal groupCallPanelBottom() const { return m_values.groupCallPanelBottom; }
  qreal groupCallPanelRadius() const { return m_values.groupCallPanelRadius; }
  qreal groupCallPanelMargin() const { return m_values.groupCallPanelMargin; }
  qreal groupCallRowAvatar() const { return m_values.groupCallRowAvatar; }
  qreal groupCallOverlayButtonSize() const { return m_values.groupCallOverlayButtonSize; }
  qreal groupCallShareIcon() const { return m_values.groupCallShareIcon; }
  qreal groupCallRecordingDot() const { return m_values.groupCallRecordingDot; }
  qreal groupCallRecordingPadding() const { return m_values.groupCallRecordingPadding; }
  qreal groupCallBarSlide() const { return m_values.groupCallBarSlide; }
  qreal groupCallBarFade() const { return m_values.groupCallBarFade; }
  qreal groupCallControlLabelGap() const { return m_values.groupCallControlLabelGap; }
  qreal settingsHandleWidth() const { return m_values.settingsHandleWidth; }
  qreal settingsHandleHeight() const { return m_values.settingsHandleHeight; }
  qreal settingsHandleOpacity() const { return m_values.settingsHandleOpacity; }
  qreal settingsSwatch() const { return m_values.settingsSwatch; }
  qreal settingsPresetChip() const { return m_values.settingsPresetChip; }
  qreal settingsPresetName() const { return m_values.settingsPresetName * m_textScale; }
  qreal settingsPresetSpacing() const { return m_values.settingsPresetSpacing; }
  qreal settingsPresetMarkOpacity() const { return m_values.settingsPresetMarkOpacity; }
  qreal settingsCheckCircle() const { return m_values.settingsCheckCircle; }
  qreal settingsCardRadius() const { return m_values.settingsCardRadius; }
  qreal settingsPreviewCircle() const { return m_values.settingsPreviewCircle; }
  qreal settingsRowCircle() const { return m_values.settingsRowCircle; }
  qreal settingsDot() const { return m_values.settingsDot; }
  qreal settingsThumbnail() const { return m_values.settingsThumbnail; }
  qreal settingsLockedOpacity() const { return m_values.settingsLockedOpacity; }
  qreal settingsFlag() const { return m_values.settingsFlag * m_textScale; }
  qreal settingsFlagLarge() const { return m_values.settingsFlagLarge * m_textScale; }
  qreal settingsSmallA() const { return m_values.settingsSmallA * m_textScale; }
  qreal settingsLargeA() const { return m_values.settingsLargeA * m_textScale; }
  qreal settingsPreviewText() const { return m_values.settingsPreviewText * m_textScale; }
  qreal settingsDividerWidth() const { return m_values.settingsDividerWidth; }
  qreal settingsSheetHeight() const { return m_values.settingsSheetHeight; }
  qreal settingsBackgroundSheetHeight() const { return m_values.settingsBackgroundSheetHeight; }
  QColor settingsDanger() const { return m_values.settingsDanger; }
  QColor settingsMarkOnLight() const { return m_values.settingsMarkOnLight; }
  QColor settingsMarkOnDark() const { return m_values.settingsMarkOnDark; }
  qreal sliderHeight() const { return m_values.sliderHeight; }
  qreal sliderTrack() const { return m_values.sliderTrack; }
  qreal sliderThumbSize() const { return m_values.sliderThumbSize; }
  qreal sliderThumbBorder() const { return m_values.sliderThumbBorder; }
  qreal sliderShadowOffset() const { return m_values.sliderShadowOffset; }
  qreal editorButtonPadding() const { return m_values.editorButtonPadding; }
  qreal editorDeleteGap() const { return m_values.editorDeleteGap; }
  qreal qrSize() const { return m_values.qrSize; }
  // The composer.
  qreal composerFieldMaxHeight() const { return m_values.composerFieldMaxHeight; }
  qreal composerActionSize() const { return m_values.composerActionSize; }
  qreal composerPanelHeight() const { return m_values.composerPanelHeight; }
  qreal composerReplyStripeWidth() const { return m_values.composerReplyStripeWidth; }
  qreal composerReplyStripeHeight() const { return m_values.composerReplyStripeHeight; }
  qreal composerCloseSize() const { return m_values.composerCloseSize; }
  qreal composerProgressHeight() const { return m_values.composerProgressHeight; }
  qreal composerBorderWidth() const { return m_values.composerBorderWidth; }
  qreal stickerTabRow() const { return m_values.stickerTabRow; }
  qreal stickerTabRadius() const { return m_values.stickerTabRadius; }
  qreal stickerTabIcon() const { return m_values.stickerTabIcon; }
  qreal stickerTabEmoji() const { return m_values.stickerTabEmoji; }
  qreal stickerTabLabel() const { return m_values.stickerTabLabel; }
  qreal stickerCellRadius() const { return m_values.stickerCellRadius; }
  qreal stickerImage() const { return m_values.stickerImage; }
  qreal stickerEmoji() const { return m_values.stickerEmoji; }
  qreal stickerTabMargin() const { return m_values.stickerTabMargin; }
  qreal stickerTabInset() const { return m_values.stickerTabInset; }
  qreal aiBridgeMaxWidth() const { return m_values.aiBridgeMaxWidth; }
  qreal keyboardKeyHeight() const { return m_values.keyboardKeyHeight; }
  qreal keyboardKeyMarginX() const { return m_values.keyboardKeyMarginX; }
  qreal keyboardKeyMarginY() const { return m_values.keyboardKeyMarginY; }
  qreal keyboardKeyRadius() const { return m_values.keyboardKeyRadius; }
  qreal keyboardKeyText() const { return m_values.keyboardKeyText; }
  qreal keyboardSpaceLabel() const { return m_values.keyboardSpaceLabel; }
  qreal keyboardSuggestionBar() const { return m_values.keyboardSuggestionBar; }
  qreal keyboardSuggestionText() const { return m_values.keyboardSuggestionText; }
  qreal keyboardPadX() const { return m_values.keyboardPadX; }
  qreal keyboardPadTop() const { return m_values.keyboardPadTop; }
  qreal keyboardPadBottom() const { return m_values.keyboardPadBottom; }
  qreal keyboardAlternateMin() const { return m_values.keyboardAlternateMin; }
  qreal keyboardAlternateMax() const { return m_values.keyboardAlternateMax; }
  qreal keyboardPreviewHeight() const { return m_values.keyboardPreviewHeight; }
  // The message bubble.
  QColor ownMessage() const { return m_values.ownMessage; }
  QColor otherMessage() const { return m_values.otherMessage; }
  QColor cardBackground() const { return m_values.cardBackground; }
  QColor textTertiary() const { return m_values.textTertiary; }
  QColor listMaybeAnswer() const { return m_values.listMaybeAnswer; }
  QColor voteYes() const { return m_values.voteYes; }
  QColor voteMaybe() const { return m_values.voteMaybe; }
  QColor voteNo() const { return m_values.voteNo; }
  QColor divider() const { return m_values.divider; }
  qreal bubbleRadius() const { return m_values.bubbleRadius; }
  qreal textBubbleBody() const { return m_values.textBubbleBody * m_textScale; }
  qreal textBubbleName() const { return m_values.textBubbleName * m_textScale; }
  qreal textBubbleFile() const { return m_values.textBubbleFile * m_textScale; }
  qreal textBubbleTimeColumn() const { return m_values.textBubbleTimeColumn * m_textScale; }
  // The theme in effect.
  bool lightTheme() const { return m_values.lightTheme > 0.5; }
  // The theme's font, else the application's.
  QString fontFamily() const;
  qreal chatBackgroundKind() const { return m_values.chatBackgroundKind; }
  QColor chatGradientTop() const { return m_values.chatGradientTop; }
  QColor chatGradientBottom() const { return m_values.chatGradientBottom; }
  QVariantMap bubbleStyle() const { return m_values.bubbleStyle; }
  QColor composerBar() const { return m_values.composerBar; }
  QColor composerBarBorder() const { return m_values.composerBarBorder; }
  QColor composerField() const { return m_values.composerField; }
  qreal composerFieldRadius() const { return m_values.composerFieldRadius; }
  qreal themeChangeMs() const { return m_values.themeChangeMs; }
  // The controls of the app's style.
  QColor appBarBackground() const { return m_values.appBarBackground; }
  QColor appBarForeground() const { return m_values.appBarForeground; }
  QColor inputFill() const { return m_values.inputFill; }
  QColor inputHint() const { return m_values.inputHint; }
  QColor inputFocusBorder() const { return m_values.inputFocusBorder; }
  QColor buttonBackground() const { return m_values.buttonBackground; }
  QColor buttonForeground() const { return m_values.buttonForeground; }
  QColor textButtonForeground() const { return m_values.textButtonForeground; }
  QColor fabBackground() const { return m_values.fabBackground; }
  QColor fabForeground() const { return m_values.fabForeground; }
  QColor listRowIcon() const { return m_values.listRowIcon; }
  QColor listRowText() const { return m_values.listRowText; }
  QColor dialogBackground() const { return m_values.dialogBackground; }
  QColor sheetBackground() const { return m_values.sheetBackground; }
  QColor switchThumbOn() const { return m_values.switchThumbOn; }
  QColor switchThumbOff() const { return m_values.switchThumbOff; }
  QColor switchTrackOn() const { return m_values.switchTrackOn; }
  QColor switchTrackOff() const { return m_values.switchTrackOff; }
  qreal appBarTitleWeight() const { return m_values.appBarTitleWeight; }
  qreal appBarElevation() const { return m_values.appBarElevation; }
  qreal buttonMinHeight() const { return m_values.buttonMinHeight; }
  qreal buttonRadius() const { return m_values.buttonRadius; }
  qreal buttonLabelSize() const { return m_values.buttonLabelSize * m_textScale; }
  qreal buttonLabelWeight() const { return m_values.buttonLabelWeight; }
  qreal flatButtonLabelSize() const { return m_values.flatButtonLabelSize; }
  qreal cardMarginH() const { return m_values.cardMarginH; }
  qreal cardMarginV() const { return m_values.cardMarginV; }
  qreal inputRadius() const { return m_values.inputRadius; }
  qreal inputFocusWidth() const { return m_values.inputFocusWidth; }
  qreal dividerThickness() const { return m_values.dividerThickness; }
  qreal dialogRadius() const { return m_values.dialogRadius; }
  qreal sheetRadius() const { return m_values.sheetRadius; }
  qreal inputTextSize() const { return m_values.inputTextSize; }
  qreal menuTextSize() const { return m_values.menuTextSize; }
  qreal switchTrackWidth() const { return m_values.switchTrackWidth; }
  qreal switchTrackHeight() const { return m_values.switchTrackHeight; }
  qreal switchThumbDiameter() const { return m_values.switchThumbDiameter; }
  qreal switchHeight() const { return m_values.switchHeight; }
  QString chatBackgroundImage() const { return m_values.chatBackgroundImage; }
  // The message list of a chat.
  QColor messageListCard() const { return m_values.messageListCard; }
  QColor messageListOwnGroup() const { return m_values.messageListOwnGroup; }
  QColor messageListOtherGroup() const { return m_values.messageListOtherGroup; }
  QColor messageListMoreScrim() const { return m_values.messageListMoreScrim; }
  QColor messageListOwnCaption() const { return m_values.messageListOwnCaption; }
  qreal messageListHighlightOpacity() const { return m_values.messageListHighlightOpacity; }
  qreal messageListRowAnimationMs() const { return m_values.messageListRowAnimationMs; }
  qreal messageListScrollMs() const { return m_values.messageListScrollMs; }
  qreal messageListImageGroupWidth() const { return m_values.messageListImageGroupWidth; }
  qreal messageListThumbGap() const { return m_values.messageListThumbGap; }
  qreal messageListToolAvatar() const { return m_values.messageListToolAvatar; }
  qreal messageListToolCardOpacity() const { return m_values.messageListToolCardOpacity; }
  qreal messageListGroupRadius() const { return m_values.messageListGroupRadius; }
  qreal messageListPillRadius() const { return m_values.messageListPillRadius; }
  // The chat page.
  QColor chatBackground() const { return m_values.chatBackground; }
  QColor chatSecondaryBackground() const { return m_values.chatSecondaryBackground; }
  qreal chatHeaderAvatar() const { return m_values.chatHeaderAvatar; }
  qreal chatHeaderAvatarText() const { return m_values.chatHeaderAvatarText; }
  qreal chatHeaderIcon() const { return m_values.chatHeaderIcon; }
  qreal chatHeaderButtonWidth() const { return m_values.chatHeaderButtonWidth; }
  qreal chatHeaderButtonHeight() const { return m_values.chatHeaderButtonHeight; }
  qreal chatBadgeSize() const { return m_values.chatBadgeSize; }
  qreal chatLowerBarTabs() const { return m_values.chatLowerBarTabs; }
  qreal chatLowerBarPlain() const { return m_values.chatLowerBarPlain; }
  qreal chatTabIcon() const { return m_values.chatTabIcon; }
  qreal chatMenuIcon() const { return m_values.chatMenuIcon; }
  qreal chatEncryptionText() const { return m_values.chatEncryptionText; }
  qreal chatEncryptionLock() const { return m_values.chatEncryptionLock; }
  qreal chatReadOnlyIcon() const { return m_values.chatReadOnlyIcon; }
  qreal spaceRailWidth() const { return m_values.spaceRailWidth; }
  qreal spaceTile() const { return m_values.spaceTile; }
  qreal spaceTileInFolder() const { return m_values.spaceTileInFolder; }
  qreal spaceCreateButton() const { return m_values.spaceCreateButton; }
  qreal spaceIndicatorWidth() const { return m_values.spaceIndicatorWidth; }
  qreal spaceUnselectedOpacity() const { return m_values.spaceUnselectedOpacity; }
  qreal spaceHoverOpacity() const { return m_values.spaceHoverOpacity; }
  qreal spaceHoverScale() const { return m_values.spaceHoverScale; }
  qreal spacePressedScale() const { return m_values.spacePressedScale; }
  qreal spaceScaleMs() const { return m_values.spaceScaleMs; }
  qreal spacePressedOpacity() const { return m_values.spacePressedOpacity; }
  qreal spaceTooltipMs() const { return m_values.spaceTooltipMs; }
  qreal spaceCreateTooltipMs() const { return m_values.spaceCreateTooltipMs; }
  qreal spaceActivityDot() const { return m_values.spaceActivityDot; }
  qreal spaceMutedMarker() const { return m_values.spaceMutedMarker; }
  qreal spaceOverviewWidth() const { return m_values.spaceOverviewWidth; }
  qreal listFabClearance() const { return m_values.listFabClearance; }
  qreal listLeadingBox() const { return m_values.listLeadingBox; }
  qreal listLeadingTint() const { return m_values.listLeadingTint; }
  qreal listHighlightTint() const { return m_values.listHighlightTint; }
  qreal listHighlightBorder() const { return m_values.listHighlightBorder; }
  qreal listDecidedIcon() const { return m_values.listDecidedIcon; }
  qreal listGridNameWidth() const { return m_values.listGridNameWidth; }
  qreal listGridSymbol() const { return m_values.listGridSymbol; }
  qreal listGridOwnSymbol() const { return m_values.listGridOwnSymbol; }
  qreal listGridTime() const { return m_values.listGridTime; }
  qreal listGridOwnTint() const { return m_values.listGridOwnTint; }
  qreal listBestHeadTint() const { return m_values.listBestHeadTint; }
  qreal listBestTotalTint() const { return m_values.listBestTotalTint; }
  qreal listEmptyIconOpacity() const { return m_values.listEmptyIconOpacity; }
  qreal listNoSymbolOpacity() const { return m_values.listNoSymbolOpacity; }
  qreal listEmptySymbolOpacity() const { return m_values.listEmptySymbolOpacity; }
  qreal pollBar() const { return m_values.pollBar; }
  qreal pollBarSmall() const { return m_values.pollBarSmall; }
  qreal pollOptionRadius() const { return m_values.pollOptionRadius; }
  qreal pollHeldBorder() const { return m_values.pollHeldBorder; }

 signals:
  // Any value changed (the colours' own signal comes with it).
  void changed();
  // The colours changed: every step of a blend, the other values staying.
  void coloursChanged();

 private:
  void blendStep(qreal progress);
  void emitChanged();

  ThemeValues m_values;
  qreal m_textScale = 1.0;
  // The blend: where it started, where it goes, its clock.
  ThemeValues m_blendFrom;
  ThemeValues m_blendTo;
  QVariantAnimation* m_blend = nullptr;
};

}  // namespace diz::shared
