#pragma once

#include "bridge/library_search.h"

#include <QHash>
#include <QLibrary>
#include <QString>

#include <memory>

namespace diz::bridge {

// An opened native library and how it was found. Entry points are looked up by name on first
// use and kept.
class LoadedLibrary {
 public:
  // The platform file name of the library: libdiz_matrix.so, diz_matrix.dll, libdiz_matrix.dylib.
  static QString platformFileName();

  // Opens the library the way the app does: the first file of LibrarySearch::forThisProcess()
  // that exists. Throws the loader's error when none exists or it does not open.
  static std::shared_ptr<LoadedLibrary> openDefault();
  static std::shared_ptr<LoadedLibrary> openFrom(const LibrarySearch& search);

  // Opens the file at `fileOrName` (a path or a bare name); `description` is the debug text.
  static std::shared_ptr<LoadedLibrary> open(const QString& fileOrName, const QString& description);

  // "by open(...)" plus a note on earlier attempts.
  QString description() const { return m_description; }
  QString fileName() const { return m_library.fileName(); }

  // The address of an exported entry point. Throws ArgumentError naming the symbol, the
  // library's description and the lookup's stack when it is missing.
  void* lookup(const char* symbol);

  template <class Fn>
  Fn entry(const char* symbol) {
    return reinterpret_cast<Fn>(lookup(symbol));
  }

 private:
  LoadedLibrary(const QString& fileOrName, const QString& description);

  QLibrary m_library;
  QString m_description;
  QHash<QByteArray, void*> m_symbols;
};

}  // namespace diz::bridge
