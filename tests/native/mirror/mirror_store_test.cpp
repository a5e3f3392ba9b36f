// Opening the mirror on real SQLCipher files without network: what survives a reopen, what a
// wrong key, a missing key or a foreign account do to the store, superseding, and the
// operations as the dispatcher runs them.
#include "mirror_fixtures.h"

#include "handle/mirror_object.h"
#include "mirror/abort_switch.h"
#include "mirror/device_session.h"
#include "mirror/mirror_core.h"
#include "mirror/mirror_handlers.h"
#include "mirror/mirror_meta.h"
#include "mirror/mirror_opening.h"
#include "runtime/dispatcher.h"
#include "runtime/frame.h"
#include "runtime/native_error.h"

#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace diz::native::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::string kDevice = "GERAET1";
// A recognisable text: the tests look for it in session snapshots and check that error texts do
// not contain it.
const std::string kToken = "syt_geheim_token_123";

// Each test has its own folder, and place() names the same store in it on every call. A second
// open() therefore meets what the first left behind: it is a plain reopening if the first handle
// is gone, and supersedes the first mirror if that handle still lives.
class MirrorStoreTest : public ::testing::Test {
 protected:
  // The key is optional so that a test can leave it out altogether, which is a different input
  // from an empty one.
  OpeningPlace place(Opt<std::string> key = kStoreKey) const {
    return OpeningPlace{"https://hs.test", {}, m_dir.sub("diz_native_store"), std::move(key)};
  }
  // Takes the login path with user, device and token given separately. Tests that start from a
  // saved session call MirrorOpening::atStart themselves.
  DizSpiegel open(const std::string& user = kOwnUser, const std::string& device = kDevice,
                  Opt<std::string> key = kStoreKey) {
    return MirrorOpening::afterLogin(place(std::move(key)), user, device, kToken);
  }
  static MirrorObject& obj(const DizSpiegel& m) { return m.as<MirrorObject>(); }
  std::string storeFile() const { return m_dir.sub("diz_native_store") + "/diz_matrix.db"; }

  // Writes an answer into the mirror's store as a sync cycle would.
  static void feed(const DizSpiegel& m, const Json& answer) {
    store::Database& db = obj(m).db();
    store::Transaction tx(db);
    // No timeline callback is given here, unlike in StoreHarness::apply.
    SyncApplier applier(db, obj(m).userId(), {});
    const auto outcome = applier.apply(answer, {});
    // Written in the same transaction as the answer, so the store cannot hold the position of an
    // answer whose contents it lacks.
    MirrorMeta::setNextBatch(db, outcome.nextBatch);
    tx.commit();
  }

  TempDir m_dir;
};

TEST_F(MirrorStoreTest, MissingKeyIsRefusedAndNothingIsCreated) {
  // An absent key and an empty one must be refused alike, on both ways of opening.
  for (const Opt<std::string>& key : {Opt<std::string>(), Opt<std::string>("")}) {
    EXPECT_EQ(failureText([&] {
                MirrorOpening::atStart(place(key), DeviceSession{kOwnUser, kDevice, kToken}.toJson());
              }),
              "Speicherschlüssel fehlt");
    EXPECT_EQ(failureText([&] { open(kOwnUser, kDevice, key); }), "Speicherschlüssel fehlt");
  }
  // The key has to be checked before the folder is made; a later check would leave an empty store
  // behind.
  EXPECT_FALSE(std::filesystem::exists(m_dir.sub("diz_native_store")));
}

