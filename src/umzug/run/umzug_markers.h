#pragma once

// The list of old sessions that have arrived in the native store (the preference
// "diz_umgezogene_sitzungen"): later runs move only the rest.

#include "umzug/legacy/legacy_store.h"

#include <QList>
#include <QStringList>

#include <memory>

namespace diz::backend {
class PreferencesStore;
}

namespace diz::umzug {

class UmzugMarkers {
 public:
  static inline const QString kKey = QStringLiteral("diz_umgezogene_sitzungen");

  // No preferences: nothing is remembered and every session is still to move.
  explicit UmzugMarkers(std::shared_ptr<backend::PreferencesStore> preferences);

  // The sessions whose id is not listed, in their order; notes how many are new when some are
  // listed. A list that cannot be read counts as empty (logged).
  QList<MigrationSessionRecord> notYetMoved(const QList<MigrationSessionRecord>& all) const;
  // Appends the ids not listed yet, keeping the order; a failed write is logged.
  void add(const QStringList& ids) const;
  // The developer reset: the next run moves everything again.
  void clear() const;

 private:
  std::shared_ptr<backend::PreferencesStore> m_preferences;
};

// All old sessions that are not yet in the marker list.
QCoro::Task<QList<MigrationSessionRecord>> sessionsToMove(const LegacyStore& store, const UmzugMarkers& markers);

}  // namespace diz::umzug
