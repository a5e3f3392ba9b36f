// A tally sheet in a space whose vault is on, over the account's state road against the
// scriptable double: items this device cannot open yet are not shown, and once their ring opens
// the sheet shows them, as a whole read of the items does, though the cache did not change.

#include "state_access_fixture.h"

#include "backend/vault/room_vault.h"
#include "backend/vault/vault_envelope.h"
#include "backend/vault/vault_ring_store.h"
#include "plugins/tally/tally_index.h"

#include <gtest/gtest.h>

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::Json;

namespace {

const QString kSpace = s("!space:hs");

// The space ring's one key.
const QByteArray kKey(32, 'A');

class TallyVaultTest : public StateRoad {
 protected:
  TallyVaultTest() { m_accountVault = true; }

  void openRing() {
    diz::testing::runTask(m_graph->vaultRingStore().storeRing(kSpace, VaultKeyRing{{{s("k1"), kKey}}, s("k1")}));
  }
  static FetchedStateEvent item(const char* key, const char* content, bool seal) {
    FetchedStateEvent e = stateEvent("com.diz.bierdeckel.item", key, content);
    if (seal) e.content = encryptStateContent(e.content, s("com.diz.bierdeckel.item"), kKey, s("k1"), kSpace, s(key));
    return e;
  }
  QStringList names(const QString& sheetId) {
    QStringList out;
    for (const diz::plugins::tally::TallyItem& held : index->itemsOf(kSpace, sheetId)) out.append(held.name);
    return out;
  }
  std::unique_ptr<diz::plugins::tally::TallyIndex> index;
};

TEST_F(TallyVaultTest, ItemsWhoseRingOpensLaterAreShownWithoutTheCacheChanging) {
  // The space's vault is on; no other device is asked for its ring, the test stores it.
  m_graph->roomVault().setRingRequest([](QString, bool) -> QCoro::Task<void> { co_return; });
  m_cache->putType(kSpace, s("com.diz.vault"),
                   {stateEvent("com.diz.vault", "", R"({"enabled":true,"current_kid":"k1"})")});
  m_cache->putType(
      kSpace, s("com.diz.bierdeckel.item"),
      {item("s1_a", R"({"bierdeckel_id":"s1","name":"Helles","price_cents":380,"count":0,"order":1})", true),
       item("s1_b", R"({"bierdeckel_id":"s1","name":"Wasser","price_cents":200,"count":0,"order":0})", false)});
  index = std::make_unique<diz::plugins::tally::TallyIndex>(*m_access, nullptr, m_cache);
  EXPECT_EQ(names(s("s1")), QStringList{s("Wasser")}) << "the sealed item stays out while its ring is closed";
  EXPECT_EQ(names(s("s1")), QStringList{s("Wasser")});
  openRing();
  EXPECT_EQ(names(s("s1")), (QStringList{s("Wasser"), s("Helles")}));
  // Read again key by key, the sheet still holds both.
  EXPECT_EQ(names(s("s1")), (QStringList{s("Wasser"), s("Helles")}));
  index.reset();
}

}  // namespace
