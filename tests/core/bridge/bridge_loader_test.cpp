// Where the library is found, the content-hash check and the start rules. Each case runs in its
// own process (see CMakeLists.txt): a library stays loaded once a process has opened it.

#include "bridge/loaded_library.h"
#include "bridge/native_lib.h"
#include "bridge/native_status_line.h"
#include "bridge/operations.h"
#include "double_fixture.h"
#include "failure_text.h"
#include "run_task.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace diz::bridge;
using namespace diz::bridge::testing;
using diz::testing::failureText;

namespace {

// Checks which library file a NativeLib picks and when a start is refused. The fixture moves each
// case into an empty temporary working directory and clears DIZ_NATIVE_DIR, so a case sees only
// the copies it places itself and the library next to the executable. Cases about the search call
// start() without arguments and compare the recorded description; the others pass an opened
// library as an override. The double is loaded from the same file, so a case can change the
// content hash the bridge will read.
const QString kDoublePath = QStringLiteral(DIZ_DOUBLE_PATH);

// A working directory of its own for one case, restored afterwards.
class Loader : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    m_previous = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    // A value inherited from the environment would take precedence over the directories under
    // test.
    qunsetenv("DIZ_NATIVE_DIR");
  }
  // Leaves the temporary directory before the fixture's members are destroyed, which removes it.
  void TearDown() override { QDir::setCurrent(m_previous); }

  // Returns the absolute path, the form in which the library description names it. QFile::copy
  // does not overwrite, so a case can fill each directory only once.
  QString placeDoubleIn(const QString& relativeDir) {
    QDir(m_dir.path()).mkpath(relativeDir);
    QString target = QDir(m_dir.path()).filePath(relativeDir + QStringLiteral("/libdiz_matrix.so"));
    EXPECT_TRUE(QFile::copy(kDoublePath, target));
    return target;
  }
  QString dir() const { return m_dir.path(); }

 private:
  QTemporaryDir m_dir;
  QString m_previous;
};

// Tells the double from the real library by a scripting symbol that the double exports. The
// library must be started, since operations() throws a StateError otherwise.
bool isTheDouble(NativeLib& lib) {
  try {
    lib.operations().library().lookup("diz_double_reset");
    return true;
  } catch (const diz::ArgumentError&) {
    return false;
  }
}

TEST_F(Loader, TheDevelopmentDirectoryIsPreferred) {
  if (!LibrarySearch::developmentBuild()) GTEST_SKIP() << "configured without VYNORA_DEVELOPMENT_BUILD";
  const QString placed = placeDoubleIn(QStringLiteral("native/target/release"));
  NativeLib lib;
  diz::testing::runTask(lib.start());
  EXPECT_EQ(lib.libraryDescription(), QStringLiteral("by open(%1)").arg(placed));
  EXPECT_TRUE(isTheDouble(lib));
}

TEST_F(Loader, TheDirectoryOverrideComesFirst) {
  // Both places hold a copy, so the description proves precedence and not just that the override
  // works.
  placeDoubleIn(QStringLiteral("native/target/release"));
  const QString elsewhere = placeDoubleIn(QStringLiteral("elsewhere"));
  qputenv("DIZ_NATIVE_DIR", QDir(dir()).filePath(QStringLiteral("elsewhere")).toUtf8());
  NativeLib lib;
  diz::testing::runTask(lib.start());
  EXPECT_EQ(lib.libraryDescription(), QStringLiteral("by open(%1)").arg(elsewhere));
}

TEST_F(Loader, WithoutDevelopmentCopyTheLibraryNextToTheExecutableIsLoaded) {
  NativeLib lib;
  diz::testing::runTask(lib.start());
  const QString nextToUs = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libdiz_matrix.so"));
  // A development build looks here first and records the miss in the description; other builds do
  // not mention this path.
  const QString tried = QDir(dir()).filePath(QStringLiteral("native/target/release/libdiz_matrix.so"));
  const QString expected =
      LibrarySearch::developmentBuild()
          ? QStringLiteral("by open(%1)(after trying %2 but it does not exist)").arg(nextToUs, tried)
          : QStringLiteral("by open(%1)").arg(nextToUs);
  EXPECT_EQ(lib.libraryDescription(), expected);
  EXPECT_FALSE(isTheDouble(lib)) << "the real library next to the test binary was loaded";
}

