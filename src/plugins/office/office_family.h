#pragma once

namespace diz::plugins {
class FamilyRegistry;
}

namespace diz::office {

// The family's one registration: the rows of the board list for the booking plans and the personnel files.
void registerFamily(plugins::FamilyRegistry& registry);

}  // namespace diz::office
