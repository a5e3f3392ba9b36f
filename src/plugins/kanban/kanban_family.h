#pragma once

namespace diz::plugins {
class FamilyRegistry;
}

namespace diz::kanban {

// The family's one registration: the room plugin "kanban" names its state store, the account's
// KanbanService; its rows of the translation table.
void registerFamily(plugins::FamilyRegistry& registry);

// The store key the room plugin names (RoomPluginDescriptor::stateStore).
inline constexpr char kKanbanStateStore[] = "kanban";

}  // namespace diz::kanban
