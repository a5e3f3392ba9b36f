/*
 * Raises a room's desktop notifications for messages and calls, keeps the badge and per-room
 * counts behind them in the preferences, and opens the chat when one is tapped. One id derived
 * from the room id ties these together: it is the slot that is shown, replaced, cancelled and
 * looked up among the shown ids. A message is counted first, either directly in the preferences or
 * in a NotificationCounters that must be committed afterwards, and then shown. The room id travels
 * as the payload and comes back through the tapped signal to onNotificationTapped and openChat,
 * which ask the two installed callbacks before navigating. Failures in counting and tracing are
 * logged or swallowed so that the notification itself still goes out.
 */
#include "notifications/local/push_service.h"

#include "backend/base/error_text.h"
#include "backend/storage/preferences_store.h"
#include "base/diz_error.h"
#include "log/dev_log.h"
#include "ui/navigation.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <tuple>

namespace diz::notifications {

namespace {

using backend::errorText;

// Missing, empty, unparsable or non-object text gives an empty object, so each room then counts
// from zero and the next write replaces the unreadable text.
QJsonObject roomCountsOf(backend::PreferencesStore& preferences) {
  const std::optional<QString> text = preferences.getString(kRoomCountsKey);
  if (!text || text->isEmpty()) return {};
  const QJsonDocument parsed = QJsonDocument::fromJson(text->toUtf8());
  return parsed.isObject() ? parsed.object() : QJsonObject();
}

}  // namespace

// The result lies in 0 to 99999, so it fits an int. Two rooms can share a slot, in which case they
// replace each other's notifications and are seen as shown together.
int roomNotificationId(const QString& roomId) {
  if (roomId.isEmpty()) return 0;
  std::uint32_t hash = 2166136261u;
  for (const char byte : roomId.toUtf8()) {
    // char may be signed: without the cast a byte such as 0xC3 would be widened to 0xFFFFFFC3 and
    // change the upper bits of the hash. The multiplication wraps modulo 2^32, which unsigned
    // arithmetic defines and the hash relies on.
    hash ^= static_cast<std::uint8_t>(byte);
    hash *= 16777619u;
  }
  return static_cast<int>(hash % 100000u);
}

QString pushTraceLine(const QString& text) {
  return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ') + text;
}

void appendPushTrace(backend::PreferencesStore& preferences, const QString& text) {
  appendPushTraceLines(preferences, {pushTraceLine(text)});
}

void appendPushTraceLines(backend::PreferencesStore& preferences, const QStringList& timedLines) {
  if (timedLines.isEmpty()) return;
  try {
    preferences.update([&] {
      QStringList lines = preferences.getStringList(kPushTraceKey).value_or(QStringList());
      // Surplus new lines are dropped before the append: of 25 given lines, mid(5) takes the last
      // 20.
      lines.append(timedLines.mid(std::max<qsizetype>(0, timedLines.size() - kPushTraceLines)));
      // Trims old lines from the front: 15 stored and 10 new make 25, and mid(5) leaves 10 old and
      // 10 new.
      if (lines.size() > kPushTraceLines) lines = lines.mid(lines.size() - kPushTraceLines);
      preferences.setStringList(kPushTraceKey, lines);
    });
  } catch (...) {
    // Tracing must not disturb its caller, so the exception ends here.
    log::devLog(QStringLiteral("[ntfy] Spur nicht zu schreiben: ") + errorText(std::current_exception()));
  }
}

NotificationCounters::NotificationCounters(backend::PreferencesStore& preferences) {
  try {
    preferences.reload();
    // Assigned before the room counts are read: if those throw, the badge read here is kept.
    m_badgeAtStart = preferences.getInt(kBadgeCountKey).value_or(0);
    const QJsonObject counts = roomCountsOf(preferences);
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
      // A value that is no number counts as 0, yet its room is still entered and so is known to
      // raise().
      m_countsAtStart.insert(it.key(), static_cast<qint64>(it.value().toDouble(0)));
    }
  } catch (...) {
    // Unreadable counters count from nothing.
  }
}