TEST_F(MirrorStoreTest, ReopenShowsEverythingCommitted) {
  std::string session;
  {
    // The handle ends with this block, so only the session text and the file carry anything over
    // to the reopening below.
    const DizSpiegel m = open();
    feed(m, loadFixture("first_sync.json"));
    obj(m).core().writeOutbox(R"([{"ziel":"!r|t|"}])");
    obj(m).core().storeRoomSnapshot("!verein:hs.test", R"([{"t":"m.room.name"}])");
    session = obj(m).core().sessionSnapshot();
  }
  // Compared as text, so the order of the keys counts as well: "user_id" comes before "device_id",
  // which sorting by name would reverse.
  EXPECT_EQ(session, R"({"meta":{"user_id":"@ich:hs.test","device_id":"GERAET1"},"tokens":{"access_token":")" + kToken +
                         R"("}})");

  const DizSpiegel again = MirrorOpening::atStart(place(), session);
  MirrorCore& core = obj(again).core();
  EXPECT_EQ(obj(again).deviceId(), kDevice);
  EXPECT_EQ(core.readOutbox(), R"([{"ziel":"!r|t|"}])");
  const auto snapshots = core.storedRoomSnapshots();
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(snapshots[0].snapshotJson, R"([{"t":"m.room.name"}])");
  const auto rooms = core.roomList();
  // An ASSERT, because the next line indexes the list and must not run on a shorter one.
  ASSERT_EQ(rooms.size(), 3u);
  EXPECT_EQ(rooms[2].displayName, "Verein");
  EXPECT_EQ(core.storedReadMarkers().size(), 2u);
  EXPECT_EQ(core.accountData("com.diz.contacts"), R"({"liste":["@bob:hs.test"]})");
  // An unknown type gives no value at all, not an empty text.
  EXPECT_FALSE(core.accountData("com.diz.fehlt").has_value());
  EXPECT_EQ(core.diagnostics(), "3 Räume im Speicher, Abgleichsstand gespeichert");
  EXPECT_EQ(core.storedStateOfTypes({"m.room.power_levels"}).size(), 1u);
}

TEST_F(MirrorStoreTest, EmptyStoreHasNothingToSayAndAnEmptyOutbox) {
  const DizSpiegel m = open();
  EXPECT_FALSE(obj(m).core().diagnostics().has_value());
  // A never written outbox reads as an empty text, not as the empty JSON list "[]".
  EXPECT_EQ(obj(m).core().readOutbox(), "");
  EXPECT_TRUE(obj(m).core().roomList().empty());
}

TEST_F(MirrorStoreTest, WrongKeyLeavesTheFileAlone) {
  { feed(open(), loadFixture("first_sync.json")); }
  // The temporary handle above was released at the end of its statement, so these are the bytes
  // after that mirror was let go.
  const std::string before = readFile(storeFile());

  const std::string text = failureText([&] { open(kOwnUser, kDevice, std::string("FalscherSchluessel42")); });
  EXPECT_THAT(text, HasSubstr("falscher Schlüssel"));
  EXPECT_THAT(text, Not(HasSubstr("FalscherSchluessel42")));
  EXPECT_THAT(text, Not(HasSubstr(kToken)));
  // Byte for byte: a refused opening must neither recreate the file nor write to it.
  EXPECT_EQ(readFile(storeFile()), before);

  // A damaged file is refused the same way and stays as it is.
  std::string damaged = before;
  // Inverts every bit of the first 64 bytes, or of fewer in a shorter file. 0x00 becomes 0xFF, so
  // each touched byte surely changes while the length stays the same.
  for (std::size_t i = 0; i < 64 && i < damaged.size(); ++i) damaged[i] = static_cast<char>(~damaged[i]);
  { std::ofstream(storeFile(), std::ios::binary | std::ios::trunc) << damaged; }
  // The key is the right one this time, so the refusal comes from the file's contents.
  EXPECT_THAT(failureText([&] { open(); }), HasSubstr("Speicher lässt sich nicht öffnen"));
  EXPECT_EQ(readFile(storeFile()), damaged);
}

TEST_F(MirrorStoreTest, StoreOfAnotherUserIsRefusedNotOverwritten) {
  { feed(open(), loadFixture("first_sync.json")); }
  // Both ways of opening must notice the foreign account, though the key fits.
  EXPECT_THAT(failureText([&] { open("@fremd:hs.test"); }), HasSubstr("anderen Konto"));
  EXPECT_THAT(failureText([&] {
                MirrorOpening::atStart(place(), DeviceSession{"@fremd:hs.test", "X", "t"}.toJson());
              }),
              HasSubstr("anderen Konto"));

  // The owner still finds the rooms and the token after two refused attempts.
  const DizSpiegel owner = open();
  EXPECT_EQ(obj(owner).core().roomList().size(), 3u);
  EXPECT_THAT(obj(owner).core().sessionSnapshot(), HasSubstr(kToken));
}

