#pragma once

#include "settings/settings_rules.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace diz::backend {
class StateOutbox;
}

namespace diz::settings {

// The main settings screen: the rows as the settings, the session, the theme store and the
// outbox give them, redrawn on every change of either. Every switch and sheet acts through the
// app's settings controller; a switch shows the stored value only after the write finished.
class SettingsScreenController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantMap texts READ texts NOTIFY changed)
  Q_PROPERTY(QString languageFlag READ languageFlag NOTIFY changed)
  Q_PROPERTY(QString languageName READ languageName NOTIFY changed)
  // Per language, in the picker's order: "code", "flag", "name", "current".
  Q_PROPERTY(QVariantList languages READ languages NOTIFY changed)
  Q_PROPERTY(bool themeLocked READ themeLocked NOTIFY changed)
  Q_PROPERTY(QString themeNotice READ themeNotice NOTIFY changed)
  // Row "Design"'s right side: the chosen theme's name, or "Kein Design".
  Q_PROPERTY(QString themeName READ themeName NOTIFY changed)
  Q_PROPERTY(bool darkMode READ darkMode NOTIFY changed)
  Q_PROPERTY(QColor accentColour READ accentColour NOTIFY changed)
  Q_PROPERTY(bool customBackground READ customBackground NOTIFY changed)
  Q_PROPERTY(QColor backgroundColour READ backgroundColour NOTIFY changed)
  // The chosen chat background as a file address; empty without one.
  Q_PROPERTY(QUrl chatBackground READ chatBackground NOTIFY changed)
  Q_PROPERTY(bool hasChatBackground READ hasChatBackground NOTIFY changed)
  Q_PROPERTY(double fontScale READ fontScale NOTIFY changed)
  Q_PROPERTY(QString fontScaleText READ fontScaleText NOTIFY changed)
  Q_PROPERTY(bool unsentShown READ unsentShown NOTIFY changed)
  Q_PROPERTY(bool unsentTroubled READ unsentTroubled NOTIFY changed)
  Q_PROPERTY(QString unsentTitle READ unsentTitle NOTIFY changed)
  Q_PROPERTY(QString unsentSubtitle READ unsentSubtitle NOTIFY changed)
  Q_PROPERTY(bool backupNeedsAttention READ backupNeedsAttention NOTIFY changed)
  Q_PROPERTY(bool backupLocked READ backupLocked NOTIFY changed)
  Q_PROPERTY(bool appLockAvailable READ appLockAvailable NOTIFY changed)
  Q_PROPERTY(bool appLockOn READ appLockOn NOTIFY changed)
  Q_PROPERTY(bool sendOnEnter READ sendOnEnter NOTIFY changed)
  Q_PROPERTY(QString versionText READ versionText CONSTANT)
  // A device check, a write or an update check under way.
  Q_PROPERTY(bool busy READ busy NOTIFY changed)

 public:
  static inline const QString kDebugProtocolRoute = QStringLiteral("/settings/native-protokoll");
  static inline const QString kThemesRoute = QStringLiteral("/settings/themes");

  explicit SettingsScreenController(QObject* parent = nullptr);
  ~SettingsScreenController() override;

  QVariantMap texts() const { return m_texts; }
  QString languageFlag() const;
  QString languageName() const;
  QVariantList languages() const;
  bool themeLocked() const { return m_lock.locked; }
  QString themeNotice() const { return m_lock.notice; }
  QString themeName() const;
  bool darkMode() const { return m_settings.isDarkMode; }
  QColor accentColour() const { return m_settings.accentColor; }
  bool customBackground() const { return m_settings.useCustomBackground && m_settings.backgroundColor.has_value(); }
  QColor backgroundColour() const { return m_settings.backgroundColor.value_or(QColor()); }
  QUrl chatBackground() const;
  bool hasChatBackground() const { return !chatBackground().isEmpty(); }
  double fontScale() const { return clampFontScale(m_settings.fontScale); }
  QString fontScaleText() const { return fontScalePercent(m_settings.fontScale); }
  bool unsentShown() const { return m_unsent.count > 0; }
  bool unsentTroubled() const { return m_unsent.troubled; }
  QString unsentTitle() const { return m_unsent.title; }
  QString unsentSubtitle() const { return m_unsent.subtitle; }
  bool backupNeedsAttention() const { return m_backupNeedsAttention; }
  bool backupLocked() const { return m_backupLocked; }
  bool appLockAvailable() const { return m_appLockAvailable; }
  bool appLockOn() const { return m_settings.biometricLockEnabled; }
  bool sendOnEnter() const { return m_settings.sendOnEnter; }
  QString versionText() const;
  bool busy() const { return m_running > 0; }

  Q_INVOKABLE void setDarkMode(bool on);
  Q_INVOKABLE void setSendOnEnter(bool on);
  // The switch turned either way: the device owner's check first, the new value stored only on
  // its success.
  Q_INVOKABLE void toggleAppLock();
  // A tap on a row the chosen theme locks: the notice in a snack bar for 5 s with the action
  // "Design", which opens the theme list.
  Q_INVOKABLE void lockedRowTapped();
  Q_INVOKABLE void checkForUpdates();
  // True on the seventh quick tap, which opens the debug protocol.
  Q_INVOKABLE bool versionTapped();
  // A row's route.
  Q_INVOKABLE void open(const QString& route);
  Q_INVOKABLE void openLicences();
  // The language picker's tap: a language other than the one in force is stored.
  Q_INVOKABLE void pickLanguage(const QString& code);

 signals:
  void changed();
  // A device check, write or update check ran to its end.
  void finished();

 private:
  void reload();
  void followOutbox();
  void askAppLock();
  void run(std::function<QCoro::Task<void>()> action);

  QVariantMap m_texts;
  SettingsSnapshot m_settings;
  ThemeLock m_lock;
  UnsentRow m_unsent;
  bool m_backupNeedsAttention = false;
  bool m_backupLocked = false;
  bool m_appLockAvailable = false;
  bool m_askingAppLock = false;
  int m_running = 0;
  VersionTapCounter m_taps;
  std::function<qint64()> m_clock;
  QMetaObject::Connection m_settingsChanges;
  QMetaObject::Connection m_outboxChanges;
  QMetaObject::Connection m_languageChanges;
};

}  // namespace diz::settings
