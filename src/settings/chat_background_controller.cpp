/*
 * Takes a picked picture, makes a scaled copy of it in the app's own folder and stores the copy's
 * path as a setting. choose() starts a detached coroutine that has copyPicture() do the work on a
 * worker thread, hands the new path to the setter from SettingsScreenHooks and then deletes the
 * copy it replaced. remove() clears the setting the same way. Both coroutines may outlive the
 * controller, so they hold it through a QPointer and test it before they report back with
 * setBusy(false) and finished().
 */
#include "settings/chat_background_controller.h"

#include "backend/base/detached_task.h"
#include "log/dev_log.h"
#include "settings/settings_rules.h"
#include "settings/settings_screen_hooks.h"
#include "settings/settings_texts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <algorithm>
#include <cmath>

namespace diz::settings {

namespace {

// Reads, scales and writes the picture; the written path, or empty.
QString scaleAndWrite(const QString& pickedPath, const QString& targetFolder, qint64 nowMs) {
  QImageReader reader(pickedPath);
  // Applies the orientation stored in the file when reading. The size below is the one before
  // turning, but the longer side is the same either way, so the limit holds.
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) return {};
  const int longer = std::max(size.width(), size.height());
  if (longer > ChatBackgroundController::kLongestSide) {
    const double scale = double(ChatBackgroundController::kLongestSide) / double(longer);
    // A picture of 4000 x 3000 gets the scale 0.48 and becomes 1920 x 1440. Very narrow ones need
    // the lower bound: 10000 x 2 would round to a height of 0, which is no valid size. Smaller
    // pictures are not enlarged.
    reader.setScaledSize(QSize(std::max(1, int(std::lround(size.width() * scale))),
                               std::max(1, int(std::lround(size.height() * scale)))));
  }
  const QImage image = reader.read();
  if (image.isNull()) return {};
  if (!QDir().mkpath(targetFolder)) return {};
  QString name = chatBackgroundFileName(pickedPath, nowMs);
  QByteArray format = QFileInfo(name).suffix().toLower().toLatin1();
  // Both spellings become one, so the test for "jpg" further down covers them.
  if (format == "jpeg") format = "jpg";
  if (!QImageWriter::supportedImageFormats().contains(format)) {
    // A format this build cannot write goes as a JPEG under that name.
    name = QStringLiteral("bg_") + QString::number(nowMs) + QStringLiteral(".jpg");
    format = "jpg";
  }
  QString target = QDir(targetFolder).filePath(name);
  // Writes to a temporary file and puts it in place on commit(), so a failure on the way leaves no
  // half-written picture under the target name.
  QSaveFile file(target);
  if (!file.open(QIODevice::WriteOnly)) return {};
  QImageWriter writer(&file, format);
  writer.setQuality(ChatBackgroundController::kQuality);
  // JPEG has no alpha channel, so the picture is brought to a format without one first.
  const QImage written = format == "jpg" ? image.convertToFormat(QImage::Format_RGB32) : image;
  if (!writer.write(written) || !file.commit()) return {};
  return target;
}

// Only a copy of this sheet is ever deleted.
bool isOwnCopy(const QString& path) {
  // Both sides are cleaned so that doubled slashes or ".." do not make equal folders differ. A
  // file in a subfolder does not count as a copy.
  const QString folder = QDir::cleanPath(ChatBackgroundController::folder());
  return QDir::cleanPath(QFileInfo(path).absolutePath()) == folder;
}

}  // namespace

ChatBackgroundController::ChatBackgroundController(QObject* parent) : QObject(parent) {
  const SettingsScreenHooks& hooks = SettingsScreenHooks::current();
  // The hook is optional; without it m_settingsChanges stays empty and disconnecting it later does
  // nothing.
  if (hooks.followSettings) m_settingsChanges = hooks.followSettings(this, [this] { emit changed(); });
}

ChatBackgroundController::~ChatBackgroundController() { disconnect(m_settingsChanges); }

