#pragma once

namespace diz::plugins {
class FamilyRegistry;
}

namespace diz::plugins::calendar {

// The store key the catalog's row "calendar" names (RoomPluginDescriptor::stateStore): the
// account's CalendarIndex::of and CalendarEventStore::of.
inline constexpr const char* kCalendarStateStore = "calendar";

// The family's one registration: the catalog's row naming its services, and its texts.
void registerFamily(FamilyRegistry& registry);

}  // namespace diz::plugins::calendar