TEST_F(MirrorStoreTest, NewDeviceOfTheSameUserStartsItsSyncAfresh) {
  { feed(open(), loadFixture("first_sync.json")); }
  const DizSpiegel m = open(kOwnUser, "GERAET2");
  store::Database& db = obj(m).db();
  // The test reads the database directly instead of through the core, so it takes the lock itself.
  std::lock_guard lock(db.lock());
  const StoredMeta meta = MirrorMeta::read(db);
  EXPECT_EQ(meta.deviceId, "GERAET2");
  // The old device's position is dropped, while the count below shows that the rooms already
  // stored are kept.
  EXPECT_EQ(meta.nextBatch, "");
  auto q = db.prepare("SELECT count(*) FROM mirror_rooms");
  ASSERT_TRUE(q.step());
  EXPECT_EQ(q.integer(0), 3) << "the rooms stay";
}

// The sync position is written again on every cycle: the newest token is what a reopened store
// reads, whatever its length; one set inside a cycle that rolled back is not kept.
TEST_F(MirrorStoreTest, SyncPositionWrittenAgainReadsBackTheNewestToken) {
  {
    const DizSpiegel m = open();
    store::Database& db = obj(m).db();
    // The lengths are 2, 308 and 2 characters. The short token after the long one would show a
    // remainder if the value were not replaced as a whole.
    for (const std::string& token : std::vector<std::string>{"s1", "s2_lang_" + std::string(300, 'x'), "s3"}) {
      store::Transaction tx(db);
      MirrorMeta::setNextBatch(db, token);
      tx.commit();
    }
    // Never committed. It is declared after m and so destroyed before it, which lets the rollback
    // happen while the mirror is still held.
    store::Transaction abandoned(db);
    MirrorMeta::setNextBatch(db, "s4_verworfen");
  }
  const DizSpiegel m = open();
  store::Database& db = obj(m).db();
  std::lock_guard lock(db.lock());
  const StoredMeta meta = MirrorMeta::read(db);
  EXPECT_EQ(meta.nextBatch, "s3");
  EXPECT_EQ(meta.userId, kOwnUser);
  EXPECT_EQ(meta.deviceId, kDevice);
}

// The opening at the start leaves a record of user, device, token and home server in the store;
// the forms without a token depend on it.
TEST_F(MirrorStoreTest, DeviceSessionForms) {
  { open(); }
  // Top-level values instead of "meta" and "tokens".
  {
    const DizSpiegel m = MirrorOpening::atStart(
        place(), Json{{"user_id", kOwnUser}, {"device_id", kDevice}, {"access_token", kToken}}.dump());
    EXPECT_EQ(obj(m).userId(), kOwnUser);
  }
  // Without the token the store's own record of the same device fills it.
  {
    const DizSpiegel m =
        MirrorOpening::atStart(place(), Json{{"meta", {{"user_id", kOwnUser}, {"device_id", kDevice}}}}.dump());
    EXPECT_THAT(obj(m).core().sessionSnapshot(), HasSubstr(kToken));
  }
  // The stored token goes to no other home server than the one it came from.
  EXPECT_THAT(
      failureText([&] {
        OpeningPlace elsewhere = place();
        // Only the server differs from the accepted case above, so nothing else can be the cause
        // of the refusal.
        elsewhere.homeServer = "https://anderer.test";
        MirrorOpening::atStart(elsewhere, Json{{"meta", {{"user_id", kOwnUser}, {"device_id", kDevice}}}}.dump());
      }),
      HasSubstr("Speicher gehört zu einem anderen Heimserver (https://hs.test): bitte neu anmelden"));
  // Not JSON: refused without quoting the text, which would carry the token.
  const std::string text = failureText([&] { MirrorOpening::atStart(place(), "{\"tokens\": " + kToken); });
  // The input fails to parse because the token stands there without quotes and the brace is not
  // closed.
  EXPECT_THAT(text, HasSubstr("Gerätesitzung"));
  EXPECT_THAT(text, Not(HasSubstr(kToken)));
  // Valid JSON that is an array instead of an object gets the same refusal.
  EXPECT_THAT(failureText([&] { MirrorOpening::atStart(place(), "[1,2]"); }), HasSubstr("Gerätesitzung"));
}