bool ChatBackgroundController::hasPicture() const {
  const std::optional<QString> path = SettingsScreenHooks::current().snapshot().chatBackgroundUrl;
  return path && !path->isEmpty();
}

QString ChatBackgroundController::title() const { return labelChatBackground(); }
QString ChatBackgroundController::chooseLabel() const { return labelChooseFromGallery(); }
QString ChatBackgroundController::removeLabel() const { return labelRemoveBackground(); }

QString ChatBackgroundController::folder() {
  QString documents = SettingsScreenHooks::current().documentsFolder;
  if (documents.isEmpty()) documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return documents + QStringLiteral("/chat_backgrounds");
}

// changed() also announces hasPicture, so ending the busy state makes QML read the new setting
// too.
void ChatBackgroundController::setBusy(bool busy) {
  m_busy = busy;
  emit changed();
}

// Static and with its arguments taken by value, so it can finish after the controller is gone.
QCoro::Task<std::optional<QString>> ChatBackgroundController::copyPicture(QString pickedPath, QString targetFolder,
                                                                          qint64 nowMs) {
  QFuture<QString> made =
      QtConcurrent::run([pickedPath, targetFolder, nowMs] { return scaleAndWrite(pickedPath, targetFolder, nowMs); });
  const QString written = co_await made;
  if (written.isEmpty()) co_return std::nullopt;
  co_return written;
}

void ChatBackgroundController::choose(const QUrl& picked) {
  // A URL that is no local file, such as a content URL from Android's picker, is passed on whole.
  const QString path = picked.isLocalFile() ? picked.toLocalFile() : picked.toString();
  if (path.isEmpty()) return;
  setBusy(true);
  const QPointer<ChatBackgroundController> self(this);
  // The lambda captures nothing: parameters are copied into the coroutine's frame, while captures
  // would vanish with the temporary lambda at the first wait.
  backend::startDetached([](QPointer<ChatBackgroundController> self, QString path) -> QCoro::Task<void> {
    // Read before the setter runs, since afterwards the setting names the new copy.
    const std::optional<QString> previous = SettingsScreenHooks::current().snapshot().chatBackgroundUrl;
    const std::optional<QString> copy = co_await copyPicture(path, folder(), QDateTime::currentMSecsSinceEpoch());
    if (copy) {
      try {
        const auto setter = SettingsScreenHooks::current().setChatBackground;
        if (setter) co_await setter(*copy);
        // The copy it replaces goes once the new one is in force.
        if (previous && *previous != *copy && isOwnCopy(*previous)) QFile::remove(*previous);
      } catch (...) {
        // The setting was not stored, so the new copy would lie there unused; the previous picture
        // stays untouched.
        QFile::remove(*copy);
        log::devLog(QStringLiteral("[Einstellungen] Chat-Hintergrund nicht gespeichert"));
      }
    } else {
      log::devLog(QStringLiteral("[Einstellungen] Chat-Hintergrund nicht kopiert"));
    }
    if (!self) co_return;
    self->setBusy(false);
    emit self->finished();
  }(self, path));
}

void ChatBackgroundController::remove() {
  setBusy(true);
  const QPointer<ChatBackgroundController> self(this);
  backend::startDetached([](QPointer<ChatBackgroundController> self) -> QCoro::Task<void> {
    const std::optional<QString> stored = SettingsScreenHooks::current().snapshot().chatBackgroundUrl;
    if (stored && !stored->isEmpty() && QFile::exists(*stored)) QFile::remove(*stored);
    try {
      const auto setter = SettingsScreenHooks::current().setChatBackground;
      if (setter) co_await setter(std::nullopt);
    } catch (...) {
      log::devLog(QStringLiteral("[Einstellungen] Chat-Hintergrund nicht entfernt"));
    }
    // The setting is dealt with even if the sheet has closed; just the report to it is left out.
    if (!self) co_return;
    self->setBusy(false);
    emit self->finished();
  }(self));
}

}  // namespace diz::settings

#include "moc_chat_background_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
