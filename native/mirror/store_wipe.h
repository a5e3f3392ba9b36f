// Removes an account's store at sign-out: every table emptied first (so nothing survives even
// where the open file cannot be deleted), then the store's own files.
#pragma once

namespace diz::native::store {
class Database;
}

namespace diz::native {

class StoreWipe {
 public:
  static void wipeAndRemove(store::Database& db);
};

}  // namespace diz::native
