// Two accounts in an encrypted room through the real bridge and the real native library: the
// device halves exchange the room keys over Olm, the room halves encrypt and decrypt; the server
// keeps nothing readable, and a replayed Megolm message is refused.

#include "bridge/operations.h"
#include "fake_homeserver.h"
#include "native_account.h"
#include "room_pair.h"
#include "run_task.h"
#include "sync_lookup.h"
#include "test_homeserver.h"

#include <gtest/gtest.h>

namespace diz::testing {
namespace {

using bridge::EventRecord;
using bridge::TimelinePage;

// Runs each test in a fresh room of two accounts, where a sends as Anna and b as Bernd, and starts
// it only once both mirrors report the room encrypted. Tests act through bridge calls on an
// account's mirror, then cycle an account with readable() until the event shows decrypted. What
// the server holds is read separately through RoomPair::serverEvents, so the clients' view and the
// server's are checked against each other.
class EncryptedRoom : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pair = std::make_unique<RoomPair>(RoomPair::make("Geheimrat"));
    runTask(bridge::nativeEnableEncryption(pair().a.mirror(), pair().roomId));
    // Only a switched encryption on; b learns of it from its own sync, so both are cycled before a
    // test may send.
    for (NativeAccount* account : {&pair().a, &pair().b}) {
      account->syncUntil("the room encrypted", [&](const bridge::SyncResult& result) {
        const auto room = findRoom(result, pair().roomId);
        return room && room->isEncrypted;
      });
    }
  }
  RoomPair& pair() { return *m_pair; }

  // Cycles the account until the event shows decrypted and matches.
  EventRecord readable(NativeAccount& account, const QString& eventId, const std::string& what,
                       const std::function<bool(const EventRecord&)>& matches = {}) {
    // An event can show up before its key does, so finding it is not enough. The empty default of
    // matches is tested first, since calling an empty std::function throws.
    const TimelinePage page = RoomPair::windowUntil(account, pair().roomId, what, [&](const TimelinePage& p) {
      const auto e = findEvent(p, eventId);
      return e && !e->undecryptable && (!matches || matches(*e));
    });
    // The dereference relies on windowUntil returning a page that met the condition above, which
    // includes holding the event.
    return *findEvent(page, eventId);
  }

 private:
  std::unique_ptr<RoomPair> m_pair;
};

