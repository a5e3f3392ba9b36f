#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/diz_message.h"
#include "backend/base/json_fwd.h"
#include "backend/base/lifetime_token.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <QTimeZone>
#include <chrono>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class PreferencesStore;
class RoomEventStream;
class SecureStore;
}  // namespace diz::backend

namespace diz::notifications {

class NotificationPlatformBridge;

// The previews of the messages the sync loop brings in, by event id, for the push worker, which
// looks an event up here before it shows a notification. Calls are kept as calls and call
// signalling as suppressed, so the worker rings or stays silent. The cache lives in memory and is
// written to the preferences once per sync round (the events of a round arrive together), sealed
// with AES-256-GCM under a key of the secure store, which the worker can read too: no message
// text lies in the preferences file in clear, and in the preview modes "senderOnly" and "none" no
// text is kept at all.
class NotifCache : public QObject {
  Q_OBJECT

 public:
  static inline const QString kCacheKey = QStringLiteral("diz_notif_preview_cache");
  static inline const QString kMegolmSessionsKey = QStringLiteral("diz_megolm_sitzungen");
  static inline const QString kTraceKey = QStringLiteral("diz_notif_vorschau_spur");
  static inline const QString kPreviewModeKey = QStringLiteral("diz_notification_preview_mode");
  // The secure store's entry of the seal key (32 bytes, Base64).
  static inline const QString kSealKeyName = QStringLiteral("diz_notif_preview_key");
  static constexpr int kMaxEntries = 200;
  static constexpr int kMaxBodyLength = 200;

  // One cached entry; every value is a text, as the worker reads it.
  struct Entry {
    QString sender;
    QString body;
    QString roomId;
    QString ts;
    // "call" for an invitation.
    QString kind;
    bool suppress = false;
  };

  struct Parts {
    std::shared_ptr<backend::PreferencesStore> preferences;
    // Where the seal key lives; none: the previews stay in memory.
    backend::SecureStore* secureStore = nullptr;
    std::shared_ptr<NotificationPlatformBridge> bridge;
    backend::Clock clock;
    // The member's name in the room without fallback; empty: the installed backend's members.
    std::function<QString(const QString& roomId, const QString& userId)> memberName;
  };

  explicit NotifCache(Parts parts, QObject* parent = nullptr);
  ~NotifCache() override;

  // Once: the seal key read (or made), the stored cache opened, the stream followed and the
  // preview mode handed to the bridge. A second call returns at once.
  QCoro::Task<void> start(backend::RoomEventStream& stream);
  // Sign-out: the stream left, the stored cache and key removed, the bridge cleared.
  QCoro::Task<void> reset();

  void onTimelineEvent(const backend::DizMessage& message, const QString& roomId);
  void storePreview(const QString& eventId, const QString& senderName, const QString& text, const QString& roomId);
  void storeCallPreview(const QString& eventId, const QString& senderId, const QString& roomId);
  void storeSuppressed(const QString& eventId);
  // Puts the entry into the cache (the oldest by "ts" go beyond 200) and schedules the write;
  // nothing while the cache is not started.
  void putEntry(const QString& eventId, const Entry& entry);
  // Writes a changed cache now (the round's end does it by itself).
  void flush();
  // The push worker's decision trace into the debug log.
  QCoro::Task<void> fetchTrace();

  bool isStarted() const { return m_started; }
  const QHash<QString, Entry>& entries() const { return m_entries; }
  QDateTime lastSyncUpdate() const { return m_lastSyncUpdate; }
  // After an applied sync round: the time of the last sync-based update is now, and the
  // platform's badge is brought up to date (nothing on this desktop), when the round changed
  // rooms or 120 s have passed since; answers whether it did.
  bool noteSyncRound(bool roomsChanged);
  static constexpr std::chrono::seconds kBadgeRefresh{120};

  // The stored form: the entries as the JSON object the worker reads, and the sealed text of it.
  static Json entriesObject(const QHash<QString, Entry>& entries);
  static QString seal(const Json& object, const QByteArray& key);
  // The entries of a stored text; none when it is not sealed with this key or unreadable.
  static std::optional<QHash<QString, Entry>> open(const QString& stored, const QByteArray& key);

 private:
  void scheduleFlush();
  QString previewMode() const;

  Parts m_parts;
  QHash<QString, Entry> m_entries;
  QByteArray m_key;
  bool m_started = false;
  bool m_holdsPreferences = false;
  bool m_flushScheduled = false;
  bool m_dirty = false;
  QMetaObject::Connection m_subscription;
  QDateTime m_lastSyncUpdate = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
  backend::LifetimeToken m_lifetime{"NotifCache"};
};

}  // namespace diz::notifications
