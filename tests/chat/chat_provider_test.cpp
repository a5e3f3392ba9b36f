// One open chat on an account graph as the app builds it, with the native calls answered by the
// scriptable double: the opening and its follow-ups, marking read as the window changes, the
// unread repair, receipts, undecryptable sessions, text sends with slow mode, upload progress
// and the end of the chat.

#include "state_access_fixture.h"

#include "backend/base/diz_message.h"
#include "backend/timeline/room_timeline.h"
#include "bridge/records.h"
#include "chat/chat_provider.h"
#include "chat/undecryptable_retry.h"
#include "fake_room_keys.h"
#include "wire_test_util.h"

#include <QCoroSignal>
#include <QSignalSpy>

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::Json;
using diz::bridge::DizSendezustand;
using diz::bridge::EventRecord;
using diz::bridge::TimelinePage;
using diz::chat::ChatProvider;
using diz::chat::OutgoingText;
using diz::chat::UndecryptableRetry;
using diz::chat::testing::FakeRoomKeys;
using diz::testing::runTask;

namespace {

// Tests also write this id out as a literal, in the seeded state and in the stored key
// "ignored_events_!r:hs", so a change here has to be made there too.
const QString kProviderRoom = QStringLiteral("!r:hs");
const QString kMe = QStringLiteral("@me:hs");
// In milliseconds, while kDay is in seconds because event() takes ages in seconds.
constexpr qint64 kNow = 1'700'000'000'000;
constexpr qint64 kDay = qint64(24) * 3600;

// The age counts back from kNow, not from the fixture's moving clock: the default 60 gives kNow -
// 60'000, even in a test that has advanced m_nowMs. The body stays "Hallo" whatever the content
// says.
EventRecord event(const char* id, const char* sender = "@bert:hs", qint64 ageSeconds = 60,
                  DizSendezustand state = DizSendezustand::bestaetigt,
                  const char* content = R"({"msgtype":"m.text","body":"Hallo"})") {
  EventRecord e;
  e.eventId = s(id);
  e.senderId = s(sender);
  e.eventType = s("m.room.message");
  e.body = s("Hallo");
  e.contentJson = s(content);
  e.originServerTs = kNow - ageSeconds * 1000;
  e.sendState = state;
  return e;
}
// A null session leaves the session_id out of the content. The id is pasted into the JSON as it
// is, so it must hold no quotes or backslashes. The joined std::string is a temporary that lives
// until the end of the full expression; taking its c_str() in a statement of its own would leave
// event() a dangling pointer.
EventRecord undecryptable(const char* id, const char* session, bool redacted = false) {
  EventRecord e =
      event(id, "@bert:hs", 60, DizSendezustand::bestaetigt,
            session ? (std::string(R"({"algorithm":"m.megolm.v1.aes-sha2","session_id":")") + session + "\"}").c_str()
                    : R"({"algorithm":"m.megolm.v1.aes-sha2"})");
  e.eventType = s("m.room.encrypted");
  e.undecryptable = true;
  if (redacted) e.extra = s(R"({"redacted":true})");
  return e;
}
// A window as the core gives it: oldest first.
QByteArray window(const QList<EventRecord>& oldestFirst, bool hasOlder = false) {
  return okUnit() + diz::bridge::testing::encodeAll(TimelinePage{oldestFirst, hasOlder, 0});
}

class ChatProviderTest : public StateRoad {
 protected:
  void SetUp() override {
    StateRoad::SetUp();
    // Starts the clock at the moment the ages in event() are measured from, so a record of age 60
    // is one minute old until a test moves the clock.
    m_nowMs = kNow;
    signIn();
    openAccountMirror();
    // No channel settings: the type is loaded and holds nothing.
    seed("!r:hs", "com.diz.channel_config", {});
  }
  // The provider goes before the base fixture, whose mirror and rooms it uses. It is null if a
  // test ended before building one, and some tests have already disposed it, so dispose() also
  // runs a second time here.
  void TearDown() override {
    if (provider) provider->dispose();
    provider.reset();
    StateRoad::TearDown();
  }
  // Replaces the whole room list with this one room. Each argument left out goes back to its
  // default: putRoom(2, s("$1")) after an encrypted room makes it unencrypted with level 0.
  // Several tests call it only to raise a change of the rooms.
  void putRoom(qint64 notifications = 0, std::optional<QString> latest = std::nullopt, bool encrypted = false,
               qint64 level = 0) {
    DizRoom room;
    room.roomId = kProviderRoom;
    room.name = s("Runde");
    room.membership = DizMembership::join;
    room.notificationCount = notifications;
    room.latestEventId = std::move(latest);
    room.isEncrypted = encrypted;
    room.ownPowerLevel = level;
    m_mirror->replaceRooms({room});
  }
  ChatProvider::Parts parts() {
    ChatProvider::Parts p{*m_rooms, retry, clock()};
    p.ownUserId = [] { return std::optional<QString>(kMe); };
    p.keys = &keys;
    p.state = m_access;
    // An unknown key reads as an empty list, so no message is hidden unless a test stores ids
    // first. Both callbacks go to storedPrefs through the fixture, which therefore has to outlive
    // the provider.
    p.prefs = {[this](const QString& key) { return storedPrefs.value(key); },
               [this](const QString& key, const QStringList& values) { storedPrefs.insert(key, values); }};
    return p;
  }
  // Opens the chat on a first window.
  void openOn(const QList<EventRecord>& oldestFirst, bool hasOlder = false) {
    // Both answers are queued first because runTask() runs the whole opening before it returns.
    // Every call builds a new provider in place of the former one, so tests that open in a loop
    // dispose the old one at the end of each round.
    theDouble().script(105, okUnit());
    theDouble().script(100, window(oldestFirst, hasOlder));
    provider = std::make_unique<ChatProvider>(kProviderRoom, parts());
    runTask(provider->open());
  }
  // The event ids each read marker carried, in order.
  static QStringList markers() {
    // The list grows over the whole test, so expectations name every marker sent so far and not
    // just the latest. value(1) gives an empty string if a call carried fewer than two texts.
    QStringList out;
    for (const QByteArray& args : callsOf(53)) out.append(textsAfterHandle(args, 2).value(1));
    return out;
  }
  static QStringList ids(const QList<DizMessage>& messages) {
    QStringList out;
    for (const DizMessage& m : messages) out.append(m.eventId);
    return out;
  }

