/*
 * Turns the events of the room stream into small entries for the push worker and keeps a sealed
 * copy of them. onTimelineEvent sorts an event into message, call or suppressed; the matching
 * store method builds the entry, hands it to putEntry and tells the platform bridge. putEntry
 * trims the cache and queues one flush, which seals the entries and writes them to the
 * preferences. start has to get past its key read before putEntry keeps anything, because
 * m_holdsPreferences opens only then. reset undoes all of this at sign-out, and a start still
 * waiting for the key notices it through m_started.
 */
#include "notifications/notif_cache.h"

#include "backend/base/backend_errors.h"
#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/services/room_event_stream.h"
#include "backend/storage/preferences_store.h"
#include "backend/storage/secure_store.h"
#include "backend/vault/vault_envelope.h"
#include "log/debug_log.h"
#include "log/dev_log.h"
#include "notifications/message_preview.h"
#include "notifications/notification_platform_bridge.h"
#include "people/rooms/room_names.h"

#include <QRandomGenerator>

#include <algorithm>
#include <array>

namespace diz::notifications {

namespace {

// A stored key of another length is replaced in start, and what was sealed with the old one is
// then dropped.
constexpr qsizetype kSealKeyBytes = 32;
const QString kSealKid = QStringLiteral("notif");

// Counts UTF-16 units: a text of 200 stays as it is, one of 250 becomes its first 200 plus the
// ellipsis, 201 in all.
QString cutBody(const QString& text) {
  if (text.size() <= NotifCache::kMaxBodyLength) return text;
  return text.left(NotifCache::kMaxBodyLength) + QChar(0x2026);
}

// A text that is no number gives 0, which makes putEntry drop that entry before those with a real
// time.
qint64 tsOf(const NotifCache::Entry& entry) {
  bool ok = false;
  const qint64 value = entry.ts.toLongLong(&ok);
  return ok ? value : 0;
}

// A missing key or a value that is not a string reads as empty instead of throwing, so one odd
// field does not cost open the whole cache.
QString textAt(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

// Uses the operating system's generator, not a seeded one, since the result is a real key.
// bounded(256) gives 0 to 255, a full byte per step.
QByteArray freshKey() {
  QByteArray key(kSealKeyBytes, Qt::Uninitialized);
  QRandomGenerator* random = QRandomGenerator::system();
  for (qsizetype i = 0; i < key.size(); ++i) key[i] = static_cast<char>(random->bounded(256));
  return key;
}

// The arguments of "setPreview". A plain message carries five keys; "kind" and "suppress" are
// added only when set, in line with entriesObject.
QVariantMap bridgeMapOf(const QString& eventId, const NotifCache::Entry& entry) {
  QVariantMap map{{QStringLiteral("event_id"), eventId},
                  {QStringLiteral("sender"), entry.sender},
                  {QStringLiteral("body"), entry.body},
                  {QStringLiteral("room_id"), entry.roomId},
                  {QStringLiteral("ts"), entry.ts}};
  if (!entry.kind.isEmpty()) map.insert(QStringLiteral("kind"), entry.kind);
  if (entry.suppress) map.insert(QStringLiteral("suppress"), QStringLiteral("1"));
  return map;
}

}  // namespace

NotifCache::NotifCache(Parts parts, QObject* parent) : QObject(parent), m_parts(std::move(parts)) {
  // With a default bridge in place the other methods call through m_parts.bridge without testing
  // it.
  if (!m_parts.bridge) m_parts.bridge = std::make_shared<NotificationPlatformBridge>();
}

NotifCache::~NotifCache() { QObject::disconnect(m_subscription); }

QCoro::Task<void> NotifCache::start(backend::RoomEventStream& stream) {
  if (m_started) co_return;
  // Set before the first await, so a second start during the key read returns at once.
  m_started = true;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  QObject::disconnect(m_subscription);
  m_subscription = connect(
      &stream, &backend::RoomEventStream::eventFetched, this,
      [this](const backend::DizMessage& message, const QString& roomId) {
        // Caught here because an exception must not leave a slot and run into Qt's event delivery;
        // the event is logged and skipped.
        try {
          onTimelineEvent(message, roomId);
        } catch (...) {
          log::devLog(QStringLiteral("NotifCache: Nachrichtenstrom: ") + backend::errorText(std::current_exception()));
        }
      });
  QByteArray key;
  if (m_parts.secureStore) {
    try {
      const std::optional<QString> stored = co_await m_parts.secureStore->read(kSealKeyName);
      guard.check();
      key = stored ? QByteArray::fromBase64(stored->toLatin1()) : QByteArray();
      if (key.size() != kSealKeyBytes) {
        key = freshKey();
        co_await m_parts.secureStore->write(kSealKeyName, QString::fromLatin1(key.toBase64()));
        guard.check();
      }
    } catch (const backend::ObjectGone&) {
      // Rethrown ahead of the general handler: the code after this block touches members, which
      // must not happen once the object is gone.
      throw;
    } catch (...) {
      // Without a key nothing is kept on disk: the previews stay in memory only.
      log::devLog(QStringLiteral("NotifCache: Schlüssel nicht lesbar: ") +
                  backend::errorText(std::current_exception()));
      key.clear();
    }
  }
  // A reset during the key read has cleared m_started. Going on would put back the key and the
  // cache it just removed.
  if (!m_started) co_return;
  m_key = key;
  m_holdsPreferences = m_parts.preferences != nullptr;
  if (m_holdsPreferences && !m_key.isEmpty()) {
    // What an earlier run left: taken over when sealed with this key, else dropped at the next
    // write (an older plain cache among it).
    if (const std::optional<QString> stored = m_parts.preferences->getString(kCacheKey); stored && !stored->isEmpty()) {
      if (std::optional<QHash<QString, Entry>> held = open(*stored, m_key)) {
        for (auto it = held->cbegin(); it != held->cend(); ++it) {
          // An entry already in memory is newer than the stored one of the same id and wins.
          if (!m_entries.contains(it.key())) m_entries.insert(it.key(), it.value());
        }
      } else {
        // Marking the cache dirty makes the queued flush overwrite the text that could not be
        // opened, even when there are no entries yet.
        m_dirty = true;
        scheduleFlush();
      }
    }
  }
  const QVariantMap mode{{QStringLiteral("mode"), previewMode()}};
  co_await m_parts.bridge->invoke(QStringLiteral("setPreviewMode"), mode);
}

QCoro::Task<void> NotifCache::reset() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // The members are cleared before the first await, so a waiting start stops and a flush still
  // queued finds m_dirty false and writes nothing.
  m_started = false;
  QObject::disconnect(m_subscription);
  m_lastSyncUpdate = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
  m_entries.clear();
  m_dirty = false;
  m_key.clear();
  if (m_parts.preferences) {
    m_parts.preferences->remove(kCacheKey);
    m_parts.preferences->remove(kMegolmSessionsKey);
  }
  try {
    if (m_parts.secureStore) co_await m_parts.secureStore->remove(kSealKeyName);
    guard.check();
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // The key seals nothing any more; the next start makes a new one.
  }
  // A failing bridge must not stop the sign-out, so its error is dropped.
  try {
    co_await m_parts.bridge->invoke(QStringLiteral("clearAll"));
  } catch (...) {
  }
  m_holdsPreferences = false;
}

void NotifCache::onTimelineEvent(const backend::DizMessage& message, const QString& roomId) {
  log::DebugLog& debugLog = log::DebugLog::instance();
  const QString shortId = shortEventId(message.eventId);
  // The invitation leaves before the general call test, so it is kept as a call and cannot end up
  // suppressed.
  if (message.eventType == QStringLiteral("m.call.invite")) {
    debugLog.note(QStringLiteral("Anruf: Einladung im Abgleich gesehen: ") + shortId);
    storeCallPreview(message.eventId, message.senderId, roomId);
    // The call manager hears the invitation from the same stream (the graph's call ports).
    return;
  }
  if (isCallEventType(message.eventType)) {
    storeSuppressed(message.eventId);
    return;
  }
  // An "m.room.message" counts even without a body and is then logged as empty below; a "com.diz."
  // event without a body is logged as skipped.
  const bool counts = message.eventType == QStringLiteral("m.room.message") ||
                      (message.eventType.startsWith(QStringLiteral("com.diz.")) && !message.body.isEmpty());
  if (!counts) {
    debugLog.note(QStringLiteral("Vorschau übersprungen: ") + shortId + QStringLiteral(", Typ ") + message.eventType);
    return;
  }
  if (message.body.isEmpty()) {
    debugLog.note(QStringLiteral("Vorschau leer: ") + shortId + QStringLiteral(", unlesbar=") +
                  (message.isUndecryptable ? QStringLiteral("true") : QStringLiteral("false")));
    return;
  }
  const QString preview = messagePreview(message);
  const QString name = m_parts.memberName ? m_parts.memberName(roomId, message.senderId)
                                          : rooms::memberDisplayName(roomId, message.senderId);
  // When messagePreview has nothing to say about the message, its plain body is used.
  storePreview(message.eventId, name, preview.isEmpty() ? message.body : preview, roomId);
  debugLog.note(QStringLiteral("Vorschau hinterlegt: ") + shortId);
}

void NotifCache::storePreview(const QString& eventId, const QString& senderName, const QString& text,
                              const QString& roomId) {
  Entry entry;
  entry.sender = notificationSenderName(senderName);
  // Only the full mode shows the text outside the app, so only it keeps one.
  entry.body = previewMode() == QStringLiteral("full") ? cutBody(text) : QString();
  entry.roomId = roomId;
  // The time of storing, not the event's own: an old message fetched late counts as new when
  // putEntry looks for the oldest.
  entry.ts = QString::number(m_parts.clock.nowMs());
  putEntry(eventId, entry);
  // Sent even when putEntry kept nothing, since the bridge does not depend on the stored cache.
  backend::startDetached(m_parts.bridge->invoke(QStringLiteral("setPreview"), bridgeMapOf(eventId, entry)));
}

void NotifCache::storeCallPreview(const QString& eventId, const QString& senderId, const QString& roomId) {
  Entry entry;
  entry.kind = QStringLiteral("call");
  entry.sender = notificationSenderName(senderId);
  // A fixed text, not the user's words, so it is kept in all preview modes.
  entry.body = QStringLiteral("Eingehender Anruf");
  entry.roomId = roomId;
  entry.ts = QString::number(m_parts.clock.nowMs());
  putEntry(eventId, entry);
  backend::startDetached(m_parts.bridge->invoke(QStringLiteral("setPreview"), bridgeMapOf(eventId, entry)));
}

// Sender, body and room stay empty: the id and the flag are enough to keep the event silent.
void NotifCache::storeSuppressed(const QString& eventId) {
  Entry entry;
  entry.suppress = true;
  entry.ts = QString::number(m_parts.clock.nowMs());
  putEntry(eventId, entry);
  backend::startDetached(m_parts.bridge->invoke(QStringLiteral("setPreview"), bridgeMapOf(eventId, entry)));
}

void NotifCache::putEntry(const QString& eventId, const Entry& entry) {
  if (!m_holdsPreferences) return;
  m_entries.insert(eventId, entry);
  // A known id is replaced and leaves the size alone; a new one as number 201 costs one pass.
  // Several passes are needed only if the cache was already above the limit.
  while (m_entries.size() > kMaxEntries) {
    // The oldest by "ts" goes; an unreadable one counts as the oldest.
    auto oldest = m_entries.begin();
    qint64 oldestTs = tsOf(*oldest);
    for (auto it = std::next(m_entries.begin()); it != m_entries.end(); ++it) {
      const qint64 ts = tsOf(*it);
      if (ts < oldestTs) {
        oldest = it;
        oldestTs = ts;
      }
    }
    m_entries.erase(oldest);
  }
  m_dirty = true;
  scheduleFlush();
}

// Thirty events handled in one go call this thirty times but queue one write. The queued call is
// bound to this object, so Qt drops it when the object is destroyed first.
void NotifCache::scheduleFlush() {
  if (m_flushScheduled) return;
  m_flushScheduled = true;
  // The events of one sync round arrive in one go: the write follows once they are through.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before the write, so a later change can queue the next one.
        m_flushScheduled = false;
        flush();
      },
      Qt::QueuedConnection);
}

