#pragma once

namespace diz::plugins {
class FamilyRegistry;
}

namespace diz::education {

// The family's one registration: the rows of the board list for the video libraries and the course plans, and
// its rows of the translation table.
void registerFamily(plugins::FamilyRegistry& registry);

}  // namespace diz::education
