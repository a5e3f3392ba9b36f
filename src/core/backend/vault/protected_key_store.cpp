/*
 * Puts secret values into the secure store under prefixed names and hands one back only after the
 * owner check answered true. Storing and removing ask for no check. The three coroutines catch
 * what the awaited calls throw and log it, so a caller sees false, an empty result or a plain
 * return.
 */
#include "backend/vault/protected_key_store.h"

#include "backend/base/error_text.h"
#include "backend/storage/secure_store.h"
#include "log/dev_log.h"

namespace diz::backend {

namespace {

void protectedLog(const QString& text) { log::devLog(QStringLiteral("GeschuetzterSchluessel: ") + text); }

}  // namespace

// The prefix is part of the stored name: "a" lives under "diz_geschuetzt_a". Changing it would
// leave values already stored out of reach.
QString ProtectedKeyStore::entryName(const QString& name) { return QStringLiteral("diz_geschuetzt_") + name; }

QCoro::Task<bool> ProtectedKeyStore::store(QString name, QString value) {
  // The store is held by this frame, so the call may outlive the ring store.
  const std::shared_ptr<SecureStore> store = m_store;
  if (!store) co_return false;
  try {
    co_await store->write(entryName(name), std::move(value));
    co_return true;
  } catch (...) {
    protectedLog(QStringLiteral("ablegen fehlgeschlagen: ") + errorText(std::current_exception()));
  }
  co_return false;
}

QCoro::Task<std::optional<QString>> ProtectedKeyStore::fetch(QString name, QString reason) {
  // Both held by this frame, so the call may outlive the ring store.
  const std::shared_ptr<SecureStore> store = m_store;
  const OwnerCheck check = m_ownerCheck;
  if (!store || !check) co_return std::nullopt;
  // Starts as false, so a check that throws ends like a refused one and the store is not read.
  bool confirmed = false;
  try {
    confirmed = co_await check(std::move(reason));
  } catch (...) {
    protectedLog(QStringLiteral("Prüfung fehlgeschlagen: ") + errorText(std::current_exception()));
  }
  if (!confirmed) co_return std::nullopt;
  try {
    // Awaited inside the try, so that a failing read is logged here and answered with nothing.
    co_return co_await store->read(entryName(name));
  } catch (...) {
    protectedLog(QStringLiteral("holen fehlgeschlagen: ") + errorText(std::current_exception()));
  }
  co_return std::nullopt;
}

QCoro::Task<void> ProtectedKeyStore::remove(QString name) {
  const std::shared_ptr<SecureStore> store = m_store;
  if (!store) co_return;
  try {
    co_await store->remove(entryName(name));
  } catch (...) {
    protectedLog(QStringLiteral("löschen fehlgeschlagen: ") + errorText(std::current_exception()));
  }
}

}  // namespace diz::backend
