// The avatar pictures on the real native core against the fake home server: one account sets a
// profile picture, the other's avatar of that user finds it through the profile and shows the
// thumbnail its own server hands out; a picture the server does not have leaves the initials.

#include "room_pair.h"
#include "run_task.h"
#include "sync_lookup.h"
#include "test_homeserver.h"

#include "elements/avatar_image_cache.h"
#include "elements/avatar_image_state.h"
#include "png_bytes.h"

#include "backend/composition/account_graph.h"
#include "backend/composition/compose_backend.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/media_service.h"
#include "backend/services/people_service.h"
#include "backend/session/native_session_provider.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace diz::testing {
namespace {

QList<QString> serverRoots() {
  QList<QString> roots;
  for (const std::string& pem : TestHomeserver::instance().rootCertificates()) roots.append(q(pem));
  return roots;
}

// The account's graph, installed as the app installs the signed-in one.
backend::AccountGraph& installFor(NativeAccount& account) {
  backend::AccountGraph& graph = backend::composeBackend(q(TestHomeserver::instance().baseUrl()));
  graph.sessions().setRootCertificates(serverRoots());
  graph.mirrorService().setSession(q(account.credentials().userId), q(account.credentials().deviceId),
                                   q(account.credentials().accessToken));
  graph.mirrorService().setHandle(account.mirror());
  return graph;
}

QByteArray portrait() { return elements::testing::pngOf(QSize(120, 90), QColor(0x20, 0x60, 0xA0)); }

class AvatarsOnServer : public ::testing::Test {
 protected:
  void TearDown() override {
    shown.reset();
    backend::DizBackend::uninstall();
  }
  std::unique_ptr<elements::AvatarImageState> shown;
};

TEST_F(AvatarsOnServer, AnotherUsersProfilePictureIsShownFromTheOwnServer) {
  RoomPair pair = RoomPair::accounts();
  // A sets the picture on the server.
  backend::AccountGraph& a = installFor(pair.a);
  const std::optional<QUrl> uploaded =
      runTask(a.mediaService().upload(portrait(), QStringLiteral("ich.png"), QStringLiteral("image/png")), 60000);
  ASSERT_TRUE(uploaded.has_value());
  runTask(a.peopleService().setAvatar(*uploaded), 60000);

  // B's avatar of A.
  installFor(pair.b);
  shown = std::make_unique<elements::AvatarImageState>();
  shown->setUserId(pair.a.userId());
  shown->setDiameter(30);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown->ready(); }, 60000));
  EXPECT_EQ(shown->resolvedUrl(), uploaded->toString());
  elements::AvatarImageCache* cache = elements::AvatarImageCache::ofInstalledBackend();
  ASSERT_NE(cache, nullptr);
  // Decoded to cover 60 × 60: the fake answers a thumbnail with the 4:3 picture itself, a server
  // that scales it with a picture of its own size.
  const QSize decoded = cache->image(uploaded->toString(), 60).size();
  EXPECT_EQ(std::min(decoded.width(), decoded.height()), 60) << decoded.width() << "x" << decoded.height();
  EXPECT_EQ(cache->profileAvatar(pair.a.userId()), uploaded->toString());
}

TEST_F(AvatarsOnServer, APictureTheServerDoesNotHaveLeavesTheInitials) {
  RoomPair pair = RoomPair::accounts();
  installFor(pair.a);
  elements::AvatarImageCache* cache = elements::AvatarImageCache::ofInstalledBackend();
  ASSERT_NE(cache, nullptr);
  QSignalSpy failed(cache, &elements::AvatarImageCache::imageFailed);
  const QString missing =
      QStringLiteral("mxc://") + QUrl(q(TestHomeserver::instance().baseUrl())).host() + QStringLiteral("/gibtEsNicht");
  shown = std::make_unique<elements::AvatarImageState>();
  shown->setImageUrl(missing);
  shown->setDiameter(24);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !failed.isEmpty(); }, 60000));
  EXPECT_FALSE(shown->ready());
  EXPECT_EQ(shown->resolvedUrl(), missing);
}

}  // namespace
}  // namespace diz::testing
