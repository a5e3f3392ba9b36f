#pragma once

#include "ui/app_language.h"

#include <QColor>
#include <QString>

#include <optional>

namespace diz::app {

struct UserSettingsChange;

// The user's app settings as one value; a change makes a new value (copyWith).
struct UserSettings {
  ui::AppLanguage language = ui::AppLanguage::english;
  QColor accentColor = QColor(0x33, 0x80, 0xB2);
  std::optional<QColor> backgroundColor;
  bool useCustomBackground = false;
  bool isDarkMode = true;
  bool biometricLockEnabled = false;
  bool sendOnEnter = false;
  bool showOnlineStatus = true;
  bool sendReadReceipts = true;
  bool contactVerifiedOnly = false;
  bool spaceInvitationsOnlyFromContacts = true;
  bool keyboardIncognito = false;
  bool useInAppKeyboard = false;
  bool keyboardSuggestions = false;
  bool blockScreenshots = false;
  std::optional<QString> activeThemeId;
  std::optional<QString> chatBackgroundUrl;
  double fontScale = 1.0;

  // A field given replaces the held one, a field not given keeps it; a clear flag empties its
  // field even when a value is given for it.
  UserSettings copyWith(const UserSettingsChange& change) const;

  bool operator==(const UserSettings&) const = default;
};

struct UserSettingsChange {
  std::optional<ui::AppLanguage> language;
  std::optional<QColor> accentColor;
  std::optional<QColor> backgroundColor;
  std::optional<bool> useCustomBackground;
  std::optional<bool> isDarkMode;
  std::optional<bool> biometricLockEnabled;
  std::optional<bool> sendOnEnter;
  std::optional<bool> showOnlineStatus;
  std::optional<bool> sendReadReceipts;
  std::optional<bool> contactVerifiedOnly;
  std::optional<bool> spaceInvitationsOnlyFromContacts;
  std::optional<bool> keyboardIncognito;
  std::optional<bool> useInAppKeyboard;
  std::optional<bool> keyboardSuggestions;
  std::optional<bool> blockScreenshots;
  std::optional<QString> activeThemeId;
  std::optional<QString> chatBackgroundUrl;
  std::optional<double> fontScale;
  bool clearBackgroundColor = false;
  bool clearActiveThemeId = false;
  bool clearChatBackgroundUrl = false;
};

}  // namespace diz::app
