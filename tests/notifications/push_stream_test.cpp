// The push worker and the background catch-up against the fake home server with its push server
// under "/ntfy", over real HTTP on loopback: the held stream and the catch-up poll, pushes that
// come by several roads notified once, a silent stream replaced and caught up at the next tick,
// refusals recorded, the short visit in its host, and the catch-up task over two runs.

#include "fake_homeserver.h"
#include "log_capture.h"
#include "notifications/local/push_service.h"
#include "notifications/push/background_workers.h"
#include "push_server.h"
#include "push_worker_fixture.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <QSignalSpy>

namespace diz::notifications::push {
namespace {

using diz::testing::LogCapture;
using diz::testing::runTask;
using testing::PushWorkerFixture;

// Common ground for the tests here: a running fake home server, an HTTP client and a preferences
// file. A test sets up the stored settings first and then builds a service or host, whose work
// shows in the server's request list and in the notifications.
class PushStream : public PushWorkerFixture {
 protected:
  void SetUp() override {
    PushWorkerFixture::SetUp();
    homeServer = QUrl(QString::fromStdString(server.baseUrl()));
    http = std::make_shared<shared::HttpClient>(QSslConfiguration::defaultConfiguration());
    // The pushes carry their event, which the worker reads itself: no wait for the app's cache.
    preferences->setString(kOwnUserIdKey, s("@ich:fake.test"));
    // The session id "sess" is the one publish() puts into each push; the two must stay the same
    // for a push to name a stored session.
    runTask(secure->write(kSessionsSecureKey, s(R"({"sess":{"pickle":"P"}})")));
  }
  // Writes through a store of its own on the shared file. Tests call it before the service
  // connects or the host starts, since without a topic no request goes out.
  void storeTopic() {
    backend::PreferencesStore(preferences->filePath()).setString(kTopicKey, QString::fromLatin1(kTopic));
  }
  // Sends one push through the push server. The plaintext is registered under its cipher, "$eins"
  // giving "C-$eins", before the publish, because a held stream may deliver the push at once.
  // Publishing the same event id again reuses that cipher and replaces its text.
  std::string publish(const char* eventId, const char* text, const char* room = "!raum:fake.test") {
    const QString cipher = s("C-") + QString::fromUtf8(eventId);
    decrypted.insert(cipher, QString::fromStdString(
                                 nlohmann::json{{"type", "m.room.message"}, {"content", {{"body", text}}}}.dump()));
    return server.push().publish(kTopic, nlohmann::json{{"event_id", eventId},
                                                        {"room_id", room},
                                                        {"ciphertext", cipher.toStdString()},
                                                        {"session_id", "sess"}}
                                             .dump());
  }
  // Runs the event loop until at least count notifications are there, or for 20 s of real time.
  // More than count also passes, so a test that rules out extras has to compare the list itself
  // afterwards.
  bool waitShown(qsizetype count) {
    return QTest::qWaitFor([&] { return notifications->shown.size() >= count; }, 20000);
  }
  std::vector<std::string> targets() { return server.requestTargets("GET", "/ntfy/"); }

