// A message's pictures and attachment: one request per picture, what each picture asks the
// media service for, decoding off the UI thread, the boxes of what failed, the reply thumbnails'
// 60 answers, and opening an attachment once at a time.

#include "chat/view/messages/attachment_opener.h"
#include "chat/view/messages/attachment_opening.h"
#include "chat/view/messages/bubble_hooks.h"
#include "chat/view/messages/bubble_rules_object.h"
#include "chat/view/messages/message_image.h"
#include "chat/view/messages/message_image_cache.h"
#include "chat/view/messages/voice_player.h"
#include "coroutine_gate.h"
#include "png_bytes.h"
#include "run_task.h"

#include "backend/base/json.h"
#include "base/text.h"
#include "shared/private_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace diz::chatview {
namespace {

using diz::testing::CoroutineGate;
using Purpose = MessageImageCache::Purpose;
using Request = MessageImageCache::Request;
using elements::testing::pngOf;

// One media request as the service got it.
struct Asked {
  // The content or address object handed to the service. Tests compare it whole, so a request with
  // additional or missing keys is noticed.
  Json source;
  // Width and height are 0 when the whole file is asked for.
  int width = 0;
  int height = 0;
  bool thumbnail = false;
};

// What the account's media service answers, as the test sets it; a closed gate holds every
// answer.
struct FakeMedia {
  // Requests are added in the order they arrive, so the size of the list is the number of fetches.
  QList<Asked> asked;
  // No value stands for a failed download, which differs from an answer with empty bytes.
  std::optional<QByteArray> answer;
  // The gate is borrowed. Without one the answer comes without waiting.
  CoroutineGate* gate = nullptr;
};

// A free function: the fake is read through the pointer the frame holds.
QCoro::Task<std::optional<QByteArray>> fetchFrom(FakeMedia* media, backend::MediaReference reference, int width,
                                                 int height, bool thumbnail) {
  // The request is recorded before the wait at the gate, so a test can count requests whose
  // answers are still held back. The answer is read after the gate and returned as const, so it is
  // copied and stays in the fake.
  media->asked.append({reference.source, width, height, thumbnail});
  if (media->gate) co_await media->gate->wait();
  co_return std::as_const(media->answer);
}

// The returned lambda is no coroutine itself: it passes a pointer to the free function, whose
// frame then needs nothing from the lambda. The fake has to outlive the cache that holds this
// function, so the tests declare it first.
MessageImageCache::Fetch fetchOf(FakeMedia& media) {
  return [&media](const backend::MediaReference& reference, int width, int height, bool thumbnail) {
    return fetchFrom(&media, reference, width, height, thumbnail);
  };
}

// A plain picture has its address at the top of the content. An encrypted one has it inside "file"
// together with what belongs to the encryption, so the address alone is not enough to load it.
const QString kPlainContent = QStringLiteral(R"({"msgtype":"m.image","body":"a.png","url":"mxc://hs/plain"})");
const QString kEncryptedContent =
    QStringLiteral(R"({"msgtype":"m.image","body":"b.png","file":{"url":"mxc://hs/secret","v":"v2"}})");

// A plain picture needs no content, as its address is enough to ask for it. The encrypted request
// below carries the content too.
Request plainImage() { return {Purpose::image, QStringLiteral("$plain"), QStringLiteral("mxc://hs/plain"), false, {}}; }
Request encryptedImage() {
  return {Purpose::image, QStringLiteral("$secret"), QStringLiteral("mxc://hs/secret"), true, kEncryptedContent};
}

// The cache is set before the request, so the item can start loading as soon as it has the
// request. The item merely points to the cache and does not own it.
std::unique_ptr<MessageImage> imageOn(MessageImageCache& cache, const Request& request) {
  auto item = std::make_unique<MessageImage>();
  item->setCache(&cache);
  item->setRequest(request);
  return item;
}

// Two things are fixed per row: whether a bare address or the whole content is sent as the source,
// and the size. Where a thumbnail request carries both an address and a content, as for the video,
// the content is what is sent.
TEST(MessageImages, EachPictureAsksTheMediaServiceForWhatItShows) {
  const struct {
    const char* what;
    Request request;
    Json source;
    int width;
    int height;
    bool thumbnail;
  } cases[] = {
      {"a plain picture: a 600 × 800 thumbnail", plainImage(), Json{{"url", "mxc://hs/plain"}}, 600, 800, true},
      {"an encrypted picture: the whole file", encryptedImage(), Json::parse(kEncryptedContent.toStdString()), 0, 0,
       false},
      {"a video's thumbnail: 320 × 320",
       {Purpose::videoThumbnail, QStringLiteral("$video"), QStringLiteral("mxc://hs/video"), false, kPlainContent},
       Json::parse(kPlainContent.toStdString()),
       320,
       320,
       true},
      {"a replied-to picture: 192 × 192",
       {Purpose::replyThumbnail, QStringLiteral("$reply"), {}, false, kPlainContent},
       Json::parse(kPlainContent.toStdString()),
       192,
       192,
       true},
      {"a sticker: the whole file",
       {Purpose::sticker, {}, QStringLiteral("mxc://hs/sticker"), false, {}},
       Json{{"url", "mxc://hs/sticker"}},
       0,
       0,
       false},
      {"the viewer's plain picture: the whole file",
       {Purpose::full, QStringLiteral("$plain"), QStringLiteral("mxc://hs/plain"), false, {}},
       Json{{"url", "mxc://hs/plain"}},
       0,
       0,
       false},
  };
  for (const auto& c : cases) {
    FakeMedia media;
    // The answer has the same 40 × 30 size for all rows. It is smaller than the asked sizes and
    // must not be scaled up, so the item reports 40 × 30.
    media.answer = pngOf({40, 30}, Qt::blue);
    // A fresh cache per row keeps a picture loaded for one row from answering the next without a
    // request.
    MessageImageCache cache(fetchOf(media));
    const std::unique_ptr<MessageImage> item = imageOn(cache, c.request);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item->status() == QStringLiteral("ready"); }, 10000)) << c.what;
    // The size is asserted before the elements are read, as at(0) needs an entry.
    ASSERT_EQ(media.asked.size(), 1) << c.what;
    EXPECT_EQ(media.asked.at(0).source, c.source) << c.what;
    EXPECT_EQ(media.asked.at(0).width, c.width) << c.what;
    EXPECT_EQ(media.asked.at(0).height, c.height) << c.what;
    EXPECT_EQ(media.asked.at(0).thumbnail, c.thumbnail) << c.what;
    EXPECT_EQ(item->imageSize(), QSize(40, 30)) << c.what;
  }
}

