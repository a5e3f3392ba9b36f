#pragma once

#include "backend/base/json_fwd.h"
#include "settings/theme/theme_format_error.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace diz::settings {

// The sixteen palette keys in palette order, as themes and the manifest name them.
inline constexpr std::array<const char*, 16> kPaletteKeys = {"primary",
                                                             "primary_light",
                                                             "primary_dark",
                                                             "background",
                                                             "secondary_background",
                                                             "tertiary_background",
                                                             "card_background",
                                                             "text_primary",
                                                             "text_secondary",
                                                             "text_tertiary",
                                                             "divider",
                                                             "own_message_color",
                                                             "other_message_color",
                                                             "error_color",
                                                             "success_color",
                                                             "unread_badge_color"};

enum class ChatBackgroundType { none, solidColor, gradient, image };
// "none", "solidColor", ...
QString chatBackgroundTypeName(ChatBackgroundType type);
// "ChatBackgroundType.gradient"
QString chatBackgroundTypeText(ChatBackgroundType type);

// The chat's own background behind the messages.
struct ChatBackgroundStyle {
  ChatBackgroundType type = ChatBackgroundType::none;
  std::optional<QString> color;
  std::optional<QStringList> gradientColors;
  std::optional<double> gradientAngle;
  std::optional<QString> imageUrl;

  static ChatBackgroundStyle fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const ChatBackgroundStyle&) const = default;
};

struct BubbleStyle {
  std::optional<double> radiusTopLeft;
  std::optional<double> radiusTopRight;
  std::optional<double> radiusTail;
  std::optional<double> radiusBottom;
  std::optional<QString> borderColor;
  std::optional<double> borderWidth;
  std::optional<double> shadowBlur;
  std::optional<double> shadowY;
  std::optional<QString> shadowColor;

  static BubbleStyle fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const BubbleStyle&) const = default;
};

// Kept and written back; no screen draws with it.
struct AppBarStyle {
  std::optional<QString> bgColor;
  std::optional<QStringList> gradientColors;
  std::optional<bool> blur;

  static AppBarStyle fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const AppBarStyle&) const = default;
};

// The composer's bar.
struct InputBarStyle {
  std::optional<QString> bgColor;
  std::optional<double> radius;
  std::optional<QString> borderColor;

  static InputBarStyle fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const InputBarStyle&) const = default;
};

// "bubble" is the app-wide bubble radius once the theme is chosen; the others are kept only.
struct RadiusOverrides {
  std::optional<double> sm;
  std::optional<double> md;
  std::optional<double> lg;
  std::optional<double> xl;
  std::optional<double> bubble;

  static RadiusOverrides fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const RadiusOverrides&) const = default;
};

// A theme ("Design"): built in or from the server's manifest. Its JSON is the manifest's element
// form: every key written in this order, null when absent; a reader takes missing and null alike
// and refuses a present value of the wrong kind.
struct AppTheme {
  QString id;
  bool isDark = true;
  bool isBundled = false;
  // By palette key, in palette order.
  std::array<std::optional<QString>, 16> colours;
  std::optional<ChatBackgroundStyle> chatBackground;
  std::optional<BubbleStyle> bubbleStyle;
  std::optional<AppBarStyle> appBarStyle;
  std::optional<InputBarStyle> inputBarStyle;
  std::optional<RadiusOverrides> radiusOverrides;
  std::optional<QString> fontFamily;
  // language code → text, in the order read
  QList<QPair<QString, QString>> localizedNames;
  QList<QPair<QString, QString>> localizedDescriptions;

  // Throws ThemeFormatError.
  static AppTheme fromJson(const Json& json);
  Json toJson() const;
  // The colour text of a palette key, none when the theme leaves it to the derived palette.
  std::optional<QString> colour(const char* key) const;
  // The other one past the middle of a change, this one before: themes are not blended.
  const AppTheme& lerp(const AppTheme& other, double t) const { return t > 0.5 ? other : *this; }

  bool operator==(const AppTheme&) const = default;
};

// The name in the current language, else the English one, else the id.
QString themeDisplayName(const AppTheme& theme);
// The description in the current language, else the English one, else empty.
QString themeDescription(const AppTheme& theme);

}  // namespace diz::settings
