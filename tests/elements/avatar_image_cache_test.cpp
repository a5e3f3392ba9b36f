// The avatar pictures: how an avatar's URL is resolved, the profile look-up once per user, one
// request for every avatar of the same picture and size, the bounded cache, failures that
// leave the initials, and a cache that goes while a picture is on its way.

#include "elements/avatar_image_cache.h"
#include "coroutine_gate.h"
#include "elements/avatar_image_state.h"
#include "png_bytes.h"

#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace diz::elements {
namespace {

using diz::testing::CoroutineGate;
using testing::pngOf;

// What the account's servers answer, as the test sets it; a closed gate holds every answer.
struct FakeServer {
  // Every request in its order, repeats included, so the size of the list is the number of
  // requests made.
  QList<std::pair<QString, int>> thumbnailsAsked;
  QStringList profilesAsked;
  // A missing key and a stored nullopt give the same answer, nullopt. Present but empty bytes are
  // a different answer, which the cache has to cope with itself.
  std::map<QString, std::optional<QByteArray>> thumbnails;
  std::map<QString, std::optional<QString>> profiles;
  // Not owned. Null lets each answer come without waiting; a test sets it before the request it
  // wants to hold.
  CoroutineGate* gate = nullptr;
};

// Free functions: the fake is read through the pointer each frame holds, never through a
// lambda that the cache may have dropped meanwhile.
QCoro::Task<std::optional<QByteArray>> thumbnailOf(FakeServer* server, QString uri, int size) {
  // Noted before the wait, so a test can count a request whose answer is still held.
  server->thumbnailsAsked.append({uri, size});
  // The pointer is read once, on arrival. Setting server.gate to null later frees only the
  // requests that follow; one already waiting goes on when its gate opens.
  if (server->gate) co_await server->gate->wait();
  // Looked up after the wait, so a held request answers with what the map contains when the gate
  // opens.
  const auto it = server->thumbnails.find(uri);
  co_return it == server->thumbnails.end() ? std::nullopt : it->second;
}

QCoro::Task<std::optional<QString>> profileOf(FakeServer* server, QString userId) {
  server->profilesAsked.append(userId);
  if (server->gate) co_await server->gate->wait();
  const auto it = server->profiles.find(userId);
  co_return it == server->profiles.end() ? std::nullopt : it->second;
}

// The lambdas keep a reference to the server, which must therefore outlive the cache. They are no
// coroutines themselves: each hands its arguments by value to a free function, whose frame then
// needs nothing of the lambda.
AvatarImageCache::Sources sourcesOf(FakeServer& server) {
  AvatarImageCache::Sources sources;
  sources.thumbnail = [&server](QString uri, int size) { return thumbnailOf(&server, std::move(uri), size); };
  sources.profileAvatar = [&server](QString userId) { return profileOf(&server, std::move(userId)); };
  return sources;
}

// A test fills the server, calls makeCache() and then makes its avatars. Requests are counted on
// the server, results are read from the avatar or the cache.
class AvatarImages : public ::testing::Test {
 protected:
  // Replaces any cache from before, along with its pictures, profiles and recorded failures. The
  // tests that run through a table call it for each case to start with an empty one.
  void makeCache(int costLimitKiB = AvatarImageCache::kDefaultCostLimitKiB) {
    cache = std::make_unique<AvatarImageCache>(sourcesOf(server), costLimitKiB);
  }
  // An avatar's picture as UserAvatar has it, on the test's cache; made outside QML, it loads
  // as its properties are set.
  std::unique_ptr<AvatarImageState> avatar(const QString& imageUrl, const QString& userId, qreal diameter) {
    auto state = std::make_unique<AvatarImageState>();
    // Set before the other properties, because those start the loading and it has to go to the
    // test's cache.
    state->setCache(cache.get());
    state->setImageUrl(imageUrl);
    state->setUserId(userId);
    state->setDiameter(diameter);
    return state;
  }