void NotifCache::flush() {
  if (!m_dirty || !m_holdsPreferences || !m_parts.preferences) return;
  m_dirty = false;
  // Without a key nothing is written in clear as a substitute; the entries stay in memory.
  if (m_key.isEmpty()) return;
  m_parts.preferences->setString(kCacheKey, seal(entriesObject(m_entries), m_key));
}

// Gathers two sources: the bridge's own lines, then the list left in the preferences. A failure of
// the first is logged and does not hold back the second.
QCoro::Task<void> NotifCache::fetchTrace() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  log::DebugLog& debugLog = log::DebugLog::instance();
  const auto addLine = [&debugLog](const QString& line) {
    debugLog.addLine(
        log::DebugLogEntry{QDateTime::currentDateTime(), QStringLiteral("Dienst: ") + line, true, std::nullopt});
  };
  try {
    const QStringList lines = co_await m_parts.bridge->traceLines();
    guard.check();
    for (const QString& line : lines) addLine(line);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    log::devLog(QStringLiteral("NotifCache: Spur der Erweiterung nicht abzuholen: ") +
                backend::errorText(std::current_exception()));
  }
  if (!m_holdsPreferences || !m_parts.preferences) co_return;
  try {
    const std::optional<QStringList> trace = m_parts.preferences->getStringList(kTraceKey);
    if (trace && !trace->isEmpty()) {
      for (const QString& line : *trace) addLine(line);
      // Removed only after its lines are in the log, so the next call does not add them again.
      m_parts.preferences->remove(kTraceKey);
    }
  } catch (...) {
    log::devLog(QStringLiteral("NotifCache: Spur nicht abzuholen: ") + backend::errorText(std::current_exception()));
  }
}

