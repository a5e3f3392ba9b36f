#include "app/start/app_settings_controller.h"

#include "backend/storage/preferences_store.h"

namespace diz::app {

AppSettingsController::AppSettingsController(std::shared_ptr<backend::PreferencesStore> preferences, QObject* parent)
    : QObject(parent), m_preferences(std::move(preferences)) {}

QCoro::Task<void> AppSettingsController::load() {
  const std::optional<QString> stored =
      m_preferences ? m_preferences->getString(QStringLiteral("appLanguage")) : std::nullopt;
  const ui::AppLanguage language = ui::languageFromCode(stored ? *stored : ui::defaultLanguageCode());
  ui::setCurrentLanguage(language);
  UserSettingsChange change;
  change.language = language;
  if (m_preferences) {
    const backend::PreferencesStore& prefs = *m_preferences;
    change.isDarkMode = prefs.getBool(QStringLiteral("isDarkMode"));
    change.sendOnEnter = prefs.getBool(QStringLiteral("sendOnEnter"));
    change.biometricLockEnabled = prefs.getBool(QStringLiteral("biometricLockEnabled"));
    change.useInAppKeyboard = prefs.getBool(QStringLiteral("useInAppKeyboard"));
    change.keyboardSuggestions = prefs.getBool(QStringLiteral("keyboardSuggestions"));
    change.useCustomBackground = prefs.getBool(QStringLiteral("useCustomBackground"));
    change.activeThemeId = prefs.getString(QStringLiteral("activeThemeId"));
    change.chatBackgroundUrl = prefs.getString(QStringLiteral("chatBackgroundUrl"));
    change.fontScale = prefs.getDouble(QStringLiteral("fontScale"));
    // The router's redirect reads it; absent means the slides were never finished.
    m_onboardingDone = prefs.getBool(QStringLiteral("onboarding_completed")).value_or(false);
  }
  m_settings = m_settings.copyWith(change);
  m_loaded = true;
  emit changed();
  co_return;
}

QCoro::Task<void> AppSettingsController::completeOnboarding() {
  if (m_preferences) m_preferences->setBool(QStringLiteral("onboarding_completed"), true);
  m_onboardingDone = true;
  emit changed();
  co_return;
}

void AppSettingsController::apply(const UserSettingsChange& change) {
  m_settings = m_settings.copyWith(change);
  // Every text built from now on speaks the new language; the screens rebuild on it.
  if (m_settings.language != ui::currentLanguage()) setCurrentLanguage(m_settings.language);
  emit changed();
}

}  // namespace diz::app
