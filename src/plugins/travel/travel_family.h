#pragma once

// The travel planner family's one registration: the shared store of a travel room under the key
// "travel" that the catalog's core tool names, and the family's rows of the translation table.
// The personal trips are the account's PersonalTravelStore (PersonalTravelStore::of), which the
// personal tool "travel_planner" takes. The app calls it once at start through its list of
// families.

#include "plugins/framework/family_registry.h"

namespace diz::plugins::travel {

void registerFamily(FamilyRegistry& registry);

}  // namespace diz::plugins::travel
