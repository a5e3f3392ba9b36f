// Two media rooms of this app on the loopback media hub: they see each other's publications and
// pictures, a participant with another frame key gets no track and no picture, the hub carries
// sealed frames only, and it refuses an empty or forged token.

#include "calls/loopback_media_room.h"

#include "calls/frame_sources.h"

#include "backend/calls/call_events.h"
#include "media_hub.h"
#include "run_task.h"
#include "test_text.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QVideoFrame>
#include <QVideoSink>

#include <gtest/gtest.h>

namespace diz::calls {
namespace {

// True when one and the same publication has the wanted kind and is subscribed; a subscribed audio
// track does not make up for a video that is merely known. Whose publication it is plays no part,
// so the answer is clear only in rooms where one remote side publishes that kind.
bool subscribedTo(const LoopbackMediaRoom& room, const QString& kind) {
  for (const backend::MediaParticipant& participant : room.remoteParticipants()) {
    for (const backend::MediaPublication& publication : participant.publications) {
      if (publication.kind == kind && publication.subscribed) return true;
    }
  }
  return false;
}

// The same walk without the subscribed flag. Read together with subscribedTo it separates a
// publication that is known from one whose track was delivered.
bool sees(const LoopbackMediaRoom& room, const QString& kind) {
  for (const backend::MediaParticipant& participant : room.remoteParticipants()) {
    for (const backend::MediaPublication& publication : participant.publications) {
      if (publication.kind == kind) return true;
    }
  }
  return false;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own hub and its own
// key. The rooms are locals of the test bodies and are destroyed before the hub they talk to.
class MediaRoomTest : public ::testing::Test {
 protected:
  // The default room id is the one the tests also pass to hub.participants and hub.lastFrame.
  // Change it in all these places together, otherwise those checks look into another room.
  QString token(const char* identity, const char* room = "!anruf:hs") {
    return QString::fromStdString(hub.issueToken(room, identity));
  }
  QString url() const { return QString::fromStdString(hub.url()); }

  testing::MediaHub hub;
  // The key the members of a call share. A participant meant to be shut out gets a second
  // newMediaKey() instead; its token stays valid, so the key is the one thing that sets it apart.
  const QString key = backend::newMediaKey();
};

TEST_F(MediaRoomTest, TwoParticipantsSeeEachOthersPublications) {
  LoopbackMediaRoom anna;
  LoopbackMediaRoom bert;
  diz::testing::runTask(anna.connect(url(), token("@anna:hs"), backend::MediaRoomOptions::oneToOne(), key));
  // The microphone goes on before bert joins, the camera further down after the join. The test
  // thus covers both ways a track reaches a participant: with the join, and as a later event.
  diz::testing::runTask(anna.setMicrophoneEnabled(true));
  QSignalSpy bertEvents(&bert, &backend::MediaRoom::mediaEvent);
  diz::testing::runTask(bert.connect(url(), token("@bert:hs"), backend::MediaRoomOptions::oneToOne(), key));
  EXPECT_EQ(bert.localIdentity(), s("@bert:hs")) << "the identity the token names";
  EXPECT_TRUE(subscribedTo(bert, s("audio"))) << "a track published before the join arrives with it";
  // Created before the camera goes on, because a spy records only what is emitted after it was
  // connected. Created any later, it could miss the trackSubscribed event looked for below.
  QSignalSpy annaEvents(&anna, &backend::MediaRoom::mediaEvent);
  diz::testing::runTask(bert.setCameraEnabled(true));
  // The finished task covers bert's side. Anna learns of the track through her own event loop,
  // which qWaitFor keeps running for up to 10 s.
  ASSERT_TRUE(QTest::qWaitFor([&] { return subscribedTo(anna, s("video")); }, 10000));
  bool subscribed = false;
  for (const QList<QVariant>& args : annaEvents) {
    // The first signal argument is the event. Others may arrive around it, so the loop looks for
    // one of the right kind and expects neither a position nor a count.
    if (args.at(0).value<backend::MediaEvent>().kind == backend::MediaEventKind::trackSubscribed) subscribed = true;
  }
  EXPECT_TRUE(subscribed);
  EXPECT_EQ(hub.participants("!anruf:hs").size(), 2u);

  diz::testing::runTask(bert.disconnect());
  ASSERT_TRUE(QTest::qWaitFor([&] { return anna.remoteParticipants().isEmpty(); }, 10000));
  EXPECT_EQ(hub.participants("!anruf:hs"), std::vector<std::string>{"@anna:hs"});
}

TEST_F(MediaRoomTest, AnotherFrameKeyGetsNoTrack) {
  LoopbackMediaRoom anna;
  LoopbackMediaRoom stranger;
  diz::testing::runTask(anna.connect(url(), token("@anna:hs"), backend::MediaRoomOptions::oneToOne(), key));
  diz::testing::runTask(anna.setMicrophoneEnabled(true));
  diz::testing::runTask(
      stranger.connect(url(), token("@fremd:hs"), backend::MediaRoomOptions::oneToOne(), backend::newMediaKey()));
  EXPECT_TRUE(sees(stranger, s("audio"))) << "the publication is known";
  EXPECT_FALSE(subscribedTo(stranger, s("audio"))) << "but its track is not delivered";
  diz::testing::runTask(anna.setCameraEnabled(true));
  // Wait until the publication is known, then check the subscription. Before the news arrives
  // subscribedTo is false in any case, and the check below would pass without showing anything.
  ASSERT_TRUE(QTest::qWaitFor([&] { return sees(stranger, s("video")); }, 10000));
  EXPECT_FALSE(subscribedTo(stranger, s("video")));
}

// The pictures a sink received, and whether they moved from one to the next.
struct FrameLog {
  // The lambda holds a pointer to this log, so a log must stay where it was built as long as its
  // sink receives frames. The sink is also the context object, which ends the connection when the
  // sink is destroyed.
  explicit FrameLog(QVideoSink& sink) {
    QObject::connect(&sink, &QVideoSink::videoFrameChanged, &sink, [this](const QVideoFrame& frame) {
      if (!frame.isValid()) {
        // Counts every invalid frame and leaves the pictures alone, so the next valid picture is
        // compared with the last one before the dark stretch.
        ++dark;
        return;
      }
      const QImage picture = frame.toImage();
      // Compare before appending, otherwise last() would be the picture itself and nothing would
      // ever move. The pictures A, A, B set the flag at B; a first picture has nothing to differ
      // from. Once set, the flag stays.
      if (!pictures.isEmpty() && pictures.last() != picture) moved = true;
      pictures.append(picture);
    });
  }
  QList<QImage> pictures;
  // Invalid frames after a picture: the track went dark.
  int dark = 0;
  bool moved = false;
};

TEST_F(MediaRoomTest, APublishedCameraOrScreenSendsItsPicturesToTheSinkOfEachSubscriber) {
  for (const char* kind : {"video", "screen"}) {
    const QString trackKind = QString::fromLatin1(kind);
    // New rooms, sinks and logs for each kind, so pictures or dark frames of the video round
    // cannot satisfy the checks of the screen round.
    LoopbackMediaRoom anna;
    LoopbackMediaRoom bert;
    diz::testing::runTask(anna.connect(url(), token("@anna:hs"), backend::MediaRoomOptions::oneToOne(), key));
    diz::testing::runTask(bert.connect(url(), token("@bert:hs"), backend::MediaRoomOptions::oneToOne(), key));
    QVideoSink annaSees;
    QVideoSink preview;
    FrameLog seen(annaSees);
    FrameLog own(preview);
    // Attached before anything is published: the frames start with the publication.
    anna.attachVideoSink(s("@bert:hs"), trackKind, &annaSees);
    // An empty identity stands for the local participant: this sink gets bert's own pictures,
    // which the preview check further down waits for.
    bert.attachVideoSink(QString(), trackKind, &preview);
    if (trackKind == s("video")) {
      diz::testing::runTask(bert.setCameraEnabled(true));
    } else {
      diz::testing::runTask(bert.setScreenShareEnabled(true));
    }
    // This must be an ASSERT: front() on an empty list is undefined, so the test has to end here
    // if nothing was published.
    ASSERT_EQ(bert.localPublications().size(), 1) << kind;
    EXPECT_EQ(bert.localPublications().front().kind, trackKind);
    EXPECT_FALSE(bert.localPublications().front().trackId.isEmpty()) << "the hub's track id";
    // The camera's test picture moves from frame to frame. A screen share sends what the screen
    // shows, five times a second: the test picture where the window system grabs nothing, else the
    // offscreen screen's still picture, the same every time.
    if (trackKind == s("video")) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return seen.moved; }, 20000)) << kind << ": the picture travels and moves";
    } else {
      // Waiting for movement would hang on a still screen, where equal pictures leave the flag
      // unset. Three pictures show a running stream instead; at five a second the third comes
      // about 0.4 s after the first.
      ASSERT_TRUE(QTest::qWaitFor([&] { return seen.pictures.size() >= 3; }, 20000))
          << kind << ": the pictures travel, one after another";
    }
    // Both waits above end with at least one picture in the log, so front() is valid here.
    const QSize size = seen.pictures.front().size();
    // Neither side may exceed the limit and at least one must reach it. That is what scaling into
    // the frame with the proportions kept gives; a picture shrunk further than needed fails the
    // second half.
    EXPECT_TRUE(size.width() <= FrameSource::kFrameWidth && size.height() <= FrameSource::kFrameHeight &&
                (size.width() == FrameSource::kFrameWidth || size.height() == FrameSource::kFrameHeight))
        << kind << ": cut down to what travels, " << size.width() << "x" << size.height();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !own.pictures.isEmpty(); }, 20000)) << kind << ": the own preview";

    if (trackKind == s("video")) {
      diz::testing::runTask(bert.setCameraEnabled(false));
    } else {
      diz::testing::runTask(bert.setScreenShareEnabled(false));
    }
    EXPECT_TRUE(bert.localPublications().isEmpty());
    // The local list is empty as soon as the task is done, but the subscriber hears of it later,
    // so this side has to be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.dark > 0; }, 20000)) << kind << ": a track switched off goes dark";
  }
}

