// The sticker service against the fake app server's manifest over real HTTPS, on an injected
// clock, with the sticker files handed by a download the test counts: the empty list, a missing
// id, a version bump, packs from disk at start, hostile ids and the retry schedule.

#include "chat/stickers/sticker_service.h"
#include "app_state.h"
#include "backend/storage/preferences_store.h"
#include "base/text.h"
#include "fake_app_server.h"
#include "fake_homeserver.h"
#include "log_capture.h"
#include "manual_time.h"
#include "run_task.h"
#include "test_text.h"

#include <QDir>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace diz::chat {
namespace {

using backend::testing::ManualClock;
using diz::testing::FakeAppServer;
using diz::testing::FakeHomeserver;
using diz::testing::runTask;
using namespace std::chrono_literals;

// The entries differ on purpose: cat has all fields, dog has no name, ghost has no mxc_url,
// reactions has no name and ok has no format, so the tests also cover what the service fills in or
// leaves out. Several tests compare against this text exactly.
const char* kTwoPacks = R"({"packs":[
  {"id":"cute_animals","name":"Tiere","version":1,"stickers":[
    {"id":"cat","emoji":"🐱","name":"Katze","mxc_url":"mxc://hs/cat","format":"png","width":128,"height":128},
    {"id":"dog","emoji":"🐶","mxc_url":"mxc://hs/dog","format":"lottie"},
    {"id":"ghost","emoji":"👻"}]},
  {"id":"reactions","version":2,"stickers":[{"id":"ok","mxc_url":"mxc://hs/ok"}]}]})";

// Preferences, folder and clock belong to the fixture, not to a service. A second make() therefore
// finds what the first one stored, which is how the tests play a later program start.
class StickerServiceTest : public ::testing::Test {
 protected:
  StickerServiceTest() : app(homeserver) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // This replaces the default roots, so the client verifies the fake server against its own CA
    // and the HTTPS handshake succeeds without turning verification off.
    tls.setCaCertificates(QSslCertificate::fromData(QByteArray::fromStdString(app.caPem())));
    http = std::make_shared<shared::HttpClient>(tls);
  }
  // Can be called again in mid-test to change what the next request gets. Both fields are set
  // under the state's mutex, so manifest and status change together for whoever else takes it.
  void serve(const std::string& manifest, int status = 200) {
    std::lock_guard lock(app.state().mutex);
    app.state().stickerManifest = manifest;
    app.state().stickerManifestStatus = status;
  }
  // The callbacks capture the fixture, so a service must not outlive it. The tests keep theirs in
  // locals or temporaries, which are gone before the fixture is.
  std::unique_ptr<StickerService> make() {
    StickerService::Parts parts;
    parts.manifestUrl = QUrl(toQString(app.baseUrl()) + StickerService::kManifestPath);
    parts.proofHeaders = [] { return shared::HttpHeaders{{s("X-DIZ-Client"), s("kennung-1")}}; };
    parts.client = [this] { return http; };
    parts.download = [this](QString mxc) -> QCoro::Task<std::optional<QByteArray>> {
      // Counted before the failure check, so a failed attempt counts as a download too.
      ++downloads[mxc];
      if (failing.contains(mxc)) co_return std::nullopt;
      // The content is made from the address, so a test can tell from the bytes on disk which
      // sticker was fetched.
      co_return QByteArray("bytes of ") + mxc.toUtf8();
    };
    parts.preferences = preferences;
    parts.folder = dir.filePath(s("stickers"));
    parts.clock = clock.asClock();
    return std::make_unique<StickerService>(std::move(parts));
  }
  QStringList packIds(const StickerService& service) const {
    QStringList ids;
    for (const StickerPack& pack : service.packs()) ids << pack.id;
    return ids;
  }

  QTemporaryDir dir;
  FakeHomeserver homeserver;
  // Declared after homeserver because its constructor takes that object, and members are built in
  // the order of declaration.
  FakeAppServer app;
  std::shared_ptr<shared::HttpClient> http;
  // The initializer calls dir.filePath, so dir has to stay declared above this member.
  std::shared_ptr<backend::PreferencesStore> preferences =
      std::make_shared<backend::PreferencesStore>(dir.filePath(s("prefs.json")));
  ManualClock clock;
  // Reading a missing key with [] inserts it with zero, so a test that checks size() must do so
  // without having looked up single addresses first.
  std::map<QString, int> downloads;
  QSet<QString> failing;
};

