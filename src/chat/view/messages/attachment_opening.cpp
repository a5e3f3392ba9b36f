/*
 * Brings an attachment from its media reference to the desktop. openAttachment() downloads the
 * bytes, asks about a file that could run, keeps the encrypted copy, and only then writes the
 * plain copy and opens it. A failure or refusal at one step ends the chain, so the plain file is
 * not written unless the steps before it succeeded.
 */
#include "chat/view/messages/attachment_opening.h"

#include "chat/storage/encrypted_file_store.h"
#include "shared/private_folder.h"
#include "ui/user_error_text.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <chrono>

namespace diz::chatview {

namespace {

constexpr std::chrono::hours kCopyLifetime{1};
const QString kOpenAttachmentsName = QStringLiteral("offene_anhaenge");

}  // namespace

std::function<QCoro::Task<void>(QString name, QByteArray bytes)> encryptedCopyWriter() {
  std::shared_ptr<chat::EncryptedFileStore> store = chat::EncryptedFileStore::installed();
  if (!store) return {};
  // The captured pointer keeps this store alive as long as the returned function exists.
  return [store](QString name, QByteArray bytes) -> QCoro::Task<void> {
    QCoro::Task<QString> writing = store->writeFile(std::move(name), std::move(bytes));
    co_await std::move(writing);
  };
}

QString keptCopyName(const backend::MediaReference& media, const QString& name) {
  const QByteArray reference = QByteArray::fromStdString(media.source.dump());
  // Keeps 16 of the 64 hex digits, the first 8 bytes of the hash. The same reference gives the
  // same digits, so opening a message again leads to the same stored name.
  const QByteArray digest = QCryptographicHash::hash(reference, QCryptographicHash::Sha256).toHex().left(16);
  return QString::fromLatin1(digest) + QLatin1Char('_') + safeAttachmentName(name);
}

bool mayRunWhenOpened(const QString& fileName, const QByteArray& bytes) {
  // Entries are lower case and without a dot, as the ending is compared in that form.
  static const QStringList kRunnableEndings{
      QStringLiteral("desktop"), QStringLiteral("sh"),       QStringLiteral("bash"), QStringLiteral("zsh"),
      QStringLiteral("csh"),     QStringLiteral("ksh"),      QStringLiteral("fish"), QStringLiteral("py"),
      QStringLiteral("pyw"),     QStringLiteral("pl"),       QStringLiteral("rb"),   QStringLiteral("php"),
      QStringLiteral("js"),      QStringLiteral("mjs"),      QStringLiteral("jar"),  QStringLiteral("exe"),
      QStringLiteral("msi"),     QStringLiteral("bat"),      QStringLiteral("cmd"),  QStringLiteral("com"),
      QStringLiteral("ps1"),     QStringLiteral("vbs"),      QStringLiteral("vbe"),  QStringLiteral("wsf"),
      QStringLiteral("scr"),     QStringLiteral("pif"),      QStringLiteral("hta"),  QStringLiteral("lnk"),
      QStringLiteral("reg"),     QStringLiteral("appimage"), QStringLiteral("run"),  QStringLiteral("command"),
      QStringLiteral("deb"),     QStringLiteral("rpm"),      QStringLiteral("apk"),  QStringLiteral("flatpakref")};
  // Only the part after the last dot counts: "a.tar.SH" gives "sh", while "a.sh.txt" gives "txt"
  // and is left to the check of the bytes.
  const QString ending = QFileInfo(fileName).suffix().toLower();
  if (!ending.isEmpty() && kRunnableEndings.contains(ending)) return true;
  // The ELF mark is written as two literals because a hex escape takes every hex digit that
  // follows, and the E would become part of it.
  return bytes.startsWith("#!") ||
         bytes.startsWith(
             "\x7f"
             "ELF") ||
         bytes.startsWith("MZ");
}

QString openAttachmentsDir() { return shared::runFolder(kOpenAttachmentsName).value_or(QString()); }

// Traced: "../a.txt" becomes ".._a.txt" in the loop and "_a.txt" once the dots are cut, while
// "..." ends up empty and becomes "datei".
QString safeAttachmentName(const QString& name) {
  QString cleaned;
  for (const QChar c : name) {
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
        c.category() == QChar::Other_Control) {
      cleaned += QLatin1Char('_');
    } else {
      cleaned += c;
    }
  }
  while (cleaned.startsWith(QLatin1Char('.'))) cleaned.remove(0, 1);
  cleaned = cleaned.trimmed();
  return cleaned.isEmpty() ? QStringLiteral("datei") : cleaned;
}

