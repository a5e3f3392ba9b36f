// One ed25519 key of the account's cross-signing identity (master, self-signing or
// user-signing), held as its 32-byte seed: the form secret storage and the store keep.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct OlmPkSigning;

namespace diz::native::crypto {

class SigningKey {
 public:
  static SigningKey generate();
  // CryptoError unless the seed has 32 bytes.
  static SigningKey fromSeed(const std::string& seed);

  SigningKey(SigningKey&& other) noexcept;
  SigningKey& operator=(SigningKey&& other) noexcept;
  SigningKey(const SigningKey&) = delete;
  SigningKey& operator=(const SigningKey&) = delete;
  ~SigningKey();

  // Unpadded base64, as the key's id "ed25519:<public key>" names it.
  const std::string& publicKey() const { return m_publicKey; }
  // Unpadded base64 ed25519 signature of the bytes.
  std::string sign(std::string_view message) const;
  const std::string& seed() const { return m_seed; }

 private:
  SigningKey();
  void clear();

  std::unique_ptr<std::uint8_t[]> m_memory;
  ::OlmPkSigning* m_signing = nullptr;
  std::string m_seed;
  std::string m_publicKey;
};

}  // namespace diz::native::crypto
