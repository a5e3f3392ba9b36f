// The native store survives a kill: a writer process opens the store, syncs and keeps writing
// the outbox and room snapshots, reporting each acknowledged write through its output, until it
// is killed with SIGKILL; the store reopened at start shows every acknowledged write.
//
// The writer is this binary started again with "--writer"; it reads its task as one JSON line
// from its input.

#include "bridge/native_errors.h"
#include "bridge/operations.h"
#include "failure_text.h"
#include "native_account.h"
#include "run_task.h"
#include "sync_lookup.h"
#include "test_homeserver.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <map>

namespace diz::testing {
namespace {

using bridge::NativeError;

// The kill comes once the writer has acknowledged outbox round 40 or a later one, since several
// lines can arrive in one read.
constexpr int kAcknowledgementsBeforeKill = 40;
// An upper bound, so that a writer nobody kills still ends. Should it be reached, the writer exits
// normally and the test's CrashExit check fails.
constexpr int kWriterMaxRounds = 100000;

// What round n writes; the same function checks what the reopened store holds.
Json outboxOfRound(int n) {
  // The round number stands in three places: for n = 7 in the key "board_7", in the inner "runde"
  // and in the outer one. A document mixed from two rounds therefore cannot equal the result for
  // either.
  return Json{{"eintraege", Json::array({{{"schluessel", "!raum|com.diz.kanban.board|board_" + std::to_string(n)},
                                          {"inhalt", {{"titel", "Planung"}, {"runde", n}}}}})},
              {"runde", n}};
}

Json snapshotOfRound(const std::string& userId, int n) {
  // The round is stored both as "z" and inside the content. The test reads "z" back, rebuilds the
  // snapshot from it and compares the whole.
  return Json::array(
      {{{"t", "com.diz.kanban.board"}, {"k", "board_1"}, {"s", userId}, {"z", n}, {"i", {{"runde", n}}}}});
}

void say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  // Output to a pipe is buffered in blocks. Without the flush, acknowledged lines would still sit
  // in this process when it is killed and the test would never see them.
  std::fflush(stdout);
}

// The writer: open, sync, hand out the stored session, then write until killed.
int runWriter() {
  std::string line;
  std::getline(std::cin, line);
  // Parsing without exceptions turns bad input into a discarded value and exit code 2. A missing
  // key, in contrast, makes at() throw inside the try block and is reported as a "failed" line
  // with exit code 1.
  const Json task = Json::parse(line, nullptr, false);
  if (task.is_discarded()) return 2;
  try {
    const auto text = [&](const char* key) { return task.at(key).get<std::string>(); };
    // The writer continues the account the test registered, with the same user, device and token,
    // but in the store folder it is given.
    NativeAccount account(Credentials{text("user_id"), text("device_id"), text("access_token"), {}});
    account.openMirrorIn(q(text("store_dir")), q(text("store_key")));
    const bridge::SyncResult first = account.sync(0);
    for (const bridge::RoomSummary& room : first.roomSummaries) say("ack room " + s(room.roomId));
    const QString session = runTask(bridge::nativeSessionSnapshot(account.mirror()));
    // Base64 contains neither spaces nor line breaks, so the session JSON stays one word on one
    // line, as the reader's splitting requires.
    say("ack session " + session.toUtf8().toBase64().toStdString());

    const auto rooms = task.at("rooms").get<std::vector<std::string>>();
    for (int n = 1; n <= kWriterMaxRounds; ++n) {
      runTask(bridge::nativeWriteOutbox(account.mirror(), q(outboxOfRound(n).dump())));
      // The line goes out only after the write has returned. A kill between the two leaves the
      // store one round ahead of the report, never behind it, if the store keeps its promise.
      say("ack outbox " + std::to_string(n));
      // The rooms take turns: with three of them round 1 goes to rooms[1], round 2 to rooms[2] and
      // round 3 to rooms[0]. The list must not be empty, because its size is the divisor.
      const std::string& room = rooms[std::size_t(n) % rooms.size()];
      runTask(bridge::storeRoomSnapshot(account.mirror(), q(room),
                                        q(snapshotOfRound(account.credentials().userId, n).dump())));
      say("ack snapshot " + room + " " + std::to_string(n));
    }
  } catch (const std::exception& e) {
    say(std::string("failed ") + e.what());
    return 1;
  }
  return 0;
}

// What the killed writer reported as acknowledged.
struct Acknowledged {
  std::vector<std::string> rooms;
  std::string sessionJson;
  int outbox = 0;
  std::map<std::string, int> snapshots;
  std::string failure;

