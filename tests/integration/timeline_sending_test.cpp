// Timelines and sending through the real bridge and the real native library: the window and
// paging back, an edit, a reaction, and a file upload with progress and its download.

#include "bridge/native_errors.h"
#include "bridge/operations.h"
#include "fake_homeserver.h"
#include "native_account.h"
#include "room_pair.h"
#include "run_task.h"
#include "sync_lookup.h"
#include "test_homeserver.h"

#include <QDateTime>
#include <QSet>
#include <QTimer>

#include <gtest/gtest.h>

namespace diz::testing {
namespace {

using bridge::DizSendezustand;
using bridge::EventRecord;
using bridge::TimelinePage;

// Two accounts, a and b, and the room roomId they share. The pointer is null until SetUp has run,
// so pair() may be used only from the test body on; every test gets a pair of its own.
class TimelineSending : public ::testing::Test {
 protected:
  void SetUp() override { m_pair = std::make_unique<RoomPair>(RoomPair::make()); }
  RoomPair& pair() { return *m_pair; }

 private:
  std::unique_ptr<RoomPair> m_pair;
};

// The number starts at index 10, after the ten characters of "Nachricht ", and the sort further
// down reads it back with mid(10). A changed prefix needs that offset changed with it.
QString numbered(int i) { return QStringLiteral("Nachricht %1").arg(i); }

TEST_F(TimelineSending, TheWindowShowsSentMessagesInOrderAndPagesBackToTheRoomsStart) {
  constexpr int kMessages = 45;
  pair().a.openTimeline(pair().roomId);
  // Each send is awaited before the next one starts, so the numbers give the order in which the
  // server got the messages.
  for (int i = 1; i <= kMessages; ++i) {
    const Json content = {{"msgtype", "m.text"}, {"body", s(numbered(i))}};
    runTask(
        bridge::nativeSendEvent(pair().a.mirror(), pair().roomId, QStringLiteral("m.room.message"), q(content.dump())));
  }
  // The sender's window shows the echoes at once and then every message confirmed.
  RoomPair::windowUntil(pair().a, pair().roomId, "all messages confirmed", [&](const TimelinePage& page) {
    int confirmed = 0;
    for (const EventRecord& e : page.events) {
      if (e.body.startsWith(QStringLiteral("Nachricht ")) && e.sendState == DizSendezustand::bestaetigt) ++confirmed;
    }
    // The window need not hold all 45 messages, so the target is the smaller of 45 and the texts
    // shown: a window of 30 texts needs 30 confirmed. The last message must be there too, or an
    // early window with three confirmed texts, or an empty one with 0 == 0, would already end the
    // wait.
    return confirmed == std::min<int>(kMessages, int(bodies(page).size())) &&
           bodies(page).contains(numbered(kMessages));
  });

  // Bernd's window ends with the newest messages, oldest first, each once.
  const TimelinePage window =
      RoomPair::windowUntil(pair().b, pair().roomId, "the last message", [&](const TimelinePage& page) {
        // The empty check comes first because constLast() must not be called on an empty list.
        return !bodies(page).isEmpty() && bodies(page).constLast() == numbered(kMessages);
      });
  const QList<QString> newest = bodies(window);
  ASSERT_FALSE(newest.isEmpty());
  for (qsizetype k = 0; k < newest.size(); ++k) {
    // The window must be the unbroken tail of the numbers. With 20 texts, position 0 expects 45 -
    // 20 + 1 + 0 = 26 and position 19 expects 45, so a gap, a repeat or a swap fails at its
    // position.
    EXPECT_EQ(newest[k], numbered(kMessages - int(newest.size()) + 1 + int(k))) << "window position " << k;
  }
  for (const EventRecord& e : window.events) {
    EXPECT_EQ(e.sendState, DizSendezustand::bestaetigt) << s(e.eventId);
    EXPECT_FALSE(e.eventId.isEmpty());
  }

  // Paging back reaches the room's start; every message turns up, in order within each page.
  QSet<QString> seen(newest.begin(), newest.end());
  // If the window already reaches the room's start, the loop is skipped and seen holds the
  // window's texts alone.
  bool older = window.hasOlder;
  // The limit of 20 rounds ends the test with a failure, instead of a hang, if hasOlder stays
  // true.
  for (int round = 0; older && round < 20; ++round) {
    const TimelinePage page = runTask(bridge::nativeLoadOlder(pair().b.mirror(), pair().roomId, 30));
    const QList<QString> texts = bodies(page);
    // The set drops equal texts, so a smaller set means a repeated message within the page.
    EXPECT_EQ(QSet<QString>(texts.begin(), texts.end()).size(), texts.size()) << "a page holds an event twice";
    QList<QString> inOrder = texts;
    // The numbers are compared as integers: compared as text, "Nachricht 10" would come before
    // "Nachricht 9".
    std::sort(inOrder.begin(), inOrder.end(),
              [](const QString& x, const QString& y) { return x.mid(10).toInt() < y.mid(10).toInt(); });
    EXPECT_EQ(texts, inOrder);
    // A union, so an overlap between two pages or with the window is tolerated; only a repeat
    // within one page is an error.
    seen.unite(QSet<QString>(texts.begin(), texts.end()));
    older = page.hasOlder;
  }
  EXPECT_FALSE(older) << "still older events after 20 pages";
  for (int i = 1; i <= kMessages; ++i) EXPECT_TRUE(seen.contains(numbered(i))) << s(numbered(i));
  // Together with the loop above, the exact size shows that no other text turned up.
  EXPECT_EQ(seen.size(), kMessages);
}

// Sends started together, before any has answered: the workers may run them in any order, yet
// the server gets them in the order they were made, each once, also when it limits the rate.
TEST_F(TimelineSending, SendsStartedTogetherReachTheServerInTheOrderTheyWereMade) {
  constexpr int kSends = 8;
  // Null on an external server. The rate limit and its count then drop out, while the check of the
  // order still runs.
  FakeHomeserver* fake = TestHomeserver::instance().fake();
  const std::string sendPath = "/_matrix/client/v3/rooms/" + s(pair().roomId) + "/send/";
  if (fake) fake->limitRate(sendPath, 2, std::chrono::milliseconds(120));
  pair().a.openTimeline(pair().roomId);
  std::vector<QCoro::Task<QString>> sends;
  QList<QString> sent;
  for (int i = 1; i <= kSends; ++i) {
    sent.append(QStringLiteral("Zugleich %1").arg(i));
    const Json content = {{"msgtype", "m.text"}, {"body", s(sent.constLast())}};
    // A QCoro::Task runs eagerly up to its first suspension, so each send is under way when the
    // next one is made. The tasks are kept here unawaited; awaiting them in this loop would send
    // one after the other and test nothing about the order.
    sends.push_back(
        bridge::nativeSendEvent(pair().a.mirror(), pair().roomId, QStringLiteral("m.room.message"), q(content.dump())));
  }
  // Eight different ids show that no two sends ended in the same event. The tasks are awaited in
  // the order they were made, but this does not steer the sending, which has begun already.
  QSet<QString> ids;
  for (QCoro::Task<QString>& send : sends) ids.insert(runTask(std::move(send), 60000));
  EXPECT_EQ(ids.size(), kSends);
  if (fake) {
    // More than eight PUTs for eight messages means that some were turned away and sent again.
    EXPECT_GT(fake->requestCount("PUT", sendPath), kSends) << "the server did limit the burst";
    // The fake server is shared by the whole test process, so the limit is lifted again.
    fake->limitRate(sendPath, 0, std::chrono::milliseconds(0));
  }
  const TimelinePage window =
      RoomPair::windowUntil(pair().b, pair().roomId, "every message", [&](const TimelinePage& page) {
        // The first and the last text must both be there before the lists are compared, as the
        // messages may arrive over several syncs.
        return bodies(page).contains(sent.constLast()) && bodies(page).contains(sent.constFirst());
      });
  QList<QString> arrived;
  for (const QString& body : bodies(window)) {
    if (body.startsWith(QStringLiteral("Zugleich "))) arrived.append(body);
  }
  // Comparing whole lists catches a wrong order, a lost message and a doubled one alike.
  EXPECT_EQ(arrived, sent);
}

TEST_F(TimelineSending, AnEditReplacesTheMessageTextForTheOtherMember) {
  const QString original = RoomPair::sendConfirmed(pair().a, pair().roomId, QStringLiteral("Treffen um 18 Uhr"));
  // Bernd must hold the original before the edit is sent, so that the edit has to change an event
  // already in his window.
  RoomPair::windowUntil(pair().b, pair().roomId, "the original",
                        [&](const TimelinePage& page) { return findEvent(page, original).has_value(); });

  runTask(bridge::nativeEditMessage(pair().a.mirror(), pair().roomId, original, QStringLiteral("Treffen um 19 Uhr")));

  const TimelinePage page = RoomPair::windowUntil(pair().b, pair().roomId, "the edit", [&](const TimelinePage& p) {
    // The edited text is looked up under the original's id: the edit changes the record's body,
    // not its identity.
    const auto e = findEvent(p, original);
    return e && e->body == QStringLiteral("Treffen um 19 Uhr");
  });
  const auto edited = findEvent(page, original);
  EXPECT_EQ(edited->senderId, pair().a.userId());
  // The raw content must carry the new text as well, not just the record's body.
  const Json content = parse(edited->contentJson);
  EXPECT_EQ(content.value("body", ""), "Treffen um 19 Uhr");
  EXPECT_EQ(content.value("msgtype", ""), "m.text");
  // The edit is folded into its target, not shown as a message of its own.
  EXPECT_FALSE(bodies(page).contains(QStringLiteral("* Treffen um 19 Uhr")));
  EXPECT_EQ(bodies(page).count(QStringLiteral("Treffen um 19 Uhr")), 1);
}

TEST_F(TimelineSending, AReactionShowsAtTheMessageWithItsKeyAndSender) {
  const QString target = RoomPair::sendConfirmed(pair().a, pair().roomId, QStringLiteral("Wer bringt Kuchen?"));
  RoomPair::windowUntil(pair().b, pair().roomId, "the message",
                        [&](const TimelinePage& page) { return findEvent(page, target).has_value(); });

  runTask(bridge::nativeSendReaction(pair().b.mirror(), pair().roomId, target, QStringLiteral("👍")));

  // Both the message's author and the one who reacted must see the same single reaction.
  for (NativeAccount* account : {&pair().a, &pair().b}) {
    const TimelinePage page =
        RoomPair::windowUntil(*account, pair().roomId, "the reaction", [&](const TimelinePage& p) {
          const auto e = findEvent(p, target);
          // Matrix event ids start with "$", so the wait goes on until the reaction carries its id
          // from the server.
          return e && !e->reactions.isEmpty() && e->reactions.constFirst().eventId.startsWith(QLatin1Char('$'));
        });
    const auto event = findEvent(page, target);
    ASSERT_EQ(event->reactions.size(), 1) << s(account->userId());
    EXPECT_EQ(event->reactions[0].key, QStringLiteral("👍"));
    EXPECT_EQ(event->reactions[0].userId, pair().b.userId());
    // The reaction is an annotation of the message, not a message in the window.
    for (const EventRecord& e : page.events) EXPECT_NE(e.eventType, QStringLiteral("m.reaction"));
  }
}

TEST_F(TimelineSending, AFileUploadReportsProgressAndTheOtherMemberDownloadsTheSameBytes) {
  QByteArray bytes(qsizetype{8} * 1024 * 1024, Qt::Uninitialized);
  // The term i / 4096 makes neighbouring blocks differ. Since 131 * 4096 is a multiple of 256,
  // each block would otherwise be the same, and a swapped or repeated block would go unnoticed.
  // Byte 0 is 0 here, while byte 4096 is 1.
  for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 131 + i / 4096) & 0xff);
  // The id is made before the upload because the progress is asked for by this id while the upload
  // runs.
  const QString uploadId = QStringLiteral("u%1").arg(QDateTime::currentMSecsSinceEpoch() * 1000);
  const Json extra = {{"com.diz.anhang", {{"ordner", "Belege"}}}};

