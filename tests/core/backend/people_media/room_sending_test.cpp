// RoomSending: text, reactions and files with progress and preview, the wait for the mirror,
// the failure rule after a send, and the reads of timelines, events and previews.

#include "account_road.h"

#include "backend/base/backend_errors.h"
#include "backend/services/room_sending.h"
#include "backend/services/rooms_facade.h"
#include "backend/timeline/open_timelines.h"
#include "backend/timeline/room_timeline.h"
#include "bridge/native_errors.h"
#include "failure_text.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace diz::backend;
using namespace diz::backend::testing;
using namespace std::chrono_literals;
using diz::Json;
using diz::bridge::testing::encodeAll;
using diz::bridge::testing::hex;
using diz::testing::failureText;
using diz::testing::runTask;
using diz::testing::StartedTask;

namespace {

// Tests sending and reading in a room through RoomsFacade, with the double answering for the
// native core and a hand-moved clock driving the time limits and the progress readings. A send
// waits for the mirror, makes its native call, counts the outcome and then has the room's open
// timelines reload. Most tests therefore open the mirror, load the room list and script their
// replies in that order before a task starts. StartedTask is used where a test must act while the
// task is still waiting, runTask where it just needs the result.
const char* const kRoom = "!r:hs";

// PNG keeps every pixel, so the noise below stays large while a single-colour image shrinks to
// very little. The preview test depends on that difference in size.
QByteArray png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// An image that compresses badly, so that its JPEG preview is much smaller.
QImage noise(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  // A fixed start value gives the same picture on each run. The unsigned arithmetic wraps at 32
  // bits, and the shift drops the low bits, which vary least in such a generator. The first pixel:
  // 7 * 1103515245 + 12345 wraps to 3429651764, and shifted by 8 that is 13397077.
  quint32 state = 7;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      state = state * 1'103'515'245U + 12'345U;
      image.setPixel(x, y, state >> 8);
    }
  }
  return image;
}

// The arguments of operation 36 after the handle, in wire order.
struct SentFile {
  QString roomId, fileName, mimeType, messageType;
  QByteArray bytes;
  // No value means that the field was sent as missing, which is different from 0.
  std::optional<qint32> width, height, durationMs;
  QString extraJson;
  std::optional<QByteArray> previewBytes;
  std::optional<QString> previewMime;
  std::optional<qint32> previewWidth, previewHeight;
  std::optional<QString> uploadId;
};

// The fourteen types must stand in wire order. Neighbours often share a type, so two swapped names
// would still compile and fill the wrong fields.
SentFile sentFile(const QByteArray& args) {
  auto [room, name, mime, type, bytes, w, h, d, extra, pb, pm, pw, ph, id] =
      argsAfterHandle<QString, QString, QString, QString, QByteArray, std::optional<qint32>, std::optional<qint32>,
                      std::optional<qint32>, QString, std::optional<QByteArray>, std::optional<QString>,
                      std::optional<qint32>, std::optional<qint32>, std::optional<QString>>(args);
  return SentFile{room, name, mime, type, bytes, w, h, d, extra, pb, pm, pw, ph, id};
}

class Sending : public AccountRoad {
 protected:
  void SetUp() override {
    AccountRoad::SetUp();
    // The list of open timelines is reached without the graph, so a new graph does not empty it.
    // It is cleared at both ends to keep one test's timelines out of the next.
    openTimelines().clear();
  }
  void TearDown() override {
    openTimelines().clear();
    AccountRoad::TearDown();
  }
  RoomsFacade& rooms() const { return m_graph->roomsFacade(); }
  // An open timeline of the room, so that a reload after sending shows.
  std::shared_ptr<RoomTimeline> timelineOf(const char* room) {
    // Needs an open mirror, because the handle is dereferenced without a check: call
    // openAccountMirror() first.
    auto timeline = std::make_shared<RoomTimeline>(s(room), *mirrorService().handle());
    openTimelines().add(timeline);
    return timeline;
  }
};

