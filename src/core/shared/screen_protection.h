#pragma once

#include "backend/base/lifetime_token.h"
#include "shared/platform_channel.h"

#include <QCoroTask>
#include <QObject>

#include <memory>

namespace diz::backend {
class PreferencesStore;
}

namespace diz::shared {

// Keeps the window out of screen captures while the user's own switch is on or the current
// space demands it, through the host's channel. One call to the host at a time: a change while
// one runs is applied when it is done, so the host ends in the wanted state and a repeated
// setting sends nothing more.
class ScreenProtection : public QObject {
  Q_OBJECT

 public:
  // The per-account switch in the preferences.
  static constexpr const char* kOwnSettingKey = "blockScreenshots";

  // The app's one goes over the host's channel (the app's own ScreenGuard here).
  explicit ScreenProtection(std::shared_ptr<PlatformChannel> channel, QObject* parent = nullptr);

  bool ownSetting() const { return m_ownSetting; }
  bool required() const { return m_required; }
  bool applied() const { return m_applied; }
  bool wanted() const { return m_ownSetting || m_required; }

  // Each sets its flag and applies without waiting.
  void setOwnSetting(bool on);
  void setRequired(bool on);
  // Brings the host to the wanted state; never fails: a refused call leaves `applied` as it was,
  // and the next change tries again.
  QCoro::Task<void> apply();

 signals:
  void appliedChanged(bool applied);

 private:
  std::shared_ptr<PlatformChannel> m_channel;
  bool m_ownSetting = false;
  bool m_required = false;
  bool m_applied = false;
  bool m_calling = false;
  backend::LifetimeToken m_lifetime{"ScreenProtection"};
};

// At the start of the signed-in services: the own user's stored switch (default off). Without
// a backend or a user id nothing happens; every failure is swallowed.
QCoro::Task<void> applyStoredScreenProtection(std::shared_ptr<backend::PreferencesStore> preferences,
                                              ScreenProtection& protection);

}  // namespace diz::shared
