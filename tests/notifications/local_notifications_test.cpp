// The local notification service against a notification server of the test's own on a private
// session bus (and against none): the room's slot replacing its last notification, the badge and
// the room's counter with their "neue Nachrichten", a counter that starts again once the user
// dismissed the notification, the two channels' categories and urgency, the rooms in which calls
// ring, escaped texts where the server reads markup, cancelling, the tap that opens a joined
// room's chat only, and a set-up without a server that logs its failure.

#include "notifications/local/local_notifications.h"
#include "backend/storage/preferences_store.h"
#include "base/diz_error.h"
#include "log_capture.h"
#include "notifications/local/push_service.h"
#include "recording_notification_server.h"
#include "run_task.h"
#include "test_text.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace diz::notifications {
namespace {

using diz::testing::LogCapture;
using diz::testing::RecordingNotificationServer;
using diz::testing::runTask;

// Exercises the desktop notifications end to end: a call goes out over D-Bus, and the tests read
// what the recording server received and what the preferences file holds. The first test needs no
// bus and checks only how a room id becomes a slot number; the others share a fixture with a
// temporary preferences file and a server that each test starts itself. A test normally starts the
// server, initializes the client, shows something and then compares the server's list. Whatever
// comes back from the server, such as a dismissal or a tap, arrives through the event loop and has
// to be waited for.
TEST(RoomNotificationId, IsStableInRangeAndZeroForNoRoom) {
  EXPECT_EQ(roomNotificationId(QString()), 0);
  // FNV-1a of the UTF-8 bytes: the same value in every process and run.
  EXPECT_EQ(roomNotificationId(s("a")), static_cast<int>(0xe40c292cu % 100000u));
  EXPECT_EQ(roomNotificationId(s("!raum:example.org")), roomNotificationId(s("!raum:example.org")));
  // Looks for a real collision: 5000 rooms form about 12.5 million pairs, which over 100000 slots
  // makes some 125 shared ones likely, so the loop ends early at the first. Rooms that collide
  // replace each other's notification.
  QHash<int, QString> seen;
  QString first;
  QString second;
  for (int i = 0; i < 5000 && first.isEmpty(); ++i) {
    const QString room = s("!r%1:example.org").arg(i);
    const int id = roomNotificationId(room);
    EXPECT_GE(id, 0);
    EXPECT_LT(id, 100000);
    if (seen.contains(id)) {
      first = seen.value(id);
      second = room;
    }
    seen.insert(id, room);
  }
  ASSERT_FALSE(first.isEmpty()) << "two of 5000 rooms share a slot";
  EXPECT_EQ(roomNotificationId(first), roomNotificationId(second));
}

class LocalNotificationsOnTheBus : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, so nothing is shown on the desktop
    // session of whoever runs the tests.
    if (qEnvironmentVariable("VYNORA_TEST_BUS") != QStringLiteral("empty")) {
      GTEST_SKIP() << "needs the private D-Bus session that its ctest entry starts (dbus-run-session)";
    }
    ASSERT_TRUE(dir.isValid());
    // A real file, so that a second store opened over the same path can stand for another process.
    preferences = std::make_unique<backend::PreferencesStore>(dir.filePath(s("p.json")));
  }
  // Left to each test, because one of them needs a bus on which no server answers.
  void startServer() { ASSERT_TRUE(server.start()); }

  QTemporaryDir dir;
  std::unique_ptr<backend::PreferencesStore> preferences;
  RecordingNotificationServer server;
};

