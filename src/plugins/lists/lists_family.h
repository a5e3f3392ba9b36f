#pragma once

// The lists family's one registration: the stores of a chat's shopping lists, to-do lists, date
// polls and polls under the family keys their catalog entries name, the screens of the chat
// tools and of the room plugins "doodle" and "polls", and the family's rows of the translation
// table. The app calls it once at start through its list of families; from then on every
// account's AccountTimelineStores::listStore(key, room) hands out the room's store of the family.

#include "plugins/framework/family_registry.h"

namespace diz::plugins::lists {

void registerFamily(FamilyRegistry& registry);

}  // namespace diz::plugins::lists
