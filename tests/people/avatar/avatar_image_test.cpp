// The image rules of picking and cropping: the scale-down of a picked image, the crop square
// over it, the cropped picture's encoding and type, and its temporary copy.

#include "people/avatar/avatar_image.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace diz::avatar {
namespace {

// Checks the picture functions one by one, mostly with tables of inputs and expected results and
// without a window. They cover the path a picked picture takes: reading and scaling it down,
// placing the crop square, cutting and encoding that square, naming its type from the bytes and
// writing the copy. Where a function can fail, its way of saying so is checked too: a null image,
// an empty optional or an empty path.
QImage filled(int width, int height, QImage::Format format = QImage::Format_RGB32) {
  QImage image(width, height, format);
  image.fill(Qt::darkCyan);
  return image;
}

// Gives a null image when the bytes do not decode, which the size checks then catch.
QImage decoded(const QByteArray& bytes) {
  QImage image;
  image.loadFromData(bytes);
  return image;
}

// The longer side is brought to 1024 and the shape kept: 1024 × 4096 is divided by 4 and gives 256
// × 1024. Exactly 1024 stays as it is, and nothing is enlarged.
TEST(PickedImageScale, LargeImagesFitTheSquareAndSmallOnesStay) {
  const struct {
    QSize in;
    QSize out;
  } cases[] = {
      {{2048, 1024}, {1024, 512}},
      {{1024, 4096}, {256, 1024}},
      {{3000, 3000}, {1024, 1024}},
      {{2048, 10}, {1024, 5}},
      {{1024, 1024}, {1024, 1024}},
      {{640, 480}, {640, 480}},
      {{1, 1}, {1, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(scaledForPicking(filled(c.in.width(), c.in.height())).size(), c.out)
        << c.in.width() << "x" << c.in.height();
  }
}

TEST(PickedImageScale, AFileIsReadAndScaledAndAnythingElseGivesNoImage) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString picture = dir.filePath(QStringLiteral("wide.png"));
  ASSERT_TRUE(filled(2048, 1024).save(picture));
  EXPECT_EQ(readPickedImage(picture).size(), QSize(1024, 512));

  // The name says PNG but the content is text, so the ending alone does not make a picture.
  const QString text = dir.filePath(QStringLiteral("note.png"));
  QFile file(text);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a picture");
  // Closing writes the buffered text out before the file is read below.
  file.close();
  EXPECT_TRUE(readPickedImage(text).isNull());
  EXPECT_TRUE(readPickedImage(dir.filePath(QStringLiteral("missing.jpg"))).isNull());
}

// Four bytes are enough for PNG; three of them, another order or small letters are not. Whatever
// is no PNG counts as JPEG, even no bytes at all.
TEST(CroppedImageType, ThePngSignatureDecides) {
  const struct {
    QByteArray bytes;
    const char* type;
  } cases[] = {
      {QByteArray(), "image/jpeg"},
      {QByteArray("\x89PN", 3), "image/jpeg"},
      {QByteArray("\x89PNG", 4), "image/png"},
      {QByteArray("\x89PNG\r\n\x1a\n", 8), "image/png"},
      {QByteArray("\xFF\xD8\xFF\xE0", 4), "image/jpeg"},
      {QByteArray("PNG\x89", 4), "image/jpeg"},
      {QByteArray("\x89png", 4), "image/jpeg"},
  };
  for (const auto& c : cases) {
    // Shown as hex, since most of these bytes cannot be printed.
    EXPECT_EQ(imageMimeType(c.bytes), QString::fromLatin1(c.type)) << c.bytes.toHex().toStdString();
  }
}

TEST(TemporaryCopy, ItsNameCarriesTheTimeAndTheType) {
  EXPECT_EQ(temporaryCopyPath(QStringLiteral("/tmp/app"), 1765000000123, kPngType),
            QStringLiteral("/tmp/app/avatar_crop_1765000000123.png"));
  // The number goes in as it is, without padding: 7 gives "avatar_crop_7.jpg".
  EXPECT_EQ(temporaryCopyPath(QStringLiteral("/tmp/app"), 7, kJpegType), QStringLiteral("/tmp/app/avatar_crop_7.jpg"));
}

TEST(TemporaryCopy, IsWrittenOrAnsweredWithAnEmptyPath) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The length is given by hand: four bytes of signature and nine of text. Writing does not ask
  // whether a real picture follows.
  const QByteArray bytes("\x89PNG and more", 13);
  const QString path = writeTemporaryCopy(dir.path(), 42, bytes, kPngType);
  EXPECT_EQ(path, dir.path() + QStringLiteral("/avatar_crop_42.png"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), bytes);

  // A folder that is not there, and a "folder" that is a file.
  EXPECT_EQ(writeTemporaryCopy(dir.filePath(QStringLiteral("gone")), 43, bytes, kJpegType), QString());
  // Here path is the file written above, so no file can be created beneath it.
  EXPECT_EQ(writeTemporaryCopy(path, 44, bytes, kJpegType), QString());
  // The two failed tries left nothing behind.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("avatar_crop_42.png")});
}

// The side is the shorter image side divided by the zoom, and the square lies around the centre,
// moved inside where it would stick out. With 1000 × 999 at zoom 3 the side is 333; x = 500.2 -
// 166.5 = 333.7 becomes 334, and y = 499.6 - 166.5 = 333.1 becomes 333. At zoom 100 a side of 64
// comes out, 512 / 8, so the zoom ends at 8.
TEST(CropRectangle, FramePositionAndZoomGiveTheCoveredPixelsInsideTheImage) {
  const struct {
    const char* what;
    QSize image;
    QPointF centre;
    double zoom;
    QRect expected;
  } cases[] = {
      {"landscape, centred", {1024, 512}, {512, 256}, 1, {256, 0, 512, 512}},
      {"portrait, centred", {512, 1024}, {256, 512}, 1, {0, 256, 512, 512}},
      {"square at zoom 1 is the whole image", {800, 800}, {400, 400}, 1, {0, 0, 800, 800}},
      {"zoom 2 halves the side", {1024, 512}, {512, 256}, 2, {384, 128, 256, 256}},
      {"zoom 4 off centre", {1024, 512}, {200, 100}, 4, {136, 36, 128, 128}},
      {"left edge", {1024, 512}, {0, 256}, 1, {0, 0, 512, 512}},
      {"beyond the right edge", {1024, 512}, {5000, 256}, 1, {512, 0, 512, 512}},
      {"beyond the top left at zoom 2", {1024, 512}, {-100, -100}, 2, {0, 0, 256, 256}},
      {"beyond the bottom right at zoom 2", {1024, 512}, {2000, 2000}, 2, {768, 256, 256, 256}},
      {"zoom below 1 counts as 1", {1024, 512}, {512, 256}, 0.25, {256, 0, 512, 512}},
      {"zoom above the most counts as the most", {1024, 512}, {512, 256}, 100, {480, 224, 64, 64}},
      {"the side and the start are rounded", {1000, 999}, {500.2, 499.6}, 3, {334, 333, 333, 333}},
      {"a tiny image keeps a pixel", {3, 2}, {1, 1}, 8, {1, 1, 1, 1}},
      {"an empty image has nothing", {0, 0}, {0, 0}, 1, {}},
  };
  for (const auto& c : cases) {
    const QRect rect = cropRectangle(c.image, c.centre, c.zoom);
    EXPECT_EQ(rect, c.expected) << c.what << ": got " << rect.x() << "," << rect.y() << " " << rect.width() << "x"
                                << rect.height();
    // An empty image has no pixels that could contain a square, so these two rules are checked for
    // the others.
    if (!c.image.isEmpty()) {
      // Holds apart from the expected numbers: a rectangle reaching outside the image would take
      // in pixels that do not exist.
      EXPECT_TRUE(QRect(QPoint(0, 0), c.image).contains(rect)) << c.what;
      EXPECT_EQ(rect.width(), rect.height()) << c.what;
    }
  }
}

TEST(CropImage, TheRectangleIsScaledToTheOutputSideAndEncodedByItsAlpha) {
  // Left half red, right half blue: the crop of the right half is blue throughout.
  QImage halves(400, 200, QImage::Format_RGB32);
  halves.fill(Qt::red);
  for (int y = 0; y < 200; ++y) {
    for (int x = 200; x < 400; ++x) halves.setPixel(x, y, qRgb(0, 0, 255));
  }
  // The rectangle starts exactly at the colour border, so a shift to the left would bring red in.
  const std::optional<QByteArray> jpeg = cropImage(halves, QRect(200, 0, 200, 200));
  ASSERT_TRUE(jpeg);
  EXPECT_EQ(imageMimeType(*jpeg), kJpegType);
  EXPECT_TRUE(jpeg->startsWith(QByteArray("\xFF\xD8", 2)));
  const QImage blue = decoded(*jpeg);
  // Asserted before the pixels are read, as they are looked up by this size.
  ASSERT_EQ(blue.size(), QSize(kCroppedSide, kCroppedSide));
  // JPEG does not keep colours exactly, hence bounds.
  EXPECT_GT(qBlue(blue.pixel(kCroppedSide / 2, kCroppedSide / 2)), 200);
  EXPECT_LT(qRed(blue.pixel(kCroppedSide / 2, kCroppedSide / 2)), 60);

  // A format with an alpha channel, which makes the crop a PNG; JPEG could not keep the
  // transparency.
  QImage clear(300, 300, QImage::Format_ARGB32);
  clear.fill(Qt::transparent);
  const std::optional<QByteArray> png = cropImage(clear, QRect(50, 50, 100, 100));
  ASSERT_TRUE(png);
  EXPECT_EQ(imageMimeType(*png), kPngType);
  const QImage transparent = decoded(*png);
  EXPECT_EQ(transparent.size(), QSize(kCroppedSide, kCroppedSide));
  EXPECT_TRUE(transparent.hasAlphaChannel());
  // PNG is lossless, so the alpha can be compared exactly.
  EXPECT_EQ(qAlpha(transparent.pixel(10, 10)), 0);
}

// No image, a rectangle wholly outside the image and an empty rectangle: each gives an empty
// optional instead of an encoded blank picture.
TEST(CropImage, NothingToCropGivesNone) {
  EXPECT_FALSE(cropImage(QImage(), QRect(0, 0, 10, 10)));
  EXPECT_FALSE(cropImage(filled(100, 100), QRect(200, 200, 10, 10)));
  EXPECT_FALSE(cropImage(filled(100, 100), QRect()));
}

}  // namespace
}  // namespace diz::avatar