  void take(const std::string& line) {
    // Words are counted from 0: in "ack snapshot !a 5", word(2) is "!a" and word(3) is "5". For
    // the last word find returns npos, and substr cuts the oversized length at the end of the
    // line. The line must have more than k words.
    const auto word = [&](std::size_t k) {
      std::size_t from = 0;
      for (std::size_t i = 0; i < k; ++i) from = line.find(' ', from) + 1;
      return line.substr(from, line.find(' ', from) - from);
    };
    if (line.rfind("ack room ", 0) == 0) rooms.push_back(word(2));
    if (line.rfind("ack session ", 0) == 0)
      sessionJson = QByteArray::fromBase64(QByteArray::fromStdString(word(2))).toStdString();
    if (line.rfind("ack outbox ", 0) == 0) outbox = std::stoi(word(2));
    if (line.rfind("ack snapshot ", 0) == 0) snapshots[word(2)] = std::stoi(word(3));
    if (line.rfind("failed ", 0) == 0) failure = line;
  }
};

QList<QString> roots() {
  QList<QString> list;
  for (const std::string& pem : TestHomeserver::instance().rootCertificates()) list.append(q(pem));
  return list;
}

// The parameters are references, and a coroutine keeps only the references. The arguments,
// including an optional made on the fly from a QString, must live until the task is done, so
// callers pass the task straight to runTask or failureText in the same expression.
QCoro::Task<bridge::DizSpiegel> openAtStart(const QString& dir, const std::optional<QString>& key,
                                            const std::string& sessionJson) {
  ensureNativeBridge();
  co_return co_await bridge::openMirrorAtStart(q(TestHomeserver::instance().baseUrl()), QString(), QString(), QString(),
                                               roots(), dir, key, q(sessionJson));
}

TEST(StoreDurability, TheStoreReopenedAfterAKillShowsEveryAcknowledgedWrite) {
  NativeAccount anna = NativeAccount::registerNew("anna");
  // Made through another mirror of the account than the writer's, in a store of its own.
  anna.openMirror();
  std::vector<std::string> rooms;
  for (const char* name : {"Kasse", "Vorstand", "Termine"}) {
    NewRoom room;
    room.name = QString::fromUtf8(name);
    rooms.push_back(s(anna.createRoom(room)));
  }
  // The folder is removed when the test returns, so it outlasts both the writer and the mirror
  // opened later on the same store.
  QTemporaryDir root;
  const QString storeDir = root.filePath(QStringLiteral("diz_native_store"));
  const QString storeKey = randomStoreKey();

  QProcess writer;
  // The environment names this process's homeserver. Without it the writer could start a fake of
  // its own, which knows neither the account nor the rooms.
  writer.setProcessEnvironment(TestHomeserver::instance().childEnvironment());
  // Standard error is passed through to the test's own output, so standard output carries nothing
  // from that channel between the acknowledgement lines.
  writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  writer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--writer")});
  ASSERT_TRUE(writer.waitForStarted(10000));
  const Json task = {{"user_id", anna.credentials().userId},
                     {"device_id", anna.credentials().deviceId},
                     {"access_token", anna.token()},
                     {"store_dir", s(storeDir)},
                     {"store_key", s(storeKey)},
                     {"rooms", rooms}};
  // dump() writes the JSON without line breaks, and the added newline ends the single line that
  // the writer's getline waits for.
  writer.write(QByteArray::fromStdString(task.dump() + "\n"));

  Acknowledged acked;
  QByteArray pending;
  // A read can end in the middle of a line. The rest stays in pending until its newline arrives,
  // so "ack outbox 1" followed by "2\n" counts as round 12, not as round 1.
  auto readLines = [&] {
    pending += writer.readAllStandardOutput();
    qsizetype end = 0;
    while ((end = pending.indexOf('\n')) >= 0) {
      acked.take(pending.left(end).toStdString());
      pending.remove(0, end + 1);
    }
  };
  QSignalSpy output(&writer, &QProcess::readyReadStandardOutput);
  QSignalSpy finished(&writer, &QProcess::finished);
  while (acked.outbox < kAcknowledgementsBeforeKill && acked.failure.empty() && finished.isEmpty()) {
    // Waiting is only right when nothing is buffered: the signal for bytes already there may have
    // passed, and the wait would then run for nothing. After 30 seconds of silence the loop ends
    // and the assertions below report the shortfall.
    if (writer.bytesAvailable() == 0 && !output.wait(30000)) break;
    readLines();
  }
  writer.kill();  // SIGKILL: no clean shutdown of the store
  ASSERT_TRUE(!finished.isEmpty() || finished.wait(10000));
  readLines();  // lines written before the kill landed are acknowledged too
  // Checked before the count, so that a writer that gave up shows its own error and not just too
  // few rounds.
  ASSERT_TRUE(acked.failure.empty()) << acked.failure;
  ASSERT_GE(acked.outbox, kAcknowledgementsBeforeKill) << "the writer stopped early";
  // Shows that the signal ended the writer, and not a normal return from its main.
  EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit);
  ASSERT_FALSE(acked.sessionJson.empty());
  const Json session = Json::parse(acked.sessionJson, nullptr, false);
  // value() throws on anything but an object. Falling back to an empty object turns a broken
  // session into failed expectations that print the text.
  const Json meta = session.is_object() ? session.value("meta", Json::object()) : Json::object();
  EXPECT_EQ(meta.value("user_id", ""), anna.credentials().userId) << acked.sessionJson;
  EXPECT_EQ(meta.value("device_id", ""), anna.credentials().deviceId) << acked.sessionJson;

