#pragma once

#include <QString>

#include <optional>

namespace diz::people {

// A contact link's code: 12 to 64 ASCII letters and digits.
bool isValidContactCode(const std::optional<QString>& code);
// The proof a direct chat opened through a contact link carries: SHA-256 of code + "|" + own
// user id, as 64 lowercase hex digits.
QString contactProof(const QString& contactCode, const QString& ownUserId);

}  // namespace diz::people
