// The photo gallery's records, the reading rule of its galleries, the selection of its photos,
// the upload run on a hand-moved clock, the viewer's working copy, and the account's
// GalleryAlbumIndex with its rights on an installed account whose state cache the tests fill.
#include "backend/base/json.h"
#include "backend/base/user_message_error.h"
#include "backend/mirror/room_mirror.h"
#include "backend/state/room_state_access.h"
#include "chatlist_fixture.h"
#include "plugins/framework/boards/space_boards.h"
#include "plugins/gallery/gallery_album_index.h"
#include "plugins/gallery/gallery_records.h"
#include "plugins/gallery/gallery_screens.h"
#include "plugins/gallery/gallery_texts.h"
#include "run_task.h"
#include "ui/app_language.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace diz::plugins::gallery {
namespace {

using chatlist::testing::kOwn;
using chatlist::testing::roomOf;
using namespace std::chrono_literals;

// Decodes as UTF-8, which the expected German texts need: "Älteste zuerst" or the quotation marks
// in „nur Moderatoren“ would not compare equal if read as Latin-1.
QString s(const char* text) { return QString::fromUtf8(text); }

// The developer-log lines written while it lives.
class LogLines {
 public:
  // Empties the shared list first, so an instance sees only lines written after its own
  // construction. Two instances alive at once would share one list, and the second would wipe what
  // the first had gathered.
  LogLines() {
    lines().clear();
    // Qt takes a plain function pointer here, so the lambda cannot capture the instance. That is
    // why the lines sit in a static list and not in a field.
    m_previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { lines().append(text); });
  }
  // Puts the earlier handler back, so log output of later tests goes where it went before.
  ~LogLines() { qInstallMessageHandler(m_previous); }
  // A copy would restore the handler a second time when destroyed, possibly over one installed in
  // the meantime, so copying is off.
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;
  static QStringList& lines() {
    static QStringList held;
    return held;
  }
  QStringList matching(const QString& part) const {
    QStringList found;
    for (const QString& line : lines()) {
      if (line.contains(part)) found.append(line);
    }
    return found;
  }

 private:
  QtMessageHandler m_previous = nullptr;
};

// Reads a record in the two steps the plugin uses: raw JSON to a general board, then the board to
// a gallery. A record refused at either step comes back as nullopt, which the table below calls
// "skip". The content must be valid JSON, while the values in it may have any type.
std::optional<GalleryAlbum> albumFrom(const char* key, const char* content) {
  const std::optional<SpaceBoard> board =
      parseSpaceBoard(SpaceBoardKind::album, s(key), Json::parse(content), QDateTime::currentDateTime());
  if (!board) return std::nullopt;
  return GalleryAlbum::fromSpaceBoard(*board);
}

TEST(GalleryRecords, TheReadingRuleOfAGallery) {
  struct Case {
    const char* name;
    const char* content;
    // "skip" or the name read.
    const char* expected;
    const char* channel;
    GalleryUploadMode mode;
    int order;
    // Lines of the developer log.
    int logged;
  };
  // The table separates three outcomes. A missing or null name drops the record without a log
  // line. A value of the wrong type costs only its own field, which falls back to its default with
  // one log line: order 1.5 becomes 0. An unknown mode text becomes open and logs nothing. An
  // empty name is still a gallery, and 2.0 counts as the whole number 2.
  const Case cases[] = {
      {"deleted", "{}", "skip", "", GalleryUploadMode::open, 0, 0},
      {"no name", R"({"channel_id":"!c:x"})", "skip", "", GalleryUploadMode::open, 0, 0},
      {"a null name", R"({"name":null,"channel_id":"!c:x"})", "skip", "", GalleryUploadMode::open, 0, 0},
      {"an empty name", R"({"name":""})", "", "", GalleryUploadMode::open, 0, 0},
      {"all keys", R"({"name":"Sommerfest","channel_id":"!c:x","upload_mode":"curated","order":3,"created_by":"@a:x"})",
       "Sommerfest", "!c:x", GalleryUploadMode::curated, 3, 0},
      {"CURATED in capitals", R"({"name":"A","upload_mode":"CURATED"})", "A", "", GalleryUploadMode::open, 0, 0},
      {"another mode", R"({"name":"A","upload_mode":"moderated"})", "A", "", GalleryUploadMode::open, 0, 0},
      {"an order written as 2.0", R"({"name":"A","order":2.0})", "A", "", GalleryUploadMode::open, 2, 0},
      {"a number as channel_id", R"({"name":"A","channel_id":17})", "A", "", GalleryUploadMode::open, 0, 1},
      {"a number as name", R"({"name":5,"channel_id":"!c:x"})", "", "!c:x", GalleryUploadMode::open, 0, 1},
      {"a list as upload_mode", R"({"name":"A","upload_mode":["curated"]})", "A", "", GalleryUploadMode::open, 0, 1},
      {"a fraction as order", R"({"name":"A","order":1.5})", "A", "", GalleryUploadMode::open, 0, 1},
      {"a text as order", R"({"name":"A","order":"1"})", "A", "", GalleryUploadMode::open, 0, 1},
  };
  for (const Case& c : cases) {
    // Created anew in each turn, so the count below covers one case and not the lines of the cases
    // before it.
    const LogLines log;
    const std::optional<GalleryAlbum> album = albumFrom("g1", c.content);
    EXPECT_EQ(static_cast<int>(log.matching(s("com.diz.gallery.config/g1")).size()), c.logged) << c.name;
    // Compared as std::string, because comparing two const char pointers would compare addresses
    // and not text.
    if (std::string(c.expected) == "skip") {
      EXPECT_FALSE(album.has_value()) << c.name;
      // A skipped record has no gallery to look at, and the checks below dereference the optional.
      continue;
    }
    ASSERT_TRUE(album.has_value()) << c.name;
    EXPECT_EQ(album->id, s("g1")) << c.name;
    EXPECT_EQ(album->name, s(c.expected)) << c.name;
    EXPECT_EQ(album->channelId, s(c.channel)) << c.name;
    EXPECT_EQ(album->mode, c.mode) << c.name;
    EXPECT_EQ(album->order, c.order) << c.name;
  }
}

