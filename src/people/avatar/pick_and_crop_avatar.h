#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

namespace diz::avatar {

// A chosen and cropped picture.
struct PickedImage {
  QByteArray bytes;
  // "image/png" or "image/jpeg".
  QString mimeType;
  // The temporary copy; empty when it could not be written.
  QString path;

  bool operator==(const PickedImage&) const = default;
};

// The steps of picking a picture, each of which a test may play.
struct AvatarPickSteps {
  // The image picker: the chosen file, none when the user chose nothing.
  std::function<QCoro::Task<std::optional<QString>>()> chooseFile;
  // The file's image as readPickedImage gives it; empty: readPickedImage on a worker thread.
  std::function<QCoro::Task<QImage>(QString path)> readImage;
  // The crop screen: the cropped bytes, none when the user leaves it.
  std::function<QCoro::Task<std::optional<QByteArray>>(QImage image)> crop;
  // Whether the calling screen is still there and shown; empty: it is.
  std::function<bool()> screenShown;
  // Empty: the app's temporary folder.
  std::function<QString()> temporaryFolder;
  // Milliseconds since the epoch; empty: the system clock.
  std::function<qint64()> nowMs;
};

// Lets the user choose a picture and crop it: the cropped bytes, their type and a temporary copy;
// none when nothing was chosen, the file held no image, the crop was left, or the calling screen
// went meanwhile (then no file is written).
QCoro::Task<std::optional<PickedImage>> pickAndCropAvatar(AvatarPickSteps steps);

}  // namespace diz::avatar