TEST_F(MirrorStoreTest, UnknownDeviceWithoutTokenIsRefused) {
  // The same session text is accepted in DeviceSessionForms. Here no opening came before, so the
  // store has no record to take the token from.
  EXPECT_THAT(failureText([&] {
                MirrorOpening::atStart(place(), Json{{"meta", {{"user_id", kOwnUser}, {"device_id", kDevice}}}}.dump());
              }),
              HasSubstr("unvollständig"));
}

TEST_F(MirrorStoreTest, SecondOpeningSupersedesTheFirst) {
  // Kept alive through the whole test, so that the second opening has a mirror to supersede.
  const DizSpiegel first = open();
  EXPECT_FALSE(obj(first).core().superseded());
  const DizSpiegel second = open();
  MirrorCore& old = obj(first).core();
  EXPECT_TRUE(old.superseded());
  EXPECT_FALSE(obj(second).core().superseded());

  // Refused with and without a sync token, and the same holds for the summary poll and the writing
  // calls that follow.
  EXPECT_THAT(failureText([&] { old.catchUp(std::nullopt, 0); }), HasSubstr("Abgleich abgelöst"));
  EXPECT_THAT(failureText([&] { old.catchUp(std::string("s1"), 30); }), HasSubstr("Abgleich abgelöst"));
  EXPECT_THAT(failureText([&] { old.changedSummaries(30000); }), HasSubstr("Abgleich abgelöst"));
  EXPECT_THAT(failureText([&] { old.writeOutbox("[]"); }), HasSubstr("Abgleich abgelöst"));
  EXPECT_THAT(failureText([&] { old.signOut(); }), HasSubstr("Abgleich abgelöst"));
  EXPECT_THAT(failureText([&] { old.fetchDeviceMessages(); }), HasSubstr("Abgleich abgelöst"));
  // The refused signOut must leave the file in place, since the second mirror works on it.
  EXPECT_TRUE(std::filesystem::exists(storeFile()));
  obj(second).core().writeOutbox("[1]");
  // Both cores look at one store: the old one reads what the new one has just written.
  EXPECT_EQ(old.readOutbox(), "[1]") << "reading still works";
}

TEST_F(MirrorStoreTest, SupersedingWakesAWaitingSummaryPoll) {
  const DizSpiegel first = open();
  std::string text;
  // The thread writes text by reference, so the test may read it only after join().
  std::thread poll([&] { text = failureText([&] { obj(first).core().changedSummaries(30000); }); });
  // Waits until the poll is counted as waiting, so that the second opening meets a waiting poll
  // and not one yet to begin. The result is checked only after join(): leaving the test with a
  // joinable thread would terminate the process.
  const bool waiting = eventually([&] { return obj(first).core().waitingSummaryPolls() == 1; });
  const auto start = std::chrono::steady_clock::now();
  const DizSpiegel second = open();
  poll.join();
  EXPECT_TRUE(waiting) << "the poll was superseded while it waited";
  // The poll asked for 30 seconds, so an end within 5 cannot be its own timeout.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_THAT(text, HasSubstr("Abgleich abgelöst"));
}

