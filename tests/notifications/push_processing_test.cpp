// The push worker's decisions and the processing of its bodies, without a network: the tick's
// action and the stream's liveness, the call window, the client headers, and every road of a
// push line (server text, cached text, suppressed, call, self-read events, the call window, the
// preview modes), the handled list shared with other roads and its bound, a failing show that
// leaves its event for a later try, and one wait per body.

#include "notifications/local/push_service.h"
#include "push_worker_fixture.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace diz::notifications::push {
namespace {

using diz::testing::runTask;
using testing::PushWorkerFixture;

// Checks the push worker in two layers. The tick's choice and the call window are plain functions
// of given times, tested at their edges with instants made here from milliseconds. The rest feeds
// whole bodies to an NtfyService built on the fixture's doubles and reads the outcome from the
// shown notifications, the handled ids, the trace and the preferences file. Cache entries,
// sessions and settings must be in place before the body that needs them is processed. Results
// pile up within a test, so many checks compare with a count taken before the call. A new
// PreferencesStore on the same path reads what the service wrote, or writes as another worker
// would.
QDateTime at(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC); }

// Pins both limits to the millisecond: a stream silent for 89,999 ms is alive and one silent for
// 90,000 ms is not; a catch-up 299,999 ms old is recent enough and one 300,000 ms old is due
// again.
TEST(PushDecisions, TheTickChoosesByTheStreamsLifeAndTheLastCatchUp) {
  const QDateTime now = at(1'000'000'000);
  struct Case {
    const char* name;
    // Empty when there has been no stream activity at all, which counts as not alive.
    std::optional<qint64> streamAgoMs;
    qint64 catchUpAgoMs;
    bool alive;
    DizPushAktion action;
  };
  // The stream is judged first: once it is dead, the action reconnects and catches up however
  // recent the last catch-up is. The age of the catch-up matters only while the stream lives.
  const Case cases[] = {
      {"no stream", std::nullopt, 0, false, DizPushAktion::neuVerbindenUndNachlesen},
      {"silent for 90 s", 90000, 0, false, DizPushAktion::neuVerbindenUndNachlesen},
      {"silent for 89.999 s", 89999, 0, true, DizPushAktion::nichts},
      {"alive, caught up 299.999 s ago", 1000, 299999, true, DizPushAktion::nichts},
      {"alive, caught up 300 s ago", 1000, 300000, true, DizPushAktion::nachlesen},
      {"dead and long not caught up", 100000, 900000, false, DizPushAktion::neuVerbindenUndNachlesen},
  };
  for (const Case& c : cases) {
    const std::optional<QDateTime> activity =
        c.streamAgoMs ? std::optional<QDateTime>(now.addMSecs(-*c.streamAgoMs)) : std::nullopt;
    // Liveness is checked on its own as well, so a failure tells whether the limit or the choice
    // built on it is wrong.
    EXPECT_EQ(streamAlive(now, activity), c.alive) << c.name;
    EXPECT_EQ(chooseAction(now, now.addMSecs(-c.catchUpAgoMs), activity), c.action) << c.name;
  }
}

// The window is stored as room, bar, milliseconds, and it holds from its time up to and including
// 30 seconds later.
TEST(PushDecisions, TheCallWindowHoldsThirtySecondsAfterItsTimeInItsRoom) {
  const QDateTime now = at(1'700'000'030'000);
  struct Case {
    const char* window;
    const char* room;
    bool inside;
  };
  // With now at 1700000030000, a window from 1700000000000 is exactly 30,000 ms old and still
  // holds, while one millisecond older is outside. A time 1 ms in the future is outside too. The
  // room may contain a bar itself: in !a|b|1700000030000 the last bar separates the time. An empty
  // room, a time that is no number and a missing time give no window.
  const Case cases[] = {
      {"!r:x|1700000030000", "!r:x", true},
      {"!r:x|1700000000000", "!r:x", true},
      {"!r:x|1699999999999", "!r:x", false},
      {"!r:x|1700000030001", "!r:x", false},
      {"!other:x|1700000030000", "!r:x", false},
      {"|1700000030000", "", false},
      {"!r:x|kein", "!r:x", false},
      {"", "!r:x", false},
      {"!a|b|1700000030000", "!a|b", true},
      {"!r:x", "!r:x", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(inCallWindow(now, QString::fromLatin1(c.room), QString::fromLatin1(c.window)), c.inside) << c.window;
  }
}

TEST_F(PushWorkerFixture, ClientHeadersComeFromTheCredentialInTheSecureStoreOrTheProofHeader) {
  struct Case {
    const char* name;
    std::optional<QString> id;
    std::optional<QString> receipt;
    bool reachable;
    shared::HttpHeaders expected;
  };
  // The fallback for each case in which id and receipt cannot both be read as non-empty values;
  // half a credential is not sent.
  const shared::HttpHeaders proof{{s("X-DIZ-Auth"), QString()}};
  const Case cases[] = {
      {"both", s("kennung"), s("beleg"), true, {{s("X-DIZ-Client"), s("kennung")}, {s("X-DIZ-Beleg"), s("beleg")}}},
      {"only the id", s("kennung"), std::nullopt, true, proof},
      {"an empty receipt", s("kennung"), s(""), true, proof},
      {"none", std::nullopt, std::nullopt, true, proof},
      {"a keychain that cannot be read", s("kennung"), s("beleg"), false, proof},
  };
  for (const Case& c : cases) {
    // The store is made reachable first so that the case's entries can be written; only then does
    // it take the reachability under test.
    secure->setReachable(true);
    // A missing value is removed explicitly, because the store still holds what the case before
    // wrote.
    c.id ? runTask(secure->write(kClientIdSecureKey, *c.id)) : runTask(secure->remove(kClientIdSecureKey));
    c.receipt ? runTask(secure->write(kClientReceiptSecureKey, *c.receipt))
              : runTask(secure->remove(kClientReceiptSecureKey));
    secure->setReachable(c.reachable);
    EXPECT_EQ(runTask(pushClientHeaders(secure)), c.expected) << c.name;
  }
  secure->setReachable(true);
  // The preference copy of the id alone does not count: the receipt is only in the secure store.
  runTask(secure->remove(kClientIdSecureKey));
  // The receipt of the last case is still in the secure store, so the id is the only part missing
  // there, and its copy in the preferences must not fill the gap.
  preferences->setString(s("diz_client_kennung_spiegel"), s("kennung"));
  EXPECT_EQ(runTask(pushClientHeaders(secure)), proof);
}

// Each road of a line, with its own event and room.
TEST_F(PushWorkerFixture, EveryRoadOfAPushLine) {
  // The entries differ in what decides their road: $cached has a text, $cachedEmpty has none,
  // $suppressed has its last flag set, and $call carries the kind call.
  cache({{s("$cached"), {s("Anna"), s("Aus dem Cache"), s("!c:x"), s("1"), {}, false}},
         {s("$cachedEmpty"), {s("Anna"), QString(), s("!ce:x"), s("1"), {}, false}},
         {s("$suppressed"), {QString(), QString(), s("!s:x"), s("1"), {}, true}},
         {s("$call"), {s("Ben"), QString(), s("!k:x"), s("1"), s("call"), false}}});
  preferences->setString(kOwnUserIdKey, s("@ich:x"));
  // Only sess has a pickle to decrypt with; leer is known but has none.
  runTask(secure->write(kSessionsSecureKey, s(R"({"sess":{"pickle":"P"},"leer":{}})")));
  // The plaintexts are keyed by the ciphertext that the lines below carry.
  decrypted.insert(s("C-text"), s(R"({"type":"m.room.message","content":{"body":"Selbst gelesen"}})"));
  decrypted.insert(s("C-hangup"), s(R"({"type":"m.call.hangup","content":{}})"));
  decrypted.insert(s("C-invite"), s(R"({"type":"m.call.invite","content":{}})"));
  NtfyService service(parts(), {});

  struct Case {
    const char* name;
    QString line;
    // What is shown: the channel and body, none when nothing is.
    std::optional<std::pair<QString, QString>> shown;
    bool cancelled;
    // Whether the handled list grows by one; the plain text line has no event id and therefore
    // leaves the list as it is.
    bool recorded;
    QString traceEnd;
  };
  // Takes the extra fields by value and adds the three common ones, so each case names only what
  // sets it apart.
  const auto payload = [](const char* eventId, const char* room, diz::Json extra = diz::Json::object()) {
    extra["event_id"] = eventId;
    extra["room_id"] = room;
    extra["sender"] = "Anna";
    return extra;
  };
  // The cases also fix which source wins. For $cachedEmpty the entry counts as found although the
  // line brings a ciphertext, so the general text is shown. A self-read hang-up shows nothing but
  // is still recorded. An invitation goes to the calls channel with the sender as its body. The
  // unknown session x cannot be read, so that line falls back to the general text as well.
  const Case cases[] = {
      {"plain text", QString::fromStdString(diz::Json{{"id", "p1"}, {"message", "Hallo als Text"}}.dump()),
       std::pair{kMessagesChannel, s("Hallo als Text")}, false, false, s("? gemeldet")},
      {"the server's text", line(s("p2"), payload("$server", "!v:x", {{"preview", "Vom Server"}})),
       std::pair{kMessagesChannel, s("Vom Server")}, false, true, s(" gemeldet")},
      {"a cached text", line(s("p3"), payload("$cached", "!c:x")), std::pair{kMessagesChannel, s("Aus dem Cache")},
       false, true, s(" gemeldet")},
      {"a cached empty text counts as found",
       line(s("p4"), payload("$cachedEmpty", "!ce:x", {{"ciphertext", "X"}, {"session_id", "leer"}})),
       std::pair{kMessagesChannel, s("Neue Nachricht")}, false, true, s(" gemeldet")},
      {"a cached suppressed entry", line(s("p5"), payload("$suppressed", "!s:x")), std::nullopt, true, true,
       s(" gefunden, Text leer")},
      {"a cached call", line(s("p6"), payload("$call", "!k:x")), std::pair{kCallsChannel, s("Ben")}, false, true,
       s(" gefunden, Text leer")},
      {"self-read text", line(s("p7"), payload("$self", "!e:x", {{"ciphertext", "C-text"}, {"session_id", "sess"}})),
       std::pair{kMessagesChannel, s("Selbst gelesen")}, false, true, s(" gemeldet")},
      {"a self-read hang-up",
       line(s("p8"), payload("$hangup", "!e:x", {{"ciphertext", "C-hangup"}, {"session_id", "sess"}})), std::nullopt,
       false, true, s(" Anruf-Signal, selbst gelesen")},
      {"a self-read invitation",
       line(s("p9"), payload("$invite", "!e:x", {{"ciphertext", "C-invite"}, {"session_id", "sess"}})),
       std::pair{kCallsChannel, s("Anna")}, false, true, s(" Anruf, selbst gelesen")},
      {"an unknown session", line(s("p10"), payload("$fremd", "!e:x", {{"ciphertext", "C-text"}, {"session_id", "x"}})),
       std::pair{kMessagesChannel, s("Neue Nachricht")}, false, true, s(" gemeldet")},
  };
  // One service and one set of doubles run through all cases, hence the counts noted before each
  // line.
  for (const Case& c : cases) {
    const qsizetype shownBefore = notifications->shown.size();
    const qsizetype cancelledBefore = notifications->cancelled.size();
    const QStringList handledBefore = handled();
    const int notified = process(service, c.line);
    if (c.shown) {
      // Asserted, because the checks after it read the last notification and would otherwise look
      // at the one from an earlier case.
      ASSERT_EQ(notifications->shown.size(), shownBefore + 1) << c.name;
      EXPECT_EQ(notifications->shown.last().channel, c.shown->first) << c.name;
      EXPECT_EQ(notifications->shown.last().body, c.shown->second) << c.name;
      // The result of process counts message notifications only, so a call that is shown still
      // gives 0.
      EXPECT_EQ(notified, c.shown->first == kMessagesChannel ? 1 : 0) << c.name << ": counts message notifications";
    } else {
      EXPECT_EQ(notifications->shown.size(), shownBefore) << c.name;
      EXPECT_EQ(notified, 0) << c.name;
    }
    // Only the suppressed entry withdraws a notification; the hang-up shows nothing either but
    // cancels nothing.
    EXPECT_EQ(notifications->cancelled.size(), cancelledBefore + (c.cancelled ? 1 : 0)) << c.name;
    EXPECT_EQ(handled().size(), handledBefore.size() + (c.recorded ? 1 : 0)) << c.name;
    ASSERT_FALSE(trace().isEmpty()) << c.name;
    const QStringList lines = trace();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.endsWith(c.traceEnd); }))
        << c.name << ": " << lines.join(s("\n")).toStdString();
  }
  EXPECT_EQ(notifications->shown.first().payload, QString::fromLatin1(kTopic)) << "a plain text's room is the topic";
  EXPECT_EQ(notifications->shown.first().id, roomNotificationId(QString::fromLatin1(kTopic)));
  // Read through a new store, so the id of the last line must have reached the file.
  EXPECT_EQ(backend::PreferencesStore(preferences->filePath()).getString(kLastMessageIdKey), s("p10"));
  // The recorded call joins ciphertext, pickle and own user id, which proves that P was taken from
  // the session sess and @ich:x from the preferences.
  EXPECT_TRUE(decryptCalls.contains(s("C-text|P|@ich:x"))) << decryptCalls.join(s(", ")).toStdString();
}

