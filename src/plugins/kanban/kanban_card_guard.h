#pragma once

// Which versions of the room's cards this client takes: the framework's rule for member-written
// records (a tombstone only from the card's creator or level 50).

#include "plugins/framework/boards/creator_guard.h"

namespace diz::kanban {

using plugins::CreatorGuard;

}  // namespace diz::kanban