// Order decides first and the lower-cased name only breaks ties. ALLE has order 0 and Anfang order
// 2, so they stand at the two ends. The three with order 1 come as alpen, Bilder, zelt; without
// lower-casing, Bilder would come before alpen, since capitals have smaller character codes.
TEST(GalleryRecords, EqualOrdersSortByTheLowerCasedNames) {
  QList<SpaceBoard> boards;
  for (const auto& [key, content] :
       {std::pair{"a", R"({"name":"zelt","order":1})"}, std::pair{"b", R"({"name":"Bilder","order":1})"},
        std::pair{"c", R"({"name":"Anfang","order":2})"}, std::pair{"d", R"({"name":"ALLE","order":0})"},
        std::pair{"e", R"({"name":"alpen","order":1})"}}) {
    // Dereferenced without a check, which holds because every record in this list has a name and
    // so is not skipped.
    boards.append(*parseSpaceBoard(SpaceBoardKind::album, s(key), Json::parse(content), QDateTime::currentDateTime()));
  }
  sortSpaceBoards(SpaceBoardKind::album, boards);
  QStringList names;
  for (const SpaceBoard& board : boards) names.append(board.name);
  EXPECT_EQ(names, (QStringList{s("ALLE"), s("alpen"), s("Bilder"), s("zelt"), s("Anfang")}));
}

// Compares the dumped text and not the parsed values, so the order of the keys and the trimming of
// the name are part of what is fixed here. Renaming or reordering a key changes the stored record
// and fails this test.
TEST(GalleryRecords, TheRecordAndThePhotoContentByteForByte) {
  EXPECT_EQ(galleryAlbumJson(s("  Sommerfest "), s("!c:x"), GalleryUploadMode::open, 2, s("@a:x")).dump(),
            R"({"name":"Sommerfest","channel_id":"!c:x","upload_mode":"open","order":2,"created_by":"@a:x"})");
  // Empty values are written out as empty strings; no key is left away.
  EXPECT_EQ(galleryAlbumJson(s(""), s(""), GalleryUploadMode::curated, 0, s("")).dump(),
            R"({"name":"","channel_id":"","upload_mode":"curated","order":0,"created_by":""})");
  struct Case {
    std::optional<QString> caption;
    const char* expected;
  };
  // A missing caption and one of blanks alone give the same content, without the caption key. A
  // real caption is trimmed before it is written: "  Am See " becomes "Am See".
  const Case cases[] = {
      {std::nullopt, R"({"com.diz.gallery":"g1"})"},
      {s("   "), R"({"com.diz.gallery":"g1"})"},
      {s("  Am See "), R"({"com.diz.gallery":"g1","com.diz.gallery.caption":"Am See"})"},
  };
  for (const Case& c : cases) EXPECT_EQ(photoExtraContent(s("g1"), c.caption).dump(), c.expected);
  // This text carries the type name in front and differs from the "open" and "curated" that the
  // record stores, so the two must not be swapped.
  EXPECT_EQ(uploadModeText(GalleryUploadMode::open), s("GalleryUploadMode.open"));
  EXPECT_EQ(uploadModeText(GalleryUploadMode::curated), s("GalleryUploadMode.curated"));
  // The language is a process-wide setting and the labels follow it at the time of the call. Tests
  // that compare texts therefore set it themselves and do not rely on what an earlier test left
  // behind.
  ui::setCurrentLanguage(ui::AppLanguage::english);
  EXPECT_EQ(uploadModeLabel(GalleryUploadMode::open), s("Everyone can upload"));
  EXPECT_EQ(uploadModeLabel(GalleryUploadMode::curated), s("Moderators only"));
  EXPECT_EQ(failedUploadsText(2), s("Could not upload 2 photo(s)."));
  ui::setCurrentLanguage(ui::AppLanguage::german);
  EXPECT_EQ(failedUploadsText(1), s("1 Foto(s) konnten nicht hochgeladen werden."));
}

