#pragma once

#include <QObject>

namespace diz::chat {

// A signal a coroutine waits on once while several things (an answer, a timer) may end the
// wait: only the first of them fires it, so the waiter is woken exactly once.
class WakeSignal : public QObject {
  Q_OBJECT

 public:
  void fire() {
    if (m_fired) return;
    m_fired = true;
    emit fired();
  }

 signals:
  void fired();

 private:
  bool m_fired = false;
};

}  // namespace diz::chat
