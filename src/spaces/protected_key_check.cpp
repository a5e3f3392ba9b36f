/*
 * Answers per own user id whether a protected key can be kept, asking the installed check once and
 * remembering its result until the check is replaced or the answers are dropped.
 */
#include "spaces/protected_key_check.h"

#include "spaces/space_backend.h"

#include <QHash>
#include <QString>

namespace diz::rooms {

namespace {

std::function<QCoro::Task<bool>()>& protectedCheckSlot() {
  static std::function<QCoro::Task<bool>()> check;
  return check;
}

QHash<QString, bool>& protectedAnswers() {
  static QHash<QString, bool> answers;
  return answers;
}

}  // namespace

void setProtectedKeyCheck(std::function<QCoro::Task<bool>()> check) {
  protectedCheckSlot() = std::move(check);
  protectedAnswers().clear();
}

QCoro::Task<bool> isProtectedKeyAvailable() {
  const QString user = spaceOwnUserId();
  if (user.isEmpty()) co_return false;
  if (const auto known = protectedAnswers().constFind(user); known != protectedAnswers().cend()) co_return *known;
  // The copy keeps the function object alive while its coroutine is suspended, even if
  // setProtectedKeyCheck replaces the slot meanwhile.
  const std::function<QCoro::Task<bool>()> check = protectedCheckSlot();
  bool available = false;
  if (check) available = co_await check();
  protectedAnswers().insert(user, available);
  co_return available;
}

void forgetProtectedKeyAnswer() { protectedAnswers().clear(); }

}  // namespace diz::rooms
