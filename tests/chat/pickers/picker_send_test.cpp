// The share picker's send (files in order, then the text) and the forward dialog's question and
// send, over recorded send and download paths of an installed account.

#include "chat/pickers/forward_message_controller.h"
#include "chat/pickers/share_target_picker_controller.h"
#include "picker_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace diz::pickers;
using namespace diz::pickers::testing;

namespace {

const QString kRoom = QStringLiteral("!ziel:example.org");

// Shares real files from a temporary folder, since the picker reads them from disk before it hands
// them to the recorded send path.
class ShareSendTest : public PickerTest {
 protected:
  // Writes the content under that name, replacing an earlier file, and returns the path. The file
  // is closed on return, so the bytes are on disk before a picker reads them.
  QString file(const char* name, const char* content) {
    QString path = m_folder.filePath(s(name));
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(content);
    return path;
  }
  // Sets the target directly instead of loading the account's rooms, so these tests need no room
  // mirror.
  std::unique_ptr<ShareTargetPickerController> pickerFor(const QStringList& files, const QString& text) {
    auto picker = std::make_unique<ShareTargetPickerController>();
    picker->setFiles(files);
    picker->setText(text);
    picker->setTargets({roomOf(kRoom)});
    return picker;
  }
  // A send ends with a closed page or a snack bar, and the event loop turns until one of them
  // appears. False means that neither came within ten seconds.
  bool settled() {
    return QTest::qWaitFor([&] { return closes > 0 || !snackBars.isEmpty(); }, 10000);
  }

 private:
  QTemporaryDir m_folder;
};

TEST_F(ShareSendTest, WhatIsSentAndInWhichOrder) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> files;
    const char* text;
    QStringList sent;
  };
  // An expected line holds the room, file name, content and type. The type follows from the name
  // alone: "b.png" counts as image/png although it contains the text "zwei", and an unknown ending
  // gives application/octet-stream. An empty text leads to no text call.
  const std::vector<Case> cases{
      {"files before the text",
       {{"a.txt", "eins"}, {"b.png", "zwei"}},
       "Hallo\nhttps://example.org",
       {s("file !ziel:example.org a.txt eins text/plain"), s("file !ziel:example.org b.png zwei image/png"),
        s("text !ziel:example.org Hallo\nhttps://example.org")}},
      {"files only send no text", {{"c.pdf", "drei"}}, "", {s("file !ziel:example.org c.pdf drei application/pdf")}},
      {"a name of no known type",
       {{"daten.zzqx", "vier"}},
       "",
       {s("file !ziel:example.org daten.zzqx vier application/octet-stream")}},
      {"text only", {}, "Nur Text", {s("text !ziel:example.org Nur Text")}},
  };
  for (const Case& c : cases) {
    // All cases share one fixture; a close or snack bar left from the case before would end
    // settled() at once.
    calls.clear();
    snackBars.clear();
    closes = 0;
    QStringList paths;
    for (const auto& [name, content] : c.files) paths.append(file(name, content));
    const auto picker = pickerFor(paths, s(c.text));
    picker->sendTo(kRoom);
    // The flag is set within sendTo itself, before the event loop turns, which is what blocks a
    // second tap.
    EXPECT_TRUE(picker->sending()) << c.name;
    ASSERT_TRUE(settled()) << c.name;
    EXPECT_EQ(calls, c.sent) << c.name;
    EXPECT_EQ(closes, 1) << c.name;
    EXPECT_EQ(snackBars, QStringList{s("Nachricht gesendet")}) << c.name;
  }
}

