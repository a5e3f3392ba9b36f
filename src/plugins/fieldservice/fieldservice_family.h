#pragma once

namespace diz::plugins {
class FamilyRegistry;
}

namespace diz::fieldservice {

// The family's one registration: the rows of the board list for the material order lists, the order books and
// the folder boards, and its rows of the translation table.
void registerFamily(plugins::FamilyRegistry& registry);

}  // namespace diz::fieldservice
