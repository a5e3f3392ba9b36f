// What leaves an open chat, on an account graph with the native calls answered by the
// scriptable double: the content of composed texts (mentions, preview, reply), stickers, picked
// files with the size limit, voice messages, typing, and retry and cancel of a failed own send.

#include "state_access_fixture.h"

#include "backend/base/backend_errors.h"
#include "backend/base/diz_message.h"
#include "backend/base/user_message_error.h"
#include "backend/timeline/open_timelines.h"
#include "bridge/records.h"
#include "chat/chat_provider.h"
#include "chat/composer/chat_sending.h"
#include "chat/undecryptable_retry.h"
#include "fake_room_keys.h"
#include "mention_at.h"
#include "wire_test_util.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::Json;
using diz::bridge::DizSendezustand;
using diz::bridge::EventRecord;
using diz::bridge::TimelinePage;
using diz::chat::ChatProvider;
using diz::chat::ChatSendingParts;
using diz::chat::Mention;
using diz::chat::OutgoingLinkPreview;
using diz::chat::OutgoingSticker;
using diz::chat::StickerFormat;
using diz::chat::UndecryptableRetry;
using diz::chat::testing::FakeRoomKeys;
using diz::testing::runTask;

using diz::chat::testing::mentionAt;

namespace {

const QString kSendingRoom = QStringLiteral("!r:hs");
const QString kSendingMe = QStringLiteral("@me:hs");

// One decoded send. The content is kept as parsed JSON, so the tests compare values and the
// spacing of the expected text does not matter.
struct SentEvent {
  QString type;
  Json content;
};

// Every event operation 74 carried, in order.
QList<SentEvent> sentEvents() {
  QList<SentEvent> out;
  for (const QByteArray& args : callsOf(74)) {
    // The three texts after the handle are the room, the event type and the content. value()
    // yields an empty string for a missing text, and the parser then rejects that empty content,
    // so a malformed call cannot pass as an empty event.
    const QStringList texts = textsAfterHandle(args, 3);
    out.append({texts.value(1), Json::parse(texts.value(2).toStdString())});
  }
  return out;
}

// An answer made of a zero byte and the encoded bool. The retry and cancel tests script it for
// operation 23, where false means that there was no echo left to cancel.
QByteArray okBool(bool value) { return diz::bridge::testing::hex("00") + diz::bridge::testing::encodeAll(value); }

class ChatSendingTest : public StateRoad {
 protected:
  // The base fixture has to be up before anything here touches the account. The mirror is opened
  // before m_mirror is used, and the room enters it as a joined one. The open timelines are shared
  // beyond a single test, so they are emptied here and again in TearDown.
  void SetUp() override {
    StateRoad::SetUp();
    openTimelines().clear();
    signIn();
    openAccountMirror();
    // Seeded with an empty list, so a test starts without a channel configuration. The slow mode
    // tests seed the same room and type again with their own value.
    seed("!r:hs", "com.diz.channel_config", {});
    DizRoom room;
    room.roomId = kSendingRoom;
    room.name = s("Runde");
    room.membership = DizMembership::join;
    m_mirror->replaceRooms({room});
  }
  void TearDown() override {
    // The provider was built from the base fixture's rooms, state access and clock, so it is
    // disposed and destroyed before StateRoad takes those down.
    if (provider) provider->dispose();
    provider.reset();
    openTimelines().clear();
    StateRoad::TearDown();
  }
  ChatSendingParts parts() const { return {*m_rooms, m_access}; }
  // Wires a provider to the members of this fixture. The own user id given here is the sender that
  // ownEcho() writes, which is how an echo counts as one's own. The provider gets a plain pointer
  // to keys, so keys must outlive it.
  ChatProvider::Parts providerParts() {
    ChatProvider::Parts p{*m_rooms, retry, clock()};
    p.ownUserId = [] { return std::optional<QString>(kSendingMe); };
    p.keys = &keys;
    p.state = m_access;
    return p;
  }
  // Both answers are scripted before open() runs, because the calls are made while the task runs.
  // Opening twice in one test is allowed: the former provider is disposed before it is replaced,
  // as the last retry test does to swap its records.
  void openOn(const QList<EventRecord>& oldestFirst) {
    if (provider) provider->dispose();
    theDouble().script(105, okUnit());
    theDouble().script(100, okUnit() + diz::bridge::testing::encodeAll(TimelinePage{oldestFirst, false, 0}));
    provider = std::make_unique<ChatProvider>(kSendingRoom, providerParts());
    runTask(provider->open());
  }
  // The provider without an opened timeline, for the sends that need none.
  void makeProvider() {
    if (provider) provider->dispose();
    provider = std::make_unique<ChatProvider>(kSendingRoom, providerParts());
  }

