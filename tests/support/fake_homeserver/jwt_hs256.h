// JSON Web Tokens signed with HMAC-SHA-256, as a home server's JWT login checks them
// ("org.matrix.login.jwt" with a shared secret) and as an app server issues them.
#pragma once

#include "json.h"

#include <optional>
#include <string>

namespace diz::testing::homeserver {

std::string base64UrlEncode(const std::string& bytes);
// Base64url with or without padding; none when a character is outside the alphabet.
std::optional<std::string> base64UrlDecode(const std::string& text);

// header.claims.signature with {"alg":"HS256","typ":"JWT"}.
std::string makeHs256Jwt(const Json& claims, const std::string& secret);
// The claims of a token signed with the secret, none (and why) for a bad form or signature or an
// "exp" (seconds since the epoch) that has passed.
std::optional<Json> verifyHs256Jwt(const std::string& token, const std::string& secret, std::string& why);

}  // namespace diz::testing::homeserver