// The closed gate keeps the first fetch running while the second view arrives. That view has to
// join the running request, since there is no decoded picture yet.
TEST(MessageImages, ManyViewsOfOnePictureShareOneRequest) {
  CoroutineGate gate;
  FakeMedia media;
  media.gate = &gate;
  media.answer = pngOf({20, 20}, Qt::red);
  MessageImageCache cache(fetchOf(media));
  QSignalSpy loaded(&cache, &MessageImageCache::imageLoaded);

  const std::unique_ptr<MessageImage> first = imageOn(cache, plainImage());
  const std::unique_ptr<MessageImage> second = imageOn(cache, plainImage());
  EXPECT_EQ(first->status(), QStringLiteral("loading"));
  // The first request is recorded as soon as the view is set up, so the second view has already
  // been dealt with here and did not add one.
  EXPECT_EQ(media.asked.size(), 1);
  EXPECT_TRUE(cache.isLoading(MessageImageCache::keyOf(plainImage())));

  gate.open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return first->status() == QStringLiteral("ready"); }, 10000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return second->status() == QStringLiteral("ready"); }, 10000));
  // One signal serves both views, so the bytes were also decoded once.
  EXPECT_EQ(loaded.count(), 1);
  // A later view takes the decoded picture at once.
  const std::unique_ptr<MessageImage> third = imageOn(cache, plainImage());
  // There is no wait before this line: a picture that is already decoded must be there when the
  // request is set, without a loading state in between.
  EXPECT_EQ(third->status(), QStringLiteral("ready"));
  EXPECT_EQ(media.asked.size(), 1);
}

TEST(MessageImages, PicturesAreDecodedOffTheUiThread) {
  FakeMedia media;
  media.answer = pngOf({10, 10}, Qt::green);
  // The worker writes this while the test thread reads it, hence the atomic. It is declared before
  // the cache, which is therefore destroyed first.
  std::atomic<QThread*> decodedOn{nullptr};
  // The second argument replaces the decoder, which lets the test see the thread it runs on. The
  // size it is handed is ignored here.
  MessageImageCache cache(fetchOf(media), [&decodedOn](const QByteArray& bytes, int) {
    decodedOn = QThread::currentThread();
    return QImage::fromData(bytes);
  });
  // The spy is connected before the load, since a signal sent earlier would not be counted.
  QSignalSpy loaded(&cache, &MessageImageCache::imageLoaded);
  cache.load(plainImage());
  // The signal tells when the worker's picture is there; a fast worker may be done already.
  ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.count() == 1; }, 10000));
  EXPECT_EQ(loaded.at(0).at(0).toString(), MessageImageCache::keyOf(plainImage()));
  // Without this check a decoder that never ran would pass the next line, because null also
  // differs from the current thread.
  ASSERT_NE(decodedOn.load(), nullptr);
  EXPECT_NE(decodedOn.load(), QThread::currentThread());
  EXPECT_FALSE(cache.image(plainImage()).isNull());
}

// A view that draws a picture small (a grid's cell) asks for it at its own edge: decoded to cover
// that edge, kept beside the message's own decode of the same picture, neither replacing the other.
TEST(MessageImages, APictureAskedAtAnEdgeOfItsOwnIsDecodedToCoverItBesideTheMessagesOwn) {
  FakeMedia media;
  media.answer = pngOf({1600, 1200}, Qt::green);
  MessageImageCache cache(fetchOf(media));
  QSignalSpy loaded(&cache, &MessageImageCache::imageLoaded);
  Request small = plainImage();
  // The edge is part of the request, and so it is part of the key. That keeps the small decode and
  // the message's own apart in the cache.
  small.decodeSize = 157;
  EXPECT_EQ(MessageImageCache::decodeSizeOf(small), 157);
  // A request without an edge of its own falls back to the size that belongs to its purpose.
  EXPECT_EQ(MessageImageCache::decodeSizeOf(plainImage()), MessageImageCache::decodeSizeOf(Purpose::image));
  EXPECT_NE(MessageImageCache::keyOf(small), MessageImageCache::keyOf(plainImage()));
  // Failures are counted along with successes, so the waits below end when a picture fails and not
  // after the full ten seconds.
  QSignalSpy failed(&cache, &MessageImageCache::imageFailed);
  cache.load(plainImage());
  ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.count() + failed.count() == 1; }, 10000));
  // The fake hands its answer over once.
  media.answer = pngOf({1600, 1200}, Qt::green);
  cache.load(small);
  ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.count() + failed.count() == 2; }, 10000));
  ASSERT_EQ(loaded.count(), 2);
  const QSize cell = cache.image(small).size();
  // To cover the edge the shorter side becomes 157. The picture is 4:3, so the longer side is
  // about 157 × 4 / 3 = 209.3, which explains the limit of 210 below.
  EXPECT_EQ(std::min(cell.width(), cell.height()), 157) << cell.width() << "x" << cell.height();
  EXPECT_LE(cell.width(), 210);
  // Loading the small version afterwards must leave the first decode at its own size.
  const QSize message = cache.image(plainImage()).size();
  EXPECT_EQ(std::min(message.width(), message.height()), MessageImageCache::decodeSizeOf(Purpose::image))
      << message.width() << "x" << message.height();
}

