#pragma once

// Where the owners of member-written records are kept beyond a run: the sender of a record's
// first version, as the room's history showed it once, so that a later start (when that version
// may be gone or out of reach) still knows whose record it is. One string list of the account's
// preferences per kind of record, one "room id|record key|owner" line per record.

#include "backend/base/string_list_prefs.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace diz::backend {
class AccountGraph;
}  // namespace diz::backend

namespace diz::plugins {

// Without a list (or without the key's account) nothing is kept.
struct OwnerBook {
  backend::StringListPrefs prefs;
  // The list's key; empty while the account is not known.
  std::function<QString()> key;
};

// The account's book for one kind of record ("plugin_record_owners_" + kind + "_" + user id),
// over the graph's string-list preferences and the mirror's user id.
OwnerBook accountOwnerBook(backend::AccountGraph& graph, const QString& kind);

// The lines of one book, read once per account key and written through.
class OwnerLedger {
 public:
  OwnerLedger() = default;
  explicit OwnerLedger(OwnerBook book) : m_book(std::move(book)) {}

  // The kept owner of the record; none when none was kept (or nothing can be kept).
  std::optional<QString> owner(const QString& roomId, const QString& recordKey);
  // Keeps the owner of a record that has none yet; a kept owner never changes.
  void keep(const QString& roomId, const QString& recordKey, const QString& owner);
  // The same, written with the others at the next `flush` (a fold that meets many new records
  // writes the book once).
  void keepLater(const QString& roomId, const QString& recordKey, const QString& owner);
  void flush();

 private:
  // The book's key when it was read; false without a connected book.
  bool readBook();

  OwnerBook m_book;
  QString m_bookKey;
  // room id|record key → owner
  QHash<QString, QString> m_owners;
  // Lines kept but not yet written.
  QStringList m_pending;
};

}  // namespace diz::plugins
