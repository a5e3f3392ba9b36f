/*
 * Opens the download page outside the app and, when that fails, shows a snack bar and emits
 * openFailed(). The address is worked out once, in the constructor, from a preferences store
 * shared by all controllers. setPreferences() therefore has to run before a controller is made to
 * have an effect on it.
 */
#include "assistant/ai_bridge_controller.h"

#include "backend/storage/preferences_store.h"
#include "shared/external_opener.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"

#include <memory>

namespace diz::assistant {

namespace {

std::shared_ptr<backend::PreferencesStore>& appPreferences() {
  static std::shared_ptr<backend::PreferencesStore> preferences;
  return preferences;
}

}  // namespace

AiBridgeController::AiBridgeController(QObject* parent)
    : QObject(parent), m_url(downloadUrlOf(appPreferences().get())) {}

QUrl AiBridgeController::downloadUrlOf(const backend::PreferencesStore* preferences) {
  // The environment variable goes before the stored address, and that before the default. An empty
  // value counts as unset, so an empty stored address still ends at kDefaultDownloadUrl.
  QString address = qEnvironmentVariable("VYNORA_AI_BRIDGE_URL");
  if (address.isEmpty() && preferences) address = preferences->getString(kDownloadUrlKey).value_or(QString());
  if (address.isEmpty()) address = kDefaultDownloadUrl;
  return QUrl(address);
}

void AiBridgeController::setPreferences(std::shared_ptr<backend::PreferencesStore> preferences) {
  appPreferences() = std::move(preferences);
}

void AiBridgeController::openDownloadPage() {
  const bool opened = m_opener ? m_opener(m_url) : shared::openExternally(m_url);
  // The desktop answers at once, so the screen that asked is still the one shown.
  if (opened) return;
  const QString text = ui::I18n::translate(QStringLiteral("Konnte die Seite nicht öffnen."));
  ui::SnackBarHost::instance().show(text);
  emit openFailed(text);
}

}  // namespace diz::assistant

#include "moc_ai_bridge_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
