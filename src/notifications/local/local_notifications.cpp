/*
 * Talks to the desktop's notification server over D-Bus and keeps track of what it shows. Two maps
 * must stay in step: m_serverIdOf leads from the app's id to the server's, m_shown from the
 * server's id back to the app's id and payload. show fills both after the server has answered,
 * while cancel and the closed signal clear them. Outgoing calls pass through callServer, which
 * turns a missing bus, an error reply or a timeout into DizError.
 */
#include "notifications/local/local_notifications.h"

#include "base/diz_error.h"

#include <QCoroDBusPendingCall>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QVariantMap>

namespace diz::notifications {

namespace {

QString service() { return QString::fromLatin1(FreedesktopNotifications::kService); }
QString path() { return QString::fromLatin1(FreedesktopNotifications::kPath); }
QString interface() { return QString::fromLatin1(FreedesktopNotifications::kInterface); }

QDBusMessage callOf(const QString& method, const QVariantList& arguments = {}) {
  QDBusMessage message = QDBusMessage::createMethodCall(service(), path(), interface(), method);
  message.setArguments(arguments);
  return message;
}

// The answer of a call, or DizError with what failed.
QCoro::Task<QDBusMessage> callServer(QDBusConnection bus, QDBusMessage message) {
  // Thrown inside the coroutine, so the caller meets it when awaiting the task.
  if (!bus.isConnected()) throw DizError(QStringLiteral("kein Sitzungsbus"));
  QDBusPendingCall pending = bus.asyncCall(message, FreedesktopNotifications::kCallTimeoutMs);
  QDBusMessage reply = co_await pending;
  // A call without an answer within kCallTimeoutMs also ends here, as Qt then delivers an error
  // message instead of a reply.
  if (reply.type() != QDBusMessage::ReplyMessage) {
    throw DizError(QStringLiteral("Benachrichtigungsdienst: ") + reply.errorName() + QStringLiteral(": ") +
                   reply.errorMessage());
  }
  co_return reply;
}

}  // namespace

FreedesktopNotifications::FreedesktopNotifications(QDBusConnection bus, QObject* parent)
    : LocalNotifications(parent), m_bus(std::move(bus)) {}

// Called by both initialize and show, so signals are followed even when show comes first. The flag
// keeps the slots from being connected twice, and stays false without a bus so that a later call
// tries again.
void FreedesktopNotifications::follow() {
  if (m_following || !m_bus.isConnected()) return;
  m_following = true;
  m_bus.connect(service(), path(), interface(), QStringLiteral("NotificationClosed"), this, SLOT(onClosed(uint, uint)));
  m_bus.connect(service(), path(), interface(), QStringLiteral("ActionInvoked"), this, SLOT(onAction(uint, QString)));
}

QCoro::Task<void> FreedesktopNotifications::initialize() {
  follow();
  QDBusMessage message = callOf(QStringLiteral("GetCapabilities"));
  const QDBusMessage reply = co_await callServer(m_bus, message);
  const QStringList capabilities = reply.arguments().value(0).toStringList();
  // Not reached when the call throws; m_bodyMarkup then keeps its value and bodies stay escaped.
  m_bodyMarkup = capabilities.contains(QStringLiteral("body-markup"));
}

QCoro::Task<void> FreedesktopNotifications::show(LocalNotification notification) {
  follow();
  const bool call = notification.channel == kCallsChannel;
  QVariantMap hints;
  // The urgency hint has to travel as a D-Bus byte, hence the uchar; a plain int would be sent as
  // another type.
  hints.insert(QStringLiteral("category"), call ? QStringLiteral("call.incoming") : QStringLiteral("im.received"));
  // Normal for messages, critical for a ringing call.
  hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(call ? 2 : 1)));
  hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("vynora"));
  if (notification.number > 0) hints.insert(QStringLiteral("x-vynora-number"), notification.number);
  // Only the body is escaped; the title goes out as it is.
  const QString body = m_bodyMarkup ? notification.body.toHtmlEscaped() : notification.body;
  // Zero tells the server to open a new notification instead of replacing one.
  const uint replaces = m_serverIdOf.value(notification.id, 0);
  // Order and types follow the Notify signature, so the id must stay a uint. The action list pairs
  // a key with its label, and "default" is the key onAction waits for. The final -1 leaves the
  // expiry time to the server.
  const QVariantList arguments{QStringLiteral("Vynora"),
                               QVariant::fromValue(replaces),
                               QStringLiteral("vynora"),
                               notification.title,
                               body,
                               QStringList{QStringLiteral("default"), QStringLiteral("Öffnen")},
                               hints,
                               -1};
  QDBusMessage message = callOf(QStringLiteral("Notify"), arguments);
  const QDBusMessage reply = co_await callServer(m_bus, message);
  const uint serverId = reply.arguments().value(0).toUInt();
  // The server may answer with a new id. If slot 7 was shown as 12 and the reply says 15, entry 12
  // goes, or shownIds would list 7 twice. With an unchanged id the insert below just overwrites
  // the payload.
  if (replaces != 0 && replaces != serverId) m_shown.remove(replaces);
  m_serverIdOf.insert(notification.id, serverId);
  m_shown.insert(serverId, Shown{notification.id, notification.payload});
}

QCoro::Task<void> FreedesktopNotifications::cancel(int id) {
  const auto found = m_serverIdOf.constFind(id);
  if (found == m_serverIdOf.constEnd()) co_return;
  // Copied out because the remove below invalidates the iterator. Both entries go before the call,
  // so a failing call still leaves the slot free, and the closed signal that follows finds nothing
  // to do.
  const uint serverId = *found;
  m_serverIdOf.remove(id);
  m_shown.remove(serverId);
  const QVariantList arguments{QVariant::fromValue(serverId)};
  QDBusMessage message = callOf(QStringLiteral("CloseNotification"), arguments);
  co_await callServer(m_bus, message);
}

// Always gives a list, possibly empty, in no particular order.
std::optional<QList<int>> FreedesktopNotifications::shownIds() const {
  QList<int> ids;
  for (const Shown& shown : m_shown) ids.append(shown.id);
  return ids;
}

void FreedesktopNotifications::onClosed(uint serverId, uint reason) {
  static_cast<void>(reason);
  const auto found = m_shown.constFind(serverId);
  if (found == m_shown.constEnd()) return;
  // The slot is given up only while it still points at this server id; one that has moved on to a
  // newer notification keeps its mapping.
  if (m_serverIdOf.value(found->id) == serverId) m_serverIdOf.remove(found->id);
  m_shown.erase(found);
}

void FreedesktopNotifications::onAction(uint serverId, const QString& action) {
  if (action != QLatin1String("default")) return;
  const auto found = m_shown.constFind(serverId);
  if (found == m_shown.constEnd()) return;
  // Copied before the signal, since a receiver may cancel or show notifications and thereby change
  // m_shown. The entry itself stays until the notification is closed or replaced.
  const QString payload = found->payload;
  emit tapped(payload);
}

}  // namespace diz::notifications

#include "moc_local_notifications.cpp"  // NOLINT(bugprone-suspicious-include): moc output