TEST_F(LocalNotificationsOnTheBus, ARoomsMessagesShareItsSlotAndCountUp) {
  startServer();
  FreedesktopNotifications local;
  runTask(local.initialize());
  const QString room = s("!raum:example.org");
  runTask(showMessageNotification(local, *preferences, s("Hallo"), room, s("Anna")));
  runTask(showMessageNotification(local, *preferences, s("Noch da?"), room, s("Anna")));
  runTask(showMessageNotification(local, *preferences, s("Anderswo"), s("!anders:example.org"), s("Ben")));
  ASSERT_EQ(server.notified.size(), 3);
  const auto& first = server.notified.at(0);
  const auto& second = server.notified.at(1);
  EXPECT_EQ(first.appName, s("Vynora"));
  // In the desktop notification protocol a replaced id of 0 asks for a new notification.
  EXPECT_EQ(first.replacesId, 0u);
  EXPECT_EQ(first.summary, s("Anna")) << "the first carries no count";
  EXPECT_EQ(first.body, s("Hallo"));
  EXPECT_EQ(first.hints.value(s("category")).toString(), s("im.received"));
  EXPECT_EQ(first.hints.value(s("urgency")).toInt(), 1);
  EXPECT_TRUE(first.actions.contains(s("default")));
  EXPECT_EQ(second.replacesId, first.id) << "the room's newer notification replaces the older";
  EXPECT_EQ(second.summary, s("Anna · 2 neue Nachrichten"));
  EXPECT_EQ(second.hints.value(s("x-vynora-number")).toInt(), 2) << "the badge";
  EXPECT_EQ(server.notified.at(2).replacesId, 0u);
  EXPECT_EQ(server.notified.at(2).summary, s("Ben"));

  // Reading through a new store shows that the counts reached the file and are not just held in
  // memory.
  const backend::PreferencesStore reread(preferences->filePath());
  // The badge adds up all rooms, 2 + 1 = 3, while the JSON object keeps one count per room id.
  EXPECT_EQ(reread.getInt(kBadgeCountKey), 3);
  const QJsonObject counts = QJsonDocument::fromJson(reread.getString(kRoomCountsKey)->toUtf8()).object();
  EXPECT_EQ(counts.value(room).toInt(), 2);
  EXPECT_EQ(counts.value(s("!anders:example.org")).toInt(), 1);

  // The user dismisses the room's notification: its count starts again at 1.
  server.dismiss(first.id);
  // The dismissal comes back as a signal. Without this wait the next message could still find the
  // old id and replace a notification that is gone.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !local.shownIds()->contains(roomNotificationId(room)); }, 10000));
  runTask(showMessageNotification(local, *preferences, s("Wieder"), room, s("Anna")));
  EXPECT_EQ(server.notified.last().replacesId, 0u);
  EXPECT_EQ(server.notified.last().summary, s("Anna"));
  // Only the room's own count restarted; the badge goes on from 3 to 4.
  EXPECT_EQ(server.notified.last().hints.value(s("x-vynora-number")).toInt(), 4);

  // Cancelling closes it on the server.
  const uint shownId = server.notified.last().id;
  runTask(cancelRoomNotification(local, room));
  EXPECT_EQ(server.closedByClient, QList<uint>{shownId});
  EXPECT_FALSE(local.shownIds()->contains(roomNotificationId(room)));
}

TEST_F(LocalNotificationsOnTheBus, CallsRingOnlyInRoomsThatRing) {
  startServer();
  FreedesktopNotifications local;
  runTask(local.initialize());
  const QString room = s("!anruf:example.org");
  struct Case {
    const char* name;
    // No value removes the key, which is different from a list that lacks the room: the first lets
    // calls ring, the second silences them.
    std::optional<QStringList> ringing;
    bool notified;
  };
  const Case cases[] = {
      {"no list: it rings", std::nullopt, true},
      {"the room rings", QStringList{room}, true},
      {"another room rings", QStringList{s("!anders:example.org")}, false},
  };
  for (const Case& c : cases) {
    // Written by another store over the file (the app's ring rooms publisher).
    backend::PreferencesStore app(preferences->filePath());
    if (c.ringing) {
      app.setStringList(kRingRoomsKey, *c.ringing);
    } else {
      app.remove(kRingRoomsKey);
    }
    // The server's list grows over the cases, so each one is compared with the size just before
    // its call.
    const qsizetype before = server.notified.size();
    runTask(showCallNotification(local, *preferences, s("Anna"), room));
    ASSERT_EQ(server.notified.size(), before + (c.notified ? 1 : 0)) << c.name;
    if (c.notified) {
      EXPECT_EQ(server.notified.last().hints.value(s("category")).toString(), s("call.incoming")) << c.name;
      EXPECT_EQ(server.notified.last().hints.value(s("urgency")).toInt(), 2) << c.name;
      EXPECT_EQ(server.notified.last().body, s("Anna")) << c.name;
    } else {
      // A silenced call raises no error; the trace in the preferences is the only sign of it here,
      // read through a new store because it is checked in the file.
      const QStringList trace = backend::PreferencesStore(preferences->filePath()).getStringList(kPushTraceKey).value();
      ASSERT_FALSE(trace.isEmpty());
      EXPECT_TRUE(trace.last().endsWith(s(" Anruf in ") + room + s(" nicht gemeldet — dort wird nicht geklingelt")))
          << trace.last().toStdString();
    }
  }
  // A call and a message of one room share the slot.
  runTask(showMessageNotification(local, *preferences, s("Verpasst"), room));
  // Two of the three cases were notified, so the message is the third entry and has to replace the
  // second, the last call. The ring list names only another room by now, which does not hold back
  // a message.
  EXPECT_EQ(server.notified.last().replacesId, server.notified.at(server.notified.size() - 2).id);
}

