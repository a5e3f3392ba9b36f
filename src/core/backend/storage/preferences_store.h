#pragma once

#include "backend/base/json.h"
#include "backend/base/string_list_prefs.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {

// The device's preferences: one JSON object in one file, keys exactly as the callers name them.
// Every change rewrites the whole file atomically, so another reader of it (a second instance, a
// background worker) finds the old or the new content, never a part. Several stores may share the
// file: a change takes the file's lock ("<file>.lock"), reads the file as it is now and writes
// that with only its own key changed, so what another store wrote meanwhile stays. A reader of
// keys that others write calls reload() first. It holds no secret; those live in the SecureStore.
class PreferencesStore : public QObject {
  Q_OBJECT

 public:
  // The app's file: "preferences.json" in the app data directory.
  static QString defaultFilePath();

  // Reads the file at once. A missing file is an empty store. A file that is not a JSON object
  // is logged and moved aside to "<file>.broken", and the store starts empty; a file that cannot
  // be read, or put aside, is logged and left as it is, and then no change is written over it.
  explicit PreferencesStore(QString filePath, QObject* parent = nullptr);

  QString filePath() const { return m_filePath; }
  // Reads the file again (what other stores over it wrote since); a file that cannot be read or
  // parsed now leaves the store's values as they are.
  void reload();
  // Runs `change` under the file's lock on the values as the file holds them now: a read, count
  // or list change made in it cannot be lost to another store's change between its read and its
  // write. The writes inside take the lock again without waiting for it. Throws DizError when
  // the lock cannot be had (another holder for more than 10 s), and what `change` throws.
  void update(const std::function<void()>& change);
  bool contains(const QString& key) const;
  QStringList keys() const;

  // None when the key is absent or holds a value of another type (that is logged).
  std::optional<bool> getBool(const QString& key) const;
  std::optional<qint64> getInt(const QString& key) const;
  // Any number, an integer one included ("fontScale": 1 as well as 1.25).
  std::optional<double> getDouble(const QString& key) const;
  std::optional<QString> getString(const QString& key) const;
  // Elements that are not texts are left out (and logged).
  std::optional<QStringList> getStringList(const QString& key) const;

  // Each writes the file before it returns and then signals changed; setting the value a key
  // already has does neither. A failed write throws DizError and leaves the store as it was.
  void setBool(const QString& key, bool value);
  void setInt(const QString& key, qint64 value);
  // Kept as a floating-point number ("fontScale": 1.0).
  void setDouble(const QString& key, double value);
  void setString(const QString& key, const QString& value);
  void setStringList(const QString& key, const QStringList& values);
  void remove(const QString& key);

 signals:
  // A key's value changed (or it was removed), and the file holds the change.
  void changed(const QString& key);

 private:
  void load();
  const Json* find(const QString& key) const;
  // The value under key when fits takes it; a value of another type is logged and left out.
  const Json* findTyped(const QString& key, bool (*fits)(const Json&), const char* typeName) const;
  void put(const QString& key, Json value);
  void writeFile(const Json& values) const;
  // Reads the file's object into `out`; false (with `out` untouched) when it is absent, unreadable
  // or no JSON object.
  bool readFile(Json& out) const;
  // Runs `write` holding the file's lock after reloading the values (once, for nested calls).
  void locked(const std::function<void()>& write);
  void flushChanged();

  QString m_filePath;
  Json m_values = Json::object();
  // Why nothing may be written over the file, when it could not be read or put aside.
  QString m_writeBlocked;
  int m_lockDepth = 0;
  // Keys changed under the lock, signalled once it is let go.
  QStringList m_pendingChanged;
};

// The string-list reads and writes of a store, for the services that remember lists in it; they
// keep the store alive.
StringListPrefs stringListPrefsOf(const std::shared_ptr<PreferencesStore>& store);

}  // namespace diz::backend