TEST_F(MirrorStoreTest, StoresInOtherDirectoriesDoNotSupersede) {
  const DizSpiegel a = open();
  const DizSpiegel b = MirrorOpening::afterLogin(
      OpeningPlace{"https://hs.test", {}, m_dir.sub("anderer_store"), kStoreKey}, kOwnUser, kDevice, kToken);
  // The same store reached through another spelling of its path does.
  const DizSpiegel c = MirrorOpening::afterLogin(
      OpeningPlace{"https://hs.test", {}, m_dir.sub("anderer_store/../diz_native_store"), kStoreKey}, kOwnUser, kDevice,
      kToken);
  // Checked after all three openings: b stays current although the spelling of c's path runs
  // through b's folder, because c ends in a's folder.
  EXPECT_FALSE(obj(b).core().superseded());
  EXPECT_TRUE(obj(a).core().superseded());
  EXPECT_FALSE(obj(c).core().superseded());
}

TEST_F(MirrorStoreTest, SummaryPollAnswersNotedRoomsOrNothingAfterItsTime) {
  const DizSpiegel m = open();
  feed(m, loadFixture("first_sync.json"));
  MirrorCore& core = obj(m).core();
  const auto start = std::chrono::steady_clock::now();
  // feed() writes to the store without noting a change in the core, so the poll has nothing to
  // answer and waits out its 50 ms.
  EXPECT_TRUE(core.changedSummaries(50).empty());
  // The bound of 40 ms leaves some slack below the 50 ms asked for.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));

  // Three ids go in and one summary comes out: the repeated id is answered once, and the room the
  // store does not know is left out.
  core.noteSummariesChanged({"!dm:hs.test", "!nicht_da:hs.test", "!dm:hs.test"});
  const auto changed = core.changedSummaries(30000);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].roomId, "!dm:hs.test");
  // A time of 0 asks without waiting; the earlier answer has already used up the noted room.
  EXPECT_TRUE(core.changedSummaries(0).empty()) << "answered once";
}

TEST_F(MirrorStoreTest, SnapshotOfAnImplausibleRoomIsRefused) {
  const DizSpiegel m = open();
  EXPECT_THAT(failureText([&] { obj(m).core().storeRoomSnapshot("../etc", "[]"); }), HasSubstr("Raum-ID"));
  // The refusal must come before anything is written.
  EXPECT_TRUE(obj(m).core().storedRoomSnapshots().empty());
}

// --- through the dispatcher, as the client's calls arrive ---------------------------------

struct Reply {
  // A placeholder until dispatch() puts the first byte of the reply here.
  std::uint8_t action = 255;
  std::string errorText;
  std::vector<std::uint8_t> payload;
};

// Writes the arguments with fill, runs operation id and takes the reply apart: the first byte is
// the action, the rest the payload. Everything is copied into the Reply, since both frames end
// with this function.
template <class Fill>
Reply dispatch(const Dispatcher& d, int id, Fill&& fill) {
  Frame args = Frame::write(fill);
  Frame reply = d.dispatch(id, args.data(), static_cast<std::size_t>(args.size()));
  Reply out;
  wire::Reader r(reply.data(), static_cast<std::size_t>(reply.size()));
  out.action = r.u8();
  // Read only on an error, because a successful reply carries the operation's own values at this
  // place.
  if (out.action == DIZ_ACTION_ERROR) out.errorText = std::string(r.text());
  // Starts after the action byte and does not depend on how far the reader got, so on an error the
  // payload still contains the encoded text.
  out.payload.assign(reply.data() + 1, reply.data() + reply.size());
  return out;
}

// The client's form of a handle argument: the address, with one reference added for the call.
void writeHandle(wire::Writer& w, const DizSpiegel& m) {
  // The called operation gives this reference back; without it the call would use up the one that
  // m holds.
  m.get()->incrementStrong();
  w.integer<std::uint64_t>(LiveObjects::handleOf(m.get()));
}

class MirrorHandlersTest : public MirrorStoreTest {
 protected:
  // The fixture is built anew for each test, so each starts with its own dispatcher and registers
  // the handlers once.
  void SetUp() override { registerMirrorHandlers(m_dispatcher); }
  Dispatcher m_dispatcher;
};