  // Declared before the cache and so destroyed after it, which keeps the reference in the sources
  // valid for as long as the cache lives.
  FakeServer server;
  std::unique_ptr<AvatarImageCache> cache;
};

TEST(AvatarUrl, TheGivenUrlComesFirstThenTheProfilesPicture) {
  // For the profile, nullopt means not known and the empty text means known to have no picture.
  // Both resolve to an empty URL when none is given.
  const struct {
    const char* given;
    std::optional<const char*> profile;
    const char* resolved;
  } cases[] = {
      {"mxc://hs/eigen", "mxc://hs/profil", "mxc://hs/eigen"},
      {"mxc://hs/eigen", std::nullopt, "mxc://hs/eigen"},
      {"", "mxc://hs/profil", "mxc://hs/profil"},
      {"", "", ""},
      {"", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    const std::optional<QString> profile = c.profile ? std::optional(QString::fromUtf8(*c.profile)) : std::nullopt;
    EXPECT_EQ(AvatarImageCache::resolveUrl(QString::fromUtf8(c.given), profile), QString::fromUtf8(c.resolved))
        << c.given;
  }
}

TEST(AvatarUrl, NamesItsMediaByTheMxcUri) {
  // For an http address the server name and media id are taken from the path, not from the host:
  // hs.example.org serves it, but example.org names it. The query and a trailing file name are
  // dropped and %3A becomes a colon. A path with dot segments, an upload path or another scheme
  // names no media.
  const struct {
    const char* url;
    std::optional<const char*> media;
  } cases[] = {
      {"mxc://example.org/AbC_1-2", "mxc://example.org/AbC_1-2"},
      {"mxc://example.org", std::nullopt},
      {"mxc:///abc", std::nullopt},
      {"https://hs.example.org/_matrix/media/v3/thumbnail/example.org/AbC?width=96&height=96", "mxc://example.org/AbC"},
      {"https://hs.example.org/_matrix/media/r0/download/example.org/AbC", "mxc://example.org/AbC"},
      {"https://hs.example.org/_matrix/client/v1/media/download/example.org/AbC/bild.png", "mxc://example.org/AbC"},
      {"https://hs.example.org/_matrix/media/v3/download/example.org%3A8448/AbC", "mxc://example.org:8448/AbC"},
      {"https://hs.example.org/_matrix/media/v3/download/example.org/../../admin", std::nullopt},
      {"https://hs.example.org/_matrix/media/v3/upload", std::nullopt},
      {"https://tracker.example.com/pixel.png", std::nullopt},
      {"ftp://hs.example.org/_matrix/media/v3/download/example.org/AbC", std::nullopt},
      {"file:///tmp/bild.png", std::nullopt},
      {"", std::nullopt},
      {"not a url at all", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<QString> expected = c.media ? std::optional(QString::fromUtf8(*c.media)) : std::nullopt;
    EXPECT_EQ(AvatarImageCache::mediaUriOf(QString::fromUtf8(c.url)), expected) << c.url;
  }
}

TEST(AvatarUrl, AsksTheThumbnailAtTwiceTheDiameter) {
  // Fractions are rounded up, so the picture is never smaller than asked: 20.2 doubled is 40.4 and
  // gives 41. A negative diameter gives 0, not a negative size.
  const struct {
    qreal diameter;
    int size;
  } cases[] = {{56, 112}, {48, 96}, {40, 80}, {20.5, 41}, {20.2, 41}, {0, 0}, {-3, 0}};
  for (const auto& c : cases) EXPECT_EQ(AvatarImageCache::thumbnailSizeFor(c.diameter), c.size) << c.diameter;
}

TEST_F(AvatarImages, AUsersProfileIsLookedUpOnceAndItsPictureShown) {
  server.profiles[QStringLiteral("@bert:hs")] = QStringLiteral("mxc://hs/bert");
  server.thumbnails[QStringLiteral("mxc://hs/bert")] = pngOf({80, 80}, Qt::red);
  makeCache();

  std::unique_ptr<AvatarImageState> first = avatar(QString(), QStringLiteral("@bert:hs"), 40);
  std::unique_ptr<AvatarImageState> second = avatar(QString(), QStringLiteral("@bert:hs"), 40);

  // Runs the event loop until both are ready; the ten seconds are an upper limit, not a delay. The
  // requests are counted only afterwards, when a second one would have shown up.
  ASSERT_TRUE(QTest::qWaitFor([&] { return first->ready() && second->ready(); }, 10000));
  EXPECT_EQ(server.profilesAsked, QStringList{QStringLiteral("@bert:hs")});
  EXPECT_EQ(first->resolvedUrl(), QStringLiteral("mxc://hs/bert"));
  // An assertion that ends the test, since first() on an empty list is not allowed.
  ASSERT_EQ(server.thumbnailsAsked.size(), 1);
  EXPECT_EQ(server.thumbnailsAsked.first(), std::make_pair(QStringLiteral("mxc://hs/bert"), 80));

  // Later avatars of the user ask neither again.
  std::unique_ptr<AvatarImageState> later = avatar(QString(), QStringLiteral("@bert:hs"), 40);
  // Checked without running the event loop: a picture already in the cache is taken while the
  // properties are being set.
  EXPECT_TRUE(later->ready());
  EXPECT_EQ(server.profilesAsked.size(), 1);
  EXPECT_EQ(server.thumbnailsAsked.size(), 1);
}

TEST_F(AvatarImages, AGivenUrlAsksNoProfileAndAUserWithoutPictureShowsTheInitials) {
  server.thumbnails[QStringLiteral("mxc://hs/eigen")] = pngOf({48, 48}, Qt::blue);
  makeCache();
  std::unique_ptr<AvatarImageState> given = avatar(QStringLiteral("mxc://hs/eigen"), QStringLiteral("@anna:hs"), 24);
  ASSERT_TRUE(QTest::qWaitFor([&] { return given->ready(); }, 10000));
  EXPECT_TRUE(server.profilesAsked.isEmpty());

  // The profile answers without picture: known, and nothing to load.
  server.profiles[QStringLiteral("@ohne:hs")] = std::nullopt;
  // Made before the avatar, because the fake answers without waiting and the signal may come while
  // the avatar is still being set up.
  QSignalSpy known(cache.get(), &AvatarImageCache::profileAvatarKnown);
  std::unique_ptr<AvatarImageState> without = avatar(QString(), QStringLiteral("@ohne:hs"), 24);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !known.isEmpty(); }, 10000));
  // The empty text says that the profile was read and has no picture; nullopt would say that it is
  // not known.
  EXPECT_EQ(cache->profileAvatar(QStringLiteral("@ohne:hs")), QString());
  EXPECT_FALSE(without->ready());
  EXPECT_TRUE(without->resolvedUrl().isEmpty());
  // Still the one request of the given URL; the user without a picture added none.
  EXPECT_EQ(server.thumbnailsAsked.size(), 1);
}