  diz::testing::FakeHomeserver server{diz::testing::FakeHomeserverOptions{false, "fake.test"}};
};

// Both roads have to give up early: connecting finishes without leaving the service in its
// connecting state, and polling reports zero, with no request reaching the server.
TEST_F(PushStream, WithoutATopicNothingIsAsked) {
  NtfyService service(parts(), {});
  runTask(service.connectStream());
  EXPECT_EQ(runTask(service.poll()), 0);
  EXPECT_FALSE(service.connecting());
  EXPECT_EQ(server.requestCount("GET", "/ntfy/"), 0);
}

TEST_F(PushStream, PushesBySeveralRoadsAreNotifiedOnce) {
  storeTopic();
  NtfyService service(parts(), {});
  QSignalSpy processed(&service, &NtfyService::bodyProcessed);
  // The activity is checked right afterwards without a wait, so this task has to end only once the
  // stream has shown a sign of life.
  runTask(service.connectStream(), 30000);
  ASSERT_TRUE(service.lastStreamActivity().has_value());
  ASSERT_EQ(targets().size(), 1u);
  EXPECT_EQ(targets().front(), std::string("/ntfy/") + kTopic + "/json?since=10m")
      << "no last id: the last ten minutes";

  publish("$eins", "Hallo");
  ASSERT_TRUE(waitShown(1));
  EXPECT_EQ(notifications->shown.first().body, s("Hallo"));
  // The gateway sends the same event again; a poll from the start brings both pushes.
  publish("$eins", "Hallo");
  // With the last id gone the next poll asks from the start again and receives pushes that were
  // already shown. Only the list of handled event ids can then hold back a second notification.
  backend::PreferencesStore(preferences->filePath()).remove(kLastMessageIdKey);
  // The result counts what was newly notified, not what was fetched, so repeats give 0.
  EXPECT_EQ(runTask(service.poll(), 30000), 0);
  // And the background task's handled list knows it too.
  publish("$zwei", "Noch was");
  // The stream has to notify this one first. If the poll ran earlier it could be the one to report
  // it, and its count would no longer be 0.
  ASSERT_TRUE(waitShown(2));
  EXPECT_EQ(runTask(service.poll(), 30000), 0);
  // Every body has been through: the three stream lines and the two polls' answers.
  ASSERT_TRUE(QTest::qWaitFor([&] { return processed.count() >= 5; }, 20000));
  // This comparison means something only after the five bodies above were processed: checked
  // earlier, a duplicate still on its way would go unnoticed.
  EXPECT_EQ(notifications->bodies(), (QStringList{s("Hallo"), s("Noch was")}));
  EXPECT_EQ(handled(), (QStringList{s("$eins"), s("$zwei")}));
  const std::vector<std::string> asked = targets();
  // The last request is the second poll. It has to carry the id the stream had stored, and the
  // stored id must still be the same after it.
  EXPECT_EQ(asked.back(),
            std::string("/ntfy/") + kTopic + "/json?poll=1&since=" +
                backend::PreferencesStore(preferences->filePath()).getString(kLastMessageIdKey)->toStdString());
}

TEST_F(PushStream, ASilentStreamIsReplacedAndCaughtUpQuietly) {
  storeTopic();
  // The host ticks every 30 s of the test clock, which moves only through runFor(). The qWaitFor
  // calls run on real time and let the network traffic catch up with it.
  ForegroundServiceHost host(clock.asClock(), std::chrono::seconds(30));
  host.start([this](ForegroundServiceHost& started) { return startCallback(parts(), started); });
  NtfyService& service = *host.handler();
  ASSERT_TRUE(QTest::qWaitFor([&] { return service.lastStreamActivity().has_value(); }, 20000));
  EXPECT_EQ(host.statusText(), s("Verbunden"));
  // The first tick catches up (never done before) and finds nothing.
  clock.runFor(std::chrono::seconds(30));
  // This catch-up must be finished before the next message is published. Otherwise it could fetch
  // that message itself, and nothing would be shown about the replaced stream.
  ASSERT_TRUE(QTest::qWaitFor([&] { return service.pollsFinished() == 1; }, 20000));

  server.push().setSilent(true);
  publish("$still", "Verpasst");
  // A copy, not a reference into the service: a line on the new stream moves the service's own
  // time, while this mark has to stay at the old stream's last line.
  const QDateTime lastLine = *service.lastStreamActivity();
  // Nothing at all for 90 s, not even a keep-alive: the next tick replaces the stream and polls.
  LogCapture capture;
  // The tick that decides to reconnect starts connecting at once.
  while (!service.connecting() && lastLine.secsTo(clock.now()) < 200) clock.runFor(std::chrono::seconds(30));
  // With ticks 30 s apart, a last line that falls on a tick gives steps of 30, 60 and 90, and the
  // loop ends at 90. A line between two ticks gives a value above 90 but below 120. The limit of
  // 200 in the loop ends it if no reconnect comes.
  const qint64 silentFor = lastLine.secsTo(clock.now());
  EXPECT_GE(silentFor, 90);
  EXPECT_LT(silentFor, 120) << "replaced at the first tick after 90 s";
  ASSERT_TRUE(waitShown(1));
  EXPECT_EQ(notifications->shown.first().body, s("Verpasst"));
  // The first connection counts too, so 2 means the original stream and one replacement, in line
  // with the two streams the server saw opened.
  EXPECT_TRUE(QTest::qWaitFor([&] { return service.reconnectCount() == 2; }, 20000));
  EXPECT_EQ(server.push().streamsOpened(), 2);
  EXPECT_EQ(service.missedTotal(), 0) << "a catch-up after a reconnect counts nothing as missed";
  EXPECT_TRUE(capture.linesStartingWith(s("NtfyService: Nachlese fand")).isEmpty());

  // The new stream carries again.
  server.push().setSilent(false);
  // Published after the silence is lifted, so that it can arrive on the replacement stream. The
  // clock stands still here, so no further tick can fetch it by a poll.
  publish("$neu", "Wieder da");
  ASSERT_TRUE(waitShown(2));
  EXPECT_EQ(handled(), (QStringList{s("$still"), s("$neu")}));
}

// The opposite of the silent stream: lines keep coming, so the service has no ground to reconnect,
// and the loss can be found only by the regular catch-up.
TEST_F(PushStream, ARegularCatchUpCountsWhatTheStreamMissed) {
  storeTopic();
  // Keep-alive lines flow, but the messages get lost on the way.
  server.push().setKeepaliveInterval(std::chrono::milliseconds(20));
  // Drops messages on the stream while polls still return them; that difference is what the
  // service counts as missed.
  server.push().setDropping(true);
  ForegroundServiceHost host(clock.asClock(), std::chrono::seconds(30));
  host.start([this](ForegroundServiceHost& started) { return startCallback(parts(), started); });
  NtfyService& service = *host.handler();
  ASSERT_TRUE(QTest::qWaitFor([&] { return service.lastStreamActivity().has_value(); }, 20000));
  // The first catch-up at the first tick finds nothing yet.
  clock.runFor(std::chrono::seconds(30));
  ASSERT_TRUE(QTest::qWaitFor([&] { return service.pollsFinished() == 1; }, 20000));
  // Published after the first catch-up has finished, so the three stay unseen until the next one,
  // which is due 300 s later.
  for (const char* id : {"$m1", "$m2", "$m3"}) publish(id, "Nachlese");
  LogCapture capture;
  // Ten ticks while the stream's keep-alives keep it alive; the tenth lies 300 s after the catch-up.
  for (int tick = 0; tick < 10; ++tick) {
    // One tick per turn, then a wait until a keep-alive has been stamped with the new time. Moving
    // the clock ten ticks in one go would outrun the real keep-alives, and the stream would look
    // silent after 90 s and be replaced.
    clock.runFor(std::chrono::seconds(30));
    const QDateTime now = clock.now();
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.lastStreamActivity() == now; }, 20000)) << tick;
  }
  ASSERT_TRUE(waitShown(3));
  ASSERT_TRUE(QTest::qWaitFor([&] { return service.missedTotal() == 3; }, 20000));
  // Still the first stream, which shows that the messages came from the regular catch-up and not
  // from one after a reconnect.
  EXPECT_EQ(server.push().streamsOpened(), 1);
  EXPECT_EQ(capture
                .linesStartingWith(s("NtfyService: Nachlese fand 3 Meldung(en), die der Strom verpasst hat "
                                     "(gesamt: 3, Neuaufbauten: 1)"))
                .size(),
            1)
      << capture.lines().join(s("\n")).toStdString();
  // The warning comes once for the whole catch-up, not once for each of the three messages.
  EXPECT_EQ(capture.linesStartingWith(s("NtfyService: ACHTUNG — die gehaltene Verbindung trägt")).size(), 1);
}

