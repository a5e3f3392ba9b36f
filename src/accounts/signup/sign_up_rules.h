#pragma once

#include <QString>

#include <optional>

namespace diz::accounts {

// At least 8 characters with an ASCII capital, an ASCII small letter and a digit; umlauts and
// "ß" count for neither. The password is taken as typed, never trimmed.
std::optional<QString> passwordRuleError(const QString& password);
// A name of at least 3 characters once trimmed.
std::optional<QString> usernameRuleError(const std::optional<QString>& name);

}  // namespace diz::accounts
