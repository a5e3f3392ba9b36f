// The device messages after a cycle: a call answered on another device of the account silences
// the ringing call (never one sent by anyone else), rings are taken only as the exchange allows
// and merged into the ring store.

#include "backend/calls/call_manager.h"
#include "backend/mirror/room_mirror.h"
#include "backend/session/native_session_provider.h"
#include "backend/state/room_state_api.h"
#include "backend/state/room_state_fill.h"
#include "backend/state/state_cache.h"
#include "backend/vault/vault_ring_exchange.h"
#include "backend/vault/vault_ring_store.h"
#include "base/text.h"
#include "call_fakes.h"
#include "cycle_fixture.h"
#include "manual_time.h"
#include "native_fixture.h"
#include "run_task.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::Json;
namespace bridge = diz::bridge;

namespace {

// The sender in the cases that only looks like the own one begins with this whole id, so comparing
// just the start would wrongly accept it.
const QString kOwn = s("@ich:example.org");
const QString kSpace = s("!space:example.org");

// As the core hands it out: a decrypted message names the sending device and its trust.
bridge::ToDeviceRecord deviceMessage(const QString& sender, const char* type, const Json& content,
                                     bool encrypted = true, const QString& device = s("GERAET2"),
                                     bool verified = true) {
  // An unencrypted message never names a device and never counts as verified, whatever the caller
  // passed. A case for the unencrypted path therefore needs to set only that one flag.
  return bridge::ToDeviceRecord{sender,
                                s(type),
                                diz::toQString(content.dump()),
                                encrypted,
                                encrypted ? device : QString(),
                                encrypted && verified};
}

// The ring names its space, the request it answers and the current key, which are the parts the
// exchange and the store decide by.
Json ringContent(const char* requestId, Json keys, const char* current) {
  return Json{{"space_id", kSpace.toStdString()},
              {"request_id", requestId},
              {"ring", Json{{"keys", std::move(keys)}, {"current_kid", current}}}};
}

// Joins a real exchange, call manager and ring store, so a scripted device message takes the whole
// path from the native fetch to the silenced call or the stored ring.
class DeviceMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    theDouble().reset();
    diz::log::DebugLog::instance().clear();
    handle = openMirror();
    mirror.replaceRooms({DizRoom::fromSummary(summaryOf(kSpace))});
    // The space gets exactly one listed member. Rings from anyone else but the own account then
    // come from outside the space, which the merge test relies on.
    mirror.setMembers(kSpace, {DizUser{s("@mitglied:example.org")}});
    // The exchange is given pointers to its peers, so a peer that is replaced in a test has to be
    // set again before the next delivery.
    exchange.setPeers({&calls, &rings, &mirror});
    calls.setPorts(fakes.ports());
    CallManager::Lent lent;
    // Records the rooms whose platform call display was ended, so the tests can tell a silenced
    // call from one that was left alone.
    lent.endNativeCallUi = [this](const QString& roomId) { endedCalls.append(roomId); };
    calls.setLent(lent);
  }

  // The double answers one fetch with these messages; the exchange reads them.
  void deliver(const QList<bridge::ToDeviceRecord>& messages) {
    theDouble().script(47, okValue(messages));
    diz::testing::runTask(exchange.fetchDeviceMessages());
  }
  // May be called repeatedly in one test: the room is added only the first time, while the
  // invitation is added on each call.
  void ring(const char* callId = "c1", const char* roomId = "!r:example.org") {
    // The invitation's event id is what the answered message names.
    if (!fakes.rooms.size()) fakes.addRoom(s(roomId));
    fakes.addInvite(s(roomId), s(callId), s("vorgang"));
    diz::testing::runTask(calls.checkIncomingInvite(fakes.rooms.first(), s(callId), s("@anna:hs")));
    // An ASSERT inside a helper leaves only the helper, not the test, so a call that does not ring
    // is reported here and the test still goes on.
    ASSERT_TRUE(calls.ringingCall());
  }

  ManualClock clock;
  RoomMirror mirror;
  StateCache cache{clock.asClock()};
  NativeSessionProvider sessions{s("https://hs.example.org"), [] { return std::optional<QString>(kOwn); },
                                 [] { return std::optional<QString>(s("GERAET")); },
                                 [] { return std::optional<QString>(s("geheim")); }};
  RoomStateApi api{sessions};
  // Declared before the parts that read it through a lambda. They look it up when they need it,
  // which is why SetUp() can open the mirror after they are built.
  std::optional<bridge::DizSpiegel> handle;
  RoomStateFill fill{api, [this] { return handle; }, mirror, cache, clock.asClock()};
  VaultRingStore rings{fill};
  diz::backend::testing::CallFakes fakes;
  CallManager calls;
  QStringList endedCalls;
  // Declared last and so destroyed first, before the call manager, ring store and mirror it points
  // to.
  VaultRingExchange exchange{VaultRingExchange::Functions{[this] { return *handle; }, [] { return kOwn; },
                                                          []() -> QCoro::Task<QString> { co_return s("GERAET"); }}};
};

