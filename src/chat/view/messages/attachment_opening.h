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
  // Keeps the encrypted copy of every downloaded attachment (the app's encrypted file store);
  // empty: none is kept.
  std::function<QCoro::Task<void>(QString name, QByteArray bytes)> keepEncrypted{};
  // Asked before a file that could run is opened; true opens it. Empty: such a file stays shut.
  std::function<QCoro::Task<bool>(QString name)> confirmRunnable{};
};

// The installed encrypted file store's write, for AttachmentOpening::keepEncrypted; empty while
// none is installed.
std::function<QCoro::Task<void>(QString name, QByteArray bytes)> encryptedCopyWriter();

// The name a message's kept copy is stored under: the hash of its media reference before the
// safe name, so that the files of two messages of one name never replace each other.
QString keptCopyName(const backend::MediaReference& media, const QString& name);

// A file the system might run instead of show: a desktop entry, a script or program by its
// name's ending, or bytes that begin like one ("#!", ELF, a Windows program).
bool mayRunWhenOpened(const QString& fileName, const QByteArray& bytes);

// This run's private folder of opened copies ("offene_anhaenge-<random>" in the temporary
// folder, mode 0700, removed when the app ends); empty when none could be made.
QString openAttachmentsDir();
// A name that stays inside its folder: path separators and control characters go, as do
// leading dots; "datei" when nothing usable is left.
QString safeAttachmentName(const QString& name);
// Writes the plain copy (mode 0600) under its safe name into the folder, which must be a private
// folder of this user (see ensurePrivateFolder), first removing copies older than an hour; the
// path written, none when the folder was refused or the write failed.
std::optional<QString> writePlainAttachmentFile(const QString& folder, const QString& name, const QByteArray& bytes,
                                                const QDateTime& now);
// Downloads the file, keeps its encrypted copy, writes the plain copy and opens it with the
// system: none when it opened, else the German text to show ("Anhang nicht ladbar", or the
// opener's own texts); an empty text when a file that could run was not confirmed.
QCoro::Task<std::optional<QString>> openAttachment(AttachmentOpening opening, backend::MediaReference media,
                                                   QString fileName);

}  // namespace diz::chatview
