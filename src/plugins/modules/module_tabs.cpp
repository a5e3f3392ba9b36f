/*
 * Connects the module entries to the installed account and turns them into a chat's tabs.
 * installedModuleSources wraps the backend in a set of functions, and chatModuleTabs reads the
 * chat, its space and its tools only through such a set, so it also works over other sources. Each
 * tab carries a ModuleOpener, which openModule later turns into a page or a route; splitAppBarTabs
 * only does the arithmetic for the app bar.
 */
#include "plugins/modules/module_tabs.h"

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "plugins/calendar/calendars/calendar_index.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/catalog/plugin_descriptors.h"
#include "plugins/framework/catalog/plugin_registries.h"
#include "plugins/framework/screens/plugin_screens.h"
#include "plugins/tally/tally_index.h"
#include "spaces/space_structure.h"
#include "ui/navigation.h"

namespace diz::plugins {

// Each function asks isInstalled when it is called, not when the sources are built, so sources
// made before an account is installed start to answer once there is one. Until then they give
// empty results, power level 0 and no active module.
ModuleEntrySources installedModuleSources() {
  ModuleEntrySources sources;
  sources.readStates = [](const QString& roomId, const QString& type) {
    if (!backend::DizBackend::isInstalled()) return backend::StateContentMap();
    return backend::DizBackend::instance().roomStateAccess().readStates(roomId, type);
  };
  sources.isActive = [](const QString& spaceId, const QString& pluginId) {
    if (!backend::DizBackend::isInstalled()) return false;
    AccountPlugins* plugins = AccountPlugins::find(backend::DizBackend::instance().graph());
    // An account without its plugins object counts as having every module switched off.
    return plugins && plugins->activation().isActive(spaceId, pluginId);
  };
  sources.ownPowerLevel = [](const QString& spaceId) -> qint64 {
    if (!backend::DizBackend::isInstalled()) return 0;
    return backend::DizBackend::instance().roomsFacade().ownPowerLevel(spaceId);
  };
  sources.ownRoleIds = [](const QString& spaceId) {
    if (!backend::DizBackend::isInstalled()) return QStringList();
    const std::optional<QString> own = backend::DizBackend::instance().graph().mirrorService().userId();
    // While the own user id is not known, the roles are looked up for an empty id.
    return rooms::memberRoleIds(spaceId, own.value_or(QString()));
  };
  sources.enabledRoomPlugins = [](const QString& roomId) {
    if (!backend::DizBackend::isInstalled()) return QStringList();
    return enabledRoomPlugins(roomId);
  };
  sources.room = [](const QString& roomId) -> std::optional<backend::DizRoom> {
    if (!backend::DizBackend::isInstalled()) return std::nullopt;
    return backend::DizBackend::instance().roomsFacade().room(roomId);
  };
  sources.roomName = [](const QString& roomId) {
    if (!backend::DizBackend::isInstalled()) return QString();
    const std::optional<backend::DizRoom> room = backend::DizBackend::instance().roomsFacade().room(roomId);
    return room ? room->name : QString();
  };
  sources.tallyForChannel = [](const QString& spaceId, const QString& channelId) -> std::optional<QString> {
    if (!backend::DizBackend::isInstalled()) return std::nullopt;
    const std::optional<tally::TallySheet> sheet =
        tally::TallyIndex::of(backend::DizBackend::instance().graph()).tallyForChannel(spaceId, channelId);
    // Only the id is passed on; the sheet itself stays with the index.
    return sheet ? std::optional<QString>(sheet->id) : std::nullopt;
  };
  sources.calendarForChannel = [](const QString& spaceId, const QString& channelId) -> std::optional<QString> {
    if (!backend::DizBackend::isInstalled()) return std::nullopt;
    const std::optional<calendar::SpaceCalendar> found =
        calendar::CalendarIndex::of(backend::DizBackend::instance().graph()).calendarForChannel(spaceId, channelId);
    return found ? std::optional<QString>(found->id) : std::nullopt;
  };
  // Held as a pointer, so the catalog has to outlive the sources.
  sources.catalog = &installedCatalog();
  return sources;
}

QList<ModuleTab> chatModuleTabs(const ModuleEntrySources& sources, const QString& roomId) {
  QList<ModuleTab> tabs;
  const std::optional<backend::DizRoom> room = sources.room(roomId);
  if (!room) return tabs;
  // Only the first parent space counts: if that one is unknown, the chat gets no space entries
  // even when a second parent is known. The chat's own tools below are added either way.
  if (!room->isDirect && !room->parentSpaceIds.isEmpty() && sources.room(room->parentSpaceIds.first())) {
    for (const ModuleEntry& entry : spaceModuleEntries(sources, room->parentSpaceIds.first(), roomId)) {
      tabs.append({entry.label, entry.icon, entry.mirrored, entry.open});
    }
  }
  for (const QString& toolId : sources.enabledRoomPlugins(roomId)) {
    // Sources without a catalog yield no tool tabs, and an enabled id the catalog does not know is
    // skipped.
    const std::shared_ptr<const RoomToolDescriptor> tool =
        sources.catalog ? sources.catalog->roomTools.byId(toolId) : nullptr;
    if (!tool) continue;
    ModuleOpener open;
    // A tool without a builder still gets its tab, but its opener has no page.
    if (tool->builder) open.page = tool->builder(roomId);
    tabs.append({displayName(*tool), coreToolIcon(tool->iconName), iconMirrored(tool->iconName), open});
  }
  return tabs;
}

// At most two buttons, the rest behind the "+N": 2 tabs give {2, 0}, 5 tabs give {2, 3}. Zero or a
// negative count gives neither.
AppBarTabSplit splitAppBarTabs(int tabCount) {
  if (tabCount <= 0) return {};
  if (tabCount <= 2) return {tabCount, 0};
  return {2, tabCount - 2};
}

bool openModule(const QObject* context, const ModuleOpener& open) {
  // A page takes precedence over a route. False tells the caller that nothing was opened, be it
  // for an opener with neither or for a context without a navigation.
  if (open.page) return openPluginPage(context, *open.page);
  if (open.route.isEmpty()) return false;
  ui::Navigation* navigation = ui::Navigation::of(context);
  if (!navigation) return false;
  navigation->push(open.route);
  return true;
}

}  // namespace diz::plugins