TEST_F(DeviceMessagesTest, ACallAnsweredElsewhereSilencesOnlyTheRingingCallOfTheOwnAccount) {
  // The defaults describe an encrypted message from a named, verified device, so a case lists
  // these values only where it departs from them.
  struct Case {
    const char* name;
    QString sender;
    Json content;
    bool silenced;
    bool encrypted = true;
    QString device = s("GERAET2");
    bool verified = true;
  };
  // A call id decides alone if there is one: c1 silences even with another room named, and c2 does
  // not even though the room matches. The room counts only when the id is empty or absent. None of
  // this helps if the sender is another user, or the message is unencrypted or its device is
  // unnamed or unverified.
  const std::vector<Case> cases = {
      {"own device, the ringing call's id", kOwn, Json{{"einladung", "c1"}, {"raum", "!anders:example.org"}}, true},
      {"own device, no call id, the ringing call's room", kOwn, Json{{"einladung", ""}, {"raum", "!r:example.org"}},
       true},
      {"own device, no call id field, the ringing call's room", kOwn, Json{{"raum", "!r:example.org"}}, true},
      {"own device, no call id, another room", kOwn, Json{{"einladung", ""}, {"raum", "!anders:example.org"}}, false},
      {"own device, another call id in the ringing room", kOwn, Json{{"einladung", "c2"}, {"raum", "!r:example.org"}},
       false},
      {"another user, the ringing call's id", s("@fremd:example.org"), Json{{"einladung", "c1"}}, false},
      {"another user, the ringing call's room", s("@fremd:example.org"), Json{{"raum", "!r:example.org"}}, false},
      {"a sender that only looks like the own id", s("@ich:example.org.evil"), Json{{"einladung", "c1"}}, false},
      {"own device, content that is no object", kOwn, Json::array({"c1"}), false},
      {"own account, unverified device, the ringing call's id", kOwn, Json{{"einladung", "c1"}}, false, true,
       s("GERAET2"), false},
      {"own account, no device named, the ringing call's id", kOwn, Json{{"einladung", "c1"}}, false, true, s(""),
       true},
      {"own account, unencrypted, the ringing call's id", kOwn, Json{{"einladung", "c1"}}, false, false},
  };
  for (const Case& c : cases) {
    diz::log::DebugLog::instance().clear();
    endedCalls.clear();
    ring();
    // Created after the call rings, so it counts only the change made by the delivered message.
    QSignalSpy changed(&calls, &CallManager::callChanged);
    deliver({deviceMessage(c.sender, "com.diz.call.answered", c.content, c.encrypted, c.device, c.verified)});
    EXPECT_EQ(!calls.call().has_value(), c.silenced) << c.name;
    EXPECT_EQ(changed.count(), c.silenced ? 1 : 0) << c.name;
    // The display is ended for the room the message names, so the first case expects
    // !anders:example.org although the call rings in !r:example.org. The content is read only for
    // silenced cases, because value() throws on JSON that is no object, such as the array case.
    EXPECT_EQ(endedCalls, c.silenced ? QStringList{s(c.content.value("raum", std::string()).c_str())} : QStringList{})
        << c.name;
    EXPECT_EQ(debugTexts().contains(s("Anruf: Anderswo abgenommen — hier still")), c.silenced) << c.name;
  }
}