TEST_F(LocalNotificationsOnTheBus, TextsAreEscapedWhereTheServerReadsMarkup) {
  // Added before the server starts and the client initializes, so that the client finds it when it
  // asks for the capabilities.
  server.capabilities.append(s("body-markup"));
  startServer();
  FreedesktopNotifications local;
  runTask(local.initialize());
  runTask(showMessageNotification(local, *preferences, s("<b>fett</b> & <a href=\"x\">"), s("!r:example.org")));
  ASSERT_EQ(server.notified.size(), 1);
  EXPECT_EQ(server.notified.first().body, s("&lt;b&gt;fett&lt;/b&gt; &amp; &lt;a href=&quot;x&quot;&gt;"));

  // Before the capabilities arrived the text is escaped all the same.
  FreedesktopNotifications early;
  // This client was never initialized and cannot know whether markup is read, so it has to escape
  // as if it were.
  runTask(showMessageNotification(early, *preferences, s("<i>früh</i>"), s("!s:example.org")));
  ASSERT_EQ(server.notified.size(), 2);
  EXPECT_EQ(server.notified.last().body, s("&lt;i&gt;früh&lt;/i&gt;"));
}

TEST_F(LocalNotificationsOnTheBus, ATapOpensTheChatOfAJoinedRoomOnly) {
  startServer();
  PushService service;
  service.setNotifications(std::make_shared<FreedesktopNotifications>());
  QStringList opened;
  service.setNavigate([&](const QString& route) { opened.append(route); });
  // The tap handler asks this function about the room in the payload before it navigates.
  service.setJoinedRoom([](const QString& roomId) { return roomId == s("!da:example.org"); });
  runTask(service.init());
  ASSERT_TRUE(service.isInitialized());
  runTask(showMessageNotification(service.notifications(), *preferences, s("Hallo"), s("!da:example.org")));
  runTask(showMessageNotification(service.notifications(), *preferences, s("Fremd"), s("!fremd:example.org")));
  ASSERT_EQ(server.notified.size(), 2);
  // The two signals that must open nothing go first and the valid tap last. D-Bus keeps the order
  // of one sender's signals, so once the route has arrived the other two have been handled as
  // well.
  server.invoke(server.notified.at(1).id);
  server.invoke(server.notified.at(0).id, s("anders"));
  server.invoke(server.notified.at(0).id);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 10000));
  EXPECT_EQ(opened, QStringList{s("/chat/!da:example.org")}) << "only the default action of a joined room";

  // Empty payloads and no session open nothing.
  opened.clear();
  service.onNotificationTapped(QString());
  // With no function to ask, no room counts as joined: the room that opened its chat above now
  // opens nothing.
  service.setJoinedRoom({});
  service.onNotificationTapped(s("!da:example.org"));
  EXPECT_TRUE(opened.isEmpty());
}

TEST_F(LocalNotificationsOnTheBus, WithoutAServerTheSetUpLogsItsFailureAndShowsFail) {
  LogCapture capture;
  PushService service;
  service.setNotifications(std::make_shared<FreedesktopNotifications>());
  // No server was started, so the set-up fails inside init, which logs the error and does not
  // throw it.
  runTask(service.init(), 20000);
  EXPECT_TRUE(service.isInitialized()) << "set whether or not the set-up succeeded";
  const QStringList lines = capture.lines();
  EXPECT_TRUE(lines.filter(s("PushService: local notifications setup failed: ")).size() == 1)
      << lines.join(s("\n")).toStdString();
  // This line is logged after a failed set-up too, so only the failure line tells the two outcomes
  // apart.
  EXPECT_TRUE(lines.filter(s("PushService: initialized successfully")).size() == 1);
  // Unlike init, showing passes the failure on, so a caller has to be ready for the exception.
  EXPECT_THROW(
      runTask(showMessageNotification(service.notifications(), *preferences, s("x"), s("!r:example.org")), 20000),
      diz::DizError);
}

}  // namespace
}  // namespace diz::notifications