// Builds the content without account or mirror. The comparison is by text, so the order of the
// keys is fixed too, and without a reply the relation is left out entirely.
TEST_F(Sending, TextContentCarriesTheReplyRelationAndNothingElse) {
  EXPECT_EQ(RoomSending::textContent(s("Hallo"), std::nullopt).dump(), R"({"msgtype":"m.text","body":"Hallo"})");
  EXPECT_EQ(RoomSending::textContent(s("Ja"), s("$orig")).dump(),
            R"({"msgtype":"m.text","body":"Ja","m.relates_to":{"m.in_reply_to":{"event_id":"$orig"}}})");
}

TEST_F(Sending, AMessageIsSentCountedAndTheRoomsTimelinesReloaded) {
  // No session is signed in: a message travels through the mirror's handle alone.
  openAccountMirror();
  loadRooms({kRoom});
  const auto timeline = timelineOf(kRoom);
  theDouble().script(74, okText(s("$neu")));
  // The reply for the reload that follows the send. The timeline starts empty, so finding $neu in
  // it at the end proves that the reload took place.
  theDouble().script(100, windowReply({"$neu"}));

  EXPECT_EQ(runTask(rooms().sendTextMessage(s(kRoom), s("Hallo"), s("$vorher"))), s("$neu"))
      << "the sent event's id comes back";

  ASSERT_EQ(callsOf(74).size(), 1);
  EXPECT_EQ(textsAfterHandle(callsOf(74).first(), 3),
            (QStringList{
                s(kRoom), s("m.room.message"),
                s(R"({"msgtype":"m.text","body":"Hallo","m.relates_to":{"m.in_reply_to":{"event_id":"$vorher"}}})")}));
  EXPECT_EQ(counter(s("senden")).nativeCalls, 1);
  ASSERT_EQ(timeline->messages().size(), 1);
  EXPECT_EQ(timeline->messages().first().eventId, s("$neu"));
}

TEST_F(Sending, AnEditOnlyEditsItCountsNothingAndReloadsNothing) {
  openAccountMirror();
  loadRooms({kRoom});
  // Without a registered timeline no reload could happen anyway, and the zero count for operation
  // 100 would prove nothing.
  timelineOf(kRoom);
  theDouble().script(33, okUnit());

  // The fourth argument, the id of the event to change, turns the send into an edit: operation 33
  // is called in place of 74.
  EXPECT_EQ(runTask(rooms().sendTextMessage(s(kRoom), s("korrigiert"), std::nullopt, s("$alt"))), QString())
      << "the core names no id for an edit";

  ASSERT_EQ(callsOf(33).size(), 1);
  EXPECT_EQ(textsAfterHandle(callsOf(33).first(), 3), (QStringList{s(kRoom), s("$alt"), s("korrigiert")}));
  EXPECT_EQ(callCountOf(74), 0);
  EXPECT_EQ(callCountOf(100), 0);
  EXPECT_TRUE(diz::log::DebugLog::instance().counters().isEmpty());
}

TEST_F(Sending, ASendWaitsForTheMirrorThatOpensLater) {
  const StartedTask<QString> send(rooms().sendTextMessage(s(kRoom), s("früh")));
  EXPECT_FALSE(send.done()) << "it waits for the mirror";

  // Opening the mirror alone does not wake the send here. The reply for 74 is put in place first,
  // because completeReady() lets the waiting send go on and make its call.
  openAccountMirror();
  theDouble().script(74, okText(s("$spaet")));
  mirrorService().completeReady();

  ASSERT_TRUE(send.finish());
  EXPECT_FALSE(send.error());
  EXPECT_EQ(callCountOf(74), 1);
  EXPECT_EQ(counter(s("senden:ohneSpiegel")).fallbackCalls, 0);
}

// The table needs one common type, Task<void>, so the sends that answer an id are wrapped in small
// coroutines that drop it.
struct NoMirrorCase {
  const char* name;
  std::function<QCoro::Task<void>(RoomsFacade&)> call;
  const char* operation;
};