  struct Seen {
    quint64 sent;
    quint64 total;
  };
  QList<Seen> progress;
  QTimer poll;
  // With interval 0 the timer fires on each turn of the event loop, so progress is sampled while
  // runTask waits for the upload.
  poll.setInterval(0);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    const auto p = bridge::nativeUploadProgress(pair().a.mirror(), uploadId);
    // No value means that no progress is known for this id at that moment; such a sample is
    // skipped.
    if (p) progress.append({p->sent, p->total});
  });
  poll.start();
  const QString eventId =
      runTask(bridge::nativeSendFile(pair().a.mirror(), pair().roomId, QStringLiteral("protokoll.pdf"),
                                     QStringLiteral("application/pdf"), QStringLiteral("m.file"), bytes, std::nullopt,
                                     std::nullopt, std::nullopt, q(extra.dump()), std::nullopt, std::nullopt,
                                     std::nullopt, std::nullopt, uploadId),
              60000);
  poll.stop();

  EXPECT_TRUE(eventId.startsWith(QLatin1Char('$'))) << s(eventId);
  ASSERT_FALSE(progress.isEmpty()) << "no progress seen while the upload ran";
  // Samples may repeat a value but not fall below an earlier one.
  quint64 last = 0;
  for (const Seen& p : progress) {
    EXPECT_EQ(p.total, quint64(bytes.size()));
    EXPECT_LE(p.sent, p.total);
    EXPECT_GE(p.sent, last) << "progress went backwards";
    last = p.sent;
  }
  // A different upload id has no progress.
  EXPECT_FALSE(bridge::nativeUploadProgress(pair().a.mirror(), QStringLiteral("u-unbekannt")).has_value());

  const TimelinePage page = RoomPair::windowUntil(
      pair().b, pair().roomId, "the file", [&](const TimelinePage& p) { return findEvent(p, eventId).has_value(); });
  const auto event = findEvent(page, eventId);
  EXPECT_EQ(event->senderId, pair().a.userId());
  EXPECT_EQ(event->eventType, QStringLiteral("m.room.message"));
  const Json content = parse(event->contentJson);
  EXPECT_EQ(content.value("msgtype", ""), "m.file");
  EXPECT_EQ(content.value("body", ""), "protokoll.pdf");
  const Json info = content.value("info", Json::object());
  EXPECT_EQ(info.value("mimetype", ""), "application/pdf");
  EXPECT_EQ(info.value("size", std::int64_t{0}), std::int64_t(bytes.size()));
  // The extra content must end up at the top level of the event, next to msgtype and url.
  EXPECT_EQ(content.value("com.diz.anhang", Json()), extra["com.diz.anhang"]);
  const std::string url = content.value("url", "");
  // An assertion, because the downloads below are built from this address.
  ASSERT_EQ(url.rfind("mxc://", 0), 0u) << url;

  const QString source = q(Json{{"url", url}}.dump());
  const QByteArray downloaded = runTask(bridge::nativeFetchMedia(pair().b.mirror(), source, false, 0, 0), 60000);
  ASSERT_EQ(downloaded.size(), bytes.size());
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing two arrays of 8 MiB.
  EXPECT_TRUE(downloaded == bytes);

  // A server without authenticated media serves the same bytes on the old path.
  if (FakeHomeserver* fake = TestHomeserver::instance().fake()) {
    // The count is taken before the fetch, so exactly one more request shows that the fallback was
    // used, and used once.
    const int before = fake->requestCount("GET", "/_matrix/media/v3/download/");
    fake->failNext("/_matrix/client/v1/media/download/", 404,
                   R"({"errcode":"M_UNRECOGNIZED","error":"Unrecognized request"})");
    EXPECT_TRUE(runTask(bridge::nativeFetchMedia(pair().b.mirror(), source, false, 0, 0), 60000) == downloaded);
    EXPECT_EQ(fake->requestCount("GET", "/_matrix/media/v3/download/"), before + 1);
  }
}

}  // namespace
}  // namespace diz::testing