std::optional<QString> writePlainAttachmentFile(const QString& folder, const QString& name, const QByteArray& bytes,
                                                const QDateTime& now) {
  // Decrypted copies: only in a folder no other user can enter.
  if (!shared::ensurePrivateFolder(folder)) return std::nullopt;
  QDir dir(folder);
  // At 12:00 the limit is 11:00: a copy last modified at 10:59 is removed, one of exactly 11:00
  // stays. A copy that cannot be removed does not stop the new one from being written.
  const QDateTime oldest = now.addSecs(-std::chrono::duration_cast<std::chrono::seconds>(kCopyLifetime).count());
  const QFileInfoList copies = dir.entryInfoList(QDir::Files);
  for (const QFileInfo& copy : copies) {
    if (copy.lastModified() < oldest) QFile::remove(copy.absoluteFilePath());
  }
  const QString path = dir.filePath(safeAttachmentName(name));
  // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves an
  // earlier copy of that name as it was. A successful one replaces it.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return std::nullopt;
  // The copy is readable by this user alone, from its first byte on.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // A short write returns before the commit, and the unfinished file is discarded with the object.
  if (file.write(bytes) != bytes.size() || !file.commit()) return std::nullopt;
  // Set once more on the final path. If that fails the copy is removed, so no decrypted file stays
  // behind with other permissions.
  if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
    QFile::remove(path);
    return std::nullopt;
  }
  return path;
}

QCoro::Task<std::optional<QString>> openAttachment(AttachmentOpening opening, backend::MediaReference media,
                                                   QString fileName) {
  const QString unreadable = QStringLiteral("Anhang nicht ladbar");
  if (!opening.download) co_return unreadable;
  // Bound first: g++ 12 may destroy a temporary inside a co_await expression twice.
  const backend::MediaReference reference = media;
  // The reference is moved away here, which is why it was copied first: keptCopyName() needs it
  // after the download.
  QCoro::Task<std::optional<QByteArray>> downloading = opening.download(std::move(media));
  const std::optional<QByteArray> bytes = co_await std::move(downloading);
  if (!bytes || bytes->isEmpty()) co_return unreadable;
  // Replaced before the check below: "datei" has no ending, so for an unnamed file the bytes alone
  // decide.
  const QString name = fileName.isEmpty() ? QStringLiteral("datei") : fileName;
  if (mayRunWhenOpened(name, *bytes)) {
    // Such a file runs with this user's rights: opened only when the user says so.
    if (!opening.confirmRunnable) co_return QString();
    QCoro::Task<bool> asking = opening.confirmRunnable(name);
    const bool confirmed = co_await std::move(asking);
    // The empty text makes run() show no message. Neither the encrypted nor the plain copy has
    // been written at this point.
    if (!confirmed) co_return QString();
  }
  if (opening.keepEncrypted) {
    // Carries the exception out of the handler. With a store installed, a failed encrypted copy
    // ends the opening here, before a plain file exists.
    std::exception_ptr failure;
    try {
      QCoro::Task<void> keeping = opening.keepEncrypted(keptCopyName(reference, name), *bytes);
      co_await std::move(keeping);
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) co_return ui::userErrorText(failure);
  }
  const std::optional<QString> path = writePlainAttachmentFile(opening.folder, name, *bytes, opening.now());
  if (!path) co_return QStringLiteral("Die Datei liess sich nicht öffnen.");
  co_return shared::openLocalFile(*path, opening.opener);
}

}  // namespace diz::chatview
