// The mirror engine's tables in the account's store (all named mirror_*).
#pragma once

namespace diz::native::store {
class Database;
}

namespace diz::native {

class MirrorSchema {
 public:
  // Creates what is missing; never drops or rewrites existing data.
  static void ensure(store::Database& db);
};

}  // namespace diz::native
