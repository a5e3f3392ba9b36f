/*
 * Trims the name and returns the first German error that applies.
 */
#include "accounts/username_rule.h"

namespace diz::accounts {

std::optional<QString> usernameRuleError(const std::optional<QString>& name) {
  const QString trimmed = name.value_or(QString()).trimmed();
  if (trimmed.isEmpty()) return QStringLiteral("Bitte Benutzername eingeben");
  // Counted after trimming, in UTF-16 units: " ab " has 2 and fails.
  if (trimmed.size() < 3) return QStringLiteral("Mindestens 3 Zeichen");
  return std::nullopt;
}

}  // namespace diz::accounts
