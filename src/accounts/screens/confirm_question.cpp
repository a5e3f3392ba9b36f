#include "accounts/screens/confirm_question.h"

#include <utility>

namespace diz::accounts {

ConfirmQuestion::~ConfirmQuestion() { m_answer.answer(false); }

QCoro::Task<bool> ConfirmQuestion::ask(ConfirmRequest request) {
  if (m_open) answer(false);
  m_request = std::move(request);
  m_open = true;
  emit changed();
  // Nothing of the question is touched after the answer: it may be gone by then.
  co_return co_await m_answer.wait();
}

void ConfirmQuestion::answer(bool yes) {
  if (!m_open) return;
  m_open = false;
  emit changed();
  m_answer.answer(yes);
}

namespace {

QCoro::Task<bool> askIfThere(QPointer<ConfirmQuestion> question, ConfirmRequest request) {
  if (!question) co_return false;
  co_return co_await question->ask(std::move(request));
}

}  // namespace

ScreenHooks askingThrough(ScreenHooks hooks, ConfirmQuestion& question) {
  hooks.confirm = [held = QPointer<ConfirmQuestion>(&question)](ConfirmRequest request) {
    return askIfThere(held, std::move(request));
  };
  return hooks;
}

}  // namespace diz::accounts

#include "moc_confirm_question.cpp"  // NOLINT(bugprone-suspicious-include): moc output
