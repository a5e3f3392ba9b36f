// The composer's state: what the button shows and sends, Enter with and without sending on
// Enter, typing notices, drafts per room, the voice recording, the attachment and paste rules,
// emoji insertion; slow mode and the reply bar on an open chat over the scriptable double.

#include "composer_fakes.h"

#include "state_access_fixture.h"

#include "backend/base/diz_message.h"
#include "bridge/records.h"
#include "chat/chat_provider.h"
#include "chat/composer/composer_drafts.h"
#include "chat/composer/composer_rules.h"
#include "chat/composer/voice_recorder.h"
#include "chat/undecryptable_retry.h"
#include "chat/view/composer/composer_controller.h"
#include "chat/view/composer/composer_hooks.h"
#include "chat/view/composer/composer_texts.h"
#include "fake_room_keys.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using diz::chat::ChatProvider;
using diz::chat::ComposerDrafts;
using diz::chat::OutgoingText;
using diz::chat::UndecryptableRetry;
using diz::chat::VoiceRecorderService;
using diz::chat::testing::FakeRoomKeys;
using diz::chatview::ComposerController;
using diz::chatview::ComposerHooks;
using diz::chatview::testing::ActionRecord;
using diz::chatview::testing::FakeAudioRecorder;
using diz::chatview::testing::ManualClock;
using namespace diz::backend::testing;

namespace {

// The typing notices are compared with literal text such as "!r:hs: on", so changing this id means
// changing those expectations as well.
const QString kRoom = QStringLiteral("!r:hs");
const QString kOther = QStringLiteral("!other:hs");
// Held as an int because handleKey() takes the modifiers as a plain int and the key tables store
// them that way.
constexpr int kShift = Qt::ShiftModifier;

// A composer on a hand-moved clock, a fake recorder and a temporary folder, with its actions
// recorded and its snack bars collected.
class ComposerTest : public ::testing::Test {
 protected:
  // The draft store and the hooks are shared by the whole process, so both are set to a known
  // state before a composer exists. The folder comes before the service, which records into it,
  // and the service before make(), which hands its raw pointer to the composer.
  void SetUp() override {
    ComposerDrafts::shared().clear();
    // The hook captures this fixture, so it must not outlive the test; TearDown() replaces it with
    // an empty set.
    ComposerHooks::install({[this](const QString& text) { snacks.append(text); }, {}, {}});
    ASSERT_TRUE(folder.isValid());
    recorder = std::make_shared<FakeAudioRecorder>();
    // The fixed time ends up in the recording's name, which is why the tests can expect
    // voice_1234.ogg. Recordings made one after the other in a test therefore share one path.
    service = std::make_unique<VoiceRecorderService>(recorder, folder.path(), [] { return qint64(1234); });
    composer = make(kRoom);
  }
  void TearDown() override {
    // The composer goes first: closing it can still report typing off and leave a draft behind, so
    // the hooks and the draft store are cleared only afterwards. In the opposite order a draft
    // could reach the next test.
    composer.reset();
    ComposerHooks::install({});
    ComposerDrafts::shared().clear();
    QGuiApplication::clipboard()->clear();
  }
  std::unique_ptr<ComposerController> make(const QString& room) {
    auto made = std::make_unique<ComposerController>();
    // Parts and actions are set before the room because setRoomId() already brings back the room's
    // draft, and by then the composer should have its clock and its receivers.
    made->setParts({clock.clock(), service.get(), folder.path()});
    made->setActions(record.actions());
    made->setRoomId(room);
    return made;
  }
  // The field's text changes to `text` with the caret at its end, as the field reports it.
  void type(const QString& text) { composer->onTextChanged(text, int(text.size()), int(text.size())); }
  // A file of this size in the folder.
  QString fileOf(const char* name, qint64 size) {
    // The file is only stretched to its size and gets no content of its own, so a test using it
    // can depend on name and size but not on real picture or document data.
    const QString path = folder.path() + QLatin1Char('/') + QLatin1String(name);
    QFile file(path);
    // EXPECT instead of ASSERT, since a fatal assertion returns without a value and cannot be used
    // in a function that returns a path.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_TRUE(file.resize(size));
    return path;
  }