TEST_F(Sending, WithoutAMirrorAfterThirtySecondsEachSendFailsWithItsGermanName) {
  const NoMirrorCase cases[] = {
      {"text",
       [](RoomsFacade& r) -> QCoro::Task<void> {
         // Kept as locals of the coroutine, they live in its frame until the awaited send has
         // ended, which here takes the whole thirty seconds.
         const QString room = s(kRoom);
         const QString text = s("x");
         co_await r.sendTextMessage(room, text);
       },
       "Nachricht senden"},
      {"reaction", [](RoomsFacade& r) { return r.react(s(kRoom), s("$e"), s("👍")); }, "Reagieren"},
      {"file",
       [](RoomsFacade& r) -> QCoro::Task<void> {
         const OutgoingAttachment file{QByteArray("x"), s("a.txt")};
         const QString room = s(kRoom);
         co_await r.sendFile(room, file);
       },
       "Datei senden"},
  };
  for (const NoMirrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    freshAccount();
    const StartedTask<void> send(c.call(rooms()));
    // 29 s and then 1 s pin the limit from both sides: still waiting just before it, failed once
    // 30 s are reached.
    m_time.runFor(29s);
    EXPECT_FALSE(send.done()) << "still waiting before 30 s";
    m_time.runFor(1s);
    ASSERT_TRUE(send.finish());
    EXPECT_EQ(failureText<NoSdkPathError>([&] { std::rethrow_exception(send.error()); }),
              NoSdkPathError(s(c.operation)).message());
    EXPECT_EQ(counter(s("senden:ohneSpiegel")).fallbackCalls, 1);
    EXPECT_EQ(debugLines(), QStringList{s("fallback senden:ohneSpiegel: Spiegel auch nach 30s nicht da")});
    // The send gives up without a single native call, so no message can go out after its failure
    // was reported.
    EXPECT_EQ(theDouble().callCount(), 0);
  }
}

// What the core answered, whether the room list had arrived, and whether the failure must count as
// native or as a fallback.
struct FailureCase {
  const char* name;
  const char* error;
  bool loaded;
  bool countedNative;
};

TEST_F(Sending, AFailedSendPassesTheNativeErrorOnAndCountsByRefusalAndRoomList) {
  // A failure counts as a fallback when both things hold: it is not a refusal by the server, and
  // the room list is not loaded. A 403 before the room list is still native, since the server has
  // answered, and a broken connection with the list loaded is native as well.
  const FailureCase cases[] = {
      {"refusal with the room list", "the server returned an error: HTTP 429 M_LIMIT_EXCEEDED: langsam", true, true},
      {"refusal before the room list", "the server returned an error: HTTP 403 M_FORBIDDEN: nein", false, true},
      {"transport failure with the room list", "Netzwerkfehler: Verbindung abgebrochen", true, true},
      {"transport failure before the room list", "Netzwerkfehler: Verbindung abgebrochen", false, false},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    freshAccount();
    openAccountMirror();
    if (c.loaded) loadRooms({kRoom});
    theDouble().script(74, nativeError(s(c.error)));

    // The counting does not change what the caller gets: in all four rows it is the native error
    // with its own text.
    EXPECT_EQ(failureText<diz::bridge::NativeError>(rooms().sendTextMessage(s(kRoom), s("x"))), s(c.error));

    if (c.countedNative) {
      EXPECT_EQ(counter(s("senden")).nativeCalls, 1);
      EXPECT_EQ(counter(s("senden")).fallbackCalls, 0);
      EXPECT_TRUE(debugLines().contains(s("senden fehlgeschlagen: ") + s(c.error)));
      EXPECT_TRUE(m_devLog.linesWithTag(s("Spiegel")).isEmpty());
    } else {
      EXPECT_EQ(counter(s("senden")).nativeCalls, 0);
      EXPECT_EQ(counter(s("senden")).fallbackCalls, 1);
      EXPECT_TRUE(debugLines().contains(s("fallback senden: ") + s(c.error)));
      // The developer log gets its line for a fallback alone. It speaks of the SDK, yet the caller
      // has already received the error above.
      EXPECT_EQ(m_devLog.linesWithTag(s("Spiegel")),
                QStringList{s("[Spiegel] senden über Native fehlgeschlagen, nutze SDK: ") + s(c.error)});
    }
  }
}

