#pragma once

namespace diz::plugins {
class FamilyRegistry;
}

namespace diz::agenda {

// The family's one registration: the rows of the board list for the agendas, and its rows of the translation
// table.
void registerFamily(plugins::FamilyRegistry& registry);

}  // namespace diz::agenda
