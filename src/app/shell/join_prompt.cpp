/*
 * Turns a yes-or-no question into a coroutine. The two ask methods fill in the prompt, signal it
 * and wait on m_answer, until answer or the destructor resumes them. Code outside the shell
 * reaches the same prompt through a weak pointer kept here.
 */
#include "app/shell/join_prompt.h"

#include "base/diz_error.h"

#include <utility>

namespace diz::app {

namespace {

std::weak_ptr<JoinPrompt>& appJoinPrompt() {
  static std::weak_ptr<JoinPrompt> prompt;
  return prompt;
}

}  // namespace

void setAppJoinPrompt(std::weak_ptr<JoinPrompt> prompt) { appJoinPrompt() = std::move(prompt); }

QCoro::Task<bool> askAppJoinPrompt(QString spaceName) {
  // This strong reference lives in the coroutine, so the prompt outlasts the wait.
  const std::shared_ptr<JoinPrompt> shown = appJoinPrompt().lock();
  if (!shown) throw StateError(QStringLiteral("Keine Beitrittsfrage möglich: das Fenster ist noch nicht da"));
  co_return co_await shown->ask(std::move(spaceName));
}

JoinPrompt::~JoinPrompt() { m_answer.answer(false); }

QCoro::Task<bool> JoinPrompt::ask(QString spaceName) {
  if (m_open) answer(false);
  m_kind = QStringLiteral("space");
  m_spaceName = std::move(spaceName);
  m_open = true;
  emit openChanged();
  // Nothing of the prompt is touched after the answer: it may be gone by then.
  co_return co_await m_answer.wait();
}

QCoro::Task<bool> JoinPrompt::askNewChat(QString personName) {
  if (m_open) answer(false);
  m_kind = QStringLiteral("chat");
  m_spaceName = std::move(personName);
  m_open = true;
  emit openChanged();
  co_return co_await m_answer.wait();
}

// State and signal come first, the waiting coroutine last: it runs on at once and may destroy the
// prompt. A repeated answer is dropped.
void JoinPrompt::answer(bool join) {
  if (!m_open) return;
  m_open = false;
  emit openChanged();
  m_answer.answer(join);
}

}  // namespace diz::app

#include "moc_join_prompt.cpp"  // NOLINT(bugprone-suspicious-include): moc output
