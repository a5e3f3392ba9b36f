#include "backend/storage/keychain_secure_store.h"

#include "backend/base/backend_errors.h"
#include "log/dev_log.h"

#include <QCoroSignal>
#include <QMetaObject>

#include <qt6keychain/keychain.h>

namespace diz::backend {

namespace {

const QString kTag = QStringLiteral("Schlüsselbund");

// Owns a keychain job while a coroutine awaits it. The keychain's callbacks reach the job after
// it started, so a job is never deleted while it runs: when the awaiting frame goes first, the
// job is told to delete itself once it has finished.
template <class Job>
class JobOwner {
 public:
  JobOwner(const QString& service, const QString& key) : m_job(new Job(service)) {
    m_job->setKey(key);
    m_job->setAutoDelete(false);
    // Secrets never go to a plain file, whatever the platform's keychain can do.
    m_job->setInsecureFallback(false);
    m_watch = QObject::connect(m_job, &QKeychain::Job::finished, m_job, [this] { m_finished = true; });
  }
  ~JobOwner() {
    QObject::disconnect(m_watch);
    if (m_finished) {
      // Its finished signal may still be on the stack.
      m_job->deleteLater();
    } else {
      m_job->setAutoDelete(true);
    }
  }
  JobOwner(const JobOwner&) = delete;
  JobOwner& operator=(const JobOwner&) = delete;

  Job* job() const { return m_job; }

  // Queued, so that a job which fails at once still finds its awaiter connected.
  void start() const { QMetaObject::invokeMethod(m_job, &QKeychain::Job::start, Qt::QueuedConnection); }

 private:
  Job* m_job;
  QMetaObject::Connection m_watch;
  bool m_finished = false;
};

// The failure of a finished job, for the user; the keychain's own words go to the developer
// log with the key (a name, never a value).
SecureStorageException failureOf(const QKeychain::Job& job, const QString& operation) {
  log::devLog(kTag, operation + QLatin1Char(' ') + job.key() + QStringLiteral(" fehlgeschlagen (") +
                        QString::number(job.error()) + QStringLiteral("): ") + job.errorString());
  switch (job.error()) {
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser: return SecureStorageException(KeychainSecureStore::deniedText());
    default: return SecureStorageException(KeychainSecureStore::unreachableText());
  }
}

}  // namespace

KeychainSecureStore::KeychainSecureStore(QString service) : m_service(std::move(service)) {}

QString KeychainSecureStore::unreachableText() {
  return QStringLiteral("Keystore ist nicht erreichbar. Bitte starte das Gerät neu und versuche es erneut.");
}

QString KeychainSecureStore::deniedText() {
  return QStringLiteral(
      "Der Zugriff auf den Schlüsselbund wurde verweigert. Bitte entsperre den Schlüsselbund und versuche es "
      "erneut.");
}

// The three operations touch nothing of the store after their co_await: each job carries its
// own copy of the service name.
QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key) {
  JobOwner<QKeychain::ReadPasswordJob> owner(m_service, key);
  owner.start();
  co_await qCoro(owner.job(), &QKeychain::Job::finished);
  if (owner.job()->error() == QKeychain::EntryNotFound) co_return std::nullopt;
  if (owner.job()->error() != QKeychain::NoError) throw failureOf(*owner.job(), QStringLiteral("Lesen"));
  co_return owner.job()->textData();
}

QCoro::Task<void> KeychainSecureStore::write(QString key, QString value) {
  JobOwner<QKeychain::WritePasswordJob> owner(m_service, key);
  owner.job()->setTextData(value);
  owner.start();
  co_await qCoro(owner.job(), &QKeychain::Job::finished);
  if (owner.job()->error() != QKeychain::NoError) throw failureOf(*owner.job(), QStringLiteral("Schreiben"));
}

QCoro::Task<void> KeychainSecureStore::remove(QString key) {
  JobOwner<QKeychain::DeletePasswordJob> owner(m_service, key);
  owner.start();
  co_await qCoro(owner.job(), &QKeychain::Job::finished);
  const QKeychain::Error error = owner.job()->error();
  // Removing an absent entry is no error.
  if (error != QKeychain::NoError && error != QKeychain::EntryNotFound) {
    throw failureOf(*owner.job(), QStringLiteral("Löschen"));
  }
}

}  // namespace diz::backend
