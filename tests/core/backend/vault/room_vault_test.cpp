// The account's RoomVault on its state road, against the scriptable double: which ring guards a
// room, reads that come out decrypted or stay locked (counted, asked for once), writes that leave
// encrypted, and the refusals: a closed section, a missing key or epoch, and data this device
// cannot read, which no write may overwrite.

#include "state_access_fixture.h"

#include "backend/outbox/state_outbox_sender.h"
#include "backend/vault/room_vault.h"
#include "backend/vault/vault_envelope.h"
#include "backend/vault/vault_ring_locator.h"
#include "backend/vault/vault_ring_store.h"
#include "base/text.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::Json;

namespace {

// A ring id is a room id or a room id with "#" and a section id after it. The space's ring
// therefore carries the id of the space itself, and kSection is the ring of section "kasse" in
// that same space. Tests compare these strings directly with what ringIdFor, the ring requests and
// the locked counts give back.
const QString kSpace = s("!space:hs");
const QString kChannel = s("!kanal:hs");
const QString kSection = s("!space:hs#kasse");
const char* const kVaultType = "com.diz.notes";

// Thirty-two bytes of one character, the length encryption insists on. Two different fill
// characters stand for two keys that cannot open each other's items.
QByteArray keyOf(char fill) { return QByteArray(32, fill); }

// Tests lay sealed or plain items into m_cache, decide with openRing which keys this device holds,
// and then read and write through m_access as a caller would. What the vault does on the side,
// asking for rings and reporting contradictions, lands in the two string lists, so a test can
// check how often it happened as well as that it happened.
class RoomVaultTest : public StateRoad {
 protected:
  // Set in the constructor because gtest builds the fixture before it calls SetUp, so the flag
  // already stands when StateRoad::SetUp runs.
  RoomVaultTest() { m_accountVault = true; }

  void SetUp() override {
    StateRoad::SetUp();
    // ringId comes by value so that the coroutine frame holds its own copy. A forced request would
    // be recorded as "!space:hs (force)", so a comparison with the bare ring id also proves that
    // the request was not forced.
    vault().setRingRequest([this](QString ringId, bool force) -> QCoro::Task<void> {
      requests.append(ringId + (force ? s(" (force)") : QString()));
      co_return;
    });
    vault().setContradictionHook([this](const QString& ringId, const QString& type, int count) {
      contradictions.append(ringId + s(" ") + type + s(" ") + QString::number(count));
    });
  }

  RoomVault& vault() { return m_graph->roomVault(); }
  VaultRingStore& rings() { return m_graph->vaultRingStore(); }

  // Stores a ring with a single epoch that is also its current one. runTask drives the coroutine
  // to its end, so the ring is in the store before the next line of the test reads or writes.
  void openRing(const QString& ringId, const QString& kid, char fill) {
    diz::testing::runTask(rings().storeRing(ringId, VaultKeyRing{{{kid, keyOf(fill)}}, kid}));
  }
  // The ring meta of the space: the space ring under "", a section under its id.
  void vaultMeta(const QList<FetchedStateEvent>& events) { m_cache->putType(kSpace, s("com.diz.vault"), events); }
  // The state key chooses whose vault is switched on: "" for the space, "kasse" for the section.
  // The kid is the epoch that writes have to use, whatever the locally stored ring calls current.
  static FetchedStateEvent metaOn(const char* stateKey, const char* kid) {
    return stateEvent("com.diz.vault", stateKey,
                      QStringLiteral(R"({"enabled":true,"current_kid":"%1"})").arg(s(kid)).toUtf8().constData());
  }
  // Room, type and state key are bound into the ciphertext, so all three must match the place
  // where the item is later laid. An item for the channel must pass kChannel here; with the
  // default kSpace it would stay shut even under the right key.
  static Json sealed(const char* content, const char* stateKey, const char* kid, char fill,
                     const QString& room = kSpace, const char* type = kVaultType) {
    return encryptStateContent(Json::parse(content), s(type), keyOf(fill), s(kid), room, s(stateKey));
  }
  static FetchedStateEvent itemOf(const char* stateKey, const Json& content) {
    FetchedStateEvent e = stateEvent(kVaultType, stateKey, "{}");
    e.content = content;
    return e;
  }
  // Gives the resolver its three sources: the mirror names the space as the channel's parent, the
  // space's state assigns the channel to section "kasse", and the channel has no ring pointer of
  // its own. The last is put as an empty list, since a loaded type without items is something else
  // than a type not loaded. The section's vault stays off until a test adds metaOn("kasse", ...).
  void channelInSection() {
    DizRoom space;
    space.roomId = kSpace;
    space.isSpace = true;
    DizRoom channel;
    channel.roomId = kChannel;
    channel.parentSpaceIds = {kSpace};
    m_mirror->replaceRooms({space, channel});
    m_cache->putType(kSpace, s("com.diz.channel_section"),
                     {stateEvent("com.diz.channel_section", "!kanal:hs", R"({"section_id":"kasse"})")});
    m_cache->putType(kChannel, s("com.diz.vault"), {});
  }
  // Turns the outcome of a write into text: the message of the refusal, or "(angenommen)" when
  // writeState came back without one. Other exceptions pass through and fail the test. Accepted
  // does not mean sent, so tests that need the delivery wait for call 21 afterwards.
  QString refusal(const char* room, const char* stateKey, const char* content) {
    try {
      diz::testing::runTask(m_access->writeState(s(room), s(kVaultType), s(stateKey), Json::parse(content)));
    } catch (const PluginDataLockedException& e) {
      return e.ownMessage();
    }
    return s("(angenommen)");
  }
  // Call 21 is the state write as the double sees it, and the fourth text after the handle is the
  // JSON content that leaves the device. This is where a test can tell an envelope from plain
  // content.
  QString writtenContent(int call) { return textsAfterHandle(callsOf(21).value(call), 4).value(3); }

