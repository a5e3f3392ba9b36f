// The search of a build without the development option, as an installed app runs it: a
// library planted under the working directory is never opened, so its code never runs.

#include "base/diz_error.h"
#include "bridge/loaded_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace diz::bridge;

namespace {

// Runs the library search without the development option and checks that it takes the copy next to
// the executable and ignores one below the working directory. The first case goes through the
// default search with a planted library that leaves a marker file if its code runs; the second
// hands over a search whose folders hold nothing and reads the error.
TEST(InstalledLoader, APlantedLibraryUnderTheWorkingDirectoryIsNeverLoaded) {
  ASSERT_FALSE(LibrarySearch::developmentBuild());
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString previous = QDir::currentPath();
  QDir::setCurrent(dir.path());
  qunsetenv("DIZ_NATIVE_DIR");
  QDir(dir.path()).mkpath(QStringLiteral("native/target/release"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(DIZ_PLANTED_PATH),
                          dir.filePath(QStringLiteral("native/target/release/libdiz_matrix.so"))));
  const QString marker = dir.filePath(QStringLiteral("marker"));
  qputenv("DIZ_PLANTED_MARKER", marker.toUtf8());

  // The search must run while the working directory is still the planted one, otherwise there
  // would be nothing to ignore.
  const auto library = LoadedLibrary::openDefault();
  QDir::setCurrent(previous);

  EXPECT_FALSE(QFileInfo::exists(marker)) << "the planted library's code ran";
  const QString nextToUs = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libdiz_matrix.so"));
  EXPECT_EQ(library->fileName(), nextToUs);
  EXPECT_EQ(library->description(), QStringLiteral("by open(%1)").arg(nextToUs));
  EXPECT_FALSE(library->description().contains(dir.path()));
}

TEST(InstalledLoader, WithoutAnyCopyTheErrorNamesEveryFolderTried) {
  LibrarySearch search;
  QTemporaryDir empty;
  // Neither folder is ever created, so both attempts must fail and both paths must appear in the
  // message.
  search.executableDir = empty.filePath(QStringLiteral("bin"));
  search.installDir = empty.filePath(QStringLiteral("lib/vynora"));
  try {
    LoadedLibrary::openFrom(search);
    ADD_FAILURE() << "a library was opened";
  } catch (const diz::DizError& e) {
    EXPECT_TRUE(e.message().contains(search.executableDir)) << e.message().toStdString();
    EXPECT_TRUE(e.message().contains(search.installDir)) << e.message().toStdString();
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Must exist before the tests run, because applicationDirPath() depends on it.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
