#pragma once

// The sprint planning family's one registration: the room plugin's list of plannings
// ("/space/:spaceId/apps/sprint"), the page of one planning ("sprint.board"), its texts.

namespace diz::plugins {
class FamilyRegistry;
}

namespace diz::sprint {

void registerFamily(plugins::FamilyRegistry& registry);

}  // namespace diz::sprint