TEST_F(StickerServiceTest, PacksAreDownloadedIntoTheFolderAndRemembered) {
  serve(kTwoPacks);
  auto service = make();
  runTask(service->refresh());
  EXPECT_TRUE(service->loadedFromServer());
  ASSERT_EQ(packIds(*service), (QStringList{s("cute_animals"), s("reactions")}));
  const StickerPack& animals = service->packs().at(0);
  ASSERT_EQ(animals.stickers.size(), 2) << "a sticker without mxc_url is never shown";
  // The file name is the sticker's id plus an ending chosen by its format: png gives cat.png,
  // lottie gives dog.json.
  EXPECT_EQ(animals.stickers.at(0).localPath, dir.filePath(s("stickers/cute_animals/cat.png")));
  EXPECT_EQ(animals.stickers.at(1).localPath, dir.filePath(s("stickers/cute_animals/dog.json")));
  EXPECT_EQ(animals.stickers.at(0).width, 128);
  // The manifest names no license, so this is the value the service fills in.
  EXPECT_EQ(animals.license, s("Free"));
  QFile cat(dir.filePath(s("stickers/cute_animals/cat.png")));
  ASSERT_TRUE(cat.open(QIODevice::ReadOnly));
  EXPECT_EQ(cat.readAll(), QByteArray("bytes of mxc://hs/cat"));
  EXPECT_EQ(service->revision(), 1);
  EXPECT_EQ(preferences->getString(StickerService::kPackVersionsKey), s(R"({"cute_animals":1,"reactions":2})"));
  // The cached manifest is the server's text unchanged, including the ghost sticker that was
  // dropped from the shown pack.
  EXPECT_EQ(preferences->getString(StickerService::kManifestCacheKey), QString::fromUtf8(kTwoPacks));
  std::lock_guard lock(app.state().mutex);
  // Comparing the whole vector also pins its length to one entry.
  EXPECT_EQ(app.state().stickerManifestAuthorizations, std::vector<std::string>{""}) << "no token to the manifest host";
}

// An empty list counts as a successful load, yet it raises no revision and writes no cache.
TEST_F(StickerServiceTest, AnEmptyListEndsTheRefreshesWithoutChangingThePacks) {
  serve(R"({"packs":[]})");
  auto service = make();
  runTask(service->refresh());
  EXPECT_TRUE(service->loadedFromServer());
  EXPECT_TRUE(service->packs().isEmpty());
  EXPECT_EQ(service->revision(), 0);
  EXPECT_FALSE(preferences->contains(StickerService::kManifestCacheKey));
  serve(kTwoPacks);
  runTask(service->refresh());
  EXPECT_TRUE(service->packs().isEmpty()) << "no further refresh in this process";
  EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(StickerServiceTest, AMissingIdFailsTheFetchAndTheRetriesGrow) {
  // One pack without an id fails the whole fetch. An id that is present but unsafe only drops its
  // own entry, as HostileIdsNeverNameAFile shows.
  serve(R"({"packs":[{"name":"ohne id","stickers":[]}]})");
  diz::testing::LogCapture capture;
  auto service = make();
  runTask(service->refresh());
  EXPECT_FALSE(service->loadedFromServer());
  EXPECT_EQ(capture.linesStartingWith(s("Failed to load remote sticker packs: ")).size(), 1);
  std::vector<std::chrono::milliseconds> delays;
  // The failed refresh above already counts as retry 1, so firing the timer in round i brings the
  // count to i + 2. The delay is read before firing and doubles from 15 s; the sixth would be 480
  // s but is capped at 300 s.
  for (int i = 0; i < 6; ++i) {
    ASSERT_EQ(clock.pendingCount(), 1);
    delays.push_back(clock.delayOf(0));
    clock.fireAll();
    // The delays pass on the manual clock, but each retry is a real HTTPS request, so the event
    // loop has to run until its failure has been counted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->retryCount() == i + 2; }, 10000));
  }
  EXPECT_EQ(delays, (std::vector<std::chrono::milliseconds>{15s, 30s, 60s, 120s, 240s, 300s}));
  EXPECT_EQ(capture.linesStartingWith(s("Failed to load remote sticker packs: ")).size(), 1)
      << "a manifest that cannot be had is logged once, not at every retry";
  EXPECT_EQ(clock.delayOf(0), 300s);
  serve(kTwoPacks);
  clock.fireAll();
  ASSERT_TRUE(QTest::qWaitFor([&] { return service->loadedFromServer(); }, 10000));
  EXPECT_EQ(service->retryCount(), 0);
  EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(StickerServiceTest, AVersionBumpDownloadsThePackAgainAndAnUnchangedOneOnlyMissingFiles) {
  serve(kTwoPacks);
  // The temporary service lives until the end of the full expression, so runTask finishes before
  // it is destroyed. Only the folder and the preferences carry over to the next one.
  runTask(make()->refresh());
  ASSERT_EQ(downloads[s("mxc://hs/cat")], 1);
  QFile::remove(dir.filePath(s("stickers/cute_animals/dog.json")));
  runTask(make()->refresh());
  EXPECT_EQ(downloads[s("mxc://hs/cat")], 1) << "unchanged version, file on disk";
  EXPECT_EQ(downloads[s("mxc://hs/dog")], 2) << "a missing file is fetched again";
  EXPECT_EQ(downloads[s("mxc://hs/ok")], 1);
  std::string bumped = kTwoPacks;
  // The search hits the first version in the text, that of cute_animals, and 11 is the length of
  // the text replaced. The reactions pack keeps version 2.
  bumped.replace(bumped.find(R"("version":1)"), 11, R"("version":3)");
  serve(bumped);
  auto service = make();
  runTask(service->refresh());
  EXPECT_EQ(downloads[s("mxc://hs/cat")], 2);
  // Dog's file is on disk again by now, so the third download comes from the new version alone.
  EXPECT_EQ(downloads[s("mxc://hs/dog")], 3);
  EXPECT_EQ(downloads[s("mxc://hs/ok")], 1);
  EXPECT_EQ(preferences->getString(StickerService::kPackVersionsKey), s(R"({"cute_animals":3,"reactions":2})"));
}

TEST_F(StickerServiceTest, WithTheServerDownPacksFromAnEarlierRunShowAtOnce) {
  serve(kTwoPacks);
  runTask(make()->refresh());
  serve("{}", 503);
  diz::testing::LogCapture capture;
  auto service = make();
  runTask(service->refresh());
  EXPECT_FALSE(service->loadedFromServer()) << "the server is still asked";
  EXPECT_EQ(packIds(*service), (QStringList{s("cute_animals"), s("reactions")}));
  // Two and not three: the sticker without mxc_url stays out of packs restored from the device as
  // well.
  EXPECT_EQ(service->packs().at(0).stickers.size(), 2);
  EXPECT_EQ(capture.linesStartingWith(s("[Sticker] Manifest: HTTP 503")).size(), 1);
  EXPECT_EQ(capture.linesStartingWith(s("[Sticker] 2 Packs aus dem Gerät, Server folgt")).size(), 1);
  EXPECT_EQ(clock.pendingCount(), 1);
}

TEST_F(StickerServiceTest, HostileIdsNeverNameAFile) {
  serve(R"({"packs":[
    {"id":"../../evil","stickers":[{"id":"x","mxc_url":"mxc://hs/x"}]},
    {"id":"good","stickers":[{"id":"../../../outside","mxc_url":"mxc://hs/o"},{"id":"a/b","mxc_url":"mxc://hs/ab"},
      {"id":"fine_1","mxc_url":"mxc://hs/f"}]},
    {"id":"..","stickers":[{"id":"y","mxc_url":"mxc://hs/y"}]}]})");
  auto service = make();
  runTask(service->refresh());
  // Both packs with unsafe ids are dropped whole, while the good pack stays and loses only its two
  // unsafe stickers.
  ASSERT_EQ(packIds(*service), QStringList{s("good")});
  ASSERT_EQ(service->packs().at(0).stickers.size(), 1);
  EXPECT_EQ(service->packs().at(0).stickers.at(0).id, s("fine_1"));
  EXPECT_EQ(downloads.size(), 1u) << "nothing fetched for a hostile id";
  EXPECT_FALSE(QFile::exists(dir.filePath(s("evil"))));
  EXPECT_FALSE(QFile::exists(dir.filePath(s("outside.webp"))));
  // ASCII letters, digits, hyphen and underscore pass. The empty id, dots, a slash, a space and a
  // non-ASCII letter do not.
  const std::pair<const char*, bool> ids[] = {{"cute_animals", true}, {"A-1_b", true}, {"", false},  {"..", false},
                                              {"a/b", false},         {"a b", false},  {"ä", false}, {"x.json", false}};
  for (const auto& [id, safe] : ids) EXPECT_EQ(StickerService::isSafeId(QString::fromUtf8(id)), safe) << id;
}