// The status tells three endings apart: "failed" after a fetch that brought no picture, "none" for
// a request that lacks what a fetch needs, and "loading" for an address that is not fetched. The
// last column is the number of fetches.
TEST(MessageImages, WhatCannotBeShownEndsInItsBox) {
  const struct {
    const char* what;
    Request request;
    std::optional<QByteArray> answer;
    const char* status;
    int asked;
  } cases[] = {
      {"no bytes", plainImage(), std::nullopt, "failed", 1},
      {"empty bytes", encryptedImage(), QByteArray(), "failed", 1},
      {"bytes that do not decode", plainImage(), QByteArray("not a picture"), "failed", 1},
      // An address of another host is never fetched: the loading box stays.
      {"no mxc URI",
       {Purpose::image, QStringLiteral("$web"), QStringLiteral("https://tracker.example.com/p.png"), false, {}},
       pngOf({4, 4}, Qt::red),
       "loading",
       0},
      {"no media", {Purpose::image, QStringLiteral("$none"), {}, false, {}}, pngOf({4, 4}, Qt::red), "none", 0},
      {"encrypted without its content",
       {Purpose::image, QStringLiteral("$e"), QStringLiteral("mxc://hs/e"), true, {}},
       pngOf({4, 4}, Qt::red),
       "none",
       0},
  };
  for (const auto& c : cases) {
    FakeMedia media;
    // The rows that must not fetch still have a valid picture as their answer, so a fetch made by
    // mistake would show up as "ready" as well as in the count.
    media.answer = c.answer;
    MessageImageCache cache(fetchOf(media));
    const std::unique_ptr<MessageImage> item = imageOn(cache, c.request);
    // Waiting makes sense only where a fetch is expected. The other rows must have their status as
    // soon as the request is set.
    if (c.asked > 0) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return item->status() != QStringLiteral("loading"); }, 10000)) << c.what;
    }
    EXPECT_EQ(item->status(), QString::fromLatin1(c.status)) << c.what;
    EXPECT_EQ(media.asked.size(), c.asked) << c.what;
  }
}

// The downloaded bytes are kept for the event and not for the purpose, so a second purpose decodes
// them again without asking the service.
TEST(MessageImages, AnEncryptedFileIsFetchedOncePerEvent) {
  FakeMedia media;
  media.answer = pngOf({30, 30}, Qt::yellow);
  MessageImageCache cache(fetchOf(media));
  const std::unique_ptr<MessageImage> inBubble = imageOn(cache, encryptedImage());
  ASSERT_TRUE(QTest::qWaitFor([&] { return inBubble->status() == QStringLiteral("ready"); }, 10000));
  // The viewer decodes the same bytes whole, without a second download.
  Request full = encryptedImage();
  // Event, address and content stay the same. The purpose alone changes, which calls for another
  // decode of the same file.
  full.purpose = Purpose::full;
  const std::unique_ptr<MessageImage> inViewer = imageOn(cache, full);
  ASSERT_TRUE(QTest::qWaitFor([&] { return inViewer->status() == QStringLiteral("ready"); }, 10000));
  EXPECT_EQ(media.asked.size(), 1);
}

// A coroutine keeps its own copy of what it is given.
QCoro::Task<void> askReplyThumbnail(MessageImageCache* cache,
                                    QString eventId,  // NOLINT(performance-unnecessary-value-param)
                                    int* done) {
  // Bound first: g++ 12 may destroy a temporary inside a co_await expression twice.
  const Request request{Purpose::replyThumbnail, std::move(eventId), {}, false, kPlainContent};
  QCoro::Task<std::optional<QByteArray>> asking = cache->replyThumbnailBytes(request);
  co_await std::move(asking);
  // The answer itself is dropped. The counter is how the test knows that the request has ended,
  // also when nothing was fetched for it.
  ++*done;
}

// The store holds 60 answers and counts the missing ones as answers. The fake has none to give, so
// each entry here is a remembered failure.
TEST(MessageImages, ReplyThumbnailsKeepTheirLastSixtyAnswersAbsentOnesToo) {
  FakeMedia media;
  MessageImageCache cache(fetchOf(media));
  int done = 0;
  for (int i = 0; i < MessageImageCache::kReplyThumbnailEntries; ++i) {
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle. Both cache and counter outlive the waits that follow.
    askReplyThumbnail(&cache, QStringLiteral("$r%1").arg(i), &done);
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return done == MessageImageCache::kReplyThumbnailEntries; }, 10000));
  EXPECT_EQ(media.asked.size(), 60);
  // A failed answer is remembered: asked again, nothing is fetched.
  askReplyThumbnail(&cache, QStringLiteral("$r0"), &done);
  // The count reaches 61 because the request ended, while the number of fetches stays at 60
  // because the answer came from the store.
  ASSERT_TRUE(QTest::qWaitFor([&] { return done == 61; }, 10000));
  EXPECT_EQ(media.asked.size(), 60);
  // The 61st makes room by dropping the first.
  askReplyThumbnail(&cache, QStringLiteral("$r60"), &done);
  ASSERT_TRUE(QTest::qWaitFor([&] { return done == 62; }, 10000));
  // "$r0" goes although it was asked for last before "$r60". What counts is when an entry was
  // stored, not when it was last used.
  EXPECT_FALSE(cache.hasReplyThumbnail(QStringLiteral("$r0")));
  EXPECT_TRUE(cache.hasReplyThumbnail(QStringLiteral("$r1")));
  EXPECT_TRUE(cache.hasReplyThumbnail(QStringLiteral("$r60")));
}

// The fetch is held at the gate while the cache is destroyed and then goes on. Its continuation
// must not touch the cache or change the view, so the view keeps the status it had.
TEST(MessageImages, ACacheThatGoesWhileAPictureIsComingLeavesItsViewsAlone) {
  CoroutineGate gate;
  FakeMedia media;
  media.gate = &gate;
  media.answer = pngOf({8, 8}, Qt::red);
  // The cache is held by a pointer so that it can be destroyed in the middle of the test, before
  // the view that uses it.
  auto cache = std::make_unique<MessageImageCache>(fetchOf(media));
  const std::unique_ptr<MessageImage> item = imageOn(*cache, plainImage());
  // This makes sure that the fetch has started and is suspended. Otherwise the test would destroy
  // a cache with nothing under way.
  ASSERT_TRUE(gate.isWaiting());
  cache.reset();
  // Opening the gate resumes the fetch after its cache is gone. The gate and the fake it reads are
  // declared earlier and still exist.
  gate.open();
  EXPECT_EQ(item->status(), QStringLiteral("loading"));
}

