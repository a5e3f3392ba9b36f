#pragma once

// The travel planner family's one registration: the shared store of a travel room under the key
// "travel" that the catalog's core tool names, the screens of the core tool "travel" (a room's
// planner) and of the personal tool "travel_planner" (the user's own planner over the account's
// PersonalTravelStore), and the family's rows of the translation table. The app calls it once at
// start through its list of families.

#include "plugins/framework/family_registry.h"

namespace diz::plugins::travel {

void registerFamily(FamilyRegistry& registry);

}  // namespace diz::plugins::travel