  // The order of these members matters: retry is built from keys, and the provider gets references
  // to keys, retry and storedPrefs through parts(). Members are destroyed in reverse, so the
  // provider goes first and keys last.
  FakeRoomKeys keys;
  UndecryptableRetry retry{keys, clock()};
  QHash<QString, QStringList> storedPrefs;
  std::unique_ptr<ChatProvider> provider;
};

TEST_F(ChatProviderTest, OpeningMarksTheNewestConfirmedMessageReadAndPreparesAnEncryptedRoom) {
  putRoom(2, s("$3"), true);
  // The marker stands behind the newest message, which gives the opening something to mark.
  m_mirror->loadReadMarkers({{kProviderRoom, s("$1")}});
  storedPrefs.insert(s("ignored_events_!r:hs"), {s("$2")});
  // Queued before the opening, since the opening itself already sends the marker.
  theDouble().script(53, okUnit());
  openOn({event("$1"), event("$2"), event("$3"), event("~lokal", "@me:hs", 0, DizSendezustand::unterwegs)});

  EXPECT_FALSE(provider->isLoading());
  EXPECT_FALSE(provider->loadError());
  EXPECT_EQ(provider->hiddenEventIds(), QSet<QString>{s("$2")});
  // The window went in oldest first and comes out newest first, without the hidden $2 but with the
  // message still being sent.
  EXPECT_EQ(ids(provider->visibleMessages()), (QStringList{s("~lokal"), s("$3"), s("$1")}));
  EXPECT_EQ(markers(), QStringList{s("$3")}) << "the message still being sent is not marked";
  EXPECT_EQ(keys.preparedRooms, QStringList{kProviderRoom});
  // The room was put in with 2 notifications and not replaced since, so the zero comes from the
  // marking itself and not from a new count of the server.
  EXPECT_EQ(m_mirror->room(kProviderRoom)->notificationCount, 0) << "marked up to the room's latest event";
}

TEST_F(ChatProviderTest, AFailedOpeningKeepsItsErrorUntilTheNextOpeningSucceeds) {
  m_mirror->clear();
  provider = std::make_unique<ChatProvider>(kProviderRoom, parts());
  // Attached before the opening so that the notice for loading is counted as well.
  QSignalSpy notices(provider.get(), &ChatProvider::changed);
  runTask(provider->open());
  ASSERT_TRUE(provider->loadError());
  EXPECT_TRUE(provider->loadError()->contains(s("Zeitleiste öffnen"))) << provider->loadError()->toStdString();
  EXPECT_FALSE(provider->isLoading());
  EXPECT_FALSE(provider->timeline());
  EXPECT_EQ(notices.count(), 2) << "loading, then failed";
  const QStringList lines = m_devLog.linesWithTag(s("ChatProvider"));
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines.at(0).startsWith(s("[ChatProvider] Timeline !r:hs laden fehlgeschlagen: ")))
      << lines.at(0).toStdString();

