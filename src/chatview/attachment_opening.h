#pragma once

#include "backend/services/media_service.h"
#include "shared/open_local_file.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace diz::chatview {

// What opening an attachment uses: the media download, the folder of opened copies, the
// platform's file opener and the clock that ages the copies.
struct AttachmentOpening {
  std::function<QCoro::Task<std::optional<QByteArray>>(backend::MediaReference media)> download;
  QString folder;
  shared::FileOpener opener = shared::openWithDesktop;
  std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
};

// The temporary folder's "offene_anhaenge", emptied at every start.
QString openAttachmentsDir();
// A name that stays inside its folder: path separators and control characters go, as do
// leading dots; "datei" when nothing usable is left.
QString safeAttachmentName(const QString& name);
// Writes the plain copy under its safe name, first removing copies older than an hour; the path
// written, none when the write failed.
std::optional<QString> writePlainAttachmentFile(const QString& folder, const QString& name, const QByteArray& bytes,
                                                const QDateTime& now);
// Downloads the file, writes the plain copy and opens it with the system: none when it opened,
// else the German text to show ("Anhang nicht ladbar", or the opener's own texts).
QCoro::Task<std::optional<QString>> openAttachment(AttachmentOpening opening, backend::MediaReference media,
                                                   QString fileName);

}  // namespace diz::chatview
