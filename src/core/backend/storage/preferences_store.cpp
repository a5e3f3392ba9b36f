/*
 * Holds the settings as one JSON object in memory, read from a file at construction and written
 * back whole with a change. Getters answer from memory alone and take a value of the wrong type as
 * not set. A change runs through locked: the lock file is taken, the file read afresh, one key
 * changed in a copy, the copy written, and only then does it replace m_values. Changed keys gather
 * in m_pendingChanged and are signalled after the lock is released. A file that could be neither
 * read nor set aside blocks writing for the life of the store.
 */
#include "backend/storage/preferences_store.h"

#include "base/diz_error.h"
#include "base/text.h"
#include "log/dev_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <limits>
#include <utility>

namespace diz::backend {

namespace {

const QString kTag = QStringLiteral("Einstellungen");

}  // namespace

QString PreferencesStore::defaultFilePath() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
      .filePath(QStringLiteral("preferences.json"));
}

PreferencesStore::PreferencesStore(QString filePath, QObject* parent)
    : QObject(parent), m_filePath(std::move(filePath)) {
  load();
}

void PreferencesStore::load() {
  QFile file(m_filePath);
  // Opened first and only then asked whether it is there: QFile's own exists() can miss a file
  // that another thread's store is replacing at that moment.
  if (!file.open(QIODevice::ReadOnly)) {
    // No file yet is the ordinary first start: nothing is loaded and writing stays allowed, unlike
    // with a file that is there but can't be opened.
    if (!QFileInfo::exists(m_filePath)) return;
    // The reason doubles as the flag: reload, locked and writeFile take a non-empty m_writeBlocked
    // as blocked.
    m_writeBlocked = file.errorString();
    log::devLog(kTag, m_filePath + QStringLiteral(" nicht lesbar (") + m_writeBlocked +
                          QStringLiteral(") — leerer Stand, Änderungen werden nicht gespeichert"));
    return;
  }
  const QByteArray bytes = file.readAll();
  file.close();
  QString problem;
  try {
    // The throwing form of parse, since the exception's text is what the log gives as the problem.
    Json parsed = Json::parse(bytes.constData(), bytes.constData() + bytes.size());
    if (parsed.is_object()) {
      m_values = std::move(parsed);
      return;
    }
    problem = QStringLiteral("kein JSON-Objekt");
  } catch (const Json::exception& e) {
    problem = QString::fromUtf8(e.what());
  }
  // Kept for a look later instead of being overwritten by the next change.
  const QString aside = m_filePath + QStringLiteral(".broken");
  // QFile::rename never overwrites, so an earlier .broken file has to go first; just the latest
  // damaged one is kept.
  QFile::remove(aside);
  if (!file.rename(aside)) {
    m_writeBlocked = file.errorString();
    log::devLog(kTag, m_filePath + QStringLiteral(" ist beschädigt (") + problem +
                          QStringLiteral(") und lässt sich nicht beiseitelegen (") + m_writeBlocked +
                          QStringLiteral(") — leerer Stand, Änderungen werden nicht gespeichert"));
    return;
  }
  log::devLog(kTag, m_filePath + QStringLiteral(" ist beschädigt (") + problem +
                        QStringLiteral(") — liegt jetzt als ") + aside + QStringLiteral(", es gilt ein leerer Stand"));
}

bool PreferencesStore::contains(const QString& key) const { return find(key) != nullptr; }

QStringList PreferencesStore::keys() const {
  QStringList out;
  for (const auto& item : m_values.items()) out.append(toQString(item.key()));
  return out;
}

// The pointer leads into m_values and is void as soon as a change or a reload replaces them, so
// callers copy the value out at once.
const Json* PreferencesStore::find(const QString& key) const {
  const auto found = m_values.find(toStdString(key));
  return found == m_values.end() ? nullptr : &*found;
}

// Null for an absent key as for a wrongly typed one, but only the latter is logged.
const Json* PreferencesStore::findTyped(const QString& key, bool (*fits)(const Json&), const char* typeName) const {
  const Json* value = find(key);
  if (!value || fits(*value)) return value;
  log::devLog(kTag, key + QStringLiteral(" ist kein ") + QString::fromUtf8(typeName) +
                        QStringLiteral(" — gilt als nicht gesetzt"));
  return nullptr;
}

std::optional<bool> PreferencesStore::getBool(const QString& key) const {
  const Json* value = findTyped(
      key, [](const Json& v) { return v.is_boolean(); }, "Wahrheitswert");
  if (!value) return std::nullopt;
  return value->get<bool>();
}