  putRoom();
  // The second try runs on the same provider, which is why openOn() is not used: it would build a
  // new one, and the vanished error would prove nothing.
  theDouble().script(105, okUnit());
  theDouble().script(100, window({event("$1")}));
  runTask(provider->open());
  EXPECT_FALSE(provider->loadError());
  ASSERT_TRUE(provider->timeline());
  EXPECT_EQ(ids(provider->visibleMessages()), QStringList{s("$1")});
}

TEST_F(ChatProviderTest, TheSessionsOfTheFiftyNewestUndecryptableMessagesAreAskedFor) {
  putRoom();
  QList<EventRecord> records;
  // Index i is the (60 - i)th newest, so the fifty newest are the indexes 10 to 59. Of the records
  // replaced below, 5 lies outside and 30, 40, 41 and 58 lie inside.
  for (int i = 0; i < 60; ++i) records.append(event(QStringLiteral("$%1").arg(i).toUtf8().constData()));
  records[5] = undecryptable("$alt", "zu-alt");  // the 55th newest
  records[30] = undecryptable("$a", "gesucht");
  // Shares its session with $a: two unreadable messages, but one session to ask for, hence the 1
  // in the log line.
  records[58] = undecryptable("$b", "gesucht");
  // This record and the next lie within the fifty but add no session: one is redacted, the other
  // names none.
  records[40] = undecryptable("$weg", "zurueckgenommen", true);
  records[41] = undecryptable("$ohne", nullptr);
  openOn(records);
  EXPECT_EQ(keys.requestedRooms, QStringList{kProviderRoom});
  EXPECT_TRUE(retry.attemptsOf(s("gesucht")));
  EXPECT_FALSE(retry.attemptsOf(s("zu-alt")));
  EXPECT_FALSE(retry.attemptsOf(s("zurueckgenommen")));
  EXPECT_TRUE(debugLines().contains(s("Unlesbar eingetroffen: 1 Sitzung(en) — frage sofort")));
  // The first request does not end the matter: a further attempt stays scheduled for the room, and
  // disposing the chat has to take it away.
  EXPECT_TRUE(retry.hasTimer(kProviderRoom));
  provider->dispose();
  EXPECT_FALSE(retry.hasTimer(kProviderRoom)) << "the closed chat's retry is cancelled";
}

TEST_F(ChatProviderTest, OpeningPagesBackAtMostTenTimesWhileTooFewMessagesShow) {
  putRoom();
  QList<EventRecord> page = {event("$1"), event("$2"), event("$3")};
  for (int i = 0; i < 12; ++i) {
    // Each older page brings only a member event, which the list does not show.
    EventRecord member = event(QStringLiteral("$m%1").arg(i).toUtf8().constData());
    member.eventType = s("m.room.member");
    // Each answer is the whole grown window and not just the added part: the first holds 4 events,
    // the twelfth 15.
    page.prepend(member);
    theDouble().script(101, window(page, true));
  }
  openOn({event("$1"), event("$2"), event("$3")}, true);
  // Exactly ten calls although twelve answers are queued, so the limit stops the paging and not a
  // lack of answers.
  ASSERT_TRUE(waitFor([] { return callCountOf(101) == 10; }));
  EXPECT_EQ(provider->visibleMessages().size(), 3);
  EXPECT_TRUE(provider->timeline()->hasMore());
  // The list's own paging goes on from there, until it shows more or ten pages came.
  runTask(provider->loadOlderVisible());
  // The two answers left over serve the first two of these calls; the other eight find none queued
  // and still count towards the ten.
  EXPECT_EQ(callCountOf(101), 20) << "ten pages more; a failed page is only logged";
  EXPECT_EQ(provider->visibleMessages().size(), 3);
}