// The defaults describe a photo that counts: an image, synced, not redacted, from an ordinary
// member. A test spells out only the property that makes its message differ.
backend::DizMessage message(const char* id, qint64 timeMs, const char* content,
                            backend::DizMessageKind kind = backend::DizMessageKind::image,
                            backend::DizSendState state = backend::DizSendState::synced, bool redacted = false,
                            const QString& sender = s("@b:x")) {
  backend::DizMessage made;
  made.eventId = s(id);
  made.roomId = s("!c:x");
  made.kind = kind;
  made.sendState = state;
  made.isRedacted = redacted;
  made.senderId = sender;
  made.timeMs = timeMs;
  made.content = Json::parse(content);
  return made;
}

QStringList idsOf(const QList<GalleryPhotoItem>& photos) {
  QStringList ids;
  for (const GalleryPhotoItem& photo : photos) ids.append(photo.message.eventId);
  return ids;
}

// Five of the ten messages count. A failed send, a redacted message, a video, an untagged image
// and one tagged for g2 drop out, while one still being sent stays in. The times are not in list
// order, so the result shows sorting by time and not the order of arrival.
TEST(GalleryRecords, ThePhotosOfAGallery) {
  const QList<backend::DizMessage> messages{
      message("$old", 1000, R"({"com.diz.gallery":"g1","com.diz.gallery.caption":"  Am See "})"),
      message("$blank", 3000, R"({"com.diz.gallery":"g1","com.diz.gallery.caption":"   "})"),
      message("$sending", 5000, R"({"com.diz.gallery":"g1"})", backend::DizMessageKind::image,
              backend::DizSendState::sending),
      message("$failed", 6000, R"({"com.diz.gallery":"g1"})", backend::DizMessageKind::image,
              backend::DizSendState::error),
      message("$redacted", 7000, R"({"com.diz.gallery":"g1"})", backend::DizMessageKind::image,
              backend::DizSendState::synced, true),
      message("$video", 8000, R"({"com.diz.gallery":"g1"})", backend::DizMessageKind::video),
      message("$untagged", 9000, R"({"body":"x.jpg"})"),
      message("$other", 9500, R"({"com.diz.gallery":"g2"})"),
      message("$number", 9600, R"({"com.diz.gallery":"g1","com.diz.gallery.caption":5})"),
      message("$mod", 4000, R"({"com.diz.gallery":"g1"})", backend::DizMessageKind::image,
              backend::DizSendState::synced, false, s("@mod:x")),
  };
  // With true the newest comes first, by time: 9600, 5000, 4000, 3000, 1000. With false the same
  // five come in reverse.
  const QList<GalleryPhotoItem> newest = photosOf(messages, s("g1"), true);
  EXPECT_EQ(idsOf(newest), (QStringList{s("$number"), s("$sending"), s("$mod"), s("$blank"), s("$old")}));
  EXPECT_EQ(idsOf(photosOf(messages, s("g1"), false)),
            (QStringList{s("$old"), s("$blank"), s("$mod"), s("$sending"), s("$number")}));
  // Stops the test here if the count is off, because at() with an index outside the list would
  // abort the whole program.
  ASSERT_EQ(newest.size(), 5);
  // Trimming happens when the content is written, not when it is read, so a caption stored with
  // blanks around it comes back unchanged.
  EXPECT_EQ(newest.at(4).caption, std::optional<QString>(s("  Am See "))) << "the stored caption, untrimmed";
  EXPECT_EQ(newest.at(3).caption, std::nullopt) << "a blank caption is none";
  EXPECT_EQ(newest.at(0).caption, std::nullopt) << "a caption that is no text is none";
  // Only the senders the rule lets count (a gallery for moderators only).
  EXPECT_EQ(idsOf(photosOf(messages, s("g1"), true, [](const QString& sender) { return sender == s("@mod:x"); })),
            QStringList{s("$mod")});
}

// A clock whose delayed calls the test runs itself.
struct HandClock {
  struct Call {
    std::chrono::milliseconds delay;
    std::function<void()> action;
  };
  QList<Call> calls;
  // Keeps each requested delay even after its call has run, whereas calls shrinks as they are
  // fired. Tests read the waiting times from here at the end of a run.
  QList<std::chrono::milliseconds> delays;

  // The returned clock points back to this object, so the object must stay in place and outlive
  // whatever uses the clock. No real time passes: a delayed call waits in the list until fire()
  // runs it.
  backend::Clock clock() {
    return backend::Clock({}, [this](std::chrono::milliseconds delay, QObject*, std::function<void()> action) {
      delays.append(delay);
      calls.append(Call{delay, std::move(action)});
    });
  }
  // Runs the first waiting call.
  bool fire() {
    if (calls.isEmpty()) return false;
    // Taken off the list before it runs, because the action may resume a run that at once asks for
    // its next wait and appends to this same list. Calls run in the order they were requested, not
    // by their delay.
    const Call call = calls.takeFirst();
    call.action();
    return true;
  }
};

struct UploadScript {
  HandClock clock;
  bool shown = true;
  // Per file name: how many attempts fail before one succeeds (3 or more: every one fails).
  QMap<QString, int> failuresBefore;
  // Counts the attempts per file name, failed ones included, so a test can tell a file that was
  // retried from one that was not reached.
  QMap<QString, int> tried;
  QStringList sentNames;
  QList<std::optional<QString>> sentCaptions;
  QList<int> progress;