// Whole numbers fit too: a stored 5 reads as 5.0, while getInt takes a stored 5.0 as not set.
std::optional<double> PreferencesStore::getDouble(const QString& key) const {
  const Json* value = findTyped(
      key, [](const Json& v) { return v.is_number(); }, "Zahl");
  if (!value) return std::nullopt;
  return value->get<double>();
}

std::optional<qint64> PreferencesStore::getInt(const QString& key) const {
  const Json* value = findTyped(
      key,
      [](const Json& v) {
        // The parser keeps non-negative whole numbers as unsigned, hence the range check:
        // 9223372036854775807 passes, while 9223372036854775808 would turn negative in a qint64
        // and counts as not set.
        return v.is_number_integer() &&
               (!v.is_number_unsigned() ||
                v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()));
      },
      "ganze Zahl");
  if (!value) return std::nullopt;
  return value->get<qint64>();
}

std::optional<QString> PreferencesStore::getString(const QString& key) const {
  const Json* value = findTyped(
      key, [](const Json& v) { return v.is_string(); }, "Text");
  if (!value) return std::nullopt;
  return toQString(value->get_ref<const std::string&>());
}

std::optional<QStringList> PreferencesStore::getStringList(const QString& key) const {
  const Json* value = findTyped(
      key, [](const Json& v) { return v.is_array(); }, "Textliste");
  if (!value) return std::nullopt;
  QStringList out;
  int skipped = 0;
  // ["a", 1, "b"] gives a and b with one entry logged as skipped; [] gives an empty list, not
  // none.
  for (const Json& element : *value) {
    if (element.is_string()) {
      out.append(toQString(element.get_ref<const std::string&>()));
    } else {
      ++skipped;
    }
  }
  if (skipped > 0) {
    log::devLog(
        kTag, key + QStringLiteral(": ") + QString::number(skipped) + QStringLiteral(" Einträge ohne Text übergangen"));
  }
  return out;
}

void PreferencesStore::setBool(const QString& key, bool value) { put(key, Json(value)); }

void PreferencesStore::setInt(const QString& key, qint64 value) { put(key, Json(value)); }

void PreferencesStore::setDouble(const QString& key, double value) { put(key, Json(value)); }

void PreferencesStore::setString(const QString& key, const QString& value) { put(key, Json(toStdString(value))); }

void PreferencesStore::setStringList(const QString& key, const QStringList& values) {
  // Starts as an array so that an empty list is stored as []; a default Json is null, which
  // getStringList would take as not set.
  Json list = Json::array();
  for (const QString& value : values) list.push_back(toStdString(value));
  put(key, std::move(list));
}

// Leaves `out` alone on failure and, unlike load, neither moves the file nor blocks writing.
bool PreferencesStore::readFile(Json& out) const {
  QFile file(m_filePath);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  try {
    Json parsed = Json::parse(bytes.constData(), bytes.constData() + bytes.size());
    if (!parsed.is_object()) return false;
    out = std::move(parsed);
    return true;
  } catch (const Json::exception&) {
    return false;
  }
}

void PreferencesStore::reload() {
  if (!m_writeBlocked.isEmpty()) return;
  Json values;
  if (readFile(values)) {
    m_values = std::move(values);
  } else if (!QFileInfo::exists(m_filePath)) {
    // Removed meanwhile (another store's sign-out cleared it): nothing is set.
    m_values = Json::object();
  }
}

// Runs `write` under the lock file with fresh values. A put inside update finds m_lockDepth above
// 0 and joins the lock already held; a second QLockFile on the same path would wait for the first
// and fail.
void PreferencesStore::locked(const std::function<void()>& write) {
  if (m_lockDepth > 0 || !m_writeBlocked.isEmpty()) {
    // Nested: the lock is held and the values are fresh. Blocked: writeFile refuses with the
    // reason.
    write();
    flushChanged();
    return;
  }
  // The lock file lies in this directory, so it must exist before the lock is tried.
  const QString directory = QFileInfo(m_filePath).absolutePath();
  if (!QDir().mkpath(directory)) {
    throw DizError(QStringLiteral("Einstellungen nicht gespeichert: ") + m_filePath +
                   QStringLiteral(": Verzeichnis lässt sich nicht anlegen"));
  }
  QLockFile lock(m_filePath + QStringLiteral(".lock"));
  // A holder that died leaves its lock behind; it counts as stale after 30 s.
  lock.setStaleLockTime(30000);
  // Blocks the calling thread for up to 10 s.
  if (!lock.tryLock(10000)) {
    throw DizError(QStringLiteral("Einstellungen nicht gespeichert: ") + m_filePath +
                   QStringLiteral(": die Datei ist gesperrt"));
  }
  // Only under the lock, since the file is written whole: if another store has added key b since
  // our last read, setting a from old values would drop b.
  reload();
  ++m_lockDepth;
  try {
    write();
  } catch (...) {
    // What was written before the exception stays in the file, so its keys are still signalled.
    // The depth drops first because flushChanged does nothing while it is above 0.
    --m_lockDepth;
    lock.unlock();
    flushChanged();
    throw;
  }
  --m_lockDepth;
  lock.unlock();
  flushChanged();
}