  // The order of these members matters: retry is built from keys, and the provider uses both.
  // Members are destroyed in reverse order, so the provider would go first even if TearDown had
  // not reset it.
  FakeRoomKeys keys;
  UndecryptableRetry retry{keys, clock()};
  std::unique_ptr<ChatProvider> provider;
};

struct TextCase {
  const char* name;
  const char* text;
  QList<Mention> mentions;
  // An empty preview, reply event or reply sender means that the text is sent without it. The
  // cases set the reply event and its sender together.
  std::optional<OutgoingLinkPreview> preview;
  std::optional<QString> replyEvent;
  std::optional<QString> replySender;
  const char* content;
};

TEST_F(ChatSendingTest, AComposedTextCarriesMentionsPreviewAndReplyAsBuilt) {
  // The first value is the link that is looked for in the text, the second the JSON that goes out
  // unchanged under com.diz.link_vorschau.
  const OutgoingLinkPreview card{s("https://a.example/x"), Json{{"url", "https://a.example/x"}, {"title", "A"}}};
  const TextCase cases[] = {
      {"plain text, trimmed",
       "  Hallo  ",
       {},
       std::nullopt,
       std::nullopt,
       std::nullopt,
       R"({"msgtype":"m.text","body":"Hallo"})"},
      {"a plain reply carries no m.mentions",
       "Ja",
       {},
       std::nullopt,
       s("$orig"),
       s("@bert:hs"),
       R"({"msgtype":"m.text","body":"Ja","m.relates_to":{"m.in_reply_to":{"event_id":"$orig"}}})"},
      {"a reply with a mention mentions the reply's sender too",
       "@Anna ja",
       {mentionAt("@Anna", "@anna:hs", 0)},
       std::nullopt,
       s("$orig"),
       s("@bert:hs"),
       R"({"msgtype":"m.text","body":"@Anna ja","format":"org.matrix.custom.html",
           "formatted_body":"<a href=\"https://matrix.to/#/@anna:hs\">@Anna</a> ja",
           "m.mentions":{"user_ids":["@anna:hs","@bert:hs"]},
           "m.relates_to":{"m.in_reply_to":{"event_id":"$orig"}}})"},
      {"the reply's sender already mentioned stays once",
       "@Bert ja",
       {mentionAt("@Bert", "@bert:hs", 0)},
       std::nullopt,
       s("$orig"),
       s("@bert:hs"),
       R"({"msgtype":"m.text","body":"@Bert ja","format":"org.matrix.custom.html",
           "formatted_body":"<a href=\"https://matrix.to/#/@bert:hs\">@Bert</a> ja",
           "m.mentions":{"user_ids":["@bert:hs"]},
           "m.relates_to":{"m.in_reply_to":{"event_id":"$orig"}}})"},
      {"only @here in a reply gets the sender's id list",
       "@here ja",
       {mentionAt("@here", "@here", 0)},
       std::nullopt,
       s("$orig"),
       s("@bert:hs"),
       R"({"msgtype":"m.text","body":"@here ja","format":"org.matrix.custom.html",
           "formatted_body":"<strong>@here</strong> ja","m.mentions":{"user_ids":["@bert:hs"]},
           "m.relates_to":{"m.in_reply_to":{"event_id":"$orig"}}})"},
      {"a preview of a link in the text goes along",
       "Schau https://a.example/x.",
       {},
       card,
       std::nullopt,
       std::nullopt,
       R"({"msgtype":"m.text","body":"Schau https://a.example/x.",
           "com.diz.link_vorschau":{"url":"https://a.example/x","title":"A"}})"},
      {"a preview of a link no longer in the text is dropped",
       "Schau https://a.example/xy",
       {},
       card,
       std::nullopt,
       std::nullopt,
       R"({"msgtype":"m.text","body":"Schau https://a.example/xy"})"},
  };
  for (const TextCase& c : cases) {
    theDouble().script(74, okText(s("$neu")));
    // The double keeps the calls of the earlier cases, so each case counts from where the last one
    // ended and looks only at the newest event.
    const int before = int(callsOf(74).size());
    runTask(
        diz::chat::sendChatText(parts(), kSendingRoom, s(c.text), c.preview, c.mentions, c.replyEvent, c.replySender));
    const QList<SentEvent> sent = sentEvents();
    ASSERT_EQ(sent.size(), before + 1) << c.name;
    EXPECT_EQ(sent.last().type, s("m.room.message")) << c.name;
    EXPECT_EQ(sent.last().content, Json::parse(c.content)) << c.name;
  }
}

