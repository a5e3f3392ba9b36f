#pragma once

// The one-time storage booking of attachments that were uploaded before their uploads were
// booked: at most one run per plugin key and signed-in account (its StorageBackfillTracker, made
// with the account's timeline-store parts) and per device (the preference "storage_backfill_v3_"
// + key).

#include "backend/base/diz_message.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace diz::backend {
class PreferencesStore;
}  // namespace diz::backend

namespace diz::plugins {

inline constexpr char kStorageBackfillPrefix[] = "storage_backfill_v3_";

// The plugin keys whose back-fill ran for the account.
class StorageBackfillTracker {
 public:
  // Adds the key; false when it was there already.
  bool claim(const QString& key);
  bool contains(const QString& key) const { return m_keys.contains(key); }

 private:
  QSet<QString> m_keys;
};

// Books one stored file (its media address and size) on the room's space, else on the user
// (recordStoredMedia over reportMediaStorage); its failures are ignored by the caller.
using StoredMediaReporter = std::function<QCoro::Task<void>(QUrl mediaUri, qint64 bytes, QString roomId)>;

struct StorageBackfillParts {
  std::shared_ptr<backend::PreferencesStore> preferences;
  StoredMediaReporter reporter;
  // The account's runs; none: nothing runs.
  std::shared_ptr<StorageBackfillTracker> runs;
};

// Books every attachment with a media address and a size above 0; a report's failure is
// ignored. The preference is set after the run, also when reports failed, but only after a run
// that had a reporter: without one nothing is claimed, so it runs once the reporter is there.
QCoro::Task<void> backfillStorageUsage(QString pluginKey, QList<backend::DizMessage> attachments,
                                       StorageBackfillParts parts);

}  // namespace diz::plugins
