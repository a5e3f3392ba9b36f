#pragma once

#include "shared/screen_hooks.h"

#include <QColor>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace diz::settings {

class ThemeStore;

// The settings record as the settings screens read it.
struct SettingsSnapshot {
  QString languageCode = QStringLiteral("en");
  double fontScale = 1.0;
  QColor accentColor = QColor(0x33, 0x80, 0xB2);
  std::optional<QColor> backgroundColor;
  bool useCustomBackground = false;
  bool isDarkMode = true;
  bool biometricLockEnabled = false;
  bool sendOnEnter = false;
  std::optional<QString> activeThemeId;
  std::optional<QString> chatBackgroundUrl;
};

// What the settings screens reach beyond themselves: the app's settings controller with its
// setters, the theme store, the session's key-backup flags, the device owner's check and the
// update check. The app fills them after the settings load; an empty hook reads the defaults and
// a setter that is empty does nothing.
struct SettingsScreenHooks : shared::ScreenHooks {
  std::function<SettingsSnapshot()> settings;
  // Calls onChange on every change of the settings or of the session, while context lives.
  std::function<QMetaObject::Connection(QObject* context, std::function<void()> onChange)> followSettings;

  std::function<QCoro::Task<void>(QColor colour)> setAccentColor;
  std::function<QCoro::Task<void>(std::optional<QColor> colour)> setBackgroundColor;
  std::function<QCoro::Task<void>(QString languageCode)> setLanguage;
  std::function<QCoro::Task<void>(double scale)> setFontScale;
  std::function<QCoro::Task<void>(bool on)> setDarkMode;
  std::function<QCoro::Task<void>(bool on)> setSendOnEnter;
  std::function<QCoro::Task<void>(bool on)> setBiometricLock;
  std::function<QCoro::Task<void>(std::optional<QString> path)> setChatBackground;

  QPointer<ThemeStore> themes;

  // The key-backup check's flags of the session.
  std::function<bool()> backupNeedsAttention;
  std::function<bool()> backupLocked;

  // The device owner's check: whether it can be asked, and its answer (true only on success).
  std::function<QCoro::Task<bool>()> canAuthenticate;
  std::function<QCoro::Task<bool>(QString reason)> authenticate;

  // The forced update check: the offered version when the hint shows for it, else none.
  std::function<QCoro::Task<std::optional<QString>>()> checkForUpdate;

  // The app lock switch's title and subtitle in the current language (the lock's own words).
  std::function<QString()> appLockTitle;
  std::function<QString()> appLockSubtitle;

  // Puts the open-source licences on the stack, without a route path; empty: nothing.
  std::function<void()> openLicences;

  // The documents folder the chat background is copied under (empty: the platform's).
  QString documentsFolder;

  static void install(SettingsScreenHooks hooks);
  static const SettingsScreenHooks& current();
  SettingsSnapshot snapshot() const { return settings ? settings() : SettingsSnapshot{}; }
};

}  // namespace diz::settings