TEST_F(ShareSendTest, AFailureReturnsToTheListWithTheErrorText) {
  // pass() compares this with the file name after the call has been noted. So "b.png" still
  // appears in calls, but "c.txt" and the text never go out.
  failOn = s("b.png");
  const auto picker = pickerFor({file("a.txt", "eins"), file("b.png", "zwei"), file("c.txt", "drei")}, s("Hallo"));
  // The query matches the target, so both the text and the filtered row can be checked after the
  // failure.
  picker->setQuery(s("zi"));
  picker->sendTo(kRoom);
  ASSERT_TRUE(settled());
  EXPECT_EQ(calls, (QStringList{s("file !ziel:example.org a.txt eins text/plain"),
                                s("file !ziel:example.org b.png zwei image/png")}));
  EXPECT_EQ(snackBars, QStringList{s("Abgelehnt: b.png")});
  EXPECT_EQ(closes, 0);
  EXPECT_FALSE(picker->sending());
  EXPECT_EQ(picker->query(), s("zi")) << "the query survives";
  EXPECT_EQ(picker->rows()->count(), 1);
}

TEST_F(ShareSendTest, AFileAboveTheLimitStopsTheShareAndAPictureIsPreparedFirst) {
  // 15 * 1024 * 1024 = 15,728,640 bytes.
  const qint64 limit = qint64(15) * 1024 * 1024;
  // Sets the size without writing content, which is enough for a check that goes by length.
  const auto bigFile = [&](const char* name, qint64 size) {
    QString path = file(name, "");
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    EXPECT_TRUE(out.resize(size));
    return path;
  };
  // A photo of noise: its PNG is above the limit, the prepared JPEG far below.
  const QString photo = file("foto.png", "");
  {
    QImage noise(2600, 2200, QImage::Format_RGB32);
    // A fixed seed gives the same picture in each run.
    quint32 seed = 7;
    for (int y = 0; y < noise.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(noise.scanLine(y));
      for (int x = 0; x < noise.width(); ++x) {
        // quint32 wraps around on overflow, which is well defined and part of how the sequence is
        // made.
        seed = seed * 1664525u + 1013904223u;
        // The top byte is set to make each pixel opaque; the lower three stay random. Noise hardly
        // compresses, so 2600 * 2200 pixels of three bytes, 17,160,000 in all, stay above the
        // limit as a PNG.
        line[x] = seed | 0xff000000u;
      }
    }
    ASSERT_TRUE(noise.save(photo, "PNG", 0));
  }
  // If the photo were below the limit, the test could not tell whether the size is checked before
  // or after the picture is prepared.
  ASSERT_GT(QFileInfo(photo).size(), limit);
  const QString exact = bigFile("genau.pdf", limit);
  const QString above = bigFile("gross.pdf", limit + 1024 * 1024);

  // The third file is the refused one, so the file and the text after it show that the share
  // really stops there.
  const auto picker = pickerFor({photo, exact, above, file("danach.txt", "nie")}, s("Nie"));
  picker->sendTo(kRoom);
  ASSERT_TRUE(settled());
  EXPECT_EQ(snackBars, QStringList{s("Datei ist zu groß — höchstens 15 MB")});
  EXPECT_EQ(closes, 0);
  EXPECT_FALSE(picker->sending()) << "the list is back";
  ASSERT_EQ(sentFiles.size(), 2u) << "the files before the refused one stay sent, none after it";
  const SentFile& sentPhoto = sentFiles.at(0);
  // The ending changes along with the type, because the prepared bytes are a JPEG.
  EXPECT_EQ(sentPhoto.file.fileName, s("foto.jpg"));
  EXPECT_EQ(sentPhoto.file.mimeType, s("image/jpeg"));
  // The width shrinks from 2600 to 1280 and the height in proportion: 2200 * 1280 / 2600 =
  // 1083.08, so 1083.
  EXPECT_EQ(sentPhoto.file.width, 1280);
  EXPECT_EQ(sentPhoto.file.height, 1083);
  EXPECT_LT(sentPhoto.file.bytes.size(), limit);
  EXPECT_EQ(sentFiles.at(1).file.fileName, s("genau.pdf"));
  EXPECT_EQ(sentFiles.at(1).file.bytes.size(), limit) << "exactly the limit passes";
}

