// Signed JSON of the Matrix key exchange: the canonical form that is signed (keys sorted,
// compact, UTF-8 unescaped, without "signatures" and "unsigned") and its ed25519 checks.
#pragma once

#include "net/json_fwd.h"

#include <string>
#include <string_view>

namespace diz::native::crypto {

class OlmAccount;

// CryptoError for a value that has no canonical form (a non-integer number, invalid UTF-8).
std::string canonicalJson(const Json& value);
// The canonical form of an object without its "signatures" and "unsigned".
std::string signingForm(const Json& object);

// Whether the unpadded base64 signature of the message checks out against the ed25519 key.
bool verifyEd25519(const std::string& ed25519Key, std::string_view message, const std::string& signature);

// Adds the account's signature under signatures[userId]["ed25519:" + deviceId].
void signJson(const OlmAccount& account, const std::string& userId, const std::string& deviceId, Json& object);
// Whether signatures[userId][keyId] is a valid signature of the object by the ed25519 key.
bool hasValidSignature(const Json& object, const std::string& userId, const std::string& keyId,
                       const std::string& ed25519Key);

}  // namespace diz::native::crypto
