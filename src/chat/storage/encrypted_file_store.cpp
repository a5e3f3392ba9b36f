/*
 * Keeps private files encrypted on disk under a key that is computed from a secret in the secure
 * store. The file operations first await ensureReady, which gets the secret through
 * loadDeviceSecret, turns it into the key and prepares the folder; key, folder and secret then
 * stay in memory for later calls. Names pass through the same sanitizing before they reach the
 * disk, so reading, checking and deleting find what writing stored. After a co_await the lifetime
 * guard is checked before members are used again, because the store may have been destroyed in the
 * meantime.
 */
#include "chat/storage/encrypted_file_store.h"

#include "backend/base/backend_errors.h"
#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/one_shot.h"
#include "backend/storage/secure_store.h"
#include "base/diz_error.h"
#include "log/debug_log.h"
#include "log/dev_log.h"
#include "shared/media_file.h"
#include "shared/private_folder.h"

#include <QCoroSignal>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QStandardPaths>

#include <openssl/rand.h>
#include <unistd.h>

#include <exception>
#include <utility>

namespace diz::chat {

namespace {

// Keys the HMAC that turns the device secret into the file key. Every stored file depends on
// it: it never changes.
const QByteArray kKeyLabel = QByteArrayLiteral("vyn");
// 32 random bytes become 64 hex characters in the secure store.
constexpr int kSecretBytes = 32;

std::shared_ptr<EncryptedFileStore>& installedStore() {
  static std::shared_ptr<EncryptedFileStore> store;
  return store;
}

const QString kKeystoreUnreachable =
    QStringLiteral("Keystore ist nicht erreichbar. Bitte starte das Gerät neu und versuche es erneut.");

// The buffer starts uninitialized, so a failed RAND_bytes must throw before any of it is used. The
// result is hex text, and fileKeyOf hashes these characters, not the bytes behind them.
QString newDeviceSecret() {
  QByteArray random(kSecretBytes, Qt::Uninitialized);
  if (RAND_bytes(reinterpret_cast<unsigned char*>(random.data()), kSecretBytes) != 1) {
    throw DizError(QStringLiteral("Zufallsquelle nicht verfügbar"));
  }
  return QString::fromLatin1(random.toHex());
}

}  // namespace

// Outcome of one loading, shared by runLoading and its waiters. Either secret or failure is set
// before done completes; the shared_ptr keeps it readable after m_loading has been reset.
struct EncryptedFileStore::Loading {
  std::shared_ptr<backend::OneShot> done = std::make_shared<backend::OneShot>();
  std::optional<QString> secret;
  std::exception_ptr failure;
};

EncryptedFileStore::EncryptedFileStore(Options options) : m_options(std::move(options)) {}

EncryptedFileStore::~EncryptedFileStore() = default;

std::shared_ptr<EncryptedFileStore> EncryptedFileStore::installed() { return installedStore(); }

void EncryptedFileStore::install(std::shared_ptr<EncryptedFileStore> store) { installedStore() = std::move(store); }

QByteArray EncryptedFileStore::fileKeyOf(const QString& deviceSecret) {
  return QMessageAuthenticationCode::hash(deviceSecret.toLatin1(), kKeyLabel, QCryptographicHash::Sha256);
}

QString EncryptedFileStore::keyFingerprint(const QString& text) {
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(8));
}

QCoro::Task<QString> EncryptedFileStore::loadDeviceSecret() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // The const reference keeps the stored secret intact however the task takes its result.
  if (m_secret) co_return std::as_const(*m_secret);
  if (!m_loading) {
    m_loading = std::make_shared<Loading>();
    backend::startDetached(runLoading(m_loading));
  }
  const std::shared_ptr<Loading> loading = m_loading;
  // The signal of a finished loading has already gone out, so waiting for it then would never end.
  if (!loading->done->isDone()) co_await qCoro(loading->done.get(), &backend::OneShot::done);
  guard.check();
  // An earlier waiter may have failed and begun a new loading by now; only the one awaited here is
  // let go.
  if (m_loading == loading) m_loading.reset();
  // m_secret is still empty at this point, so the next call after a failure starts afresh.
  if (loading->failure) std::rethrow_exception(loading->failure);
  m_secret = loading->secret;
  co_return std::as_const(*loading->secret);
}