TEST_F(DeviceMessagesTest, ACallThatNoLongerRingsIsLeftAlone) {
  fakes.addRoom(s("!r:example.org"));
  // A call started by the user is running and not ringing, so it must survive an answer on another
  // device.
  const std::optional<DizCall> running =
      diz::testing::runTask(calls.startCall(s("!r:example.org"), DizCallKind::voice));
  ASSERT_TRUE(running);
  // Both ways of matching are tried, the exact call id and then only the room. Each would silence
  // a ringing call.
  calls.onAnsweredElsewhere(running->id, s("!r:example.org"));
  calls.onAnsweredElsewhere(QString(), s("!r:example.org"));
  EXPECT_EQ(calls.call(), running);
  diz::testing::runTask(calls.hangUp(false));
  // Checks the case with no call at all, after the hang-up: it must neither fail nor end the
  // display a second time.
  calls.onAnsweredElsewhere(s("c1"), s("!r:example.org"));
  EXPECT_EQ(endedCalls, QStringList{s("!r:example.org")}) << "only the hang-up ended the platform's display";
}

TEST_F(DeviceMessagesTest, TheArrivalIsNotedByTypeAndOtherTypesAreIgnored) {
  ring();
  // The answered message carries neither a call id nor a room, so it matches nothing and the call
  // goes on ringing.
  deliver({deviceMessage(kOwn, "m.dummy", Json::object()), deviceMessage(kOwn, "com.diz.call.answered", Json{}),
           deviceMessage(kOwn, "m.dummy", Json::object())});
  EXPECT_TRUE(debugTexts().contains(s("Gerätenachrichten: 3 — m.dummy×2, com.diz.call.answered×1")))
      << debugTexts().join(s("\n")).toStdString();
  EXPECT_TRUE(calls.call().has_value());
}

TEST_F(DeviceMessagesTest, AFailedFetchIsCountedAndNothingElseHappens) {
  theDouble().script(47, errorFrame(s("Netzwerkfehler")));
  // The failed fetch ends normally instead of throwing, and no arrival is noted because there was
  // no list to count.
  diz::testing::runTask(exchange.fetchDeviceMessages());
  EXPECT_EQ(counter("vault:abholen").fallbackCalls, 1);
  EXPECT_FALSE(debugTexts().filter(s("Gerätenachrichten")).size());
}

// Checks the rule on its own. It is a static function of its arguments, so no fixture is needed.
TEST(VaultRingAcceptance, EncryptedOwnRingsAndAnswersToTheOpenRequestOnly) {
  struct Case {
    const char* name;
    std::optional<QString> openRequest;
    QString named;
    bool encrypted;
    bool own;
    bool verifiedDevice;
    bool accepted;
  };
  // Unencrypted rings are refused even if everything else fits. An encrypted one from a verified
  // own device needs no request. Any other has to name the open request: r1 against r1 is
  // accepted, r2 against r1 is not, and with no open request even a named r1 is refused.
  const std::vector<Case> cases = {
      {"unencrypted from the own account", s("r1"), s("r1"), false, true, false, false},
      {"unencrypted answer to the open request", s("r1"), s("r1"), false, false, false, false},
      {"encrypted from a verified own device, no request", std::nullopt, s(""), true, true, true, true},
      {"encrypted from an unverified own device, no request", std::nullopt, s(""), true, true, false, false},
      {"encrypted from an unverified own device, open request", s("r1"), s("r1"), true, true, false, true},
      {"encrypted from an unverified own device, another request", s("r1"), s("r2"), true, true, false, false},
      {"encrypted answer to the open request", s("r1"), s("r1"), true, false, true, true},
      {"encrypted answer to another request", s("r1"), s("r2"), true, false, true, false},
      {"encrypted from another account, no request", std::nullopt, s("r1"), true, false, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VaultRingExchange::acceptsRing(c.openRequest, c.named, c.encrypted, c.own, c.verifiedDevice), c.accepted)
        << c.name;
  }
}

