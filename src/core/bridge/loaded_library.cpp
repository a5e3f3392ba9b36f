/*
 * Finds, opens and queries the native library. The search picks the first candidate that exists
 * and passes it to open, which loads it or throws. Lookups then resolve entry points by name and
 * remember their addresses.
 */
#include "bridge/loaded_library.h"

#include "base/diz_error.h"
#include "bridge/stack_trace.h"

#include <QFileInfo>

namespace diz::bridge {

QString LoadedLibrary::platformFileName() {
#if defined(Q_OS_WIN)
  return QStringLiteral("diz_matrix.dll");
#elif defined(Q_OS_MACOS)
  return QStringLiteral("libdiz_matrix.dylib");
#else
  return QStringLiteral("libdiz_matrix.so");
#endif
}

std::shared_ptr<LoadedLibrary> LoadedLibrary::openDefault() { return openFrom(LibrarySearch::forThisProcess()); }

std::shared_ptr<LoadedLibrary> LoadedLibrary::openFrom(const LibrarySearch& search) {
  const QStringList files = search.candidates(platformFileName());
  // Collects a note per absent file; it ends up in the description on success and in the error
  // text otherwise.
  QString missing;
  for (const QString& file : files) {
    // Existence alone decides: a file that is there but fails to load throws from open, and later
    // folders are not tried.
    if (QFileInfo::exists(file)) return open(file, QStringLiteral("by open(%1)%2").arg(file, missing));
    missing += QStringLiteral("(after trying %1 but it does not exist)").arg(file);
  }
  throw DizError(QStringLiteral("Failed to load dynamic library '%1': not found %2")
                     .arg(platformFileName(), missing.isEmpty() ? QStringLiteral("(no folder to look in)") : missing));
}

std::shared_ptr<LoadedLibrary> LoadedLibrary::open(const QString& fileOrName, const QString& description) {
  // The constructor is private, so std::make_shared could not call it.
  std::shared_ptr<LoadedLibrary> lib(new LoadedLibrary(fileOrName, description));
  if (!lib->m_library.load()) {
    throw DizError(
        QStringLiteral("Failed to load dynamic library '%1': %2").arg(fileOrName, lib->m_library.errorString()));
  }
  return lib;
}

LoadedLibrary::LoadedLibrary(const QString& fileOrName, const QString& description) : m_description(description) {
  // A bare name must reach the system's search as it is, so QLibrary must not decorate it.
  m_library.setFileName(fileOrName);
}

void* LoadedLibrary::lookup(const char* symbol) {
  // Copies the name, so the cached key does not depend on the caller's pointer.
  const QByteArray key(symbol);
  auto it = m_symbols.constFind(key);
  if (it != m_symbols.constEnd()) return it.value();
  QFunctionPointer fn = m_library.resolve(symbol);
  // A failed lookup is not cached; asking again resolves again.
  if (!fn) {
    throw ArgumentError(
        QStringLiteral("Failed to lookup symbol '%1': %2\n"
                       "This usually means that the native library was not loaded correctly.\n"
                       "Library: %3\n%4")
            .arg(QString::fromLatin1(symbol), m_library.errorString(), m_description, captureStackTrace()));
  }
  void* address = reinterpret_cast<void*>(fn);
  m_symbols.insert(key, address);
  return address;
}

}  // namespace diz::bridge
