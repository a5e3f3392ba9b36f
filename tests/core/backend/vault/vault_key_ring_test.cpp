// Ring ids and key rings: the two id forms and their helpers, the stored JSON form, new keys and
// key ids, and the merge of a received ring.

#include "backend/vault/vault_key_ring.h"
#include "backend/base/json.h"
#include "backend/vault/vault_ring_id.h"

#include <QRegularExpression>
#include <QString>

#include "test_text.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace diz::backend;
using diz::Json;

namespace {

// The first '#' ends the room part and later ones belong to the section, so "!space:hs#a#b" gives
// room "!space:hs" and section "a#b". A '#' with nothing after it counts as no section.
TEST(VaultRingId, RoomSectionAndKeyOfEachForm) {
  struct Case {
    const char* ring;
    const char* room;
    std::optional<const char*> section;
  };
  const std::vector<Case> cases = {
      {"!space:hs", "!space:hs", std::nullopt},
      {"!space:hs#kasse", "!space:hs", "kasse"},
      {"!space:hs#", "!space:hs", std::nullopt},
      {"!space:hs#a#b", "!space:hs", "a#b"},
      {"", "", std::nullopt},
  };
  for (const Case& c : cases) {
    const QString ring = s(c.ring);
    EXPECT_EQ(ringRoomOf(ring), s(c.room)) << c.ring;
    EXPECT_EQ(ringSectionOf(ring), c.section ? std::optional<QString>(s(*c.section)) : std::nullopt) << c.ring;
    EXPECT_EQ(isSectionRing(ring), c.section.has_value()) << c.ring;
    // The key form has no optional: a ring without a section gives an empty string. Qt compares
    // null and empty strings as equal, so this check does not tell the two apart.
    EXPECT_EQ(ringSectionKey(ring), c.section ? s(*c.section) : QString()) << c.ring;
  }
  EXPECT_EQ(composeRingId(s("!space:hs"), s("kasse")), s("!space:hs#kasse"));
  // An empty section and an absent one must both give the bare room id. A trailing '#' would make
  // a second storage name for the same ring.
  EXPECT_EQ(composeRingId(s("!space:hs"), QString()), s("!space:hs"));
  EXPECT_EQ(composeRingId(s("!space:hs"), std::nullopt), s("!space:hs"));
}

TEST(VaultRingId, TheStorageKeyNamesUserAndRing) {
  EXPECT_EQ(vaultRingStorageKey(s("@ich:hs"), s("!space:hs#kasse")), s("diz_vault_@ich:hs_!space:hs#kasse"));
  // Without a user the name still gets a fixed middle part, "unknown".
  EXPECT_EQ(vaultRingStorageKey(QString(), s("!space:hs")), s("diz_vault_unknown_!space:hs"));
}

TEST(VaultKeyRing, TheStoredFormRoundTripsWithCurrentFirst) {
  const VaultKeyRing ring{{{s("k1"), QByteArray(32, 'a')}, {s("k2"), QByteArray(32, 'b')}}, s("k2")};
  const Json stored = ring.toJson();
  // Compares the exact text, so the order of the members counts too, not only their values.
  EXPECT_EQ(stored.dump(), std::string(R"({"current":"k2","keys":{"k1":")") +
                               QByteArray(32, 'a').toBase64().toStdString() + R"(","k2":")" +
                               QByteArray(32, 'b').toBase64().toStdString() + R"("}})");
  EXPECT_EQ(VaultKeyRing::fromJson(stored), ring);
}

