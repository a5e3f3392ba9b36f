// The reader of the state kept on this device: the local avatar picture while its file exists.

#include "plugins/framework/saved_state/saved_screen_state.h"
#include "backend/storage/preferences_store.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace diz::plugins {
namespace {

class SavedState : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  // The preferences as the file holds them after a fresh start.
  backend::PreferencesStore& reopened() {
    preferences = std::make_unique<backend::PreferencesStore>(dir.filePath(QStringLiteral("prefs.json")));
    return *preferences;
  }
  backend::PreferencesStore& prefs() { return preferences ? *preferences : reopened(); }

  QTemporaryDir dir;
  std::unique_ptr<backend::PreferencesStore> preferences;
};

TEST_F(SavedState, TheLocalAvatarWhileItsFileExists) {
  EXPECT_FALSE(loadLocalAvatar(prefs()));
  const QString picture = dir.filePath(QStringLiteral("avatar.png"));
  {
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("png");
  }
  prefs().setString(kLocalAvatarPathKey, picture);
  EXPECT_EQ(loadLocalAvatar(reopened()), picture);
  EXPECT_TRUE(prefs().contains(kLocalAvatarPathKey));

  ASSERT_TRUE(QFile::remove(picture));
  EXPECT_FALSE(loadLocalAvatar(prefs()));
  EXPECT_FALSE(reopened().contains(kLocalAvatarPathKey)) << "the stale path is gone from the file";
  // A folder is no picture either.
  prefs().setString(kLocalAvatarPathKey, dir.path());
  EXPECT_FALSE(loadLocalAvatar(prefs()));
  EXPECT_FALSE(prefs().contains(kLocalAvatarPathKey));
}

}  // namespace
}  // namespace diz::plugins
