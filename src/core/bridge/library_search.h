#pragma once

#include <QString>
#include <QStringList>

namespace diz::bridge {

// The folders the native library may be loaded from, in the order they are tried. Each is
// opened by full path only: a bare name would hand the choice to the system's search, and a
// library's load-time code runs inside the loader, before any check of ours.
struct LibrarySearch {
  QString overrideDir;     // DIZ_NATIVE_DIR, for tests and development
  QString developmentDir;  // native/target/release/ under the working directory; development builds only
  QString executableDir;   // the folder of the running executable
  QString installDir;      // where an installed build keeps the library

  // The search of this process: the environment, the working directory when this is a
  // development build, the executable's folder and the install location.
  static LibrarySearch forThisProcess();

  // True when the build was configured with VYNORA_DEVELOPMENT_BUILD.
  static bool developmentBuild();

  // The candidate files in order, empty folders left out.
  QStringList candidates(const QString& fileName) const;
};

}  // namespace diz::bridge