TEST_F(ChatProviderTest, WindowChangesMoveTheMarkerOnlyInFrontAndOncePerNewestMessage) {
  putRoom();
  m_mirror->loadReadMarkers({{kProviderRoom, s("$1")}});
  openOn({event("$1")});
  EXPECT_TRUE(markers().isEmpty()) << "read up to it, counters 0";
  QSignalSpy notices(provider.get(), &ChatProvider::changed);
  struct Step {
    const char* name;
    QList<EventRecord> window;
    bool inFront;
    // All markers since the start of the test. $3 is missing from the last step too: it arrived in
    // the background, and coming back in front does not mark it afterwards.
    QStringList markersAfter;
  };
  const Step steps[] = {
      {"a new message", {event("$1"), event("$2")}, true, {s("$2")}},
      {"the same newest again", {event("$1"), event("$2")}, true, {s("$2")}},
      {"an own message still on its way",
       {event("$2"), event("~x", "@me:hs", 0, DizSendezustand::unterwegs)},
       true,
       {s("$2")}},
      {"in the background", {event("$2"), event("$3")}, false, {s("$2")}},
      {"back in front", {event("$3"), event("$4")}, true, {s("$2"), s("$4")}},
  };
  for (const Step& step : steps) {
    // Set before the window is applied, because the window change is judged by whether the app is
    // in front at that moment.
    provider->setAppResumed(step.inFront);
    // Queued for every step, though only two of the five send a marker; the others leave their
    // answer unused.
    theDouble().script(53, okUnit());
    provider->timeline()->applyWindow(TimelinePage{step.window, false, 0}, false);
    ASSERT_TRUE(waitFor([&] { return markers() == step.markersAfter; }))
        << step.name << ": " << markers().join(s(",")).toStdString();
  }
  EXPECT_EQ(provider->lastMarkedEventId(), s("$4"));
  EXPECT_GE(notices.count(), 5) << "every window change notifies";
}

TEST_F(ChatProviderTest, AMarkerOnTheNewestMessageWithCountersUpIsResyncedAtMostThreeTimes) {
  putRoom(0, s("$1"));
  m_mirror->loadReadMarkers({{kProviderRoom, s("$1")}});
  openOn({event("$1")});
  // Five rounds against a limit of three. Each round has its answer queued, so the calls stop
  // because of the provider's own count.
  for (int round = 0; round < 5; ++round) {
    theDouble().script(76, okUnit() + diz::bridge::testing::encodeAll(std::optional<EventRecord>(event("$1"))));
    // The server's counter stays up.
    putRoom(2, s("$1"));
    // Lets a repair finish before the next round changes the room, so that the rounds do not
    // overlap.
    ASSERT_TRUE(waitFor([this] { return !provider->isUnreadRepairRunning(); }));
  }
  EXPECT_EQ(callCountOf(76), 3);
  EXPECT_EQ(provider->unreadRepairAttempts(), 3);
  EXPECT_TRUE(markers().isEmpty()) << "the server's latest is the marker already";

  // A window change with a new message marks it and starts the attempts again.
  putRoom(2, s("$2"));
  // A new latest event in the room alone does not restart the attempts; only the window that
  // brings the message does, below.
  EXPECT_EQ(callCountOf(76), 3);
  theDouble().script(53, okUnit());
  provider->timeline()->applyWindow(TimelinePage{{event("$1"), event("$2")}, false, 0}, false);
  ASSERT_TRUE(waitFor([] { return markers() == QStringList{s("$2")}; }));
  EXPECT_EQ(provider->unreadRepairAttempts(), 0);
}

TEST_F(ChatProviderTest, AResyncMovesTheMarkerToTheServersLatestEvent) {
  putRoom(0, s("$1"));
  m_mirror->loadReadMarkers({{kProviderRoom, s("$1")}});
  openOn({event("$1")});
  // Both answers have to be there before putRoom(), since the changed room starts the repair:
  // first the server's latest event is fetched, then the marker is sent.
  theDouble().script(76, okUnit() + diz::bridge::testing::encodeAll(std::optional<EventRecord>(event("$server"))));
  theDouble().script(53, okUnit());
  // The window has not caught up with the server's latest event yet.
  putRoom(1, s("$server"));
  ASSERT_TRUE(waitFor([this] { return m_mirror->ownReadMarker(kProviderRoom) == s("$server"); }));
  EXPECT_EQ(markers(), QStringList{s("$server")});
  EXPECT_EQ(m_mirror->room(kProviderRoom)->notificationCount, 0);
}