// Returns the numbers to show without touching the preferences. With a badge of 5 and a room count
// of 3 at the start, the first call gives {6, 4}. If the notification has been cleared before the
// second call, the room restarts and that call gives {7, 1}: the badge goes on rising, the room's
// count does not.
std::pair<qint64, qint64> NotificationCounters::raise(const QString& roomId,
                                                      const std::optional<QList<int>>& shownIds) {
  // A room has a count if this object raised it, or if it had one at the start that has not been
  // discarded. Without shownIds nobody knows what is visible, so the count simply continues.
  const bool counted = m_added.value(roomId) > 0 || (!m_restarted.contains(roomId) && m_countsAtStart.contains(roomId));
  if (counted && shownIds && !shownIds->contains(roomNotificationId(roomId))) {
    m_restarted.insert(roomId);
    // Drops what was added before the clearing; the stored start value is left out through
    // m_restarted.
    m_added.remove(roomId);
  }
  ++m_raised;
  const qint64 added = ++m_added[roomId];
  const qint64 base = m_restarted.contains(roomId) ? 0 : m_countsAtStart.value(roomId);
  return {m_badgeAtStart + m_raised, base + added};
}

// Adds the steps to the values found now, not to those read at the start: a badge of 5 that has
// meanwhile become 7 turns into 9 after two raises. A restarted room is the exception, its stored
// count being overwritten by what was added since. The tallies are not reset, so a second commit
// would add them again.
void NotificationCounters::commit(backend::PreferencesStore& preferences) {
  if (m_raised == 0) return;
  try {
    preferences.update([&] {
      preferences.setInt(kBadgeCountKey, preferences.getInt(kBadgeCountKey).value_or(0) + m_raised);
      QJsonObject counts = roomCountsOf(preferences);
      for (auto it = m_added.constBegin(); it != m_added.constEnd(); ++it) {
        const qint64 now = m_restarted.contains(it.key()) ? 0 : static_cast<qint64>(counts.value(it.key()).toDouble(0));
        counts.insert(it.key(), now + it.value());
      }
      preferences.setString(kRoomCountsKey, QString::fromUtf8(QJsonDocument(counts).toJson(QJsonDocument::Compact)));
    });
  } catch (...) {
    log::devLog(QStringLiteral("PushService: Zähler nicht gespeichert: ") + errorText(std::current_exception()));
  }
}

// The strings are taken by value because the coroutine may outlive the caller's arguments;
// notifications and preferences are references and must live until the task has finished. counters
// is used before the co_await and not after it.
QCoro::Task<void> showMessageNotification(LocalNotifications& notifications, backend::PreferencesStore& preferences,
                                          QString text, QString roomId, QString title, NotificationCounters* counters) {
  const int id = roomNotificationId(roomId);
  // These stand if the update fails before computing anything, so the message is still shown, as a
  // first one.
  qint64 badge = 1;
  qint64 roomCount = 1;
  if (counters) {
    std::tie(badge, roomCount) = counters->raise(roomId, notifications.shownIds());
  } else {
    // Read, raised and written under the lock: a poll and a stream line at once, or another
    // worker, lose no step.
    try {
      preferences.update([&] {
        badge = preferences.getInt(kBadgeCountKey).value_or(0) + 1;
        QJsonObject counts = roomCountsOf(preferences);
        // The shown ids are asked for only when there is a count to reset; a room without one
        // starts at 1 anyway.
        if (counts.contains(roomId)) {
          const std::optional<QList<int>> shown = notifications.shownIds();
          // The user cleared the room's notification: its count starts again.
          if (shown && !shown->contains(id)) counts.remove(roomId);
        }
        roomCount = static_cast<qint64>(counts.value(roomId).toDouble(0)) + 1;
        counts.insert(roomId, roomCount);
        preferences.setInt(kBadgeCountKey, badge);
        preferences.setString(kRoomCountsKey, QString::fromUtf8(QJsonDocument(counts).toJson(QJsonDocument::Compact)));
      });
    } catch (...) {
      log::devLog(QStringLiteral("PushService: Zähler nicht gespeichert: ") + errorText(std::current_exception()));
    }
  }
  LocalNotification notification;
  notification.id = id;
  notification.channel = kMessagesChannel;
  notification.title = title.isEmpty() ? QStringLiteral("Vynora") : title;
  // A count of 1 leaves the title plain; with 3 a title "Anna" becomes "Anna · 3 neue
  // Nachrichten".
  if (roomCount > 1)
    notification.title += QStringLiteral(" · ") + QString::number(roomCount) + QStringLiteral(" neue Nachrichten");
  notification.body = text;
  notification.number = static_cast<int>(badge);
  notification.payload = roomId;
  co_await notifications.show(std::move(notification));
}

