#pragma once

#include "plugins/framework/catalog/plugin_descriptors.h"

#include <QList>

#include <memory>

namespace diz::settings {
class ThemeStore;
}

namespace diz::plugins {

class PluginScreens;
struct PluginCatalog;

// The constant rows of the catalog, in registration order, their pages opened through `screens`.
QList<std::shared_ptr<const RoomToolDescriptor>> builtinRoomTools(const PluginScreens& screens);
QList<std::shared_ptr<const PersonalPluginDescriptor>> builtinPersonalTools(const PluginScreens& screens);
// The room plugins; "shopping", "todo" and "travel" made from these very tools.
QList<std::shared_ptr<const RoomPluginDescriptor>> builtinRoomPlugins(
    const QList<std::shared_ptr<const RoomToolDescriptor>>& tools, const PluginScreens& screens);

// Texts shared by more than one entry.
extern const LanguageTexts kTravelPlannerNames;
extern const LanguageTexts kTravelPlannerDescriptions;
extern const LanguageTexts kKanbanNames;
extern const LanguageTexts kTallyNames;

// The catalog's one registration: once per catalog (a flag set before anything is registered,
// so a repeated start after a failure changes nothing), the room plugins, the core tools and
// the personal tools in their orders; then the five built-in themes go to the store (when one is
// given), which keeps themes it already holds.
void registerBuiltins(PluginCatalog& catalog, settings::ThemeStore* themes);

}  // namespace diz::plugins
