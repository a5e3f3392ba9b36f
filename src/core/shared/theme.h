#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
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
  // The chat pickers: the share picker's avatars, the forward dialog's, its search outline.
  qreal shareAvatarSize = 40;
  qreal forwardAvatarSize = 44;
  qreal searchFieldRadius = 12;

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

  friend bool operator==(const ThemeValues&, const ThemeValues&) = default;
};

class Theme : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QColor primary READ primary NOTIFY changed)
  Q_PROPERTY(QColor background READ background NOTIFY changed)
  Q_PROPERTY(QColor foreground READ foreground NOTIFY changed)
  Q_PROPERTY(QColor splashBackground READ splashBackground NOTIFY changed)
  Q_PROPERTY(QColor errorSurface READ errorSurface NOTIFY changed)
  Q_PROPERTY(QColor error READ error NOTIFY changed)
  Q_PROPERTY(QColor errorText READ errorText NOTIFY changed)
  Q_PROPERTY(QColor warning READ warning NOTIFY changed)
  Q_PROPERTY(QColor success READ success NOTIFY changed)
  Q_PROPERTY(QColor textPrimary READ textPrimary NOTIFY changed)
  Q_PROPERTY(QColor textSecondary READ textSecondary NOTIFY changed)
  Q_PROPERTY(QColor textMuted READ textMuted NOTIFY changed)
  Q_PROPERTY(QColor textFaint READ textFaint NOTIFY changed)
  Q_PROPERTY(QColor appleButton READ appleButton NOTIFY changed)
  Q_PROPERTY(QColor appleButtonText READ appleButtonText NOTIFY changed)
  Q_PROPERTY(QColor primaryTint READ primaryTint NOTIFY changed)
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
  Q_PROPERTY(qreal spacingSmall READ spacingSmall NOTIFY changed)
  Q_PROPERTY(qreal spacingMedium READ spacingMedium NOTIFY changed)
  Q_PROPERTY(qreal spacingLarge READ spacingLarge NOTIFY changed)
  Q_PROPERTY(qreal spacingXLarge READ spacingXLarge NOTIFY changed)
  Q_PROPERTY(qreal spacingXXLarge READ spacingXXLarge NOTIFY changed)
  Q_PROPERTY(qreal spacingPage READ spacingPage NOTIFY changed)
  Q_PROPERTY(qreal errorBoxTopPadding READ errorBoxTopPadding NOTIFY changed)
  Q_PROPERTY(qreal radiusSmall READ radiusSmall NOTIFY changed)
  Q_PROPERTY(qreal radiusLarge READ radiusLarge NOTIFY changed)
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
  Q_PROPERTY(QColor onBadge READ onBadge NOTIFY changed)
  Q_PROPERTY(QColor unreadBadge READ unreadBadge NOTIFY changed)
  Q_PROPERTY(QColor verifiedBadge READ verifiedBadge NOTIFY changed)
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
  Q_PROPERTY(qreal shareAvatarSize READ shareAvatarSize NOTIFY changed)
  Q_PROPERTY(qreal forwardAvatarSize READ forwardAvatarSize NOTIFY changed)
  Q_PROPERTY(qreal searchFieldRadius READ searchFieldRadius NOTIFY changed)

 public:
  static Theme& instance();
  // The engine's singleton is the process-wide one.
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
  qreal textCaption() const { return m_values.textCaption; }
  qreal textSmall() const { return m_values.textSmall; }
  qreal textBody() const { return m_values.textBody; }
  qreal textLarge() const { return m_values.textLarge; }
  qreal textTitle() const { return m_values.textTitle; }
  qreal textBrand() const { return m_values.textBrand; }
  qreal textNote() const { return m_values.textNote; }
  qreal textNotePoints() const { return m_values.textNotePoints; }
  qreal lineHeightRelaxed() const { return m_values.lineHeightRelaxed; }
  qreal iconSmall() const { return m_values.iconSmall; }
  qreal iconMedium() const { return m_values.iconMedium; }
  qreal iconLarge() const { return m_values.iconLarge; }
  qreal iconHuge() const { return m_values.iconHuge; }
  qreal progressSmall() const { return m_values.progressSmall; }
  qreal progressMedium() const { return m_values.progressMedium; }
  qreal spacingSmall() const { return m_values.spacingSmall; }
  qreal spacingMedium() const { return m_values.spacingMedium; }
  qreal spacingLarge() const { return m_values.spacingLarge; }
  qreal spacingXLarge() const { return m_values.spacingXLarge; }
  qreal spacingXXLarge() const { return m_values.spacingXXLarge; }
  qreal spacingPage() const { return m_values.spacingPage; }
  qreal errorBoxTopPadding() const { return m_values.errorBoxTopPadding; }
  qreal radiusSmall() const { return m_values.radiusSmall; }
  qreal radiusLarge() const { return m_values.radiusLarge; }
  qreal logoSize() const { return m_values.logoSize; }
  qreal errorBoxWidth() const { return m_values.errorBoxWidth; }
  qreal readableWidth() const { return m_values.readableWidth; }
  qreal windowWidth() const { return m_values.windowWidth; }
  qreal windowHeight() const { return m_values.windowHeight; }
  qreal textHeadline() const { return m_values.textHeadline; }
  qreal textButton() const { return m_values.textButton; }
  qreal iconWelcome() const { return m_values.iconWelcome; }
  qreal spacingWide() const { return m_values.spacingWide; }
  qreal buttonHeight() const { return m_values.buttonHeight; }
  qreal providerButtonHeight() const { return m_values.providerButtonHeight; }
  qreal appleButtonWidth() const { return m_values.appleButtonWidth; }
  qreal pageDot() const { return m_values.pageDot; }
  qreal pageDotActive() const { return m_values.pageDotActive; }
  qreal dialogWidth() const { return m_values.dialogWidth; }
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
  qreal textRowSubtitle() const { return m_values.textRowSubtitle; }
  qreal deletedOpacity() const { return m_values.deletedOpacity; }
  qreal deletedAvatarOpacity() const { return m_values.deletedAvatarOpacity; }
  qreal shareAvatarSize() const { return m_values.shareAvatarSize; }
  qreal forwardAvatarSize() const { return m_values.forwardAvatarSize; }
  qreal searchFieldRadius() const { return m_values.searchFieldRadius; }

 signals:
  void changed();

 private:
  Theme() = default;

  ThemeValues m_values;
};

}  // namespace diz::shared