TEST_F(ChatProviderTest, ChangedReceiptsWriteTheTickNoteOfTheNewestOwnMessage) {
  putRoom();
  openOn({event("$mein", "@me:hs", 30), event("$antwort", "@bert:hs", 10)});
  // The receipt lies on $antwort, which is newer than $mein. It counts as having read the older
  // own message as well, though no receipt names that one.
  theDouble().script(51, okUnit() + diz::bridge::testing::encodeAll(QList<diz::bridge::ReceiptRecord>{
                                        {s("@bert:hs"), s("$antwort"), kNow - 5000}}));
  // Any change of the rooms reads the receipts; the fetch's answer shows on the next read.
  putRoom();
  ASSERT_TRUE(waitFor([this] { return provider->receiptsSignatureText() == s("@bert:hs=$antwort"); }));
  EXPECT_TRUE(debugLines().contains(s("Haken: eigene $mein → GELESEN (zwei Haken), 1 Beleg(e)")))
      << debugLines().join(s("\n")).toStdString();
}

TEST_F(ChatProviderTest, TextsLeaveInTheirOrderAndAFailureReachesOnlyItsOwnCaller) {
  putRoom();
  openOn({event("$1")});
  DizMessage target;
  target.eventId = s("$1");
  target.senderId = s("@bert:hs");
  provider->setReplyTarget(target);

  QStringList sent;
  // Each send stops at a gate of its own, so the number of gates shows how many sends have begun,
  // and the test decides when each one ends.
  std::vector<std::shared_ptr<OneShot>> gates;
  // The lambda is a coroutine, so it reads its captures from the lambda object again after each
  // wait. That object, and the locals it refers to, must outlive every suspended send.
  const ChatProvider::TextSender send = [&](OutgoingText text) -> QCoro::Task<void> {
    auto gate = std::make_shared<OneShot>();
    gates.push_back(gate);
    co_await qCoro(gate.get(), &OneShot::done);
    // Noted before the throw, so the failed text appears in the list too. The arrow marks a reply:
    // "eins" took the reply target with it and "zwei" finds none.
    sent.append(text.text + s(text.replyToEventId ? " ↩" : ""));
    if (text.text == s("eins")) throw diz::DizError(s("eins ging nicht"));
  };
  diz::testing::StartedTask<void> first(provider->sendText(s("eins"), send));
  EXPECT_FALSE(provider->replyTarget()) << "cleared as soon as the text is queued";
  diz::testing::StartedTask<void> second(provider->sendText(s("zwei"), send));
  diz::testing::StartedTask<void> blank(provider->sendText(s("   "), send));
  // A text of blanks is finished at once, although the first text still holds up the queue.
  EXPECT_TRUE(blank.done());
  ASSERT_EQ(gates.size(), 1u) << "the second waits for the first";
  gates.at(0)->complete();
  ASSERT_TRUE(first.finish());
  ASSERT_TRUE(first.error());
  // The second send starts even though the first one threw, so a failure does not block the texts
  // behind it.
  ASSERT_TRUE(waitFor([&] { return gates.size() == 2; }));
  gates.at(1)->complete();
  ASSERT_TRUE(second.finish());
  EXPECT_FALSE(second.error());
  EXPECT_EQ(sent, (QStringList{s("eins ↩"), s("zwei")}));
}

