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
  QCoro::Task<std::optional<LegacyClientSession>> clientSession() const;
  QCoro::Task<std::optional<QString>> accessToken() const;
  QCoro::Task<bool> hasLogin() const;
  // legacyStoreExpected: true without a key; else the file is there and names rooms.
  QCoro::Task<bool> storeExpected() const;
  QCoro::Task<std::optional<QString>> crossSigningBundle() const;

 private:
  std::shared_ptr<backend::SecureStore> m_secureStore;
  LegacyDatabaseReader m_reader;
};

}  // namespace diz::umzug