TEST_F(StickerServiceTest, APackWhoseFilesAllFailIsLeftOutAndTheFetchFailsWithoutAny) {
  serve(kTwoPacks);
  failing = {s("mxc://hs/ok")};
  auto service = make();
  runTask(service->refresh());
  EXPECT_EQ(packIds(*service), QStringList{s("cute_animals")});
  // The version of the left-out pack is not recorded, so it does not count as already downloaded.
  EXPECT_EQ(preferences->getString(StickerService::kPackVersionsKey), s(R"({"cute_animals":1})"));
  failing = {s("mxc://hs/ok"), s("mxc://hs/cat"), s("mxc://hs/dog")};
  // Without this the files of cute_animals would still be on disk at the recorded version, nothing
  // would be downloaded, and the failing addresses would have no effect.
  QDir(dir.filePath(s("stickers"))).removeRecursively();
  auto next = make();
  runTask(next->refresh());
  EXPECT_FALSE(next->loadedFromServer());
  EXPECT_EQ(clock.pendingCount(), 1) << "a retry follows";
}

TEST(StickerManifestAddress, ComesFromTheSettingElseTheBuiltInHost) {
  QTemporaryDir dir;
  backend::PreferencesStore preferences(dir.filePath(s("prefs.json")));
  EXPECT_EQ(StickerService::manifestUrlOf(&preferences, s("https://matrix.vynora.app")),
            QUrl(s("https://matrix.vynora.app/_stickers/manifest.json")));
  // The setting is taken as the complete address; the manifest path is appended only to the
  // built-in host.
  preferences.setString(StickerService::kManifestUrlKey, s("https://example.org/s.json"));
  EXPECT_EQ(StickerService::manifestUrlOf(&preferences, s("https://matrix.vynora.app")),
            QUrl(s("https://example.org/s.json")));
}

}  // namespace
}  // namespace diz::chat
