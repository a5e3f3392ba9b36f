// Saving a picture into the pictures folder: never over a file that is there; the type the
// clipboard offers is the one the bytes have.

#include "chat/view/messages/image_saving.h"
#include "test_text.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace diz::chatview;
using diz::backend::DizMessage;
using diz::backend::MessageMedia;

namespace {

// Real encoder output held in memory, so the type checks below get bytes whose content shows their
// format.
QByteArray encoded(const char* format) {
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// A file that cannot be opened reads as empty; the contents expected below are non-empty, so a
// missing file still fails the comparison.
QByteArray contentOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ImageSaving, ANameThatIsTakenGetsANumberAndNoFileIsOverwritten) {
  QTemporaryDir home;
  // Neither folder level exists yet, so the first save has to create both.
  const QString folder = home.filePath(s("Bilder/neu"));
  // The order of the rows matters, as each save meets the files left by the earlier ones: the
  // third foto.jpg finds the plain name and (2) taken and becomes (3). The number goes before the
  // whole .tar.gz, or at the end of a name without a dot.
  const struct {
    const char* name;
    const char* bytes;
    const char* written;
  } saves[] = {
      {"foto.jpg", "eins", "foto.jpg"},
      {"foto.jpg", "zwei", "foto (2).jpg"},
      {"foto.jpg", "drei", "foto (3).jpg"},
      {"archiv.tar.gz", "vier", "archiv.tar.gz"},
      {"archiv.tar.gz", "fünf", "archiv (2).tar.gz"},
      {"ohne", "sechs", "ohne"},
      {"ohne", "sieben", "ohne (2)"},
  };
  for (const auto& save : saves) {
    const std::optional<QString> path = saveImageInto(folder, s(save.name), QByteArray(save.bytes));
    ASSERT_TRUE(path.has_value()) << save.name;
    EXPECT_EQ(QFileInfo(*path).fileName(), s(save.written));
    EXPECT_EQ(contentOf(*path), QByteArray(save.bytes));
  }
  // The loop reads a file only right after its own save; this catches a later save that wrote over
  // the first.
  EXPECT_EQ(contentOf(QDir(folder).filePath(s("foto.jpg"))), QByteArray("eins")) << "the first stays as it was";
  EXPECT_FALSE(saveImageInto(QString(), s("x.png"), "x")) << "no folder, nothing written";
}

// The bytes decide first, then the type the message claims, then the generic binary type: JPEG
// bytes claimed as image/png give image/jpeg.
TEST(ImageSaving, TheClipboardTypeIsTheOneTheBytesHave) {
  DizMessage claimsPng;
  claimsPng.media = MessageMedia{};
  claimsPng.media->mimeType = s("image/png");
  DizMessage untyped;
  EXPECT_EQ(imageMimeType(claimsPng, encoded("JPEG")), s("image/jpeg"));
  EXPECT_EQ(imageMimeType(untyped, encoded("PNG")), s("image/png"));
  EXPECT_EQ(imageMimeType(claimsPng, QByteArray("kein Bild")), s("image/png")) << "the bytes tell nothing";
  EXPECT_EQ(imageMimeType(untyped, QByteArray("kein Bild")), s("application/octet-stream"));
}

}  // namespace