TEST_F(AvatarImages, TwoAvatarsOfTheSamePictureAndSizeShareOneRequest) {
  CoroutineGate gate;
  server.gate = &gate;
  server.thumbnails[QStringLiteral("mxc://hs/bild")] = pngOf({96, 96}, Qt::green);
  makeCache();

  std::unique_ptr<AvatarImageState> first = avatar(QStringLiteral("mxc://hs/bild"), QString(), 48);
  std::unique_ptr<AvatarImageState> second = avatar(QStringLiteral("mxc://hs/bild"), QString(), 48);
  // Proves that the first request is really being held, so that the second avatar met it in flight
  // and not a finished picture.
  ASSERT_TRUE(gate.isWaiting());
  EXPECT_EQ(server.thumbnailsAsked.size(), 1);
  // Pictures are keyed by address and pixel size, here 96 for a diameter of 48.
  EXPECT_TRUE(cache->isLoading(QStringLiteral("mxc://hs/bild"), 96));
  EXPECT_FALSE(first->ready());

  // Cleared before the gate opens, so the request for the larger avatar further down is answered
  // without a gate.
  server.gate = nullptr;
  gate.open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return first->ready() && second->ready(); }, 10000));
  EXPECT_EQ(server.thumbnailsAsked.size(), 1);
  EXPECT_FALSE(cache->isLoading(QStringLiteral("mxc://hs/bild"), 96));

  // Another size is another picture.
  std::unique_ptr<AvatarImageState> larger = avatar(QStringLiteral("mxc://hs/bild"), QString(), 56);
  ASSERT_TRUE(QTest::qWaitFor([&] { return larger->ready(); }, 10000));
  ASSERT_EQ(server.thumbnailsAsked.size(), 2);
  EXPECT_EQ(server.thumbnailsAsked.last().second, 112);
}