bool NotifCache::noteSyncRound(bool roomsChanged) {
  const QDateTime now = m_parts.clock.now();
  // A quiet round 90 s after the last update gives false and leaves the time alone, so the wait
  // goes on; at 120 s it gives true. The start value of 1970 makes the first round count.
  if (!roomsChanged && m_lastSyncUpdate.msecsTo(now) < std::chrono::milliseconds(kBadgeRefresh).count()) return false;
  m_lastSyncUpdate = now;
  return true;
}

// Read anew for each message, so a changed mode applies to the next one. Unset or empty means
// "full".
QString NotifCache::previewMode() const {
  if (!m_parts.preferences) return QStringLiteral("full");
  const std::optional<QString> mode = m_parts.preferences->getString(kPreviewModeKey);
  return mode && !mode->isEmpty() ? *mode : QStringLiteral("full");
}

// Leaves "suppress" and "kind" out when unset; open reads a missing key as empty, so an entry
// comes back unchanged.
Json NotifCache::entriesObject(const QHash<QString, Entry>& entries) {
  Json object = Json::object();
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    const Entry& entry = it.value();
    Json value = Json::object();
    if (entry.suppress) value["suppress"] = "1";
    if (!entry.kind.isEmpty()) value["kind"] = entry.kind.toStdString();
    value["sender"] = entry.sender.toStdString();
    value["body"] = entry.body.toStdString();
    value["room_id"] = entry.roomId.toStdString();
    value["ts"] = entry.ts.toStdString();
    object[it.key().toStdString()] = std::move(value);
  }
  return object;
}

