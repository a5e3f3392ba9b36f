/*
 * Keeps a single text in a one-row table: a write replaces the row with id 1, a read returns its
 * content.
 */
#include "mirror/outbox_store.h"

#include "runtime/native_error.h"
#include "store/database.h"

#include <mutex>

namespace diz::native {

std::string OutboxStore::read(store::Database& db) {
  std::lock_guard lock(db.lock());
  auto q = db.statement("SELECT content FROM mirror_outbox WHERE id = 1");
  return q->step() ? q->text(0) : std::string();
}

void OutboxStore::write(store::Database& db, const std::string& text) {
  // Refused before the transaction opens, so the stored text stays; exactly 33554432 bytes still
  // pass.
  if (text.size() > kMaxBytes) throw NativeError("Ausgangskorb zu groß");
  store::Transaction tx(db);
  db.statement("INSERT OR REPLACE INTO mirror_outbox (id, content) VALUES (1, ?1)")->bind(1, text).run();
  tx.commit();
}

}  // namespace diz::native
