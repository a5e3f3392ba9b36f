#pragma once

#include "app/start/user_settings.h"
#include "backend/base/lifetime_token.h"
#include "settings/theme/theme_store.h"
#include "shared/screen_protection.h"

#include <QObject>
#include <QPointer>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace diz::backend {
class PreferencesStore;
}

namespace diz::app {

// The app settings the screens read; made by the start sequence with the defaults. Every setter
// writes its preference first (a failed write throws and the record stays), then replaces the
// record by a copy with the one field changed and tells the listeners.
class AppSettingsController : public QObject {
  Q_OBJECT

 public:
  // `themes`: the store whose choice the load sets and whose changes it follows (none: the
  // theme choice is only read into the record).
  explicit AppSettingsController(std::shared_ptr<backend::PreferencesStore> preferences,
                                 settings::ThemeStore* themes = nullptr, QObject* parent = nullptr);

  const UserSettings& settings() const { return m_settings; }
  bool isLoaded() const { return m_loaded; }
  bool onboardingDone() const { return m_onboardingDone; }
  // The corner radius of message bubbles the chosen theme sets ("bubble"), none: 18.
  std::optional<double> bubbleRadius() const { return m_bubbleRadius; }
  // Where "blockScreenshots" takes effect.
  void setScreenProtection(shared::ScreenProtection* protection) { m_protection = protection; }

  // Reads every stored setting ("Einstellungen"): the language (the stored "appLanguage", else
  // the system's when it is one of the seven, else English) becomes the current language; the
  // per-account switches through readUserPref for the account known now; the theme choice goes
  // to the theme store, whose changes reach onThemeChosen from then on.
  QCoro::Task<void> load();
  // Stores "onboarding_completed" and then sets the flag; a failed write leaves it false.
  QCoro::Task<void> completeOnboarding();
  // Holds the copy and tells the listeners.
  void apply(const UserSettingsChange& change);

  // The theme store's change handler: the choice stored, the record, the store and the bubble
  // radius set, the listeners told.
  QCoro::Task<void> onThemeChosen(std::optional<QString> themeId, qint64 stamp);

  QCoro::Task<void> setAccentColor(QColor colour);
  // None: the custom background off and its colour removed.
  QCoro::Task<void> setBackgroundColor(std::optional<QColor> colour);
  QCoro::Task<void> setLanguage(ui::AppLanguage language);
  // Clamped to 0.8 … 1.5 before it is stored.
  QCoro::Task<void> setFontScale(double scale);
  QCoro::Task<void> setDarkMode(bool on);
  QCoro::Task<void> setSendOnEnter(bool on);
  QCoro::Task<void> setBiometricLock(bool on);
  // None: the key removed.
  QCoro::Task<void> setChatBackground(std::optional<QString> path);

  // The per-account privacy switches, under their key + "_" + the own user id. Without a known
  // user id the record changes and nothing is stored: a plain key would pass to every account
  // that signs in later.
  QCoro::Task<void> setShowOnlineStatus(bool on);
  // Then the account's "com.diz.contact_verified_only", in the order of the changes.
  QCoro::Task<void> setContactVerifiedOnly(bool on);
  QCoro::Task<void> setSpaceInvitesOnlyFromContacts(bool on);
  QCoro::Task<void> setSendReadReceipts(bool on);
  QCoro::Task<void> setKeyboardIncognito(bool on);
  // And the own screenshot block applied before the listeners hear of it.
  QCoro::Task<void> setBlockScreenshots(bool on);
  QCoro::Task<void> setUseInAppKeyboard(bool on);
  QCoro::Task<void> setKeyboardSuggestions(bool on);
  // The eight switches read again for the account known now; with "contactVerifiedOnly" on, an
  // account whose "com.diz.contact_verified_only" is missing or says otherwise gets
  // {"enabled": true}. Never fails.
  QCoro::Task<void> reloadPrivacySwitches();
  // Account-data writes of "contactVerifiedOnly" queued or under way.
  int contactVerifiedOnlyWritesPending() const { return m_contactVerifiedPending + (m_contactVerifiedRunning ? 1 : 0); }

 signals:
  void changed();

 private:
  // The own user id of the installed account; none without one.
  static std::optional<QString> ownUserId();
  void replace(const UserSettingsChange& change);
  QCoro::Task<void> setAccountSwitch(QString key, bool on, UserSettingsChange change);
  // Runs the queued writes one after the other, each with the switch as it is then.
  QCoro::Task<void> syncContactVerifiedOnly();

  std::shared_ptr<backend::PreferencesStore> m_preferences;
  QPointer<settings::ThemeStore> m_themes;
  QPointer<shared::ScreenProtection> m_protection;
  UserSettings m_settings;
  bool m_loaded = false;
  bool m_onboardingDone = false;
  std::optional<double> m_bubbleRadius;
  // The writes of "com.diz.contact_verified_only" still to go, and whether one is under way.
  int m_contactVerifiedPending = 0;
  bool m_contactVerifiedRunning = false;
  backend::LifetimeToken m_lifetime{"AppSettingsController"};
};

}  // namespace diz::app