TEST(VaultKeyRing, ReadingTakesWhatIsThereAndRefusesWrongKinds) {
  struct Case {
    const char* name;
    const char* json;
    std::optional<VaultKeyRing> expected;
  };
  // Missing parts are tolerated, wrong kinds are not. "AAAA" decodes to three zero bytes and is
  // accepted, so reading does not check the key length.
  const std::vector<Case> cases = {
      {"current without keys", R"({"current":"k1"})", VaultKeyRing{{}, s("k1")}},
      {"nothing at all", R"({})", VaultKeyRing{}},
      {"an older delivery's current_kid", R"({"keys":{"k1":"AAAA"},"current_kid":"k1"})",
       VaultKeyRing{{{s("k1"), QByteArray(3, '\0')}}, s("k1")}},
      {"current wins over current_kid", R"({"current":"k2","current_kid":"k1"})", VaultKeyRing{{}, s("k2")}},
      {"keys no object", R"({"keys":["AAAA"],"current":"k1"})", std::nullopt},
      {"a key no text", R"({"keys":{"k1":5},"current":"k1"})", std::nullopt},
      {"a key no Base64", R"({"keys":{"k1":"##"},"current":"k1"})", std::nullopt},
      {"current no text", R"({"keys":{},"current":1})", std::nullopt},
      {"no object", R"([1])", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(VaultKeyRing::fromJson(Json::parse(c.json)), c.expected) << c.name;
}

TEST(VaultKeyRing, FreshRingsNewKeysAndTheCurrentKey) {
  const VaultKeyRing fresh = VaultKeyRing::createFresh();
  // Must stop the test on failure, because firstKey() may not be called on an empty map.
  ASSERT_EQ(fresh.keys.size(), 1);
  EXPECT_EQ(fresh.keys.firstKey(), fresh.currentKid);
  EXPECT_EQ(fresh.currentKey().size(), 32);

  const VaultKeyRing renewed = fresh.withNewKey();
  EXPECT_EQ(renewed.keys.size(), 2);
  EXPECT_NE(renewed.currentKid, fresh.currentKid);
  // The old key stays under its old id, so content encrypted with it can still be read after the
  // change.
  EXPECT_EQ(renewed.keys.value(fresh.currentKid), fresh.currentKey());
  EXPECT_NE(renewed.currentKey(), fresh.currentKey());

  EXPECT_EQ(renewed.withCurrent(fresh.currentKid).currentKid, fresh.currentKid);
  // An id the ring does not hold is ignored, so the current id goes on naming a held key.
  EXPECT_EQ(renewed.withCurrent(s("unbekannt")).currentKid, renewed.currentKid);

  // A ring can name a current key it does not hold, and only asking for that key throws. The extra
  // parentheses keep the macro from splitting its argument at the comma inside the braces.
  EXPECT_THROW((VaultKeyRing{{}, s("k1")}.currentKey()), std::runtime_error);
  EXPECT_NE(newVaultKey(), newVaultKey());
}

TEST(VaultKeyRing, KeyIdsHaveTheirForm) {
  const QRegularExpression form(s("^k[0-9a-z]+_[0-9a-z]{5}$"));
  // Repeated because the ids vary: a suffix that is sometimes too short could slip through a
  // single try.
  for (int i = 0; i < 20; ++i) {
    const QString kid = newVaultKid();
    EXPECT_TRUE(form.match(kid).hasMatch()) << kid.toStdString();
  }
}

TEST(VaultKeyRing, MergeKeepsOwnKeysAndTakesAHeldIncomingCurrent) {
  using Keys = QMap<QString, QByteArray>;
  const VaultKeyRing own{Keys{{s("k1"), "A"}}, s("k1")};
  // Both rings hold k1, and the own "A" wins over the received "B". k2 is new and is added, so the
  // received current k2 is held after the merge and becomes current.
  EXPECT_EQ(VaultKeyRing::merge(own, VaultKeyRing{Keys{{s("k1"), "B"}, {s("k2"), "C"}}, s("k2")}),
            (VaultKeyRing{Keys{{s("k1"), "A"}, {s("k2"), "C"}}, s("k2")}));
  // Neither ring holds k9, so the own current k1 stays, while k2 is still taken over.
  EXPECT_EQ(VaultKeyRing::merge(own, VaultKeyRing{Keys{{s("k2"), "C"}}, s("k9")}),
            (VaultKeyRing{Keys{{s("k1"), "A"}, {s("k2"), "C"}}, s("k1")}));
}

}  // namespace
