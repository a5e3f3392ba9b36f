/*
 * Fills the plugin catalog and the family registry with what the app offers, and gives the space
 * overview two lookups for a channel's modules. At the app's start the built-in rows go in first,
 * then the families, then the lookups are set; a second path fills a bare catalog without lookups.
 * The lookups keep no state of their own: they read the installed module sources at each call. The
 * first one turns a channel into row entries, and the second one finds the boards behind one
 * plugin id, falling back to those same rows. A refused write takes its own way, to the debug log
 * and then to the user.
 */
#include "app/start/plugin_wiring.h"

#include "assistant/ai_bridge_controller.h"
#include "log/debug_log.h"
#include "plugins/agenda/agenda_family.h"
#include "plugins/attendance/attendance_family.h"
#include "plugins/calendar/calendar_family.h"
#include "plugins/club/club_family.h"
#include "plugins/education/education_family.h"
#include "plugins/expense_report/expense_report_family.h"
#include "plugins/fieldservice/fieldservice_family.h"
#include "plugins/framework/catalog/builtin_catalog.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/catalog/plugin_descriptors.h"
#include "plugins/framework/catalog/plugin_registries.h"
#include "plugins/framework/family_registry.h"
#include "plugins/framework/screens/plugin_screens.h"
#include "plugins/framework/screens/room_state_watch.h"
#include "plugins/gallery/gallery_family.h"
#include "plugins/group_cash/group_cash_family.h"
#include "plugins/kanban/kanban_family.h"
#include "plugins/lists/lists_family.h"
#include "plugins/modules/channel_row_entries.h"
#include "plugins/modules/module_tabs.h"
#include "plugins/modules/space_module_entries.h"
#include "plugins/notes/notes_family.h"
#include "plugins/office/office_family.h"
#include "plugins/score_counter/score_counter_family.h"
#include "plugins/shifts/shifts_family.h"
#include "plugins/sprint/sprint_family.h"
#include "plugins/tally/tally_family.h"
#include "plugins/timetracking/timetracking_family.h"
#include "plugins/travel/travel_family.h"
#include "plugins/wiki/wiki_family.h"
#include "spaces/tab/module_entry_lookup.h"

#include <QUrl>

#include <algorithm>