TEST_F(Sending, AReactionIsSentCountedAndReloads) {
  openAccountMirror();
  loadRooms({kRoom});
  timelineOf(kRoom);
  theDouble().script(71, okUnit());
  theDouble().script(100, windowReply({"$e"}));

  runTask(rooms().react(s(kRoom), s("$e"), s("👍")));

  EXPECT_EQ(textsAfterHandle(callsOf(71).first(), 3), (QStringList{s(kRoom), s("$e"), s("👍")}));
  EXPECT_EQ(counter(s("reagieren")).nativeCalls, 1);
  // One reaction, one reload of the room's registered timeline.
  EXPECT_EQ(callCountOf(100), 1);

  theDouble().script(71, nativeError(s("the server returned an error: HTTP 403 M_FORBIDDEN: nein")));
  EXPECT_EQ(failureText<diz::bridge::NativeError>(rooms().react(s(kRoom), s("$e"), s("👍"))),
            s("the server returned an error: HTTP 403 M_FORBIDDEN: nein"));
  EXPECT_TRUE(
      debugLines().contains(s("reagieren fehlgeschlagen: the server returned an error: HTTP 403 M_FORBIDDEN: nein")));
}

TEST_F(Sending, UploadProgressIsReadEveryTwoHundredMillisecondsUntilTheSendEnds) {
  openAccountMirror();
  loadRooms({kRoom});
  theDouble().script(36, okText(s("$datei")));
  // Holds the file send open so that the clock can be moved while it is under way. Otherwise it
  // would end before the first reading is due.
  theDouble().setHold(1);
  QList<std::pair<qint64, qint64>> heard;
  const StartedTask<std::optional<QString>> send(
      rooms().sendFile(s(kRoom), OutgoingAttachment{QByteArray(1000, 'x'), s("daten.bin")}, std::nullopt,
                       [&heard](qint64 sent, qint64 total) {
                         heard.append({sent, total});
                       }));
  ASSERT_TRUE(holdAt(36));

  // The three replies are used up in order, one for each reading: 250 of 1000, nothing known, 1000
  // of 1000.
  theDouble().script(94, hex("00") + encodeAll(std::optional(diz::bridge::UploadProgress{250, 1000})));
  theDouble().script(94, hex("00") + encodeAll(std::optional<diz::bridge::UploadProgress>()));
  theDouble().script(94, hex("00") + encodeAll(std::optional(diz::bridge::UploadProgress{1000, 1000})));
  // The first reading is due at 200 ms, not at the start: none after 199 ms, one after 200 ms, and
  // 400 ms more bring the second and third.
  m_time.runFor(199ms);
  EXPECT_EQ(callCountOf(94), 0);
  m_time.runFor(1ms);
  EXPECT_EQ(callCountOf(94), 1);
  m_time.runFor(400ms);
  EXPECT_EQ(callCountOf(94), 3);
  // The second reading had no progress to report, so three readings lead to two calls of the
  // listener.
  EXPECT_EQ(heard, (QList<std::pair<qint64, qint64>>{{250, 1000}, {1000, 1000}})) << "no answer, no call";

  const SentFile file = sentFile(callsOf(36).first());
  ASSERT_TRUE(file.uploadId.has_value());
  // The id is a "u" with at least sixteen digits. The readings must name the very id that
  // travelled with the file, or they would ask about another upload.
  EXPECT_TRUE(QRegularExpression(s("^u[0-9]{16,}$")).match(*file.uploadId).hasMatch()) << file.uploadId->toStdString();
  for (const QByteArray& args : callsOf(94)) EXPECT_EQ(textAfterHandle(args), *file.uploadId);

  theDouble().release(0);
  theDouble().setHold(0);
  ASSERT_TRUE(send.finish());
  // result() wraps the task's own optional in a second one. value_or folds them, so that "no
  // result" and "no id" both compare as nullopt.
  EXPECT_EQ(send.result().value_or(std::nullopt), s("$datei"));
  // Two seconds would bring ten more readings if the timer were still running.
  m_time.runFor(2s);
  EXPECT_EQ(callCountOf(94), 3) << "the readings end with the send";
  EXPECT_EQ(counter(s("dateiSenden")).nativeCalls, 1);
}