TEST_F(ShareSendTest, AFileThatCannotBeReadFailsTheSend) {
  const auto picker = pickerFor({s("/gibt/es/nicht.txt")}, s("Hallo"));
  picker->sendTo(kRoom);
  ASSERT_TRUE(settled());
  // Reading fails before the send path is called, and the text is not sent on its own.
  EXPECT_TRUE(calls.isEmpty());
  // The message carries only the file name, not the folder.
  EXPECT_EQ(snackBars, QStringList{s("Datei nicht lesbar: nicht.txt")});
  EXPECT_FALSE(picker->sending());
  EXPECT_EQ(closes, 0);
}

TEST_F(ShareSendTest, ASecondTapWhileSendingDoesNothing) {
  // Keeps the upload waiting, so there is a stable moment in which to tap again.
  holdOn = s("a.txt");
  const auto picker = pickerFor({file("a.txt", "eins")}, QString());
  picker->sendTo(kRoom);
  ASSERT_TRUE(picker->sending());
  // While the file is read beside the UI thread, and while it goes up.
  picker->sendTo(s("!anders:example.org"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return gate.isWaiting(); }, 10000));
  picker->sendTo(s("!anders:example.org"));
  gate.open();
  ASSERT_TRUE(settled());
  // A single call to the first room shows that the later taps neither start a send nor redirect
  // the running one.
  EXPECT_EQ(calls, QStringList{s("file !ziel:example.org a.txt eins text/plain")});
  EXPECT_EQ(closes, 1);
}

TEST_F(ShareSendTest, APickerGoneDuringTheSendShowsNothing) {
  holdOn = s("Hallo");
  auto picker = pickerFor({}, s("Hallo"));
  picker->sendTo(kRoom);
  // With no files to read, sendTo gets as far as the text call without a turn of the event loop.
  ASSERT_TRUE(gate.isWaiting());
  // Destroys the picker while its send is suspended. The send then continues without it and must
  // neither close the page nor show a snack bar.
  picker.reset();
  gate.open();
  EXPECT_EQ(calls, QStringList{s("text !ziel:example.org Hallo")});
  EXPECT_EQ(closes, 0);
  EXPECT_TRUE(snackBars.isEmpty());
}

// Forwards go to one room from the mirror, and its name there is what the question shows.
class ForwardTest : public PickerTest {
 protected:
  void SetUp() override {
    PickerTest::SetUp();
    DizRoom target = roomOf(kRoom);
    target.name = s("Team Nord");
    graph->roomMirror().replaceRooms({target});
  }
  static diz::backend::DizMessage textMessage(const char* body) {
    diz::backend::DizMessage message;
    message.eventId = s("$t");
    message.kind = diz::backend::DizMessageKind::text;
    message.body = s(body);
    return message;
  }
  // Without a file name the forward has to find one itself, which the cases below rely on.
  static diz::backend::DizMessage fileMessage(std::optional<QString> fileName) {
    diz::backend::DizMessage message;
    message.eventId = s("$f");
    message.kind = diz::backend::DizMessageKind::file;
    message.media =
        diz::backend::MessageMedia{QUrl(s("mxc://example.org/datei")), std::move(fileName), s("application/pdf")};
    return message;
  }
  // Hands the message over wrapped in a QVariant, the form in which setMessage takes it.
  std::unique_ptr<ForwardMessageController> dialogFor(const diz::backend::DizMessage& message) {
    auto dialog = std::make_unique<ForwardMessageController>();
    dialog->setMessage(QVariant::fromValue(message));
    return dialog;
  }
  bool settled() {
    return QTest::qWaitFor([&] { return closes > 0 || !snackBars.isEmpty(); }, 10000);
  }
};

TEST_F(ForwardTest, TheQuestionNamesTheChatAndNoSendsNothing) {
  const auto dialog = dialogFor(textMessage("Hallo"));
  dialog->forwardTo(kRoom);
  ASSERT_TRUE(dialog->asking());
  EXPECT_EQ(dialog->question(), s("Weiterleiten → Team Nord?"));
  // No ends the question but not the dialog: the page stays open, so another chat can be picked.
  dialog->answer(false);
  EXPECT_FALSE(dialog->asking());
  EXPECT_FALSE(dialog->sending());
  EXPECT_TRUE(calls.isEmpty());
  EXPECT_EQ(closes, 0);
  EXPECT_TRUE(snackBars.isEmpty());
}