// Whether the hub checks the frame check or, hostile, hands every frame to anyone in the room: a
// participant with another key sees no picture either way.
TEST_F(MediaRoomTest, AnotherFrameKeyGetsNoPicture) {
  for (const bool hostileHub : {false, true}) {
    // Set before the rooms connect, so that no frame of this round travels under the previous
    // setting.
    hub.handFramesToAnyone(hostileHub);
    LoopbackMediaRoom anna;
    LoopbackMediaRoom stranger;
    LoopbackMediaRoom bert;
    diz::testing::runTask(anna.connect(url(), token("@anna:hs"), backend::MediaRoomOptions::oneToOne(), key));
    diz::testing::runTask(
        stranger.connect(url(), token("@fremd:hs"), backend::MediaRoomOptions::oneToOne(), backend::newMediaKey()));
    diz::testing::runTask(bert.connect(url(), token("@bert:hs"), backend::MediaRoomOptions::oneToOne(), key));
    QVideoSink strangerSees;
    QVideoSink bertSees;
    FrameLog strangerLog(strangerSees);
    FrameLog bertLog(bertSees);
    stranger.attachVideoSink(s("@anna:hs"), s("video"), &strangerSees);
    bert.attachVideoSink(s("@anna:hs"), s("video"), &bertSees);
    // The camera goes on last, when both sinks are attached. The stranger's empty log then cannot
    // be explained by a sink that came too late.
    diz::testing::runTask(anna.setCameraEnabled(true));
    // Bert's five pictures are the measure for the stranger: frames were flowing, and the stranger
    // had the same time to receive them. An empty log without this wait would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bertLog.pictures.size() >= 5; }, 20000))
        << "the member with the key; hostile hub " << hostileHub;
    EXPECT_TRUE(strangerLog.pictures.isEmpty())
        << "no picture for another key, while the member got five; hostile hub " << hostileHub;
    diz::testing::runTask(anna.disconnect());
    diz::testing::runTask(stranger.disconnect());
    diz::testing::runTask(bert.disconnect());
  }
}