TEST_F(Sending, AFailedFileSendEndsTheReadingsAndPassesTheErrorOn) {
  openAccountMirror();
  loadRooms({kRoom});
  theDouble().script(36, nativeError(s("the server returned an error: HTTP 413 M_TOO_LARGE: zu groß")));
  int heard = 0;
  EXPECT_EQ(
      failureText<diz::bridge::NativeError>(rooms().sendFile(s(kRoom), OutgoingAttachment{QByteArray("x"), s("a.txt")},
                                                             std::nullopt, [&heard](qint64, qint64) { ++heard; })),
      s("the server returned an error: HTTP 413 M_TOO_LARGE: zu groß"));
  // The send fails at once, before the clock has moved, so not even the first reading falls due. A
  // timer left behind would show within these two seconds.
  m_time.runFor(2s);
  EXPECT_EQ(callCountOf(94), 0);
  EXPECT_EQ(heard, 0);
  EXPECT_TRUE(debugLines().contains(
      s("dateiSenden fehlgeschlagen: the server returned an error: HTTP 413 M_TOO_LARGE: zu groß")));
}

TEST_F(Sending, WithoutProgressNoUploadIdTravelsAndNothingIsScheduled) {
  openAccountMirror();
  loadRooms({kRoom});
  theDouble().script(36, okText(s("$d")));
  // Compared after the send to show that no timer stays behind when nobody listens for progress.
  const int scheduledBefore = int(m_time.scheduled().size());

  OutgoingAttachment voice{QByteArray("ogg"), s("notiz.ogg"), s("audio/ogg")};
  // Durations travel as whole milliseconds, here 4200.
  voice.duration = 4200ms;
  EXPECT_EQ(runTask(rooms().sendFile(s(kRoom), voice, Json{{"info", {{"x", 1}}}})), s("$d"));

  const SentFile file = sentFile(callsOf(36).first());
  EXPECT_EQ(file.roomId, s(kRoom));
  EXPECT_EQ(file.fileName, s("notiz.ogg"));
  EXPECT_EQ(file.mimeType, s("audio/ogg"));
  EXPECT_EQ(file.messageType, s("m.audio"));
  EXPECT_EQ(file.bytes, QByteArray("ogg"));
  EXPECT_EQ(file.width, std::nullopt);
  EXPECT_EQ(file.height, std::nullopt);
  EXPECT_EQ(file.durationMs, 4200);
  // The extra content goes along as compact JSON text, next to the fields taken from the
  // attachment and not merged into them.
  EXPECT_EQ(file.extraJson, s(R"({"info":{"x":1}})"));
  EXPECT_EQ(file.previewBytes, std::nullopt);
  EXPECT_EQ(file.previewMime, std::nullopt);
  EXPECT_EQ(file.uploadId, std::nullopt);
  EXPECT_EQ(int(m_time.scheduled().size()), scheduledBefore);
  EXPECT_EQ(callCountOf(94), 0);
}

