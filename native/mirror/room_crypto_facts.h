// What the room encryption reads of a mirror's rooms: the stored m.room.encryption, and the
// members whose devices get a room's key (joined ones, and invited ones unless the room's
// history is visible to joined members only).
#pragma once

#include "crypto/room_encryption.h"

#include <string>

namespace diz::native {

class MirrorObject;

crypto::RoomFacts roomCryptoFacts(MirrorObject& mirror);

// After an invite: hands the user the room's sessions made while its history was shared, when
// the server's current state shows the user invited (or joined) and the history shared. A
// failure is logged; the invite stands.
void shareHistoryWithInvited(MirrorObject& mirror, const std::string& roomId, const std::string& userId);

}  // namespace diz::native