TEST_F(DeviceMessagesTest, ARingIsMergedOnlyWhenTheExchangeAcceptsIt) {
  // Covers the same rule along the whole delivery path, where trust comes from the message record
  // and membership from the mirror.
  struct Case {
    const char* name;
    QString sender;
    bool encrypted;
    std::optional<QString> openRequest;
    bool merged;
    QString device = s("GERAET2");
    bool verified = true;
  };
  // Each delivered ring names request r1, so an open request in a case always matches. The
  // outsider is still refused, which shows that the sender also has to be a member of the space. A
  // message marked verified but naming no device is refused when no request is open.
  const std::vector<Case> cases = {
      {"own account, unencrypted", kOwn, false, std::nullopt, false},
      {"another member, no open request", s("@mitglied:example.org"), true, std::nullopt, false},
      {"someone outside the space, open request", s("@fremd:example.org"), true, s("r1"), false},
      {"another member, open request", s("@mitglied:example.org"), true, s("r1"), true},
      {"own account, encrypted, a device the identity did not sign", kOwn, true, std::nullopt, false, s("GERAET3"),
       false},
      {"own account, encrypted, an unverified device, open request", kOwn, true, s("r1"), true, s("GERAET3"), false},
      {"own account, encrypted, no device named", kOwn, true, std::nullopt, false, s(""), true},
      {"own account, encrypted, a verified device", kOwn, true, std::nullopt, true},
  };
  // The exchange is the same for all cases and its count keeps growing, so the expected number is
  // carried along. The log counters are cleared in each case and start again at 0.
  int received = 0;
  for (const Case& c : cases) {
    // A new store for each case keeps a ring merged earlier from being found. The previous one is
    // destroyed at the end of its pass, so the exchange must be pointed to the new one before
    // anything is delivered.
    VaultRingStore store{fill};
    exchange.setPeers({&calls, &store, &mirror});
    // The order of the cases matters. The refused outsider is the only refused case that opens a
    // request, and the accepted case after it opens the same one and closes it, so none is left
    // for the cases that expect no request.
    if (c.openRequest) exchange.setOpenRequest(kSpace, *c.openRequest);
    diz::log::DebugLog::instance().clear();
    deliver({deviceMessage(c.sender, "com.diz.vault.send",
                           ringContent("r1", Json{{"k1", QByteArray(32, 'k').toBase64().toStdString()}}, "k1"),
                           c.encrypted, c.device, c.verified)});
    const auto stored = diz::testing::runTask(store.loadRing(kSpace));
    EXPECT_EQ(stored.has_value(), c.merged) << c.name;
    if (c.merged) ++received;
    EXPECT_EQ(exchange.receivedRings(), received) << c.name;
    EXPECT_EQ(counter("vault:ringEmpfangen").nativeCalls, c.merged ? 1 : 0) << c.name;
    // A refused ring is not dropped silently: it counts as a fallback under the same key as the
    // accepted ones.
    EXPECT_EQ(counter("vault:ringEmpfangen").fallbackCalls, c.merged ? 0 : 1) << c.name;
    // A taken ring closes the request it answered.
    if (c.merged) {
      EXPECT_FALSE(exchange.openRequest(kSpace)) << c.name;
    }
  }
}

// A ring key as deliveries carry it: 32 bytes, told apart by the word it starts with.
static QByteArray ringKey(const char* word) { return QByteArray(word).leftJustified(32, '.'); }

