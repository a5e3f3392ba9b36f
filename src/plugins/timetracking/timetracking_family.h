#pragma once

namespace diz::plugins {
class FamilyRegistry;
}

namespace diz::timetracking {

// The family's one registration: the rows of the board list for the time boards, and its rows of the
// translation table.
void registerFamily(plugins::FamilyRegistry& registry);

}  // namespace diz::timetracking
