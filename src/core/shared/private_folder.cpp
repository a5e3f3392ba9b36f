#include "shared/private_folder.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <utility>

namespace diz::shared {

namespace {

// A real folder of this user (lstat: a link is not followed).
bool isOwnFolder(const QByteArray& path, struct stat* info) {
  if (::lstat(path.constData(), info) != 0) return false;
  return S_ISDIR(info->st_mode) && info->st_uid == ::geteuid();
}

// The folders of this run, removed when the process ends.
class RunFolders {
 public:
  ~RunFolders() {
    for (const QString& path : std::as_const(m_paths)) removeOwnFolder(path);
  }
  std::optional<QString> folderFor(const QString& purpose) {
    const auto known = m_paths.constFind(purpose);
    if (known != m_paths.constEnd()) return ensurePrivateFolder(*known);
    // A fresh name each try: mkdir fails on anything that is already there.
    for (int attempt = 0; attempt < 8; ++attempt) {
      const QString name = purpose + QLatin1Char('-') + QString::number(QRandomGenerator::system()->generate64(), 36);
      const QString path = QDir::temp().filePath(name);
      if (::mkdir(QFile::encodeName(path).constData(), S_IRWXU) != 0) {
        if (errno == EEXIST) continue;
        return std::nullopt;
      }
      std::optional<QString> made = ensurePrivateFolder(path);
      if (made) m_paths.insert(purpose, *made);
      return made;
    }
    return std::nullopt;
  }

 private:
  QHash<QString, QString> m_paths;
};

RunFolders& runFolders() {
  static RunFolders folders;
  return folders;
}

}  // namespace

std::optional<QString> ensurePrivateFolder(const QString& path) {
  if (path.isEmpty()) return std::nullopt;
  const QByteArray native = QFile::encodeName(path);
  struct stat info {};
  if (::lstat(native.constData(), &info) != 0) {
    if (errno != ENOENT || ::mkdir(native.constData(), S_IRWXU) != 0) return std::nullopt;
  }
  // Checked after making it too: the name may have been taken meanwhile.
  if (!isOwnFolder(native, &info) || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) return std::nullopt;
  return path;
}

std::optional<QString> runFolder(const QString& purpose) { return runFolders().folderFor(purpose); }

void removeOwnFolder(const QString& path) {
  struct stat info {};
  if (path.isEmpty() || !isOwnFolder(QFile::encodeName(path), &info)) return;
  QDir(path).removeRecursively();
}

}  // namespace diz::shared