// Calls leave the badge and the room counts untouched. The parameters follow the same lifetime
// rules as in showMessageNotification.
QCoro::Task<void> showCallNotification(LocalNotifications& notifications, backend::PreferencesStore& preferences,
                                       QString callerName, QString roomId) {
  try {
    preferences.reload();
    const std::optional<QStringList> ringing = preferences.getStringList(kRingRoomsKey);
    // A list that was never stored lets every room ring, while a stored empty list silences all of
    // them.
    if (ringing && !ringing->contains(roomId)) {
      appendPushTrace(preferences, QStringLiteral("Anruf in ") + roomId +
                                       QStringLiteral(" nicht gemeldet — dort wird nicht geklingelt"));
      co_return;
    }
  } catch (...) {
    // The call rings when the list cannot be read.
  }
  LocalNotification notification;
  notification.id = roomNotificationId(roomId);
  notification.channel = kCallsChannel;
  notification.title = QStringLiteral("Eingehender Anruf");
  notification.body = callerName;
  notification.payload = roomId;
  co_await notifications.show(std::move(notification));
}

QCoro::Task<void> cancelRoomNotification(LocalNotifications& notifications, QString roomId) {
  try {
    co_await notifications.cancel(roomNotificationId(roomId));
  } catch (...) {
    // A notification that cannot be taken back stays; nothing else depends on it.
  }
}

// Created on first use and never deleted, so it is still there while other static objects are
// destroyed at exit.
PushService& PushService::instance() {
  static PushService* service = new PushService();
  return *service;
}

PushService::PushService(QObject* parent) : QObject(parent) {}

// The old connection is cut first, so a replaced object that someone else still holds can no
// longer open chats here. Passing null leaves none installed, and the next notifications() call
// creates the default.
void PushService::setNotifications(std::shared_ptr<LocalNotifications> notifications) {
  QObject::disconnect(m_tapConnection);
  m_notifications = std::move(notifications);
  if (m_notifications) {
    m_tapConnection =
        connect(m_notifications.get(), &LocalNotifications::tapped, this, &PushService::onNotificationTapped);
  }
}

LocalNotifications& PushService::notifications() {
  if (!m_notifications) setNotifications(std::make_shared<FreedesktopNotifications>());
  return *m_notifications;
}

// Does not pass failures on: a failed setup is logged, and m_initialized is set either way. It
// therefore means that setup was attempted, not that notifications work.
QCoro::Task<void> PushService::init() {
  try {
    LocalNotifications& local = notifications();
    try {
      co_await local.initialize();
      log::devLog(QStringLiteral("PushService: local notifications setup complete"));
    } catch (...) {
      log::devLog(QStringLiteral("PushService: local notifications setup failed: ") +
                  errorText(std::current_exception()));
    }
    m_initialized = true;
    log::devLog(QStringLiteral("PushService: initialized successfully"));
  } catch (...) {
    m_initialized = true;
    log::devLog(QStringLiteral("PushService: init failed: ") + errorText(std::current_exception()));
  }
}

// Runs as a slot, and Qt does not support exceptions leaving one, hence the catch.
void PushService::onNotificationTapped(const QString& payload) {
  if (payload.isEmpty()) return;
  try {
    openChat(payload);
  } catch (...) {
    log::devLog(QStringLiteral("PushService: _onNotificationResponse failed: ") + errorText(std::current_exception()));
  }
}

void PushService::openChat(const QString& roomId) {
  if (roomId.isEmpty()) return;
  try {
    // A payload names a chat only when it is a room of the signed-in account.
    if (!m_joined || !m_navigate || !m_joined(roomId)) return;
    m_navigate(
        ui::Navigation::address(QStringLiteral("/chat/:roomId"), QVariantMap{{QStringLiteral("roomId"), roomId}}));
  } catch (...) {
    log::devLog(QStringLiteral("PushService: navigation failed: ") + errorText(std::current_exception()));
  }
}

QCoro::Task<void> PushService::restartReception() { co_return; }

}  // namespace diz::notifications

#include "moc_push_service.cpp"  // NOLINT(bugprone-suspicious-include): moc output
