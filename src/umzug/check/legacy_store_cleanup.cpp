/*
 * Clears what the earlier version left once every item has been moved: the preview cache entry and
 * the database with its companion files. A failure is logged and never reported to the caller.
 */
#include "umzug/check/legacy_store_cleanup.h"

#include "backend/base/error_text.h"
#include "backend/storage/preferences_store.h"
#include "log/debug_log.h"
#include "log/dev_log.h"
#include "umzug/legacy/legacy_database_reader.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace diz::umzug {

LegacyStoreCleanup::LegacyStoreCleanup(QString databasePath, std::shared_ptr<backend::PreferencesStore> preferences)
    : m_databasePath(std::move(databasePath)), m_preferences(std::move(preferences)) {}

QString LegacyStoreCleanup::sizeText(qint64 bytes) {
  constexpr qint64 kMiB = 1048576;
  // 1536 bytes are 1.5 and round to "2 kB"; 1572864 bytes give "1.5 MB".
  if (bytes < kMiB)
    return QString::number(static_cast<qint64>(std::round(static_cast<double>(bytes) / 1024.0))) +
           QStringLiteral(" kB");
  return QString::number(static_cast<double>(bytes) / static_cast<double>(kMiB), 'f', 1) + QStringLiteral(" MB");
}

void LegacyStoreCleanup::clean(int moved, int total) const {
  // 3 of 5 moved keeps everything; a total of 0 means nothing was left to move, and the cleanup
  // runs.
  if (total > 0 && moved < total) return;
  bool previewsCleared = true;
  try {
    if (m_preferences) m_preferences->remove(kPreviewCacheKey);
  } catch (...) {
    previewsCleared = false;
    log::devLog(QStringLiteral("Aufräumen"),
                QStringLiteral("Vorschauen nicht geleert: ") + backend::errorText(std::current_exception()));
  }
  qint64 freed = 0;
  bool deleted = false;
  // The empty suffix stands for the database file itself, which is deleted first.
  QStringList suffixes{QString()};
  suffixes << LegacyDatabaseReader::kCompanionSuffixes;
  for (const QString& suffix : suffixes) {
    const QString path = m_databasePath + suffix;
    const QFileInfo info(path);
    if (!info.exists()) continue;
    // Taken while the file still exists, for the sum in the log.
    const qint64 size = info.size();
    QFile file(path);
    if (!file.remove()) {
      log::devLog(QStringLiteral("Aufräumen"),
                  QString::fromUtf8("alte Datenbank nicht gelöscht: ") + file.errorString());
      // One failure ends the loop and makes the flag false, though freed keeps the sizes already
      // deleted. It is also false when no file was found.
      deleted = false;
      break;
    }
    freed += size;
    deleted = true;
  }
  const auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
  log::DebugLog::instance().note(QString::fromUtf8("Altbestand geräumt — DB ") + flag(deleted) + QStringLiteral(" (") +
                                 sizeText(freed) + QStringLiteral("), alte Vorschauen ") + flag(previewsCleared) +
                                 QString::fromUtf8(" (Schlüsselbund bleibt — daran hängen die Mediendateien)"));
}

}  // namespace diz::umzug