// Red for the first encrypted file, green for the second.
QCoro::Task<std::optional<QByteArray>> answerByAddress(backend::MediaReference reference) {
  // The address is read from the encrypted part of the content, so the colour of a loaded picture
  // tells which content it was fetched with.
  const Json file = reference.source.value("file", Json::object());
  co_return pngOf({12, 12}, file.value("url", std::string()) == "mxc://hs/second" ? Qt::green : Qt::red);
}

// The same address goes into the request and into the content, so a request made of parts of two
// events would contradict itself.
Request viewerPicture(const char* event, const char* address) {
  const QString url = QString::fromLatin1(address);
  return {Purpose::full, QString::fromLatin1(event), url, true,
          QStringLiteral(R"({"msgtype":"m.image","body":"p.png","file":{"url":")") + url +
              QStringLiteral(R"(","v":"v2"}})")};
}

// A viewer paging on hands its picture the event, then the address, then the content, one
// binding at a time: the picture loaded is the new event's own, and so is the one kept for it.
TEST(MessageImages, ARequestChangedPartByPartLoadsOnlyTheNewPicture) {
  MessageImageCache cache(
      [](backend::MediaReference reference, int, int, bool) { return answerByAddress(std::move(reference)); });
  // The spy stays connected over both pictures. Its second entry therefore belongs to the change,
  // and a picture loaded for a mixed request would appear in its place.
  QSignalSpy loaded(&cache, &MessageImageCache::imageLoaded);
  const Request first = viewerPicture("$first", "mxc://hs/first");
  const Request second = viewerPicture("$second", "mxc://hs/second");
  const std::unique_ptr<MessageImage> item = imageOn(cache, first);
  ASSERT_TRUE(QTest::qWaitFor([&] { return item->status() == QStringLiteral("ready"); }, 10000));
  // The middle pixel tells the pictures apart: red for the first file and green for the second.
  EXPECT_EQ(cache.image(first).pixelColor(6, 6), QColor(Qt::red));
  // After this line the item holds the second event with the first address and content. Loading
  // now would store the red picture under the second event, so the item must not act on the parts
  // one by one.
  item->setEventId(second.eventId);
  item->setMediaUrl(second.mediaUrl);
  item->setSource(second.source);
  // Two signals in total are expected, one per event. The steps in between must add none.
  ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.size() == 2; }, 10000));
  EXPECT_EQ(loaded.at(1).at(0).toString(), MessageImageCache::keyOf(second));
  EXPECT_EQ(loaded.at(1).at(1).value<QImage>().pixelColor(6, 6), QColor(Qt::green));
  ASSERT_TRUE(QTest::qWaitFor([&] { return item->status() == QStringLiteral("ready"); }, 10000));
  EXPECT_EQ(cache.image(second).pixelColor(6, 6), QColor(Qt::green)) << "the second event keeps its own picture";
  EXPECT_EQ(cache.image(first).pixelColor(6, 6), QColor(Qt::red));
}

// Separators and colons become underscores, then leading dots are removed. "../../etc/passwd"
// first turns into ".._.._etc_passwd" and ends as "_.._etc_passwd". If nothing remains, as with
// "...", the name is "datei".
TEST(Attachments, NamesStayInsideTheirFolder) {
  const struct {
    const char* name;
    const char* safe;
  } cases[] = {
      {"bericht.pdf", "bericht.pdf"},
      {"../../etc/passwd", "_.._etc_passwd"},
      {"...", "datei"},
      {"", "datei"},
      {".versteckt", "versteckt"},
      {"a\\b:c", "a_b_c"},
  };
  for (const auto& c : cases) EXPECT_EQ(safeAttachmentName(QString::fromUtf8(c.name)), QString::fromUtf8(c.safe));
}

TEST(Attachments, APlainCopyReplacesCopiesOlderThanAnHour) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // One point in time serves both for the age of the files and for the calls, so the result does
  // not depend on how long the test takes.
  const QDateTime now = QDateTime::currentDateTimeUtc();
  QFile old(dir.filePath(QStringLiteral("alt.txt")));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("alt");
  // The bytes are written out before the time is set, since a later write on closing would set the
  // modification time to the present again.
  old.flush();
  // Two hours back, that is 7200 seconds, is beyond the limit of one hour. The other file keeps
  // the time of its making and stays.
  ASSERT_TRUE(old.setFileTime(now.addSecs(qint64{-2} * 3600), QFileDevice::FileModificationTime));
  old.close();
  QFile recent(dir.filePath(QStringLiteral("neu.txt")));
  ASSERT_TRUE(recent.open(QIODevice::WriteOnly));
  recent.write("neu");
  recent.close();

  // The folder "inner" does not exist yet, so this call also shows that a missing folder is made.
  const std::optional<QString> path =
      writePlainAttachmentFile(dir.filePath(QStringLiteral("inner")), QStringLiteral("x.txt"), "inhalt", now);
  ASSERT_TRUE(path);
  QFile written(*path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), QByteArray("inhalt"));

  // This call writes into the folder that holds the two prepared files. Clearing out is part of
  // writing a new copy, so the old one is gone afterwards.
  const std::optional<QString> beside = writePlainAttachmentFile(dir.path(), QStringLiteral("y.txt"), "y", now);
  ASSERT_TRUE(beside);
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("alt.txt"))));
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("neu.txt"))));
}

// The counterpart of fetchFrom() for attachments. They are downloaded whole, so the size and
// thumbnail fields are filled with zeros and false.
QCoro::Task<std::optional<QByteArray>> downloadFrom(FakeMedia* media, backend::MediaReference reference) {
  media->asked.append({reference.source, 0, 0, false});
  if (media->gate) co_await media->gate->wait();
  co_return std::as_const(media->answer);
}

