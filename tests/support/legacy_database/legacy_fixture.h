#pragma once

// Test files in the earlier version's database format, made at test time with the same library
// (SQLCipher 3, keyed by PRAGMA key, its default cipher settings): key-value tables with a login,
// inbound group sessions pickled by libolm with the earlier pickle key, and cached signing seeds.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace diz::testing {

// One Megolm session made with libolm: the sender's outbound half, which encrypts test messages,
// and the receiver's inbound half as the earlier version kept it (pickled with pickleKey).
class LegacyMegolm {
 public:
  explicit LegacyMegolm(const std::string& pickleKey);
  ~LegacyMegolm();
  LegacyMegolm(const LegacyMegolm&) = delete;
  LegacyMegolm& operator=(const LegacyMegolm&) = delete;

  const std::string& sessionId() const { return m_sessionId; }
  const std::string& inboundPickle() const { return m_inboundPickle; }
  // The base64 ciphertext of an m.room.encrypted event's body.
  std::string encrypt(const std::string& plainJson);

 private:
  std::vector<std::uint8_t> m_memory;
  void* m_outbound = nullptr;
  std::string m_sessionId;
  std::string m_inboundPickle;
};

// 32 random bytes as unpadded base64: a cross-signing key's seed as secret storage holds it.
std::string legacySigningSeed();
// The unpadded base64 ed25519 public key of a seed.
std::string legacySigningPublicKey(const std::string& seed);
// The unpadded base64 ed25519 signature of message by the key of seed.
std::string legacySign(const std::string& seed, const std::string& message);

class LegacyDatabaseFixture {
 public:
  // Creates the file (and its tables) with the key; WAL mode on request, with its companion files
  // left as a running earlier version leaves them.
  LegacyDatabaseFixture(std::string path, std::string key, bool wal = false);
  ~LegacyDatabaseFixture();
  LegacyDatabaseFixture(const LegacyDatabaseFixture&) = delete;
  LegacyDatabaseFixture& operator=(const LegacyDatabaseFixture&) = delete;

  const std::string& path() const { return m_path; }

  // box_client: "token", "user_id", "homeserver_url", "device_id" and any other.
  void setClient(const std::map<std::string, std::string>& values);
  void addRooms(int count);
  // A usable session row: {"room_id","session_id","pickle","sender_key"}.
  void addSession(const std::string& roomId, const std::string& sessionId, const std::string& pickle,
                  const std::string& senderKey);
  // Many sessions in one transaction, for the large fixtures of benchmarks.
  void addSessions(int count, const std::string& pickle);
  // Any row of any box table; a value of none is stored as a blob (no text).
  void addRow(const std::string& table, const std::string& key, const std::optional<std::string>& value);
  // box_ssss_cache: {"content": content} under the secret's name.
  void addSecret(const std::string& name, const std::string& content);
  void dropTable(const std::string& table);
  // Closes the connection; in WAL mode without a checkpoint, so the last writes stay in the
  // WAL file only.
  void close();

 private:
  void exec(const std::string& sql);
  std::string m_path;
  bool m_wal = false;
  void* m_db = nullptr;
};

}  // namespace diz::testing