TEST_F(AvatarImages, TheDecodedPicturesStayWithinTheirBound) {
  // Each picture is 64 × 64 × 4 bytes, 16 KiB; the bound holds four.
  makeCache(64);
  QSignalSpy loaded(cache.get(), &AvatarImageCache::imageLoaded);
  // One after the other, so that the last ones are the newest.
  for (int i = 0; i < 10; ++i) {
    const QString uri = QStringLiteral("mxc://hs/bild%1").arg(i);
    server.thumbnails[uri] = pngOf({64, 64}, QColor::fromHsv(i * 30, 200, 200));
    cache->load(uri, 64);
    // Waits for each picture before asking for the next, which makes the order of arrival, and
    // with it the order of eviction, certain.
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.size() == i + 1; }, 10000)) << i;
  }
  EXPECT_LE(cache->cachedCostKiB(), 64);
  // Four times 16 KiB fills the 64 KiB exactly, so a picture that just reaches the bound is still
  // kept. Of the ten loaded, six have gone.
  EXPECT_EQ(cache->cachedCount(), 4);
  // The newest stay; an evicted one is asked again when it is wanted again.
  EXPECT_FALSE(cache->image(QStringLiteral("mxc://hs/bild9"), 64).isNull());
  EXPECT_TRUE(cache->image(QStringLiteral("mxc://hs/bild0"), 64).isNull());
  cache->load(QStringLiteral("mxc://hs/bild0"), 64);
  ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.size() == 11; }, 10000));
  // Ten requests from the loop and one for the evicted picture.
  EXPECT_EQ(server.thumbnailsAsked.size(), 11);
}

TEST_F(AvatarImages, ALargePictureIsDecodedAtTheSizeAsked) {
  server.thumbnails[QStringLiteral("mxc://hs/gross")] = pngOf({800, 400}, Qt::yellow);
  makeCache();
  std::unique_ptr<AvatarImageState> shown = avatar(QStringLiteral("mxc://hs/gross"), QString(), 40);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown->ready(); }, 10000));
  // Covering 80 × 80, the aspect kept.
  EXPECT_EQ(cache->image(QStringLiteral("mxc://hs/gross"), 80).size(), QSize(160, 80));
}

