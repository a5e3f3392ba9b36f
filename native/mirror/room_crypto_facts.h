// What the room encryption reads of a mirror's rooms: the stored m.room.encryption, and the
// members whose devices get a room's key (joined ones, and invited ones unless the room's
// history is visible to joined members only).
#pragma once

#include "crypto/room_encryption.h"

namespace diz::native {

class MirrorObject;

crypto::RoomFacts roomCryptoFacts(MirrorObject& mirror);

}  // namespace diz::native