  // Members are destroyed in reverse order: the composer before the record, the service and the
  // clock it works with, and the folder last. Keep the composer at the end and the folder at the
  // start.
  QTemporaryDir folder;
  diz::chatview::testing::ManualClock clock;
  std::shared_ptr<FakeAudioRecorder> recorder;
  std::unique_ptr<VoiceRecorderService> service;
  ActionRecord record;
  QStringList snacks;
  std::unique_ptr<ComposerController> composer;
};

TEST_F(ComposerTest, BlanksOnlyShowTheMicrophoneAndSendNothing) {
  // Each row gives the field's text, the button it must lead to and what send() must pass on. The
  // two /support rows show that the button alone does not tell whether a text goes out: both show
  // Send, but only the longer one is recorded.
  const struct {
    const char* text;
    ComposerController::Action action;
    QStringList sent;
  } cases[] = {
      {"", ComposerController::Action::Mic, {}},
      {"   ", ComposerController::Action::Mic, {}},
      {" \n\t ", ComposerController::Action::Mic, {}},
      {"  Hallo\nWelt  ", ComposerController::Action::Send, {s("Hallo\nWelt")}},
      // The command word alone goes to the support command, not out; with further words it is an
      // ordinary text.
      {"  /support ", ComposerController::Action::Send, {}},
      {"/support bitte", ComposerController::Action::Send, {s("/support bitte")}},
  };
  // The loop reuses one composer, so each round starts with an empty record and ends by emptying
  // the field; otherwise the blanks, which send() leaves in place, would carry over into the next
  // row.
  for (const auto& c : cases) {
    record.sent.clear();
    type(s(c.text));
    EXPECT_EQ(composer->action(), c.action) << c.text;
    EXPECT_EQ(composer->hasText(), c.action == ComposerController::Action::Send) << c.text;
    // Created after type(), so it counts only the requests that send() itself causes.
    QSignalSpy cleared(composer.get(), &ComposerController::fieldTextRequested);
    composer->send();
    EXPECT_EQ(record.sent, c.sent) << c.text;
    // A sent text leaves the field, and so does the command word, which the support command takes;
    // blanks stay.
    const bool leaves = !c.sent.isEmpty() || s(c.text).trimmed() == QLatin1String("/support");
    EXPECT_EQ(composer->text(), leaves ? QString() : s(c.text)) << c.text;
    EXPECT_EQ(cleared.size(), leaves ? 1 : 0) << c.text;
    type(QString());
  }
}

TEST_F(ComposerTest, EnterSendsOnlyWhenSendingOnEnterIsOn) {
  // A key that is not handled is left to the field, which then does its usual thing with it. In
  // this table handled and sent go together: only a fresh, unmodified Key_Return with the setting
  // on does both, while the numpad's Key_Enter and a held-down key do neither.
  const struct {
    const char* name;
    bool sendOnEnter;
    int key;
    int modifiers;
    bool autoRepeat;
    bool handled;
  } cases[] = {
      {"Enter, on", true, Qt::Key_Return, 0, false, true},
      {"Shift+Enter, on", true, Qt::Key_Return, kShift, false, false},
      {"numpad Enter, on", true, Qt::Key_Enter, 0, false, false},
      {"repeated Enter, on", true, Qt::Key_Return, 0, true, false},
      {"Enter, off", false, Qt::Key_Return, 0, false, false},
      {"Shift+Enter, off", false, Qt::Key_Return, kShift, false, false},
      {"a letter, on", true, Qt::Key_A, 0, false, false},
  };
  for (const auto& c : cases) {
    record.sent.clear();
    composer->setSendOnEnter(c.sendOnEnter);
    type(s("Hallo"));
    EXPECT_EQ(composer->handleKey(c.key, c.modifiers, c.autoRepeat), c.handled) << c.name;
    EXPECT_EQ(record.sent, c.handled ? QStringList{s("Hallo")} : QStringList{}) << c.name;
    // The rows that send nothing leave "Hallo" in the field, so it is emptied before the next one.
    type(QString());
  }
}

// Covers line breaks that arrive as a text change and not as a key event. The composer has to tell
// them apart by the size of the change and by whether a Shift+Enter was seen just before.
TEST_F(ComposerTest, ALineBreakEditSendsWithSendingOnEnterUnlessShiftCameWithIt) {
  composer->setSendOnEnter(true);
  type(s("Hallo"));
  // Watches the text the composer asks the field to show, which is how the dropped line break is
  // taken back out of the field.
  QSignalSpy shown(composer.get(), &ComposerController::fieldTextRequested);

  // An input method's Enter: the line break is dropped and the text goes once the change ran.
  type(s("Hallo\n"));
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown.at(0).at(0).toString(), s("Hallo"));
  EXPECT_TRUE(record.sent.isEmpty()) << "sent after the change, not inside it";
  // The send is put off until control returns to the event loop, so the loop has to run here; five
  // seconds is only the upper limit of the wait.
  ASSERT_TRUE(QTest::qWaitFor([this] { return !record.sent.isEmpty(); }, 5000));
  EXPECT_EQ(record.sent, QStringList{s("Hallo")});

  // Shift+Enter: the key handler leaves the key to the field, whose line break stays.
  type(s("Zeile"));
  // This call matters beyond its result: without the Shift+Enter announced here, the next change
  // would look just like the input method's Enter above and send the text.
  EXPECT_FALSE(composer->handleKey(Qt::Key_Return, kShift, false));
  type(s("Zeile\n"));
  EXPECT_EQ(composer->text(), s("Zeile\n"));

  // A pasted text grows by more than one character and keeps its breaks.
  type(s("Zeile\nzwei\ndrei"));
  EXPECT_EQ(composer->text(), s("Zeile\nzwei\ndrei"));
  // The clipboard text both starts and ends with a break. It is inserted at the caret, which
  // type() left at the end, and neither break may trigger a send.
  QGuiApplication::clipboard()->setText(s("\nvier\n"));
  composer->pasteFromClipboard();
  EXPECT_EQ(composer->text(), s("Zeile\nzwei\ndrei\nvier\n"));
  EXPECT_EQ(record.sent, QStringList{s("Hallo")});

  // With sending on Enter off a single line break is an ordinary edit.
  composer->setSendOnEnter(false);
  type(s("a"));
  type(s("a\n"));
  EXPECT_EQ(composer->text(), s("a\n"));
  EXPECT_EQ(record.sent, QStringList{s("Hallo")});
}

