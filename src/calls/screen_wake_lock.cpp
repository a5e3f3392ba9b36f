/*
 * Holds a screen saver inhibition over D-Bus without blocking. acquire() sends the request, the
 * watcher's handler stores the returned cookie, and release() gives that cookie back. Since a
 * release can overtake the answer, the handler compares generation numbers and undoes an
 * inhibition that is no longer wanted.
 */
#include "calls/screen_wake_lock.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>

namespace diz::calls {

namespace {

QDBusMessage screenSaverCall(const char* method) {
  return QDBusMessage::createMethodCall(QString::fromLatin1(ScreenWakeLock::kService),
                                        QString::fromLatin1(ScreenWakeLock::kPath),
                                        QString::fromLatin1(ScreenWakeLock::kService), QString::fromLatin1(method));
}

}  // namespace

ScreenWakeLock::ScreenWakeLock(QDBusConnection bus, QObject* parent) : QObject(parent), m_bus(std::move(bus)) {}

ScreenWakeLock::~ScreenWakeLock() { release(); }

void ScreenWakeLock::acquire(const QString& reason) {
  if (m_wanted) return;
  m_wanted = true;
  if (!m_bus.isConnected()) return;
  // On a bus, only a registered screen saver is asked; a peer connection is the screen saver.
  if (QDBusConnectionInterface* bus = m_bus.interface();
      bus && !bus->isServiceRegistered(QString::fromLatin1(kService)).value()) {
    return;
  }
  QDBusMessage call = screenSaverCall("Inhibit");
  const QString application =
      QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Vynora") : QCoreApplication::applicationName();
  call << application << reason;
  const quint64 generation = ++m_generation;
  auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, generation] {
    watcher->deleteLater();
    const QDBusPendingReply<uint> reply = *watcher;
    // A refused request leaves the cookie empty, so held() stays false and no change is signalled.
    if (reply.isError()) return;
    // Released while the answer was on its way: the lock goes at once.
    if (generation != m_generation || !m_wanted) {
      // For example, acquire() takes number 1 and release() moves on to 2. The answer to 1 then
      // brings a cookie that release() could not know, so it is returned here and never stored.
      QDBusMessage undo = screenSaverCall("UnInhibit");
      undo << reply.value();
      m_bus.asyncCall(undo);
      return;
    }
    m_cookie = reply.value();
    emit heldChanged();
  });
}

void ScreenWakeLock::release() {
  m_wanted = false;
  // Raised even without a cookie: a request may still be under way, and its handler must see that
  // it is outdated.
  ++m_generation;
  if (!m_cookie) return;
  QDBusMessage call = screenSaverCall("UnInhibit");
  call << *m_cookie;
  // Cleared before the signal, so slots read held() as false and a second release() sends nothing.
  m_cookie.reset();
  m_bus.asyncCall(call);
  emit heldChanged();
}

}  // namespace diz::calls

#include "moc_screen_wake_lock.cpp"  // NOLINT(bugprone-suspicious-include): moc output
