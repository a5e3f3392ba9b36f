#pragma once

namespace diz::plugins {
class FamilyRegistry;
}

namespace diz::office {

// The family's one registration: the rows of the board list for the booking plans and the personnel files,
// and its rows of the translation table.
void registerFamily(plugins::FamilyRegistry& registry);

}  // namespace diz::office