// Three requests in a row: a refused stream, a refused poll and a poll that gets through. Each
// failNext() covers one request, so the last poll meets the normal server.
TEST_F(PushStream, RefusalsAreRecordedAndASuccessfulPollClearsThem) {
  storeTopic();
  NtfyService service(parts(), {});
  LogCapture capture;
  server.failNext("/ntfy/", 403, R"({"code":40301,"http":403,"error":"forbidden"})");
  runTask(service.connectStream(), 30000);
  EXPECT_FALSE(service.lastStreamActivity().has_value());
  EXPECT_EQ(capture.linesStartingWith(s("NtfyService: Strom abgelehnt (HTTP 403)")).size(), 1)
      << capture.lines().join(s("\n")).toStdString();
  // Read through a fresh store on the same file. The entry has the form time|status, for example
  // an ISO time followed by "|403"; the checks below take it apart at the bar.
  const QString refusal =
      backend::PreferencesStore(preferences->filePath()).getString(kLastPollErrorKey).value_or(QString());
  EXPECT_TRUE(refusal.endsWith(s("|403"))) << refusal.toStdString();
  EXPECT_TRUE(QDateTime::fromString(refusal.section(QLatin1Char('|'), 0, 0), Qt::ISODate).isValid());

  server.failNext("/ntfy/", 500, R"({"error":"kaputt"})");
  // A refused poll also returns 0, the same as one that found nothing. Only the trace and the
  // stored error tell the two apart.
  EXPECT_EQ(runTask(service.poll(), 30000), 0);
  EXPECT_TRUE(trace().last().endsWith(s(" Abruf abgelehnt: HTTP 500"))) << trace().last().toStdString();
  EXPECT_TRUE(backend::PreferencesStore(preferences->filePath()).getString(kLastPollErrorKey)->endsWith(s("|500")));
  EXPECT_EQ(runTask(service.poll(), 30000), 0);
  // The key has to be gone, not merely empty, after a poll that succeeded, even though that poll
  // notified nothing.
  EXPECT_FALSE(backend::PreferencesStore(preferences->filePath()).contains(kLastPollErrorKey));
}

