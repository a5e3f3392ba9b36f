// A folder packed into one zip archive: the entries (files and subfolders, named relative to the
// picked folder with "/"), links left out (to a file outside, a cycle), the refusal of an archive
// inside the folder, and the private folder left empty.

#include "shared/zip_folder.h"
#include "shared/private_folder.h"
#include "zip_entries.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace diz::shared {
namespace {

// Packs a small folder tree with zipFolder and zipFolderBytes and checks the archive's entries,
// the refused targets and what remains on disk. The fixture builds the tree anew for each test in
// its own temporary directory, and the tests then add links, targets or a locked file to it.
// zipEntriesOf turns the archive bytes back into names and contents for the comparison.
QString s(const char* text) { return QString::fromUtf8(text); }

using testing::zipEntriesOf;

// A failed assertion leaves only this helper, not the calling test. The file is closed, and so
// flushed, on return, before any packing starts.
void write(const QString& path, const QByteArray& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}

class ZipFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(base.isValid());
    folder = base.path() + s("/Projekt");
    // alt and leer stay empty, so they can reach the archive only as folder entries of their own.
    ASSERT_TRUE(QDir().mkpath(folder + s("/bilder/alt")));
    ASSERT_TRUE(QDir().mkpath(folder + s("/leer")));
    write(folder + s("/plan.txt"), "Ablauf");
    write(folder + s("/bilder/a.txt"), "Bild");
    write(folder + s("/.versteckt"), "v");
    // Lies beside the folder, so only a link can lead to it.
    write(base.path() + s("/geheim.txt"), "GEHEIM");
  }
  QTemporaryDir base;
  QString folder;
};

TEST_F(ZipFolderTest, FilesAndSubfoldersAreEntriesRelativeToTheFolderAndLinksAreLeftOut) {
  struct Case {
    const char* what;
    QString link;
    // Relative to the directory that holds the link: from bilder, "../../geheim.txt" climbs past
    // Projekt and ends in base.
    QString target;
  };
  const Case cases[] = {
      {"no link", {}, {}},
      {"a link to a file outside", s("/bilder/geheim.txt"), s("../../geheim.txt")},
      {"a link to the folder outside", s("/draussen"), s("..")},
      {"a link cycle", s("/bilder/alt/zurueck"), s("../..")},
      {"a dangling link", s("/fehlt.txt"), s("nirgends.txt")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.link.isEmpty()) ASSERT_TRUE(QFile::link(c.target, folder + c.link));
    const std::optional<QByteArray> archive = zipFolderBytes(folder);
    ASSERT_TRUE(archive);
    const std::map<std::string, std::string> expected{{".versteckt", "v"}, {"bilder/", ""}, {"bilder/a.txt", "Bild"},
                                                      {"bilder/alt/", ""}, {"leer/", ""},   {"plan.txt", "Ablauf"}};
    EXPECT_EQ(zipEntriesOf(*archive), expected);
    EXPECT_FALSE(archive->contains("GEHEIM"));
    // Deletes the link, not its target, so the next case starts from the plain tree.
    if (!c.link.isEmpty()) ASSERT_TRUE(QFile::remove(folder + c.link));
  }
}

TEST_F(ZipFolderTest, AnArchiveInsideThePickedFolderIsRefused) {
  const QStringList inside{folder + s("/Projekt.zip"), folder + s("/bilder/Projekt.zip"),
                           folder + s("/../Projekt/x.zip")};
  for (const QString& path : inside) {
    EXPECT_FALSE(zipFolder(folder, path)) << path.toStdString();
    EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
  }
  // Through a link to the folder as well.
  ASSERT_TRUE(QFile::link(folder, base.path() + s("/verweis")));
  EXPECT_FALSE(zipFolder(folder, base.path() + s("/verweis/x.zip")));
  // Below base the two paths differ, verweis against Projekt, so only the resolved paths show that
  // the archive would lie inside.
  EXPECT_FALSE(zipFolder(base.path() + s("/verweis"), folder + s("/x.zip")));
  // Beside it is fine; a missing folder is not.
  EXPECT_TRUE(zipFolder(folder, base.path() + s("/Projekt.zip")));
  EXPECT_TRUE(QFile::exists(base.path() + s("/Projekt.zip")));
  EXPECT_FALSE(zipFolder(base.path() + s("/fehlt"), base.path() + s("/fehlt.zip")));
  EXPECT_FALSE(zipFolderBytes(base.path() + s("/fehlt")));
}

TEST_F(ZipFolderTest, NothingIsLeftInThePrivateFolderAndAnUnreadableFileFails) {
  ASSERT_TRUE(zipFolderBytes(folder));
  const std::optional<QString> privateFolder = runFolder(s("zip"));
  ASSERT_TRUE(privateFolder);
  // Without Hidden a leftover dot file would go unseen; without NoDotAndDotDot the list would
  // never be empty.
  EXPECT_TRUE(QDir(*privateFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
  EXPECT_TRUE(QDir(QDir::tempPath()).entryList({s("*_Projekt.zip")}, QDir::Files).isEmpty());

  const QString locked = folder + s("/gesperrt.txt");
  write(locked, "x");
  ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
  // Root can open a file without any permission bits, so the failure below could not be provoked
  // there.
  if (QFile(locked).open(QIODevice::ReadOnly)) GTEST_SKIP() << "running as a user who reads every file";
  // Unlike a link, an unreadable file is not left out: the whole call gives no archive.
  EXPECT_FALSE(zipFolderBytes(folder));
  EXPECT_TRUE(QDir(*privateFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

}  // namespace
}  // namespace diz::shared
