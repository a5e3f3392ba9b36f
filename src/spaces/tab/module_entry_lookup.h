#pragma once

// The boards and modules the plugins attach to a section or a channel, as the space overview
// shows them: one slot that the plugin framework fills; empty, nothing is attached anywhere.

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

namespace diz::spacenav {

// One shortcut of a section header or one entry of a channel row.
struct ModuleEntry {
  QString label;
  // A code point of the icon font.
  int icon = 0;
  // The route it opens; empty: it opens nothing (an indicator only), unless it names a board
  // plugin whose boards in the channel it opens.
  QString route;
  QString pluginId;
  QString spaceId;
  QString targetId;
  bool operator==(const ModuleEntry&) const = default;
};

// The boards of one board plugin in a channel, as the tap on its entry finds them: the choice
// dialog's title and icon, the boards ("id", "name", "subtitle") and the opening of one.
struct BoardChoiceEntry {
  QString id;
  QString name;
  QString subtitle;
};
struct ChannelBoards {
  QString title;
  int icon = 0;
  QList<BoardChoiceEntry> boards;
  std::function<void(const QObject* context, const QString& boardId)> open;
};
using ChannelBoardLookup =
    std::function<ChannelBoards(const QString& spaceId, const QString& channelId, const QString& pluginId)>;
void setChannelBoardLookup(ChannelBoardLookup lookup);
// Empty without a filled slot.
ChannelBoards channelBoardsFor(const QString& spaceId, const QString& channelId, const QString& pluginId);

enum class ModuleTargetKind { section, channel };

using ModuleEntryLookup =
    std::function<QList<ModuleEntry>(const QString& spaceId, ModuleTargetKind kind, const QString& targetId)>;

void setModuleEntryLookup(ModuleEntryLookup lookup);
// The entries the filled slot finds, in its order; none without a slot.
QList<ModuleEntry> moduleEntriesFor(const QString& spaceId, ModuleTargetKind kind, const QString& targetId);

}  // namespace diz::spacenav
