/*
 * Answers from a hash, after each operation has checked the reachable switch, so a refused call
 * leaves the entries untouched.
 */
#include "backend/storage/in_memory_secure_store.h"

#include "backend/base/backend_errors.h"

namespace diz::backend {

void InMemorySecureStore::requireReachable() const {
  if (!m_reachable) throw SecureStorageException(QStringLiteral("Schlüsselbund nicht erreichbar"));
}

QCoro::Task<std::optional<QString>> InMemorySecureStore::read(QString key) {
  // Thrown inside the coroutine, so the exception is kept in the task and reaches whoever awaits
  // it.
  requireReachable();
  const auto found = m_entries.constFind(key);
  if (found == m_entries.constEnd()) co_return std::nullopt;
  co_return *found;
}

QCoro::Task<void> InMemorySecureStore::write(QString key, QString value) {
  requireReachable();
  m_entries.insert(key, value);
  co_return;
}

QCoro::Task<void> InMemorySecureStore::remove(QString key) {
  requireReachable();
  m_entries.remove(key);
  co_return;
}

}  // namespace diz::backend
