/*
 * Creates and redeems the one-time values that route handlers share, and signs the login tokens.
 * Ceremonies and re-confirmation proofs are erased as they are taken, so a second try with the
 * same value finds nothing. Nothing here locks the state's mutex, so a caller of the functions
 * that touch the maps must already hold it.
 */
#include "app_state.h"

#include "jwt_hs256.h"

#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>
#include <vector>

namespace diz::testing::appserver {

std::string AppState::randomHex(int bytes) {
  std::vector<unsigned char> raw(static_cast<std::size_t>(bytes));
  if (RAND_bytes(raw.data(), bytes) != 1) throw std::runtime_error("RAND_bytes failed");
  static const char* const kDigits = "0123456789abcdef";
  std::string out;
  for (const unsigned char byte : raw) {
    // The high four bits go first: byte 0x3f becomes "3f", and 16 bytes give 32 digits.
    out += kDigits[byte >> 4U];
    out += kDigits[byte & 15U];
  }
  return out;
}

bool AppState::isRecoveryVerifier(const std::string& text) {
  return text.size() == 64 && std::all_of(text.begin(), text.end(), [](unsigned char c) {
           return std::isdigit(c) != 0 || (c >= 'a' && c <= 'f');
         });
}

std::optional<Ceremony> AppState::takeCeremony(const std::string& session, const std::string& kind) {
  const auto found = ceremonies.find(session);
  // A session asked for with the wrong kind stays in the map, so its ceremony can still be
  // finished.
  if (found == ceremonies.end() || found->second.kind != kind) return std::nullopt;
  Ceremony ceremony = found->second;
  ceremonies.erase(found);
  return ceremony;
}

std::string AppState::loginJwt(const std::string& localpart) const {
  const auto now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  return homeserver::makeHs256Jwt(Json{{"sub", localpart}, {"iat", now}, {"exp", now + 120}}, jwtSecret);
}

std::string AppState::issueReauthProof(const std::string& userId) {
  std::string proof = "reauth_" + randomHex(16);
  reauthProofs[proof] = userId;
  return proof;
}

bool AppState::takeReauthProof(const std::string& userId, const std::string& proof) {
  const auto found = reauthProofs.find(proof);
  // A proof shown by another user is refused without being used up.
  if (found == reauthProofs.end() || found->second != userId) return false;
  reauthProofs.erase(found);
  return true;
}

void AppState::linkSocial(const std::string& provider, const std::string& external, const std::string& userId) {
  socialIdentities[provider + ":" + external] = userId;
  std::vector<std::string>& links = socialLinks[userId];
  // A second account of the same provider adds no second entry here.
  if (std::find(links.begin(), links.end(), provider) == links.end()) links.push_back(provider);
}

}  // namespace diz::testing::appserver
