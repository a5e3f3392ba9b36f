#pragma once

namespace diz::plugins {
class FamilyRegistry;
}

namespace diz::notes {

// The family's one registration: the room plugin "meeting_notes" names its state store, the
// account's MeetingNoteStore; its rows of the translation table.
void registerFamily(plugins::FamilyRegistry& registry);

// The store key the room plugin names (RoomPluginDescriptor::stateStore).
inline constexpr char kMeetingNotesStateStore[] = "meeting_notes";

}  // namespace diz::notes
