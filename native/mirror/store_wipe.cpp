/*
 * Empties every table in one transaction, then deletes the database file with its side files, and
 * the directory if nothing else is left in it.
 */
#include "mirror/store_wipe.h"

#include "mirror/mirror_log.h"
#include "store/database.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace diz::native {

namespace {
// A table name cannot be a bound parameter, so it is quoted as an identifier with inner quotes
// doubled: a"b becomes "a""b".
std::string quoted(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}
}  // namespace

void StoreWipe::wipeAndRemove(store::Database& db) {
  {
    store::Transaction tx(db);
    std::vector<std::string> tables;
    auto q = db.statement("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
    while (q->step()) tables.push_back(q->text(0));
    for (const auto& t : tables) db.exec("DELETE FROM " + quoted(t));
    tx.commit();
  }
  // Only the store's own files, never the directory's other contents.
  const std::string file = db.path();
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    std::error_code ec;
    // With an error code nothing is thrown, and a file that does not exist is no error, so the
    // loop reaches every suffix.
    std::filesystem::remove(file + suffix, ec);
    if (ec) nativeLog("Speicherdatei nicht entfernt: " + ec.message());
  }
  std::error_code ec;
  const auto dir = std::filesystem::path(file).parent_path();
  // When is_empty fails, ec is set and the directory stays.
  if (std::filesystem::is_empty(dir, ec) && !ec) std::filesystem::remove(dir, ec);
}

}  // namespace diz::native