TEST_F(ChatProviderTest, SlowModeDropsAMembersSecondTextButNeverAnAdmins) {
  // Takes the place of the empty channel settings that SetUp() seeded.
  seed("!r:hs", "com.diz.channel_config", {stateEvent("com.diz.channel_config", "", R"({"slow_mode_seconds":30})")});
  struct Case {
    const char* name;
    qint64 level;
    QStringList sentAfterTwo;
    bool waiting;
  };
  const Case cases[] = {
      {"member", 0, {s("eins")}, true},
      {"admin", 50, {s("eins"), s("zwei")}, false},
  };
  for (const Case& c : cases) {
    // The previous case moved the clock forward, so each case starts again from kNow.
    m_nowMs = kNow;
    putRoom(0, std::nullopt, false, c.level);
    openOn({event("$1")});
    QStringList sent;
    const ChatProvider::TextSender send = [&sent](OutgoingText text) -> QCoro::Task<void> {
      sent.append(text.text);
      co_return;
    };
    EXPECT_EQ(provider->slowModeSeconds(), 30) << c.name;
    runTask(provider->sendText(s("eins"), send));
    m_nowMs += 10'000;
    runTask(provider->sendText(s("zwei"), send));
    EXPECT_EQ(sent, c.sentAfterTwo) << c.name;
    EXPECT_EQ(provider->isSlowModeActive(), c.waiting) << c.name;
    // The second text comes 10 seconds after the first, which leaves 20 of the 30 seconds.
    // Dropping it does not start the wait anew.
    EXPECT_EQ(provider->slowModeSecondsLeft(), c.waiting ? 20 : 0) << c.name;
    EXPECT_EQ(provider->isTickerRunning(), c.waiting) << c.name;
    if (c.waiting) {
      // The ticker ends once the wait is over; then the member may send again.
      m_nowMs += 20'000;
      fireCacheNotices();
      EXPECT_FALSE(provider->isTickerRunning()) << c.name;
      runTask(provider->sendText(s("drei"), send));
      EXPECT_EQ(sent.last(), s("drei")) << c.name;
    }
    provider->dispose();
  }
}

TEST_F(ChatProviderTest, UploadProgressNotifiesOnlyForAStepOfAHundredth) {
  putRoom();
  // The chat is never opened here; progress is kept without a timeline.
  provider = std::make_unique<ChatProvider>(kProviderRoom, parts());
  QSignalSpy notices(provider.get(), &ChatProvider::changed);
  struct Step {
    qint64 sent;
    qint64 total;
    int notices;
    double progress;
  };
  // The notice counts add up over the steps. 505 of 1000 is 0.505, less than a hundredth from 0.5,
  // so the value stays as it was; a total of 0 is ignored instead of divided by; 200 of 100 is
  // capped at 1.0.
  const Step steps[] = {{50, 100, 1, 0.5}, {505, 1000, 1, 0.5}, {0, 0, 1, 0.5}, {60, 100, 2, 0.6}, {200, 100, 3, 1.0}};
  for (const Step& step : steps) {
    provider->onUploadProgress(step.sent, step.total);
    EXPECT_EQ(notices.count(), step.notices) << step.sent << "/" << step.total;
    EXPECT_DOUBLE_EQ(provider->uploadProgress().value_or(-1), step.progress) << step.sent << "/" << step.total;
  }
}

TEST_F(ChatProviderTest, RetentionRedactsOldConfirmedMessagesOnlyForAnAdmin) {
  seed("!r:hs", "com.diz.channel_config", {stateEvent("com.diz.channel_config", "", R"({"retention_days":7})")});
  struct Case {
    const char* name;
    qint64 level;
    QStringList redacted;
  };
  // Of the four events only $alt goes. The topic change is older still, at 9 days, but is no
  // message; $unterwegs is 8 days old but not confirmed; $jung has a day left.
  const Case cases[] = {{"admin", 100, {s("$alt")}}, {"member", 0, {}}};
  for (const Case& c : cases) {
    // The calls of the first case stay in the record, so each case counts only from here.
    const int before = callCountOf(11);
    putRoom(0, std::nullopt, false, c.level);
    // More answers than the one redaction expected, so a redaction too many would show up in the
    // list and not fail for want of an answer.
    for (int i = 0; i < 3; ++i) theDouble().script(11, okText(s("$redaktion")));
    EventRecord notice = event("$hinweis", "@bert:hs", 9 * kDay);
    notice.eventType = s("m.room.topic");
    openOn({event("$alt", "@bert:hs", 8 * kDay), notice,
            event("$unterwegs", "@me:hs", 8 * kDay, DizSendezustand::unterwegs), event("$jung", "@bert:hs", 6 * kDay)});
    ASSERT_TRUE(waitFor([&] { return callCountOf(11) - before == c.redacted.size(); })) << c.name;
    QStringList redacted;
    for (const QByteArray& args : callsOf(11).mid(before)) {
      const QStringList texts = textsAfterHandle(args, 2);
      redacted.append(texts.value(1));
    }
    EXPECT_EQ(redacted, c.redacted) << c.name;
    provider->dispose();
  }
}

