// The client's persisted state outbox: one JSON text, kept unchanged.
#pragma once

#include <string>

namespace diz::native::store {
class Database;
}

namespace diz::native {

class OutboxStore {
 public:
  // "" when nothing was written yet.
  static std::string read(store::Database& db);
  // Replaces the text in one transaction: after a crash either the old or the new text is there.
  static void write(store::Database& db, const std::string& text);

  static constexpr std::size_t kMaxBytes = std::size_t{32} << 20;
};

}  // namespace diz::native
