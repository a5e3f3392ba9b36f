/*
 * Checks the new password for the dialog and runs the change from the question to the closing
 * notice. The screen comes in as callbacks, two of which have a stand-by: a screen without isShown
 * counts as shown, and one without changePassword uses the people service.
 */
#include "people/password_change.h"

#include "accounts/signup/sign_up_rules.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/people_service.h"
#include "ui/i18n.h"

namespace diz::people {

std::optional<QString> passwordChangeRefusal(const QString& newPassword, const QString& confirmation) {
  // The rule goes first, so a password that breaks it and also differs from its confirmation
  // reports the rule.
  if (std::optional<QString> rule = accounts::passwordRuleError(newPassword)) return ui::I18n::translate(*rule);
  if (newPassword != confirmation) return ui::I18n::translate(PasswordChangeTexts::mismatch);
  return std::nullopt;
}

QCoro::Task<void> changeOwnPassword(PasswordChangeScreen screen) {
  if (!screen.askPasswords) co_return;
  const std::optional<PasswordChoice> choice = co_await screen.askPasswords();
  const auto shown = [&screen] { return !screen.isShown || screen.isShown(); };
  if (!choice || !shown()) co_return;
  bool failed = false;
  try {
    if (screen.changePassword) {
      co_await screen.changePassword(choice->current, choice->next);
    } else {
      co_await backend::DizBackend::instance().peopleService().changePassword(choice->current, choice->next);
    }
  } catch (...) {
    failed = true;
  }
  // Asked again because the screen may have gone during the request; the change itself stands,
  // only its notice is dropped.
  if (!shown() || !screen.showNotice) co_return;
  if (failed) {
    screen.showNotice(ui::I18n::translate(QStringLiteral("Fehler")) + QStringLiteral(": ") +
                          ui::I18n::translate(PasswordChangeTexts::failed),
                      true);
  } else {
    screen.showNotice(ui::I18n::translate(PasswordChangeTexts::changed), false);
  }
}

}  // namespace diz::people
