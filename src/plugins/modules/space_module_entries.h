#pragma once

// The modules a space offers to one of its channels, in the module bar's fixed order: the polls,
// the space's core tools switched on in the channel, the boards of the board plugins placed in
// the channel and the photo albums, each row only while its plugin is switched on in the space.
// Built afresh from the room state on every rebuild of the chat page; nothing is kept.

#include "backend/base/backend_models.h"
#include "backend/state/state_content_map.h"
#include "plugins/framework/screens/plugin_page.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace diz::plugins {

struct PluginCatalog;

// What opening an entry does: push the route address (built with its encoded path and query),
// or push the plugin page. Exactly one of them is set.
struct ModuleOpener {
  QString route;
  std::optional<PluginPage> page;
  bool operator==(const ModuleOpener& other) const {
    return route == other.route && page.has_value() == other.page.has_value() &&
           (!page || (page->pluginId == other.page->pluginId && page->properties == other.page->properties));
  }
};

struct ModuleEntry {
  // A code point of the bundled icon font.
  int icon = 0;
  bool mirrored = false;
  QString label;
  // The core tool's id ("shopping", "todo", "travel"); empty for the plugins' entries.
  QString toolId;
  // The plugin whose row made the entry.
  QString pluginId;
  ModuleOpener open;
};

// What the entries read: the room state (this device's pending writes included), whether a
// plugin is switched on in the space, the own power level and role ids in the space, and the core
// tools switched on in a room.
struct ModuleEntrySources {
  std::function<backend::StateContentMap(const QString& roomId, const QString& type)> readStates;
  std::function<bool(const QString& spaceId, const QString& pluginId)> isActive;
  std::function<qint64(const QString& spaceId)> ownPowerLevel;
  std::function<QStringList(const QString& spaceId)> ownRoleIds;
  std::function<QStringList(const QString& roomId)> enabledRoomPlugins;
  // The room as the room mirror knows it; none for an unknown room.
  std::function<std::optional<backend::DizRoom>(const QString& roomId)> room;
  // The channel's name for the meeting notes' page.
  std::function<QString(const QString& roomId)> roomName;
  // The id of the channel's tally sheet, as the account's tally index answers; unset: the tally's
  // reading rule over readStates.
  std::function<std::optional<QString>(const QString& spaceId, const QString& channelId)> tallyForChannel;
  // The id of the channel's calendar, as the account's calendar index answers; unset: the
  // calendars' reading rule over readStates.
  std::function<std::optional<QString>(const QString& spaceId, const QString& channelId)> calendarForChannel;
  // The account's catalog: the entries' icons and the pages they open. None: an empty one.
  const PluginCatalog* catalog = nullptr;
};

QList<ModuleEntry> spaceModuleEntries(const ModuleEntrySources& sources, const QString& spaceId,
                                      const QString& channelId);

// The screen id of one board's own page of a board plugin ("agenda.board"), which its family
// registers; until then the placeholder opens.
QString boardScreenId(const QString& pluginId);

// The meeting note switch of the channel, else whether it holds a non-empty meeting note.
bool meetingNotesShownInChannel(const ModuleEntrySources& sources, const QString& channelId);

// Attendance list as the module bar reads it.
struct AttendanceAccess {
  qint64 minViewLevel = 0;
  QStringList allowedRoles;
};
bool mayUseModule(qint64 ownLevel, const QStringList& ownRoleIds, const AttendanceAccess& list);

// One board offered by the choice of a channel's entry in the space overview.
struct BoardChoice {
  QString id;
  QString name;
  // Open orders of a material order list, open requests of a booking plan; else empty.
  QString subtitle;
  bool operator==(const BoardChoice&) const = default;
};

// The sixteen board plugins whose channel entry in the space overview opens a board: the
// catalog id, the second id that also switches it on, the choice dialog's title and the icon.
struct ChannelBoardPlugin {
  QString pluginId;
  QString alsoPluginId;
  QString title;
  int icon = 0;
};
QList<ChannelBoardPlugin> channelBoardPlugins(const PluginCatalog& catalog);
// The plugin's boards placed in the channel, in its reader's order, with their subtitles.
QList<BoardChoice> channelBoardChoices(const ModuleEntrySources& sources, const QString& pluginId,
                                       const QString& spaceId, const QString& channelId);
// The page of the chosen board with the plugin's arguments.
ModuleOpener channelBoardOpener(const ModuleEntrySources& sources, const QString& pluginId, const QString& spaceId,
                                const BoardChoice& board);
// "1 offene Bestellung", "2 offene Bestellungen"; empty for none.
QString openCountText(qsizetype count, const QString& one, const QString& many);

// The modules word in the current language.
QString labelModules();
// "Keine Module aktiviert" in the current language.
QString labelNoModulesActivated();

}  // namespace diz::plugins
