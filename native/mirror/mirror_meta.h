// Who owns a store and where its sync stands: user id, device id, access token, home server
// and the next-batch token, kept in the (encrypted) store itself.
#pragma once

#include <string>

namespace diz::native::store {
class Database;
}

namespace diz::native {

struct StoredMeta {
  std::string userId;
  std::string deviceId;
  std::string accessToken;
  std::string homeServer;
  std::string nextBatch;
};

class MirrorMeta {
 public:
  // The caller holds the database lock or a transaction.
  static StoredMeta read(store::Database& db);
  // Records the owner. A store of another user is refused with NativeError and left as it is.
  // A new device of the same user starts its sync afresh and drops what was queued for the
  // old device.
  static void claim(store::Database& db, const std::string& userId, const std::string& deviceId,
                    const std::string& accessToken, const std::string& homeServer);
  // Throws NativeError when the store belongs to a user other than userId.
  static void checkOwner(const StoredMeta& meta, const std::string& userId);
  static void setNextBatch(store::Database& db, const std::string& token);
};

}  // namespace diz::native
