/*
 * Reads the group sessions, the login and the cached secrets from the key/value tables of the
 * earlier database. Each read checks that the file exists, opens a LegacyDatabase of its own and
 * drops it at the end of the scope, so the reads share nothing but the settings. A database
 * failure is logged and turned into a result value instead of leaving the method as an exception.
 * A row whose value cannot be used is passed over and does not end the read.
 */
#include "umzug/legacy/legacy_database_reader.h"

#include "backend/base/json.h"
#include "base/text.h"
#include "log/debug_log.h"
#include "log/dev_log.h"
#include "umzug/legacy/legacy_database.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QStandardPaths>

#include <memory>

namespace diz::umzug {

namespace {

const QString kReaderTag = QStringLiteral("Umzug");
constexpr const char* kRoomCount = "SELECT COUNT(*) AS anzahl FROM box_rooms";
constexpr const char* kSessionCount = "SELECT COUNT(*) AS anzahl FROM box_inbound_group_session";
constexpr const char* kSessionRows = "SELECT k, v FROM box_inbound_group_session";
constexpr const char* kClientRows = "SELECT k, v FROM box_client";
constexpr const char* kSecretRows = "SELECT k, v FROM box_ssss_cache";

QString textOf(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The result points into object, so that Json must outlive every use of it. Null stands alike for
// a missing key, a value that is no string and an empty string.
const std::string* nonEmptyString(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return nullptr;
  return &it->get_ref<const std::string&>();
}

// A JSON object from a non-empty text; none for anything else.
std::optional<Json> objectOf(const std::optional<QByteArray>& value) {
  // Parsing runs with exceptions off: broken text gives a discarded value, for which is_object()
  // is false. One damaged row therefore becomes none and does not abort the whole table.
  if (!value || value->isEmpty()) return std::nullopt;
  Json parsed = Json::parse(value->constBegin(), value->constEnd(), nullptr, false);
  if (!parsed.is_object()) return std::nullopt;
  return parsed;
}

// Pickle, session id and room id are required, the sender key is not. A row with only "pickle" and
// "session_id" gives none; one with all three but a numeric "sender_key" gives a session whose
// senderKey is empty.
std::optional<LegacyGroupSession> sessionOf(const std::optional<QByteArray>& value) {
  const std::optional<Json> row = objectOf(value);
  if (!row) return std::nullopt;
  const std::string* pickle = nonEmptyString(*row, "pickle");
  const std::string* sessionId = nonEmptyString(*row, "session_id");
  const std::string* roomId = nonEmptyString(*row, "room_id");
  if (!pickle || !sessionId || !roomId) return std::nullopt;
  LegacyGroupSession session{toQString(*roomId), toQString(*sessionId), toQString(*pickle), {}};
  const auto sender = row->find("sender_key");
  if (sender != row->end() && sender->is_string()) session.senderKey = toQString(sender->get_ref<const std::string&>());
  return session;
}

}  // namespace

// True only when all three keys are there and non-empty; keyBackupKey plays no part.
// LegacyStore::crossSigningBundle dereferences the three keys on the strength of this check.
bool LegacySecrets::hasCrossSigning() const {
  const auto present = [](const std::optional<QString>& key) { return key && !key->isEmpty(); };
  return present(masterKey) && present(selfSigningKey) && present(userSigningKey);
}

QString LegacyDatabaseReader::defaultFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// The default folder is settled once here, so copies of the reader keep pointing at the same
// place.
LegacyDatabaseReader::LegacyDatabaseReader(Settings settings) : m_settings(std::move(settings)) {
  if (m_settings.folder.isEmpty()) m_settings.folder = defaultFolder();
}

QString LegacyDatabaseReader::databasePath() const { return m_settings.folder + QStringLiteral("/") + kFileName; }

LegacySessionRead LegacyDatabaseReader::readSessions(const QString& key) const {
  const QString path = databasePath();
  // A missing file leaves found false and error unset. An unreadable one comes back from the catch
  // below with found true and error set, which lets callers tell the two apart.
  if (!QFileInfo::exists(path)) return LegacySessionRead{};
  try {
    LegacyDatabase db(path, key, m_settings.cipher);
    LegacySessionRead read;
    read.found = true;
    // The room count has a try of its own, so that its failure does not cost the sessions: with an
    // unreadable room table and 5 session rows, the result is roomCount 1 and rowsRead 5.
    try {
      read.roomCount = static_cast<int>(db.integer(kRoomCount).value_or(0));
    } catch (const LegacyDatabaseError& e) {
      log::devLog(kReaderTag, QStringLiteral("Raumzahl nicht lesbar: ") + textOf(e));
      // Unknown is not empty: the store may still hold data.
      read.roomCount = 1;
    }
    db.eachKeyValue(kSessionRows, [&read](const std::optional<QByteArray>&, const std::optional<QByteArray>& v) {
      // Counts rows before judging them: 10 rows of which 2 lack a pickle give rowsRead 10 and 8
      // sessions.
      ++read.rowsRead;
      if (std::optional<LegacyGroupSession> session = sessionOf(v)) read.sessions.append(std::move(*session));
    });
    return read;
  } catch (const std::exception& e) {
    log::devLog(kReaderTag, QStringLiteral("alte Datenbank nicht lesbar: ") + textOf(e));
    // A fresh result, so that sessions gathered before the failure are not passed on as if they
    // were complete.
    LegacySessionRead failed;
    failed.found = true;
    failed.error = textOf(e);
    return failed;
  }
}

std::optional<LegacyClientSession> LegacyDatabaseReader::readClientSession(const QString& key) const {
  const QString path = databasePath();
  if (!QFileInfo::exists(path)) return std::nullopt;
  try {
    LegacyDatabase db(path, key, m_settings.cipher);
    QMap<QString, QString> values;
    db.eachKeyValue(kClientRows, [&values](const std::optional<QByteArray>& k, const std::optional<QByteArray>& v) {
      // In this table the value is taken as plain text, not parsed as JSON like the session and
      // secret rows. If a key occurs twice, the later row wins.
      if (k && v) values.insert(QString::fromUtf8(*k), QString::fromUtf8(*v));
    });
    // value() returns an empty string for an absent key, so a missing field and an empty one are
    // treated alike below.
    const QString token = values.value(QStringLiteral("token"));
    const QString userId = values.value(QStringLiteral("user_id"));
    const QString homeServer = values.value(QStringLiteral("homeserver_url"));
    // Looked up, not used: the new device gets an id of its own.
    (void)values.value(QStringLiteral("device_id"));
    if (!token.isEmpty() && !userId.isEmpty() && !homeServer.isEmpty()) {
      return LegacyClientSession{token, userId, homeServer};
    }
    QStringList missing;
    if (token.isEmpty()) missing << QStringLiteral("token");
    if (userId.isEmpty()) missing << QStringLiteral("user_id");
    if (homeServer.isEmpty()) missing << QStringLiteral("homeserver_url");
    // The note names the missing fields and the number of fields found, never their contents,
    // since one of them is the access token.
    log::DebugLog::instance().note(QString::fromUtf8("Umzug: alte Sitzung unvollstaendig — es fehlt ") +
                                   missing.join(QStringLiteral(", ")) + QStringLiteral(" (") +
                                   QString::number(values.size()) + QStringLiteral(" Felder in der Tabelle)"));
    return std::nullopt;
  } catch (const std::exception& e) {
    // The caller gets the same none for a missing file, an incomplete login and a failed read; the
    // log entries are what separates the last two from the first.
    log::DebugLog::instance().recordFallback(QStringLiteral("umzug:alteSitzung"), textOf(e));
    log::devLog(kReaderTag, QStringLiteral("alte Sitzung nicht lesbar: ") + textOf(e));
    return std::nullopt;
  }
}

LegacySecrets LegacyDatabaseReader::readSecrets(const QString& key) const {
  const QString path = databasePath();
  if (!QFileInfo::exists(path)) return LegacySecrets{};
  try {
    LegacyDatabase db(path, key, m_settings.cipher);
    QMap<QString, QString> contents;
    db.eachKeyValue(kSecretRows, [&contents](const std::optional<QByteArray>& k, const std::optional<QByteArray>& v) {
      // Rows without a key or without a non-empty "content" string are left out, so take() below
      // answers none for them just as for a name that never occurred.
      if (!k) return;
      const std::optional<Json> row = objectOf(v);
      const std::string* content = row ? nonEmptyString(*row, "content") : nullptr;
      if (content) contents.insert(QString::fromUtf8(*k), toQString(*content));
    });
    const auto take = [&contents](const char* name) -> std::optional<QString> {
      const auto it = contents.constFind(QString::fromLatin1(name));
      if (it == contents.constEnd()) return std::nullopt;
      return *it;
    };
    // The values follow the member order of LegacySecrets: master, self-signing, user-signing, key
    // backup. Swapping two would still compile, as all four have the same type.
    return LegacySecrets{take("m.cross_signing.master"), take("m.cross_signing.self_signing"),
                         take("m.cross_signing.user_signing"), take("m.megolm_backup.v1")};
  } catch (const std::exception& e) {
    log::devLog(kReaderTag, QStringLiteral("Geheimnisse nicht lesbar: ") + textOf(e));
    return LegacySecrets{};
  }
}

std::optional<int> LegacyDatabaseReader::countSessions(const QString& key) const {
  const QString path = databasePath();
  // A missing file is a certain 0, while none means that the file is there but could not be
  // counted.
  if (!QFileInfo::exists(path)) return 0;
  try {
    LegacyDatabase db(path, key, m_settings.cipher);
    // Counts all rows, including those sessionOf would refuse, so the number can be higher than
    // the sessions readSessions returns.
    return static_cast<int>(db.integer(kSessionCount).value_or(0));
  } catch (const std::exception& e) {
    log::devLog(kReaderTag, QStringLiteral("Sitzungszahl nicht lesbar: ") + textOf(e));
    return std::nullopt;
  }
}

}  // namespace diz::umzug