TEST_F(PushWorkerFixture, TheCallWindowSwallowsUnreadMessagesForThirtySeconds) {
  NtfyService service(parts(), {});
  const qint64 now = clock.now().toMSecsSinceEpoch();
  struct Case {
    const char* name;
    qint64 windowAgoMs;
    bool swallowed;
  };
  // The verdict does not hang on the 2 s wait: 10 or 12 seconds lie within the 30, and 31 or 33
  // lie beyond them.
  const Case cases[] = {
      // The 2 s wait runs before the window is looked at again: the window time stays fixed.
      {"10 s after the window's time", 10000, true},
      {"31 s after it", 31000, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    const QString room = s("!anruf:x");
    // Written through a store of its own after the service was built, so the service has to take
    // the window from the file.
    backend::PreferencesStore(preferences->filePath())
        .setString(kCallWindowKey, room + s("|") + QString::number(clock.now().toMSecsSinceEpoch() - c.windowAgoMs));
    // A fresh event id per case; a repeated one would be passed over as handled, whatever the
    // window says.
    const QString eventId = s("$w%1").arg(++n);
    const qsizetype before = notifications->shown.size();
    // The line has a session id but neither preview nor ciphertext, so there is no text to show
    // and the call window gets its say.
    process(service, line(s("w%1").arg(n),
                          {{"event_id", eventId.toStdString()}, {"room_id", room.toStdString()}, {"session_id", "s"}}));
    EXPECT_EQ(notifications->shown.size(), before + (c.swallowed ? 0 : 1)) << c.name;
    if (!c.swallowed) {
      EXPECT_EQ(notifications->shown.last().body, s("Neue Nachricht")) << c.name;
    }
    EXPECT_TRUE(handled().contains(eventId)) << c.name << ": recorded either way";
    // The trace tells the two outcomes apart: the swallowed line must end with this note and the
    // shown one must not.
    EXPECT_EQ(trace().last().endsWith(s(" im Anruffenster verschluckt")), c.swallowed) << trace().last().toStdString();
  }
  static_cast<void>(now);
}

TEST_F(PushWorkerFixture, ThePreviewModeDecidesTheText) {
  NtfyService service(parts(), {});
  cache({{s("$m1"), {s("Anna"), s("Geheim"), s("!m:x"), s("1"), {}, false}}});
  struct Case {
    const char* mode;
    const char* expected;
    bool senderShown;
  };
  // "Nichts" shows neither who wrote nor what.
  const Case cases[] = {{"none", "Neue Nachricht", false},
                        {"senderOnly", "hat geschrieben", true},
                        {"full", "Geheim", true},
                        {"anders", "Geheim", true}};
  int n = 0;
  for (const Case& c : cases) {
    // Changed in the file between bodies while the same service goes on, so the mode must be read
    // anew for each body.
    backend::PreferencesStore(preferences->filePath()).setString(kPreviewModeKey, QString::fromLatin1(c.mode));
    // The same cached event under a new id each time: the cache is looked up by event id.
    backend::PreferencesStore(preferences->filePath()).remove(kHandledIdsKey);
    // With the handled list emptied, $m1 is taken up again. Otherwise the second mode would show
    // nothing and the checks would look at the notification of the first.
    process(service, line(s("v%1").arg(++n), {{"event_id", "$m1"}, {"room_id", "!m:x"}, {"sender", "Anna"}}));
    ASSERT_FALSE(notifications->shown.isEmpty());
    EXPECT_EQ(notifications->shown.last().body, QString::fromLatin1(c.expected)) << c.mode;
    EXPECT_EQ(notifications->shown.last().title.contains(s("Anna")), c.senderShown)
        << c.mode << ": " << notifications->shown.last().title.toStdString();
  }
}

TEST_F(PushWorkerFixture, AnEventIsNotifiedOnceWhileAmongTheNewest200) {
  NtfyService service(parts(), {});
  // The message id and the event id are set apart, so one event can arrive under several message
  // ids; only the event id decides about repeats.
  const auto push = [](int i, const char* id) {
    return line(s("n%1").arg(i), {{"event_id", id}, {"room_id", "!d:x"}, {"preview", "Text"}});
  };
  // Twice in one body, again in another, and handled by another road (the background task).
  EXPECT_EQ(process(service, push(1, "$eins") + s("\n\n") + push(2, "$eins")), 1);
  EXPECT_EQ(process(service, push(3, "$eins")), 0);
  // A second store on the same file plays the other road, so the service must read the list again
  // instead of trusting what it remembers.
  backend::PreferencesStore other(preferences->filePath());
  // Appends to the list as it stands in the file, so $eins remains in it.
  other.setStringList(kHandledIdsKey, other.getStringList(kHandledIdsKey).value_or(QStringList()) << s("$andere"));
  EXPECT_EQ(process(service, push(4, "$andere")), 0);

  // 200 more handled ids push "$eins" out: it is notified again.
  QStringList many = other.getStringList(kHandledIdsKey).value_or(QStringList());
  for (int i = 0; i < 200; ++i) many.append(s("$viele%1").arg(i));
  QStringList body;
  // Message ids start at n10, clear of the n1 to n4 used above.
  for (int i = 0; i < 200; ++i) body.append(push(10 + i, qPrintable(s("$viele%1").arg(i))));
  EXPECT_EQ(process(service, body.join(QLatin1Char('\n'))), 200);
  // The list held $eins and $andere, so 200 more would make 202; the two oldest go, and $eins is
  // one of them.
  EXPECT_EQ(handled().size(), 200);
  EXPECT_FALSE(handled().contains(s("$eins")));
  EXPECT_EQ(process(service, push(999, "$eins")), 1);
  EXPECT_EQ(handled().last(), s("$eins"));
  // Recording $eins anew puts it at the end and pushes out the oldest entry, so the size stays at
  // the bound.
  EXPECT_EQ(handled().size(), 200);
}

TEST_F(PushWorkerFixture, AFailedShowCostsItsLineOnlyAndIsTriedAgainLater) {
  NtfyService service(parts(), {});
  const auto push = [](int i, const char* id) {
    return line(s("f%1").arg(i), {{"event_id", id}, {"room_id", "!f:x"}, {"preview", "Text"}});
  };
  // Only the first show fails, which is the one for $a.
  notifications->failShows = 1;
  // Of the three lines the first fails to show and the second is no JSON; the third must still be
  // notified, so one line's failure does not end the body.
  EXPECT_EQ(process(service, push(1, "$a") + s("\nkein json\n") + push(2, "$b")), 1);
  EXPECT_EQ(handled(), QStringList{s("$b")}) << "the failed line's event is not recorded";
  // The last message id moves past the failed line f1 as well. A later try therefore depends on $a
  // being absent from the handled list.
  EXPECT_EQ(backend::PreferencesStore(preferences->filePath()).getString(kLastMessageIdKey), s("f2"));
  const QStringList lines = trace();
  // One entry for the failed show and one for the line that cannot be parsed.
  EXPECT_EQ(lines.filter(s("Fehler beim Melden: ")).size(), 2) << lines.join(s("\n")).toStdString();
  EXPECT_EQ(process(service, push(3, "$a")), 1) << "a later poll tries it again";
}

TEST_F(PushWorkerFixture, OneWaitPerBodyForAllItsUntextedLines) {
  NtfyService service(parts(), {});
  QStringList body;
  // These lines carry nothing but an event id, so each of the five lacks a text and would have a
  // reason to wait.
  for (int i = 0; i < 5; ++i) body.append(line(s("u%1").arg(i), {{"event_id", qPrintable(s("$u%1").arg(i))}}));
  EXPECT_EQ(process(service, body.join(QLatin1Char('\n'))), 5);
  const auto& delays = clock.scheduled();
  // The clock keeps the delays it was asked for. A wait per line would appear five times here and
  // hold the body up five times as long.
  EXPECT_EQ(std::count(delays.begin(), delays.end(), NtfyService::kPreviewWait), 1);
  EXPECT_EQ(notifications->bodies(), QStringList(5, s("Neue Nachricht")));
}

// The badge and the room's counter count every message notification of a body, and another
// worker's counts written meanwhile are kept.
TEST_F(PushWorkerFixture, ABodyCountsItsNotificationsIntoTheBadgeAndTheRoomsCounter) {
  NtfyService service(parts(), {});
  // Set after the service was built and through another store, so the expected 6 is reached only
  // if the count is read from the file when the body is processed.
  backend::PreferencesStore(preferences->filePath()).setInt(kBadgeCountKey, 5);
  const auto push = [](int i, const char* room) {
    return line(s("c%1").arg(i), {{"event_id", qPrintable(s("$c%1").arg(i))}, {"room_id", room}, {"preview", "Text"}});
  };
  EXPECT_EQ(process(service, push(1, "!a:x") + s("\n") + push(2, "!a:x") + s("\n") + push(3, "!b:x")), 3);
  ASSERT_EQ(notifications->shown.size(), 3);
  // The badge runs on over all rooms: from 5 it goes to 6, 7 and 8, whichever room the line
  // belongs to.
  EXPECT_EQ(notifications->shown.at(0).number, 6);
  EXPECT_EQ(notifications->shown.at(1).number, 7);
  // The title names the room's own count from the second message on; the first one in room !b:x
  // keeps the plain title although the badge is at 8.
  EXPECT_EQ(notifications->shown.at(1).title, s("Vynora · 2 neue Nachrichten"));
  EXPECT_EQ(notifications->shown.at(2).title, s("Vynora"));
  backend::PreferencesStore reread(preferences->filePath());
  EXPECT_EQ(reread.getInt(kBadgeCountKey), 8);
  EXPECT_EQ(QJsonDocument::fromJson(reread.getString(kRoomCountsKey)->toUtf8()).object(),
            (QJsonObject{{s("!a:x"), 2}, {s("!b:x"), 1}}));

  // The user cleared room a's notification: its count starts again.
  runTask(notifications->cancel(roomNotificationId(s("!a:x"))));
  // The stored count for !a:x is still 2 here. Since the room's notification is gone, the new one
  // must count as 1 and not as 3.
  EXPECT_EQ(process(service, push(4, "!a:x")), 1);
  EXPECT_EQ(notifications->shown.last().title, s("Vynora"));
  EXPECT_EQ(
      QJsonDocument::fromJson(backend::PreferencesStore(preferences->filePath()).getString(kRoomCountsKey)->toUtf8())
          .object()
          .value(s("!a:x"))
          .toInt(),
      1);
}

}  // namespace
}  // namespace diz::notifications::push
