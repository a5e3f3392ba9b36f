#pragma once

// The sprint planning family's one registration: the room plugin's list of plannings
// ("/space/:spaceId/apps/sprint"), the page of one planning ("sprint.board"), the time plugin's
// availability and bookings ("/space/:spaceId/apps/time"), their texts.

namespace diz::plugins {
class FamilyRegistry;
}

namespace diz::sprint {

void registerFamily(plugins::FamilyRegistry& registry);

}  // namespace diz::sprint
