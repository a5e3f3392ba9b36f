#pragma once

namespace diz::plugins {
class FamilyRegistry;
}

namespace diz::plugins::attendance {

// The family's one registration. The catalog's row "anwesenheit" names the family's service
// (RoomPluginDescriptor::stateStore, AttendanceIndex::of); its screen is the lists of a space.
void registerFamily(FamilyRegistry& registry);

}  // namespace diz::plugins::attendance