TEST_F(ForwardTest, WhatAForwardSends) {
  struct Case {
    const char* name;
    diz::backend::DizMessage message;
    std::optional<QByteArray> downloaded;
    QStringList sent;
    int closes;
    QString snackBar;
  };
  const std::vector<Case> cases{
      {"a text", textMessage("Hallo"), std::nullopt, {s("text !ziel:example.org Hallo")}, 1, s("Nachricht gesendet")},
      {"a named file",
       fileMessage(s("plan.pdf")),
       QByteArray("PDF"),
       {s("download mxc://example.org/datei"), s("file !ziel:example.org plan.pdf PDF application/pdf")},
       1,
       s("Nachricht gesendet")},
      {"a file without a name",
       fileMessage(std::nullopt),
       QByteArray("PDF"),
       {s("download mxc://example.org/datei"), s("file !ziel:example.org datei PDF application/pdf")},
       1,
       s("Nachricht gesendet")},
      {"a file that cannot be loaded",
       fileMessage(s("plan.pdf")),
       std::nullopt,
       {s("download mxc://example.org/datei")},
       0,
       s("Anhang nicht ladbar")},
  };
  for (const Case& c : cases) {
    calls.clear();
    snackBars.clear();
    closes = 0;
    // The download path reads this when it is called, so it must be set before the answer starts
    // the forward.
    downloaded = c.downloaded;
    const auto dialog = dialogFor(c.message);
    dialog->forwardTo(kRoom);
    dialog->answer(true);
    ASSERT_TRUE(settled()) << c.name;
    EXPECT_EQ(calls, c.sent) << c.name;
    EXPECT_EQ(closes, c.closes) << c.name;
    EXPECT_EQ(snackBars, QStringList{c.snackBar}) << c.name;
    EXPECT_FALSE(dialog->sending()) << c.name;
  }
}