// The problem text is empty when the file was opened. In the two rows without bytes the opener's
// outcome plays no part, as the opening ends before it is called.
TEST(Attachments, OpeningTellsWhatWentWrong) {
  const struct {
    const char* what;
    std::optional<QByteArray> answer;
    shared::OpenOutcome outcome;
    const char* problem;
  } cases[] = {
      {"opened", QByteArray("pdf"), shared::OpenOutcome::Opened, ""},
      {"no app", QByteArray("pdf"), shared::OpenOutcome::NothingOpened, "Für diese Datei ist keine App eingerichtet."},
      {"no bytes", std::nullopt, shared::OpenOutcome::Opened, "Anhang nicht ladbar"},
      {"empty bytes", QByteArray(), shared::OpenOutcome::Opened, "Anhang nicht ladbar"},
  };
  for (const auto& c : cases) {
    QTemporaryDir dir;
    FakeMedia media;
    media.answer = c.answer;
    QStringList opened;
    AttachmentOpening opening;
    opening.download = [&media](const backend::MediaReference& reference) { return downloadFrom(&media, reference); };
    opening.folder = dir.path();
    // The path is noted before the outcome is returned, so a file that no app opened is recorded
    // too.
    opening.opener = [&opened, outcome = c.outcome](const QUrl& file) {
      opened << file.toLocalFile();
      return outcome;
    };
    QStringList shown;
    // The first hook shows a text and the second, left empty here, would translate it. The hooks
    // are shared by the whole process, so they are cleared after the loop.
    BubbleHooks::install({[&shown](const QString& text) { shown << text; }, {}});
    AttachmentOpener opener;
    opener.setOpening(opening);
    QSignalSpy finished(&opener, &AttachmentOpener::finished);
    opener.open(kPlainContent, QStringLiteral("bericht.pdf"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 10000)) << c.what;
    EXPECT_EQ(finished.at(0).at(0).toString(), QString::fromUtf8(c.problem)) << c.what;
    // The text given by the signal and the one shown to the user are the same, and success shows
    // nothing.
    EXPECT_EQ(shown, std::strlen(c.problem) ? QStringList{QString::fromUtf8(c.problem)} : QStringList()) << c.what;
    EXPECT_FALSE(opener.opening()) << c.what;
    // For the first two rows the file was written and handed on under its own name. For the others
    // no file may reach the opener.
    if (c.answer && !c.answer->isEmpty()) {
      EXPECT_EQ(opened, QStringList{QDir(dir.path()).filePath(QStringLiteral("bericht.pdf"))}) << c.what;
    } else {
      EXPECT_TRUE(opened.isEmpty()) << c.what;
    }
  }
  BubbleHooks::install({});
}

// The mode bits and owner of a path, not following a link; none when it is not there.
std::optional<std::pair<unsigned, uid_t>> modeAndOwnerOf(const QString& path) {
  // lstat describes a link itself and not its target, so a link put in the place of the file would
  // show. The mask keeps the permission bits with setuid, setgid and sticky, and drops the file
  // type.
  struct stat info {};
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return std::nullopt;
  return std::pair<unsigned, uid_t>(info.st_mode & 07777U, info.st_uid);
}

// Decrypted copies lie in this run's own folder, which no other user can enter or plant.
TEST(Attachments, OpenedCopiesLieInThisRunsPrivateFolderReadableByTheUserAlone) {
  const QString folder = openAttachmentsDir();
  ASSERT_FALSE(folder.isEmpty());
  EXPECT_NE(folder, QDir::temp().filePath(QStringLiteral("offene_anhaenge"))) << "a fixed name anyone can take";
  EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(QStringLiteral("offene_anhaenge-")));
  // Mode 0700 lets the owner alone list or enter the folder.
  EXPECT_EQ(modeAndOwnerOf(folder), std::make_optional(std::pair<unsigned, uid_t>(0700U, ::geteuid())));
  EXPECT_EQ(openAttachmentsDir(), folder) << "one folder for the whole run";

  FakeMedia media;
  media.answer = QByteArray("vertraulich");
  QStringList opened;
  AttachmentOpening opening;
  opening.download = [&media](const backend::MediaReference& reference) { return downloadFrom(&media, reference); };
  opening.folder = folder;
  opening.opener = [&opened](const QUrl& file) {
    opened << file.toLocalFile();
    return shared::OpenOutcome::Opened;
  };
  // With this mask a file made in the usual way would get mode 0644. The 0600 expected below
  // therefore has to be set by the code that writes the copy. The mask holds for the whole
  // process, so the former one is put back after the call.
  const mode_t before = ::umask(022);
  // An expectation and not an assertion, so the mask is restored even when the opening fails.
  EXPECT_EQ(
      diz::testing::runTask(openAttachment(opening, backend::MediaReference{Json::parse(kPlainContent.toStdString())},
                                           QStringLiteral("befund.pdf"))),
      std::nullopt);
  ::umask(before);
  ASSERT_EQ(opened.size(), 1);
  // The copy lies directly in the private folder and not in a folder of its own below it.
  EXPECT_EQ(QFileInfo(opened.first()).absolutePath(), folder);
  EXPECT_EQ(modeAndOwnerOf(opened.first()), std::make_optional(std::pair<unsigned, uid_t>(0600U, ::geteuid())));
}

// Two messages' files of one name keep two copies: the kept copy's name carries the message's
// media reference.
TEST(Attachments, TheKeptCopiesOfTwoMessagesOfOneNameDoNotReplaceEachOther) {
  QTemporaryDir folder;
  FakeMedia media;
  media.answer = QByteArray("inhalt");
  QStringList kept;
  AttachmentOpening opening;
  opening.download = [&media](const backend::MediaReference& reference) { return downloadFrom(&media, reference); };
  opening.folder = folder.path();
  opening.opener = [](const QUrl&) { return shared::OpenOutcome::Opened; };
  // The lambda is a coroutine and its captures live in the lambda, not in the frame. It is held by
  // "opening", which outlives each task run below.
  opening.keepEncrypted = [&kept](QString name, QByteArray) -> QCoro::Task<void> {
    kept << name;
    co_return;
  };
  // The first content comes again as the third, so one run shows both rules: another reference
  // gives another name, and the same reference gives the same name.
  for (const QString& content : {kPlainContent, kEncryptedContent, kPlainContent}) {
    media.answer = QByteArray("inhalt");
    EXPECT_EQ(diz::testing::runTask(openAttachment(opening, backend::MediaReference{Json::parse(content.toStdString())},
                                                   QStringLiteral("../bericht.pdf"))),
              std::nullopt);
  }
  ASSERT_EQ(kept.size(), 3);
  EXPECT_NE(kept.at(0), kept.at(1)) << "two messages, two names";
  EXPECT_EQ(kept.at(0), kept.at(2)) << "one message, one name";
  for (const QString& name : kept) {
    // In "../bericht.pdf" the slash is replaced by an underscore, so a kept name ends in
    // "_bericht.pdf", whatever the part before it looks like.
    EXPECT_TRUE(name.endsWith(QStringLiteral("_.._bericht.pdf")) || name.endsWith(QStringLiteral("_bericht.pdf")))
        << name.toStdString();
    EXPECT_FALSE(name.contains(QLatin1Char('/'))) << name.toStdString();
  }
}

