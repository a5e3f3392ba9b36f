#pragma once

#include <QCoroTask>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

namespace diz::accounts {

// The registration's proof of work: the first counter 0, 1, 2, … whose base-36 text (lower-case
// digits) appended to the nonce gives a SHA-256 whose hex form starts with `difficulty` "0".
// A server may ask for any difficulty; past the cap the work would never end on a user's
// machine, so it is refused before it starts.
class ProofOfWork {
 public:
  static constexpr int kMaxDifficulty = 8;

  // Stops the work under way: the owner went, nobody wants the answer any more.
  ~ProofOfWork();
  // Stops the work under way and any later one, also while others still hold this object: a
  // solve under way ends with none.
  void cancel() { m_stop->store(true); }

  // Runs on a worker thread. Fails with DizError past the cap or for a negative difficulty;
  // ends with none when this object went first.
  QCoro::Task<std::optional<QString>> solve(QString nonce, int difficulty);

  // The search itself, on the caller's thread; none when `stop` was set meanwhile.
  static std::optional<QString> search(const QString& nonce, int difficulty, const std::atomic_bool& stop);
  // The counter in base 36 ("0", …, "z", "10", …).
  static QString base36(quint64 counter);

 private:
  std::shared_ptr<std::atomic_bool> m_stop = std::make_shared<std::atomic_bool>(false);
};

}  // namespace diz::accounts
