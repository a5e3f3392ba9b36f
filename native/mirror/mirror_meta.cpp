#include "mirror/mirror_meta.h"

#include "runtime/native_error.h"
#include "store/database.h"

#include <mutex>

namespace diz::native {

namespace {
// An update by the key, an insert only for a key not stored yet: a REPLACE, written on every
// cycle for the sync position, would make SQLite keep a statement journal SQLCipher encrypts.
void put(store::Database& db, const char* key, const std::string& value) {
  std::lock_guard lock(db.lock());
  db.statement("UPDATE OR FAIL mirror_meta SET value = ?2 WHERE key = ?1")->bind(1, key).bind(2, value).run();
  if (db.changes() > 0) return;
  db.statement("INSERT INTO mirror_meta (key, value) VALUES (?1, ?2)")->bind(1, key).bind(2, value).run();
}
}  // namespace

StoredMeta MirrorMeta::read(store::Database& db) {
  StoredMeta meta;
  auto q = db.statement("SELECT key, value FROM mirror_meta");
  while (q->step()) {
    const std::string key = q->text(0);
    std::string value = q->text(1);
    if (key == "user_id") meta.userId = std::move(value);
    else if (key == "device_id") meta.deviceId = std::move(value);
    else if (key == "access_token") meta.accessToken = std::move(value);
    else if (key == "home_server") meta.homeServer = std::move(value);
    else if (key == "next_batch") meta.nextBatch = std::move(value);
  }
  return meta;
}

void MirrorMeta::checkOwner(const StoredMeta& meta, const std::string& userId) {
  if (!meta.userId.empty() && meta.userId != userId) {
    throw NativeError("Speicher gehört einem anderen Konto (" + meta.userId + ") — er wird nicht überschrieben");
  }
}

void MirrorMeta::claim(store::Database& db, const std::string& userId, const std::string& deviceId,
                       const std::string& accessToken, const std::string& homeServer) {
  store::Transaction tx(db);
  const StoredMeta meta = read(db);
  checkOwner(meta, userId);
  if (!meta.deviceId.empty() && meta.deviceId != deviceId) {
    // The sync position and the queues belong to the old device.
    db.exec(
        "DELETE FROM mirror_meta WHERE key = 'next_batch';"
        "DELETE FROM mirror_to_device; DELETE FROM mirror_pending_events;");
  }
  put(db, "user_id", userId);
  put(db, "device_id", deviceId);
  put(db, "access_token", accessToken);
  put(db, "home_server", homeServer);
  tx.commit();
}

void MirrorMeta::setNextBatch(store::Database& db, const std::string& token) { put(db, "next_batch", token); }

}  // namespace diz::native
