#pragma once

// What the personal tools hub and the favourites rail show: the hub's sections in their fixed
// order, the rail's entries in the stored order of the favourites, the icon of a tool's icon name
// and the order after a drag in the rail.

#include "plugins/framework/catalog/plugin_descriptors.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace diz::plugins {

using PersonalTool = std::shared_ptr<const PersonalPluginDescriptor>;

// The code point in the bundled icon font for a personal tool's icon name; the generic module
// icon for a name it does not know.
int personalToolIcon(const QString& iconName);
// Whether the icon points the reading direction and is mirrored in right-to-left layouts.
bool personalToolIconMirrored(const QString& iconName);

// The icons of the hub and the rail, as code points of the bundled icon font.
namespace hub_icons {
inline constexpr int kStar = 0xE838;
inline constexpr int kStarOutline = 0xE83A;
inline constexpr int kExpanded = 0xE5CF;
inline constexpr int kCollapsed = 0xE5CC;
inline constexpr int kChevron = 0xE5CC;
inline constexpr int kToolsSection = 0xF10B;
inline constexpr int kProductivitySection = 0xEB3F;
inline constexpr int kGamesSection = 0xEA28;
inline constexpr int kCompanionSection = 0xE1B1;
}  // namespace hub_icons

struct ToolSection {
  // "favorites", "tools", "productivity", "games", "companion".
  QString key;
  QVariantMap titles;
  int icon = 0;
  QList<PersonalTool> tools;
  bool initiallyExpanded = false;
};

// The sections in their order, each only when it has tools: the favourites (registered tools
// whose id is a favourite, in registration order), then the tools, productivity, games and
// companion apps by category.
QList<ToolSection> buildToolSections(const QList<PersonalTool>& registered, const QStringList& favoriteIds);

// The rail's tools: the favourite ids in their stored order, each as its registered tool; ids
// without one are skipped.
QList<PersonalTool> railTools(const QList<PersonalTool>& registered, const QStringList& favoriteIds);

// The ids after the entry at `from` moved to `to` (both counted before the move): taken out at
// `from`, `to` less one when it moves down, limited to the entries left, put in there.
QStringList movedRailOrder(QStringList ids, int from, int to);

}  // namespace diz::plugins