// Either the name or the first bytes are enough to make a file count as runnable, and upper case
// in the ending makes no difference.
TEST(Attachments, AFileThatCouldRunOpensOnlyWhenConfirmed) {
  struct Case {
    const char* name;
    QByteArray bytes;
    bool runnable;
  };
  // The ELF bytes are written as two literals because the E would otherwise be read as another
  // digit of the hex escape. The picture and the text file show that a harmless ending does not
  // outweigh the bytes.
  const Case cases[] = {
      {"befund.pdf", "%PDF-1.4", false},
      {"starter.desktop", "[Desktop Entry]", true},
      {"skript.SH", "echo", true},
      {"ohne_endung", "#!/bin/sh\n", true},
      {"bild.png",
       "\x7f"
       "ELF\x02",
       true},
      {"setup.txt", "MZ\x90", true},
      {"notiz.txt", "Hallo", false},
      {"archiv.tar.gz", "\x1f\x8b", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mayRunWhenOpened(QString::fromLatin1(c.name), c.bytes), c.runnable) << c.name;
  }
  // Not confirmed, confirmed, and with nobody to ask.
  for (const std::optional<bool> confirm :
       {std::optional<bool>(false), std::optional<bool>(true), std::optional<bool>()}) {
    QTemporaryDir folder;
    FakeMedia media;
    media.answer = QByteArray("#!/bin/sh\nrm -rf ~\n");
    QStringList opened;
    QStringList asked;
    AttachmentOpening opening;
    opening.download = [&media](const backend::MediaReference& reference) { return downloadFrom(&media, reference); };
    opening.folder = folder.path();
    opening.opener = [&opened](const QUrl& file) {
      opened << file.toLocalFile();
      return shared::OpenOutcome::Opened;
    };
    // In the third round the hook stays unset. With nobody to ask, the answer counts as no.
    if (confirm) {
      // The answer is copied into the lambda, which "opening" keeps alive until the task has
      // ended.
      opening.confirmRunnable = [&asked, answer = *confirm](QString name) -> QCoro::Task<bool> {
        asked << name;
        co_return answer;
      };
    }
    const std::optional<QString> problem = diz::testing::runTask(openAttachment(
        opening, backend::MediaReference{Json::parse(kPlainContent.toStdString())}, QStringLiteral("aufraeumen")));
    const bool opens = confirm.value_or(false);
    // No value means the file was opened. An empty text means it was not, with nothing to tell the
    // user, since the refusal was the user's own choice or there was nobody to ask.
    EXPECT_EQ(problem, opens ? std::nullopt : std::optional<QString>(QString()));
    EXPECT_EQ(opened.size(), opens ? 1 : 0) << "only a confirmed file is written and opened";
    EXPECT_EQ(asked, confirm ? QStringList{QStringLiteral("aufraeumen")} : QStringList{});
  }
}