TEST_F(AvatarImages, AFailedOrUnreadablePictureLeavesTheInitials) {
  // requests tells the two kinds of failure apart: an mxc address is asked for and the answer is
  // no use, while other addresses are turned down before the server hears of them.
  const struct {
    const char* name;
    const char* url;
    std::optional<QByteArray> answer;
    int requests;
  } cases[] = {
      {"the download failed", "mxc://hs/fehlt", std::nullopt, 1},
      {"no bytes", "mxc://hs/leer", QByteArray(), 1},
      {"not a picture", "mxc://hs/kaputt", QByteArray("<html>Fehler</html>"), 1},
      {"not a media address: never fetched", "https://tracker.example.com/pixel.png", std::nullopt, 0},
      {"a local file that is not there", "file:///nicht/da.png", std::nullopt, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigned in place, so the reference held by the sources stays valid while the lists and maps
    // start empty.
    server = FakeServer{};
    server.thumbnails[QString::fromUtf8(c.url)] = c.answer;
    makeCache();
    // Has to exist before the avatar, since an address that is turned down without a request may
    // fail while the properties are being set.
    QSignalSpy failed(cache.get(), &AvatarImageCache::imageFailed);
    std::unique_ptr<AvatarImageState> shown = avatar(QString::fromUtf8(c.url), QString(), 24);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !failed.isEmpty(); }, 10000));
    EXPECT_FALSE(shown->ready());
    // The address stays resolved after a failure. Whether to show the initials is told by ready(),
    // not by an empty URL.
    EXPECT_EQ(shown->resolvedUrl(), QString::fromUtf8(c.url));
    EXPECT_EQ(server.thumbnailsAsked.size(), c.requests);
    EXPECT_TRUE(cache->image(QString::fromUtf8(c.url), 48).isNull());
  }
}

// Avatar addresses are set by other members, rooms and servers: none of them may make the app
// read a file or resource of its own, and a bad one is asked once however often it shows.
TEST_F(AvatarImages, OnlyServerMediaIsLoadedAndABadAddressIsAskedOnce) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString picture = dir.filePath(QStringLiteral("bild.png"));
  {
    // The inner block closes the file, so its bytes are on disk before anything could read them.
    // It is a valid picture on purpose: a load that fails cannot be blamed on the file.
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pngOf({48, 48}, Qt::green));
  }
  const QString pictureUrl = QUrl::fromLocalFile(picture).toString();
  // viaProfile chooses the way the address comes in, given directly or through the user's profile;
  // both have to end in the same refusal. The last case is a proper address whose picture is
  // missing, the only one that reaches the server.
  const struct {
    const char* name;
    QString url;
    bool viaProfile;
    int requests;
  } cases[] = {
      {"a readable picture file", pictureUrl, false, 0},
      {"the same file as a profile's picture", pictureUrl, true, 0},
      {"an endless device", QStringLiteral("file:///dev/zero"), false, 0},
      {"a file with a host", QStringLiteral("file://localhost") + picture, false, 0},
      {"upper-case scheme", QStringLiteral("FILE://") + picture, true, 0},
      {"an app resource", QStringLiteral("qrc:/qt/qml/Vynora/Elements/qml/UserAvatar.qml"), false, 0},
      {"a resource path", QStringLiteral(":/qt/qml"), false, 0},
      {"a bare path", picture, true, 0},
      {"inline data", QStringLiteral("data:image/png;base64,") + QString::fromLatin1(pngOf({8, 8}, Qt::red).toBase64()),
       false, 0},
      {"a web address", QStringLiteral("https://tracker.example.com/pixel.png"), true, 0},
      {"mxc without a server", QStringLiteral("mxc:///bild"), false, 0},
      {"mxc of a missing picture", QStringLiteral("mxc://hs/fehlt"), true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server = FakeServer{};
    const QString userId = QStringLiteral("@mallory:hs");
    if (c.viaProfile) server.profiles[userId] = c.url;
    makeCache();
    QSignalSpy failed(cache.get(), &AvatarImageCache::imageFailed);
    std::unique_ptr<AvatarImageState> first =
        c.viaProfile ? avatar(QString(), userId, 24) : avatar(c.url, QString(), 24);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !failed.isEmpty(); }, 10000));
    EXPECT_EQ(first->resolvedUrl(), c.url);
    EXPECT_FALSE(first->ready());
    // The failure is recorded by address alone, without a size, which is why the larger avatar
    // below is covered by it too.
    EXPECT_TRUE(cache->hasFailed(c.url));
    // More avatars of the address, at this and another size: answered from the record.
    std::unique_ptr<AvatarImageState> second = avatar(c.url, QString(), 24);
    std::unique_ptr<AvatarImageState> larger = avatar(c.url, QString(), 64);
    // One signal for each of the three avatars, and the last two without running the event loop.
    // The number of requests stays at that of the first avatar.
    EXPECT_EQ(failed.size(), 3);
    EXPECT_FALSE(second->ready());
    EXPECT_FALSE(larger->ready());
    EXPECT_EQ(server.thumbnailsAsked.size(), c.requests);
  }
}

