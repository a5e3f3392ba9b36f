#pragma once

#include <QString>

namespace diz::accounts {

// The fixed, versioned label the account reset proof is computed over; the app server derives
// the same proof from a code with it.
inline constexpr char kResetProofLabel[] = "vynora-reset-v1-2026";

// 24 symbols of the Base32 alphabet from secure random bytes, in groups of four joined by "-".
QString generateRecoveryCode();
// The text without whitespace and "-", in upper case.
QString normalizeCode(const QString& text);
// Normalised, with "-" after every fourth symbol.
QString groupCode(const QString& text);
// Exactly 24 symbols of the Base32 alphabet once normalised.
bool isRecoveryCodeText(const QString& text);
// HMAC-SHA-256 keyed with the normalised code over the label, as 64 lower-case hex digits. This,
// never the code itself, is what a server gets to see.
QString accountResetProof(const QString& code);

}  // namespace diz::accounts