// open passes the same cache key name and empty arguments; change both calls together or stored
// text no longer opens.
QString NotifCache::seal(const Json& object, const QByteArray& key) {
  return QString::fromStdString(backend::encryptStateContent(object, kCacheKey, key, kSealKid, {}, {}).dump());
}

// A parse error, a wrong key and a result that is no object all end as none, which start answers
// by overwriting the text. A single member that is no object is only skipped.
std::optional<QHash<QString, NotifCache::Entry>> NotifCache::open(const QString& stored, const QByteArray& key) {
  try {
    const Json envelope = Json::parse(stored.toStdString());
    const Json object = backend::decryptEnvelope(envelope, kCacheKey, key, {}, {});
    if (!object.is_object()) return std::nullopt;
    QHash<QString, Entry> entries;
    for (auto it = object.begin(); it != object.end(); ++it) {
      if (!it->is_object()) continue;
      Entry entry;
      entry.sender = textAt(*it, "sender");
      entry.body = textAt(*it, "body");
      entry.roomId = textAt(*it, "room_id");
      entry.ts = textAt(*it, "ts");
      entry.kind = textAt(*it, "kind");
      entry.suppress = textAt(*it, "suppress") == QStringLiteral("1");
      entries.insert(QString::fromStdString(it.key()), entry);
    }
    return entries;
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace diz::notifications

#include "moc_notif_cache.cpp"  // NOLINT(bugprone-suspicious-include): moc output
