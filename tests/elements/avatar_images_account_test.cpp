// The avatar pictures of a signed-in account on the scriptable double: the profile picture read
// on the account's session, the thumbnail fetched through its mirror at twice the diameter,
// one cache per account that goes at sign-out, and nothing loaded without a mirror.

#include "account_road.h"

#include "elements/avatar_image_cache.h"
#include "elements/avatar_image_state.h"
#include "png_bytes.h"

#include "backend/composition/diz_backend.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::bridge::testing::encodeAll;
using diz::bridge::testing::hex;
using diz::elements::AvatarImageCache;
using diz::elements::AvatarImageState;

namespace {

QByteArray png() { return diz::elements::testing::pngOf(QSize(40, 40), Qt::darkCyan); }

class AccountAvatars : public AccountRoad {
 protected:
  void TearDown() override {
    shown.reset();
    DizBackend::uninstall();
    AccountRoad::TearDown();
  }
  void install() { DizBackend::install(std::make_unique<DizBackend>(m_graph)); }
  // A user's avatar as a row shows it: no URL of its own, the user id, this diameter.
  AvatarImageState& avatarOf(const QString& userId, qreal diameter) {
    shown = std::make_unique<AvatarImageState>();
    shown->setUserId(userId);
    shown->setDiameter(diameter);
    return *shown;
  }

  std::unique_ptr<AvatarImageState> shown;
};

TEST_F(AccountAvatars, AUsersPictureComesFromTheProfileAndTheMirrorsThumbnail) {
  signIn();
  openAccountMirror();
  install();
  theDouble().script(9, hex("00") + encodeAll(diz::bridge::ProfileRecord{s("Bert"), s("mxc://hs/bert")}));
  theDouble().script(55, hex("00") + encodeAll(png()));

  AvatarImageState& avatar = avatarOf(s("@bert:hs"), 28);
  ASSERT_TRUE(QTest::qWaitFor([&] { return avatar.ready(); }, 10000));

  EXPECT_EQ(avatar.resolvedUrl(), s("mxc://hs/bert"));
  ASSERT_EQ(callsOf(9).size(), 1);
  EXPECT_EQ(textAfterHandle(callsOf(9).first()), s("@bert:hs"));
  ASSERT_EQ(callsOf(55).size(), 1);
  const auto [source, thumbnail, width, height] = argsAfterHandle<QString, bool, qint32, qint32>(callsOf(55).first());
  EXPECT_EQ(source, s(R"({"url":"mxc://hs/bert"})"));
  EXPECT_TRUE(thumbnail);
  EXPECT_EQ(width, 56);
  EXPECT_EQ(height, 56);

  // The same account's next avatar of him asks nothing again.
  AvatarImageState& again = avatarOf(s("@bert:hs"), 28);
  EXPECT_TRUE(again.ready());
  EXPECT_EQ(callsOf(9).size(), 1);
  EXPECT_EQ(callsOf(55).size(), 1);
}

TEST_F(AccountAvatars, TheAccountKeepsOneCacheUntilItEnds) {
  signIn();
  openAccountMirror();
  install();
  AvatarImageCache* made = AvatarImageCache::ofInstalledBackend();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made, &AvatarImageCache::of(*m_graph));
  EXPECT_EQ(m_graph->kept<AvatarImageCache>(), made);

  AvatarImageCache::endFor(*m_graph);
  EXPECT_EQ(m_graph->kept<AvatarImageCache>(), nullptr);

  DizBackend::uninstall();
  EXPECT_EQ(AvatarImageCache::ofInstalledBackend(), nullptr);
}

TEST_F(AccountAvatars, APictureOnItsWayWhenTheAccountEndsIsDropped) {
  signIn();
  const diz::bridge::DizSpiegel handle = openAccountMirror();
  install();
  theDouble().script(9, hex("00") + encodeAll(diz::bridge::ProfileRecord{s("Bert"), s("mxc://hs/bert")}));
  theDouble().script(55, hex("00") + encodeAll(png()));
  theDouble().setHold(1);
  AvatarImageState& avatar = avatarOf(s("@bert:hs"), 28);
  ASSERT_TRUE(holdAt(55));

  AvatarImageCache::endFor(*m_graph);
  // The thumbnail's answer reaches no cache and asks nothing more.
  EXPECT_EQ(releaseAndCountCallsMeanwhile(handle), 0);
  EXPECT_FALSE(avatar.ready());
  // The next look at the account makes a new cache, which knows nothing of the old one's.
  AvatarImageCache& fresh = AvatarImageCache::of(*m_graph);
  EXPECT_EQ(fresh.cachedCount(), 0);
  EXPECT_EQ(fresh.profileAvatar(s("@bert:hs")), std::nullopt);
}

TEST_F(AccountAvatars, WithoutAMirrorTheInitialsStay) {
  signIn();
  install();
  theDouble().script(9, hex("00") + encodeAll(diz::bridge::ProfileRecord{s("Bert"), s("mxc://hs/bert")}));
  AvatarImageCache& cache = AvatarImageCache::of(*m_graph);
  QSignalSpy failed(&cache, &AvatarImageCache::imageFailed);
  AvatarImageState& avatar = avatarOf(s("@bert:hs"), 28);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !failed.isEmpty(); }, 10000));
  EXPECT_FALSE(avatar.ready());
  EXPECT_EQ(avatar.resolvedUrl(), s("mxc://hs/bert"));
  EXPECT_EQ(callCountOf(55), 0);
}

}  // namespace
