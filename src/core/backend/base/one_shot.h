#pragma once

// A one-shot signal that waits can also give up on after a time on the backend's clock: the
// pause of the sync loop that a wake ends early, the loop's end that a stop waits for, the
// hand-over that an opening waits for.

#include "backend/base/backend_clock.h"

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <memory>

namespace diz::backend {

class OneShot : public QObject {
  Q_OBJECT

 public:
  bool isDone() const { return m_done; }
  // The first call completes it and tells the waiters; later calls do nothing.
  void complete();
  // Completes when `shot` completes or `limit` has passed on `clock`, whichever is first;
  // answers whether it completed. The waits hold `shot`, so it may be dropped by its owner.
  static QCoro::Task<bool> wait(std::shared_ptr<OneShot> shot, Clock clock, std::chrono::milliseconds limit);

 signals:
  void done();

 private:
  bool m_done = false;
};

// Completes its shot when it goes out of scope: a turn in a queue of writes that ends however
// the write ends.
class OneShotTurn {
 public:
  explicit OneShotTurn(std::shared_ptr<OneShot> turn) : m_shot(std::move(turn)) {}
  OneShotTurn(const OneShotTurn&) = delete;
  OneShotTurn& operator=(const OneShotTurn&) = delete;
  ~OneShotTurn() { m_shot->complete(); }

 private:
  std::shared_ptr<OneShot> m_shot;
};

}  // namespace diz::backend
