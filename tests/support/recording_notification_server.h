// A notification server of the test's own, org.freedesktop.Notifications on the test's private
// session bus over a connection of its own: it records every Notify and CloseNotification as the
// desktop's server would take them, answers with its own ids (a replaced notification keeps its
// id), and emits ActionInvoked and NotificationClosed when the test acts as the user.
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariantMap>

#include <memory>

namespace diz::testing {

class RecordingNotificationServer : public QDBusVirtualObject {
 public:
  static constexpr const char* kService = "org.freedesktop.Notifications";
  static constexpr const char* kPath = "/org/freedesktop/Notifications";

  struct Notified {
    uint id = 0;
    uint replacesId = 0;
    QString appName;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    int expireTimeout = 0;
  };

  // Capabilities it answers; "body-markup" makes clients escape their texts.
  QStringList capabilities{QStringLiteral("body"), QStringLiteral("actions")};
  QList<Notified> notified;
  QList<uint> closedByClient;

  // On the session bus the test runs on; false when there is none or the name is taken.
  bool start() {
    static int made = 0;
    m_bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(
        QDBusConnection::SessionBus, QStringLiteral("recording-notifications-%1").arg(++made)));
    if (!m_bus->isConnected()) return false;
    if (!m_bus->registerVirtualObject(QString::fromLatin1(kPath), this)) return false;
    // An earlier server's connection may still be closing and hold the name for a moment.
    return QTest::qWaitFor([this] { return m_bus->registerService(QString::fromLatin1(kService)); }, 10000);
  }
  // The name goes with the connection: the bus lets it go when the connection closes (asking
  // for it back is a blocking call that may wait for its whole time-out).
  ~RecordingNotificationServer() override {
    if (!m_bus) return;
    m_bus->unregisterObject(QString::fromLatin1(kPath));
    QDBusConnection::disconnectFromBus(m_bus->name());
  }

  // The ids shown now (notified and neither closed by the client nor by the user).
  QList<uint> shown() const { return m_open; }
  // The user clicks the notification: "default" is its body.
  void invoke(uint id, const QString& action = QStringLiteral("default")) {
    emitSignal(QStringLiteral("ActionInvoked"), {QVariant::fromValue(id), action});
  }
  // The user dismisses it (reason 2).
  void dismiss(uint id) {
    m_open.removeAll(id);
    emitSignal(QStringLiteral("NotificationClosed"), {QVariant::fromValue(id), QVariant::fromValue(uint(2))});
  }

  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != QLatin1String(kService)) return false;
    const QVariantList arguments = message.arguments();
    if (message.member() == QLatin1String("GetCapabilities")) {
      connection.send(message.createReply(QVariant(capabilities)));
    } else if (message.member() == QLatin1String("Notify") && arguments.size() == 8) {
      Notified entry;
      entry.appName = arguments.at(0).toString();
      entry.replacesId = arguments.at(1).toUInt();
      entry.summary = arguments.at(3).toString();
      entry.body = arguments.at(4).toString();
      entry.actions = arguments.at(5).toStringList();
      entry.hints = qdbus_cast<QVariantMap>(arguments.at(6));
      entry.expireTimeout = arguments.at(7).toInt();
      entry.id = entry.replacesId != 0 && m_open.contains(entry.replacesId) ? entry.replacesId : ++m_lastId;
      if (!m_open.contains(entry.id)) m_open.append(entry.id);
      notified.append(entry);
      connection.send(message.createReply(QVariant::fromValue(entry.id)));
    } else if (message.member() == QLatin1String("CloseNotification") && arguments.size() == 1) {
      const uint id = arguments.at(0).toUInt();
      closedByClient.append(id);
      m_open.removeAll(id);
      connection.send(message.createReply());
      emitSignal(QStringLiteral("NotificationClosed"), {QVariant::fromValue(id), QVariant::fromValue(uint(3))});
    } else {
      connection.send(
          message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), message.member()));
    }
    return true;
  }

 private:
  void emitSignal(const QString& name, const QVariantList& arguments) {
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kPath), QString::fromLatin1(kService), name);
    signal.setArguments(arguments);
    m_bus->send(signal);
  }

  std::unique_ptr<QDBusConnection> m_bus;
  QList<uint> m_open;
  uint m_lastId = 0;
};

}  // namespace diz::testing
