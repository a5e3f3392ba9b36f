// The sealed items of a type as the account's vault hands them on after each change: opened item
// by item, each with the version of its cached item, and the reads over them (readStates,
// readStatesWithSender) equal to the vault's whole read of the same state after every step of a
// table of changes: sealed items added, changed, removed, sent again by another member, one this
// device cannot open, one copied under another key, epochs that arrive later, the ring opening,
// merged and replaced, the type put anew, a write on its way over a sealed item and its echo, the
// caches cleared.

#include "state_access_fixture.h"

#include "backend/vault/room_vault.h"
#include "backend/vault/vault_envelope.h"
#include "backend/vault/vault_ring_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace diz::backend::opened_items_test {
namespace {

using namespace diz::backend::testing;

const QString kSpace = s("!space:hs");
const QString kType = s("com.diz.notes");
const QString kOwn = s("@me:hs");

QByteArray keyOf(char fill) { return QByteArray(32, fill); }

class OpenedItemsTest : public StateRoad {
 protected:
  OpenedItemsTest() { m_accountVault = true; }

  void SetUp() override {
    StateRoad::SetUp();
    signIn();
    vault().setRingRequest([this](QString ringId, bool) -> QCoro::Task<void> {
      requests.append(ringId);
      co_return;
    });
    m_cache->putType(kSpace, s("com.diz.vault"),
                     {stateEvent("com.diz.vault", "", R"({"enabled":true,"current_kid":"k1"})")});
  }

 public:
  RoomVault& vault() { return m_graph->roomVault(); }

  static FetchedStateEvent sealedItem(const char* key, const char* content, const char* kid, char fill,
                                      const char* sender = "@other:hs") {
    FetchedStateEvent e = stateEvent("com.diz.notes", key, "{}", sender);
    e.content = encryptStateContent(Json::parse(content), kType, keyOf(fill), s(kid), kSpace, s(key));
    return e;
  }
  static FetchedStateEvent plainItem(const char* key, const char* content) {
    return stateEvent("com.diz.notes", key, content);
  }
  void arrive(const QList<FetchedStateEvent>& events) { m_cache->applyStateEvents(kSpace, events); }
  void storeRing(std::vector<std::pair<const char*, char>> keys, const char* current) {
    VaultKeyRing ring;
    for (const auto& [kid, fill] : keys) ring.keys.insert(s(kid), keyOf(fill));
    ring.currentKid = s(current);
    diz::testing::runTask(m_graph->vaultRingStore().storeRing(kSpace, ring));
  }

  // What readStates and readStatesWithSender answer from scratch: the vault's whole read of the
  // cache, the writes on their way laid over it as the own user's.
  StateContentMap wholeContents() {
    StateContentMap out = vault().readCachedStates(kSpace, kType);
    const StateContentMap pending = m_access->pendingOverlay(kSpace, kType, out);
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) out.insert(it.key(), it.value());
    return out;
  }
  StateSenderMap wholeSenders() {
    StateSenderMap out = vault().readCachedStatesWithSender(kSpace, kType);
    StateContentMap contents;
    for (auto it = out.cbegin(); it != out.cend(); ++it) contents.insert(it.key(), it.value().content);
    const StateContentMap pending = m_access->pendingOverlay(kSpace, kType, contents);
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) out.insert(it.key(), {it.value(), kOwn});
    return out;
  }

  QStringList requests;
};