// The cutoff counts calendar days of the local clock. Run where the clocks moved forward on
// 8 March 2026 (the ctest entry chat_provider_dst_test), seven days back from 9 March are 167
// hours: a message of 2 March 11:30 lies before the cutoff at 12:00, though less than 7 × 24 hours
// ago.
TEST_F(ChatProviderTest, RetentionCountsCalendarDaysAcrossAClockChange) {
  const QDateTime now(QDate(2026, 3, 9), QTime(12, 0));
  // event() still counts from kNow, which no longer fits this clock; agedUntil() therefore
  // overwrites the timestamp with a local time.
  m_nowMs = now.toMSecsSinceEpoch();
  seed("!r:hs", "com.diz.channel_config", {stateEvent("com.diz.channel_config", "", R"({"retention_days":7})")});
  putRoom(0, std::nullopt, false, 100);
  theDouble().script(11, okText(s("$redaktion")));
  const auto agedUntil = [&](const char* id, const QDateTime& time) {
    EventRecord e = event(id);
    e.originServerTs = time.toMSecsSinceEpoch();
    return e;
  };
  // Half an hour on either side of the cutoff. With the clock change, 11:30 is 167.5 hours ago: a
  // cutoff of 168 hours would spare it, while the one by calendar days takes it.
  openOn({agedUntil("$vorGrenze", QDateTime(QDate(2026, 3, 2), QTime(11, 30))),
          agedUntil("$nachGrenze", QDateTime(QDate(2026, 3, 2), QTime(12, 30)))});
  ASSERT_TRUE(waitFor([] { return callCountOf(11) == 1; }));
  EXPECT_EQ(textsAfterHandle(callsOf(11).constFirst(), 2).value(1), s("$vorGrenze"));
  // Nothing else is redacted once the run ended.
  provider->dispose();
  EXPECT_EQ(callCountOf(11), 1);
}

TEST_F(ChatProviderTest, DisposingClosesTheTimelineAndSwitchesTypingOff) {
  putRoom();
  openOn({event("$1")});
  // A handle of the test's own, to ask the timeline about its state once the provider has let go
  // of the chat.
  const std::shared_ptr<RoomTimeline> timeline = provider->timeline();
  theDouble().script(106, okUnit());
  theDouble().script(92, okUnit());
  // Attached before dispose(), so the zero below also says that disposing itself sends no notice.
  QSignalSpy notices(provider.get(), &ChatProvider::changed);
  const int markersBefore = callCountOf(53);
  provider->dispose();
  EXPECT_FALSE(timeline->isOpen());
  // The closing calls may still be under way when dispose() returns, hence the wait.
  ASSERT_TRUE(waitFor([] { return callCountOf(106) == 1 && callCountOf(92) == 1; }));
  // Nothing of the chat runs after it.
  provider->timeline()->applyWindow(TimelinePage{{event("$1"), event("$2")}, false, 0}, false);
  provider->setReplyTarget(DizMessage{});
  EXPECT_EQ(notices.count(), 0);
  EXPECT_EQ(callCountOf(53), markersBefore);
}

TEST_F(ChatProviderTest, AChatDisposedWhileOpeningClosesTheTimelineItGets) {
  putRoom();
  // Holds back the first native call, so the opening is caught halfway when the chat is disposed.
  theDouble().setHold(1);
  theDouble().script(105, okUnit());
  theDouble().script(100, window({event("$1")}));
  theDouble().script(106, okUnit());
  // Not openOn(), which would run the opening to its end and leave no moment to dispose in
  // between.
  provider = std::make_unique<ChatProvider>(kProviderRoom, parts());
  diz::testing::StartedTask<void> opening(provider->open());
  ASSERT_TRUE(waitFor([] { return theDouble().heldCount() == 1; }));
  provider->dispose();
  // Holding ends before the release, so that the calls the opening still makes afterwards are not
  // held as well.
  theDouble().setHold(0);
  while (theDouble().heldCount() > 0) theDouble().release(0);
  ASSERT_TRUE(opening.finish());
  EXPECT_FALSE(provider->timeline());
  // The provider never shows this timeline, yet it was opened on the native side and has to be
  // closed there.
  ASSERT_TRUE(waitFor([] { return callCountOf(106) == 1; }));
}

}  // namespace
