#include "keys/key_backup_prompt.h"

namespace diz::keys {

KeyBackupPrompt::~KeyBackupPrompt() { m_answer.answer(false); }

QCoro::Task<KeyBackupPrompt::Answer> KeyBackupPrompt::ask(Request request) {
  // An open question is answered with nothing first.
  m_answer.answer(false);
  m_request = std::move(request);
  m_text.clear();
  m_open = true;
  emit changed();
  const bool confirmed = co_await m_answer.wait();
  // The wait also ends when the prompt goes: then nothing of it is read.
  if (!confirmed) co_return Answer{};
  co_return Answer{true, m_text};
}

void KeyBackupPrompt::close() {
  if (!m_open) return;
  m_open = false;
  emit changed();
}

void KeyBackupPrompt::confirm(const QString& text) {
  if (!m_open) return;
  m_text = text;
  close();
  m_answer.answer(true);
}

void KeyBackupPrompt::dismiss() {
  if (!m_open) return;
  close();
  m_answer.answer(false);
}

}  // namespace diz::keys

#include "moc_key_backup_prompt.cpp"  // NOLINT(bugprone-suspicious-include): moc output