// A folder is taken if it is missing and can be made, or if it is a real folder of the user's that
// is closed to others. Each refused row breaks one of these conditions.
TEST(Attachments, AFolderSomeoneElseCouldEnterIsRefused) {
  QTemporaryDir base;
  ASSERT_TRUE(base.isValid());
  const QString fresh = base.filePath(QStringLiteral("neu"));
  const QString open = base.filePath(QStringLiteral("offen"));
  ASSERT_TRUE(QDir().mkdir(open));
  // The rights are set after the folder is made, as mkdir is subject to the process's mask. Others
  // may read and enter here, which is enough for the refusal although they cannot write.
  ASSERT_TRUE(QFile::setPermissions(open, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                              QFileDevice::ReadOther | QFileDevice::ExeOther));
  const QString target = base.filePath(QStringLiteral("ziel"));
  ASSERT_TRUE(QDir().mkdir(target));
  ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
  const QString link = base.filePath(QStringLiteral("verweis"));
  // The target would be accepted under its own path, as another row shows. The link to it is
  // refused for being a link.
  ASSERT_TRUE(QFile::link(target, link));
  const QString file = base.filePath(QStringLiteral("datei"));
  {
    // The block closes the file before the checks start.
    QFile plain(file);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  }
  const QString foreign = base.filePath(QStringLiteral("fremd"));
  ASSERT_TRUE(QDir().mkdir(foreign));
  // The rights are the same as for the accepted folder, so that the owner is the one difference.
  ASSERT_TRUE(QFile::setPermissions(foreign, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
  // Only a superuser can hand a folder to someone else; elsewhere that row is left out.
  const bool foreignMade = ::geteuid() == 0 && ::chown(QFile::encodeName(foreign).constData(), 65534, 65534) == 0;
  // If no foreign folder could be made, the last row has an empty path. It then repeats the row
  // without a name, and the expected refusal still holds.
  const struct {
    const char* name;
    QString path;
    bool taken;
  } cases[] = {
      {"missing: made", fresh, true},
      {"the user's own and closed", target, true},
      {"open to others", open, false},
      {"a link to a folder", link, false},
      {"a file", file, false},
      {"no name", QString(), false},
      {"another user's", foreignMade ? foreign : QString(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // For the missing folder this call makes it, so the write below finds it there and must accept
    // it a second time.
    EXPECT_EQ(shared::ensurePrivateFolder(c.path).has_value(), c.taken);
    // Nothing is written into a refused folder.
    if (!c.path.isEmpty()) {
      EXPECT_EQ(
          writePlainAttachmentFile(c.path, QStringLiteral("a.txt"), "x", QDateTime::currentDateTimeUtc()).has_value(),
          c.taken);
    }
  }
  // The folder made by the call is closed to others from the start and does not depend on the
  // process's mask.
  EXPECT_EQ(modeAndOwnerOf(fresh), std::make_optional(std::pair<unsigned, uid_t>(0700U, ::geteuid())));
}

// Run by the next test in a process of its own: makes the run's folder and names it.
TEST(Attachments, DISABLED_TheRunsFolderOfAChildProcess) {
  // The disabled name keeps this out of ordinary runs. It passes on its own, and what matters is
  // checked by the parent once this process has ended.
  const QString folder = openAttachmentsDir();
  ASSERT_FALSE(folder.isEmpty());
  // The file makes the folder non-empty, so removing it at the end has to remove its content as
  // well.
  ASSERT_TRUE(writePlainAttachmentFile(folder, QStringLiteral("a.txt"), "x", QDateTime::currentDateTimeUtc()));
  // The marker lets the parent find the path among the other lines the test framework prints.
  std::printf("FOLDER=%s\n", QFile::encodeName(folder).constData());
}

// The folder lasts as long as the process that made it, so its removal can be seen only from
// outside. The test starts its own program again and looks for the folder after it has ended.
TEST(Attachments, TheRunsFolderGoesWhenTheAppEnds) {
  QProcess child;
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_also_run_disabled_tests"),
               QStringLiteral("--gtest_filter=Attachments.DISABLED_TheRunsFolderOfAChildProcess")});
  // The output is read after the child has finished, so it is complete, and the clearing up at
  // exit is over as well.
  ASSERT_TRUE(child.waitForFinished(60000));
  ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
  const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
  const qsizetype at = out.indexOf(QStringLiteral("FOLDER="));
  ASSERT_GE(at, 0) << out.toStdString();
  // "FOLDER=" is 7 characters long, so the path starts at at + 7 and runs to the end of that line.
  const QString folder = out.mid(at + 7).section(QLatin1Char('\n'), 0, 0).trimmed();
  // An empty or cut-off path would not exist either and would pass the last check, so the path is
  // first shown to lie in the temporary folder.
  ASSERT_TRUE(folder.startsWith(QDir::tempPath())) << folder.toStdString();
  EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
}

// The closed gate holds the first download, so the second tap arrives while the opener is busy.
TEST(Attachments, ASecondTapWhileOpeningDoesNothing) {
  QTemporaryDir dir;
  CoroutineGate gate;
  FakeMedia media;
  media.gate = &gate;
  media.answer = QByteArray("daten");
  int opened = 0;
  AttachmentOpening opening;
  opening.download = [&media](const backend::MediaReference& reference) { return downloadFrom(&media, reference); };
  opening.folder = dir.path();
  opening.opener = [&opened](const QUrl&) {
    ++opened;
    return shared::OpenOutcome::Opened;
  };
  AttachmentOpener opener;
  opener.setOpening(opening);
  QSignalSpy finished(&opener, &AttachmentOpener::finished);
  opener.open(kPlainContent, QStringLiteral("a.bin"));
  EXPECT_TRUE(opener.opening());
  opener.open(kPlainContent, QStringLiteral("a.bin"));
  // The second tap is dropped and not queued: no request is added now, and after the gate opens
  // the file is opened once.
  EXPECT_EQ(media.asked.size(), 1);
  gate.open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 10000));
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(opener.opening());
  // Once done, a tap opens again.
  media.gate = nullptr;
  opener.open(kPlainContent, QStringLiteral("a.bin"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 2; }, 10000));
  // The file is downloaded again for the later tap, which makes two requests in all. The dropped
  // tap is not among them.
  EXPECT_EQ(media.asked.size(), 2);
}

TEST(Attachments, AContentWithoutMediaIsNotLoadable) {
  QStringList shown;
  // The second hook marks the text, which shows that the message goes through the translation
  // before it is displayed.
  BubbleHooks::install({[&shown](const QString& text) { shown << text; },
                        [](const QString& text) { return QStringLiteral("EN:") + text; }});
  AttachmentOpener opener;
  // No download is set. The content has no media reference, so the opening has to end with its
  // message before it needs one.
  AttachmentOpening opening;
  opening.folder = QDir::tempPath();
  opener.setOpening(opening);
  QSignalSpy finished(&opener, &AttachmentOpener::finished);
  opener.open(QStringLiteral(R"({"msgtype":"m.file","body":"x"})"), QStringLiteral("x"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 10000));
  EXPECT_EQ(shown, QStringList{QStringLiteral("EN:Anhang nicht ladbar")});
  BubbleHooks::install({});
}

// The rules are called with QVariant values as QML hands them over, with numbers, null and
// undefined among them.
TEST(BubbleRulesForQml, ValuesAsTheViewsReadThem) {
  const BubbleRules rules(nullptr);
  // The frame is at most 300 wide, so 600 × 400 is halved to 300 × 200 and keeps its shape.
  // "exact" says that the size comes from real measurements.
  const QVariantMap known = rules.imageFrame(600, 400);
  EXPECT_EQ(known.value(QStringLiteral("width")).toDouble(), 300);
  EXPECT_EQ(known.value(QStringLiteral("height")).toDouble(), 200);
  EXPECT_TRUE(known.value(QStringLiteral("exact")).toBool());
  // Missing sizes from QML are null or undefined: the frame may grow to 300 × 400.
  const QVariantMap unknown = rules.imageFrame(QVariant::fromValue(nullptr), QVariant());
  EXPECT_FALSE(unknown.value(QStringLiteral("exact")).toBool());
  EXPECT_EQ(unknown.value(QStringLiteral("width")).toDouble(), 300);
  EXPECT_EQ(unknown.value(QStringLiteral("height")).toDouble(), 400);
  const QVariantMap tile = rules.videoTile(QVariant(), QVariant(), QVariant(), QVariant());
  EXPECT_EQ(tile.value(QStringLiteral("width")).toDouble(), 240);
  EXPECT_EQ(tile.value(QStringLiteral("height")).toDouble(), 180);
  // 4500 ms are 4.5 seconds. The fraction is cut off and not rounded, which gives "0:04".
  EXPECT_EQ(rules.durationText(4500.0), QStringLiteral("0:04"));
  EXPECT_EQ(rules.durationText(QVariant()), QString());
  EXPECT_EQ(rules.sendStateGlyph(QStringLiteral("synced"), true), 0xE877);
  EXPECT_EQ(rules.sendStateGlyph(QStringLiteral("sending"), true), 0xE8B5);

  const QVariantMap style{{QStringLiteral("border_color"), QStringLiteral("#abc")},
                          {QStringLiteral("border_width"), 2}};
  const QVariantMap decoration = rules.decoration(style, true);
  // The short form "#abc" doubles each digit to "#aabbcc", and the leading FF is full opacity.
  EXPECT_EQ(decoration.value(QStringLiteral("borderColour")).value<QColor>().rgba(), 0xFFAABBCCu);
  EXPECT_EQ(decoration.value(QStringLiteral("borderWidth")).toDouble(), 2);
  // With the flag set to true the small radius of 4 is checked at the bottom right, and with false
  // further down at the bottom left.
  EXPECT_EQ(decoration.value(QStringLiteral("bottomRight")).toDouble(), 4);
  // Null from QML is an absent style: no border, no shadow.
  const QVariantMap plain = rules.decoration(QVariant::fromValue(nullptr), false);
  EXPECT_EQ(plain.value(QStringLiteral("borderWidth")).toDouble(), 0);
  EXPECT_FALSE(plain.value(QStringLiteral("hasShadow")).toBool());
  EXPECT_EQ(plain.value(QStringLiteral("bottomLeft")).toDouble(), 4);
}