  // Each part that needs the script captures its address, so the script must outlive the run. A
  // test may still change shown or failuresBefore while the run waits, and the next call sees the
  // new value.
  GalleryUploadParts parts() {
    GalleryUploadParts made;
    made.clock = clock.clock();
    made.shown = [this] { return shown; };
    // Hands back a fixed name that differs from that of the chosen file and sets no MIME type. The
    // names recorded by send therefore show that the run puts in the file's own name.
    made.read = [](const QUrl& file) {
      backend::OutgoingAttachment read;
      read.bytes = file.toString().toUtf8();
      read.fileName = s("bild.jpg");
      return std::optional<backend::OutgoingAttachment>(read);
    };
    made.send = [this](backend::OutgoingAttachment file, std::optional<QString> caption) -> QCoro::Task<void> {
      const int attempt = ++tried[file.fileName];
      // With 2 failures set, attempts 1 and 2 throw and attempt 3 goes through. A file without an
      // entry has 0, so its first attempt succeeds.
      if (attempt <= failuresBefore.value(file.fileName)) throw backend::UserMessageError(s("Netz weg"));
      // Recorded only after the throw above, so the list holds successful sends alone, each as
      // name and MIME type, such as "see.png|image/jpeg".
      sentNames.append(file.fileName + QLatin1Char('|') + file.mimeType.value_or(QString()));
      sentCaptions.append(caption);
      co_return;
    };
    made.progress = [this](int done) { progress.append(done); };
    return made;
  }
};

// Runs the upload, firing the clock's waits as they come, until it ended.
std::optional<std::optional<int>> runToEnd(UploadScript& script, QList<QUrl> files, std::optional<QString> caption,
                                           const std::function<void(int fired)>& beforeFire = {}) {
  // The outer optional is empty until the run has ended. The inner one is empty when a closed
  // screen ended it, and otherwise holds the number of photos that failed.
  std::optional<std::optional<int>> result;
  // The lambda captures nothing and gets everything as parameters, because a coroutine copies its
  // parameters into its frame but not the captures of the lambda, and this lambda object is gone
  // after the statement. The result is written through a pointer to a local that stays alive until
  // the function returns.
  auto task = [](GalleryUploadParts parts, QList<QUrl> run, std::optional<QString> text,
                 std::optional<std::optional<int>>* out) -> QCoro::Task<void> {
    *out = co_await runGalleryUpload(std::move(parts), std::move(run), std::move(text));
  }(script.parts(), std::move(files), std::move(caption), &result);
  int fired = 0;
  // Each turn releases one wait. If the run has not ended and nothing is waiting, the loop breaks
  // and returns an empty outer optional, so the caller's ASSERT fails where the test would
  // otherwise hang.
  while (!result) {
    // Gets the number of waits released so far, so 0 means the run stands in its first wait. This
    // is where a test changes the conditions in the middle of a run.
    if (beforeFire) beforeFire(fired);
    if (!script.clock.fire()) break;
    ++fired;
  }
  return result;
}

TEST(GalleryUpload, OneImageWithAndWithoutCaption) {
  for (const std::optional<QString>& caption : {std::optional<QString>(s("Am See")), std::optional<QString>()}) {
    UploadScript script;
    const auto result = runToEnd(script, {QUrl::fromLocalFile(s("/home/anna/Bilder/see.png"))}, caption);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, std::optional<int>(0));
    EXPECT_EQ(script.sentNames, QStringList{s("see.png|image/jpeg")}) << "the file's own name, not its path";
    EXPECT_EQ(script.sentCaptions, QList<std::optional<QString>>{caption});
    EXPECT_EQ(script.progress, QList<int>{1});
    // A first attempt that succeeds asks for no wait at all.
    EXPECT_TRUE(script.clock.delays.isEmpty());
  }
}

TEST(GalleryUpload, TwoFailedAttemptsAreLoggedAndWaitFourThenEightSeconds) {
  const LogLines log;
  UploadScript script;
  script.failuresBefore[s("see.jpg")] = 2;
  const auto result = runToEnd(script, {QUrl::fromLocalFile(s("/tmp/see.jpg"))}, s("Am See"));
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, std::optional<int>(0)) << "the third attempt succeeded";
  // Only a failed attempt that has another one after it is followed by a wait: 4 seconds after the
  // first, 8 after the second.
  EXPECT_EQ(script.clock.delays, (QList<std::chrono::milliseconds>{4000ms, 8000ms}));
  EXPECT_EQ(log.matching(s("[Galerie] Upload ")), (QStringList{s("[Galerie] Upload see.jpg Versuch 1: Netz weg"),
                                                               s("[Galerie] Upload see.jpg Versuch 2: Netz weg")}));
  EXPECT_EQ(script.sentCaptions, QList<std::optional<QString>>{s("Am See")}) << "every attempt takes the caption";
}