// Only the first of several changes reports typing on. The off comes once, either from the timer
// or from send(), and a new change after it starts over with another on.
TEST_F(ComposerTest, TypingStartsOnceAndEndsFiveSecondsAfterTheLastChangeOrWithTheSend) {
  type(s("H"));
  type(s("Ha"));
  EXPECT_EQ(record.typing, QStringList{s("!r:hs: on")});
  // Traced in ms: the last change comes at 4,900 and the clock then reaches 9,800, which is 4,900
  // after it, so nothing ends yet. A further 100 makes it exactly 5,000 and the notice goes off. A
  // timer started only by the first change would have ended at 5,000 in total.
  clock.advance(4'900);
  type(s("Hal"));
  clock.advance(4'900);
  EXPECT_EQ(record.typing, QStringList{s("!r:hs: on")}) << "every change restarts the wait";
  clock.advance(100);
  EXPECT_EQ(record.typing, (QStringList{s("!r:hs: on"), s("!r:hs: off")}));
  EXPECT_FALSE(composer->typing());

  type(s("Hall"));
  composer->send();
  EXPECT_EQ(record.typing, (QStringList{s("!r:hs: on"), s("!r:hs: off"), s("!r:hs: on"), s("!r:hs: off")}));
  // send() has already reported the off, so a timer left running would show up here as a fifth
  // entry.
  clock.advance(10'000);
  EXPECT_EQ(record.typing.size(), 4) << "the stopped timer sends nothing more";
}

TEST_F(ComposerTest, ClosingWhileTypingSendsOneTypingOff) {
  const struct {
    const char* name;
    bool typing;
    QStringList expected;
  } cases[] = {
      {"typing", true, {s("!r:hs: on"), s("!r:hs: off")}},
      {"idle", false, {}},
  };
  // Both rounds use the same room, so the idle composer opens with the draft "Hallo" left by the
  // first round. Expecting no notice there also shows that loading a draft does not count as
  // typing.
  for (const auto& c : cases) {
    record.typing.clear();
    composer = make(kRoom);
    if (c.typing) type(s("Hallo"));
    composer.reset();
    // The clock moves on after the composer is gone, so a timer that outlived it would add a
    // second off to the record.
    clock.advance(10'000);
    EXPECT_EQ(record.typing, c.expected) << c.name;
  }
}

// Follows two drafts through switching rooms, closing and sending. The drafts are kept by room id
// outside the composer, which is why a newly made one finds them.
TEST_F(ComposerTest, EachRoomKeepsItsUnsentTextAcrossASwitchAndAClose) {
  type(s("Entwurf für r"));
  QSignalSpy shown(composer.get(), &ComposerController::fieldTextRequested);
  // Switching does three things that are checked below: it ends typing under the old room's id,
  // stores the old text and asks the field to show the new room's text, which is empty here.
  composer->setRoomId(kOther);
  EXPECT_EQ(record.typing, (QStringList{s("!r:hs: on"), s("!r:hs: off")})) << "the old room's typing ends";
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_EQ(shown.last().at(0).toString(), QString());
  EXPECT_EQ(composer->text(), QString());
  EXPECT_FALSE(composer->hasText());

  type(s("anderes"));
  composer->setRoomId(kRoom);
  EXPECT_EQ(shown.last().at(0).toString(), s("Entwurf für r"));
  EXPECT_EQ(shown.last().at(1).toInt(), 13) << "the caret at the end";
  // The field shows the draft and reports it back: that is no typing.
  composer->onTextChanged(s("Entwurf für r"), 13, 13);
  // The list ends with the off for the other room. An additional "!r:hs: on" would mean that the
  // restored draft was taken for the user's typing.
  EXPECT_EQ(record.typing, (QStringList{s("!r:hs: on"), s("!r:hs: off"), s("!other:hs: on"), s("!other:hs: off")}));
  EXPECT_EQ(composer->text(), s("Entwurf für r"));
  EXPECT_EQ(composer->action(), ComposerController::Action::Send);

  // Closed and opened again in a new composer.
  composer.reset();
  composer = make(kOther);
  EXPECT_EQ(composer->text(), s("anderes"));
  // A sent text leaves no draft behind.
  composer->send();
  composer.reset();
  composer = make(kOther);
  EXPECT_EQ(composer->text(), QString());
  // The store must have no entry at all for the room after a send, which is stricter than finding
  // an empty text in it.
  EXPECT_FALSE(ComposerDrafts::shared().contains(kOther));
  // Sending in one room must leave the other room's draft alone.
  composer = make(kRoom);
  EXPECT_EQ(composer->text(), s("Entwurf für r"));
}

// Runs a recording from start to finish for each case: the displayed time, then either a cancel or
// a stop with sending, then a check that the time stands still.
TEST_F(ComposerTest, TheRecordingRowCountsTicksAndSendsOnlyAFileWithBytes) {
  // The time is cut down to whole seconds, so 61,500 ms shows 01:01. Minutes run on past two
  // digits instead of turning into hours: 6,005,000 ms is 100 minutes and 5 seconds, shown as
  // 100:05.
  const struct {
    const char* name;
    qint64 recordFor;
    const char* time;
    QByteArray bytes;
    bool cancel;
    bool sends;
  } cases[] = {
      {"61.5 s", 61'500, "01:01", "OggS", false, true},
      {"over 100 min", 100 * 60'000 + 5'000, "100:05", "OggS", false, true},
      {"empty file", 3'000, "00:03", "", false, false},
      {"cancelled", 3'000, "00:03", "OggS", true, false},
  };
  for (const auto& c : cases) {
    record.voice.clear();
    // Set before the start so that the recording has this round's content. The row without bytes
    // is stopped normally and still must not be sent.
    recorder->recordedBytes = c.bytes;
    diz::testing::runTask(composer->runStartRecording());
    ASSERT_TRUE(composer->recording()) << c.name;
    EXPECT_EQ(composer->recordedTime(), s("00:00")) << c.name;
    EXPECT_EQ(composer->action(), ComposerController::Action::RecordingMic) << c.name;
    // Moving the clock lets the ticks run that make recordedTime() grow; no real time passes.
    clock.advance(c.recordFor);
    EXPECT_EQ(composer->recordedTime(), s(c.time)) << c.name;
    if (c.cancel) {
      diz::testing::runTask(composer->runCancelRecording());
      EXPECT_FALSE(QFile::exists(recorder->started.last())) << "the cancelled recording is deleted";
    } else {
      diz::testing::runTask(composer->runStopAndSendRecording());
    }
    EXPECT_FALSE(composer->recording()) << c.name;
    // The count is kept after the end. It is read once and compared again a second later, so a
    // tick that was still running would change it.
    const qint64 ms = composer->recordedMs();
    clock.advance(1'000);
    EXPECT_EQ(composer->recordedMs(), ms) << "the tick ends with the recording: " << c.name;
    if (c.sends) {
      ASSERT_EQ(record.voice.size(), 1) << c.name;
      EXPECT_EQ(record.voice.at(0).first, folder.path() + s("/voice_1234.ogg")) << c.name;
      // The integer division cuts the duration down to whole steps of 100 ms. For 61,500 this
      // gives 615 and then 61,500 again, so no time is lost with the values in this table.
      EXPECT_EQ(record.voice.at(0).second, c.recordFor / 100 * 100) << c.name;
    } else {
      EXPECT_TRUE(record.voice.isEmpty()) << c.name;
    }
  }
  // Dropping an empty or cancelled recording is silent: no case in the table shows a snack bar.
  EXPECT_TRUE(snacks.isEmpty());
}

TEST_F(ComposerTest, ARefusedMicrophoneShowsTheNoticeAndChangesNothing) {
  // The refusal must stop the start before any file is begun, so besides the button and the
  // recording state the test checks that the recorder was not started.
  recorder->allowed = false;
  diz::testing::runTask(composer->runStartRecording());
  EXPECT_FALSE(composer->recording());
  EXPECT_EQ(composer->action(), ComposerController::Action::Mic);
  EXPECT_TRUE(recorder->started.isEmpty());
  EXPECT_EQ(snacks, QStringList{s("Mikrofonzugriff verweigert")});
}

// With a recorder that is not available, start() reports failure as a false result and leaves no
// path behind. A stop() after that is allowed and likewise gives no recording.
TEST_F(ComposerTest, TheDesktopRecorderRefusesTheMicrophone) {
  VoiceRecorderService desktop(std::make_shared<diz::chat::UnavailableAudioRecorder>(), folder.path());
  EXPECT_FALSE(diz::testing::runTask(desktop.start()));
  EXPECT_FALSE(desktop.recordingPath());
  EXPECT_FALSE(diz::testing::runTask(desktop.stop()));
}

// Drives the service directly, without the composer, because the rule lies there: removing the
// file must not depend on the recorder's own cancel succeeding.
TEST_F(ComposerTest, AFailedCancelStillDeletesTheRecording) {
  recorder->cancelFails = true;
  EXPECT_TRUE(diz::testing::runTask(service->start()));
  // The path is copied before cancel(), since the service gives up its path there and the file
  // could no longer be checked afterwards.
  const QString path = *service->recordingPath();
  diz::testing::runTask(service->cancel());
  EXPECT_EQ(recorder->cancels, 1);
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_FALSE(service->recordingPath());
}

// The limit applies to the "file" entry and is inclusive: exactly kMaxAttachmentBytes passes and
// one byte more is refused. A name without an ending gets no exception, and the "video" entry lets
// the same size through.
TEST_F(ComposerTest, TheFileEntryRefusesLargeFilesThatAreNoPictures) {
  constexpr qint64 kTwentyMb = 20'000'000;
  const struct {
    const char* name;
    const char* entry;
    qint64 size;
    bool passes;
  } cases[] = {
      {"bericht.pdf", "file", kTwentyMb, false},
      {"genau.pdf", "file", diz::chat::kMaxAttachmentBytes, true},
      {"drueber.pdf", "file", diz::chat::kMaxAttachmentBytes + 1, false},
      {"ohne_endung", "file", kTwentyMb, false},
      {"gross.jpg", "file", kTwentyMb, true},
      {"film.mp4", "video", kTwentyMb, true},
  };
  for (const auto& c : cases) {
    record.files.clear();
    snacks.clear();
    // The files hold no real content, so gross.jpg can pass as a picture only because of its name.
    const QString path = fileOf(c.name, c.size);
    composer->attachmentPicked(QUrl::fromLocalFile(path), s(c.entry));
    EXPECT_EQ(record.files, c.passes ? QStringList{path} : QStringList{}) << c.name;
    // A refusal must both keep the file back and show the notice; a file that passes must show
    // none.
    EXPECT_EQ(snacks, c.passes ? QStringList{} : QStringList{s("Datei ist zu groß — höchstens 15 MB")}) << c.name;
  }
}

TEST_F(ComposerTest, SlowModeDoesNotBlockAnAttachment) {
  // Without a chat there is no slow mode; the chat's case is below.
  const QString path = fileOf("notiz.txt", 10);
  composer->attachmentPicked(QUrl::fromLocalFile(path), s("file"));
  EXPECT_EQ(record.files, QStringList{path});
}

// The "gallery" entry scales a picture down and passes on a new file instead of the chosen one. At
// 2560 x 1600 the longer side is halved to 1280 and the other follows to 800, so the proportions
// stay.
TEST_F(ComposerTest, AGalleryPhotoGoesOnAtMost1280PixelsAsJpeg) {
  const QString path = folder.path() + s("/gross.png");
  QImage big(2560, 1600, QImage::Format_RGB32);
  big.fill(Qt::darkGreen);
  ASSERT_TRUE(big.save(path));
  composer->attachmentPicked(QUrl::fromLocalFile(path), s("gallery"));
  ASSERT_EQ(record.files.size(), 1);
  EXPECT_TRUE(record.files.at(0).endsWith(s("/gross.jpg")));
  // Reading the result back also shows that it is a usable picture: a QImage that fails to load
  // has the size 0 x 0 and would fail the comparison.
  const QImage sent(record.files.at(0));
  EXPECT_EQ(sent.size(), QSize(1280, 800));
}

// Checks the order in which clipboard content is considered: picture data or a copied file first,
// text only if neither can be used.
TEST_F(ComposerTest, PasteTakesAPictureOrFileBeforeText) {
  const QString copied = fileOf("kopiert.odt", 42);
  const QString empty = fileOf("leer.odt", 0);
  const struct {
    const char* name;
    // A function and not a ready object, because the clipboard takes ownership of the data it is
    // given; each round therefore creates its own.
    std::function<QMimeData*()> data;
    const char* fileEnding;
    const char* text;
  } cases[] = {
      {"a screenshot",
       [] {
         auto* d = new QMimeData;
         d->setData(s("image/png"), "PNGDATA");
         return d;
       },
       ".png", ""},
      {"PNG and JPEG",
       [] {
         auto* d = new QMimeData;
         // JPEG is added first on purpose, so the expected PNG shows a preference for the format
         // and not simply the first one found.
         d->setData(s("image/jpeg"), "JPEGDATA");
         d->setData(s("image/png"), "PNGDATA");
         return d;
       },
       ".png", ""},
      {"a copied file",
       [copied] {
         auto* d = new QMimeData;
         d->setUrls({QUrl::fromLocalFile(copied)});
         // The copied file comes with its name as text. The file must win, and the name must not
         // end up in the field as well.
         d->setText(s("kopiert.odt"));
         return d;
       },
       "/kopiert.odt", ""},
      {"an empty file falls back to the text",
       [empty] {
         auto* d = new QMimeData;
         // A file of zero bytes is not worth attaching, so the paste goes on to the text beside
         // it.
         d->setUrls({QUrl::fromLocalFile(empty)});
         d->setText(s("leer"));
         return d;
       },
       nullptr, "leer"},
  };
  for (const auto& c : cases) {
    record.files.clear();
    type(QString());
    QGuiApplication::clipboard()->setMimeData(c.data());
    composer->pasteFromClipboard();
    // A null ending marks the row where nothing may be attached. All rows check the text at the
    // end, so an attachment that also inserted text would be noticed.
    if (c.fileEnding) {
      ASSERT_EQ(record.files.size(), 1) << c.name;
      EXPECT_TRUE(record.files.at(0).endsWith(s(c.fileEnding))) << c.name << " " << record.files.at(0).toStdString();
      // Bare picture data has no file yet, so it is written to a new one whose name starts with
      // "pasted-". PNGDATA is no valid picture, so getting the same bytes back shows that they are
      // stored as they are and not encoded again.
      if (QByteArray(c.fileEnding) == ".png") {
        EXPECT_TRUE(QFileInfo(record.files.at(0)).fileName().startsWith(s("pasted-"))) << c.name;
        QFile file(record.files.at(0));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("PNGDATA")) << c.name;
      }
    } else {
      EXPECT_TRUE(record.files.isEmpty()) << c.name;
    }
    EXPECT_EQ(composer->text(), s(c.text)) << c.name;
  }
}

// Positions are counted in UTF-16 units, as QString does, so an emoji can take up two or more of
// them. The composer works from the caret and selection last reported through onTextChanged().
TEST_F(ComposerTest, PastedTextAndEmojiReplaceTheSelection) {
  type(s("Hallo Welt"));
  // Selects positions 6 to 10, the word "Welt", which the paste then replaces.
  composer->onTextChanged(s("Hallo Welt"), 6, 10);
  QGuiApplication::clipboard()->setText(s("Leute"));
  composer->pasteFromClipboard();
  EXPECT_EQ(composer->text(), s("Hallo Leute"));

  composer->onTextChanged(s("Hallo Leute"), 5, 5);
  composer->insertEmoji(s("👍"));
  EXPECT_EQ(composer->text(), s("Hallo👍 Leute"));
  composer->onTextChanged(s("Hallo👍 Leute"), 0, 5);
  composer->insertEmoji(s("❤️"));
  EXPECT_EQ(composer->text(), s("❤️👍 Leute"));

  // Backspace takes the code point before the caret, a surrogate pair as one.
  composer->onTextChanged(s("❤️👍 Leute"), 4, 4);
  composer->deleteBackward();
  EXPECT_EQ(composer->text(), s("❤️ Leute"));
  // No position is reported between the two deletions, so the composer must have moved its own
  // caret to 2. The unit before it is the variation selector, and only that goes; the plain heart
  // stays.
  composer->deleteBackward();
  EXPECT_EQ(composer->text(), s("❤ Leute"));

  // Without a selection an emoji goes to the end.
  composer->onTextChanged(s("❤ Leute"), -1, -1);
  composer->insertEmoji(s("🎉"));
  EXPECT_EQ(composer->text(), s("❤ Leute🎉"));
}

// Opening a panel asks the field to give up its focus (false) and closing it by the button asks
// for it back (true). The other direction holds too: a field that gains focus closes the open
// panel.
TEST_F(ComposerTest, ThePanelButtonsToggleAndTheFieldsFocusClosesThem) {
  QSignalSpy focus(composer.get(), &ComposerController::fieldFocusRequested);
  composer->toggleEmojiPanel();
  EXPECT_EQ(composer->panel(), ComposerController::Panel::Emoji);
  ASSERT_EQ(focus.size(), 1);
  EXPECT_FALSE(focus.at(0).at(0).toBool());
  composer->toggleEmojiPanel();
  EXPECT_EQ(composer->panel(), ComposerController::Panel::None);
  EXPECT_TRUE(focus.at(1).at(0).toBool());
  composer->toggleStickerPanel();
  EXPECT_EQ(composer->panel(), ComposerController::Panel::Sticker);
  composer->fieldFocusChanged(true);
  EXPECT_EQ(composer->panel(), ComposerController::Panel::None);
}

// The own account is first and Bert stands before Anna, so the expected list can only come about
// by leaving out the own account and sorting by name.
QVariantList groupMembers() {
  auto member = [](const char* id, const char* name) {
    return QVariantMap{{s("userId"), s(id)}, {s("displayName"), s(name)}, {s("avatarUrl"), QString()}};
  };
  return {member("@me:hs", "Ich"), member("@bert:hs", "Bert"), member("@anna:hs", "Anna Berg")};
}

class ComposerMentionTest : public ComposerTest {
 protected:
  // The base SetUp() creates the composer, so it has to run first. The own id, the group flag and
  // the members together are what the mention list is built from.
  void SetUp() override {
    ComposerTest::SetUp();
    composer->setOwnUserId(s("@me:hs"));
    composer->setGroupChat(true);
    composer->setMembers(groupMembers());
  }
  QStringList labels() const {
    QStringList out;
    for (const diz::chat::MentionCandidate& c : composer->mentionCandidates()) out.append(c.label);
    return out;
  }
};

// While the list is open it gets the keys before the field does. Moving the highlight changes no
// text; Escape closes the list and leaves the typed @ in place.
TEST_F(ComposerMentionTest, TheListOpensAtAnAtAndItsKeysMoveInsertAndClose) {
  type(s("@"));
  ASSERT_TRUE(composer->mentionListOpen());
  // The two entries for the whole room come first, followed by the members in order of their
  // names.
  EXPECT_EQ(labels(), (QStringList{s("@room"), s("@here"), s("@Anna Berg"), s("@Bert")})) << "never the own account";
  EXPECT_EQ(composer->suggestions()->rowCount(), 4);

  // The rows are one sequence and must keep their order, because each starts from the highlight
  // the last one left: from 0 up to 3, down to 0, down to 1, where it stays. The repeated Tab
  // counts as handled although nothing is inserted, so it does not reach the field either.
  const struct {
    const char* name;
    int key;
    int modifiers;
    bool repeat;
    bool handled;
    int highlighted;
  } keys[] = {
      {"up from the first wraps", Qt::Key_Up, 0, false, true, 3},
      {"down from the last wraps", Qt::Key_Down, 0, false, true, 0},
      {"down", Qt::Key_Down, 0, false, true, 1},
      {"a repeated Tab does nothing", Qt::Key_Tab, 0, true, true, 1},
      {"Shift+Enter goes to the field", Qt::Key_Return, kShift, false, false, 1},
      {"a letter goes to the field", Qt::Key_B, 0, false, false, 1},
  };
  for (const auto& k : keys) {
    EXPECT_EQ(composer->handleKey(k.key, k.modifiers, k.repeat), k.handled) << k.name;
    EXPECT_EQ(composer->highlightedCandidate(), k.highlighted) << k.name;
    EXPECT_EQ(composer->text(), s("@")) << k.name;
  }
  EXPECT_TRUE(composer->handleKey(Qt::Key_Escape, 0, false));
  EXPECT_FALSE(composer->mentionListOpen());
  EXPECT_EQ(composer->text(), s("@")) << "Escape leaves the text";
  EXPECT_EQ(composer->suggestions()->rowCount(), 0) << "a closed list takes no space";
}

// An open list changes what Enter and the send button mean: they insert the highlighted member and
// send nothing, even when sending on Enter is on.
TEST_F(ComposerMentionTest, EnterTabOrTheSendButtonInsertTheHighlightedMember) {
  const struct {
    const char* name;
    bool sendOnEnter;
    std::function<void(ComposerController&)> choose;
  } cases[] = {
      {"Enter", false, [](ComposerController& c) { EXPECT_TRUE(c.handleKey(Qt::Key_Return, 0, false)); }},
      {"Enter while Enter sends", true,
       [](ComposerController& c) { EXPECT_TRUE(c.handleKey(Qt::Key_Return, 0, false)); }},
      {"Tab", false, [](ComposerController& c) { EXPECT_TRUE(c.handleKey(Qt::Key_Tab, 0, false)); }},
      {"the send button", false, [](ComposerController& c) { c.send(); }},
      {"a click on the row", false,
       [](ComposerController& c) {
         // A click passes the row's label and target directly, so it does not depend on which row
         // is highlighted.
         c.chooseMention({{s("label"), s("@Anna Berg")}, {s("target"), s("@anna:hs")}});
       }},
  };
  for (const auto& c : cases) {
    composer->setSendOnEnter(c.sendOnEnter);
    type(QString());
    // The lower-case "an" finds "Anna Berg", so case plays no part in the filter, and Bert drops
    // out.
    type(s("Hi @an"));
    ASSERT_EQ(labels(), QStringList{s("@Anna Berg")}) << c.name;
    QSignalSpy shown(composer.get(), &ComposerController::fieldTextRequested);
    c.choose(*composer);
    EXPECT_TRUE(record.sent.isEmpty()) << c.name;
    EXPECT_EQ(composer->text(), s("Hi @Anna Berg ")) << c.name;
    ASSERT_FALSE(shown.isEmpty()) << c.name;
    EXPECT_EQ(shown.last().at(1).toInt(), 14) << "the caret after the blank: " << c.name;
    EXPECT_FALSE(composer->mentionListOpen()) << c.name;
    ASSERT_EQ(composer->mentions().size(), 1) << c.name;
    // The mention runs from 3 to 13 with the end excluded: "Hi " takes three units and "@Anna
    // Berg" ten. The blank inserted after it does not belong to the mention, which is why the
    // caret stands at 14.
    EXPECT_EQ(composer->mentions().at(0), (diz::chat::Mention{s("@Anna Berg"), s("@anna:hs"), 3, 13})) << c.name;
    // Emptying the field must drop the mention too; otherwise its range would point into a text
    // that no longer exists.
    composer->onTextChanged(QString(), 0, 0);
    EXPECT_TRUE(composer->mentions().isEmpty()) << c.name;
  }
}

// A mention is a range in the text, so each edit has to move it, keep it or drop it, and send()
// has to adjust it to the trimmed text.
TEST_F(ComposerMentionTest, MentionsFollowTheEditsAndGoAlongTrimmed) {
  type(s("  Hi @an"));
  ASSERT_TRUE(composer->handleKey(Qt::Key_Tab, 0, false));
  // Typing before the mention moves it; typing after it leaves it.
  composer->onTextChanged(s("  Hi! @Anna Berg "), 5, 5);
  type(s("  Hi! @Anna Berg und"));
  ASSERT_EQ(composer->mentions().size(), 1);
  EXPECT_EQ(composer->mentions().at(0).start, 6);
  composer->send();
  ASSERT_EQ(record.sentMentions.size(), 1);
  EXPECT_EQ(record.sent, QStringList{s("Hi! @Anna Berg und")});
  // In the field the range is 6 to 16; without the two leading blanks it becomes 4 to 14 in the
  // text that is sent.
  EXPECT_EQ(record.sentMentions.at(0), (QList<diz::chat::Mention>{{s("@Anna Berg"), s("@anna:hs"), 4, 14}}))
      << "moved back by the two trimmed blanks";

  // A letter deleted inside the mention drops it; the text stays.
  type(s("@an"));
  composer->handleKey(Qt::Key_Tab, 0, false);
  // The missing "e" lies inside the range, so the label no longer matches the member's name and
  // the range cannot be kept.
  type(s("@Anna Brg "));
  EXPECT_TRUE(composer->mentions().isEmpty());
  composer->send();
  // A send without mentions still records a list, an empty one, so last() belongs to this send and
  // not to the one before.
  EXPECT_EQ(record.sentMentions.last(), QList<diz::chat::Mention>{});
}

TEST_F(ComposerMentionTest, ADirectChatOpensNoListAndEnterSends) {
  // Undoes the group setup from SetUp(): no members and no group flag.
  composer->setMembers(QVariant());
  composer->setGroupChat(false);
  composer->setSendOnEnter(true);
  type(s("@"));
  EXPECT_FALSE(composer->mentionListOpen());
  EXPECT_TRUE(composer->mentionCandidates().isEmpty());
  // With no list to take the key, Enter falls through to the normal rule and sends the lone @.
  EXPECT_TRUE(composer->handleKey(Qt::Key_Return, 0, false));
  EXPECT_EQ(record.sent, QStringList{s("@")});
}

// The mention's range and target are stored with the draft. Restoring only the text would bring
// back "@Bert" as plain words without its member.
TEST_F(ComposerMentionTest, ADraftKeepsItsMentions) {
  type(s("Hallo @bert"));
  ASSERT_TRUE(composer->handleKey(Qt::Key_Tab, 0, false));
  composer->setRoomId(kOther);
  EXPECT_TRUE(composer->mentions().isEmpty());
  composer->setRoomId(kRoom);
  EXPECT_EQ(composer->text(), s("Hallo @Bert "));
  // "Hallo " takes six units and "@Bert" five, which gives 6 to 11.
  EXPECT_EQ(composer->mentions(), (QList<diz::chat::Mention>{{s("@Bert"), s("@bert:hs"), 6, 11}}));
}

// Checks the plain functions behind the composer without any fixture, mainly at their edges.
TEST(ComposerRules, RecordedTimeAndUploadPercent) {
  const struct {
    qint64 ms;
    const char* text;
  } times[] = {{0, "00:00"}, {999, "00:00"}, {61'500, "01:01"}, {600'000, "10:00"}, {6'000'000, "100:00"}};
  // 999 ms still shows 00:00, since the time is cut and not rounded, and 6,000,000 ms gives three
  // digits of minutes.
  for (const auto& t : times) EXPECT_EQ(diz::chat::recordedTimeText(t.ms), s(t.text)) << t.ms;
  // No known progress gives no text at all, not "0 %". A known share is rounded to the nearest
  // percent, so 0.995 already reads 100 % before the upload is complete.
  EXPECT_EQ(diz::chat::uploadPercentText(std::nullopt), QString());
  EXPECT_EQ(diz::chat::uploadPercentText(0.424), s("42 %"));
  EXPECT_EQ(diz::chat::uploadPercentText(0.995), s("100 %"));
  // An Enter edit is exactly one added line break, at whatever position: the break in the middle
  // of "ab" counts, two breaks at once or an added letter do not.
  EXPECT_TRUE(diz::chat::isEnterEdit(s("ab"), s("a\nb")));
  EXPECT_FALSE(diz::chat::isEnterEdit(s("ab"), s("a\n\nb")));
  EXPECT_FALSE(diz::chat::isEnterEdit(s("ab"), s("abc")));
}

// Walks through all text names, so a new text that lacks a language or has an empty one fails here
// without the test being extended.
TEST(ComposerTexts, EveryNameHasSevenLanguages) {
  for (const QString& name : diz::chatview::composerTexts().keys()) {
    const QVariantMap map = diz::chatview::composerTextMap(name);
    EXPECT_EQ(map.size(), 7) << name.toStdString();
    for (const QVariant& text : map) EXPECT_FALSE(text.toString().isEmpty()) << name.toStdString();
  }
  EXPECT_EQ(diz::chatview::composerTextMap(s("microphoneDenied")).value(s("pt")).toString(),
            s("Permissão de microfone negada"));
  // The blank at the end belongs to the text and is compared as well.
  EXPECT_EQ(diz::chatview::composerTextMap(s("replyTo")).value(s("fr")).toString(), s("Réponse à "));
}

// The composer on an open chat: slow mode from the channel's settings, the reply target.
class ComposerChatTest : public diz::backend::testing::StateRoad {
 protected:
  // The order matters: the account is signed in and its mirror opened before the room and its
  // settings are put in, and the double's replies are scripted before open() runs, since that is
  // when the provider makes its calls.
  void SetUp() override {
    StateRoad::SetUp();
    ComposerDrafts::shared().clear();
    signIn();
    openAccountMirror();
    // The room's settings ask for 30 seconds between two messages; the slow mode test calculates
    // with this value.
    seed("!r:hs", "com.diz.channel_config",
         {diz::backend::testing::stateEvent("com.diz.channel_config", "", R"({"slow_mode_seconds":30})")});
    diz::backend::DizRoom room;
    room.roomId = kRoom;
    room.membership = diz::backend::DizMembership::join;
    m_mirror->replaceRooms({room});
    theDouble().script(105, diz::backend::testing::okUnit());
    theDouble().script(100, diz::backend::testing::okUnit() +
                                diz::bridge::testing::encodeAll(diz::bridge::TimelinePage{{}, false, 0}));
    ChatProvider::Parts parts{*m_rooms, retry, clock()};
    parts.ownUserId = [] { return std::optional<QString>(s("@me:hs")); };
    parts.keys = &keys;
    parts.state = m_access;
    provider = std::make_unique<ChatProvider>(kRoom, std::move(parts));
    diz::testing::runTask(provider->open());
    composer = std::make_unique<ComposerController>();
    composer->setParts({composerClock.clock(), &service, {}});
    composer->setActions(record.actions());
    // The composer gets a plain pointer to the provider, which has to stay alive until the
    // composer is gone or gets another one.
    composer->setProvider(provider.get());
    composer->setRoomId(kRoom);
  }
  // Taken down from the outside in: the composer first because it points to the provider, then the
  // provider, and the base last because the provider works on its mirror and state.
  void TearDown() override {
    composer.reset();
    provider->dispose();
    provider.reset();
    ComposerDrafts::shared().clear();
    StateRoad::TearDown();
  }

  // Declared before retry, which is built from it; members are initialised in the order of their
  // declaration. The same holds for recorder and service below.
  FakeRoomKeys keys;
  UndecryptableRetry retry{keys, clock()};
  std::unique_ptr<ChatProvider> provider;
  // Separate from the time in m_nowMs, which the provider uses: slow mode follows m_nowMs, while
  // this clock drives the composer's own timers.
  diz::chatview::testing::ManualClock composerClock;
  std::shared_ptr<FakeAudioRecorder> recorder = std::make_shared<FakeAudioRecorder>();
  VoiceRecorderService service{recorder, QDir::tempPath()};
  ActionRecord record;
  std::unique_ptr<ComposerController> composer;
};

TEST_F(ComposerChatTest, SlowModeBlocksSendingAndTheMicrophoneButNotAttachments) {
  // A sender that finishes at once without sending anything. The provider only needs a send that
  // succeeds to begin the waiting time.
  const ChatProvider::TextSender send = [](OutgoingText) -> QCoro::Task<void> { co_return; };
  diz::testing::runTask(provider->sendText(s("eins"), send));
  // Ten of the 30 seconds have passed, so 20 are left.
  m_nowMs += 10'000;
  EXPECT_EQ(composer->slowModeSecondsLeft(), 20);
  EXPECT_EQ(composer->action(), ComposerController::Action::SlowMode);

  composer->setSendOnEnter(true);
  composer->onTextChanged(s("zwei"), 4, 4);
  EXPECT_EQ(composer->action(), ComposerController::Action::SlowMode);
  // Both ways of sending are tried, the button and Enter; neither may get past the waiting time.
  composer->send();
  composer->handleKey(Qt::Key_Return, 0, false);
  EXPECT_TRUE(record.sent.isEmpty());
  EXPECT_EQ(composer->text(), s("zwei")) << "the text waits in the field";
  diz::testing::runTask(composer->runStartRecording());
  EXPECT_FALSE(composer->recording());
  EXPECT_TRUE(recorder->started.isEmpty());

  QTemporaryDir folder;
  const QString path = folder.path() + s("/notiz.txt");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("x");
  // Closed before the file is picked, so that the written byte is on disk and not still in the
  // buffer.
  file.close();
  composer->attachmentPicked(QUrl::fromLocalFile(path), s("file"));
  EXPECT_EQ(record.files, QStringList{path});

  // Once the wait is over the text goes.
  m_nowMs += 20'000;
  EXPECT_EQ(composer->action(), ComposerController::Action::Send);
  composer->send();
  EXPECT_EQ(record.sent, QStringList{s("zwei")});
}

TEST_F(ComposerChatTest, TheReplyBarShowsTheTargetAndItsCloseClearsIt) {
  diz::backend::DizMessage text;
  text.eventId = s("$1");
  text.roomId = kRoom;
  text.senderId = s("@anna:hs");
  text.senderName = s("Anna");
  text.kind = diz::backend::DizMessageKind::text;
  text.displayText = s("> zitiert\n\nAntwort");
  // The copy keeps the display text of the first message, so the expected "Bild" below shows that
  // a picture's label replaces that text.
  diz::backend::DizMessage photo = text;
  photo.eventId = s("$2");
  // The message is of the kind file and not a picture by its kind; only the image MIME type set
  // below makes it count as one.
  photo.kind = diz::backend::DizMessageKind::file;
  photo.media = diz::backend::MessageMedia{};
  photo.media->mimeType = s("image/jpeg");

  EXPECT_FALSE(composer->hasReply());
  provider->setReplyTarget(text);
  EXPECT_TRUE(composer->hasReply());
  EXPECT_EQ(composer->replyEventId(), s("$1"));
  EXPECT_EQ(composer->replyText(), s("> zitiert\n\nAntwort")) << "the quote is not stripped here";
  EXPECT_FALSE(composer->replyImageLike());
  EXPECT_FALSE(composer->replySenderName().isEmpty());
  provider->setReplyTarget(photo);
  EXPECT_TRUE(composer->replyImageLike());
  EXPECT_EQ(composer->replyText(), s("Bild"));

  // Without its own action the close goes to the chat.
  composer->setActions({});
  composer->cancelReply();
  EXPECT_FALSE(provider->replyTarget());
  EXPECT_FALSE(composer->hasReply());
}

}  // namespace
