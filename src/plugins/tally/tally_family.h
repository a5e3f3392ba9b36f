#pragma once

#include "plugins/framework/family_registry.h"

namespace diz::plugins::tally {

// The tally family's one registration: the space's sheet list under the room plugin
// "bierdeckel", the personal tally under the tool "bierdeckel_solo", and its texts.
void registerFamily(FamilyRegistry& registry);

}  // namespace diz::plugins::tally