TEST_F(ChatSendingTest, TheProvidersOwnSenderAwaitsThePreviewAndCountsAFailedOneAsNone) {
  openOn({});
  DizMessage target;
  target.eventId = s("$orig");
  target.senderId = s("@bert:hs");
  // The target stays with the provider until a text is sent. The first send uses it up, so the
  // second text below goes out without a relation.
  provider->setReplyTarget(target);
  theDouble().script(74, okText(s("$eins")));
  runTask(provider->sendText(diz::chat::ComposedText{s("@Anna da"), {mentionAt("@Anna", "@anna:hs", 0)}},
                             []() -> QCoro::Task<std::optional<OutgoingLinkPreview>> {
                               throw diz::DizError(s("zu langsam"));
                               // Never reached, but a co_return is what makes this lambda a
                               // coroutine. Without it the exception would leave the call itself
                               // instead of coming out of the awaited task.
                               co_return std::nullopt;
                             }));
  theDouble().script(74, okText(s("$zwei")));
  runTask(provider->sendText(diz::chat::ComposedText{s("siehe https://a.example")},
                             []() -> QCoro::Task<std::optional<OutgoingLinkPreview>> {
                               co_return OutgoingLinkPreview{s("https://a.example"), Json{{"title", "A"}}};
                             }));
  const QList<SentEvent> sent = sentEvents();
  ASSERT_EQ(sent.size(), 2);
  // Anna comes from the composed mention, Bert is appended as the sender of the message replied
  // to.
  EXPECT_EQ(sent[0].content.at("m.mentions"), Json::parse(R"({"user_ids":["@anna:hs","@bert:hs"]})"));
  EXPECT_FALSE(sent[0].content.contains("com.diz.link_vorschau"));
  EXPECT_EQ(sent[1].content.at("com.diz.link_vorschau"), Json::parse(R"({"title":"A"})"));
  EXPECT_FALSE(sent[1].content.contains("m.relates_to")) << "the reply target went with the first text";
}