// What the hub holds of a camera or screen picture is ciphertext: no JPEG, and it opens only under
// the call's key as the publisher's frame of that kind.
TEST_F(MediaRoomTest, TheHubCarriesSealedFramesOnly) {
  for (const char* kind : {"video", "screen"}) {
    const QString trackKind = QString::fromLatin1(kind);
    LoopbackMediaRoom anna;
    LoopbackMediaRoom bert;
    diz::testing::runTask(anna.connect(url(), token("@anna:hs"), backend::MediaRoomOptions::oneToOne(), key));
    diz::testing::runTask(bert.connect(url(), token("@bert:hs"), backend::MediaRoomOptions::oneToOne(), key));
    QVideoSink bertSees;
    FrameLog bertLog(bertSees);
    bert.attachVideoSink(s("@anna:hs"), trackKind, &bertSees);
    if (trackKind == s("video")) {
      diz::testing::runTask(anna.setCameraEnabled(true));
    } else {
      diz::testing::runTask(anna.setScreenShareEnabled(true));
    }
    // A picture at bert's sink means that a frame has passed through the hub, so there is a last
    // frame to fetch.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bertLog.pictures.isEmpty(); }, 20000)) << kind;
    // A copy of one frame. The camera keeps sending while the checks run, yet they all work on
    // these same bytes.
    const QByteArray held = QByteArray::fromStdString(hub.lastFrame("!anruf:hs", "@anna:hs", kind));
    ASSERT_FALSE(held.isEmpty()) << kind;
    EXPECT_FALSE(held.startsWith("\xFF\xD8")) << kind << ": no JPEG start on the hub";
    QImage plain;
    // Without a format name Qt tries the image formats it knows, so this rules out more than the
    // JPEG start checked above.
    EXPECT_FALSE(plain.loadFromData(held)) << kind << ": the hub's bytes are no picture";
    const QByteArray opened = LoopbackMediaRoom::openFrame(key, s("@anna:hs"), trackKind, held);
    QImage picture;
    EXPECT_TRUE(picture.loadFromData(opened, "JPG")) << kind << ": the call's key opens the picture";
    // A refused frame comes back as an empty array. This check and the next two change one input
    // each, first the key, then the identity, then the kind, so each shows that this input alone
    // is enough to refuse the frame.
    EXPECT_TRUE(LoopbackMediaRoom::openFrame(backend::newMediaKey(), s("@anna:hs"), trackKind, held).isEmpty())
        << kind << ": another key";
    EXPECT_TRUE(LoopbackMediaRoom::openFrame(key, s("@bert:hs"), trackKind, held).isEmpty())
        << kind << ": passed off as another participant's";
    const QString otherKind = trackKind == s("video") ? s("screen") : s("video");
    EXPECT_TRUE(LoopbackMediaRoom::openFrame(key, s("@anna:hs"), otherKind, held).isEmpty())
        << kind << ": passed off as the other kind";
    QByteArray altered = held;
    // Flips the lowest bit of the middle byte; with 1001 bytes that is index 500. The cast is
    // needed because ^ yields an int. One changed bit must refuse the whole frame, not merely
    // spoil part of the picture.
    altered[altered.size() / 2] = static_cast<char>(altered.at(altered.size() / 2) ^ 1);
    EXPECT_TRUE(LoopbackMediaRoom::openFrame(key, s("@anna:hs"), trackKind, altered).isEmpty()) << kind << ": altered";
    // Seals the same picture again with the same key, identity and kind, so a difference in the
    // compared bytes cannot come from the input.
    const QByteArray again = LoopbackMediaRoom::sealFrame(key, s("@anna:hs"), trackKind, opened);
    // The nonce is read at bytes 8 to 19 of the sealed frame. This offset is tied to the layout
    // sealFrame writes and has to move with it.
    EXPECT_NE(again.mid(8, 12), held.mid(8, 12)) << kind << ": a fresh nonce per frame";
  }
}

