/*
 * Carries vault key rings to and from the account's secret storage. The two free coroutines check
 * the handle and the form of the key, make the native call and record in the debug log whether the
 * native way was taken. On top of them, the VaultRingStore members walk the mirrored spaces and
 * their section rings one after another. For each ring, loadRing decides the direction: a ring
 * found here is written out as JSON, otherwise the secret is read and passed to mergeRing. The
 * ring store can go away during any await, so the members check their lifetime guard before they
 * touch it again.
 */
#include "backend/vault/vault_secret_sync.h"

#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/state/room_state_fill.h"
#include "backend/vault/vault_ring_id.h"
#include "backend/vault/vault_ring_store.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "bridge/operations.h"
#include "log/debug_log.h"
#include "log/dev_log.h"

#include <QRegularExpression>

namespace diz::backend {

namespace {

const QString kReadSecret = QStringLiteral("vault:geheimnisHolen");
const QString kStoreSecret = QStringLiteral("vault:geheimnisAblegen");
const QString kSecretSyncSectionType = QStringLiteral("com.diz.section");

log::DebugLog& secretSyncLog() { return log::DebugLog::instance(); }

// Why the secret storage is not asked: no handle now, or a passphrase instead of a key.
std::optional<QString> secretStorageUnusable(const std::optional<bridge::DizSpiegel>& handle, const QString& key) {
  // An empty string still means unusable, only without a text to log; callers test whether there
  // is a value, and secretStorageDetail turns the empty one into no detail.
  if (!handle) return QString();
  if (!isRecoveryKeyText(key)) return QStringLiteral("Passphrase statt Schlüssel");
  return std::nullopt;
}

std::optional<QString> secretStorageDetail(const QString& reason) {
  if (reason.isEmpty()) return std::nullopt;
  return reason;
}

}  // namespace

QString vaultSecretName(const QString& ringId) { return QStringLiteral("com.diz.vault.") + ringId; }

bool isRecoveryKeyText(const QString& text) {
  static const QRegularExpression kBlanks(QStringLiteral("\\s"));
  static const QRegularExpression kBase58(
      QStringLiteral("^[123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz]{44,64}$"));
  QString compact = text;
  compact.remove(kBlanks);
  return kBase58.match(compact).hasMatch();
}

QCoro::Task<std::optional<QString>> readVaultSecret(std::optional<bridge::DizSpiegel> handle, QString name,
                                                    QString recoveryKey) {
  if (const std::optional<QString> reason = secretStorageUnusable(handle, recoveryKey)) {
    secretSyncLog().recordFallback(kReadSecret, secretStorageDetail(*reason));
    co_return std::nullopt;
  }
  std::optional<QString> secret;
  try {
    secret = co_await bridge::nativeReadSecret(*handle, recoveryKey, name);
  } catch (...) {
    secretSyncLog().recordFallback(kReadSecret, errorText(std::current_exception()));
    co_return std::nullopt;
  }
  // A secret that does not exist also counts as a native success, so the caller cannot tell it
  // from a failure by the result; only the log differs.
  secretSyncLog().recordNative(kReadSecret);
  co_return secret;
}

QCoro::Task<void> storeVaultSecret(std::optional<bridge::DizSpiegel> handle, QString name, QString value,
                                   QString recoveryKey) {
  const QString noWay = QStringLiteral("Vault: kein Weg zum Geheimspeicher");
  if (const std::optional<QString> reason = secretStorageUnusable(handle, recoveryKey)) {
    secretSyncLog().recordFallback(kStoreSecret, secretStorageDetail(*reason));
    throw StateError(noWay);
  }
  std::optional<QString> failure;
  try {
    co_await bridge::nativeStoreSecret(*handle, recoveryKey, name, value);
  } catch (...) {
    failure = errorText(std::current_exception());
  }
  // The native error text goes to the debug log alone; the caller gets the same fixed message as
  // for a missing handle or a passphrase.
  if (failure) {
    secretSyncLog().recordFallback(kStoreSecret, failure);
    throw StateError(noWay);
  }
  secretSyncLog().recordNative(kStoreSecret);
}

QStringList VaultRingStore::protectedSectionRings(const QString& spaceId) const {
  QStringList rings;
  const StateContentMap sections = m_fill.readAllCached(spaceId, kSecretSyncSectionType);
  for (auto it = sections.cbegin(); it != sections.cend(); ++it) {
    // An empty state key would give a ring id with nothing after the "#"; the key "abc" in the
    // space "!s:x" gives "!s:x#abc".
    if (it.key().isEmpty()) continue;
    const Json& content = it.value();
    // Null or {} as content counts as no section.
    if (content.is_null() || (content.is_object() && content.empty())) continue;
    const QString ringId = spaceId + QStringLiteral("#") + it.key();
    if (isVaultEnabled(ringId)) rings << ringId;
  }
  return rings;
}

QCoro::Task<void> VaultRingStore::syncWithSecretStorage(QString recoveryKey) {
  const LifetimeGuard guard = m_lifetime.guard();
  const QStringList spaces = m_secretPorts.spaceIds ? m_secretPorts.spaceIds() : QStringList();
  for (const QString& spaceId : spaces) {
    if (isVaultEnabled(spaceId)) {
      co_await syncRingWithSecretStorage(spaceId, recoveryKey);
      guard.check();
    }
    const QStringList sections = protectedSectionRings(spaceId);
    for (const QString& ringId : sections) {
      co_await syncRingWithSecretStorage(ringId, recoveryKey);
      guard.check();
    }
  }
}

QCoro::Task<void> VaultRingStore::syncRingWithSecretStorage(QString ringId, QString recoveryKey) {
  const LifetimeGuard guard = m_lifetime.guard();
  // Fetched anew for each ring, so a long pass picks up a handle that changed between two rings.
  const std::optional<bridge::DizSpiegel> handle = m_secretPorts.handle ? m_secretPorts.handle() : std::nullopt;
  const QString name = vaultSecretName(ringId);
  std::optional<QString> failure;
  try {
    const std::optional<VaultKeyRing> held = co_await loadRing(ringId);
    guard.check();
    if (held) {
      co_await storeVaultSecret(handle, name, toQString(held->toJson().dump()), recoveryKey);
    } else {
      const std::optional<QString> secret = co_await readVaultSecret(handle, name, recoveryKey);
      guard.check();
      // No secret is no failure: the ring stays missing here and nothing is logged as skipped.
      if (secret) {
        std::optional<VaultKeyRing> ring = VaultKeyRing::fromJson(Json::parse(secret->toStdString()));
        if (!ring) throw StateError(QStringLiteral("kein Schlüsselring"));
        co_await mergeRing(ringId, std::move(*ring));
      }
    }
  } catch (const ObjectGone&) {
    // Must stand before the catch-all: a store that is gone ends the whole pass, while any other
    // failure becomes text for the log and lets syncWithSecretStorage go on with the next ring.
    throw;
  } catch (...) {
    failure = errorText(std::current_exception());
  }
  if (failure)
    log::devLog(QStringLiteral("Vault: SSSS-Sync für ") + ringId + QStringLiteral(" übersprungen: ") + *failure);
}

}  // namespace diz::backend