  // The next start opens the store the writer left behind.
  const bridge::DizSpiegel mirror = runTask(openAtStart(storeDir, storeKey, acked.sessionJson));

  const Json outbox = parse(runTask(bridge::nativeReadOutbox(mirror)));
  ASSERT_TRUE(outbox.is_object()) << outbox.dump();
  const int outboxRound = outbox.value("runde", 0);
  // Not an equality: a round may have reached the store although the kill came before its line.
  // With 41 acknowledged, a stored 42 is fine and 40 is a lost write. A missing "runde" reads as 0
  // and fails too.
  EXPECT_GE(outboxRound, acked.outbox);
  EXPECT_EQ(outbox, outboxOfRound(outboxRound));

  std::map<std::string, Json> snapshots;
  for (const bridge::StoredRoomSnapshot& stored : runTask(bridge::storedRoomSnapshots(mirror))) {
    snapshots[s(stored.roomId)] = parse(stored.snapshotJson);
  }
  for (const auto& [room, round] : acked.snapshots) {
    SCOPED_TRACE(room);
    // Checked first, because operator[] below would quietly insert a null value for a missing
    // room.
    ASSERT_TRUE(snapshots.count(room));
    const Json& snapshot = snapshots[room];
    ASSERT_TRUE(snapshot.is_array() && snapshot.size() == 1) << snapshot.dump();
    const int storedRound = snapshot[0].value("z", 0);
    EXPECT_GE(storedRound, round);
    EXPECT_EQ(snapshot, snapshotOfRound(anna.credentials().userId, storedRound));
  }

  QSet<QString> listed;
  for (const bridge::RoomSummary& room : runTask(bridge::nativeRoomList(mirror))) listed.insert(room.roomId);
  // The writer's first sync must have reported every room; otherwise the loop below would check
  // too few, or none at all.
  EXPECT_EQ(acked.rooms.size(), rooms.size());
  for (const std::string& room : acked.rooms) EXPECT_TRUE(listed.contains(q(room))) << room;

  // The reopened store goes on syncing from where the writer stopped.
  const bridge::SyncResult next = runTask(bridge::nativeCatchUp(mirror, std::nullopt, 0), 45000);
  EXPECT_FALSE(next.nextBatch.isEmpty());
}

TEST(StoreDurability, AWrongOrMissingKeyIsRefusedAndTheStoreStaysReadable) {
  NativeAccount anna = NativeAccount::registerNew("anna");
  const bridge::DizSpiegel first = anna.openMirror();
  anna.sync(0);
  const QString outbox = QStringLiteral(R"({"eintraege":[],"runde":7})");
  runTask(bridge::nativeWriteOutbox(first, outbox));
  const std::string session = s(runTask(bridge::nativeSessionSnapshot(first)));

  struct Case {
    const char* name;
    std::optional<QString> key;
  };
  // An absent key and a present but empty one are separate cases, since the optional tells them
  // apart. Folder and session stay the same throughout, so only the key can cause the refusal.
  const Case refused[] = {
      {"another key", randomStoreKey()},
      {"no key", std::nullopt},
      {"an empty key", QString()},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    const QString text = failureText<NativeError>(openAtStart(anna.storeDir(), c.key, session));
    EXPECT_FALSE(text.isEmpty());
    EXPECT_FALSE(text.contains(anna.storeKey()));
  }
  // This comes after the three refusals on purpose: it shows that failed attempts neither change
  // the store nor lock out the right key.
  const bridge::DizSpiegel again = runTask(openAtStart(anna.storeDir(), anna.storeKey(), session));
  // Compared as text, not as JSON, so the outbox must come back exactly as it was written.
  EXPECT_EQ(runTask(bridge::nativeReadOutbox(again)), outbox);
}

}  // namespace
}  // namespace diz::testing

int main(int argc, char** argv) {
  // The writer branch comes before GoogleTest is set up, so the child runs no tests. The word must
  // match the argument the test passes when it starts this binary again.
  if (argc > 1 && std::string(argv[1]) == "--writer") {
    QCoreApplication app(argc, argv);
    return diz::testing::runWriter();
  }
  ::testing::InitGoogleTest(&argc, argv);
  QGuiApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
