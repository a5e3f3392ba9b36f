/*
 * Fills and edits the device list of a QML screen. load() copies the registry's entries into
 * m_devices with this installation in front, and the getters build the rows and the count line
 * from that copy. remove() starts confirmRemoveDevice() detached, which asks through m_prompt,
 * removes the entry in the registry and only then drops the local row. The list, the count and the
 * limit share the signal changed(), so code that alters m_devices or m_loading has to emit it.
 */
#include "keys/devices_controller.h"

#include "accounts/devices/device_registry.h"
#include "backend/base/detached_task.h"
#include "keys/key_backup_services.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

#include <QVariantMap>

namespace diz::keys {

namespace {

QString td(const char16_t* german) { return ui::I18n::translate(QString::fromUtf16(german)); }

}  // namespace

DevicesController::DevicesController(QObject* parent) : QObject(parent), m_prompt(std::make_unique<KeyBackupPrompt>()) {
  connect(m_prompt.get(), &KeyBackupPrompt::changed, this, &DevicesController::changed);
}

DevicesController::~DevicesController() = default;

QString DevicesController::title() const { return td(u"Geräte"); }
QString DevicesController::thisDeviceLabel() const { return td(u"Dieses Gerät"); }
QString DevicesController::limitText() const {
  return td(u"Gerätelimit erreicht. Entferne ein Gerät, um dich auf einem neuen anzumelden.");
}

// With three rows loaded this gives "3 / 4 " and the translated title. kLimit does not cap the
// list here: five rows would read "5 / 4 ".
QString DevicesController::countLine() const {
  return QString::number(count()) + QStringLiteral(" / ") + QString::number(kLimit) + QStringLiteral(" ") + title();
}

QVariantList DevicesController::devices() const {
  QVariantList rows;
  for (const auto& [id, model] : m_devices) {
    // A device without a model name gets the general title instead of a blank line.
    rows.append(QVariantMap{{QStringLiteral("id"), id},
                            {QStringLiteral("title"), model.isEmpty() ? title() : model},
                            {QStringLiteral("thisDevice"), id == m_ownId}});
  }
  return rows;
}

void DevicesController::load() {
  m_loading = true;
  emit changed();
  const auto registryOf = KeyBackupServices::current().devices;
  const std::shared_ptr<accounts::DeviceRegistry> registry = registryOf ? registryOf() : nullptr;
  // Cleared before the registry is tested, so without a registry the screen ends with an empty
  // list and not with stale rows.
  m_devices.clear();
  if (registry) {
    m_ownId = registry->installId();
    const QList<accounts::DeviceEntry> known = accounts::thisInstallationFirst(registry->knownDevices(), m_ownId);
    for (const accounts::DeviceEntry& entry : known) m_devices.append({entry.id, entry.model});
  }
  m_loading = false;
  emit changed();
}

void DevicesController::remove(const QString& id) { backend::startDetached(confirmRemoveDevice(id)); }

// The id is taken by value because the coroutine is still running after the caller's reference may
// have ended.
QCoro::Task<void> DevicesController::confirmRemoveDevice(QString id) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (id == m_ownId) co_return;
  KeyBackupPrompt::Request question;
  // The list entry goes; a session open there stays, and the question says so.
  question.title = ui::I18n::translate(accounts::removeDeviceTitle());
  question.text = ui::I18n::translate(accounts::removeDeviceText());
  question.cancelLabel = td(u"Abbrechen");
  question.confirmLabel = td(u"Entfernen");
  question.destructive = true;
  const KeyBackupPrompt::Answer answer = co_await m_prompt->ask(std::move(question));
  guard.check();
  if (!answer.confirmed) co_return;
  const auto registryOf = KeyBackupServices::current().devices;
  const std::shared_ptr<accounts::DeviceRegistry> registry = registryOf ? registryOf() : nullptr;
  if (!registry) co_return;
  std::exception_ptr failure;
  try {
    co_await registry->removeDevice(id);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  guard.check();
  if (failure) {
    ui::SnackBarHost::instance().show(ui::userErrorText(failure), ui::SnackBarHost::Kind::Error);
    co_return;
  }
  // Matched by id and not by position, since load() may have rebuilt the list during the waits.
  m_devices.removeIf([&id](const std::pair<QString, QString>& entry) { return entry.first == id; });
  emit changed();
}

}  // namespace diz::keys

#include "moc_devices_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