TEST_F(EncryptedRoom, TextEditReactionAndFileTravelEncryptedAndReadOnBothSides) {
  const QString text = RoomPair::sendConfirmed(pair().a, pair().roomId, QStringLiteral("Streng geheim"));
  EXPECT_EQ(readable(pair().b, text, "Anna's text").body, QStringLiteral("Streng geheim"));

  runTask(bridge::nativeEditMessage(pair().a.mirror(), pair().roomId, text, QStringLiteral("Streng geheim, neu")));
  runTask(bridge::nativeSendReaction(pair().b.mirror(), pair().roomId, text, QStringLiteral("👍")));
  const QByteArray data("Vertraulicher Dateiinhalt");
  const QString file =
      runTask(bridge::nativeSendFile(pair().b.mirror(), pair().roomId, QStringLiteral("akte.txt"),
                                     QStringLiteral("text/plain"), QStringLiteral("m.file"), data, std::nullopt,
                                     std::nullopt, std::nullopt, QStringLiteral("{}"), std::nullopt, std::nullopt,
                                     std::nullopt, std::nullopt, std::nullopt),
              60000);
  ASSERT_FALSE(file.isEmpty());

  // Edit and reaction are separate events that may arrive in different cycles. Both are looked for
  // on the original event's id, because the edit replaces its body and the reaction is attached to
  // it.
  const EventRecord edited = readable(pair().a, text, "the edit and the reaction", [](const EventRecord& e) {
    return e.body == QStringLiteral("Streng geheim, neu") && !e.reactions.isEmpty();
  });
  EXPECT_EQ(edited.reactions.front().key, QStringLiteral("👍"));
  EXPECT_EQ(readable(pair().b, text, "the edit on Bernd's side",
                     [](const EventRecord& e) { return e.body == QStringLiteral("Streng geheim, neu"); })
                .body,
            QStringLiteral("Streng geheim, neu"));

  const EventRecord fileEvent = readable(pair().a, file, "Bernd's file");
  const Json content = parse(fileEvent.contentJson);
  ASSERT_TRUE(content.contains("file")) << s(fileEvent.contentJson);
  EXPECT_FALSE(content.contains("url"));
  // The whole file object is handed over, not just its address, because in Matrix it also carries
  // the key and hashes needed to decrypt the attachment.
  const QByteArray fetched =
      runTask(bridge::nativeFetchMedia(pair().a.mirror(), q(Json{{"file", content["file"]}}.dump()), false, 0, 0));
  EXPECT_EQ(fetched, data);

  // The reaction's key stays readable to the server, which refuses an annotation without it.
  int messages = 0;
  for (const auto& e : RoomPair::serverEvents(pair().a, pair().roomId)) {
    // State events are not encrypted in Matrix, so only message events count here.
    if (e.contains("state_key")) continue;
    ++messages;
    EXPECT_EQ(e["type"], "m.room.encrypted") << e.dump();
    for (const char* secret : {"Streng geheim", "geheim, neu", "akte.txt", "Vertraulich"}) {
      EXPECT_EQ(e.dump().find(secret), std::string::npos) << secret << " in " << e.dump();
    }
  }
  // The text, the edit, the reaction and the file make four. Without this count the loop would
  // also pass on an empty list.
  EXPECT_EQ(messages, 4);
}

TEST_F(EncryptedRoom, AReplayedMegolmIndexIsRefused) {
  const QString original = RoomPair::sendConfirmed(pair().b, pair().roomId, QStringLiteral("Nur einmal"));
  // Anna decrypts the original before the copy exists, so the Megolm index is already tied to the
  // original's event id.
  EXPECT_EQ(readable(pair().a, original, "Bernd's message").body, QStringLiteral("Nur einmal"));

  Json copied;
  for (const auto& e : RoomPair::serverEvents(pair().b, pair().roomId)) {
    if (e["event_id"] == s(original)) copied = e["content"];
  }
  // The content stays null if the server did not list the original.
  ASSERT_TRUE(copied.is_object());
  const MatrixHttp http(TestHomeserver::instance());
  // Sent by plain HTTP, because the bridge would encrypt anew under the next index. The same
  // ciphertext gets a new event id.
  const Json sent = http.callOk(
      "PUT", "/_matrix/client/v3/rooms/" + MatrixHttp::escape(s(pair().roomId)) + "/send/m.room.encrypted/wiederholt1",
      copied, pair().b.token());
  const QString replay = q(sent["event_id"].get<std::string>());

  // A copy that decrypted would never meet this condition.
  RoomPair::windowUntil(pair().a, pair().roomId, "the replay", [&](const TimelinePage& page) {
    const auto e = findEvent(page, replay);
    return e && e->undecryptable;
  });
  // Reading the same event again is no replay: index and event id still belong together.
  EXPECT_EQ(readable(pair().a, original, "the original still").body, QStringLiteral("Nur einmal"));
  const auto findings = runTask(bridge::nativeDecryptionFindings(pair().a.mirror(), pair().roomId));
  ASSERT_EQ(findings.size(), 1);
  EXPECT_EQ(findings.front().eventId, replay);
  EXPECT_TRUE(findings.front().reason.contains(QStringLiteral("Wiederholung abgewiesen")))
      << s(findings.front().reason);
  // The session is there, so the refusal is not a missing key.
  EXPECT_TRUE(findings.front().sessionInStore);
}

}  // namespace
}  // namespace diz::testing