TEST_F(DeviceMessagesTest, MergingKeepsStoredKeysAndFollowsTheCurrentKeyOfTheRoomState) {
  struct Case {
    const char* name;
    std::optional<VaultKeyRing> stored;
    VaultKeyRing received;
    // The key id the room state names as current, or nullopt if the state names none.
    std::optional<const char*> stateKid;
    VaultKeyRing expected;
  };
  using Keys = QMap<QString, QByteArray>;
  // The keys of both rings are united, and for the same id the stored bytes win: k1 stays "alt"
  // while k2 is added. The current key is the one the room state names if it is held. Otherwise it
  // is the received one if held, else the stored one: k9 is unknown, so k1 stays, and the unheld
  // k7 gives way to the received k2.
  const std::vector<Case> cases = {
      {"nothing stored",
       std::nullopt,
       {Keys{{s("k1"), ringKey("neu")}}, s("k1")},
       std::nullopt,
       {Keys{{s("k1"), ringKey("neu")}}, s("k1")}},
      {"stored key wins over the received one of the same id",
       VaultKeyRing{Keys{{s("k1"), ringKey("alt")}}, s("k1")},
       {Keys{{s("k1"), ringKey("neu")}, {s("k2"), ringKey("zwei")}}, s("k2")},
       std::nullopt,
       {Keys{{s("k1"), ringKey("alt")}, {s("k2"), ringKey("zwei")}}, s("k2")}},
      {"received current unknown: the stored one stays",
       VaultKeyRing{Keys{{s("k1"), ringKey("alt")}}, s("k1")},
       {Keys{{s("k2"), ringKey("zwei")}}, s("k9")},
       std::nullopt,
       {Keys{{s("k1"), ringKey("alt")}, {s("k2"), ringKey("zwei")}}, s("k1")}},
      {"the room state names a held key",
       VaultKeyRing{Keys{{s("k1"), ringKey("alt")}}, s("k1")},
       {Keys{{s("k2"), ringKey("zwei")}}, s("k2")},
       "k1",
       {Keys{{s("k1"), ringKey("alt")}, {s("k2"), ringKey("zwei")}}, s("k1")}},
      {"the room state names a key nobody holds",
       std::nullopt,
       {Keys{{s("k2"), ringKey("zwei")}}, s("k2")},
       "k7",
       {Keys{{s("k2"), ringKey("zwei")}}, s("k2")}},
  };
  for (const Case& c : cases) {
    VaultRingStore store{fill};
    if (c.stored) diz::testing::runTask(store.storeRing(kSpace, *c.stored));
    // The event is put into the cache in every case, even without a key id, so that it replaces
    // what the case before left there. It has to be in place before the merge, which takes the
    // current key from it.
    FetchedStateEvent vault{s("com.diz.vault"), QString(), kOwn, Json::object(), QDateTime()};
    if (c.stateKid) vault.content = Json{{"current_kid", *c.stateKid}};
    cache.putType(kSpace, s("com.diz.vault"), {vault});
    diz::testing::runTask(store.mergeRing(kSpace, c.received));
    EXPECT_EQ(diz::testing::runTask(store.loadRing(kSpace)), c.expected) << c.name;
  }
}

TEST_F(DeviceMessagesTest, ASectionRingReadsTheCurrentKeyUnderItsSection) {
  // Two events of the same type differ only in their state key: the section name for one, empty
  // for the space itself.
  cache.putType(kSpace, s("com.diz.vault"),
                {FetchedStateEvent{s("com.diz.vault"), s("kasse"), kOwn, Json{{"current_kid", "k3"}}, QDateTime()},
                 FetchedStateEvent{s("com.diz.vault"), QString(), kOwn, Json{{"current_kid", "k1"}}, QDateTime()}});
  // The part after the # is used as the state key, so the ring of section kasse reads k3 while the
  // plain space id reads k1.
  EXPECT_EQ(rings.currentKid(kSpace + s("#kasse")), s("k3"));
  EXPECT_EQ(rings.currentKid(kSpace), s("k1"));
  // A section without an event gives an empty id and does not fall back to the k1 of the space.
  EXPECT_EQ(rings.currentKid(kSpace + s("#fehlt")), QString());
}

}  // namespace
