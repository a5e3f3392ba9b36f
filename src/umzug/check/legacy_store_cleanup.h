#pragma once

// Deletes the earlier database with its companion files once every old session is accounted
// for. The database key stays: the earlier local media files still depend on it.

#include <QString>

#include <memory>

namespace diz::backend {
class PreferencesStore;
}

namespace diz::umzug {

class LegacyStoreCleanup {
 public:
  static inline const QString kPreviewCacheKey = QStringLiteral("notif_preview_cache");

  LegacyStoreCleanup(QString databasePath, std::shared_ptr<backend::PreferencesStore> preferences);

  // Nothing when total is above 0 and moved below it.
  void clean(int moved, int total) const;

  // Below 1 MiB whole kB (rounded half away from zero), else MB with one decimal.
  static QString sizeText(qint64 bytes);

 private:
  QString m_databasePath;
  std::shared_ptr<backend::PreferencesStore> m_preferences;
};

}  // namespace diz::umzug