// A photo that fails for good does not stop the run: c.jpg is still sent after b.jpg has used up
// its three attempts. The result counts photos and not attempts, hence 1 and not 3.
TEST(GalleryUpload, OneOfThreeFailingThreeTimesIsCountedOnce) {
  const LogLines log;
  UploadScript script;
  script.failuresBefore[s("b.jpg")] = 3;
  const auto result = runToEnd(
      script,
      {QUrl::fromLocalFile(s("/p/a.jpg")), QUrl::fromLocalFile(s("/p/b.jpg")), QUrl::fromLocalFile(s("/p/c.jpg"))},
      std::nullopt);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, std::optional<int>(1));
  EXPECT_EQ(script.sentNames, (QStringList{s("a.jpg|image/jpeg"), s("c.jpg|image/jpeg")}));
  EXPECT_EQ(script.tried.value(s("b.jpg")), 3);
  // Progress counts photos that are finished, whether sent or given up, so the failed b.jpg moves
  // it from 1 to 2.
  EXPECT_EQ(script.progress, (QList<int>{1, 2, 3}));
  EXPECT_EQ(log.matching(s("Upload b.jpg Versuch")).size(), 3);
  // Three failures but two waits, since nothing is waited for after the last attempt.
  EXPECT_EQ(script.clock.delays, (QList<std::chrono::milliseconds>{4000ms, 8000ms}));
}

TEST(GalleryUpload, AScreenClosedDuringAWaitEndsTheRunSilently) {
  UploadScript script;
  script.failuresBefore[s("a.jpg")] = 1;
  const auto result = runToEnd(script, {QUrl::fromLocalFile(s("/p/a.jpg")), QUrl::fromLocalFile(s("/p/b.jpg"))},
                               std::nullopt, [&](int fired) {
                                 // Closes the screen while the run stands in the wait after the
                                 // first failure of a.jpg. Once the wait is released, the run ends
                                 // without a second attempt and without starting b.jpg.
                                 if (fired == 0) script.shown = false;
                               });
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, std::nullopt) << "ended by the closed screen";
  EXPECT_EQ(script.tried.value(s("a.jpg")), 1) << "no attempt after the wait";
  EXPECT_TRUE(script.sentNames.isEmpty());
  // The photo given up in this way was neither sent nor counted as failed, so progress was not
  // reported for it.
  EXPECT_TRUE(script.progress.isEmpty());
}

TEST(GalleryUpload, AnUnreadableImageFailsItsAttempts) {
  const LogLines log;
  UploadScript script;
  GalleryUploadParts parts = script.parts();
  // Swapped before the parts are moved into the run. An empty result from reading counts as a
  // failed attempt like a failed send, so the file gets its three attempts and ends up as one
  // failed photo.
  parts.read = [](const QUrl&) { return std::optional<backend::OutgoingAttachment>(); };
  std::optional<std::optional<int>> result;
  auto task = [](GalleryUploadParts run, std::optional<std::optional<int>>* out) -> QCoro::Task<void> {
    *out = co_await runGalleryUpload(std::move(run), {QUrl::fromLocalFile(s("/p/kaputt.jpg"))}, std::nullopt);
  }(std::move(parts), &result);
  // The work is in the condition: it releases waits until the run has ended or nothing is left to
  // release.
  while (!result && script.clock.fire()) {
  }
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, std::optional<int>(1));
  EXPECT_EQ(log.matching(s("Upload kaputt.jpg Versuch 3: Anhang nicht ladbar")).size(), 1);
}

// Keys run from $p0 upwards, and the photos at even positions may be deleted. This lets a test
// tell from the right alone which kind of position is shown.
QVariantList viewerPhotos(int count) {
  QVariantList photos;
  for (int i = 0; i < count; ++i) {
    photos.append(QVariantMap{{s("key"), s("$p") + QString::number(i)}, {s("canDelete"), i % 2 == 0}});
  }
  return photos;
}

TEST(GalleryViewer, TheIndexAfterADelete) {
  struct Case {
    const char* name;
    int count;
    int start;
    int removed;
    int index;
    bool empty;
    const char* title;
  };
  // The index is a position and does not follow a photo. Removing photo 2 of 5 while it is shown
  // leaves index 2, which now shows $p3, as "3 / 4". Removing the last one shown moves the index
  // from 4 to 3. Removing $p0 while 3 is shown keeps 3, the last of the four left. Without photos
  // the index is 0 and the title empty.
  const Case cases[] = {
      {"the middle one", 5, 2, 2, 2, false, "3 / 4"},
      {"the last one shown", 5, 4, 4, 3, false, "4 / 4"},
      {"one before the shown", 5, 3, 0, 3, false, "4 / 4"},
      {"the only one", 1, 0, 0, 0, true, ""},
  };
  for (const Case& c : cases) {
    GalleryViewerModel model;
    // Set before the photos on purpose: an index given to a model that is still empty must survive
    // until the photos arrive, as the ASSERT below checks.
    model.setCurrentIndex(c.start);
    model.setPhotos(viewerPhotos(c.count));
    ASSERT_EQ(model.currentIndex(), c.start) << c.name;
    // The return value tells whether the viewer is now empty, not whether a photo was removed.
    EXPECT_EQ(model.removePhoto(s("$p") + QString::number(c.removed)), c.empty) << c.name;
    EXPECT_EQ(model.currentIndex(), c.index) << c.name;
    EXPECT_EQ(model.title(), s(c.title)) << c.name;
  }
  GalleryViewerModel model;
  model.setPhotos(viewerPhotos(7));
  model.setCurrentIndex(2);
  EXPECT_EQ(model.title(), s("3 / 7"));
  EXPECT_TRUE(model.currentDeletable());
  // An index past the end is held at the last photo, here 6 of the positions 0 to 6.
  model.setCurrentIndex(99);
  EXPECT_EQ(model.currentIndex(), 6) << "held within the photos";
  // Position 5 is odd, so viewerPhotos gave it no right to delete, unlike position 2 above.
  model.setCurrentIndex(5);
  EXPECT_FALSE(model.currentDeletable());
}

