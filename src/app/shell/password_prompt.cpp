/*
 * Lets a coroutine wait for the account password: ask() publishes the question and suspends its
 * caller until the dialog calls submit() or cancel(). Both end in answer(), which takes the
 * pending record out of the object before it wakes the waiter. The object and the waiting
 * coroutine share that record, so either may let go of it first.
 */
#include "app/shell/password_prompt.h"

#include "backend/base/one_shot.h"
#include "shared/engine_objects.h"

#include <QCoroSignal>
#include <QQmlEngine>

namespace diz::app {

struct PasswordPrompt::Pending {
  backend::OneShot answered;
  std::optional<QString> password;
};

PasswordPrompt::PasswordPrompt(QObject* parent) : QObject(parent) {}

PasswordPrompt::~PasswordPrompt() {
  // A caller still waiting hears "dismissed".
  if (m_pending) m_pending->answered.complete();
}

PasswordPrompt* PasswordPrompt::create(QQmlEngine* engine, QJSEngine*) {
  return shared::engineSingletonOf<PasswordPrompt>(engine);
}

QCoro::Task<std::optional<QString>> PasswordPrompt::ask(QString reason) {
  // A second caller gets none at once; the open question and its reason stay untouched.
  if (m_pending) co_return std::nullopt;
  // Held by this wait, so the signal's object outlives it.
  const std::shared_ptr<Pending> pending = std::make_shared<Pending>();
  m_pending = pending;
  m_reason = std::move(reason);
  emit changed();
  // The wait is for a coming done signal, so an answer already given by a slot of changed() must
  // skip it.
  if (!pending->answered.isDone()) co_await qCoro(&pending->answered, &backend::OneShot::done);
  std::optional<QString> password = std::move(pending->password);
  pending->password.reset();
  co_return password;
}

void PasswordPrompt::answer(std::optional<QString> password) {
  // Taken out before the signal and the completion, so a waiter that asks again at once finds the
  // prompt free.
  const std::shared_ptr<Pending> pending = std::move(m_pending);
  m_pending.reset();
  m_reason.clear();
  emit changed();
  if (!pending) return;
  pending->password = std::move(password);
  pending->answered.complete();
}

void PasswordPrompt::submit(const QString& password) { answer(password); }

void PasswordPrompt::cancel() { answer(std::nullopt); }

QCoro::Task<std::optional<QString>> askWhileAlive(QPointer<PasswordPrompt> prompt, QString reason) {
  if (!prompt) co_return std::nullopt;
  co_return co_await prompt->ask(std::move(reason));
}

}  // namespace diz::app

#include "moc_password_prompt.cpp"  // NOLINT(bugprone-suspicious-include): moc output