// Runs detached, so errors are stored in loading instead of thrown; the waiters rethrow them.
QCoro::Task<void> EncryptedFileStore::runLoading(std::shared_ptr<Loading> loading) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  log::DebugLog& debug = m_options.debugLog ? *m_options.debugLog : log::DebugLog::instance();
  try {
    if (!m_options.secureStore) throw DizError(QStringLiteral("kein sicherer Speicher"));
    const std::shared_ptr<backend::SecureStore> store = m_options.secureStore;
    std::optional<QString> secret = co_await store->read(kDeviceSecretKey);
    guard.check();
    // An empty entry counts as no secret. A read that throws skips this branch, so an unreachable
    // store never leads to a new secret replacing the old one.
    if (!secret || secret->isEmpty()) {
      secret = newDeviceSecret();
      // The secret is handed out only after this write: if it throws, the new secret is dropped
      // and no file gets encrypted under a key that was not kept.
      co_await store->write(kDeviceSecretKey, *secret);
      guard.check();
      debug.note(QStringLiteral("Datenbankschlüssel: NEU erzeugt"));
    }
    debug.note(QStringLiteral("Datenbankschlüssel: Kennung ") + keyFingerprint(*secret));
    loading->secret = std::move(secret);
  } catch (const backend::ObjectGone&) {
    // Passed on unchanged, so that a destroyed store is not reported as a keystore error.
    loading->failure = std::current_exception();
  } catch (...) {
    log::devLog(QStringLiteral("Datenbankschlüssel"),
                QStringLiteral("_getOrCreateDbKey FAILED: ") + backend::errorText(std::current_exception()));
    loading->failure = std::make_exception_ptr(backend::SecureStorageException(kKeystoreUnreachable));
  }
  loading->done->complete();
}

// The early return needs both key and folder. The folder is set last, so a call that threw halfway
// is repeated in full by the next one.
QCoro::Task<void> EncryptedFileStore::ensureReady() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (m_key && m_folder) co_return;
  const QString secret = co_await loadDeviceSecret();
  guard.check();
  m_key = fileKeyOf(secret);
  QString folder = m_options.folder;
  if (folder.isEmpty()) {
    folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/') + kFolderName;
  }
  folder = QDir(folder).absolutePath();
  if (!QDir().mkpath(QFileInfo(folder).path())) {
    throw DizError(QStringLiteral("Ordner ") + folder + QStringLiteral(" nicht angelegt"));
  }
  // Readable by this user alone: a folder an earlier version left open is closed first (when it
  // is this user's own real folder), and so is every file in it.
  const QFileInfo existing(folder);
  if (existing.isDir() && !existing.isSymLink() && existing.ownerId() == ::geteuid()) {
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // setPermissions follows links, so links are left out to keep files outside the folder
    // unchanged.
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
      QFile::setPermissions(file.filePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
  }
  const std::optional<QString> own = shared::ensurePrivateFolder(folder);
  if (!own) throw DizError(QStringLiteral("Ordner ") + folder + QStringLiteral(" ist nicht der eigene"));
  m_folder = *own;
}

// Only valid after ensureReady, since m_folder is dereferenced unchecked; the name must already be
// sanitized.
QString EncryptedFileStore::pathOf(const QString& storedName) const { return QDir(*m_folder).filePath(storedName); }

QCoro::Task<QString> EncryptedFileStore::writeFile(QString name, QByteArray bytes) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  co_await ensureReady();
  guard.check();
  const QString stored = shared::sanitizeFileName(name);
  // The writer's own temporary file: two writes of one name never share one.
  shared::writeMediaFile(*m_folder, stored, bytes, *m_key);
  QFile::setPermissions(pathOf(stored), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  co_return pathOf(stored);
}

QCoro::Task<QByteArray> EncryptedFileStore::readFile(QString name) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  co_await ensureReady();
  guard.check();
  co_return shared::readMediaFile(*m_folder, shared::sanitizeFileName(name), *m_key);
}

// Throws when key or folder cannot be had, so false means only that the file is absent.
QCoro::Task<bool> EncryptedFileStore::exists(QString name) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  co_await ensureReady();
  guard.check();
  co_return QFile::exists(pathOf(shared::sanitizeFileName(name)));
}

QCoro::Task<void> EncryptedFileStore::deleteFile(QString name) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  co_await ensureReady();
  guard.check();
  const QString path = pathOf(shared::sanitizeFileName(name));
  if (QFile::exists(path) && !QFile::remove(path)) {
    throw DizError(QStringLiteral("Datei ") + name + QStringLiteral(" nicht gelöscht"));
  }
}

}  // namespace diz::chat
