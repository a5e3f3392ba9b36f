// The screen wake lock against a screen saver of the test's own on a peer-to-peer D-Bus
// connection: Inhibit on acquire with the app and the reason, UnInhibit with the cookie it
// answered on release or when the lock goes, and nothing held where the screen saver fails.

#include "calls/screen_wake_lock.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusServer>
#include <QDBusVirtualObject>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace diz::calls {
namespace {

// org.freedesktop.ScreenSaver as the desktop offers it; `refuse` answers every call with an error.
class FakeScreenSaver : public QDBusVirtualObject {
 public:
  QStringList calls;
  bool refuse = false;

  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != QLatin1String(ScreenWakeLock::kService)) return false;
    if (refuse) {
      connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.NotSupported"), {}));
      return true;
    }
    QStringList arguments;
    for (const QVariant& argument : message.arguments()) arguments << argument.toString();
    calls << message.member() + QLatin1Char('(') + arguments.join(QStringLiteral(", ")) + QLatin1Char(')');
    connection.send(message.member() == QLatin1String("Inhibit") ? message.createReply(QVariant::fromValue(uint(42)))
                                                                 : message.createReply());
    return true;
  }
};

class ScreenWakeLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    server = std::make_unique<QDBusServer>(QStringLiteral("unix:dir=") + dir.path());
    ASSERT_TRUE(server->isConnected());
    QObject::connect(server.get(), &QDBusServer::newConnection, [this](const QDBusConnection& peer) {
      QDBusConnection(peer).registerVirtualObject(QString::fromLatin1(ScreenWakeLock::kPath), &saver);
      peers.append(peer);
    });
    client = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToPeer(server->address(), QStringLiteral("wake-lock-test-%1").arg(++made)));
    ASSERT_TRUE(client->isConnected());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !peers.isEmpty(); }, 10000));
  }
  void TearDown() override {
    if (client) QDBusConnection::disconnectFromPeer(client->name());
  }

  QTemporaryDir dir;
  FakeScreenSaver saver;
  std::unique_ptr<QDBusServer> server;
  QList<QDBusConnection> peers;
  std::unique_ptr<QDBusConnection> client;
  static inline int made = 0;
};

TEST_F(ScreenWakeLockTest, AcquireInhibitsAndReleaseLetsTheCookieGo) {
  ScreenWakeLock lock(*client);
  QSignalSpy changes(&lock, &ScreenWakeLock::heldChanged);
  lock.acquire(QStringLiteral("Anruf"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return lock.held(); }, 10000));
  ASSERT_EQ(saver.calls.size(), 1);
  EXPECT_TRUE(saver.calls.front().startsWith(QStringLiteral("Inhibit("))) << saver.calls.front().toStdString();
  EXPECT_TRUE(saver.calls.front().endsWith(QStringLiteral(", Anruf)"))) << "the reason goes along";
  lock.acquire(QStringLiteral("Anruf"));
  lock.release();
  EXPECT_FALSE(lock.held());
  ASSERT_TRUE(QTest::qWaitFor([&] { return saver.calls.size() == 2; }, 10000));
  EXPECT_EQ(saver.calls.back(), QStringLiteral("UnInhibit(42)")) << "a second acquire while held asks nothing";
}

TEST_F(ScreenWakeLockTest, ALockThatGoesReleasesItsCookie) {
  {
    ScreenWakeLock lock(*client);
    lock.acquire(QStringLiteral("Anruf"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lock.held(); }, 10000));
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return saver.calls.size() == 2; }, 10000));
  EXPECT_EQ(saver.calls.back(), QStringLiteral("UnInhibit(42)"));
}

TEST_F(ScreenWakeLockTest, AReleaseBeforeTheAnswerLetsTheCookieGoWhenItComes) {
  ScreenWakeLock lock(*client);
  lock.acquire(QStringLiteral("Anruf"));
  lock.release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return saver.calls.size() == 2; }, 10000));
  EXPECT_EQ(saver.calls.back(), QStringLiteral("UnInhibit(42)"));
  EXPECT_FALSE(lock.held());
}

TEST_F(ScreenWakeLockTest, AScreenSaverThatRefusesLeavesNothingHeld) {
  saver.refuse = true;
  ScreenWakeLock lock(*client);
  QSignalSpy changes(&lock, &ScreenWakeLock::heldChanged);
  lock.acquire(QStringLiteral("Anruf"));
  // The refusal comes back before the answer to a probe call that follows it on the same
  // connection. The probe is awaited with the event loop running: a blocking call would keep the
  // screen saver, served on this thread, from answering until the call timed out.
  const QDBusPendingCall probe = client->asyncCall(
      QDBusMessage::createMethodCall(QString(), QString::fromLatin1(ScreenWakeLock::kPath),
                                     QString::fromLatin1(ScreenWakeLock::kService), QStringLiteral("Probe")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return probe.isFinished(); }, 10000));
  EXPECT_TRUE(probe.isError());
  EXPECT_EQ(probe.error().name(), QStringLiteral("org.freedesktop.DBus.Error.NotSupported")) << "the saver's refusal";
  QCoreApplication::processEvents();
  EXPECT_FALSE(lock.held());
  EXPECT_TRUE(changes.isEmpty());
}

}  // namespace
}  // namespace diz::calls