TEST_F(OpenedItemsTest, AfterEveryChangeTheFollowedReadIsTheWholeOne) {
  m_cache->putType(kSpace, kType,
                   {sealedItem("a", R"({"t":"a1"})", "k1", 'A'), sealedItem("b", R"({"t":"b1"})", "k1", 'A'),
                    plainItem("c", R"({"deleted":true})")});
  Json sent;
  struct Step {
    const char* name;
    std::function<void()> change;
    // Whether the opened items are handed on (nothing lies over the cache).
    bool followed;
    QStringList shown;
    int locked;
    // One key the step decides and the content it shows after it.
    const char* key = nullptr;
    const char* content = nullptr;
  };
  const QStringList abcd{s("a"), s("b"), s("c"), s("d")};
  const std::vector<Step> steps = {
      {"the ring still closed: the sealed items locked", [] {}, true, {s("c")}, 2},
      {"the ring opens",
       [this] {
         storeRing({{"k1", 'A'}}, "k1");
       },
       true,
       {s("a"), s("b"), s("c")},
       0,
       "a",
       R"({"t":"a1"})"},
      {"a sealed item added", [this] { arrive({sealedItem("d", R"({"t":"d1"})", "k1", 'A')}); }, true, abcd, 0, "d",
       R"({"t":"d1"})"},
      {"a sealed item changed", [this] { arrive({sealedItem("a", R"({"t":"a2"})", "k1", 'A')}); }, true, abcd, 0, "a",
       R"({"t":"a2"})"},
      {"a sealed item removed", [this] { arrive({plainItem("b", "{}")}); }, true, abcd, 0, "b", "{}"},
      {"the same sealed item from another sender",
       [this] { arrive({sealedItem("d", R"({"t":"d1"})", "k1", 'A', "@third:hs")}); }, true, abcd, 0, "d",
       R"({"t":"d1"})"},
      {"an item this device cannot open", [this] { arrive({sealedItem("e", R"({"t":"e1"})", "k9", 'Z')}); }, true, abcd,
       1},
      {"a sealed item copied under another key",
       [this] {
         FetchedStateEvent copy = sealedItem("a", R"({"t":"a2"})", "k1", 'A');
         copy.stateKey = s("f");
         arrive({copy});
       },
       true, abcd, 2},
      {"an item of an epoch this device lacks yet", [this] { arrive({sealedItem("g", R"({"t":"g1"})", "k2", 'B')}); },
       true, abcd, 3},
      {"the ring merged with that epoch",
       [this] {
         storeRing({{"k1", 'A'}, {"k2", 'B'}}, "k2");
       },
       true,
       {s("a"), s("b"), s("c"), s("d"), s("g")},
       2,
       "g",
       R"({"t":"g1"})"},
      {"an item of a later epoch",
       [this] { arrive({sealedItem("h", R"({"t":"h1"})", "k3", 'C')}); },
       true,
       {s("a"), s("b"), s("c"), s("d"), s("g")},
       3},
      {"the ring replaced by one that holds it",
       [this] {
         storeRing({{"k1", 'A'}, {"k2", 'B'}, {"k3", 'C'}}, "k3");
       },
       true,
       {s("a"), s("b"), s("c"), s("d"), s("g"), s("h")},
       2,
       "h",
       R"({"t":"h1"})"},
      {"the type put anew without some items",
       [this] {
         m_cache->putType(kSpace, kType,
                          {sealedItem("a", R"({"t":"a2"})", "k1", 'A'), sealedItem("d", R"({"t":"d2"})", "k3", 'C'),
                           sealedItem("e", R"({"t":"e1"})", "k9", 'Z')});
       },
       true,
       {s("a"), s("d")},
       1,
       "d",
       R"({"t":"d2"})"},
      {"a write on its way over a sealed item",
       [this] {
         theDouble().script(21, okText(s("$w")));
         diz::testing::runTask(m_access->writeState(kSpace, kType, s("a"), j(R"({"t":"a3"})")));
       },
       false,
       {s("a"), s("d")},
       1,
       "a",
       R"({"t":"a3"})"},
      {"the write comes back from the server",
       [this, &sent] {
         ASSERT_TRUE(waitFor([] { return callsOf(21).size() == 1; }));
         sent = Json::parse(textsAfterHandle(callsOf(21).value(0), 4).value(3).toStdString());
         ASSERT_TRUE(isVaultEnvelope(sent));
         FetchedStateEvent echo = plainItem("a", "{}");
         echo.content = sent;
         echo.sender = kOwn;
         arrive({echo});
       },
       true,
       {s("a"), s("d")},
       1,
       "a",
       R"({"t":"a3"})"},
      {"a sealed item changed after the roads changed",
       [this] { arrive({sealedItem("d", R"({"t":"d3"})", "k1", 'A')}); },
       true,
       {s("a"), s("d")},
       1,
       "d",
       R"({"t":"d3"})"},
      {"the vault's caches cleared",
       [this] { m_access->clearVaultCaches(); },
       true,
       {s("a"), s("d")},
       1,
       "d",
       R"({"t":"d3"})"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    if (HasFatalFailure()) return;
    const std::optional<StateItems> items = m_access->readPlainItems(kSpace, kType);
    EXPECT_EQ(items.has_value(), step.followed);
    const StateContentMap contents = m_access->readStates(kSpace, kType);
    const StateSenderMap senders = m_access->readStatesWithSender(kSpace, kType);
    EXPECT_EQ(contents, wholeContents());
    EXPECT_EQ(senders, wholeSenders());
    EXPECT_EQ(contents.keys(), step.shown);
    EXPECT_EQ(vault().lockedEntryCounts().value(kSpace), step.locked);
    if (step.key) EXPECT_EQ(contents.value(s(step.key)), j(step.content));
    if (!items) continue;
    // Each opened item carries its cached item's sender, time and version.
    const std::optional<StateItems> cached = m_fill->cachedItems(kSpace, kType);
    ASSERT_TRUE(cached.has_value());
    StateContentMap opened;
    for (const StateItems::Item& item : *items) {
      opened.insert(item.stateKey, item.record.content);
      const auto same = std::find_if(cached->begin(), cached->end(),
                                     [&item](const StateItems::Item& c) { return c.stateKey == item.stateKey; });
      ASSERT_NE(same, cached->end()) << item.stateKey.toStdString();
      EXPECT_EQ(item.version, same->version) << item.stateKey.toStdString();
      EXPECT_EQ(item.record.sender, same->record.sender) << item.stateKey.toStdString();
      EXPECT_EQ(item.record.time, same->record.time) << item.stateKey.toStdString();
    }
    EXPECT_EQ(opened, contents);
    // Read again over the same state: the same shared answers, nothing made anew.
    EXPECT_TRUE(m_access->readPlainItems(kSpace, kType)->isSharedWith(*items));
    EXPECT_TRUE(m_access->readStates(kSpace, kType).isSharedWith(contents));
    EXPECT_TRUE(m_access->readStatesWithSender(kSpace, kType).isSharedWith(senders));
  }
  // The closed ring and each epoch missing here asked for once, however often the type was read.
  EXPECT_TRUE(waitFor([this] { return requests.size() >= 4; }));
  EXPECT_EQ(requests, (QStringList{kSpace, kSpace, kSpace, kSpace}));
}

// The opened items of one ring go with it: a ring of another space leaves them, its own change
// (here a section's ring falling back to its space's epoch) opens them anew.
TEST_F(OpenedItemsTest, ARingChangeDropsOnlyWhatWasOpenedUnderIt) {
  storeRing({{"k1", 'A'}}, "k1");
  m_cache->putType(kSpace, kType,
                   {sealedItem("a", R"({"t":"a1"})", "k1", 'A'), sealedItem("b", R"({"t":"b1"})", "k2", 'B')});
  const std::optional<StateItems> first = m_access->readPlainItems(kSpace, kType);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->keys(), QStringList{s("a")});
  diz::testing::runTask(m_graph->vaultRingStore().storeRing(s("!fremd:hs"), VaultKeyRing::createFresh()));
  EXPECT_TRUE(m_access->readPlainItems(kSpace, kType)->isSharedWith(*first)) << "another ring changed";
  storeRing({{"k1", 'A'}, {"k2", 'B'}}, "k2");
  const std::optional<StateItems> after = m_access->readPlainItems(kSpace, kType);
  ASSERT_TRUE(after.has_value());
  EXPECT_FALSE(after->isSharedWith(*first));
  EXPECT_EQ(after->keys(), (QStringList{s("a"), s("b")}));
  EXPECT_EQ(after->find(s("b"))->content, j(R"({"t":"b1"})"));
}

}  // namespace
}  // namespace diz::backend::opened_items_test
