/*
 * Works out where the native library may lie, in order of preference. One step gathers up to four
 * folders from the environment, the build and the running executable; the other turns those that
 * are set into file paths. Whether a file exists is left to the caller.
 */
#include "bridge/library_search.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace diz::bridge {

namespace {

QString runningExecutableDir() {
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  // Before the application object exists (or without one): ask the kernel, not argv[0].
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

}  // namespace

bool LibrarySearch::developmentBuild() {
#ifdef DIZ_DEVELOPMENT_BUILD
  return true;
#else
  return false;
#endif
}

LibrarySearch LibrarySearch::forThisProcess() {
  LibrarySearch search;
  search.overrideDir = qEnvironmentVariable("DIZ_NATIVE_DIR");
  if (developmentBuild()) search.developmentDir = QDir::current().filePath(QStringLiteral("native/target/release/"));
  search.executableDir = runningExecutableDir();
#ifdef DIZ_NATIVE_INSTALL_DIR
  search.installDir = QStringLiteral(DIZ_NATIVE_INSTALL_DIR);
#endif
  return search;
}

QStringList LibrarySearch::candidates(const QString& fileName) const {
  QStringList files;
  for (const QString& dir : {overrideDir, developmentDir, executableDir, installDir}) {
    if (dir.isEmpty()) continue;
    const QString file = QDir(dir).filePath(fileName);
    // Two settings can name one folder, such as executable and install folder; the earlier place
    // wins.
    if (!files.contains(file)) files.append(file);
  }
  return files;
}

}  // namespace diz::bridge