// A preview has to save bytes, so it is dropped when the JPEG is not smaller than the original.
// Scaling goes down only: 640 by 480 is halved to 320 by 240, while 200 by 100 stays as it is.
TEST_F(Sending, AnImageGetsAJpegPreviewOnlyWhenItIsSmaller) {
  struct Case {
    const char* name;
    QByteArray bytes;
    bool preview;
    int previewWidth;
    int previewHeight;
  };
  QImage flat(600, 200, QImage::Format_RGB32);
  flat.fill(Qt::darkGreen);
  const Case cases[] = {
      {"a large photo is scaled to 320 on its longer side", png(noise(640, 480)), true, 320, 240},
      {"a small photo keeps its size", png(noise(200, 100)), true, 200, 100},
      {"a flat PNG is smaller than any JPEG of it", png(flat), false, 0, 0},
      {"bytes that are no image", QByteArray("kein Bild"), false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshAccount();
    openAccountMirror();
    loadRooms({kRoom});
    theDouble().script(36, okText(s("$bild")));
    OutgoingAttachment image{c.bytes, s("bild.png")};
    // These sizes deliberately differ from the real picture in most rows. The message repeats what
    // the attachment states, 640 even for the 200 by 100 image, while the preview's size comes
    // from the decoded bytes.
    image.width = 640;
    image.height = 0;

    runTask(rooms().sendFile(s(kRoom), image));

    const SentFile file = sentFile(callsOf(36).first());
    EXPECT_EQ(file.mimeType, s("image/png"));
    EXPECT_EQ(file.messageType, s("m.image"));
    EXPECT_EQ(file.width, 640);
    EXPECT_EQ(file.height, std::nullopt) << "a dimension below 1 is missing";
    EXPECT_EQ(file.previewBytes.has_value(), c.preview);
    EXPECT_EQ(file.previewMime.has_value(), c.preview);
    if (c.preview) {
      EXPECT_LT(file.previewBytes->size(), c.bytes.size());
      // Decoding the bytes as JPEG checks the format and the real dimensions, so the sizes sent
      // beside them cannot merely claim to be right.
      const QImage decoded = QImage::fromData(*file.previewBytes, "JPEG");
      EXPECT_EQ(decoded.size(), QSize(c.previewWidth, c.previewHeight));
      EXPECT_EQ(file.previewMime, s("image/jpeg"));
      EXPECT_EQ(file.previewWidth, c.previewWidth);
      EXPECT_EQ(file.previewHeight, c.previewHeight);
    } else {
      // Without a preview its sizes are missing as well, so the receiver sees no half-filled
      // preview.
      EXPECT_EQ(file.previewWidth, std::nullopt);
      EXPECT_EQ(file.previewHeight, std::nullopt);
    }
  }
}

TEST_F(Sending, AFileWithoutAnEventIdInTimeIsNotedAndAnswersNone) {
  openAccountMirror();
  loadRooms({kRoom});
  // An empty text is how the core reports that it has no id. The send still counts as native and
  // does not throw, but the caller gets none in place of an empty id.
  theDouble().script(36, okText(QString()));
  EXPECT_EQ(runTask(rooms().sendFile(s(kRoom), OutgoingAttachment{QByteArray("x"), s("a.pdf")})), std::nullopt);
  EXPECT_TRUE(debugLines().contains(s("dateiSenden: keine Ereigniskennung binnen der Frist — Buchung entfällt")));
  EXPECT_EQ(counter(s("dateiSenden")).nativeCalls, 1);
}

// A given type wins over the file name, and the message type follows from the resulting mime type,
// not from the ending: foto.jpg sent as application/x-eigen becomes m.file, and daten.bin sent as
// image/webp becomes m.image. An unknown ending falls back to application/octet-stream.
TEST(Attachments, MimeTypeAndMessageTypeFollowTheGivenTypeThenTheName) {
  struct Case {
    const char* fileName;
    std::optional<const char*> given;
    const char* mime;
    const char* messageType;
  };
  const Case cases[] = {
      {"foto.jpg", std::nullopt, "image/jpeg", "m.image"},
      {"clip.mp4", std::nullopt, "video/mp4", "m.video"},
      {"ton.mp3", std::nullopt, "audio/mpeg", "m.audio"},
      {"brief.pdf", std::nullopt, "application/pdf", "m.file"},
      {"ohne_endung", std::nullopt, "application/octet-stream", "m.file"},
      {"foto.jpg", "application/x-eigen", "application/x-eigen", "m.file"},
      {"daten.bin", "image/webp", "image/webp", "m.image"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileName);
    OutgoingAttachment attachment{QByteArray(), s(c.fileName)};
    if (c.given) attachment.mimeType = s(*c.given);
    EXPECT_EQ(attachmentMimeType(attachment), s(c.mime));
    EXPECT_EQ(messageTypeForAttachment(attachment), s(c.messageType));
  }
}

TEST_F(Sending, OpeningATimelineReadsItsFirstWindowQuietlyAndRegistersIt) {
  openAccountMirror();
  // With the mirror open but no room list yet, opening fails before anything is counted.
  EXPECT_EQ(failureText<NoSdkPathError>(rooms().openTimeline(s(kRoom))),
            NoSdkPathError(s("Zeitleiste öffnen")).message())
      << "before the room list";
  EXPECT_TRUE(diz::log::DebugLog::instance().counters().isEmpty());

  loadRooms({kRoom});
  // Opening takes two native calls: 105 opens the timeline, then 100 reads its first window.
  theDouble().script(105, okUnit());
  theDouble().script(100, windowReply({"$1", "$2"}));
  const std::shared_ptr<RoomTimeline> timeline = runTask(rooms().openTimeline(s(kRoom)));
  ASSERT_TRUE(timeline);
  EXPECT_EQ(timeline->messages().size(), 2);
  EXPECT_TRUE(openTimelines().contains(timeline.get()));
  EXPECT_EQ(counter(s("verlauf")).nativeCalls, 1);
  EXPECT_EQ(textAfterHandle(callsOf(105).first()), s(kRoom));

  theDouble().script(106, okUnit());
  // Closing takes the timeline off the list. The object itself lives on through the test's
  // shared_ptr, so it can still be asked whether it is open.
  runTask(timeline->close());
  EXPECT_FALSE(openTimelines().contains(timeline.get()));
  EXPECT_FALSE(timeline->isOpen());
  EXPECT_EQ(callCountOf(106), 1);

  theDouble().script(105, nativeError(s("Speicherfehler: belegt")));
  EXPECT_EQ(failureText<NoSdkPathError>(rooms().openTimeline(s(kRoom))),
            NoSdkPathError(s("Zeitleiste öffnen")).message());
  EXPECT_TRUE(debugLines().contains(s("fallback verlauf: Speicherfehler: belegt")));
  EXPECT_TRUE(
      m_devLog.lines().contains(s("[Spiegel] Verlauf über Native fehlgeschlagen, nutze SDK: Speicherfehler: belegt")));
  // A timeline whose opening failed must not stay on the list, or later sends would try to reload
  // it.
  EXPECT_EQ(openTimelines().snapshot().size(), 0U);
}

TEST_F(Sending, ClosingATimelineTheCoreCannotCloseIsOnlyLogged) {
  openAccountMirror();
  loadRooms({kRoom});
  theDouble().script(105, okUnit());
  // An empty window is a valid first read, and the timeline opens without messages.
  theDouble().script(100, windowReply({}));
  const std::shared_ptr<RoomTimeline> timeline = runTask(rooms().openTimeline(s(kRoom)));
  theDouble().script(106, nativeError(s("Speicherfehler: belegt")));
  // runTask returns normally here: the native error is logged and not thrown, and the timeline
  // leaves the list all the same.
  runTask(timeline->close());
  EXPECT_FALSE(openTimelines().contains(timeline.get()));
  EXPECT_TRUE(m_devLog.lines().contains(s("[Zeitleiste] Schließen fehlgeschlagen: Speicherfehler: belegt")));
}

TEST_F(Sending, AFetchedEventIsAMessageOfTheRoomAndEveryMissIsNone) {
  openAccountMirror();
  EXPECT_EQ(runTask(rooms().fetchEvent(s(kRoom), s("$e"))), std::nullopt) << "before the room list";
  // Without the room list the answer is none at once, and the core is not asked.
  EXPECT_EQ(callCountOf(40), 0);
  loadRooms({kRoom});

  // No room is set on the record. The message takes its room from the request, which the check of
  // roomId below confirms.
  diz::bridge::EventRecord event;
  event.eventId = s("$e");
  event.eventType = s("m.room.message");
  event.contentJson = s(R"({"body":"hallo"})");
  theDouble().script(40, hex("00") + encodeAll(std::optional(event)));
  const std::optional<DizMessage> found = runTask(rooms().fetchEvent(s(kRoom), s("$e")));
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->eventId, s("$e"));
  EXPECT_EQ(found->roomId, s(kRoom));
  EXPECT_EQ(textsAfterHandle(callsOf(40).first(), 2), (QStringList{s(kRoom), s("$e")}));

  theDouble().script(40, hex("00") + encodeAll(std::optional<diz::bridge::EventRecord>()));
  EXPECT_EQ(runTask(rooms().fetchEvent(s(kRoom), s("$weg"))), std::nullopt);
  // An event the core does not have is a successful native answer, so both calls so far count as
  // native. The network failure below goes to the fallback line.
  EXPECT_EQ(counter(s("ereignis")).nativeCalls, 2);

  theDouble().script(40, nativeError(s("Netzwerkfehler: weg")));
  EXPECT_EQ(runTask(rooms().fetchEvent(s(kRoom), s("$e"))), std::nullopt);
  EXPECT_TRUE(debugLines().contains(s("fallback ereignis: Netzwerkfehler: weg")));
  EXPECT_TRUE(
      m_devLog.lines().contains(s("[Spiegel] Ereignis über Native fehlgeschlagen, nutze SDK: Netzwerkfehler: weg")));
}