TEST_F(MirrorHandlersTest, OpeningWithoutKeyAnswersTheErrorText) {
  // The values carry no names on the wire, so their order must match what the operation reads:
  // four texts, a list, the folder, the key, the session.
  const Reply r = dispatch(m_dispatcher, 41, [&](wire::Writer& w) {
    for (const char* t : {"https://hs.test", "", "client", ""}) writeValue(w, Text(t));
    writeValue(w, List<Text>{});
    writeValue(w, m_dir.sub("diz_native_store"));
    // An optional without a value, the wire form of a missing key.
    writeValue(w, Opt<Text>());
    writeValue(w, DeviceSession{kOwnUser, kDevice, kToken}.toJson());
  });
  // The failure arrives as a reply with a text; no exception leaves the dispatcher.
  EXPECT_EQ(r.action, DIZ_ACTION_ERROR);
  EXPECT_EQ(r.errorText, "Speicherschlüssel fehlt");
}

TEST_F(MirrorHandlersTest, OpeningAnswersAHandleThatTheOtherOperationsTake) {
  // Takes user, device and token as three texts at the end, where operation 41 takes one session
  // text.
  const Reply opened = dispatch(m_dispatcher, 89, [&](wire::Writer& w) {
    for (const char* t : {"https://hs.test", "", "", ""}) writeValue(w, Text(t));
    writeValue(w, List<Text>{});
    writeValue(w, m_dir.sub("diz_native_store"));
    writeValue(w, Opt<Text>(kStoreKey));
    for (const std::string& t : {kOwnUser, kDevice, kToken}) writeValue(w, t);
  });
  ASSERT_EQ(opened.action, DIZ_ACTION_SUCCESS) << opened.errorText;
  wire::Reader handle(opened.payload.data(), opened.payload.size());
  const std::uint64_t address = handle.integer<std::uint64_t>();
  // Retain first, then release: the count goes from 1 to 2 and back to 1. The other order could
  // bring it to 0 and destroy the object before the test holds it.
  DizSpiegel m(LiveObjects::retain(address));
  LiveObjects::release(address);  // the client's reference is now the test's
  ASSERT_TRUE(m);

  const Reply device = dispatch(m_dispatcher, 45, [&](wire::Writer& w) { writeHandle(w, m); });
  ASSERT_EQ(device.action, DIZ_ACTION_SUCCESS);
  wire::Reader dr(device.payload.data(), device.payload.size());
  // The device id comes back as an optional, so it has to be read as one and not as a plain text.
  Opt<Text> id;
  readValue(dr, id);
  EXPECT_EQ(id, kDevice);

  const Reply write = dispatch(m_dispatcher, 50, [&](wire::Writer& w) {
    writeHandle(w, m);
    writeValue(w, Text("[\"korb\"]"));
  });
  EXPECT_EQ(write.action, DIZ_ACTION_SUCCESS);
  const Reply read = dispatch(m_dispatcher, 49, [&](wire::Writer& w) { writeHandle(w, m); });
  wire::Reader rr(read.payload.data(), read.payload.size());
  // Operation 49 returns what operation 50 wrote, through the same handle.
  EXPECT_EQ(std::string(rr.text()), "[\"korb\"]");

  const Reply aborted = dispatch(m_dispatcher, 25, [&](wire::Writer& w) { writeHandle(w, m); });
  EXPECT_EQ(aborted.action, DIZ_ACTION_SUCCESS);
  // The wake-up came just before the cycle: the cycle ends at once instead of polling.
  const Reply cycle = dispatch(m_dispatcher, 24, [&](wire::Writer& w) {
    writeHandle(w, m);
    writeValue(w, Opt<Text>());
    writeValue(w, I32{30});
  });
  EXPECT_EQ(cycle.action, DIZ_ACTION_ERROR);
  EXPECT_EQ(cycle.errorText, "Abgleich abgebrochen (Weckruf)");
  // Five calls each added a reference through writeHandle, the failed cycle among them; only the
  // one held by m may be left.
  EXPECT_EQ(m.get()->strongCount(), 1) << "every call released its reference";
}

}  // namespace
}  // namespace diz::native::testing
