// One device's Olm account (libolm): its identity keys, signatures, one-time and fallback keys.
// Pickled with a key the caller derives; every failure is a CryptoError with libolm's text.
#pragma once

#include "net/json_fwd.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// libolm's own account type, which it defines in C at global scope.
struct OlmAccount;  // NOLINT(bugprone-forward-declaration-namespace)

namespace diz::native::crypto {

class OlmSession;

struct IdentityKeys {
  std::string curve25519;
  std::string ed25519;
};

class OlmAccount {
 public:
  static OlmAccount create();
  // CryptoError ("BAD_ACCOUNT_KEY" among libolm's texts) for a wrong key or damaged pickle.
  static OlmAccount unpickle(const std::string& key, const std::string& pickled);

  OlmAccount(OlmAccount&& other) noexcept;
  OlmAccount& operator=(OlmAccount&& other) noexcept;
  OlmAccount(const OlmAccount&) = delete;
  OlmAccount& operator=(const OlmAccount&) = delete;
  ~OlmAccount();

  std::string pickle(const std::string& key) const;
  IdentityKeys identityKeys() const;
  // Unpadded base64 ed25519 signature of the bytes.
  std::string sign(std::string_view message) const;

  std::size_t maxOneTimeKeys() const;
  void generateOneTimeKeys(std::size_t count);
  // {"curve25519": {key id: key}} of the keys not yet marked published.
  Json oneTimeKeys() const;
  void generateFallbackKey();
  // {"curve25519": {key id: key}}, empty when the newest fallback key was published.
  Json unpublishedFallbackKey() const;
  void markKeysAsPublished();
  // The one-time key an inbound session was made with is used up.
  void removeOneTimeKeys(OlmSession& session);

  ::OlmAccount* raw() const { return m_account; }

 private:
  OlmAccount();
  [[noreturn]] void fail(const char* what) const;

  std::unique_ptr<std::uint8_t[]> m_memory;
  ::OlmAccount* m_account = nullptr;
};

}  // namespace diz::native::crypto
