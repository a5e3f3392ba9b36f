/*
 * Reports the attachments one after another behind two locks: the tracker's claim stops a second
 * run in this session, the stored preference one after a restart.
 */
#include "plugins/framework/history/storage_backfill.h"

#include "backend/base/lifetime_token.h"
#include "backend/storage/preferences_store.h"

namespace diz::plugins {

bool StorageBackfillTracker::claim(const QString& key) {
  if (m_keys.contains(key)) return false;
  m_keys.insert(key);
  return true;
}

QCoro::Task<void> backfillStorageUsage(QString pluginKey, QList<backend::DizMessage> attachments,
                                       StorageBackfillParts parts) {
  if (!parts.reporter || !parts.preferences || !parts.runs) co_return;
  // Claimed before the first wait, so a second call made while reports are still pending ends
  // here.
  if (!parts.runs->claim(pluginKey)) co_return;
  const QString preference = QString::fromLatin1(kStorageBackfillPrefix) + pluginKey;
  if (parts.preferences->getBool(preference).value_or(false)) co_return;
  for (const backend::DizMessage& message : attachments) {
    if (!message.media || message.media->uri.isEmpty()) continue;
    const qint64 bytes = message.media->size.value_or(0);
    if (bytes <= 0) continue;
    try {
      co_await parts.reporter(message.media->uri, bytes, message.roomId);
    } catch (const backend::ObjectGone&) {
      // Leaves the preference unset, so a run with a new tracker goes through the list again.
      throw;
    } catch (...) {
    }
  }
  parts.preferences->setBool(preference, true);
}

}  // namespace diz::plugins
