#pragma once

// A space's rules: the text in the space's "com.diz.space_rules", and each member's acceptances
// in the own account data "com.diz.rules_accepted" (one entry per space, named by the SHA-256 of
// the accepted text). Saving records the author's own acceptance and posts the text into the
// space's rules channel. Stateless; reads and writes the installed account.

#include "backend/base/json.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace diz::rooms {

inline const QString kSpaceRulesType = QStringLiteral("com.diz.space_rules");
inline const QString kRulesAcceptedType = QStringLiteral("com.diz.rules_accepted");

// SHA-256 over the UTF-8 bytes, as 64 lower-case hex digits.
QString sha256Hex(const QString& rulesText);
// The "rules" of the content when it is a non-empty text.
std::optional<QString> rulesTextOf(const std::optional<Json>& content);
// The space's current rules text, from the cached state.
std::optional<QString> readSpaceRules(const QString& spaceId);
// Accepted when the space has no rules, or the version hash stored for the space is a text equal
// to the hash of the current rules.
bool rulesAccepted(const std::optional<QString>& rulesText, const std::optional<Json>& acceptedContent,
                   const QString& spaceId);
// The same for the installed account, from its cached state and account data.
bool hasAcceptedSpaceRules(const QString& spaceId);
// The acceptances with the space's entry set; other spaces' entries stay, other top-level keys
// go.
Json withAcceptance(const std::optional<Json>& previous, const QString& spaceId, const QString& hash,
                    const QString& acceptedAt);
// Whether a channel's name marks it as the rules channel ("Serverregeln" and its six
// translations, case and outer white space ignored).
bool isRulesChannelName(const QString& name);

// Writes the rules (an empty text clears them); a non-empty text is then accepted by the own
// account and posted into the rules channel without waiting. Fails with "not logged in" without
// an own user id, and with the error of the rules or the acceptance write.
QCoro::Task<void> saveSpaceRules(QString spaceId, QString rulesText);
QCoro::Task<void> acceptSpaceRules(QString spaceId, QString versionHash);
// Sends the text into the first rules channel of the space; never fails.
QCoro::Task<void> postRulesToRulesChannel(QString spaceId, QString rulesText);

}  // namespace diz::rooms