TEST_F(ChatSendingTest, SlowModeGivenAsTextIsNoSlowMode) {
  // The seconds are the JSON text "30" here, not a number. The provider reads that as 0 rather
  // than converting it, so both stickers below leave one right after the other.
  seed("!r:hs", "com.diz.channel_config", {stateEvent("com.diz.channel_config", "", R"({"slow_mode_seconds":"30"})")});
  makeProvider();
  EXPECT_EQ(provider->slowModeSeconds(), 0);
  theDouble().script(74, okText(s("$a")));
  runTask(provider->sendRespectingSlowMode(OutgoingSticker{s("Daumen"), s("mxc://hs/daumen")}));
  theDouble().script(74, okText(s("$b")));
  runTask(provider->sendRespectingSlowMode(OutgoingSticker{s("Daumen"), s("mxc://hs/daumen")}));
  EXPECT_EQ(sentEvents().size(), 2);
  EXPECT_FALSE(provider->isSlowModeActive());
}

TEST_F(ChatSendingTest, AStickerIsAnImageEventAndAnEmojiStickerATextAndSlowModeHoldsAMemberBack) {
  // The same key as a JSON number turns the wait on: the first sticker starts it and the second
  // one is held back.
  seed("!r:hs", "com.diz.channel_config", {stateEvent("com.diz.channel_config", "", R"({"slow_mode_seconds":30})")});
  makeProvider();
  theDouble().script(74, okText(s("$a")));
  runTask(provider->sendRespectingSlowMode(
      OutgoingSticker{s("Katze"), s("mxc://hs/katze"), QString(), StickerFormat::webp, 128, std::nullopt}));
  EXPECT_TRUE(provider->isSlowModeActive()) << "a member's sticker starts the wait";
  // No answer is scripted for this send because it must end before operation 74 is called. It does
  // so quietly, without an exception.
  runTask(provider->sendRespectingSlowMode(OutgoingSticker{s("Hund"), s("mxc://hs/hund")}));
  ASSERT_EQ(sentEvents().size(), 1) << "held back by slow mode";
  EXPECT_EQ(sentEvents()[0].type, s("m.sticker"));
  // The sticker gave a width of 128 and no height, so info has "w" and no "h" at all, not a zero
  // or null.
  EXPECT_EQ(sentEvents()[0].content,
            Json::parse(R"({"body":"Katze","url":"mxc://hs/katze","info":{"mimetype":"image/webp","w":128}})"));

  theDouble().script(74, okText(s("$b")));
  // The free function knows nothing of the provider's wait and sends at once. With no picture
  // address, the emoji becomes the body of an ordinary text message and the name "lachen" is not
  // sent.
  runTask(diz::chat::sendSticker(parts(), kSendingRoom, OutgoingSticker{s("lachen"), std::nullopt, s("😂")}));
  ASSERT_EQ(sentEvents().size(), 2);
  EXPECT_EQ(sentEvents()[1].type, s("m.room.message"));
  EXPECT_EQ(sentEvents()[1].content, Json::parse(R"({"msgtype":"m.text","body":"😂"})"));
  EXPECT_EQ(diz::chat::stickerContent({s("L"), s("mxc://hs/l"), QString(), StickerFormat::lottie, 1, 2}).at("info"),
            Json::parse(R"({"mimetype":"application/json","w":1,"h":2})"));
}

TEST_F(ChatSendingTest, AFileAboveFifteenMebibytesIsRefusedWithItsTextAndTheUploadStateEnds) {
  QTemporaryDir dir;
  const QString path = dir.filePath(s("gross.pdf"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // resize() gives the file its length without the test having to write the data. One byte above
  // the limit is the smallest size that must be refused.
  ASSERT_TRUE(file.resize(diz::chat::kUploadLimitBytes + 1));
  file.close();
  makeProvider();
  QStringList states;
  // Notes the upload state at every change signal. The expected list has just two entries, the
  // file name while sending and "-" afterwards; a "?" would show a state that is sending without a
  // name.
  QObject::connect(provider.get(), &ChatProvider::changed, [&] {
    states.append(provider->isSending() ? provider->uploadFileName().value_or(s("?")) : s("-"));
  });
  // Caught by hand instead of with EXPECT_THROW, because the text of the error is checked as well.
  // ADD_FAILURE covers the case that nothing is thrown.
  try {
    runTask(provider->sendPickedFile(path));
    ADD_FAILURE() << "the file was not refused";
  } catch (const UserMessageError& error) {
    EXPECT_EQ(error.message(), s("Datei ist zu groß — höchstens 15 MB"));
  }
  // The size is checked before the upload operation, so the refused file causes no native call.
  EXPECT_EQ(callCountOf(36), 0);
  EXPECT_EQ(states, (QStringList{s("gross.pdf"), s("-")}));
  EXPECT_FALSE(provider->uploadFileName());
  EXPECT_FALSE(provider->uploadProgress());
}

TEST_F(ChatSendingTest, TheUploadLimitPassesExactlyFifteenMebibytesAndSpeaksTheUsersLanguage) {
  // 15 x 1024 x 1024 = 15'728'640 bytes still pass; the limit itself is included and only the next
  // byte is refused.
  EXPECT_NO_THROW(diz::chat::checkUploadSize(15'728'640));
  EXPECT_THROW(diz::chat::checkUploadSize(15'728'641), UserMessageError);
  // The picker gets the texts keyed by language code and returns one of them. The count of seven
  // below has to follow when a language is added or dropped.
  const diz::chat::TextPicker english = [](const QVariantMap& byCode) { return byCode.value(s("en")).toString(); };
  EXPECT_EQ(diz::chat::labelFileTooLarge(15, english), s("File is too large — 15 MB maximum"));
  EXPECT_EQ(diz::chat::fileTooLargeTexts(15).size(), 7);
}

TEST_F(ChatSendingTest, APickedFileIsSentWithItsTypeAndALargePictureAsAScaledJpeg) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath(s("plan.pdf"));
  {
    // The block ends the file's life before the send, which closes it and puts the buffered bytes
    // on disk where the provider reads them.
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4 klein");
  }
  const QString photo = dir.filePath(s("foto.urlaub.png"));
  {
    QImage image(2000, 1000, QImage::Format_RGB32);
    // Pseudo-random pixels from a constant start value, the same in every run. Noise compresses
    // badly as PNG, so the scaled JPEG comes out smaller and is the one chosen. A plain area of
    // this size could go out unchanged.
    quint32 state = 3;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        state = state * 1'103'515'245U + 12'345U;
        // The lowest bits of such a generator repeat after a few steps, so the low byte is dropped
        // and the upper 24 bits become the colour.
        image.setPixel(x, y, state >> 8);
      }
    }
    ASSERT_TRUE(image.save(photo, "PNG"));
  }
  makeProvider();
  theDouble().script(36, okText(s("$plan")));
  runTask(provider->sendPickedFile(pdf));
  theDouble().script(36, okText(s("$foto")));
  runTask(provider->sendPickedFile(photo));
  ASSERT_EQ(callCountOf(36), 2);
  // Arguments after the handle: room, name, type, message type, ...
  EXPECT_EQ(textsAfterHandle(callsOf(36)[0], 4),
            (QStringList{kSendingRoom, s("plan.pdf"), s("application/pdf"), s("m.file")}));
  // "foto.urlaub.png" turns into "foto.jpg": the new name keeps what stands before the first dot
  // and takes the ending of the new format.
  EXPECT_EQ(textsAfterHandle(callsOf(36)[1], 4),
            (QStringList{kSendingRoom, s("foto.jpg"), s("image/jpeg"), s("m.image")}));
  EXPECT_FALSE(provider->isSending());
}

TEST_F(ChatSendingTest, APictureThatIsNoImageGoesUnchangedAndASmallOneKeepsItsBytes) {
  const QByteArray notAnImage("kein Bild");
  // Bytes that cannot be decoded are passed on as they came. The type is then taken from the file
  // name, and the width stays empty because no size is known.
  const OutgoingAttachment odd = runTask(diz::chat::prepareImageForUpload(notAnImage, s("x.heic")));
  EXPECT_EQ(odd.bytes, notAnImage);
  EXPECT_EQ(odd.fileName, s("x.heic"));
  EXPECT_EQ(odd.mimeType, s("image/heic"));
  EXPECT_FALSE(odd.width);

  QImage tiny(4, 3, QImage::Format_RGB32);
  // A new QImage has undefined pixels, so it is filled before it is encoded.
  tiny.fill(Qt::white);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  tiny.save(&buffer, "PNG");
  const OutgoingAttachment kept = runTask(diz::chat::prepareImageForUpload(png, s("klein.png")));
  EXPECT_EQ(kept.bytes, png) << "its JPEG would not be smaller";
  EXPECT_EQ(kept.mimeType, s("image/png"));
  EXPECT_EQ(kept.width, 4);
  EXPECT_EQ(kept.height, 3);

  // A large plain picture whose scaled JPEG is not smaller goes as it is, with its own size.
  QImage wide(2400, 60, QImage::Format_RGB32);
  wide.fill(Qt::white);
  QByteArray widePng;
  QBuffer wideBuffer(&widePng);
  wideBuffer.open(QIODevice::WriteOnly);
  wide.save(&wideBuffer, "PNG");
  const OutgoingAttachment wideKept = runTask(diz::chat::prepareImageForUpload(widePng, s("streifen.png")));
  ASSERT_EQ(wideKept.bytes, widePng) << "its JPEG would not be smaller";
  // The size must describe the bytes that are sent. Since the original is kept, it is the original
  // 2400 x 60 and not the size of the discarded scaled copy.
  EXPECT_EQ(wideKept.width, 2400);
  EXPECT_EQ(wideKept.height, 60);
}

TEST_F(ChatSendingTest, AVoiceMessageCarriesItsMarkersAndAFailureBecomesTheChatsErrorText) {
  QTemporaryDir dir;
  const QString path = dir.filePath(s("voice_1.ogg"));
  // Writes the recording anew for each send, because the provider deletes the file both after
  // success and after failure. A failed ASSERT in here ends only the lambda, not the test.
  const auto record = [&path] {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("OggS...");
  };
  record();
  makeProvider();
  theDouble().script(36, okText(s("$stimme")));
  runTask(provider->sendVoiceMessage(path, 3000));
  ASSERT_EQ(callCountOf(36), 1);
  EXPECT_EQ(textsAfterHandle(callsOf(36)[0], 4),
            (QStringList{kSendingRoom, s("voice_1.ogg"), s("audio/ogg"), s("m.audio")}));
  // Searched in the raw argument bytes, so the JSON has to be written compactly: a blank after a
  // colon would already miss. The duration is the 3000 handed to sendVoiceMessage, unchanged.
  EXPECT_TRUE(callsOf(36)[0].contains(R"("org.matrix.msc3245.voice":{})"));
  EXPECT_TRUE(callsOf(36)[0].contains(R"("org.matrix.msc1767.audio":{"duration":3000})"));
  EXPECT_FALSE(QFile::exists(path)) << "the recording goes once it was sent";
  EXPECT_FALSE(provider->loadError());

  record();
  theDouble().script(36, nativeError(s("the server returned an error: HTTP 500")));
  // Returns normally although the upload fails. Unlike sendPickedFile with a file that is too
  // large, which throws, the failure ends up in loadError().
  runTask(provider->sendVoiceMessage(path, 1000));
  ASSERT_TRUE(provider->loadError());
  EXPECT_TRUE(provider->loadError()->contains(s("500"))) << provider->loadError()->toStdString();
  EXPECT_FALSE(provider->isSending());
  EXPECT_FALSE(QFile::exists(path)) << "a failed send leaves no recording behind";
  EXPECT_EQ(diz::chat::voiceMimeTypeOf(s("a.M4A")), s("audio/m4a"));
}

TEST_F(ChatSendingTest, AFailedTypingNoticeIsIgnored) {
  makeProvider();
  theDouble().script(92, nativeError(s("the server returned an error: HTTP 500")));
  EXPECT_NO_THROW(runTask(provider->sendTyping(true)));
  // One call shows that the notice was really tried, and that its failure led to no second
  // attempt.
  EXPECT_EQ(callCountOf(92), 1);
}

// Builds a record that counts as the user's own through its sender. The transaction id is what
// retrySend and cancelSend look for. The content holds a reply relation that the body alone could
// not give back, so a retry that rebuilt the message from its body would be noticed.
EventRecord ownEcho(const char* txn, DizSendezustand state) {
  EventRecord e;
  e.senderId = kSendingMe;
  e.eventType = s("m.room.message");
  e.body = s("Hallo");
  e.contentJson = s(R"({"msgtype":"m.text","body":"Hallo","m.relates_to":{"m.in_reply_to":{"event_id":"$1"}}})");
  e.originServerTs = 1'700'000'000'000;
  e.sendState = state;
  e.transactionId = s(txn);
  return e;
}

TEST_F(ChatSendingTest, RetryCancelsTheFailedEchoAndSendsTheSameContentAnew) {
  openOn({ownEcho("txn1", DizSendezustand::gescheitert)});
  // True means that the failed echo was still there and is now cancelled. Only after that answer
  // is the content sent again, so that the chat does not keep both.
  theDouble().script(23, okBool(true));
  theDouble().script(74, okText(s("$neu")));
  runTask(provider->retrySend(s("txn1")));
  ASSERT_EQ(callCountOf(23), 1);
  EXPECT_EQ(textsAfterHandle(callsOf(23)[0], 2), (QStringList{kSendingRoom, s("txn1")}));
  const QList<SentEvent> sent = sentEvents();
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0].type, s("m.room.message"));
  EXPECT_EQ(sent[0].content, Json::parse(ownEcho("txn1", DizSendezustand::gescheitert).contentJson.toStdString()));
}

