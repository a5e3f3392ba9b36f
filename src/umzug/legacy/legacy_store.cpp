/*
 * Combines the database key from the secure store with the blocking reads of LegacyDatabaseReader
 * and offers the results as coroutines. A database read awaits readKey first, then runs one reader
 * method on a worker thread and resumes with its result; the login queries all build on
 * clientSession. That a login has ended is kept as a token fingerprint in the secure store, so the
 * old database is not changed for it. Without a key, what a method answers depends on its
 * question: none, an empty list, or that a store is to be expected.
 */
#include "umzug/legacy/legacy_store.h"

#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/storage/secure_store.h"
#include "base/text.h"
#include "log/debug_log.h"
#include "log/dev_log.h"

#include <QCoroFuture>
#include <QCryptographicHash>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <utility>

namespace diz::umzug {

namespace {
const QString kStoreTag = QStringLiteral("Umzug");

// One read of the earlier version's file on a worker thread: opening it derives its key over
// tens of thousands of rounds, which on the UI thread would hold every screen still. A failure of
// the read is thrown here, as the read on this thread would have thrown it.
template <class Read>
auto offTheUiThread(Read read) -> QCoro::Task<decltype(read())> {
  using Result = decltype(read());
  // Carries the result or the exception from the worker to the awaiting coroutine. One of the two
  // is set when the worker is done, so value may be dereferenced once failure is known to be null.
  struct Outcome {
    std::optional<Result> value;
    std::exception_ptr failure;
  };
  // The task owns the callable by move, and the callers capture the reader and the key by value,
  // so the worker does not depend on objects of the calling thread.
  Outcome outcome = co_await QtConcurrent::run([read = std::move(read)]() {
    Outcome done;
    try {
      done.value.emplace(read());
    } catch (...) {
      done.failure = std::current_exception();
    }
    return done;
  });
  if (outcome.failure) std::rethrow_exception(outcome.failure);
  co_return std::move(*outcome.value);
}
}  // namespace

LegacyStore::LegacyStore(std::shared_ptr<backend::SecureStore> secureStore, LegacyDatabaseReader reader)
    : m_secureStore(std::move(secureStore)), m_reader(std::move(reader)) {}

QCoro::Task<std::optional<QString>> LegacyStore::readKey() const {
  // The coroutine's own shared pointer keeps the secure store alive while the read is suspended.
  const std::shared_ptr<backend::SecureStore> store = m_secureStore;
  if (!store) co_return std::nullopt;
  try {
    std::optional<QString> key = co_await store->read(kKeyEntry);
    // An empty entry counts as no key, so callers need to test for none only.
    if (key && key->isEmpty()) key.reset();
    co_return key;
  } catch (...) {
    log::devLog(kStoreTag,
                QString::fromUtf8("Schlüsselbund nicht lesbar: ") + backend::errorText(std::current_exception()));
    co_return std::nullopt;
  }
}

QCoro::Task<std::optional<int>> LegacyStore::sessionCount() const {
  // Copied before the first suspension; from then on this coroutine works on its locals and not on
  // members.
  const LegacyDatabaseReader reader = m_reader;
  try {
    const std::optional<QString> key = co_await readKey();
    if (!key) co_return std::nullopt;
    // Awaited inside the try, so that an exception rethrown by offTheUiThread is caught here and
    // becomes none.
    co_return co_await offTheUiThread([reader, key = *key] { return reader.countSessions(key); });
  } catch (...) {
    log::devLog(kStoreTag,
                QStringLiteral("Altbestand nicht zu zählen: ") + backend::errorText(std::current_exception()));
    co_return std::nullopt;
  }
}

// Gives an empty list without a key, without a file and when the read failed; readStore is the
// method that also hands on the error.
QCoro::Task<QList<MigrationSessionRecord>> LegacyStore::allSessions() const {
  const LegacyDatabaseReader reader = m_reader;
  const std::optional<QString> key = co_await readKey();
  QList<MigrationSessionRecord> records;
  if (!key) co_return records;
  const LegacySessionRead read = co_await offTheUiThread([reader, key = *key] { return reader.readSessions(key); });
  records.reserve(read.sessions.size());
  for (const LegacyGroupSession& s : read.sessions) {
    records.append(MigrationSessionRecord{s.roomId, s.sessionId, s.pickle, s.senderKey, QString()});
  }
  co_return records;
}

// Wherever the look inside fails, be it for want of a key, through a read error or an exception,
// expected is true: what could not be read must not pass for empty. A missing key is not reported
// as an error, so error stays unset for it.
QCoro::Task<LegacyStoreRead> LegacyStore::readStore() const {
  const LegacyDatabaseReader reader = m_reader;
  try {
    const std::optional<QString> key = co_await readKey();
    if (!key) {
      log::DebugLog::instance().note(QString::fromUtf8("Umzug: kein Schlüssel für die alte Datenbank"));
      co_return LegacyStoreRead{true, std::nullopt, {}};
    }
    const LegacySessionRead read = co_await offTheUiThread([reader, key = *key] { return reader.readSessions(key); });
    if (read.error) co_return LegacyStoreRead{true, read.error, {}};
    LegacyStoreRead result;
    result.sessionIds.reserve(read.sessions.size());
    for (const LegacyGroupSession& s : read.sessions) result.sessionIds.append(s.sessionId);
    log::DebugLog::instance().note(
        QStringLiteral("Umzug: alte Datenbank ") +
        (read.found ? QStringLiteral("gefunden") : QStringLiteral("nicht gefunden")) + QStringLiteral(", ") +
        QString::number(read.roomCount) + QString::fromUtf8(" Räume, ") + QString::number(read.rowsRead) +
        QStringLiteral(" Zeilen, ") + QString::number(read.sessions.size()) + QStringLiteral(" brauchbar"));
    // A missing file gives false, and so does a file with 0 rooms. A room count that could not be
    // read arrives here as 1 and gives true.
    result.expected = read.found && read.roomCount > 0;
    co_return result;
  } catch (...) {
    co_return LegacyStoreRead{true, backend::errorText(std::current_exception()), {}};
  }
}

QCoro::Task<std::optional<LegacyClientSession>> LegacyStore::clientSession() const {
  const LegacyDatabaseReader reader = m_reader;
  const std::optional<QString> key = co_await readKey();
  if (!key) co_return std::nullopt;
  co_return co_await offTheUiThread([reader, key = *key] { return reader.readClientSession(key); });
}

// The stored mark can recognise a token without containing it. loginEnded compares with what
// markLoginEnded wrote, so both must go through this function; a change to the hash or its
// encoding would make existing marks match nothing.
QString LegacyStore::fingerprintOf(const QString& accessToken) {
  return QString::fromLatin1(QCryptographicHash::hash(accessToken.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The mark belongs to one token, not to the user: if the database holds a token other than the
// marked one, the answer is false. Without a login the answer is false as well, and the secure
// store is not asked for the mark.
QCoro::Task<bool> LegacyStore::loginEnded() const {
  const std::optional<LegacyClientSession> session = co_await clientSession();
  if (!session) co_return false;
  const std::shared_ptr<backend::SecureStore> store = m_secureStore;
  if (!store) co_return false;
  std::optional<QString> ended;
  try {
    ended = co_await store->read(kEndedLoginEntry);
  } catch (...) {
    // Unreadable: the login counts as ended, so that no sign-out is undone by a locked keychain.
    log::devLog(kStoreTag,
                QString::fromUtf8("Abmeldevermerk nicht lesbar: ") + backend::errorText(std::current_exception()));
    co_return true;
  }
  co_return ended&&* ended == fingerprintOf(session->accessToken);
}

// Takes the token from the database again, the same source loginEnded compares with, so that mark
// and check refer to the same login.
QCoro::Task<bool> LegacyStore::markLoginEnded() const {
  const std::optional<LegacyClientSession> session = co_await clientSession();
  const std::shared_ptr<backend::SecureStore> store = m_secureStore;
  if (!session || !store) co_return false;
  try {
    co_await store->write(kEndedLoginEntry, fingerprintOf(session->accessToken));
  } catch (...) {
    log::devLog(kStoreTag,
                QString::fromUtf8("Abmeldevermerk nicht geschrieben: ") + backend::errorText(std::current_exception()));
    co_return false;
  }
  co_return true;
}

QCoro::Task<std::optional<QString>> LegacyStore::accessToken() const {
  const std::optional<LegacyClientSession> session = co_await clientSession();
  if (!session) co_return std::nullopt;
  // loginEnded opens the database a second time and uses members after the first suspension, so
  // this LegacyStore has to live until the call is done.
  if (co_await loginEnded()) co_return std::nullopt;
  co_return session->accessToken;
}

QCoro::Task<bool> LegacyStore::hasLogin() const {
  const std::optional<LegacyClientSession> session = co_await clientSession();
  if (!session) co_return false;
  // An unreadable mark makes loginEnded true and therefore this false: in doubt the old login is
  // not offered.
  co_return !(co_await loginEnded());
}

QCoro::Task<bool> LegacyStore::storeExpected() const {
  const LegacyDatabaseReader reader = m_reader;
  const std::optional<QString> key = co_await readKey();
  if (!key) co_return true;
  const LegacySessionRead read = co_await offTheUiThread([reader, key = *key] { return reader.readSessions(key); });
  co_return read.found&& read.roomCount > 0;
}

QCoro::Task<std::optional<QString>> LegacyStore::crossSigningBundle() const {
  const LegacyDatabaseReader reader = m_reader;
  const std::optional<QString> key = co_await readKey();
  if (!key) co_return std::nullopt;
  const LegacySecrets secrets = co_await offTheUiThread([reader, key = *key] { return reader.readSecrets(key); });
  // Guards the three dereferences below; an incomplete set yields no bundle at all instead of a
  // partial one.
  if (!secrets.hasCrossSigning()) {
    log::devLog(kStoreTag, QString::fromUtf8("Cross-Signing unvollständig — Bündel bleibt leer"));
    co_return std::nullopt;
  }
  Json keys = Json::object();
  keys["master_key"] = toStdString(*secrets.masterKey);
  keys["self_signing_key"] = toStdString(*secrets.selfSigningKey);
  keys["user_signing_key"] = toStdString(*secrets.userSigningKey);
  // The text has the form {"cross_signing": {"master_key": …, "self_signing_key": …,
  // "user_signing_key": …}}. The key backup secret is not part of it.
  const Json bundle = Json{{"cross_signing", keys}};
  co_return toQString(bundle.dump());
}

}  // namespace diz::umzug
