/*
 * Answers what a space's modules are and switches them, keeping only the space id and a busy flag
 * itself. The three lists are computed on each read from the plugin registry, the room data and
 * the account's activation, so one `changed` signal, sent on by the rooms facade or emitted here,
 * is enough to refresh them. Switching off takes two calls: `toggleModule` hands out a code
 * through `confirmationAsked`, and `confirmDeactivate` goes on only when the typed code matches
 * it. Switching on needs no code, and both directions end in `runSwitch`.
 */
#include "plugins/modules/space_modules_controller.h"

#include "backend/base/detached_task.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_changes.h"
#include "backend/services/rooms_facade.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/catalog/plugin_descriptors.h"
#include "plugins/framework/catalog/plugin_registries.h"
#include "plugins/modules/code_confirmation.h"
#include "plugins/modules/space_module_entries.h"
#include "ui/i18n.h"
#include "ui/navigation.h"
#include "ui/snack_bar.h"

#include <QPointer>
#include <QUrl>

namespace diz::plugins {

namespace {

const QString kPickerSource = QStringLiteral("qrc:/Vynora/PluginModules/qml/SpaceModulePicker.qml");

// Takes the seven texts in a fixed order: German, English, Dutch, French, Spanish, Italian,
// Portuguese. A text in the wrong place shows up under another language.
QString pick(const std::array<const char16_t*, 7>& texts) {
  return ui::I18n::pickLocalized(ui::I18n::languageMap(texts));
}

// None stands for three cases alike: no backend installed, an empty id, or a room the facade
// doesn't know. Callers need no checks of their own.
std::optional<backend::DizRoom> spaceRoom(const QString& spaceId) {
  if (!backend::DizBackend::isInstalled() || spaceId.isEmpty()) return std::nullopt;
  return backend::DizBackend::instance().roomsFacade().room(spaceId);
}

// Null without a backend or without plugins for its graph. Looked up anew for each use rather than
// kept in a member, so every caller has to test it.
SpaceModuleActivation* activation() {
  if (!backend::DizBackend::isInstalled()) return nullptr;
  AccountPlugins* plugins = AccountPlugins::find(backend::DizBackend::instance().graph());
  return plugins ? &plugins->activation() : nullptr;
}

// The one place that shapes a row, so the three lists carry the same keys.
QVariantMap rowOf(const RoomPluginDescriptor& module) {
  return {{QStringLiteral("id"), module.id},
          {QStringLiteral("name"), displayName(module)},
          {QStringLiteral("description"), displayDescription(module)},
          {QStringLiteral("codePoint"), roomPluginIcon(module.iconName)},
          {QStringLiteral("mirrored"), iconMirrored(module.iconName)}};
}

}  // namespace

SpaceModulesController::SpaceModulesController(QObject* parent)
    : QObject(parent), m_lifetime("SpaceModulesController") {
  // Forwards the facade's signal directly into `changed`. Without a backend `m_changes` stays a
  // default connection, which the destructor's `disconnect` accepts.
  if (backend::DizBackend::isInstalled()) {
    m_changes = connect(&backend::DizBackend::instance().roomsFacade().changes(), &backend::RoomsChanges::changed, this,
                        &SpaceModulesController::changed);
  }
}

SpaceModulesController::~SpaceModulesController() { disconnect(m_changes); }

void SpaceModulesController::setSpaceId(const QString& spaceId) {
  // An unchanged id stays silent, so a repeated assignment from a binding doesn't rebuild the
  // lists.
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  emit changed();
}

bool SpaceModulesController::spaceKnown() const { return spaceRoom(m_spaceId).has_value(); }

bool SpaceModulesController::canManage() const {
  const std::optional<backend::DizRoom> space = spaceRoom(m_spaceId);
  // A level of 50 may manage, 49 may not; an unknown space gives false.
  return space && space->ownPowerLevel > 49;
}

bool SpaceModulesController::isActive(const QString& pluginId) const {
  SpaceModuleActivation* modules = activation();
  // Without an activation each module counts as inactive, so `active` is then empty and
  // `available` holds the whole registry.
  return modules && modules->isActive(m_spaceId, pluginId);
}

QVariantList SpaceModulesController::usable() const {
  QVariantList out;
  const std::optional<backend::DizRoom> space = spaceRoom(m_spaceId);
  if (!space) return out;
  for (const std::shared_ptr<const RoomPluginDescriptor>& module : installedCatalog().roomPlugins.all()) {
    // The level a module requires is inclusive: one that requires 50 is listed for a member at 50
    // and left out at 49.
    if (isActive(module->id) && module->requiredPowerLevel <= space->ownPowerLevel) out.append(rowOf(*module));
  }
  return out;
}

QVariantList SpaceModulesController::active() const {
  QVariantList out;
  if (!spaceKnown()) return out;
  for (const std::shared_ptr<const RoomPluginDescriptor>& module : installedCatalog().roomPlugins.all()) {
    if (isActive(module->id)) out.append(rowOf(*module));
  }
  return out;
}

QVariantList SpaceModulesController::available() const {
  QVariantList out;
  if (!spaceKnown()) return out;
  for (const std::shared_ptr<const RoomPluginDescriptor>& module : installedCatalog().roomPlugins.all()) {
    // The exact opposite of the test in `active`: in a known space a registered module is in one
    // of the two lists, never in both.
    if (!isActive(module->id)) out.append(rowOf(*module));
  }
  return out;
}

QVariantMap SpaceModulesController::texts() const {
  // The property is CONSTANT, so `changed` doesn't make a QML binding read these words again.
  return {
      {QStringLiteral("modules"),
       pick({u"Module", u"Modules", u"Modules", u"Modules", u"Módulos", u"Moduli", u"Módulos"})},
      {QStringLiteral("manageModules"),
       pick({u"Module verwalten", u"Manage Modules", u"Modules beheren", u"Gérer les modules", u"Gestionar módulos",
             u"Gestisci moduli", u"Gerenciar módulos"})},
      {QStringLiteral("noModules"), labelNoModulesActivated()},
      {QStringLiteral("extend"), pick({u"Erweitere deinen Space mit Modulen", u"Extend your space with modules",
                                       u"Breid je space uit met modules", u"Étendez votre espace avec des modules",
                                       u"Amplía tu espacio con módulos", u"Espandi il tuo spazio con moduli",
                                       u"Expanda seu espaço com módulos"})},
      {QStringLiteral("deactivate"), pick({u"Deaktivieren", u"Deactivate", u"Deactiveren", u"Désactiver", u"Desactivar",
                                           u"Disattiva", u"Desativar"})},
      {QStringLiteral("pickerTitle"),
       pick({u"Module hinzufügen", u"Add modules", u"Modules toevoegen", u"Ajouter des modules", u"Añadir módulos",
             u"Aggiungi moduli", u"Adicionar módulos"})},
      {QStringLiteral("allActive"),
       pick({u"Alle Module sind aktiv", u"All modules are active", u"Alle modules zijn actief",
             u"Tous les modules sont actifs", u"Todos los módulos están activos", u"Tutti i moduli sono attivi",
             u"Todos os módulos estão ativos"})},
      {QStringLiteral("spaceNotFound"), QStringLiteral("Space not found")},
  };
}

QString SpaceModulesController::moduleAddress(const QString& pluginId) const {
  return ui::Navigation::address(QStringLiteral("/space/:spaceId/apps/:pluginId"),
                                 {{QStringLiteral("spaceId"), m_spaceId}, {QStringLiteral("pluginId"), pluginId}});
}

QString SpaceModulesController::manageAddress() const {
  return ui::Navigation::address(QStringLiteral("/space/:spaceId/apps/manage"),
                                 {{QStringLiteral("spaceId"), m_spaceId}});
}

void SpaceModulesController::openModule(const QString& pluginId) {
  ui::Navigation* navigation = ui::Navigation::of(this);
  const QString address = moduleAddress(pluginId);
  // Nothing is pushed when this object has no navigation or the address came back empty.
  if (navigation && !address.isEmpty()) navigation->push(address);
}

void SpaceModulesController::openManage() {
  ui::Navigation* navigation = ui::Navigation::of(this);
  const QString address = manageAddress();
  if (navigation && !address.isEmpty()) navigation->push(address);
}

void SpaceModulesController::openPicker() {
  if (ui::Navigation* navigation = ui::Navigation::of(this)) {
    navigation->pushPage(QUrl(kPickerSource), {{QStringLiteral("spaceId"), m_spaceId}});
  }
}

void SpaceModulesController::toggleModule(const QString& pluginId) {
  if (!spaceKnown()) return;
  if (!isActive(pluginId)) {
    // Switched off meanwhile (by this device or before the page was built): shown as it is.
    emit changed();
    return;
  }
  const QString word = texts().value(QStringLiteral("deactivate")).toString();
  // The code isn't stored here. The dialog has to hand it back as `shownCode` together with what
  // was typed.
  emit confirmationAsked(pluginId, word, word, CodeConfirmation::newCode());
}

void SpaceModulesController::confirmDeactivate(const QString& pluginId, const QString& shownCode,
                                               const QString& typedCode) {
  // A mismatch ends without a signal and leaves the module on.
  if (!CodeConfirmation::matches(shownCode, typedCode)) return;
  backend::startDetached(runSwitch(pluginId, false));
}

void SpaceModulesController::activateModule(const QString& pluginId) {
  // An id that is already active or not in the registry is ignored, so a second tap on a stale row
  // starts nothing once the module is on.
  if (!spaceKnown() || isActive(pluginId) || !installedCatalog().roomPlugins.byId(pluginId)) return;
  backend::startDetached(runSwitch(pluginId, true));
}

// The id is taken by value because the coroutine outlives the call that started it; a reference
// could dangle after the first suspension.
QCoro::Task<void> SpaceModulesController::runSwitch(QString pluginId, bool on) {
  SpaceModuleActivation* modules = activation();
  // Leaves before `m_busy` is set, so no signal is sent and the flag can't stay stuck.
  if (!modules) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Copied because `setSpaceId` may change the member while the switch is running.
  const QString spaceId = m_spaceId;
  m_busy = true;
  emit changed();
  std::exception_ptr failure;
  try {
    if (on) {
      co_await modules->activate(spaceId, pluginId);
    } else {
      co_await modules->deactivate(spaceId, pluginId);
    }
  } catch (const backend::ObjectGone&) {
    // Passed on rather than kept as a failure: there may be no controller left to show it on.
    throw;
  } catch (...) {
    // Only stored here, so that the guard is checked before the error is shown through `this`.
    failure = std::current_exception();
  }
  // Must stay ahead of the member accesses below, since the controller may have been destroyed
  // during the wait.
  guard.check();
  m_busy = false;
  if (failure) ui::showErrorSnack(QPointer<QObject>(this), failure);
  emit changed();
  // Carries the direction asked for, not the state reached: after a failed activation it still
  // says true.
  emit switched(pluginId, on);
}

}  // namespace diz::plugins

#include "moc_space_modules_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
