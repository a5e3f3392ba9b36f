// What the room encryption reads of a mirror's rooms: the stored m.room.encryption, and the
// members whose devices get a room's key (joined ones, and invited ones unless the room's
// history is visible to joined members only).
#pragma once

#include "crypto/room_encryption.h"

#include <string>

namespace diz::native {

class MirrorObject;

crypto::RoomFacts roomCryptoFacts(MirrorObject& mirror);

// The m.room.encryption of a room this device just made encrypted: its sends are encrypted with it
// until the stored state holds the room's own event, also when a sync the server answered while
// the room was being made brought the room without it. A failure is logged; the room's next send
// then goes by the stored state or, before any, by the server's.
void keepMadeEncrypted(MirrorObject& mirror, const std::string& roomId, const Json& encryption);

// After an invite: hands the user the room's sessions made while its history was shared, when
// the server's current state shows the user invited (or joined) and the history shared. A
// failure is logged; the invite stands.
void shareHistoryWithInvited(MirrorObject& mirror, const std::string& roomId, const std::string& userId);

}  // namespace diz::native
