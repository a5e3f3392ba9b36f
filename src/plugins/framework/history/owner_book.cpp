/*
 * Remembers who owns a record, in a hash backed by one string list of the preferences. `readBook`
 * stands before every lookup and every new entry: it fills the hash when the account's key changes
 * and tells whether there is a book at all. A new owner counts at once in the hash and waits in
 * the pending list until `flush` adds it to the stored one.
 */
#include "plugins/framework/history/owner_book.h"

#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "log/dev_log.h"
#include "shared/user_prefs.h"

#include <utility>

namespace diz::plugins {

OwnerBook accountOwnerBook(backend::AccountGraph& graph, const QString& kind) {
  backend::MirrorService* mirror = &graph.mirrorService();
  const QString base = QStringLiteral("plugin_record_owners_") + kind;
  // The key is worked out at each call, so a book made before the user id is known becomes usable
  // once it is.
  return {graph.stringListPrefs(), [mirror, base] {
            const std::optional<QString> user = mirror->userId();
            return user && !user->isEmpty() ? shared::perAccountKey(base, *user) : QString();
          }};
}

bool OwnerLedger::readBook() {
  const QString key = m_book.key ? m_book.key() : QString();
  if (key.isEmpty() || !m_book.prefs.isConnected()) return false;
  if (key == m_bookKey) return true;
  // Set before the read, so an unreadable list is logged once and the ledger goes on with an empty
  // hash instead of reading again at every call.
  m_bookKey = key;
  m_owners.clear();
  try {
    for (const QString& line : m_book.prefs.read(key)) {
      // Split at the last separator: "r|a|u" gives the record "r|a" and the owner "u", and a
      // record key may hold a separator itself. A line with fewer than two separators, or with an
      // empty room id, is skipped.
      const qsizetype first = line.indexOf(QLatin1Char('|'));
      const qsizetype last = line.lastIndexOf(QLatin1Char('|'));
      if (first <= 0 || last <= first) continue;
      m_owners.insert(line.left(last), line.mid(last + 1));
    }
  } catch (...) {
    log::devLog(QStringLiteral("Plugin"), QStringLiteral("Urheber nicht lesbar: ") + key);
  }
  return true;
}

std::optional<QString> OwnerLedger::owner(const QString& roomId, const QString& recordKey) {
  if (!readBook()) return std::nullopt;
  const auto found = m_owners.constFind(roomId + QLatin1Char('|') + recordKey);
  return found == m_owners.cend() ? std::nullopt : std::optional<QString>(*found);
}

void OwnerLedger::keep(const QString& roomId, const QString& recordKey, const QString& owner) {
  keepLater(roomId, recordKey, owner);
  flush();
}

void OwnerLedger::keepLater(const QString& roomId, const QString& recordKey, const QString& owner) {
  if (owner.isEmpty() || !readBook()) return;
  const QString record = roomId + QLatin1Char('|') + recordKey;
  // The first owner wins, and a record already known is not queued twice.
  if (m_owners.contains(record)) return;
  m_owners.insert(record, owner);
  m_pending.append(record + QLatin1Char('|') + owner);
}

void OwnerLedger::flush() {
  if (m_pending.isEmpty()) return;
  // Taken out before the write is tried: lines that cannot be written are not tried again, and
  // their owners then hold for this run only.
  const QStringList lines = std::exchange(m_pending, {});
  if (m_bookKey.isEmpty() || !m_book.prefs.isConnected()) return;
  try {
    // Read afresh instead of rebuilt from the hash, so lines stored since `readBook` survive the
    // write.
    QStringList kept = m_book.prefs.read(m_bookKey);
    for (const QString& line : lines) {
      if (!kept.contains(line)) kept.append(line);
    }
    m_book.prefs.write(m_bookKey, kept);
  } catch (...) {
    log::devLog(QStringLiteral("Plugin"), QStringLiteral("Urheber nicht gespeichert: ") + lines.constFirst());
  }
}

}  // namespace diz::plugins