TEST_F(ChatSendingTest, RetryAndCancelLeaveAloneWhatIsNoFailedOwnEcho) {
  EventRecord theirs = ownEcho("txn3", DizSendezustand::gescheitert);
  theirs.senderId = s("@bert:hs");
  // One echo still under way, one already confirmed, and a failed one from another sender. A retry
  // needs both the failed state and the own sender, so none of them qualifies, and neither does an
  // unknown id.
  openOn({ownEcho("txn1", DizSendezustand::unterwegs), ownEcho("txn2", DizSendezustand::bestaetigt), theirs});
  for (const char* id : {"txn1", "txn2", "txn3", "unbekannt"}) runTask(provider->retrySend(s(id)));
  EXPECT_EQ(callCountOf(23), 0);
  EXPECT_EQ(callCountOf(74), 0);
  // Retry of an echo the core no longer holds sends nothing.
  openOn({ownEcho("txn4", DizSendezustand::gescheitert)});
  theDouble().script(23, okBool(false));
  runTask(provider->retrySend(s("txn4")));
  EXPECT_EQ(callCountOf(74), 0);

  EXPECT_FALSE(runTask(provider->cancelSend(s("unbekannt"))));
  // Still the one call made by the retry above: an unknown id is answered with false without
  // asking the core.
  EXPECT_EQ(callCountOf(23), 1);
  theDouble().script(23, okBool(true));
  // The refused retry left txn4 in the timeline as failed, so it can still be cancelled. The
  // result passes on the core's answer.
  EXPECT_TRUE(runTask(provider->cancelSend(s("txn4"))));
  EXPECT_EQ(textsAfterHandle(callsOf(23).last(), 2), (QStringList{kSendingRoom, s("txn4")}));
}

}  // namespace
