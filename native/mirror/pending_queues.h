// The queues the sync fills and the client drains: to-device messages (operation 47) and
// message events of others for notifications (operation 59). Each entry is answered once.
#pragma once

#include "runtime/native_types.h"

namespace diz::native::store {
class Database;
}

namespace diz::native {

class PendingQueues {
 public:
  // Plain and decrypted messages, oldest first (the flag marks the decrypted ones); m.room.encrypted
  // ones that came without a way to decrypt them stay queued.
  static List<ToDeviceRecord> drainDeviceMessages(store::Database& db);
  static List<FetchedEvent> drainEvents(store::Database& db);
};

}  // namespace diz::native
