#include "shared/client_proof.h"

#include "backend/base/detached_task.h"
#include "log/debug_log.h"

namespace diz::shared {

bool ClientCredential::complete() const { return clientId && !clientId->isEmpty() && receipt && !receipt->isEmpty(); }

ClientProof::ClientProof(backend::Clock clock, log::DebugLog* log) : m_clock(std::move(clock)), m_log(log) {}

QMap<QString, QString> ClientProof::headers() {
  if (m_credential->complete()) {
    return {{QStringLiteral("X-DIZ-Client"), *m_credential->clientId},
            {QStringLiteral("X-DIZ-Beleg"), *m_credential->receipt}};
  }
  ensureRegistration();
  return {};
}

void ClientProof::ensureRegistration() {
  if (m_credential->registrationRunning) return;
  const QDateTime now = m_clock.now();
  if (m_credential->lastAttempt && m_credential->lastAttempt->msecsTo(now) < kRetryGapMs) return;
  m_credential->lastAttempt = now;
  m_credential->registrationRunning = true;
  backend::startDetached(runRegistration(m_registration));
}

QCoro::Task<void> ClientProof::runRegistration(Registration registration) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (registration) {
    try {
      co_await registration(m_credential);
    } catch (...) {
      // The registration keeps its own note; whatever escapes it only ends this attempt.
    }
    guard.check();
  }
  m_credential->registrationRunning = false;
  if (m_credential->complete()) logStatus();
}

void ClientProof::logStatus() const {
  log::DebugLog& target = m_log ? *m_log : log::DebugLog::instance();
  if (!m_credential->complete()) {
    target.recordFallback(
        QStringLiteral("ausweis"),
        QStringLiteral("KEIN Beleg und kein gemeinsamer Wert (ohne Secret gebaut) — wird nachgeholt; ") +
            m_credential->note.value_or(m_credential->source));
    return;
  }
  QString line = QStringLiteral("Ausweis: ") + m_credential->clientId->left(12) + QStringLiteral("… (") +
                 m_credential->source + QStringLiteral("), Spiegel für Hintergrund ") +
                 (m_credential->backgroundCopyWritten ? QStringLiteral("steht") : QStringLiteral("FEHLT"));
  if (m_credential->note) line += QStringLiteral(" — Anmerkung: ") + *m_credential->note;
  target.note(line);
}

std::function<QMap<QString, QString>()> proofHeadersOf(const std::weak_ptr<ClientProof>& proof) {
  return [proof]() -> QMap<QString, QString> {
    const std::shared_ptr<ClientProof> held = proof.lock();
    return held ? held->headers() : QMap<QString, QString>{};
  };
}

}  // namespace diz::shared