TEST_F(Sending, TheDecryptedPreviewIsTheLastMessageUnlessItIsStillLocked) {
  openAccountMirror();
  loadRooms({kRoom});
  // Builds a reply whose last message differs in one flag alone, so the two results below can come
  // from nothing but that flag.
  const auto summaryWith = [](bool undecryptable) {
    diz::bridge::RoomSummary summary;
    summary.roomId = s(kRoom);
    diz::bridge::LastMessageSummary last;
    last.eventId = s("$letzte");
    last.undecryptable = undecryptable;
    summary.lastMessage = last;
    return hex("00") + encodeAll(std::optional(summary));
  };
  theDouble().script(63, summaryWith(false));
  const std::optional<DizMessage> shown = runTask(rooms().decryptedPreview(s(kRoom)));
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->eventId, s("$letzte"));

  theDouble().script(63, summaryWith(true));
  EXPECT_EQ(runTask(rooms().decryptedPreview(s(kRoom))), std::nullopt);
  theDouble().script(63, hex("00") + encodeAll(std::optional<diz::bridge::RoomSummary>()));
  EXPECT_EQ(runTask(rooms().decryptedPreview(s(kRoom))), std::nullopt);
  // A locked message and an unknown room both answer none, but the core did reply, so all three
  // calls count as native.
  EXPECT_EQ(counter(s("decryptedPreview")).nativeCalls, 3);

  theDouble().script(63, nativeError(s("Speicherfehler: belegt")));
  EXPECT_EQ(runTask(rooms().decryptedPreview(s(kRoom))), std::nullopt);
  EXPECT_TRUE(debugLines().contains(s("fallback decryptedPreview: Speicherfehler: belegt")));
}

