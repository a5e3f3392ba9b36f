#include "accounts/signup/sign_up_rules.h"

#include <algorithm>

namespace diz::accounts {

std::optional<QString> passwordRuleError(const QString& password) {
  if (password.size() < 8) return QStringLiteral("Passwort muss mindestens 8 Zeichen lang sein");
  const auto has = [&](char16_t from, char16_t to) {
    return std::any_of(password.begin(), password.end(),
                       [&](QChar c) { return c.unicode() >= from && c.unicode() <= to; });
  };
  if (!has(u'A', u'Z') || !has(u'a', u'z') || !has(u'0', u'9')) {
    return QStringLiteral("Passwort braucht Groß-, Kleinbuchstaben und eine Ziffer");
  }
  return std::nullopt;
}

std::optional<QString> usernameRuleError(const std::optional<QString>& name) {
  const QString trimmed = name.value_or(QString()).trimmed();
  if (trimmed.isEmpty()) return QStringLiteral("Bitte Benutzername eingeben");
  if (trimmed.size() < 3) return QStringLiteral("Mindestens 3 Zeichen");
  return std::nullopt;
}

}  // namespace diz::accounts
