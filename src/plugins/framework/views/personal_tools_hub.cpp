/*
 * Turns the registered tools and the stored favourite ids into what the hub and the rail show, and
 * works out the rail's order after a drag. The functions hold no state: each builds a new list
 * from its arguments, and the tools in it are shared pointers to the same descriptors. Null
 * entries among the registered tools are passed over throughout.
 */
#include "plugins/framework/views/personal_tools_hub.h"

#include "ui/i18n.h"

#include <QHash>

#include <algorithm>

namespace diz::plugins {

namespace {

// The catalog's icon names and their glyphs in the bundled font; an "_outlined" name draws the
// glyph of its base icon.
const QHash<QString, int>& toolIcons() {
  // Built once, on the first call, and kept until the program ends, so the returned reference
  // stays valid.
  static const QHash<QString, int> icons{
      {QStringLiteral("receipt_long_outlined"), 0xEF6E},
      {QStringLiteral("casino"), 0xEB40},
      {QStringLiteral("sports_esports"), 0xEA28},
      {QStringLiteral("emoji_events_outlined"), 0xEA23},
      {QStringLiteral("calculate_outlined"), 0xEA5F},
      {QStringLiteral("grid_3x3"), 0xF015},
      {QStringLiteral("edit_note"), 0xE745},
      {QStringLiteral("view_kanban"), 0xEB7F},
      {QStringLiteral("grid_4x4"), 0xF016},
      {QStringLiteral("rocket_launch"), 0xEB9B},
      {QStringLiteral("apps"), 0xE5C3},
      {QStringLiteral("schedule"), 0xE8B5},
      {QStringLiteral("payments_outlined"), 0xEF63},
      {QStringLiteral("flight_takeoff"), 0xE905},
      {QStringLiteral("shuffle_rounded"), 0xE043},
      {QStringLiteral("leaderboard"), 0xF20C},
      {QStringLiteral("smart_toy_outlined"), 0xF06C},
  };
  return icons;
}

constexpr int kGenericToolIcon = 0xE87B;  // extension

// For titles that read the same everywhere: the map takes one text per language, so the text is
// given seven times.
QVariantMap same(const char16_t* text) { return ui::I18n::languageMap({text, text, text, text, text, text, text}); }

}  // namespace

int personalToolIcon(const QString& iconName) { return toolIcons().value(iconName, kGenericToolIcon); }

bool personalToolIconMirrored(const QString& iconName) { return iconName == QLatin1String("flight_takeoff"); }

// A favourite appears twice, in the favourites and again in the section of its category. Both
// lists follow the registration order; the order of `favoriteIds` plays no part here, unlike in
// railTools.
QList<ToolSection> buildToolSections(const QList<PersonalTool>& registered, const QStringList& favoriteIds) {
  const auto ofCategory = [&](PersonalPluginCategory category) {
    QList<PersonalTool> tools;
    for (const PersonalTool& tool : registered) {
      if (tool && tool->category == category) tools.append(tool);
    }
    return tools;
  };
  QList<PersonalTool> favorites;
  for (const PersonalTool& tool : registered) {
    if (tool && favoriteIds.contains(tool->id)) favorites.append(tool);
  }
  const QList<ToolSection> all{
      {QStringLiteral("favorites"),
       ui::I18n::languageMap(
           {u"Favoriten", u"Favorites", u"Favorieten", u"Favoris", u"Favoritos", u"Preferiti", u"Favoritos"}),
       hub_icons::kStar, favorites, true},
      {QStringLiteral("tools"), same(u"Tools"), hub_icons::kToolsSection, ofCategory(PersonalPluginCategory::tool),
       false},
      {QStringLiteral("productivity"),
       ui::I18n::languageMap({u"Produktivität", u"Productivity", u"Productiviteit", u"Productivité", u"Productividad",
                              u"Produttività", u"Produtividade"}),
       hub_icons::kProductivitySection, ofCategory(PersonalPluginCategory::business), false},
      {QStringLiteral("games"), same(u"Mini Games"), hub_icons::kGamesSection, ofCategory(PersonalPluginCategory::game),
       false},
      {QStringLiteral("companion"), same(u"Companion Apps"), hub_icons::kCompanionSection,
       ofCategory(PersonalPluginCategory::companion), false},
  };
  QList<ToolSection> shown;
  // Without favourites the first section shown is the next one that has tools; with no tools at
  // all the result is empty.
  for (const ToolSection& section : all) {
    if (!section.tools.isEmpty()) shown.append(section);
  }
  return shown;
}

QList<PersonalTool> railTools(const QList<PersonalTool>& registered, const QStringList& favoriteIds) {
  QList<PersonalTool> tools;
  // The outer loop runs over the ids, so their stored order decides. An id stored twice gives its
  // tool twice.
  for (const QString& id : favoriteIds) {
    const auto found = std::find_if(registered.cbegin(), registered.cend(),
                                    [&](const PersonalTool& tool) { return tool && tool->id == id; });
    if (found != registered.cend()) tools.append(*found);
  }
  return tools;
}

// With a, b, c, d, moving 0 to 2 takes out a, lowers `to` to 1 and gives b, a, c, d; moving 3 to 1
// gives a, d, b, c. A `from` outside the list leaves the order as it is.
QStringList movedRailOrder(QStringList ids, int from, int to) {
  if (from < 0 || from >= ids.size()) return ids;
  const QString moved = ids.takeAt(from);
  if (from < to) --to;
  // A drop past either end lands on the first or last place; `insert` needs an index within the
  // shortened list.
  to = std::clamp(to, 0, int(ids.size()));
  ids.insert(to, moved);
  return ids;
}

}  // namespace diz::plugins
