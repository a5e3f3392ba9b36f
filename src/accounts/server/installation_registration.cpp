/*
 * Obtains the installation's client id and receipt, keeps them and replaces them when the home
 * server turns them down. Loading reads the secure store and falls back to registerWith when the
 * pair is incomplete; probing sends the pair to the home server and, on 403, runs replaceWith,
 * which clears everything and registers again. All paths change the caller's ClientCredential in
 * place. The static coroutines work on their own copy of Parts, so they do not depend on the
 * object that started them.
 */
#include "accounts/server/installation_registration.h"

#include "accounts/signin/sign_in_errors.h"
#include "backend/base/json.h"
#include "backend/storage/preferences_store.h"
#include "backend/storage/secure_store.h"
#include "base/text.h"
#include "log/debug_log.h"
#include "log/dev_log.h"

namespace diz::accounts {
namespace {

const QString kTag = QStringLiteral("ClientBeleg");

// An empty string counts as missing, so {"kennung":""} gives none. contains() has to come first,
// since operator[] on a const object must not be used with an absent key.
std::optional<QString> nonEmptyText(const Json& object, const char* key) {
  if (!object.contains(key) || !object[key].is_string() || object[key].get<std::string>().empty()) return std::nullopt;
  return toQString(object[key].get<std::string>());
}

}  // namespace

InstallationRegistration::InstallationRegistration(Parts parts) : m_parts(std::move(parts)) {}

// The note holds one text, so a later problem overwrites an earlier one; the log keeps both.
void InstallationRegistration::noteProblem(shared::ClientCredential& credential, const QString& note) {
  credential.note = note;
  log::devLog(kTag, note);
}

shared::ClientProof::Registration InstallationRegistration::registrationSlot() const {
  // The lambda is no coroutine itself: it passes its captured parts by value to a static one. A
  // coroutine lambda would read its captures from the closure, which may be destroyed while the
  // request is still waiting.
  return [parts = m_parts](std::shared_ptr<shared::ClientCredential> credential) {
    return registerHolding(parts, std::move(credential));
  };
}

QCoro::Task<void> InstallationRegistration::registerInstallation(std::shared_ptr<shared::ClientCredential> credential) {
  co_await registerHolding(m_parts, std::move(credential));
}

// Keeps the shared pointer in its own frame while registerWith works on a plain reference; without
// it the credential could be freed during a suspension.
QCoro::Task<void> InstallationRegistration::registerHolding(Parts parts,
                                                            std::shared_ptr<shared::ClientCredential> credential) {
  co_await registerWith(std::move(parts), *credential);
}

QCoro::Task<void> InstallationRegistration::registerWith(Parts parts, shared::ClientCredential& credential) {
  std::exception_ptr failure;
  try {
    QUrl url = parts.appServer;
    // setPath replaces whatever path appServer carries, unlike AccountServer::url, which appends
    // to it.
    url.setPath(QStringLiteral("/_diz/client/anmelden"));
    const shared::HttpHeaders headers{{QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
    const std::shared_ptr<shared::HttpClient> http = parts.http;
    const QByteArray body = QByteArrayLiteral(R"({"plattform":"windows"})");
    const shared::HttpResponse response = co_await http->post(url, body, headers, kTimeout);
    // A refusal leaves the credential's id and receipt as they were and only sets the note;
    // nothing here tries again.
    if (response.status != 200) {
      noteProblem(credential, response.status == 429 ? QStringLiteral("Drossel des Servers (429) — später erneut")
                                                     : QStringLiteral("Server lehnte die Anmeldung ab (") +
                                                           QString::number(response.status) + QLatin1Char(')'));
      co_return;
    }
    // Bad JSON gives a discarded value instead of an exception; it is not an object either, so the
    // next check covers both cases.
    const Json answer =
        Json::parse(response.body.constData(), response.body.constData() + response.body.size(), nullptr, false);
    if (!answer.is_object()) throw DizError(QStringLiteral("Antwort ist kein JSON-Objekt"));
    const std::optional<QString> clientId = nonEmptyText(answer, "kennung");
    const std::optional<QString> receipt = nonEmptyText(answer, "beleg");
    // Both halves or nothing: an answer with just one of them changes neither memory nor store.
    if (!clientId || !receipt) {
      noteProblem(credential, QStringLiteral("Antwort ohne Kennung oder Beleg"));
      co_return;
    }
    // Memory is filled before the store is written, so the credential works for this run even if
    // the writes below fail.
    credential.clientId = clientId;
    credential.receipt = receipt;
    credential.source = QStringLiteral("eben geholt");
    if (parts.onCredential) parts.onCredential(*clientId, *receipt);
    // This inner try keeps a failing store from ending the registration: the credential is already
    // in use, and the mirrors are still written afterwards.
    try {
      co_await parts.secureStore->write(kClientIdKey, *clientId);
      co_await parts.secureStore->write(kReceiptKey, *receipt);
    } catch (...) {
      noteProblem(credential, QStringLiteral("NICHT im Schlüsselbund abgelegt (") +
                                  failureText(std::current_exception()) +
                                  QStringLiteral(") — nächster Start meldet sich neu an"));
    }
    writeMirrors(parts, credential);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) noteProblem(credential, QStringLiteral("Anmeldung fehlgeschlagen: ") + failureText(failure));
}

void InstallationRegistration::writeCredentialMirrors(shared::ClientCredential& credential) {
  writeMirrors(m_parts, credential);
}

void InstallationRegistration::writeMirrors(const Parts& parts, shared::ClientCredential& credential) {
  try {
    // Thrown on purpose so that missing preferences take the same path as a failed write: flag
    // off, note set.
    if (parts.preferences == nullptr) throw DizError(QStringLiteral("keine Einstellungen"));
    // A cleared credential writes an empty string here, which is how replaceWith blanks the copy
    // of a rejected id.
    parts.preferences->setString(kClientIdMirrorKey, credential.clientId.value_or(QString()));
    // The receipt is a secret and stays in the secure store, where the background work reads
    // it too; a copy an earlier version left in the preferences goes.
    parts.preferences->remove(kReceiptMirrorKey);
    // Follows the credential, not just the write: after replaceWith has cleared it, the flag is
    // false although the write went through.
    credential.backgroundCopyWritten = credential.complete();
  } catch (...) {
    credential.backgroundCopyWritten = false;
    noteProblem(credential, QStringLiteral("Spiegel für Hintergrund nicht geschrieben (") +
                                failureText(std::current_exception()) +
                                QStringLiteral(") — ntfy-Dienst und Hintergrund-Abgleich laufen im Rückfall"));
  }
}

QCoro::Task<void> InstallationRegistration::loadInstallationCredential(shared::ClientProof& proof) {
  // Parts are copied: the start step may outlive this object; the proof is the process's.
  const Parts parts = m_parts;
  shared::ClientCredential& credential = proof.credential();
  if (!credential.complete()) {
    try {
      // Both values are read before either is assigned, so a failure on the second read does not
      // leave the credential half filled.
      const std::optional<QString> clientId = co_await parts.secureStore->read(kClientIdKey);
      const std::optional<QString> receipt = co_await parts.secureStore->read(kReceiptKey);
      credential.clientId = clientId;
      credential.receipt = receipt;
    } catch (...) {
      noteProblem(credential, QStringLiteral("Schlüsselbund nicht lesbar: ") + failureText(std::current_exception()));
    }
    // Also reached after a failed read, so an unreadable store leads to a new registration just as
    // an empty one does.
    if (!credential.complete()) {
      co_await registerWith(parts, credential);
    } else {
      credential.source = QStringLiteral("aus dem Schlüsselbund");
      // A loaded pair is announced and mirrored like a newly registered one, so the listener and
      // the preferences match it after each start.
      if (parts.onCredential) parts.onCredential(*credential.clientId, *credential.receipt);
      writeMirrors(parts, credential);
    }
  }
  proof.logStatus();
}

QCoro::Task<void> InstallationRegistration::probeInstallationCredential(shared::ClientProof& proof) {
  shared::ClientCredential& credential = proof.credential();
  // Without a complete pair there is nothing to check, and the dereferences below rely on both
  // values being set.
  if (!credential.complete()) co_return;
  const Parts parts = m_parts;
  int status = 0;
  try {
    QUrl url = parts.homeServer;
    url.setPath(QStringLiteral("/_matrix/client/versions"));
    const shared::HttpHeaders headers{{QStringLiteral("X-DIZ-Client"), *credential.clientId},
                                      {QStringLiteral("X-DIZ-Beleg"), *credential.receipt}};
    const std::shared_ptr<shared::HttpClient> http = parts.http;
    const shared::HttpResponse response = co_await http->get(url, headers, kTimeout);
    status = response.status;
  } catch (...) {
    // A check that could not be made says nothing about the credential, so it is kept.
    log::devLog(kTag, QStringLiteral("Prüfung nicht möglich: ") + failureText(std::current_exception()));
    co_return;
  }
  // Only 403 counts as a rejection; a 401, 429 or 500 leaves the credential in place.
  if (status == 403) co_await replaceWith(parts, proof);
}

QCoro::Task<void> InstallationRegistration::replaceRejectedCredential(shared::ClientProof& proof) {
  co_await replaceWith(m_parts, proof);
}

QCoro::Task<void> InstallationRegistration::replaceWith(Parts parts, shared::ClientProof& proof) {
  shared::ClientCredential& credential = proof.credential();
  log::DebugLog& target = parts.log ? *parts.log : log::DebugLog::instance();
  // Recorded before the reset below, because the line names the rejected id; afterwards the
  // brackets would be empty.
  target.recordFallback(QStringLiteral("ausweis"), QStringLiteral("Server wies den Beleg ZURÜCK (") +
                                                       credential.clientId.value_or(QString()) +
                                                       QStringLiteral(") — hole einen neuen"));
  // Cleared before the new request, so if that fails the credential is left incomplete instead of
  // rejected, and the next loadInstallationCredential registers again.
  credential.clientId.reset();
  credential.receipt.reset();
  try {
    // If the first removal throws, the second is skipped. That is only logged, since a successful
    // registration writes both keys anew.
    co_await parts.secureStore->remove(kClientIdKey);
    co_await parts.secureStore->remove(kReceiptKey);
  } catch (...) {
    log::devLog(kTag, QStringLiteral("Aufräumen fehlgeschlagen: ") + failureText(std::current_exception()));
  }
  // Blanks the mirrored id before the wait; registerWith fills it again only when it succeeds.
  writeMirrors(parts, credential);
  co_await registerWith(parts, credential);
}

}  // namespace diz::accounts
