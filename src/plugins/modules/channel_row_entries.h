#pragma once

// The module entries of one channel row in a space's section blocks: the module bar's entries of
// the channel gathered into one entry per module, in the row's fixed order and under the row's
// fixed German labels (the core tools keep their own). An entry with one board opens it at once;
// one with several offers them to choose from.

#include "plugins/modules/space_module_entries.h"

#include <QList>
#include <QString>

namespace diz::plugins {

struct ChannelRowEntry {
  int icon = 0;
  bool mirrored = false;
  QString label;
  QString pluginId;
  // The module bar's entries of the module, in their order: what opening the entry offers.
  QList<ModuleEntry> boards;
};

// The row's entries over the channel's module bar entries (`spaceModuleEntries`); entries of a
// module the row does not know are left out.
QList<ChannelRowEntry> channelRowEntries(const QList<ModuleEntry>& moduleBar);

// The row's fixed label of a module ("Kalender", "DIZ Notes"); empty for a core tool or an
// unknown module.
QString channelRowLabel(const QString& pluginId);

}  // namespace diz::plugins
