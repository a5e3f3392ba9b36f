#pragma once

#include <QCoroTask>
#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace diz::notifications {

// The two channels a notification names, with the category and urgency the desktop's
// notification server gets for them.
inline const QString kMessagesChannel = QStringLiteral("vynora_messages");
inline const QString kCallsChannel = QStringLiteral("vynora_calls");

// One notification as the app asks for it: its own id (the room's slot, so a newer one of a room
// replaces the older), the channel, the texts, the badge number and the payload a tap hands back.
struct LocalNotification {
  int id = 0;
  QString channel = kMessagesChannel;
  QString title;
  QString body;
  int number = 0;
  QString payload;
};

// The platform's local notifications as the app uses them: set up, show, cancel, list the shown.
// A failing set-up or show throws DizError; a tap on a shown notification signals its payload.
class LocalNotifications : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~LocalNotifications() override = default;

  virtual QCoro::Task<void> initialize() = 0;
  virtual QCoro::Task<void> show(LocalNotification notification) = 0;
  virtual QCoro::Task<void> cancel(int id) = 0;
  // The ids of the notifications shown now; none when the platform cannot tell.
  virtual std::optional<QList<int>> shownIds() const = 0;

 signals:
  void tapped(const QString& payload);
};

// The desktop's notification server, org.freedesktop.Notifications on the session bus: Notify
// with the slot's last server id as replaces_id, the channel as category and urgency, the
// "default" action as the tap; NotificationClosed keeps the list of shown notifications. Texts
// are plain: where the server reads markup in the body they are escaped. Without such a server
// the set-up and every show fail.
class FreedesktopNotifications : public LocalNotifications {
  Q_OBJECT

 public:
  static constexpr const char* kService = "org.freedesktop.Notifications";
  static constexpr const char* kPath = "/org/freedesktop/Notifications";
  static constexpr const char* kInterface = "org.freedesktop.Notifications";
  // How long a call to the server may take before it counts as failed.
  static constexpr int kCallTimeoutMs = 5000;

  explicit FreedesktopNotifications(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

  QCoro::Task<void> initialize() override;
  QCoro::Task<void> show(LocalNotification notification) override;
  QCoro::Task<void> cancel(int id) override;
  std::optional<QList<int>> shownIds() const override;

 private slots:
  void onClosed(uint serverId, uint reason);
  void onAction(uint serverId, const QString& action);

 private:
  void follow();

  QDBusConnection m_bus;
  bool m_following = false;
  // Escaped until the server's capabilities say it shows the body as plain text: a server that
  // reads markup must never get a member's text unescaped, not even before it was asked.
  bool m_bodyMarkup = true;
  // The app's id → the server's id of the notification shown in that slot.
  QHash<int, uint> m_serverIdOf;
  // The server's id → the app's id and the payload.
  struct Shown {
    int id = 0;
    QString payload;
  };
  QHash<uint, Shown> m_shown;
};

}  // namespace diz::notifications