TEST_F(PushStream, AStreamTheServerClosesCountsAsGone) {
  storeTopic();
  ForegroundServiceHost host(clock.asClock(), std::chrono::seconds(30));
  host.start([this](ForegroundServiceHost& started) { return startCallback(parts(), started); });
  NtfyService& service = *host.handler();
  ASSERT_TRUE(QTest::qWaitFor([&] { return service.lastStreamActivity().has_value(); }, 20000));
  LogCapture capture;
  server.push().closeStreams();
  // When the server ends the stream, the activity time is reset to no value instead of keeping the
  // last one. That lets the tests use has_value() as the sign for a standing connection.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !service.lastStreamActivity().has_value(); }, 20000));
  EXPECT_EQ(host.statusText(), s("Nicht verbunden — versuche erneut"));
  EXPECT_EQ(capture.linesStartingWith(s("NtfyService: Strom beendet")).size(), 1);
  // The next tick connects again.
  clock.runFor(std::chrono::seconds(30));
  // A single tick is enough here: a stream known to be gone is reopened without the 90 s wait that
  // applies to a silent one.
  EXPECT_TRUE(QTest::qWaitFor([&] { return service.lastStreamActivity().has_value(); }, 20000));
  EXPECT_EQ(host.statusText(), s("Verbunden"));
}