TEST_F(Sending, WaitingForARoomAnswersWhenItArrivesOrNoneAfterTenSeconds) {
  // Before the room list there is no waiting: the answer comes without the clock being moved.
  EXPECT_EQ(runTask(rooms().waitForRoom(s(kRoom))), std::nullopt) << "before the room list";
  loadRooms({"!da:hs"});
  EXPECT_EQ(runTask(rooms().waitForRoom(s("!da:hs")))->roomId, s("!da:hs"));

  // The room is unknown but the list is loaded, so this task waits. It is woken by a change to the
  // room list and goes on waiting if the change brought a different room.
  const StartedTask<std::optional<DizRoom>> later(rooms().waitForRoom(s(kRoom)));
  loadRooms({"!anders:hs"});
  EXPECT_FALSE(later.done()) << "another room is no answer";
  loadRooms({kRoom});
  ASSERT_TRUE(later.finish());
  EXPECT_EQ(later.result().value_or(std::nullopt)->roomId, s(kRoom));

  const StartedTask<std::optional<DizRoom>> never(rooms().waitForRoom(s("!nie:hs")));
  // 9999 ms and then 1 ms pin the limit at exactly ten seconds. Running out of time is an answer
  // of none, not an error.
  m_time.runFor(9999ms);
  EXPECT_FALSE(never.done());
  m_time.runFor(1ms);
  ASSERT_TRUE(never.finish());
  EXPECT_EQ(never.result().value_or(std::nullopt), std::nullopt);
}

}  // namespace
