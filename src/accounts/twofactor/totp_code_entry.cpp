#include "accounts/twofactor/totp_code_entry.h"

#include "accounts/signin/sign_in_controller.h"
#include "backend/base/detached_task.h"

namespace diz::accounts {

TotpCodeEntry::TotpCodeEntry(SignInController* controller, QObject* parent)
    : QObject(parent), m_controller(controller) {}

QString TotpCodeEntry::digitsOf(const QString& typed) {
  QString digits;
  for (const QChar c : typed) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
    if (digits.size() == kCodeLength) break;
  }
  return digits;
}

void TotpCodeEntry::setCode(const QString& typed) {
  const QString digits = digitsOf(typed);
  if (digits == m_code && digits == typed) return;
  m_code = digits;
  // Also when only the typed text differed: the field shows the filtered text again.
  emit codeChanged();
}

QCoro::Task<bool> TotpCodeEntry::submitCode() {
  const QString code = m_code.trimmed();
  if (code.size() != kCodeLength) co_return false;
  const QPointer<SignInController> controller = m_controller;
  if (!controller || controller->busy()) co_return false;
  co_return co_await controller->submitTotpCode(code);
}

void TotpCodeEntry::submit() { backend::startDetached(submitCode()); }

}  // namespace diz::accounts

#include "moc_totp_code_entry.cpp"  // NOLINT(bugprone-suspicious-include): moc output
