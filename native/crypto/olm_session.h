// One Olm session with one other device (libolm): made outbound from a claimed one-time key or
// inbound from a pre-key message; pickled like the account.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// libolm's own session type, which it defines in C at global scope.
struct OlmSession;  // NOLINT(bugprone-forward-declaration-namespace)

namespace diz::native::crypto {

class OlmAccount;

struct OlmMessage {
  int type = 0;  // 0 pre-key message, 1 normal message
  std::string body;
};

class OlmSession {
 public:
  static constexpr int kPreKeyMessage = 0;
  static constexpr int kNormalMessage = 1;

  static OlmSession outbound(const OlmAccount& account, const std::string& theirIdentityKey,
                             const std::string& theirOneTimeKey);
  // From a pre-key message; the caller removes the used one-time key from the account.
  static OlmSession inbound(const OlmAccount& account, const std::string& theirIdentityKey,
                            const std::string& preKeyBody);
  static OlmSession unpickle(const std::string& key, const std::string& pickled);

  OlmSession(OlmSession&& other) noexcept;
  OlmSession& operator=(OlmSession&& other) noexcept;
  OlmSession(const OlmSession&) = delete;
  OlmSession& operator=(const OlmSession&) = delete;
  ~OlmSession();

  std::string pickle(const std::string& key) const;
  std::string id() const;
  // Whether this session was made from that pre-key message.
  bool matchesInbound(const std::string& theirIdentityKey, const std::string& preKeyBody) const;
  OlmMessage encrypt(const std::string& plaintext);
  // CryptoError for a message this session cannot read (the session is left as it was).
  std::string decrypt(const OlmMessage& message);

  ::OlmSession* raw() const { return m_session; }

 private:
  OlmSession();
  [[noreturn]] void fail(const char* what) const;

  std::unique_ptr<std::uint8_t[]> m_memory;
  ::OlmSession* m_session = nullptr;
};

}  // namespace diz::native::crypto