// A joined room with the own power level as its summary carries it.
backend::DizRoom ranked(const QString& id, qint64 level) {
  backend::DizRoom room = roomOf(id);
  room.ownPowerLevel = level;
  room.powerLevelKnown = true;
  return room;
}

class GalleryAccount : public chatlist::testing::ChatListAccountTest {
 protected:
  // The base class must come first, since it provides the graph that everything below writes to.
  void SetUp() override {
    ChatListAccountTest::SetUp();
    ui::setCurrentLanguage(ui::AppLanguage::german);
    setLevel(100);
    noState(kSpace, kGalleryConfigType);
    // The levels sit around the limit of 50: @mod:x is exactly on it, @fast:x one below, and a
    // sender who is not listed gets 0. These entries judge the senders of photos, whereas setLevel
    // changes the account's own level in the room summary and leaves this record as it is.
    putState(kSpace, s("m.room.power_levels"), QString(),
             R"({"users":{"@ich:example.org":100,"@mod:x":50,"@fast:x":49},"users_default":0})");
    GalleryAlbumIndex::Parts parts;
    parts.ownUserId = [] { return std::optional<QString>(kOwn); };
    // Gives g1, g2 and so on, starting anew for each test, so that tests can name the ids of
    // created galleries.
    parts.newId = [this] { return s("g") + QString::number(++m_ids); };
    parts.releaseStoredMedia = [this](QUrl uri) -> QCoro::Task<void> {
      released.append(uri.toString());
      co_return;
    };
    index = std::make_unique<GalleryAlbumIndex>(graph->roomStateAccess(), graph->roomsFacade(), std::move(parts));
    // The screen controllers are created without arguments and find the index through this global
    // pointer, so it must be set before a test builds one.
    setGalleryIndexForTests(index.get());
  }
  void TearDown() override {
    // The reverse of SetUp: first the global pointer, so that it does not dangle, then the index,
    // which uses parts of the graph, and last the base class.
    setGalleryIndexForTests(nullptr);
    index.reset();
    ChatListAccountTest::TearDown();
  }
  // Replaces the whole set of rooms, so space and channel must both be given each time; a room
  // left out would be gone from the mirror.
  void setLevel(qint64 level) { graph->roomMirror().replaceRooms({ranked(kSpace, level), ranked(kChannel, 0)}); }
  void gallery(const char* id, const char* content) { putState(kSpace, kGalleryConfigType, s(id), content); }
  // Tells two kinds of absence apart: a deleted gallery reads as an empty object "{}", one that
  // was not written at all as JSON null.
  Json stored(const QString& id) {
    return graph->roomStateAccess().readState(kSpace, kGalleryConfigType, id).value_or(Json());
  }
  // Returns the message shown to the user, or an empty string when the task succeeded. Other
  // exceptions pass through and fail the test.
  QString failureOf(QCoro::Task<void> task) {
    try {
      testing::runTask(std::move(task));
    } catch (const backend::UserMessageError& error) {
      return error.message();
    }
    return {};
  }
  QStringList names() {
    QStringList list;
    for (const GalleryAlbum& album : index->albumsOf(kSpace)) list.append(album.name);
    return list;
  }

  const QString kSpace = s("!space:example.org");
  const QString kChannel = s("!allgemein:example.org");
  std::unique_ptr<GalleryAlbumIndex> index;
  QStringList released;
  int m_ids = 0;
};