  QStringList requests;
  QStringList contradictions;
};

// Calls the static resolver without a graph. The order it keeps: a pointer into the own space
// wins, then a section whose vault is on, then the space. A pointer into another space leads
// straight to the space ring and does not fall back to the section.
TEST(RingResolution, PointerSectionAndSpace) {
  // Only "kasse" counts as switched on. "lager" shows both sides of that: reached through the
  // section entry it falls back to the space, but a pointer that names "!space:hs#lager" is
  // followed although this predicate says no.
  const auto sectionOn = [](const QString& section) { return section == s("kasse"); };
  struct Case {
    const char* name;
    // nullopt means there is no such event, which differs from an event with an empty ring. The
    // table holds both, and both leave the decision to the section.
    std::optional<const char*> channelSection;
    std::optional<const char*> pointer;
    const char* ring;
  };
  const std::vector<Case> cases = {
      {"nothing: the space", std::nullopt, std::nullopt, "!space:hs"},
      {"a section with its vault on", R"({"section_id":"kasse"})", std::nullopt, "!space:hs#kasse"},
      {"a section with its vault off", R"({"section_id":"lager"})", std::nullopt, "!space:hs"},
      {"a pointer into the own space", R"({"section_id":"lager"})", R"({"ring":"!space:hs#lager"})", "!space:hs#lager"},
      {"a pointer into another space wins over the section", R"({"section_id":"kasse"})",
       R"({"ring":"!fremd:hs#kasse"})", "!space:hs"},
      {"an empty pointer", R"({"section_id":"kasse"})", R"({"ring":""})", "!space:hs#kasse"},
  };
  for (const Case& c : cases) {
    const auto json = [](std::optional<const char*> text) {
      return text ? std::optional<Json>(Json::parse(*text)) : std::nullopt;
    };
    EXPECT_EQ(RoomVault::resolveRingId(sectionOn, json(c.channelSection), kSpace, json(c.pointer)), s(c.ring))
        << c.name;
  }
}

TEST_F(RoomVaultTest, ARoomFindsItsRingInTheMirrorAndTheStructure) {
  // A room the mirror does not know has no parent to resolve through, so it stands as its own
  // ring.
  EXPECT_EQ(vault().ringIdFor(kChannel), kChannel);  // not mirrored
  channelInSection();
  EXPECT_EQ(vault().ringIdFor(kSpace), kSpace);
  EXPECT_EQ(vault().ringIdFor(kChannel), kSpace);  // the section's vault is off
  // Only the meta changes here, not the rooms or the section entry. The same question now gives
  // the section's ring, so the answer given before must not be kept across a change of the meta.
  vaultMeta({metaOn("kasse", "k1")});
  EXPECT_EQ(vault().ringIdFor(kChannel), kSection);
}

TEST_F(RoomVaultTest, ReadsComeOutDecryptedWithTheOpenRing) {
  vaultMeta({metaOn("", "k1")});
  // One sealed and one plain item of the same type: content from before the vault was switched on
  // must still be readable beside encrypted content, and it does not count as locked.
  m_cache->putType(
      kSpace, s(kVaultType),
      {itemOf("a", sealed(R"({"t":"geheim"})", "a", "k1", 'A')), stateEvent(kVaultType, "b", R"({"t":"offen"})")});
  openRing(kSpace, s("k1"), 'A');
  EXPECT_EQ(m_access->readState(kSpace, s(kVaultType), s("a")), j(R"({"t":"geheim"})"));
  const StateContentMap all = m_access->readStates(kSpace, s(kVaultType));
  EXPECT_EQ(all.value(s("a")), j(R"({"t":"geheim"})"));
  EXPECT_EQ(all.value(s("b")), j(R"({"t":"offen"})"));
  EXPECT_TRUE(vault().lockedEntryCounts().isEmpty());
  // The read that also carries the sender takes another method of m_access, and it has to hand out
  // the decrypted content too, not the envelope.
  EXPECT_EQ(m_access->readStatesWithSender(kSpace, s(kVaultType)).value(s("a")).content, j(R"({"t":"geheim"})"));
}

// An envelope is read anew whenever any of its fields changed, not only its ciphertext: an
// answer kept for the old one would hide that the new one does not open.
TEST_F(RoomVaultTest, AChangedEnvelopeIsDecryptedAnewEvenWithTheSameCiphertext) {
  vaultMeta({metaOn("", "k1")});
  openRing(kSpace, s("k1"), 'A');
  const Json original = sealed(R"({"t":"geheim"})", "a", "k1", 'A');
  const auto changed = [&original](const char* field, const std::string& value) {
    Json copy = original;
    copy[field] = value;
    return copy;
  };
  // The iv is random, so its first character may already be "A"; the choice between "A" and "B"
  // makes sure it really changes. The result is still valid Base64, so the item fails at the
  // cipher's check and not at decoding.
  std::string otherIv = original["iv"].get<std::string>();
  otherIv[0] = otherIv[0] == 'A' ? 'B' : 'A';
  // The order of the cases matters. The first read gives the vault an answer it could keep, the
  // next two carry the same ciphertext and must not get that answer, and the last shows that a
  // failure in between does not block the original envelope.
  const struct {
    const char* name;
    Json envelope;
    std::optional<Json> read;
  } cases[] = {
      {"the same envelope", original, j(R"({"t":"geheim"})")},
      {"another iv", changed("iv", otherIv), std::nullopt},
      {"another key id", changed("kid", "k9"), std::nullopt},
      {"back to the original", original, j(R"({"t":"geheim"})")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_cache->putType(kSpace, s(kVaultType), {itemOf("a", c.envelope)});
    EXPECT_EQ(m_access->readState(kSpace, s(kVaultType), s("a")), c.read);
  }
}

TEST_F(RoomVaultTest, LockedEntriesAreLeftOutCountedAndTheRingIsAskedForOnce) {
  vaultMeta({metaOn("", "k1")});
  QList<FetchedStateEvent> notes;
  // Each note is sealed under its own state key, since the key is part of what the cipher checks;
  // one envelope copied to three keys would open for one of them at most.
  for (const char* key : {"a", "b", "c"}) notes.append(itemOf(key, sealed(R"({"t":1})", key, "k1", 'A')));
  m_cache->putType(kSpace, s(kVaultType), notes);
  m_cache->putType(kSpace, s("com.diz.todo"),
                   {itemOf("x", sealed(R"({"n":1})", "x", "k1", 'A', kSpace, "com.diz.todo")),
                    itemOf("y", sealed(R"({"n":2})", "y", "k1", 'A', kSpace, "com.diz.todo")),
                    stateEvent("com.diz.todo", "z", R"({"plain":true})")});
  QSignalSpy published(&vault(), &RoomVault::lockedEntryCountsChanged);

  EXPECT_TRUE(m_access->readStates(kSpace, s(kVaultType)).isEmpty());
  EXPECT_EQ(m_access->readStates(kSpace, s("com.diz.todo")).keys(), QStringList{s("z")});
  EXPECT_EQ(vault().lockedEntryCounts().value(kSpace), 5);
  // Locked reads as nothing, never as an empty content.
  EXPECT_EQ(m_access->readState(kSpace, s(kVaultType), s("a")), std::nullopt);
  // The request runs on its own after the read has returned, hence the wait. Three locked reads
  // over two types have happened by now, and they must have led to a single request.
  ASSERT_TRUE(waitFor([this] { return !requests.isEmpty(); }));
  EXPECT_EQ(requests, QStringList{kSpace});

  // The ring arrives: each type counts again as it is read.
  openRing(kSpace, s("k1"), 'A');
  EXPECT_EQ(m_access->readStates(kSpace, s(kVaultType)).size(), 3);
  EXPECT_EQ(vault().lockedEntryCounts().value(kSpace), 2);
  EXPECT_EQ(m_access->readStates(kSpace, s("com.diz.todo")).size(), 3);
  // A ring with nothing locked leaves the map altogether; it does not stay with a count of 0.
  EXPECT_FALSE(vault().lockedEntryCounts().contains(kSpace));
  EXPECT_EQ(published.count(), 4);
  EXPECT_EQ(requests, QStringList{kSpace});
}

TEST_F(RoomVaultTest, ASectionReadFallsBackToTheSpaceKeyAndAsksForUnknownEpochsOnce) {
  channelInSection();
  // Both metas go in with one call, because putType sets the whole list of a type and a second
  // call would drop the first meta.
  vaultMeta({metaOn("", "k1"), metaOn("kasse", "s1")});
  openRing(kSpace, s("k1"), 'A');
  openRing(kSection, s("s1"), 'S');
  // Three epochs in one channel: "k1" belongs to the space ring, "s1" to the section ring, and
  // "k7" to neither. All three are sealed for kChannel, so what separates them is the key alone.
  m_cache->putType(kChannel, s(kVaultType),
                   {itemOf("alt", sealed(R"({"v":"alt"})", "alt", "k1", 'A', kChannel)),
                    itemOf("neu", sealed(R"({"v":"neu"})", "neu", "s1", 'S', kChannel)),
                    itemOf("fremd", sealed(R"({"v":"x"})", "fremd", "k7", 'X', kChannel))});
  const StateContentMap read = m_access->readStates(kChannel, s(kVaultType));
  EXPECT_EQ(read.value(s("alt")), j(R"({"v":"alt"})"));
  EXPECT_EQ(read.value(s("neu")), j(R"({"v":"neu"})"));
  EXPECT_FALSE(read.contains(s("fremd")));
  // A second read over the same locked item. It must neither ask again nor raise the count, which
  // the two checks below show with one request and a count of 1.
  m_access->readStates(kChannel, s(kVaultType));
  ASSERT_TRUE(waitFor([this] { return !requests.isEmpty(); }));
  // The unknown epoch is asked for at the section's ring, the one that guards the channel,
  // although the space ring was consulted as well.
  EXPECT_EQ(requests, QStringList{kSection});
  EXPECT_EQ(vault().lockedEntryCounts().value(kSection), 1);
}

TEST_F(RoomVaultTest, APluginWriteLeavesAsAnEnvelopeOfTheCurrentEpoch) {
  signIn();
  vaultMeta({metaOn("", "k2")});
  m_cache->putType(kSpace, s(kVaultType), {});
  // The stored ring calls "k1" current while the space's meta says "k2". The write must follow the
  // meta, or a device with an older idea of the current epoch would go on sealing with the old
  // key.
  diz::testing::runTask(
      rings().storeRing(kSpace, VaultKeyRing{{{s("k1"), keyOf('1')}, {s("k2"), keyOf('2')}}, s("k1")}));
  // The answer is scripted before the write, because the delivery runs in the background and may
  // reach the double before the next line of the test does.
  theDouble().script(21, okText(s("$w")));
  diz::testing::runTask(m_access->writeState(kSpace, s(kVaultType), s("a"), j(R"({"t":"neu"})")));
  ASSERT_TRUE(waitFor([] { return callsOf(21).size() == 1; }));
  const Json sent = Json::parse(writtenContent(0).toStdString());
  ASSERT_TRUE(isVaultEnvelope(sent)) << sent.dump();
  EXPECT_EQ(sent["kid"], "k2");
  // Opening with the second key proves that the content was sealed with the key its kid names; the
  // check of "kid" alone would also pass if only the label were right.
  EXPECT_EQ(decryptEnvelope(sent, s(kVaultType), keyOf('2'), kSpace, s("a")), j(R"({"t":"neu"})"));
  // The own write reads back in plain at once.
  EXPECT_EQ(m_access->readState(kSpace, s(kVaultType), s("a")), j(R"({"t":"neu"})"));
}

TEST_F(RoomVaultTest, WhatIsWrittenInPlain) {
  signIn();
  vaultMeta({metaOn("", "k1")});
  // The ring is open in all cases, so content that leaves in plain does so because of its type or
  // its form and not for want of a key.
  openRing(kSpace, s("k1"), 'A');
  struct Case {
    const char* name;
    const char* type;
    const char* content;
  };
  const std::vector<Case> cases = {
      {"a deletion", kVaultType, R"({"deleted":true})"},
      {"an empty content", kVaultType, "{}"},
      {"an exempt type", "com.diz.section", R"({"name":"Kasse"})"},
      {"a Matrix type", "m.room.topic", R"({"topic":"x"})"},
  };
  // The double keeps the calls of all cases together. This counter is both the index of the call
  // the current case must produce and, plus one, the number of calls to wait for.
  int call = 0;
  for (const Case& c : cases) {
    m_cache->putType(kSpace, s(c.type), {});
    theDouble().script(21, okText(s("$w")));
    diz::testing::runTask(m_access->writeState(kSpace, s(c.type), s("a"), j(c.content)));
    ASSERT_TRUE(waitFor([&] { return callsOf(21).size() == call + 1; })) << c.name;
    EXPECT_EQ(Json::parse(writtenContent(call).toStdString()), j(c.content)) << c.name;
    ++call;
  }
  // A deletion with a further member is content like any other.
  theDouble().script(21, okText(s("$w")));
  diz::testing::runTask(m_access->writeState(kSpace, s(kVaultType), s("b"), j(R"({"deleted":true,"grund":"x"})")));
  ASSERT_TRUE(waitFor([&] { return callsOf(21).size() == call + 1; }));
  EXPECT_TRUE(isVaultEnvelope(Json::parse(writtenContent(call).toStdString())));
}

TEST_F(RoomVaultTest, DataThisDeviceCannotReadIsNeverOverwrittenAndTheCallerHearsIt) {
  signIn();
  vaultMeta({metaOn("", "k1")});
  openRing(kSpace, s("k1"), 'A');
  // Sealed with "k9", which the open ring does not hold. The device could encrypt a new content
  // without trouble; the refusal comes solely from what already lies under this state key.
  m_cache->putType(kSpace, s(kVaultType), {itemOf("a", sealed(R"({"t":"fremd"})", "a", "k9", 'Z'))});
  const QString guardText =
      s("Vorhandene verschlüsselte Daten sind auf diesem Gerät noch gesperrt — Schreiben abgebrochen "
        "(Datenverlust-Schutz)");
  // The empty content and the deletion travel in plain and need no key, but they would destroy the
  // unreadable item just as surely, so the guard comes before that distinction.
  for (const char* content : {R"({"t":"mein"})", "{}", R"({"deleted":true})"}) {
    EXPECT_EQ(refusal("!space:hs", "a", content), guardText) << content;
  }
  // Also where the vault reads as off: the envelope stays.
  vaultMeta({});
  EXPECT_EQ(refusal("!space:hs", "a", R"({"t":"mein"})"), guardText);
  // Neither a call nor a queued write is left: the refusal has to come before the outbox takes the
  // write, or it would be tried again later.
  EXPECT_TRUE(callsOf(21).isEmpty());
  EXPECT_EQ(m_access->pendingWriteCount(), 0);

  // The outbox's delivery goes the same way and is refused too.
  try {
    diz::testing::runTask(vault().writeEncryptedState(kSpace, s(kVaultType), s("a"), j(R"({"t":"mein"})")));
    ADD_FAILURE() << "written";
  } catch (const PluginDataLockedException& e) {
    EXPECT_EQ(e.ownMessage(), guardText);
  }
  EXPECT_TRUE(callsOf(21).isEmpty());
}

// The counterpart to the refusal above, with the old item sealed under an epoch this device holds.
// Without it, a guard that refused to replace any envelope at all would go unnoticed.
TEST_F(RoomVaultTest, ReadableDataIsOverwrittenAsUsual) {
  signIn();
  vaultMeta({metaOn("", "k1")});
  openRing(kSpace, s("k1"), 'A');
  m_cache->putType(kSpace, s(kVaultType), {itemOf("a", sealed(R"({"t":"alt"})", "a", "k1", 'A'))});
  theDouble().script(21, okText(s("$w")));
  EXPECT_EQ(refusal("!space:hs", "a", R"({"t":"neu"})"), s("(angenommen)"));
  ASSERT_TRUE(waitFor([] { return callsOf(21).size() == 1; }));
}

TEST_F(RoomVaultTest, WritesWithoutKeyOrEpochAreRefused) {
  struct Case {
    const char* name;
    const char* kid;
    bool ringHere;
    const char* text;
  };
  // The order matters, since the cases share one fixture: the first needs a device without a ring,
  // and the second opens one that stays. In the second the ring holds "k1" while the state asks
  // for "k5", and the write is refused instead of falling back to the key at hand.
  const std::vector<Case> cases = {
      {"no ring on this device", "k1", false, "Kein Vault-Schlüssel für diesen Space auf diesem Gerät"},
      {"the state's epoch is missing", "k5", true, "Aktuelle Schlüssel-Epoche fehlt auf diesem Gerät"},
  };
  for (const Case& c : cases) {
    vaultMeta({metaOn("", c.kid)});
    m_cache->putType(kSpace, s(kVaultType), {});
    if (c.ringHere) openRing(kSpace, s("k1"), 'A');
    try {
      diz::testing::runTask(vault().writeEncryptedState(kSpace, s(kVaultType), s("a"), j(R"({"t":1})")));
      ADD_FAILURE() << c.name;
    } catch (const PluginDataLockedException& e) {
      EXPECT_EQ(e.ownMessage(), s(c.text)) << c.name;
    }
  }
  EXPECT_TRUE(callsOf(21).isEmpty());
}

TEST_F(RoomVaultTest, AClosedSectionRefusesWritesBeforeTheyAreAccepted) {
  channelInSection();
  vaultMeta({metaOn("kasse", "s1")});
  m_cache->putType(kChannel, s(kVaultType), {});
  // A deletion would need no key, so this refusal comes from the closed section itself. It also
  // has its own text, different from that of a missing space key, as the user can do something
  // about it.
  EXPECT_EQ(refusal("!kanal:hs", "a", R"({"deleted":true})"),
            s("Dieser geschützte Bereich ist gerade zu — bitte erst entsperren"));
  // Exempt types still go.
  EXPECT_NO_THROW(vault().checkWriteAllowed(kChannel, s("com.diz.section")));
  openRing(kSection, s("s1"), 'S');
  EXPECT_NO_THROW(vault().checkWriteAllowed(kChannel, s(kVaultType)));
}

TEST_F(RoomVaultTest, AClosingSectionTakesItsPlaintextsWithIt) {
  channelInSection();
  vaultMeta({metaOn("kasse", "s1")});
  openRing(kSection, s("s1"), 'S');
  m_cache->putType(kChannel, s(kVaultType), {itemOf("a", sealed(R"({"t":1})", "a", "s1", 'S', kChannel))});
  // This first read matters: it gives the vault a plaintext it could keep. Only then does the read
  // after closeRing show that such a plaintext is gone with the key, although the item in the
  // cache has not changed.
  EXPECT_EQ(m_access->readState(kChannel, s(kVaultType), s("a")), j(R"({"t":1})"));
  rings().closeRing(kSection);
  EXPECT_EQ(m_access->readState(kChannel, s(kVaultType), s("a")), std::nullopt);
}

// No meta is laid, so the space's vault reads as off while its items are envelopes. The hook gets
// ring, type and number in one report, the second read adds none, and no ring is asked for, since
// none is said to exist.
TEST_F(RoomVaultTest, EncryptedEntriesInARingWhoseVaultIsOffAreReportedOnce) {
  m_cache->putType(kSpace, s(kVaultType),
                   {itemOf("a", sealed("{}", "a", "k1", 'A')), itemOf("b", sealed("{}", "b", "k1", 'A'))});
  m_access->readStates(kSpace, s(kVaultType));
  m_access->readStates(kSpace, s(kVaultType));
  EXPECT_EQ(contradictions, QStringList{s("!space:hs com.diz.notes 2")});
  EXPECT_TRUE(requests.isEmpty());
}

TEST_F(RoomVaultTest, TimeContentIsSealedUnderItsLabel) {
  vaultMeta({metaOn("", "k1")});
  openRing(kSpace, s("k1"), 'A');
  const Json sealedTime =
      diz::testing::runTask(m_access->sealTimeContent(kSpace, s("eintrag"), j(R"({"h":2})"), kSpace));
  // The label "com.diz.zeit.inhalt" takes the place of the state type in the bound data, with the
  // entry's id as the state key. Changing the label would leave time content that is already
  // sealed unreadable.
  EXPECT_EQ(decryptEnvelope(sealedTime, s("com.diz.zeit.inhalt"), keyOf('A'), kSpace, s("eintrag")), j(R"({"h":2})"));
  EXPECT_EQ(vault().decryptTimeTrackingPayload(kSpace, s("eintrag"), sealedTime, kSpace), j(R"({"h":2})"));
  // A room without a vault gives the content back unchanged, so callers must be ready for plain
  // content as well as an envelope.
  EXPECT_EQ(diz::testing::runTask(m_access->sealTimeContent(s("!ohne:hs"), s("e"), j(R"({"h":2})"), s("!ohne:hs"))),
            j(R"({"h":2})"));
}

TEST_F(RoomVaultTest, TheLocatorNamesOnlySectionRings) {
  const VaultRingLocator locator{*m_access, *m_mirror};
  channelInSection();
  EXPECT_EQ(locator.findRing(kChannel), std::nullopt);  // the space ring
  EXPECT_FALSE(locator.isProtected(kSpace));
  vaultMeta({metaOn("kasse", "s1")});
  EXPECT_EQ(locator.findRing(kChannel), kSection);
  EXPECT_TRUE(locator.isProtected(kChannel));
  // The pointer wins over section "kasse", and the locator names the ring although "lager" has no
  // meta here. The lookup tells which ring is meant, not whether it is switched on.
  m_cache->putType(kChannel, s("com.diz.vault"), {stateEvent("com.diz.vault", "", R"({"ring":"!space:hs#lager"})")});
  EXPECT_EQ(locator.findRing(kChannel), s("!space:hs#lager"));
}

TEST_F(RoomVaultTest, AQueuedWriteOverDataLockedOnTheServerIsRefusedNotDelivered) {
  signIn();
  openAccountMirror();
  vaultMeta({metaOn("", "k1")});
  openRing(kSpace, s("k1"), 'A');
  // Only the server holds the item, sealed with an epoch this device lacks.
  theDouble().script(50, okUnit());
  diz::testing::runTask(
      m_outbox->enqueue(std::nullopt, j(R"({"t":"mein"})"), m_nowMs, kSpace, s("a"), std::nullopt, s(kVaultType)));
  // Sealed for the same room, type and state key as the queued write, but with an epoch the open
  // ring lacks. The cache holds no item of this type, so the sender can learn of it only from the
  // server's answer to call 5.
  const QString onServer = diz::toQString(sealed(R"({"t":"fremd"})", "a", "k9", 'Z').dump());
  theDouble().script(5, diz::bridge::testing::hex("00") +
                            diz::bridge::testing::encodeAll(QList<diz::bridge::StateKeyContent>{{s("a"), onServer}}));
  theDouble().script(50, okUnit());
  const auto sender = m_slots->outboxSenderSlot;
  ASSERT_TRUE(sender);
  EXPECT_EQ(diz::testing::runTask(sender->run()), 0);
  EXPECT_TRUE(callsOf(21).isEmpty());
  // The refused write stays in the outbox with its error, so the text the user wrote is not lost.
  // The assertion stops the test here because the next line takes the first entry.
  ASSERT_EQ(m_outbox->entries().size(), 1);
  EXPECT_EQ(m_outbox->entries().at(0).error,
            s("PluginDataLockedException: Vorhandene verschlüsselte Daten sind auf diesem Gerät noch gesperrt — "
              "Schreiben abgebrochen (Datenverlust-Schutz)"));
}

// The shared read of a type's items: what readStates answers (the same ring request, the same
// locked count) without the copies, or nothing wherever readStates must lay something over the
// cache; the cache alone says when a type holds no item.
TEST_F(RoomVaultTest, TheSharedReadAnswersAsReadStatesOrNothing) {
  vaultMeta({metaOn("", "k1")});
  const QString child = s("m.space.child");
  // Brings the shared items into the form readStates returns, so both answers can be compared as a
  // whole.
  const auto asMap = [](const StateItems& items) {
    StateContentMap out;
    for (const StateItems::Item& item : items) out.insert(item.stateKey, item.record.content);
    return out;
  };
  // A locked item is left out and counted, as readStates does; the plain read that follows
  // counts none, as readStates would.
  m_cache->putType(kSpace, s(kVaultType), {itemOf("a", sealed(R"({"t":1})", "a", "k1", 'A'))});
  const std::optional<StateItems> locked = m_access->readPlainItems(kSpace, s(kVaultType));
  ASSERT_TRUE(locked.has_value());
  EXPECT_TRUE(locked->isEmpty());
  EXPECT_EQ(vault().lockedEntryCounts().value(kSpace), 1);
  EXPECT_TRUE(m_access->readStates(kSpace, s(kVaultType)).isEmpty());
  EXPECT_EQ(vault().lockedEntryCounts().value(kSpace), 1);
  m_cache->putType(kSpace, s(kVaultType), {stateEvent(kVaultType, "a", R"({"t":"offen"})")});
  const std::optional<StateItems> unsealed = m_access->readPlainItems(kSpace, s(kVaultType));
  ASSERT_TRUE(unsealed.has_value());
  EXPECT_EQ(asMap(*unsealed), m_access->readStates(kSpace, s(kVaultType)));
  EXPECT_FALSE(vault().lockedEntryCounts().contains(kSpace));

  // Laid in the order b, a, c, while the keys must come out sorted. The third has an empty content
  // and still counts as an item.
  m_cache->putType(kSpace, child,
                   {stateEvent("m.space.child", "!b:hs", R"({"via":["hs"]})"),
                    stateEvent("m.space.child", "!a:hs", R"({"via":["hs"],"order":"1"})"),
                    stateEvent("m.space.child", "!c:hs", "{}")});
  const std::optional<StateItems> children = m_access->readPlainItems(kSpace, child);
  ASSERT_TRUE(children.has_value());
  EXPECT_EQ(children->keys(), (QStringList{s("!a:hs"), s("!b:hs"), s("!c:hs")}));
  EXPECT_EQ(asMap(*children), m_access->readStates(kSpace, child));
  // The space's ring is closed: the shared read asks for it as the copying one does.
  ASSERT_TRUE(waitFor([this] { return !requests.isEmpty(); }));
  EXPECT_EQ(requests, QStringList{kSpace});

  // The table separates two kinds of nothing: for a type that was not loaded the shared read has
  // no answer, while a loaded type without items gives an empty list. Only the second lets
  // holdsNothingOf say yes.
  const struct {
    const char* name;
    const char* type;
    std::optional<StateContentMap> plain;
    bool holdsNothing;
  } cases[] = {
      {"a type not loaded", "com.diz.ticket", std::nullopt, false},
      {"a loaded type without items", "com.diz.travel.room", StateContentMap{}, true},
      {"a loaded type with items", "m.space.child", m_access->readStates(kSpace, child), false},
  };
  m_cache->putType(kSpace, s("com.diz.travel.room"), {});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<StateItems> plain = m_access->readPlainItems(kSpace, s(c.type));
    EXPECT_EQ(plain.has_value(), c.plain.has_value());
    if (plain && c.plain) {
      EXPECT_EQ(asMap(*plain), *c.plain);
    }
    EXPECT_EQ(m_access->holdsNothingOf(kSpace, s(c.type)), c.holdsNothing);
  }

  // A queued write lies over the cache: readStates answers it, the shared read and the cache's
  // word do not.
  signIn();
  openAccountMirror();
  theDouble().script(50, okUnit());
  diz::testing::runTask(
      m_outbox->enqueue(std::nullopt, j(R"({"via":["hs"]})"), m_nowMs, kSpace, s("!d:hs"), std::nullopt, child));
  EXPECT_TRUE(m_access->readStates(kSpace, child).contains(s("!d:hs")));
  EXPECT_FALSE(m_access->readPlainItems(kSpace, child).has_value());
  // The queued write is of type m.space.child, yet the answer for this other type turns from true
  // to false as well.
  EXPECT_FALSE(m_access->holdsNothingOf(kSpace, s("com.diz.travel.room")));
}

}  // namespace
