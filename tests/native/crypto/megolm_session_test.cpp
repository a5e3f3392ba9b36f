// The libolm wrappers: sessions round-trip through their pickles and exports, and every way a
// message can be wrong ends in a MegolmError, never in a crash.
#include "crypto/megolm_session.h"
#include "crypto/attachment_encryption.h"
#include "exchange/encrypted_file.h"
#include "net/json.h"

#include <gtest/gtest.h>

namespace diz::native::crypto {
namespace {

const std::string kKey = "pickle-key";

// Reads the second message before the first and each of them twice: an inbound session keeps its
// starting point, so order and repetition do not matter. messageIndex() is the index the next
// message will get, hence 2 after two messages.
TEST(MegolmSessionTest, InboundFromTheSessionKeyDecryptsWithTheIndex) {
  OutboundMegolm out = OutboundMegolm::create();
  const InboundMegolm in = InboundMegolm::fromSessionKey(out.sessionKey());
  EXPECT_EQ(in.id(), out.id());
  EXPECT_EQ(out.messageIndex(), 0u);
  const std::string first = out.encrypt("eins");
  const std::string second = out.encrypt("zwei");
  EXPECT_EQ(out.messageIndex(), 2u);
  EXPECT_EQ(in.decrypt(second).text, "zwei");
  EXPECT_EQ(in.decrypt(second).index, 1u);
  EXPECT_EQ(in.decrypt(first).text, "eins");
  EXPECT_EQ(in.decrypt(first).index, 0u);
}

TEST(MegolmSessionTest, PicklesKeepBothSidesAndNeedTheirKey) {
  OutboundMegolm out = OutboundMegolm::create();
  // Moves the session on to index 1 before its key is read. Both restored sides must therefore
  // report 1, and a pickle that fell back to the start would show.
  out.encrypt("vorher");
  const InboundMegolm in = InboundMegolm::fromSessionKey(out.sessionKey());
  OutboundMegolm outAgain = OutboundMegolm::unpickle(out.pickle(kKey), kKey);
  EXPECT_EQ(outAgain.id(), out.id());
  EXPECT_EQ(outAgain.messageIndex(), 1u);
  const InboundMegolm inAgain = InboundMegolm::unpickle(in.pickle(kKey), kKey);
  EXPECT_EQ(inAgain.firstKnownIndex(), 1u);
  EXPECT_EQ(inAgain.decrypt(outAgain.encrypt("nachher")).text, "nachher");
  EXPECT_THROW(InboundMegolm::unpickle(in.pickle(kKey), "anderer"), MegolmError);
  EXPECT_THROW(OutboundMegolm::unpickle("kein pickle", kKey), MegolmError);
}

// A session key opens messages from the index at which it was taken. Here m0 has index 0 and m1
// index 1, so a key read after both starts at 2 and opens neither.
TEST(MegolmSessionTest, AKeyTakenLaterAndAnExportReadFromTheirIndexOn) {
  OutboundMegolm out = OutboundMegolm::create();
  const InboundMegolm holder = InboundMegolm::fromSessionKey(out.sessionKey());
  const std::string m0 = out.encrypt("null");
  const std::string m1 = out.encrypt("eins");
  const InboundMegolm late = InboundMegolm::fromSessionKey(out.sessionKey());
  EXPECT_EQ(late.firstKnownIndex(), 2u);
  EXPECT_THROW(late.decrypt(m1), MegolmError);

  // The holder knows the session from index 0 and can export it at any later one. Exported at 1,
  // it opens m1 but cannot go back to m0.
  const InboundMegolm fromOne = InboundMegolm::fromExport(holder.exportAt(1));
  EXPECT_EQ(fromOne.id(), out.id());
  EXPECT_EQ(fromOne.firstKnownIndex(), 1u);
  EXPECT_EQ(fromOne.decrypt(m1).text, "eins");
  EXPECT_THROW(fromOne.decrypt(m0), MegolmError);
  EXPECT_EQ(holder.decrypt(m0).text, "null");
}

TEST(MegolmSessionTest, WrongMessagesFailWithAMegolmError) {
  OutboundMegolm out = OutboundMegolm::create();
  const InboundMegolm in = InboundMegolm::fromSessionKey(out.sessionKey());
  const std::string good = out.encrypt("gut");
  OutboundMegolm other = OutboundMegolm::create();
  std::string flipped = good;
  // Swaps the middle character for another one from the base64 alphabet, so the text still decodes
  // and the failure has to come from checking the message.
  flipped[flipped.size() / 2] = flipped[flipped.size() / 2] == 'A' ? 'B' : 'A';
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"not base64", "!!!!"},
      {"truncated", good.substr(0, good.size() / 2)},
      {"one character changed", flipped},
      {"another session", other.encrypt("fremd")},
  };
  for (const auto& [name, cipher] : cases) {
    SCOPED_TRACE(name);
    EXPECT_THROW(in.decrypt(cipher), MegolmError);
  }
  EXPECT_THROW(InboundMegolm::fromSessionKey("kaputt"), MegolmError);
  // A session key and an export are different formats, and one is not accepted in place of the
  // other.
  EXPECT_THROW(InboundMegolm::fromExport(out.sessionKey()), MegolmError);
  // The failed attempts before this must leave the session able to read a good message.
  EXPECT_EQ(in.decrypt(good).text, "gut");
}

TEST(AttachmentEncryptionTest, TheDescriptionDecryptsTheUploadedBytes) {
  // The explicit length of 24 keeps the zero byte and what follows it; as a plain C string the
  // text would end after 10 characters.
  const std::string plain = std::string("Bilddaten \0 mit Nullbyte", 24) + std::string(5000, 'x');
  EncryptedAttachment sealed = AttachmentEncryption::encrypt(plain);
  // Counter mode adds no padding, so 5024 bytes stay 5024.
  EXPECT_EQ(sealed.cipherText.size(), plain.size());
  EXPECT_NE(sealed.cipherText, plain);
  // The address is known only after the upload, so the caller adds it; decryption must cope with
  // the extra field.
  sealed.description["url"] = "mxc://example.org/datei";
  EXPECT_EQ(sealed.description.at("v"), "v2");
  EXPECT_EQ(sealed.description.at("key").at("alg"), "A256CTR");
  EXPECT_EQ(EncryptedFile::decrypt(sealed.description, sealed.cipherText), plain);
  // Another run uses another key.
  EXPECT_NE(AttachmentEncryption::encrypt(plain).cipherText, sealed.cipherText);
}

}  // namespace
}  // namespace diz::native::crypto