TEST_F(GalleryAccount, CreateRenameSwitchAndDelete) {
  const QString id =
      testing::runTask(index->createAlbum(kSpace, kChannel, s("  Sommerfest "), GalleryUploadMode::open));
  EXPECT_EQ(id, s("g1"));
  EXPECT_EQ(stored(id).dump(), R"({"name":"Sommerfest","channel_id":"!allgemein:example.org","upload_mode":"open",)"
                               R"("order":0,"created_by":"@ich:example.org"})");
  // One gallery exists at this point, so the second gets order 1 and sorts behind Sommerfest,
  // although Ausflug comes first by name.
  const QString second =
      testing::runTask(index->createAlbum(kSpace, kChannel, s("Ausflug"), GalleryUploadMode::curated));
  EXPECT_EQ(stored(second)["order"], 1) << "the count of galleries as order";
  EXPECT_EQ(names(), (QStringList{s("Sommerfest"), s("Ausflug")}));
  EXPECT_EQ(index->albumsInChannel(kSpace, kChannel).size(), 2);
  EXPECT_TRUE(index->albumsInChannel(kSpace, s("!anders:x")).isEmpty());

  // An update changes name and mode only: channel, order and creator keep the values from the
  // creation.
  testing::runTask(index->updateAlbum(kSpace, id, s("  Sommerfest 2026 "), GalleryUploadMode::curated));
  EXPECT_EQ(stored(id).dump(), R"({"name":"Sommerfest 2026","channel_id":"!allgemein:example.org",)"
                               R"("upload_mode":"curated","order":0,"created_by":"@ich:example.org"})");
  // Deleting overwrites the record with an empty object. Such a record has no name, so the reading
  // rule skips it and the gallery leaves the list.
  testing::runTask(index->deleteAlbum(kSpace, id));
  EXPECT_EQ(stored(id).dump(), "{}");
  EXPECT_EQ(names(), QStringList{s("Ausflug")});
  // A rename or switch of the deleted gallery does not bring it back.
  testing::runTask(index->updateAlbum(kSpace, id, s("Zurück"), GalleryUploadMode::open));
  EXPECT_EQ(stored(id).dump(), "{}");
  // An unknown id is not an error and creates nothing, so the update cannot serve to make a
  // gallery.
  testing::runTask(index->updateAlbum(kSpace, s("nie-da"), s("Neu"), std::nullopt));
  EXPECT_TRUE(stored(s("nie-da")).is_null());
  // After a deletion two galleries may share an order.
  const QString third = testing::runTask(index->createAlbum(kSpace, kChannel, s("Chor"), GalleryUploadMode::open));
  // Only Ausflug is left, so the count gives 1, the order Ausflug already has. The name then
  // decides, and Chor comes second.
  EXPECT_EQ(stored(third)["order"], 1);
  EXPECT_EQ(names(), (QStringList{s("Ausflug"), s("Chor")}));
}

TEST_F(GalleryAccount, TheModerationNeedsLevelFiftyInTheSpace) {
  gallery("g", R"({"name":"Alt","channel_id":"!allgemein:example.org","upload_mode":"open","order":0})");
  struct Case {
    qint64 level;
    bool allowed;
  };
  for (const Case& c : {Case{49, false}, Case{50, true}}) {
    setLevel(c.level);
    EXPECT_EQ(index->isModerator(kSpace), c.allowed) << c.level;
    // Empty for the allowed case, which matches what failureOf returns on success, so one
    // comparison serves both levels.
    const QString refused = c.allowed ? QString() : s("Keine Berechtigung");
    // requireAdmin reports a refusal by throwing and is no task, so failureOf cannot take it. The
    // flag also catches the case where nothing is thrown although it should be.
    bool threw = false;
    try {
      index->requireAdmin(kSpace);
    } catch (const backend::UserMessageError& error) {
      threw = true;
      EXPECT_EQ(error.message(), refused);
    }
    EXPECT_EQ(threw, !c.allowed) << c.level;
    EXPECT_EQ(failureOf(index->updateAlbum(kSpace, s("g"), s("Neu"), std::nullopt)), refused) << c.level;
    if (!c.allowed) {
      // Tried only at level 49, where it must be refused; the check after it shows that neither
      // the update nor the deletion touched the record.
      EXPECT_EQ(failureOf(index->deleteAlbum(kSpace, s("g"))), refused);
      EXPECT_EQ(stored(s("g"))["name"], "Alt") << "nothing was written";
    }
  }
}

TEST_F(GalleryAccount, WhoMayUploadAndWhoMayDeleteAPhoto) {
  const GalleryAlbum open{s("g1"), s("A"), kChannel, GalleryUploadMode::open, 0};
  const GalleryAlbum curated{s("g2"), s("B"), kChannel, GalleryUploadMode::curated, 1};
  struct Case {
    qint64 level;
    bool uploadOpen;
    bool uploadCurated;
    bool deleteOwn;
    bool deleteOthers;
  };
  // Levels 49 and 50 pin the limit from both sides. Uploading to an open gallery and deleting
  // one's own photo need no level, while uploading to a curated gallery and deleting photos of
  // others begin at 50.
  for (const Case& c : {Case{0, true, false, true, false}, Case{49, true, false, true, false},
                        Case{50, true, true, true, true}, Case{100, true, true, true, true}}) {
    setLevel(c.level);
    EXPECT_EQ(index->canUpload(kSpace, open), c.uploadOpen) << c.level;
    EXPECT_EQ(index->canUpload(kSpace, curated), c.uploadCurated) << c.level;
    EXPECT_EQ(index->canDeletePhoto(kSpace, message("$1", 1, "{}", backend::DizMessageKind::image,
                                                    backend::DizSendState::synced, false, kOwn)),
              c.deleteOwn)
        << c.level;
    // Takes the default sender of message(), who is not the account's own user.
    EXPECT_EQ(index->canDeletePhoto(kSpace, message("$2", 1, "{}")), c.deleteOthers) << c.level;
  }
}

