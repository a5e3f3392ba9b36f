#pragma once

namespace diz::plugins {
class FamilyRegistry;
}

namespace diz::timetracking {

// The family's one registration: the rows of the board list for the time boards.
void registerFamily(plugins::FamilyRegistry& registry);

}  // namespace diz::timetracking
