#pragma once

// The boards and modules the plugins attach to a section or a channel, as the space overview
// shows them: one slot that the plugin framework fills; empty, nothing is attached anywhere.

#include <QList>
#include <QString>

#include <functional>

namespace diz::spacenav {

// One shortcut of a section header or one entry of a channel row.
struct ModuleEntry {
  QString label;
  // A code point of the icon font.
  int icon = 0;
  // The route it opens; empty: it opens nothing (an indicator only).
  QString route;
  bool operator==(const ModuleEntry&) const = default;
};

enum class ModuleTargetKind { section, channel };

using ModuleEntryLookup =
    std::function<QList<ModuleEntry>(const QString& spaceId, ModuleTargetKind kind, const QString& targetId)>;

void setModuleEntryLookup(ModuleEntryLookup lookup);
// The entries the filled slot finds, in its order; none without a slot.
QList<ModuleEntry> moduleEntriesFor(const QString& spaceId, ModuleTargetKind kind, const QString& targetId);

}  // namespace diz::spacenav
