/*
 * Takes a picture through choosing, reading, cropping and saving, one awaited step after another,
 * and ends with none as soon as a step yields nothing. After each wait it asks whether the calling
 * screen is still shown, since the user may have left it meanwhile.
 */
#include "people/avatar/pick_and_crop_avatar.h"

#include "log/dev_log.h"
#include "people/avatar/avatar_image.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace diz::avatar {

namespace {

// Decoding a camera picture takes long enough to be felt: it happens off the UI thread.
QCoro::Task<QImage> readOffThread(QString path) {
  // Named first: g++ 12 may destroy a capturing temporary inside a co_await expression twice.
  QFuture<QImage> reading = QtConcurrent::run([path] { return readPickedImage(path); });
  co_return co_await reading;
}

}  // namespace

QCoro::Task<std::optional<PickedImage>> pickAndCropAvatar(AvatarPickSteps steps) {
  // The reference stays valid across the waits because steps is a by-value parameter and so lives
  // in the coroutine frame.
  const auto shown = [&steps] { return !steps.screenShown || steps.screenShown(); };
  if (!steps.chooseFile || !steps.crop) co_return std::nullopt;

  const std::optional<QString> path = co_await steps.chooseFile();
  if (!path || path->isEmpty() || !shown()) co_return std::nullopt;

  QImage image;
  if (steps.readImage) {
    image = co_await steps.readImage(*path);
  } else {
    image = co_await readOffThread(*path);
  }
  // Asked before the null check, so an unreadable file is not logged for a screen that has gone.
  if (!shown()) co_return std::nullopt;
  if (image.isNull()) {
    log::devLog(QStringLiteral("Avatar"), QStringLiteral("Gewählte Datei ist kein lesbares Bild"));
    co_return std::nullopt;
  }

  const std::optional<QByteArray> cropped = co_await steps.crop(image);
  if (!cropped || !shown()) co_return std::nullopt;

  PickedImage picked{*cropped, imageMimeType(*cropped), {}};
  const QString folder =
      steps.temporaryFolder ? steps.temporaryFolder() : QStandardPaths::writableLocation(QStandardPaths::TempLocation);
  const qint64 now = steps.nowMs ? steps.nowMs() : QDateTime::currentMSecsSinceEpoch();
  // Nothing is awaited after the last screen check, so the copy is written in the same run. If
  // writing fails, the path is empty and the picture is still returned.
  picked.path = writeTemporaryCopy(folder, now, picked.bytes, picked.mimeType);
  co_return picked;
}

}  // namespace diz::avatar