TEST_F(GalleryAccount, AGalleryForModeratorsShowsOnlyTheModeratorsPhotos) {
  const QList<backend::DizMessage> messages{
      message("$member", 3000, R"({"com.diz.gallery":"g2"})"),
      message("$fast", 2500, R"({"com.diz.gallery":"g2"})", backend::DizMessageKind::image,
              backend::DizSendState::synced, false, s("@fast:x")),
      message("$mod", 2000, R"({"com.diz.gallery":"g2"})", backend::DizMessageKind::image,
              backend::DizSendState::synced, false, s("@mod:x")),
      message("$own", 1000, R"({"com.diz.gallery":"g2"})", backend::DizMessageKind::image,
              backend::DizSendState::synced, false, kOwn),
  };
  const GalleryAlbum curated{s("g2"), s("B"), kChannel, GalleryUploadMode::curated, 0};
  // Only senders with at least level 50 in the space count: @mod:x with 50 and the own user with
  // 100. The two newer photos drop out, one from a sender with 49 and one from an unlisted sender
  // with 0.
  EXPECT_EQ(idsOf(index->photosOf(kSpace, curated, messages, true)), (QStringList{s("$mod"), s("$own")}));
  GalleryAlbum open = curated;
  // Only the mode changes, and all four photos appear. The mode thus filters when photos are read,
  // and switching a gallery needs no change to its messages.
  open.mode = GalleryUploadMode::open;
  EXPECT_EQ(idsOf(index->photosOf(kSpace, open, messages, true)).size(), 4);
}

TEST_F(GalleryAccount, TheListsRowsMenuAndEmptyTexts) {
  struct Case {
    qint64 level;
    const char* empty;
  };
  // The text for an empty list depends on the right: a member is told to wait, a moderator is
  // invited to create the first gallery.
  for (const Case& c : {Case{0, "Hier ist noch keine Galerie. Ein Moderator legt bald los."},
                        Case{50, "Noch keine Galerie. Leg die erste an!"}}) {
    setLevel(c.level);
    GalleryListController list;
    list.setSpaceId(kSpace);
    EXPECT_TRUE(list.found());
    EXPECT_EQ(list.moderator(), c.level >= 50);
    EXPECT_EQ(list.emptyText(), s(c.empty));
  }
  setLevel(100);
  gallery("a", R"({"name":"Sommerfest","channel_id":"!allgemein:example.org","upload_mode":"open","order":0})");
  // This channel is not among the rooms set by setLevel, so the row stays in the list but says
  // that the channel is gone.
  gallery("b", R"({"name":"Weg","channel_id":"!fort:example.org","upload_mode":"curated","order":1})");
  GalleryListController list;
  list.setSpaceId(kSpace);
  ASSERT_EQ(list.rows().size(), 2);
  const QVariantMap first = list.rows().at(0).toMap();
  EXPECT_EQ(first.value(s("line")).toString(), s("Channel: ") + roomOf(kChannel).name + s(" · Alle dürfen hochladen"));
  // The action names the mode it would switch to, not the current one, so an open gallery offers
  // the restriction to moderators.
  EXPECT_EQ(first.value(s("modeAction")).toString(), s("Auf „nur Moderatoren“ umstellen"));
  EXPECT_TRUE(first.value(s("channelFound")).toBool());
  const QVariantMap second = list.rows().at(1).toMap();
  EXPECT_EQ(second.value(s("line")).toString(),
            s("Channel: Der Channel dieser Galerie existiert nicht mehr. · Nur Moderatoren"));
  EXPECT_EQ(second.value(s("modeAction")).toString(), s("Auf „alle dürfen hochladen“ umstellen"));
  EXPECT_FALSE(second.value(s("channelFound")).toBool());
  EXPECT_TRUE(list.emptyText().isEmpty());

  GalleryListController missing;
  missing.setSpaceId(s("!unbekannt:example.org"));
  EXPECT_FALSE(missing.found());
  EXPECT_TRUE(missing.rows().isEmpty());
}

TEST_F(GalleryAccount, TheGridOfAMissingChannelAndItsUploadRight) {
  gallery("a", R"({"name":"Sommerfest","channel_id":"!allgemein:example.org","upload_mode":"curated","order":0})");
  // Without upload_mode the gallery is open, and the account has level 100 here. The refused
  // upload below therefore comes from the missing channel and not from a lack of rights.
  gallery("b", R"({"name":"Weg","channel_id":"!fort:example.org","order":1})");
  GalleryScreenController missing;
  missing.setSpaceId(kSpace);
  missing.setGalleryId(s("b"));
  EXPECT_FALSE(missing.found());
  // A missing channel must not leave the grid waiting for photos that cannot come.
  EXPECT_FALSE(missing.loading());
  EXPECT_FALSE(missing.canUpload());
  GalleryScreenController gone;
  gone.setSpaceId(kSpace);
  gone.setGalleryId(s("nie-da"));
  EXPECT_FALSE(gone.found());
  // Lowered before the next controller is built. The gallery is curated and its channel exists, so
  // this time only the level refuses the upload; the gallery itself stays visible.
  setLevel(0);
  GalleryScreenController member;
  member.setSpaceId(kSpace);
  member.setGalleryId(s("a"));
  EXPECT_TRUE(member.found());
  EXPECT_EQ(member.title(), s("Sommerfest"));
  EXPECT_FALSE(member.canUpload());
  EXPECT_EQ(member.emptyText(), s("Noch keine Fotos in dieser Galerie."));
  EXPECT_EQ(member.sortText(), s("Neueste zuerst"));
  member.toggleSort();
  EXPECT_EQ(member.sortText(), s("Älteste zuerst"));
}

}  // namespace
}  // namespace diz::plugins::gallery