void PreferencesStore::flushChanged() {
  // Signalled outside the lock: a listener may write through another store over the same file.
  if (m_lockDepth > 0) return;
  // Emptied before the first signal: a listener that sets a value comes back here and must not
  // find the same keys pending.
  const QStringList keys = std::exchange(m_pendingChanged, {});
  for (const QString& key : keys) emit changed(key);
}

// Groups changes under one lock and signals them at its end. Each put inside still writes the
// file, and an exception takes none of them back.
void PreferencesStore::update(const std::function<void()>& change) { locked(change); }

void PreferencesStore::remove(const QString& key) {
  locked([&] {
    if (!contains(key)) return;
    // Changed in a copy, because writeFile throws on failure and m_values must then stay as they
    // were.
    Json values = m_values;
    values.erase(toStdString(key));
    writeFile(values);
    m_values = std::move(values);
    m_pendingChanged.append(key);
  });
}

void PreferencesStore::put(const QString& key, Json value) {
  locked([&] {
    // Compared after the reload, so against what the file holds now; an equal value causes neither
    // a write nor a signal. Without the second test, setInt(5) over a stored 5.0 would be dropped
    // and getInt would go on finding nothing.
    const Json* current = find(key);
    // JSON equality takes 5 and 5.0 for one value; here they differ.
    if (current && *current == value && current->is_number_float() == value.is_number_float()) return;
    Json values = m_values;
    values[toStdString(key)] = std::move(value);
    writeFile(values);
    m_values = std::move(values);
    m_pendingChanged.append(key);
  });
}

void PreferencesStore::writeFile(const Json& values) const {
  const auto failed = [this](const QString& reason) {
    return DizError(QStringLiteral("Einstellungen nicht gespeichert: ") + m_filePath + QStringLiteral(": ") + reason);
  };
  if (!m_writeBlocked.isEmpty()) {
    throw failed(QStringLiteral("die Datei war nicht lesbar und bleibt, wie sie ist (") + m_writeBlocked +
                 QLatin1Char(')'));
  }
  const QString directory = QFileInfo(m_filePath).absolutePath();
  if (!QDir().mkpath(directory)) throw failed(QStringLiteral("Verzeichnis lässt sich nicht anlegen"));
  const std::string text = values.dump(2) + '\n';
  // QSaveFile writes beside the file and renames it over the old one only when all was written.
  QSaveFile file(m_filePath);
  if (!file.open(QIODevice::WriteOnly)) throw failed(file.errorString());
  // The user's own settings: readable by this user alone (0600), also when an earlier write
  // left the file open to others.
  constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  // Applies to the temporary file, before any text goes into it.
  file.setPermissions(kOwnerOnly);
  if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
    const QString reason = file.errorString();
    file.cancelWriting();
    throw failed(reason);
  }
  // Up to here the old file is untouched, so a failed write leaves the previous settings in place.
  if (!file.commit()) throw failed(file.errorString());
  if (!QFile::setPermissions(m_filePath, kOwnerOnly)) throw failed(QStringLiteral("Rechte nicht setzbar"));
}

// Both functions share ownership of the store, which therefore lives as long as any copy of them.
// A list not set reads as empty here, and a failed write throws through to the caller.
StringListPrefs stringListPrefsOf(const std::shared_ptr<PreferencesStore>& store) {
  StringListPrefs prefs;
  prefs.read = [store](const QString& key) { return store->getStringList(key).value_or(QStringList()); };
  prefs.write = [store](const QString& key, const QStringList& values) { store->setStringList(key, values); };
  return prefs;
}

}  // namespace diz::backend

#include "moc_preferences_store.cpp"  // NOLINT(bugprone-suspicious-include): moc output
