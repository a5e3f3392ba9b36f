/*
 * Sorts the visible channels of one space by whether they carry one core tool, and attaches the
 * tool to a channel or detaches it. The getters work everything out again from m_spaceId and
 * m_toolId, and changed() tells QML to ask them again; the setters, the rooms facade and the
 * finished switches emit it. Attaching runs straight from attachTo to runAttach. Detaching takes
 * two calls: askDetach sends out the question with a new code, and confirmDetach compares the
 * typed code before runDetach starts.
 */
#include "plugins/modules/space_module_channels_controller.h"

#include "backend/base/detached_task.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_changes.h"
#include "backend/services/rooms_facade.h"
#include "chats/visible_channels.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/catalog/plugin_descriptors.h"
#include "plugins/framework/catalog/plugin_registries.h"
#include "plugins/framework/screens/plugin_screens.h"
#include "plugins/modules/code_confirmation.h"
#include "plugins/modules/tool_switch.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"

#include <QPointer>

namespace diz::plugins {

namespace {

// Gives an empty list without an installed backend or a space id, so QML can read the lists before
// it has set the properties.
QList<backend::DizRoom> channelsOf(const QString& spaceId) {
  if (!backend::DizBackend::isInstalled() || spaceId.isEmpty()) return {};
  return chatlist::visibleChannelsOfSpace(spaceId);
}

QVariantMap rowOf(const backend::DizRoom& channel, bool canManage) {
  return {{QStringLiteral("roomId"), channel.roomId},
          {QStringLiteral("name"), channel.name},
          {QStringLiteral("canManage"), canManage}};
}

}  // namespace

SpaceModuleChannelsController::SpaceModuleChannelsController(QObject* parent)
    : QObject(parent), m_lifetime("SpaceModuleChannelsController") {
  // Without a backend there is nothing to connect to; changed() then comes from the controller's
  // own setters and switches alone.
  if (backend::DizBackend::isInstalled()) {
    m_changes = connect(&backend::DizBackend::instance().roomsFacade().changes(), &backend::RoomsChanges::changed, this,
                        &SpaceModuleChannelsController::changed);
  }
}

SpaceModuleChannelsController::~SpaceModuleChannelsController() { disconnect(m_changes); }

void SpaceModuleChannelsController::setSpaceId(const QString& spaceId) {
  // An equal id emits nothing, which spares QML a new reading of both channel lists.
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  emit changed();
}

void SpaceModuleChannelsController::setToolId(const QString& toolId) {
  if (toolId == m_toolId) return;
  m_toolId = toolId;
  emit changed();
}

bool SpaceModuleChannelsController::toolKnown() const { return installedCatalog().roomTools.byId(m_toolId) != nullptr; }

QString SpaceModuleChannelsController::title() const {
  const std::shared_ptr<const RoomToolDescriptor> tool = installedCatalog().roomTools.byId(m_toolId);
  return tool ? displayName(*tool) : QStringLiteral("Modul");
}

int SpaceModuleChannelsController::toolIcon() const {
  const std::shared_ptr<const RoomToolDescriptor> tool = installedCatalog().roomTools.byId(m_toolId);
  // An unknown tool passes an empty icon name on, so the choice of a fallback is left to
  // coreToolIcon.
  return coreToolIcon(tool ? tool->iconName : QString());
}

QVariantList SpaceModuleChannelsController::attached() const {
  QVariantList out;
  if (!toolKnown()) return out;
  for (const backend::DizRoom& channel : channelsOf(m_spaceId)) {
    // Channels that the member may not manage are listed too; the row's canManage tells them
    // apart.
    if (enabledRoomPlugins(channel.roomId).contains(m_toolId)) {
      out.append(rowOf(channel, canManageRoomPlugins(channel.roomId)));
    }
  }
  return out;
}

QVariantList SpaceModuleChannelsController::attachable() const {
  QVariantList out;
  if (!toolKnown()) return out;
  for (const backend::DizRoom& channel : channelsOf(m_spaceId)) {
    // The tool must be absent and the member allowed to manage. With A carrying the tool, B free
    // and manageable and C free but not manageable, attached() holds A, attachable() holds B, and
    // C is in neither.
    if (!enabledRoomPlugins(channel.roomId).contains(m_toolId) && canManageRoomPlugins(channel.roomId)) {
      out.append(rowOf(channel, true));
    }
  }
  return out;
}

QVariantMap SpaceModuleChannelsController::texts() const {
  return {
      {QStringLiteral("notFound"), ui::I18n::translate(QStringLiteral("Modul nicht gefunden"))},
      {QStringLiteral("info"),
       ui::I18n::translate(QStringLiteral("Hängt an einzelnen Kanälen dieses Space. Alle im Kanal sehen und bearbeiten "
                                          "denselben Stand."))},
      {QStringLiteral("attachedSection"), ui::I18n::translate(QStringLiteral("In diesen Kanälen")).toUpper()},
      {QStringLiteral("attachSection"), ui::I18n::translate(QStringLiteral("An einen Kanal anhängen")).toUpper()},
      {QStringLiteral("longPress"), ui::I18n::translate(QStringLiteral("Lange drücken zum Lösen"))},
      {QStringLiteral("none"), ui::I18n::translate(QStringLiteral(
                                   "Noch an keinem Kanal dieses Space. Anhängen kann es, wer Kanäle verwalten darf."))},
  };
}

void SpaceModuleChannelsController::openForChannel(const QString& channelId) {
  const std::shared_ptr<const RoomToolDescriptor> tool = installedCatalog().roomTools.byId(m_toolId);
  if (!tool || !tool->builder) return;
  openPluginPage(this, tool->builder(channelId));
}

void SpaceModuleChannelsController::attachTo(const QString& channelId) {
  // Asks for the right again at the tap, as it may have changed since the list was built.
  if (!toolKnown() || !canManageRoomPlugins(channelId)) return;
  backend::startDetached(runAttach(channelId));
}

void SpaceModuleChannelsController::askDetach(const QString& channelId) {
  if (!toolKnown() || !canManageRoomPlugins(channelId)) return;
  // The controller keeps no copy of the code: the dialog has to hand it back as shownCode to
  // confirmDetach.
  emit confirmationAsked(
      channelId, ui::I18n::translate(QStringLiteral("{name} vom Kanal lösen"), {{QStringLiteral("name"), title()}}),
      ui::I18n::translate(QStringLiteral("Das Modul verschwindet für alle in diesem Kanal. Die Daten bleiben "
                                         "erhalten und sind wieder da, wenn ihr es erneut anhängt.")),
      ui::I18n::translate(QStringLiteral("Lösen")), CodeConfirmation::newCode());
}

void SpaceModuleChannelsController::confirmDetach(const QString& channelId, const QString& shownCode,
                                                  const QString& typedCode) {
  if (!CodeConfirmation::matches(shownCode, typedCode)) return;
  backend::startDetached(runDetach(channelId));
}

// The id is taken by value because the coroutine outlives the call to attachTo, whose reference
// may be gone after the first suspension.
QCoro::Task<void> SpaceModuleChannelsController::runAttach(QString channelId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Copied before the wait, since setToolId may change the member meanwhile.
  const QString toolId = m_toolId;
  const ToolSwitchResult switched = co_await switchRoomTool(channelId, toolId, true);
  const std::exception_ptr failure = switched.failure;
  // The controller may have been destroyed during the wait, so this check stands before the first
  // use of a member or of this.
  guard.check();
  if (failure) {
    ui::showErrorSnack(QPointer<QObject>(this), failure);
    co_return;
  }
  emit changed();
  openForChannel(channelId);
}

QCoro::Task<void> SpaceModuleChannelsController::runDetach(QString channelId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const QString toolId = m_toolId;
  const ToolSwitchResult switched = co_await switchRoomTool(channelId, toolId, false);
  const std::exception_ptr failure = switched.failure;
  guard.check();
  // A failure doesn't end the coroutine here, unlike in runAttach: changed() follows either way
  // and the lists are read again.
  if (failure) ui::showErrorSnack(QPointer<QObject>(this), failure);
  emit changed();
}

}  // namespace diz::plugins

#include "moc_space_module_channels_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