// Runs the start decision through its cases. A short visit is chosen only if the route is "fcm"
// and the hold is off; both other combinations in the table start with the held connection.
TEST_F(PushStream, TheShortVisit) {
  storeTopic();
  struct Case {
    const char* name;
    // True stores "fcm" as the push route; false removes the key, which stands for this service's
    // own route.
    bool fcm;
    bool hold;
    // A wake-up during the visit; the hold switched on meanwhile.
    bool wake;
    bool holdLater;
    DizDienstArt startMode;
    // Whether the host is expected to end by itself. "held meanwhile" starts as a short visit and
    // still has false here, because it goes over to the held connection.
    bool stops;
  };
  const Case cases[] = {
      {"another route, not held", true, false, false, false, DizDienstArt::kurzbesuch, true},
      {"held", true, true, false, false, DizDienstArt::dauerverbindung, false},
      {"this route", false, false, false, false, DizDienstArt::dauerverbindung, false},
      {"a wake-up polls again", true, false, true, false, DizDienstArt::kurzbesuch, true},
      {"held meanwhile", true, false, false, true, DizDienstArt::kurzbesuch, false},
  };
  for (const Case& c : cases) {
    backend::PreferencesStore app(preferences->filePath());
    c.fcm ? app.setString(kPushRouteKey, s("fcm")) : app.remove(kPushRouteKey);
    app.setBool(kHoldServiceKey, c.hold);
    // The cases share one preferences file. Clearing the trace lets polls() start from 0 in each
    // turn.
    app.remove(kPushTraceKey);
    const auto polls = [&] { return trace().filter(s("Kurzbesuch: Abruf fertig, 0 gemeldet")).size(); };
    // The server's request list keeps growing over the cases, so requests are counted from this
    // mark: asked + 1 is the visit's first poll, asked + 2 the one after the wake-up.
    const std::size_t asked = targets().size();
    ForegroundServiceHost host(clock.asClock(), std::chrono::seconds(30));
    bool stopped = false;
    QObject::connect(&host, &ForegroundServiceHost::stopped, [&] { stopped = true; });
    host.start([this](ForegroundServiceHost& started) { return startCallback(parts(), started); });
    NtfyService* service = host.handler();
    EXPECT_EQ(service->mode(), c.startMode) << c.name;
    if (c.startMode == DizDienstArt::kurzbesuch) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return targets().size() == asked + 1; }, 20000)) << c.name;
      // Polled: the 3 s pause is set.
      ASSERT_TRUE(QTest::qWaitFor([&] { return polls() == 1; }, 20000)) << c.name;
      if (c.wake) {
        // The wake word asks for one more poll. The other string is not the wake word, and the
        // counts below expect two polls in total.
        host.sendData(kWakeData);
        host.sendData(s("anderes"));
      }
      // Switched on after the poll but before the pause runs out. The visit therefore has to read
      // the setting again at its end; the value from its start would make it stop.
      if (c.holdLater) app.setBool(kHoldServiceKey, true);
      // The 3 s after the last poll (ticks come every 30 s).
      clock.runFor(std::chrono::seconds(3));
      // The second poll sets a new pause of 3 s, so the clock must move once more, and only after
      // that poll has been traced as finished.
      if (c.wake) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return targets().size() == asked + 2; }, 20000)) << c.name;
        ASSERT_TRUE(QTest::qWaitFor([&] { return polls() == 2; }, 20000)) << c.name;
        clock.runFor(std::chrono::seconds(3));
      }
    }
    if (c.stops) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return stopped; }, 20000)) << c.name << trace().join(s("\n")).toStdString();
      EXPECT_FALSE(host.isRunning()) << c.name;
      // The reason given is that the messages were fetched, as opposed to the time limit that ends
      // a visit whose poll hangs.
      EXPECT_TRUE(trace().last().contains(s("Kurzbesuch: beendet (abgeholt, "))) << trace().last().toStdString();
    } else {
      ASSERT_TRUE(QTest::qWaitFor([&] { return service->lastStreamActivity().has_value(); }, 20000)) << c.name;
      // Holds for cases that started this way and also for the short visit that was turned into a
      // held connection.
      EXPECT_EQ(service->mode(), DizDienstArt::dauerverbindung) << c.name;
      EXPECT_TRUE(host.isRunning()) << c.name;
    }
    host.destroy(false);
  }
}

