// A folder packed into one zip archive: the entries (files and subfolders, named relative to the
// picked folder with "/"), links left out (to a file outside, a cycle), the refusal of an archive
// inside the folder, and the private folder left empty.

#include "shared/zip_folder.h"
#include "shared/private_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace diz::shared {
namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

quint32 read32(const QByteArray& bytes, qsizetype at) {
  quint32 value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
  return value;
}

quint16 read16(const QByteArray& bytes, qsizetype at) {
  return static_cast<quint16>(static_cast<unsigned char>(bytes.at(at)) |
                              (static_cast<unsigned char>(bytes.at(at + 1)) << 8));
}

// The archive's entries by name, each with its stored bytes, read through its central directory.
std::map<std::string, std::string> entriesOf(const QByteArray& archive) {
  std::map<std::string, std::string> entries;
  if (archive.size() < 22) return entries;
  const qsizetype end = archive.size() - 22;
  EXPECT_EQ(read32(archive, end), 0x06054b50u);
  const quint16 count = read16(archive, end + 10);
  qsizetype at = read32(archive, end + 16);
  for (quint16 i = 0; i < count; ++i) {
    EXPECT_EQ(read32(archive, at), 0x02014b50u);
    const quint32 size = read32(archive, at + 20);
    const quint16 nameSize = read16(archive, at + 28);
    const quint32 offset = read32(archive, at + 42);
    const std::string name = archive.mid(at + 46, nameSize).toStdString();
    const quint16 localName = read16(archive, offset + 26);
    entries[name] = archive.mid(offset + 30 + localName, size).toStdString();
    at += 46 + nameSize;
  }
  return entries;
}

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
    ASSERT_TRUE(QDir().mkpath(folder + s("/bilder/alt")));
    ASSERT_TRUE(QDir().mkpath(folder + s("/leer")));
    write(folder + s("/plan.txt"), "Ablauf");
    write(folder + s("/bilder/a.txt"), "Bild");
    write(folder + s("/.versteckt"), "v");
    write(base.path() + s("/geheim.txt"), "GEHEIM");
  }
  QTemporaryDir base;
  QString folder;
};

TEST_F(ZipFolderTest, FilesAndSubfoldersAreEntriesRelativeToTheFolderAndLinksAreLeftOut) {
  struct Case {
    const char* what;
    QString link;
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
    EXPECT_EQ(entriesOf(*archive), expected);
    EXPECT_FALSE(archive->contains("GEHEIM"));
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
  EXPECT_TRUE(QDir(*privateFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
  EXPECT_TRUE(QDir(QDir::tempPath()).entryList({s("*_Projekt.zip")}, QDir::Files).isEmpty());

  const QString locked = folder + s("/gesperrt.txt");
  write(locked, "x");
  ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
  if (QFile(locked).open(QIODevice::ReadOnly)) GTEST_SKIP() << "running as a user who reads every file";
  EXPECT_FALSE(zipFolderBytes(folder));
  EXPECT_TRUE(QDir(*privateFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

}  // namespace
}  // namespace diz::shared
