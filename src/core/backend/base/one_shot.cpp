#include "backend/base/one_shot.h"

#include <QCoroSignal>

namespace diz::backend {

void OneShot::complete() {
  if (m_done) return;
  m_done = true;
  emit done();
}

QCoro::Task<bool> OneShot::wait(std::shared_ptr<OneShot> shot, Clock clock, std::chrono::milliseconds limit) {
  if (shot->isDone()) co_return true;
  // Each wait has a gate of its own, so one wait's time running out ends no other.
  const auto gate = std::make_shared<OneShot>();
  OneShot* g = gate.get();
  QObject::connect(shot.get(), &OneShot::done, g, [g] { g->complete(); });
  clock.callLater(limit, g, [g] { g->complete(); });
  if (!g->isDone()) co_await qCoro(g, &OneShot::done);
  co_return shot->isDone();
}

}  // namespace diz::backend

#include "moc_one_shot.cpp"  // NOLINT(bugprone-suspicious-include): moc output