// Covers the upper limit of a visit: a hanging poll never reaches the 3 s pause, so only the tick
// can end it.
TEST_F(PushStream, AShortVisitEndsAtTheFirstTickAfter120Seconds) {
  storeTopic();
  backend::PreferencesStore(preferences->filePath()).setString(kPushRouteKey, s("fcm"));
  // A poll that never answers keeps the visit running.
  server.stallNext("/ntfy/", std::chrono::seconds(200));
  ForegroundServiceHost host(clock.asClock(), std::chrono::seconds(30));
  bool stopped = false;
  QObject::connect(&host, &ForegroundServiceHost::stopped, [&] { stopped = true; });
  host.start([this](ForegroundServiceHost& started) { return startCallback(parts(), started); });
  // The request must be at the server before the clock moves, so that the time passes while the
  // poll is really hanging.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount("GET", "/ntfy/") == 1; }, 20000));
  // Ticks at 30, 60 and 90 s leave the visit running. The next one comes at exactly 120 s and
  // already ends it, hence the 120000 ms in the trace.
  clock.runFor(std::chrono::seconds(90));
  EXPECT_FALSE(stopped);
  clock.runFor(std::chrono::seconds(30));
  ASSERT_TRUE(QTest::qWaitFor([&] { return stopped; }, 20000));
  EXPECT_TRUE(trace().last().contains(s("Kurzbesuch: beendet (Höchstdauer erreicht, 120000 ms)")))
      << trace().last().toStdString();
}

}  // namespace
}  // namespace diz::notifications::push

namespace diz::notifications::push {
namespace {

// The catch-up task against the home server: two accounts and their rooms made over its API.
class BackgroundCatchUp : public PushStream {
 protected:
  struct User {
    std::string id;
    std::string token;
  };
  // A blocking request with a client of its own. Without a user no Authorization header is sent,
  // as registration needs. "PUT" is the one method told apart; any other name goes out as POST.
  // The result is empty if no connection came about, which is why callers test it before the
  // status.
  httplib::Result call(const User* user, const std::string& method, const std::string& path,
                       const nlohmann::json& body = nlohmann::json::object()) {
    httplib::Client client("127.0.0.1", server.port());
    httplib::Headers headers;
    if (user) headers.emplace("Authorization", "Bearer " + user->token);
    if (method == "PUT") return client.Put(path, headers, body.dump(), "application/json");
    return client.Post(path, headers, body.dump(), "application/json");
  }
  // The dummy login stage lets registration finish in one request, whose answer already holds the
  // user id and the access token.
  User signUp(const std::string& name) {
    const httplib::Result answer =
        call(nullptr, "POST", "/_matrix/client/v3/register",
             {{"username", name}, {"password", "geheim"}, {"auth", {{"type", "m.login.dummy"}}}});
    EXPECT_TRUE(answer && answer->status == 200);
    const nlohmann::json json = nlohmann::json::parse(answer->body);
    return {json.value("user_id", ""), json.value("access_token", "")};
  }
  std::string createRoom(const User& user, const nlohmann::json& body) {
    const httplib::Result answer = call(&user, "POST", "/_matrix/client/v3/createRoom", body);
    EXPECT_TRUE(answer && answer->status == 200);
    return nlohmann::json::parse(answer->body).value("room_id", "");
  }
  void join(const User& user, const std::string& roomId) {
    const httplib::Result answer = call(&user, "POST", "/_matrix/client/v3/join/" + escape(roomId));
    EXPECT_TRUE(answer && answer->status == 200);
  }
  // The counter makes a new transaction id for each event, "t1", "t2" and so on. In the Matrix
  // protocol a repeated id from the same client marks a resend, so a reused one could yield the
  // earlier event instead of a new one.
  std::string send(const User& user, const std::string& roomId, const nlohmann::json& content,
                   const std::string& type = "m.room.message") {
    const httplib::Result answer =
        call(&user, "PUT",
             "/_matrix/client/v3/rooms/" + escape(roomId) + "/send/" + type + "/t" + std::to_string(++m_txn), content);
    EXPECT_TRUE(answer && answer->status == 200);
    return nlohmann::json::parse(answer->body).value("event_id", "");
  }
  // Room ids contain characters that must not stand raw in a path segment: "!raum:fake.test"
  // becomes "%21raum%3Afake.test".
  static std::string escape(const std::string& id) {
    return QUrl::toPercentEncoding(QString::fromStdString(id)).toStdString();
  }
  static nlohmann::json text(const std::string& body) { return {{"msgtype", "m.text"}, {"body", body}}; }

