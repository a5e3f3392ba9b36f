#include "shell/join_prompt.h"

#include <utility>

namespace diz::app {

JoinPrompt::~JoinPrompt() { m_answer.answer(false); }

QCoro::Task<bool> JoinPrompt::ask(QString spaceName) {
  if (m_open) answer(false);
  m_spaceName = std::move(spaceName);
  m_open = true;
  emit openChanged();
  // Nothing of the prompt is touched after the answer: it may be gone by then.
  co_return co_await m_answer.wait();
}

void JoinPrompt::answer(bool join) {
  if (!m_open) return;
  m_open = false;
  emit openChanged();
  m_answer.answer(join);
}

}  // namespace diz::app
