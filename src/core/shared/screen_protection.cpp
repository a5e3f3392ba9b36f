/*
 * Brings the host's capture protection in line with two flags, the user's own switch and the
 * space's demand. Each setter stores its flag and starts apply(), which loops over the channel
 * until the state the host accepted equals the wanted one. The stored switch enters the same way,
 * through setOwnSetting().
 */
#include "shared/screen_protection.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/storage/preferences_store.h"
#include "shared/user_prefs.h"

namespace diz::shared {

ScreenProtection::ScreenProtection(std::shared_ptr<PlatformChannel> channel, QObject* parent)
    : QObject(parent), m_channel(std::move(channel)) {}

void ScreenProtection::setOwnSetting(bool on) {
  m_ownSetting = on;
  backend::startDetached(apply());
}

void ScreenProtection::setRequired(bool on) {
  m_required = on;
  backend::startDetached(apply());
}

QCoro::Task<void> ScreenProtection::apply() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // The running call looks again when it is done.
  if (m_calling) co_return;
  // A local share keeps the channel alive across the co_await even if this object goes meanwhile.
  const std::shared_ptr<PlatformChannel> channel = m_channel;
  while (wanted() != m_applied) {
    // Fixed before the wait, as the flags can change during it: when the switch goes off while
    // "enable" runs, m_applied becomes true and the next round sends "disable".
    const bool target = wanted();
    m_calling = true;
    bool done = false;
    try {
      co_await channel->invoke(target ? QStringLiteral("enable") : QStringLiteral("disable"), {});
      done = true;
    } catch (...) {
      // Not reported: the next change tries again.
    }
    // Has to come before any member is touched after the wait.
    guard.check();
    m_calling = false;
    if (!done) co_return;
    m_applied = target;
    emit appliedChanged(m_applied);
  }
}

QCoro::Task<void> applyStoredScreenProtection(std::shared_ptr<backend::PreferencesStore> preferences,
                                              ScreenProtection& protection) {
  try {
    if (!preferences || !backend::DizBackend::isInstalled()) co_return;
    const std::optional<QString> userId = backend::DizBackend::instance().graph().mirrorService().userId();
    if (!userId || userId->isEmpty()) co_return;
    protection.setOwnSetting(
        readUserPref(*preferences, QLatin1String(ScreenProtection::kOwnSettingKey), userId, false));
  } catch (...) {
    // A switch that cannot be read leaves the protection as it is.
  }
}

}  // namespace diz::shared

#include "moc_screen_protection.cpp"  // NOLINT(bugprone-suspicious-include): moc output