TEST_F(ForwardTest, AForwardedFileKeepsItsSizeLengthAndVoiceMarker) {
  using std::chrono::milliseconds;
  struct Case {
    const char* name;
    diz::backend::DizMessageKind kind;
    diz::Json content;
    std::optional<int> width;
    std::optional<int> height;
    std::optional<milliseconds> duration;
    std::optional<diz::Json> extra;
  };
  // The extra content expected with a voice message: the marker and the audio part, both just as
  // they stand in the original.
  const diz::Json voice{{"org.matrix.msc3245.voice", diz::Json::object()},
                        {"org.matrix.msc1767.audio", {{"duration", 4200}}}};
  // Width, height and length come from "info". The voice message has no length there, so the 4200
  // ms of its audio part are used. Only the message with the voice marker takes extra content
  // along; the plain sound file has none. A width of -4 and a height of 0 are left out instead of
  // being passed on.
  const std::vector<Case> cases{
      {"a picture",
       diz::backend::DizMessageKind::image,
       {{"msgtype", "m.image"},
        {"body", "bild.jpg"},
        {"url", "mxc://example.org/m"},
        {"info", {{"mimetype", "image/jpeg"}, {"w", 1280}, {"h", 960}}}},
       1280,
       960,
       std::nullopt,
       std::nullopt},
      {"a video",
       diz::backend::DizMessageKind::video,
       {{"msgtype", "m.video"},
        {"body", "film.mp4"},
        {"url", "mxc://example.org/m"},
        {"info", {{"mimetype", "video/mp4"}, {"w", 640}, {"h", 360}, {"duration", 9000}}}},
       640,
       360,
       milliseconds(9000),
       std::nullopt},
      {"a voice message with its length in the audio part only",
       diz::backend::DizMessageKind::audio,
       {{"msgtype", "m.audio"},
        {"body", "voice_1.ogg"},
        {"url", "mxc://example.org/m"},
        {"info", {{"mimetype", "audio/ogg"}}},
        {"org.matrix.msc3245.voice", diz::Json::object()},
        {"org.matrix.msc1767.audio", {{"duration", 4200}}}},
       std::nullopt,
       std::nullopt,
       milliseconds(4200),
       voice},
      {"a plain sound file",
       diz::backend::DizMessageKind::audio,
       {{"msgtype", "m.audio"},
        {"body", "lied.mp3"},
        {"url", "mxc://example.org/m"},
        {"info", {{"mimetype", "audio/mpeg"}, {"duration", 61000}}}},
       std::nullopt,
       std::nullopt,
       milliseconds(61000),
       std::nullopt},
      {"a size that cannot be one",
       diz::backend::DizMessageKind::image,
       {{"msgtype", "m.image"},
        {"body", "bild.png"},
        {"url", "mxc://example.org/m"},
        {"info", {{"mimetype", "image/png"}, {"w", -4}, {"h", 0}}}},
       std::nullopt,
       std::nullopt,
       std::nullopt,
       std::nullopt},
  };
  for (const Case& c : cases) {
    sentFiles.clear();
    snackBars.clear();
    closes = 0;
    downloaded = QByteArray("DATEN");
    diz::backend::DizMessage message;
    message.eventId = s("$m");
    message.kind = c.kind;
    message.content = c.content;
    // Parsed from the same content the message carries, so address, name and type agree with it.
    message.media = diz::backend::DizMessage::parseMedia(c.content);
    const auto dialog = dialogFor(message);
    dialog->forwardTo(kRoom);
    dialog->answer(true);
    ASSERT_TRUE(settled()) << c.name;
    ASSERT_EQ(sentFiles.size(), 1u) << c.name;
    const SentFile& sent = sentFiles.front();
    EXPECT_EQ(sent.file.width, c.width) << c.name;
    EXPECT_EQ(sent.file.height, c.height) << c.name;
    EXPECT_EQ(sent.file.duration, c.duration) << c.name;
    EXPECT_EQ(sent.extra, c.extra) << c.name;
    EXPECT_EQ(sent.file.bytes, QByteArray("DATEN")) << c.name;
  }
}

TEST_F(ForwardTest, AForwardedTextKeepsItsValidPreviewOnly) {
  // Only ten bytes, encoded as Base64 the way the card carries its picture.
  const std::string picture = QByteArray::fromHex("ffd8ffe000104a464946").toBase64().toStdString();
  struct Case {
    const char* name;
    const char* body;
    diz::Json preview;
    std::optional<QString> title;
  };
  // An empty title means that no preview goes along. The card is dropped when its link is not in
  // the text, when the link is http, or when the title is missing. A picture that does not pass
  // costs only the picture: that card is still sent with its title.
  const std::vector<Case> cases{
      {"a valid card",
       "Schau https://page.example/x",
       {{"url", "https://page.example/x"}, {"titel", "Seite"}},
       s("Seite")},
      {"a card whose link is not in the text",
       "Kein Link",
       {{"url", "https://page.example/x"}, {"titel", "Seite"}},
       std::nullopt},
      {"an http card", "http://page.example/x", {{"url", "http://page.example/x"}, {"titel", "Seite"}}, std::nullopt},
      {"no title", "https://page.example/x", {{"url", "https://page.example/x"}}, std::nullopt},
      {"a picture that is no small JPEG",
       "https://page.example/x",
       {{"url", "https://page.example/x"}, {"titel", "Seite"}, {"bild", picture}},
       s("Seite")},
  };
  for (const Case& c : cases) {
    calls.clear();
    sentPreviews.clear();
    snackBars.clear();
    diz::backend::DizMessage message = textMessage(c.body);
    message.content = diz::Json{{"msgtype", "m.text"}, {"body", c.body}, {"com.diz.link_vorschau", c.preview}};
    const auto dialog = dialogFor(message);
    dialog->forwardTo(kRoom);
    dialog->answer(true);
    ASSERT_TRUE(settled()) << c.name;
    // The text goes out once in each case, even when its card is dropped.
    ASSERT_EQ(sentPreviews.size(), 1) << c.name;
    EXPECT_EQ(sentPreviews.front().has_value(), c.title.has_value()) << c.name;
    // Both optionals are checked before they are read, so a mismatch fails the line above instead
    // of reading an empty value.
    if (sentPreviews.front() && c.title) {
      EXPECT_EQ(sentPreviews.front()->title, *c.title) << c.name;
      EXPECT_FALSE(sentPreviews.front()->image) << c.name;
    }
  }
}

