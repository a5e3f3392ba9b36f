#pragma once

#include "app/start/user_settings.h"

#include <QObject>

#include <QCoroTask>

#include <memory>

namespace diz::backend {
class PreferencesStore;
}

namespace diz::app {

// The app settings the screens read; made by the start sequence with the defaults.
class AppSettingsController : public QObject {
  Q_OBJECT

 public:
  explicit AppSettingsController(std::shared_ptr<backend::PreferencesStore> preferences, QObject* parent = nullptr);

  const UserSettings& settings() const { return m_settings; }
  bool isLoaded() const { return m_loaded; }
  bool onboardingDone() const { return m_onboardingDone; }

  // Reads the stored settings; the language is the stored "appLanguage", else the system's when
  // it is one of the seven, else English, and becomes the current language.
  QCoro::Task<void> load();
  // Stores "onboarding_completed" and then sets the flag; a failed write leaves it false.
  QCoro::Task<void> completeOnboarding();
  // Holds the copy and tells the listeners.
  void apply(const UserSettingsChange& change);

 signals:
  void changed();

 private:
  std::shared_ptr<backend::PreferencesStore> m_preferences;
  UserSettings m_settings;
  bool m_loaded = false;
  bool m_onboardingDone = false;
};

}  // namespace diz::app