  // Each call builds a new factory, as if the task started afresh. What carries over between runs
  // lies in the preferences file and the secure store. The notifications object is shared as well,
  // so shown adds up over the runs of a test.
  BackgroundWorkerFactory factory() {
    BackgroundWorkerFactory made;
    made.preferencesFile = preferences->filePath();
    made.secureStore = secure;
    made.homeServer = homeServer;
    made.newHttpClient = [this] { return http; };
    made.newNotifications = [this] { return notifications; };
    made.clock = clock.asClock();
    return made;
  }

  int m_txn = 0;
};

TEST_F(BackgroundCatchUp, TwoRunsNotifyWhatIsNewByTheSendersNameAndRoomKind) {
  // On a server named fake.test this account becomes @ich:fake.test, the own user id that SetUp()
  // stored.
  const User me = signUp("ich");
  const User anna = signUp("anna");
  const User ben = signUp("ben");
  // Only anna gets a display name; ben stays without one so that the fallback to the localpart is
  // covered too.
  ASSERT_TRUE(
      call(&anna, "PUT", "/_matrix/client/v3/profile/" + anna.id + "/displayname", {{"displayname", "Anna A."}}));
  const std::string direct = createRoom(anna, {{"invite", {me.id}}, {"is_direct", true}});
  join(me, direct);
  const std::string group = createRoom(ben, {{"preset", "public_chat"}});
  join(me, group);
  const std::string status = createRoom(anna, {{"preset", "public_chat"}});
  join(me, status);
  // Left by the app at sign-in: the user, and the token still under its older preference.
  {
    backend::PreferencesStore app(preferences->filePath());
    app.setString(kBackgroundUserKey, QString::fromStdString(me.id));
    app.setString(kBackgroundTokenKey, QString::fromStdString(me.token));
    // Marks this room as a feed. Messages there are treated differently from those in the other
    // rooms: they notify only when they mention the user.
    app.setStringList(kFeedRoomsKey, {QString::fromStdString(status)});
  }
  // Sent before the first run, so it lies behind the position that run stores and must not turn up
  // later.
  send(anna, direct, text("Vor dem ersten Lauf"));

  LogCapture capture;
  EXPECT_TRUE(runTask(factory().runBackgroundTask(), 30000));
  EXPECT_TRUE(notifications->shown.isEmpty()) << "the first run only fixes the position";
  // The token has to arrive in the secure store and vanish from the preferences; checking only one
  // side would miss a copy left behind.
  EXPECT_EQ(runTask(secure->read(kBackgroundTokenSecureKey)), QString::fromStdString(me.token));
  EXPECT_FALSE(backend::PreferencesStore(preferences->filePath()).contains(kBackgroundTokenKey));
  EXPECT_EQ(capture.linesStartingWith(s("BackgroundSync: Token in den Schlüsselbund gewandert")).size(), 1);
  const QString firstSince = backend::PreferencesStore(preferences->filePath()).getString(kBackgroundSinceKey).value();

  const std::string hallo = send(anna, direct, text("Hallo"));
  // Of the seven events sent here, three may notify: "Hallo", the image and the feed post with the
  // mention. The own message, the one already handled, the plain feed post and the topic change
  // stay quiet.
  send(me, direct, text("Meine eigene"));
  send(ben, group, {{"msgtype", "m.image"}, {"body", "bild.png"}, {"url", "mxc://fake.test/x"}});
  const std::string known = send(ben, group, text("Schon gemeldet"));
  send(anna, status, text("Ein Beitrag"));
  send(anna, status, {{"msgtype", "m.text"}, {"body", "Für dich"}, {"m.mentions", {{"user_ids", {me.id}}}}});
  send(ben, group, {{"topic", "egal"}}, "m.room.topic");
  // Notified by the push worker already.
  backend::PreferencesStore(preferences->filePath()).setStringList(kHandledIdsKey, {QString::fromStdString(known)});

  EXPECT_TRUE(runTask(factory().runBackgroundTask(), 30000));
  // Room by room in the answer's order, which the server chooses.
  QMap<QString, QString> seen;
  // Keyed by the payload, which is the room id, so the order of rooms does not matter. A second
  // notification for one room would overwrite the first here; the size check below catches that.
  for (const LocalNotification& n : notifications->shown) seen.insert(n.payload, n.title + s(": ") + n.body);
  EXPECT_EQ(seen, (QMap<QString, QString>{{QString::fromStdString(direct), s("Anna A.: Hallo")},
                                          {QString::fromStdString(group), s("ben: Bild")},
                                          {QString::fromStdString(status), s("Anna A.: Für dich")}}))
      << "the localpart for a sender without a name";
  ASSERT_EQ(notifications->shown.size(), 3);
  EXPECT_EQ(notifications->shown.at(1).id, notifications->shown.at(0).id + 1) << "ids count up within a run";
  EXPECT_EQ(notifications->shown.at(2).id, notifications->shown.at(0).id + 2);
  const QStringList handledNow = handled();
  EXPECT_TRUE(handledNow.contains(QString::fromStdString(hallo)));
  // Four ids: the one stored beforehand plus the three just notified. The events that were passed
  // over are not added.
  EXPECT_EQ(handledNow.size(), 4);
  // The position has to move on with the run, or the next one would be given the same events
  // again.
  EXPECT_NE(backend::PreferencesStore(preferences->filePath()).getString(kBackgroundSinceKey), firstSince);
  const std::vector<std::string> syncs = server.requestTargets("GET", "/_matrix/client/v3/sync");
  // One sync for each run. The last entry is the second run's: it must not make the user appear
  // online and must not wait at the server for new events.
  ASSERT_EQ(syncs.size(), 2u);
  EXPECT_NE(syncs.back().find("set_presence=offline"), std::string::npos);
  EXPECT_NE(syncs.back().find("timeout=0"), std::string::npos);

  // A third run with the feed switched off and the preview mode "none".
  backend::PreferencesStore(preferences->filePath()).setBool(kFeedNotificationsKey, false);
  backend::PreferencesStore(preferences->filePath()).setString(kPreviewModeKey, s("none"));
  // Mentions the user just like the earlier post, but with the feed switched off even that must
  // not notify.
  send(anna, status, {{"msgtype", "m.text"}, {"body", "Nochmal für dich"}, {"m.mentions", {{"user_ids", {me.id}}}}});
  send(ben, group, text("Geheim"));
  EXPECT_TRUE(runTask(factory().runBackgroundTask(), 30000));
  // Three from the second run and one for ben's message; the feed post adds nothing.
  ASSERT_EQ(notifications->shown.size(), 4);
  EXPECT_EQ(notifications->shown.last().title + s(": ") + notifications->shown.last().body, s("Vynora: Neue Nachricht"))
      << "\"Nichts\" shows neither who wrote nor what";
}

// Goes from nothing stored, to a user without a token, to a user with a wrong token. The first two
// must end before any request; the third makes exactly one.
TEST_F(BackgroundCatchUp, WithoutTokenOrUserNothingIsAsked) {
  EXPECT_TRUE(runTask(factory().runBackgroundTask(), 30000)) << "success is reported whatever happened";
  backend::PreferencesStore(preferences->filePath()).setString(kBackgroundUserKey, s("@ich:fake.test"));
  EXPECT_TRUE(runTask(factory().runBackgroundTask(), 30000));
  EXPECT_EQ(server.requestCount("GET", "/_matrix/client/v3/sync"), 0);
  // A refused token ends the run without a position.
  runTask(secure->write(kBackgroundTokenSecureKey, s("falsch")));
  EXPECT_TRUE(runTask(factory().runBackgroundTask(), 30000));
  EXPECT_EQ(server.requestCount("GET", "/_matrix/client/v3/sync"), 1);
  // Without a stored position, a later run with a valid token begins as a first run, which fixes
  // the position and notifies nothing.
  EXPECT_FALSE(backend::PreferencesStore(preferences->filePath()).contains(kBackgroundSinceKey));
}

}  // namespace
}  // namespace diz::notifications::push
