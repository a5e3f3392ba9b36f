#pragma once

#include <QString>

#include <optional>

namespace diz::accounts {

// The user-name rule of the sign-up forms: none when the name may be sent.
std::optional<QString> usernameRuleError(const std::optional<QString>& name);

}  // namespace diz::accounts
