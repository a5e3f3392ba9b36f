#pragma once

#include "backend/storage/secure_store.h"

#include <QHash>

namespace diz::backend {

// The secure store of tests: a map in memory. Made unreachable, it fails as an unreachable
// keychain does.
class InMemorySecureStore : public SecureStore {
 public:
  QCoro::Task<std::optional<QString>> read(QString key) override;
  QCoro::Task<void> write(QString key, QString value) override;
  QCoro::Task<void> remove(QString key) override;

  void setReachable(bool reachable) { m_reachable = reachable; }
  // What the store holds now, for tests that check what was written.
  const QHash<QString, QString>& entries() const { return m_entries; }

 private:
  void requireReachable() const;

  QHash<QString, QString> m_entries;
  bool m_reachable = true;
};

}  // namespace diz::backend