TEST_F(ForwardTest, AFailedSendKeepsTheDialogOpen) {
  failOn = s("Hallo");
  const auto dialog = dialogFor(textMessage("Hallo"));
  dialog->forwardTo(kRoom);
  dialog->answer(true);
  ASSERT_TRUE(settled());
  EXPECT_EQ(snackBars, QStringList{s("Abgelehnt: Hallo")});
  // The page stays open after the failure and sending is off again, so the user can try once more.
  EXPECT_EQ(closes, 0);
  EXPECT_FALSE(dialog->sending());
}

TEST_F(ForwardTest, RowsDoNotReactWhileAForwardRuns) {
  holdOn = s("Hallo");
  const auto dialog = dialogFor(textMessage("Hallo"));
  dialog->forwardTo(kRoom);
  dialog->answer(true);
  ASSERT_TRUE(gate.isWaiting());
  EXPECT_TRUE(dialog->sending());
  // While the first forward is held, a tap on a row must not even open the question; otherwise a
  // second answer could start another send.
  dialog->forwardTo(kRoom);
  EXPECT_FALSE(dialog->asking());
  gate.open();
  ASSERT_TRUE(settled());
  EXPECT_EQ(calls, QStringList{s("text !ziel:example.org Hallo")});
}

TEST_F(ForwardTest, ADialogGoneWhileAskingSendsNothing) {
  auto dialog = dialogFor(textMessage("Hallo"));
  dialog->forwardTo(kRoom);
  ASSERT_TRUE(dialog->asking());
  // An open question has sent nothing yet, and destroying the dialog must not count as a yes.
  dialog.reset();
  EXPECT_TRUE(calls.isEmpty());
  EXPECT_TRUE(snackBars.isEmpty());
}

TEST_F(ForwardTest, WithoutAMessageNothingIsAsked) {
  ForwardMessageController dialog;
  // No message was set, so there is nothing to forward and the tap has no effect.
  dialog.forwardTo(kRoom);
  EXPECT_FALSE(dialog.asking());
}

TEST_F(ForwardTest, TheListFollowsTheQuery) {
  // A space is a room as well, so it is put into the mirror to show that the list leaves it out.
  DizRoom space = roomOf(s("!space:example.org"), 9000);
  space.isSpace = true;
  space.name = s("Team Space");
  DizRoom other = roomOf(s("!andere:example.org"), 5000);
  other.name = s("Teamrunde");
  DizRoom target = roomOf(kRoom, 3000);
  target.name = s("Team Nord");
  graph->roomMirror().replaceRooms({space, other, target});
  ForwardMessageController dialog;
  // Called by hand, because no QML engine creates the dialog here; the rows are there afterwards.
  dialog.componentComplete();
  // Three rooms are mirrored, but the space is not offered.
  EXPECT_EQ(dialog.rows()->count(), 2);
  dialog.setQuery(s(" "));
  // The query is a single space and is not trimmed: "Team Nord" contains one, "Teamrunde" does
  // not, and "Team Space" is out because it is a space.
  ASSERT_EQ(dialog.rows()->count(), 1);
  EXPECT_EQ(dialog.rows()->rows().first().roomId, kRoom);
}

}  // namespace
