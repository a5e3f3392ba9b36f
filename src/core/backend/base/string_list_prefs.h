#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace diz::backend {

// Reads and writes one string-list preference; both may throw. Empty functions: nothing is
// remembered (no preferences store is connected).
struct StringListPrefs {
  std::function<QStringList(const QString& key)> read;
  std::function<void(const QString& key, const QStringList& values)> write;

  bool isConnected() const { return bool(read) && bool(write); }

  // Adds value to the list under key unless it is there; may throw like read and write.
  void appendOnce(const QString& key, const QString& value) const {
    if (!isConnected()) return;
    QStringList values = read(key);
    if (values.contains(value)) return;
    values.append(value);
    write(key, values);
  }
};

}  // namespace diz::backend
