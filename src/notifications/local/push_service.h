#pragma once

#include "notifications/local/local_notifications.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace diz::backend {
class PreferencesStore;
}

namespace diz::notifications {

// The slot of a room's notifications: 0 for no room, else a stable hash of the id's UTF-8 bytes
// (FNV-1a, the same in every process and run) modulo 100000. A room's message and call
// notifications share it, so the newer replaces the older.
int roomNotificationId(const QString& roomId);

inline const QString kBadgeCountKey = QStringLiteral("ntfy_badge_count");
inline const QString kRoomCountsKey = QStringLiteral("diz_notif_room_counts");
inline const QString kRingRoomsKey = QStringLiteral("diz_klingel_raeume");
inline const QString kPushTraceKey = QStringLiteral("diz_notif_vorschau_spur");
constexpr int kPushTraceLines = 20;

// The push trace: "HH:mm:ss text" appended, the newest 20 lines kept. A failing write goes to the
// developer log.
void appendPushTrace(backend::PreferencesStore& preferences, const QString& text);
// The timed line of a text, and several such lines appended in one write.
QString pushTraceLine(const QString& text);
void appendPushTraceLines(backend::PreferencesStore& preferences, const QStringList& timedLines);

// The badge and room counters of the notifications raised while one body is processed: read once
// from the preferences, counted in memory, and merged into the file as it is then under its lock
// (what another worker counted meanwhile is kept).
class NotificationCounters {
 public:
  explicit NotificationCounters(backend::PreferencesStore& preferences);
  // One more message notification of the room; the badge and the room's count it shows.
  std::pair<qint64, qint64> raise(const QString& roomId, const std::optional<QList<int>>& shownIds);
  // Writes what was counted.
  void commit(backend::PreferencesStore& preferences);

 private:
  qint64 m_badgeAtStart = 0;
  qint64 m_raised = 0;
  QHash<QString, qint64> m_countsAtStart;
  QHash<QString, qint64> m_added;
  // Rooms whose notification the user cleared: their count starts again from what this body adds.
  QSet<QString> m_restarted;
};

// Raises or replaces the room's message notification: the badge and the room's counter go up by
// one under the preferences' lock (a counter whose notification the user cleared starts again);
// from the second one on the counter's "n neue Nachrichten" is its title's second line. `title`
// names the sender where known. A failing show throws to the caller.
// With `counters` the counting is left to them (the push worker's bodies).
QCoro::Task<void> showMessageNotification(LocalNotifications& notifications, backend::PreferencesStore& preferences,
                                          QString text, QString roomId, QString title = {},
                                          NotificationCounters* counters = nullptr);
// Raises or replaces the room's call notification, unless the rooms in which calls ring are
// known and this one is not among them (then a trace line and nothing). A failing show throws.
QCoro::Task<void> showCallNotification(LocalNotifications& notifications, backend::PreferencesStore& preferences,
                                       QString callerName, QString roomId);
// Cancels the room's notification; a failure is ignored.
QCoro::Task<void> cancelRoomNotification(LocalNotifications& notifications, QString roomId);

// The app's local notification service: set up once in the start's "Benachrichtigungen" step
// (never longer than the server's call time-out), and a tap on a notification opens its chat.
class PushService : public QObject {
  Q_OBJECT

 public:
  // Opens a route in the app's navigator; empty while there is none.
  using Navigate = std::function<void(const QString& route)>;
  // Whether the room is one the signed-in account has joined; empty: no session.
  using JoinedRoom = std::function<bool(const QString& roomId)>;

  static PushService& instance();
  explicit PushService(QObject* parent = nullptr);

  // The platform's notifications; by default the desktop's server on the session bus.
  void setNotifications(std::shared_ptr<LocalNotifications> notifications);
  LocalNotifications& notifications();
  void setNavigate(Navigate navigate) { m_navigate = std::move(navigate); }
  void setJoinedRoom(JoinedRoom joined) { m_joined = std::move(joined); }

  QCoro::Task<void> init();
  bool isInitialized() const { return m_initialized; }
  void onNotificationTapped(const QString& payload);
  // "/chat/" + the room through the navigator: only for a room the signed-in account has joined.
  void openChat(const QString& roomId);
  // Nothing to restart on this desktop.
  QCoro::Task<void> restartReception();

 private:
  std::shared_ptr<LocalNotifications> m_notifications;
  QMetaObject::Connection m_tapConnection;
  Navigate m_navigate;
  JoinedRoom m_joined;
  bool m_initialized = false;
};

}  // namespace diz::notifications
