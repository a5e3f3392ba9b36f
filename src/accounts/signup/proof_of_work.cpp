#include "accounts/signup/proof_of_work.h"

#include "base/diz_error.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <openssl/sha.h>

#include <string>

namespace diz::accounts {

ProofOfWork::~ProofOfWork() { m_stop->store(true); }

QString ProofOfWork::base36(quint64 counter) { return QString::number(counter, 36); }

std::optional<QString> ProofOfWork::search(const QString& nonce, int difficulty, const std::atomic_bool& stop) {
  const std::string prefix = nonce.toStdString();
  // Whole zero bytes first, then one more zero nibble for an odd difficulty.
  const int zeroBytes = difficulty / 2;
  const bool zeroNibble = difficulty % 2 == 1;
  unsigned char digest[SHA256_DIGEST_LENGTH];
  for (quint64 counter = 0;; ++counter) {
    if ((counter & 0xFFFU) == 0 && stop.load(std::memory_order_relaxed)) return std::nullopt;
    const std::string input = prefix + base36(counter).toStdString();
    SHA256(reinterpret_cast<const unsigned char*>(input.data()), input.size(), digest);
    bool found = true;
    for (int i = 0; i < zeroBytes && found; ++i) found = digest[i] == 0;
    if (found && zeroNibble) found = (digest[zeroBytes] >> 4U) == 0;
    if (found) return base36(counter);
  }
}

QCoro::Task<std::optional<QString>> ProofOfWork::solve(QString nonce, int difficulty) {
  if (difficulty < 0 || difficulty > kMaxDifficulty) {
    throw DizError(QStringLiteral("Sicherheitsaufgabe zu schwer (Stufe ") + QString::number(difficulty) +
                   QStringLiteral(")"));
  }
  // The worker holds the flag itself, so it can outlive this object.
  const std::shared_ptr<std::atomic_bool> stop = m_stop;
  QFuture<std::optional<QString>> work =
      QtConcurrent::run([stop, nonce, difficulty] { return search(nonce, difficulty, *stop); });
  // A result reads only locals; nothing of this object is touched after the wait.
  std::optional<QString> found = co_await work;
  // Cancelled while the last round ran: the answer is not wanted either.
  if (stop->load()) co_return std::nullopt;
  co_return found;
}

}  // namespace diz::accounts
