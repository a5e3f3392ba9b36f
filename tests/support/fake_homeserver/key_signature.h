// Checking the ed25519 signatures of signed JSON as a home server does for cross-signing keys
// and the signatures uploaded for them: the canonical form (keys sorted, compact, UTF-8, without
// "signatures" and "unsigned") and the signature under signatures[user][key id].
#pragma once

#include "json.h"

#include <string>

namespace diz::testing::homeserver {

// The signed form of an object: canonical JSON without "signatures" and "unsigned".
std::string canonicalSigningForm(const Json& object);
// Whether signatures[userId][keyId] verifies against the unpadded base64 ed25519 key.
bool hasKeySignature(const Json& object, const std::string& userId, const std::string& keyId,
                     const std::string& publicKey);

}  // namespace diz::testing::homeserver
