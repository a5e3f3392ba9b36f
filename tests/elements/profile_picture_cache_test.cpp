// The profile pictures by user id: one look-up per user while it runs, an entry of none for a
// profile without picture that is not asked again, a failed look-up that leaves no entry and is
// tried again, the revision after every look-up and reset, a look-up under way that stores
// nothing after a reset, and the avatars that look again after a reset.

#include "elements/profile_picture_cache.h"
#include "coroutine_gate.h"
#include "elements/avatar_image_cache.h"
#include "elements/avatar_image_state.h"
#include "native_test_env.h"
#include "run_task.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>

namespace diz::elements {
namespace {

using diz::testing::CoroutineGate;

// The profiles as the test sets them; a user listed in `failing` fails, a closed gate holds.
struct Profiles {
  QStringList asked;
  std::map<QString, std::optional<QString>> avatars;
  QStringList failing;
  CoroutineGate* gate = nullptr;
};

QCoro::Task<std::optional<QString>> avatarOf(Profiles* profiles, QString userId) {
  profiles->asked.append(userId);
  if (profiles->gate) co_await profiles->gate->wait();
  if (profiles->failing.contains(userId)) throw std::runtime_error("Zeitüberschreitung");
  const auto it = profiles->avatars.find(userId);
  co_return it == profiles->avatars.end() ? std::nullopt : it->second;
}

ProfilePictureCache::AvatarLookup lookupOf(Profiles& profiles) {
  return [&profiles](QString userId) { return avatarOf(&profiles, std::move(userId)); };
}

const QString kAnna = QStringLiteral("@anna:hs");
const QString kBert = QStringLiteral("@bert:hs");

TEST(ProfilePictures, EachUserIsAskedOnceAndTheRevisionRisesAfterEveryLookUp) {
  Profiles profiles;
  profiles.avatars[kAnna] = QStringLiteral("mxc://hs/anna");
  profiles.avatars[kBert] = std::nullopt;
  ProfilePictureCache cache(lookupOf(profiles));
  QSignalSpy revisions(&cache, &ProfilePictureCache::revisionChanged);
  const struct {
    QString userId;
    std::optional<QString> avatar;
  } cases[] = {{kAnna, QStringLiteral("mxc://hs/anna")}, {kBert, std::nullopt}};
  int revision = 0;
  for (const auto& c : cases) {
    EXPECT_FALSE(cache.contains(c.userId));
    diz::testing::runTask(cache.fetch(c.userId));
    EXPECT_TRUE(cache.contains(c.userId)) << c.userId.toStdString();
    EXPECT_EQ(cache.lookup(c.userId), c.avatar) << c.userId.toStdString();
    EXPECT_EQ(cache.revision(), ++revision);
    // Known: not asked again, the revision stays.
    diz::testing::runTask(cache.fetch(c.userId));
    EXPECT_EQ(cache.revision(), revision);
  }
  EXPECT_EQ(profiles.asked, (QStringList{kAnna, kBert}));
  EXPECT_EQ(revisions.count(), 2);
  // An empty id asks nothing.
  diz::testing::runTask(cache.fetch(QString()));
  EXPECT_EQ(profiles.asked.size(), 2);
  EXPECT_EQ(cache.revision(), 2);
}

TEST(ProfilePictures, TwoFetchesWhileTheFirstRunsMakeOneRequest) {
  CoroutineGate gate;
  Profiles profiles;
  profiles.gate = &gate;
  profiles.avatars[kAnna] = QStringLiteral("mxc://hs/anna");
  ProfilePictureCache cache(lookupOf(profiles));
  diz::testing::StartedTask<void> first(cache.fetch(kAnna));
  ASSERT_TRUE(gate.isWaiting());
  EXPECT_TRUE(cache.inFlight(kAnna));
  diz::testing::runTask(cache.fetch(kAnna));
  EXPECT_EQ(profiles.asked.size(), 1);
  EXPECT_EQ(cache.revision(), 0);
  gate.open();
  ASSERT_TRUE(first.finish());
  EXPECT_FALSE(cache.inFlight(kAnna));
  EXPECT_EQ(cache.lookup(kAnna), QStringLiteral("mxc://hs/anna"));
  EXPECT_EQ(cache.revision(), 1);
}

TEST(ProfilePictures, AFailedLookUpIsLoggedStoresNothingAndIsTriedAgain) {
  Profiles profiles;
  profiles.failing = {kAnna};
  ProfilePictureCache cache(lookupOf(profiles));
  backend::testing::DevLogCapture log;
  diz::testing::runTask(cache.fetch(kAnna));
  EXPECT_FALSE(cache.contains(kAnna));
  EXPECT_FALSE(cache.inFlight(kAnna));
  EXPECT_EQ(cache.revision(), 1) << "a failed look-up raises the revision too";
  EXPECT_TRUE(log.lines().contains(QStringLiteral("[Profilbild] @anna:hs nicht abrufbar: Zeitüberschreitung")))
      << log.lines().join(u'|').toStdString();

  profiles.failing.clear();
  profiles.avatars[kAnna] = QStringLiteral("mxc://hs/anna");
  diz::testing::runTask(cache.fetch(kAnna));
  EXPECT_EQ(profiles.asked.size(), 2);
  EXPECT_EQ(cache.lookup(kAnna), QStringLiteral("mxc://hs/anna"));
}

TEST(ProfilePictures, AResetEmptiesTheCacheAndALookUpUnderWayStoresNothing) {
  CoroutineGate gate;
  Profiles profiles;
  profiles.avatars[kAnna] = QStringLiteral("mxc://hs/anna");
  profiles.avatars[kBert] = QStringLiteral("mxc://hs/bert");
  ProfilePictureCache cache(lookupOf(profiles));
  diz::testing::runTask(cache.fetch(kAnna));
  profiles.gate = &gate;
  diz::testing::StartedTask<void> underWay(cache.fetch(kBert));
  ASSERT_TRUE(gate.isWaiting());

  cache.reset();
  EXPECT_FALSE(cache.contains(kAnna));
  EXPECT_FALSE(cache.inFlight(kBert));
  EXPECT_EQ(cache.revision(), 2);
  EXPECT_EQ(cache.resets(), 1);
  gate.open();
  ASSERT_TRUE(underWay.finish());
  EXPECT_FALSE(cache.contains(kBert)) << "the answer belongs to before the reset";
  EXPECT_EQ(cache.revision(), 2);
}

// An avatar that knows only a user id loads what the cache answers, and after a reset (the
// sign-out) asks again.
TEST(ProfilePictures, AnAvatarThatKnowsOnlyTheIdLooksAgainAfterAReset) {
  Profiles profiles;
  profiles.avatars[kAnna] = QStringLiteral("mxc://hs/anna");
  AvatarImageCache::Sources sources;
  sources.profileAvatar = lookupOf(profiles);
  AvatarImageCache images(std::move(sources));
  AvatarImageState avatar;
  avatar.setCache(&images);
  avatar.setUserId(kAnna);
  avatar.setDiameter(24);
  avatar.loadThumbnail();
  EXPECT_EQ(avatar.resolvedUrl(), QStringLiteral("mxc://hs/anna"));
  EXPECT_EQ(profiles.asked.size(), 1);

  profiles.avatars[kAnna] = QStringLiteral("mxc://hs/anna-neu");
  images.pictures().reset();
  EXPECT_EQ(profiles.asked.size(), 2) << "the avatar asked again after the reset";
  EXPECT_EQ(avatar.resolvedUrl(), QStringLiteral("mxc://hs/anna-neu"));
}

}  // namespace
}  // namespace diz::elements
