#pragma once

namespace diz::plugins {
class FamilyRegistry;
}

namespace diz::club {

// The family's one registration: the rows of the board list for the cash books and the member lists, the
// bulletin board's two screens, and its rows of the translation table.
void registerFamily(plugins::FamilyRegistry& registry);

}  // namespace diz::club