TEST_F(AvatarImages, ANewUrlDropsThePictureOfTheOldOne) {
  CoroutineGate gate;
  server.thumbnails[QStringLiteral("mxc://hs/alt")] = pngOf({48, 48}, Qt::red);
  server.thumbnails[QStringLiteral("mxc://hs/neu")] = pngOf({48, 48}, Qt::blue);
  makeCache();
  std::unique_ptr<AvatarImageState> shown = avatar(QStringLiteral("mxc://hs/alt"), QString(), 24);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown->ready(); }, 10000));

  // Set only after the old picture has arrived, so the gate holds the new one alone and the moment
  // between the two can be observed.
  server.gate = &gate;
  shown->setImageUrl(QStringLiteral("mxc://hs/neu"));
  EXPECT_FALSE(shown->ready()) << "the old picture does not stand in while the new one comes";
  server.gate = nullptr;
  gate.open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown->ready(); }, 10000));
  EXPECT_EQ(shown->resolvedUrl(), QStringLiteral("mxc://hs/neu"));

  // With no URL and no user id there is nothing to resolve, so both the picture and the address
  // go.
  shown->setImageUrl(QString());
  EXPECT_FALSE(shown->ready());
  EXPECT_TRUE(shown->resolvedUrl().isEmpty());
}

// The avatar outlives its cache here, and the request outlives it too: its frame hangs on the
// gate, which belongs to the test.
TEST_F(AvatarImages, ACacheThatGoesWhileAPictureComesTouchesNothingAfterwards) {
  CoroutineGate gate;
  server.gate = &gate;
  server.thumbnails[QStringLiteral("mxc://hs/bild")] = pngOf({48, 48}, Qt::red);
  makeCache();
  std::unique_ptr<AvatarImageState> shown = avatar(QStringLiteral("mxc://hs/bild"), QString(), 24);
  ASSERT_TRUE(gate.isWaiting());

  // The held answer goes on at once, into a cache that is gone: the avatar stays as it was.
  cache.reset();
  // Resumes the fake server's coroutine, which reads only the server and the gate; whatever waits
  // for its result must not touch the destroyed cache.
  gate.open();
  EXPECT_FALSE(shown->ready());
  EXPECT_EQ(server.thumbnailsAsked.size(), 1);

  // Without a cache, and none installed, the avatar shows the initials.
  shown->loadThumbnail();
  EXPECT_FALSE(shown->ready());
}

TEST_F(AvatarImages, TheProfileLookUpEndsQuietlyWhenTheCacheGoes) {
  CoroutineGate gate;
  server.gate = &gate;
  server.profiles[QStringLiteral("@bert:hs")] = QStringLiteral("mxc://hs/bert");
  makeCache();
  // Called directly, without an avatar, so that the profile answer is the only thing in flight
  // when the cache goes.
  cache->lookUpProfileAvatar(QStringLiteral("@bert:hs"));
  ASSERT_TRUE(gate.isWaiting());
  cache.reset();
  gate.open();
  EXPECT_EQ(server.profilesAsked.size(), 1);
  // The held answer names a picture, but with the cache gone no thumbnail request follows from it.
  EXPECT_TRUE(server.thumbnailsAsked.isEmpty());
}

}  // namespace
}  // namespace diz::elements
