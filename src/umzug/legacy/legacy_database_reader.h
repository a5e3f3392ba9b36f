#pragma once

// The earlier version's encrypted database, read only: the login, the inbound group sessions and
// the cached cross-signing secrets. The file is a SQLCipher database of the format the library
// writes with its defaults (format 3: 64,000 KDF rounds, 1,024-byte pages, HMAC); it is opened
// read-only for each read and closed again, so nothing is written, checkpointed or left in the
// clear beside it. A file that this library cannot open with the key counts as unreadable.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace diz::umzug {

struct LegacyGroupSession {
  QString roomId;
  QString sessionId;
  QString pickle;
  QString senderKey;  // empty when the row had none
};

struct LegacySessionRead {
  QList<LegacyGroupSession> sessions;
  int rowsRead = 0;
  int roomCount = 0;
  bool found = false;
  std::optional<QString> error;
};

struct LegacyClientSession {
  QString accessToken;
  QString userId;
  // Where the old login belongs: every use of its token goes here and nowhere else.
  QString homeServerUrl;
};

struct LegacySecrets {
  std::optional<QString> masterKey;
  std::optional<QString> selfSigningKey;
  std::optional<QString> userSigningKey;
  std::optional<QString> keyBackupKey;

  bool hasCrossSigning() const;
};

// The cipher settings of the earlier version's files; the defaults are the library's own.
struct LegacyCipherSettings {
  int kdfIterations = 64000;
  int pageSize = 1024;
  bool useHmac = true;
};

class LegacyDatabaseReader {
 public:
  static inline const QString kFileName = QStringLiteral("diz_messenger_db.db");
  static inline const QStringList kCompanionSuffixes = {QStringLiteral("-wal"), QStringLiteral("-shm"),
                                                        QStringLiteral("-journal")};

  struct Settings {
    // Where the file lies; empty: the app data folder.
    QString folder;
    LegacyCipherSettings cipher;
  };

  static QString defaultFolder();

  explicit LegacyDatabaseReader(Settings settings = {});

  QString databasePath() const;

  LegacySessionRead readSessions(const QString& key) const;
  std::optional<LegacyClientSession> readClientSession(const QString& key) const;
  LegacySecrets readSecrets(const QString& key) const;
  std::optional<int> countSessions(const QString& key) const;

 private:
  Settings m_settings;
};

}  // namespace diz::umzug