// A playback that records what it is told and plays at once.
class FakePlayback : public AudioPlayback {
 public:
  // The log belongs to the test and must outlive the playback. The class uses the signals of its
  // base and adds none, so it needs no meta-object of its own.
  explicit FakePlayback(QStringList* log) : m_log(log) {}
  void setFile(const QString& path) override { *m_log << QStringLiteral("datei ") + path; }
  void play() override {
    *m_log << QStringLiteral("spielen");
    // The signals are sent within the call, so the player's state has changed by the time its own
    // method returns. The duration comes before the playing state, and a test that waits for
    // playing can read it.
    emit durationChanged(4500);
    emit playingChanged(true);
  }
  void pause() override {
    *m_log << QStringLiteral("pause");
    emit playingChanged(false);
  }
  void seek(qint64 positionMs) override {
    *m_log << QStringLiteral("springen %1").arg(positionMs);
    // The position is reported back as it was given. Any limiting has to happen in the player
    // before this call.
    emit positionChanged(positionMs);
  }

 private:
  QStringList* m_log;
};

// One player goes through its whole life here: loading, playing, pausing, seeking, going on, and
// then a second message whose download fails.
TEST(Attachments, AVoiceMessageIsFetchedOncePlayedPausedAndSought) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  FakeMedia media;
  media.answer = QByteArray("OggS-sprache");
  CoroutineGate gate;
  media.gate = &gate;
  // The log is declared before the player, so it still exists when the player and its playback are
  // destroyed.
  QStringList log;
  QStringList shown;
  BubbleHooks::install({[&shown](const QString& text) { shown << text; }, {}});
  VoicePlayer player;
  // The parts are the download, a maker for the playback, and the folder for the file. The
  // playback is thus created by the player, and the test follows it through the log alone.
  player.setParts({[&media](backend::MediaReference reference) { return downloadFrom(&media, std::move(reference)); },
                   [&log] { return std::make_unique<FakePlayback>(&log); }, folder.path()});
  player.setSource(kPlainContent);
  player.setFileName(QStringLiteral("sprache.ogg"));

  player.toggle();
  // Loading is set within the tap itself, which is what lets the next tap be recognised as one too
  // many.
  EXPECT_TRUE(player.loading());
  player.toggle();  // a second tap while the file comes does nothing
  gate.open();
  ASSERT_TRUE(QTest::qWaitFor([&player] { return player.playing(); }, 5000));
  EXPECT_FALSE(player.loading());
  EXPECT_EQ(player.durationMs(), 4500);
  ASSERT_EQ(media.asked.size(), 1);
  // The two entries are the file and the start. A second tap that had been remembered would have
  // added a pause or another start.
  ASSERT_EQ(log.size(), 2);
  // The path is what follows the prefix in the first entry, and it is read to check the place and
  // the content of the written file.
  const QString path = log.first().mid(QStringLiteral("datei ").size());
  EXPECT_TRUE(path.startsWith(folder.path())) << path.toStdString();
  QFile written(path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), QByteArray("OggS-sprache"));

  player.toggle();
  EXPECT_FALSE(player.playing());
  // A position before the beginning is raised to 0, so the log shows "springen 0" and not -5.
  player.seek(-5);
  player.seek(2000);
  EXPECT_EQ(player.positionMs(), 2000);
  // Going on after the pause adds just "spielen" to the log. The file is not set again, so the
  // position reached by seeking is kept.
  player.toggle();
  EXPECT_TRUE(player.playing());
  EXPECT_EQ(media.asked.size(), 1) << "the file is fetched once";
  // The first two entries were checked above, so the comparison starts after them.
  EXPECT_EQ(log.mid(2), (QStringList{QStringLiteral("pause"), QStringLiteral("springen 0"),
                                     QStringLiteral("springen 2000"), QStringLiteral("spielen")}));
  EXPECT_TRUE(shown.isEmpty());

  // Another message starts over; one that cannot be fetched is told and does not play.
  media.gate = nullptr;
  // From here on the download brings no bytes, which is the failing case for the second message.
  media.answer.reset();
  player.setSource(QStringLiteral(R"({"url":"mxc://hs/anders"})"));
  // The change of the source stops the playing at once, before the new file is asked for.
  EXPECT_FALSE(player.playing());
  player.toggle();
  // The list was empty until now, so the single text belongs to the failed download.
  ASSERT_TRUE(QTest::qWaitFor([&shown] { return shown.size() == 1; }, 5000));
  EXPECT_FALSE(player.loading());
  EXPECT_FALSE(player.playing());
  // The second message caused a fetch of its own, as the file kept for the first must not be
  // played for it.
  EXPECT_EQ(media.asked.size(), 2);
  BubbleHooks::install({});
}

}  // namespace
}  // namespace diz::chatview