TEST_F(MediaRoomTest, AnEmptyOrForgedTokenIsRefused) {
  struct Case {
    const char* name;
    QString token;
  };
  QString forged = token("@anna:hs");
  // Swaps the last character for one that surely differs: a token ending in 0 gets a 1, one ending
  // in f gets a 0. Writing a fixed 0 would sometimes leave the token unchanged and valid.
  forged.replace(forged.size() - 1, 1, forged.endsWith(QLatin1Char('0')) ? s("1") : s("0"));
  const QList<Case> cases{{"empty", QString()}, {"forged", forged}, {"no signature", s("7b7d")}};
  for (const Case& c : cases) {
    LoopbackMediaRoom room;
    EXPECT_THROW(diz::testing::runTask(room.connect(url(), c.token, backend::MediaRoomOptions::oneToOne(), key)),
                 DizError)
        << c.name;
    EXPECT_FALSE(room.isConnected()) << c.name;
  }
  // The token is a good one here, so the refusal can only come from the address.
  LoopbackMediaRoom elsewhere;
  EXPECT_THROW(diz::testing::runTask(elsewhere.connect(s("http://example.org:7880"), token("@anna:hs"),
                                                       backend::MediaRoomOptions::oneToOne(), key)),
               DizError)
      << "a token's address off this machine is not dialled";
  // Checked after all the attempts: a refused connect must not leave a participant behind in the
  // room.
  EXPECT_TRUE(hub.participants("!anruf:hs").empty());
}

}  // namespace
}  // namespace diz::calls