namespace diz::app {

namespace {

// The screens the app itself carries for catalog ids: the AI bridge, a core tool's channels in a
// space and the two setup kits of a space.
void registerAppScreens(plugins::FamilyRegistry& registry) {
  registry.beginFamily(QStringLiteral("app"));
  registry.addScreen(QStringLiteral("ai_bridge"), QUrl(assistant::AiBridgeController::kScreenSource));
  registry.addScreen(plugins::kSpaceModuleChannelsScreen,
                     QUrl(QStringLiteral("qrc:/Vynora/PluginModules/qml/SpaceModuleChannelsScreen.qml")));
  registry.addScreen(QStringLiteral("club_kit"), QUrl(QStringLiteral("qrc:/Vynora/SetupKits/qml/SetupKitScreen.qml")));
  registry.addScreen(QStringLiteral("starter_kit"),
                     QUrl(QStringLiteral("qrc:/Vynora/SetupKits/qml/StarterKitScreen.qml")));
}

}  // namespace

// The start and registerAppCatalog both go through this list, so a family added here reaches the
// app's catalog and the bare one alike.
void registerAppFamilies(plugins::FamilyRegistry& registry) {
  // One entry per family: its registration function in its folder.
  plugins::registerFamilies(registry, {registerAppScreens,
                                       agenda::registerFamily,
                                       club::registerFamily,
                                       education::registerFamily,
                                       fieldservice::registerFamily,
                                       office::registerFamily,
                                       shifts::registerFamily,
                                       timetracking::registerFamily,
                                       plugins::lists::registerFamily,
                                       kanban::registerFamily,
                                       plugins::group_cash::registerFamily,
                                       plugins::score_counter::registerFamily,
                                       plugins::tally::registerFamily,
                                       plugins::attendance::registerFamily,
                                       plugins::calendar::registerFamily,
                                       notes::registerFamily,
                                       plugins::travel::registerFamily,
                                       plugins::expense_report::registerFamily,
                                       plugins::wiki::registerFamily,
                                       plugins::gallery::registerFamily,
                                       sprint::registerFamily});
}

void registerAppCatalog(plugins::PluginCatalog& catalog) {
  // No theme store is at hand on this path, so null is passed where registerAppPlugins gives the
  // app's store.
  plugins::registerBuiltins(catalog, nullptr);
  // The registry lives for this call only. What lasts is what the families write into the caller's
  // catalog through it.
  plugins::FamilyRegistry families(catalog);
  registerAppFamilies(families);
}

void pluginWriteFailureHook(const QString& writeKey, const QString& error) {
  // The record joins key and error in one text: key "a|b|c" with error "403" becomes "a|b|c —
  // 403". The screen part below gets the key alone, so the error text is found in the log.
  log::DebugLog::instance().recordFallback(QStringLiteral("plugin:schreiben"),
                                           writeKey + QStringLiteral(" — ") + error);
  plugins::showRefusedWrite(writeKey);
}

void connectSpaceOverviewModules() {
  // Each channel row of the space overview: one entry per module of the channel, in the row's
  // order and under its fixed labels; a section gets none. An entry opened by a route carries it.
  spacenav::setModuleEntryLookup([](const QString& spaceId, spacenav::ModuleTargetKind kind, const QString& targetId) {
    // Left empty for a target that is not a channel, which is how a section comes to have no
    // entries.
    QList<spacenav::ModuleEntry> entries;
    if (kind != spacenav::ModuleTargetKind::channel) return entries;
    const plugins::ModuleEntrySources sources = plugins::installedModuleSources();
    for (const plugins::ChannelRowEntry& entry :
         plugins::channelRowEntries(plugins::spaceModuleEntries(sources, spaceId, targetId))) {
      // A route is carried only when there is nothing to choose. One board gives that board's
      // route; none, or three, give an empty route, and the boards then come from the lookup
      // below.
      const QString route = entry.boards.size() == 1 ? entry.boards.first().open.route : QString();
      entries.append({entry.label, entry.icon, route, entry.pluginId, spaceId, targetId});
    }
    return entries;
  });
  // The boards an entry offers: the board plugins' boards with their open counts, else the
  // module's entries of the channel's module bar.
  spacenav::setChannelBoardLookup([](const QString& spaceId, const QString& channelId, const QString& pluginId) {
    spacenav::ChannelBoards found;
    const plugins::ModuleEntrySources sources = plugins::installedModuleSources();
    // The catalog pointer is dereferenced here, so the installed sources must carry a catalog by
    // the time this lookup is called.
    const QList<plugins::ChannelBoardPlugin> known = plugins::channelBoardPlugins(*sources.catalog);
    const auto plugin = std::find_if(known.cbegin(), known.cend(),
                                     [&](const plugins::ChannelBoardPlugin& p) { return p.pluginId == pluginId; });
    // The plugin is not a board plugin: its boards are taken from the channel's row entry with the
    // same plugin id, built the same way as in the first lookup.
    if (plugin == known.cend()) {
      const QList<plugins::ChannelRowEntry> row =
          plugins::channelRowEntries(plugins::spaceModuleEntries(sources, spaceId, channelId));
      const auto mine = std::find_if(row.cbegin(), row.cend(),
                                     [&](const plugins::ChannelRowEntry& e) { return e.pluginId == pluginId; });
      // The channel has no entry for this plugin either; the answer goes back with no title,
      // boards or opener filled in.
      if (mine == row.cend()) return found;
      found.title = mine->label;
      found.icon = mine->icon;
      // These boards are given no id of their own, so their position serves as one: three boards
      // get "0", "1" and "2". The opener below turns the text back into the position.
      for (qsizetype i = 0; i < mine->boards.size(); ++i)
        found.boards.append({QString::number(i), mine->boards.at(i).label, QString()});
      // The list is copied into the opener because the row it comes from ends with this call. The
      // positions refer to this copy, so an id keeps its meaning even if the channel's modules
      // change before the user chooses.
      found.open = [boards = mine->boards](const QObject* context, const QString& boardId) {
        bool ok = false;
        // Text that is no number clears ok, and the range check refuses the rest: with two boards
        // "1" opens the second, while "2", "-1" and "x" open nothing.
        const qsizetype at = boardId.toLongLong(&ok);
        if (ok && at >= 0 && at < boards.size()) plugins::openModule(context, boards.at(at).open);
      };
      return found;
    }
    found.title = plugin->title;
    found.icon = plugin->icon;
    for (const plugins::BoardChoice& board : plugins::channelBoardChoices(sources, pluginId, spaceId, channelId)) {
      found.boards.append({board.id, board.name, board.subtitle});
    }
    // Unlike the opener above, this one keeps only the ids and reads the boards again when it is
    // called. A board removed since the list was shown is not found and nothing opens; one that
    // changed is opened from its present data.
    found.open = [pluginId, spaceId, channelId](const QObject* context, const QString& boardId) {
      const plugins::ModuleEntrySources now = plugins::installedModuleSources();
      for (const plugins::BoardChoice& board : plugins::channelBoardChoices(now, pluginId, spaceId, channelId)) {
        if (board.id == boardId)
          plugins::openModule(context, plugins::channelBoardOpener(now, pluginId, spaceId, board));
      }
    };
    return found;
  });
}

void registerAppPlugins(settings::ThemeStore& themes, plugins::FamilyRegistry& families) {
  // The rows go into the very catalog the registry refers to, so built-ins and families end up
  // together. The lookups set last read the sources only when called, so they see later additions
  // too.
  plugins::registerBuiltins(families.catalog(), &themes);
  registerAppFamilies(families);
  connectSpaceOverviewModules();
}

}  // namespace diz::app
