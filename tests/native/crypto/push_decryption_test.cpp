// Decrypting a pushed event with a session handed in: answers the event when the session fits,
// nothing otherwise, and never throws.
#include "crypto/push_decryption.h"
#include "crypto/megolm_session.h"
#include "net/json.h"

#include <gtest/gtest.h>

namespace diz::native::crypto {
namespace {

// Walks one table of payloads through PushDecryption::decrypt. A fitting session gives exact text
// back, whereas a wrong key, a missing user or a damaged payload gives nullopt without an
// exception.
TEST(PushDecryptionTest, AFittingSessionGivesTheEventAndEverythingElseNothing) {
  OutboundMegolm out = OutboundMegolm::create();
  const InboundMegolm holder = InboundMegolm::fromSessionKey(out.sessionKey());
  // Taken before anything is encrypted, so the export starts at index 0 and covers the ciphertext
  // below, which uses that index.
  const std::string exported = holder.exportAt(0);
  const std::string cipher =
      out.encrypt(R"({"type":"m.room.message","content":{"msgtype":"m.text","body":"Push"},"room_id":"!r:x"})");
  const Json content{{"algorithm", "m.megolm.v1.aes-sha2"},
                     {"ciphertext", cipher},
                     {"session_id", out.id()},
                     {"sender_key", "k"}};
  const Json event{{"event_id", "$e"}, {"sender", "@a:x"}, {"room_id", "!r:x"}, {"content", content}};
  OutboundMegolm other = OutboundMegolm::create();
  const std::string otherExport = InboundMegolm::fromSessionKey(other.sessionKey()).exportAt(0);
  Json otherRoom = event;
  otherRoom["room_id"] = "!anders:x";
  Json otherAlgorithm = content;
  otherAlgorithm["algorithm"] = "m.olm.v1.curve25519-aes-sha2";

  // Compared as text, so the order of the keys counts: sender and event_id come from the outer
  // event and follow the decrypted fields.
  const std::string full = R"({"type":"m.room.message","content":{"msgtype":"m.text","body":"Push"},"room_id":"!r:x",)"
                           R"("sender":"@a:x","event_id":"$e"})";
  // Content or ciphertext alone carries no sender or event id, so the answer is the plaintext as
  // it was encrypted.
  const std::string bare = R"({"type":"m.room.message","content":{"msgtype":"m.text","body":"Push"},"room_id":"!r:x"})";
  struct Case {
    const char* name;
    std::string session, user, payload;
    std::optional<std::string> expected;
  };
  // The row with the late session key calls sessionKey() here, after the encrypt. The ratchet then
  // stands at index 1, and Megolm cannot go back to the message at index 0.
  const std::vector<Case> cases = {
      {"the whole event", exported, "@me:x", event.dump(), full},
      {"its content", exported, "@me:x", content.dump(), bare},
      {"the bare ciphertext", exported, "@me:x", cipher, bare},
      {"a session key taken after the message", out.sessionKey(), "@me:x", cipher, std::nullopt},
      {"another session", otherExport, "@me:x", event.dump(), std::nullopt},
      {"session garbage", "kaputt", "@me:x", event.dump(), std::nullopt},
      {"no own user", exported, "", event.dump(), std::nullopt},
      {"payload of another room", exported, "@me:x", otherRoom.dump(), std::nullopt},
      {"another algorithm", exported, "@me:x", otherAlgorithm.dump(), std::nullopt},
      {"truncated payload", exported, "@me:x", event.dump().substr(0, 40), std::nullopt},
      {"empty payload", exported, "@me:x", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared outside the assertion, whose statement runs in a scope of its own, and fresh in
    // each round.
    std::optional<std::string> got;
    ASSERT_NO_THROW(got = PushDecryption::decrypt(c.session, c.user, c.payload));
    EXPECT_EQ(got, c.expected);
  }
}

TEST(PushDecryptionTest, TheSessionKeyOfARoomKeyFitsFromItsIndexOn) {
  OutboundMegolm out = OutboundMegolm::create();
  // Must be read before the encrypt. In the opposite order the key would begin at index 1 and miss
  // the message at index 0.
  const std::string key = out.sessionKey();
  const std::string cipher = out.encrypt(R"({"type":"m.room.message","content":{"body":"k"}})");
  const std::optional<std::string> got = PushDecryption::decrypt(key, "@me:x", cipher);
  ASSERT_TRUE(got);
  EXPECT_EQ(Json::parse(*got).at("content").at("body"), "k");
}

}  // namespace
}  // namespace diz::native::crypto
