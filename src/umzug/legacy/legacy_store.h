#pragma once

// The reads of the earlier database that the migration is built on: the database key from the
// secure store (only read, never made), then the reader. Without a key nothing is read.

#include "umzug/legacy/legacy_database_reader.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace diz::backend {
class SecureStore;
}

namespace diz::umzug {

// One old inbound group session as the native core takes it: room id, session id, pickle, sender
// key (empty when the row had none) and an empty fifth text.
struct MigrationSessionRecord {
  QString roomId;
  QString sessionId;
  QString pickle;
  QString senderKey;
  QString reserved;

  bool operator==(const MigrationSessionRecord&) const = default;
};

struct LegacyStoreRead {
  bool expected = true;
  std::optional<QString> error;
  QStringList sessionIds;
};

class LegacyStore {
 public:
  static inline const QString kKeyEntry = QStringLiteral("diz_db_encryption_key");
  // The fingerprint (SHA-256, hex) of the earlier login's token once a sign-out ended it: that
  // login never signs in again. Kept across sign-outs, like the database key.
  static inline const QString kEndedLoginEntry = QStringLiteral("diz_alte_anmeldung_beendet");

  LegacyStore(std::shared_ptr<backend::SecureStore> secureStore, LegacyDatabaseReader reader);

  const LegacyDatabaseReader& reader() const { return m_reader; }

  // readLegacyDatabaseKey: none when absent or unreadable (logged).
  QCoro::Task<std::optional<QString>> readKey() const;
  // legacySessionCount: none without a key or when the count fails (logged).
  QCoro::Task<std::optional<int>> sessionCount() const;
  // allLegacySessions
  QCoro::Task<QList<MigrationSessionRecord>> allSessions() const;
  // UmzugController::readLegacyStore
  QCoro::Task<LegacyStoreRead> readStore() const;
  // The earlier login as the database holds it, ended or not: whose sessions these are.
  QCoro::Task<std::optional<LegacyClientSession>> clientSession() const;
  // The earlier login's token; none once a sign-out ended it.
  QCoro::Task<std::optional<QString>> accessToken() const;
  // A login that may still sign in: there, and not ended by a sign-out.
  QCoro::Task<bool> hasLogin() const;
  // Whether a sign-out ended the earlier login (its fingerprint is stored).
  QCoro::Task<bool> loginEnded() const;
  // Marks the earlier login ended; false when there is none or the mark could not be written.
  QCoro::Task<bool> markLoginEnded() const;
  static QString fingerprintOf(const QString& accessToken);
  // legacyStoreExpected: true without a key; else the file is there and names rooms.
  QCoro::Task<bool> storeExpected() const;
  QCoro::Task<std::optional<QString>> crossSigningBundle() const;

 private:
  std::shared_ptr<backend::SecureStore> m_secureStore;
  LegacyDatabaseReader m_reader;
};

}  // namespace diz::umzug
