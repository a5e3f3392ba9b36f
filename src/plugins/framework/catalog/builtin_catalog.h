#pragma once

#include "plugins/framework/catalog/plugin_descriptors.h"

#include <QList>

#include <memory>

namespace diz::settings {
class ThemeStore;
}

namespace diz::plugins {

// The constant rows of the catalog, in registration order.
QList<std::shared_ptr<const RoomToolDescriptor>> builtinRoomTools();
QList<std::shared_ptr<const PersonalPluginDescriptor>> builtinPersonalTools();
// The room plugins; "shopping", "todo" and "travel" made from these very tools.
QList<std::shared_ptr<const RoomPluginDescriptor>> builtinRoomPlugins(
    const QList<std::shared_ptr<const RoomToolDescriptor>>& tools);

// Texts shared by more than one entry.
extern const LanguageTexts kTravelPlannerNames;
extern const LanguageTexts kTravelPlannerDescriptions;
extern const LanguageTexts kKanbanNames;
extern const LanguageTexts kTallyNames;

// The catalog's one registration: once per process (a flag set before anything is registered,
// so a repeated start after a failure changes nothing), the room plugins, the core tools and
// the personal tools in their orders; then the five built-in themes go to the store (when one is
// given), which keeps themes it already holds.
void registerBuiltins(settings::ThemeStore* themes);
// Whether the catalog was registered in this process.
bool builtinsRegistered();

}  // namespace diz::plugins