TEST_F(Loader, AMissingFileFailsWithTheLoadersError) {
  NativeLib lib;
  EXPECT_THROW(LoadedLibrary::open(QDir(dir()).filePath(QStringLiteral("nothing/libdiz_matrix.so")),
                                   QStringLiteral("by open(nothing)")),
               diz::DizError);
  EXPECT_FALSE(lib.isStarted());
}

TEST_F(Loader, AHashMismatchLeavesTheStateEmptyAndALaterStartMaySucceed) {
  NativeDouble d(kDoublePath);
  d.setContentHash(12345);
  NativeLib lib;
  NativeLibOverrides o;
  o.library = LoadedLibrary::open(kDoublePath, QStringLiteral("by open(double)"));
  // The message must name both hashes, the one the client was built for and the one the library
  // reported.
  const QString text = failureText<diz::StateError>(lib.start(o));
  EXPECT_TRUE(text.contains(QString::number(diz::iface::kContentHash))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("12345"))) << text.toStdString();
  EXPECT_FALSE(lib.isStarted());
  EXPECT_THROW(lib.operations(), diz::StateError);

  // The same NativeLib and the same opened library are used again: the refused start must have
  // left nothing behind that blocks this one.
  d.setContentHash(diz::iface::kContentHash);
  diz::testing::runTask(lib.start(o));
  EXPECT_TRUE(lib.isStarted());
}

TEST_F(Loader, ASecondStartIsRefusedAndChangesNothing) {
  NativeLib lib;
  NativeLibOverrides o;
  o.library = LoadedLibrary::open(kDoublePath, QStringLiteral("by open(first)"));
  diz::testing::runTask(lib.start(o));
  // Both overrides are the same file and differ only in their description, which is how the check
  // below sees that the first one stayed.
  o.library = LoadedLibrary::open(kDoublePath, QStringLiteral("by open(second)"));
  EXPECT_TRUE(failureText<diz::StateError>(lib.start(o)).contains(QStringLiteral("twice")));
  EXPECT_EQ(lib.libraryDescription(), QStringLiteral("by open(first)"));
}

TEST_F(Loader, AMissingEntryPointNamesTheSymbolAndTheLibrary) {
  NativeLib lib;
  NativeLibOverrides o;
  // This library lacks the content hash function, so start() fails at that lookup, before there is
  // a hash to compare.
  o.library = LoadedLibrary::open(QStringLiteral(DIZ_NOHASH_PATH), QStringLiteral("by open(nohash)"));
  const QString text = failureText<diz::ArgumentError>(lib.start(o));
  EXPECT_TRUE(text.startsWith(QStringLiteral("Failed to lookup symbol 'diz_matrix_content_hash'")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("not loaded correctly")));
  EXPECT_TRUE(text.contains(QStringLiteral("by open(nohash)")));
  EXPECT_FALSE(lib.isStarted());
}

TEST_F(Loader, AnOperationBeforeAnyStartFailsBeforeAnythingIsEncoded) {
  NativeDouble d(kDoublePath);
  d.reset();
  // The status line has its initial text only while the process has not tried a start, so this has
  // to come first.
  EXPECT_EQ(NativeStatusLine::instance().text(), QStringLiteral("noch nichts versucht"));
  try {
    diz::testing::runTask(
        migrationStep(QStringLiteral("/s"), std::nullopt, QStringLiteral("@u"), QString(), QString()));
    ADD_FAILURE() << "the call succeeded";
  } catch (const diz::StateError& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("not been initialised"))) << e.message().toStdString();
  }
  // The empty handle could not be encoded either, and on a started library that ends in a
  // NativePanic. Getting a StateError shows that the start check comes before encoding.
  EXPECT_THROW(nativeUploadProgress(DizSpiegel(), QStringLiteral("u")), diz::StateError);
  EXPECT_EQ(d.callCount(), 0);
}

}  // namespace
