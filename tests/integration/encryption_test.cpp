// End-to-end encryption through the real bridge and the real native library: what members of
// an encrypted room exchange reaches the server only as Megolm ciphertext; a device signed in
// later reads what follows and, once its user's other device answered its key request, what
// came before; a restarted store goes on decrypting; a message whose key comes from a device
// other than the one the server shows under that id stays unreadable; a member invited later
// reads what came before when the room's history is shared.

#include "bridge/native_errors.h"
#include "bridge/operations.h"
#include "failure_text.h"
#include "fake_homeserver.h"
#include "matrix_http.h"
#include "native_account.h"
#include "room_pair.h"
#include "run_task.h"
#include "sync_lookup.h"
#include "test_homeserver.h"

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace diz::testing {
namespace {

using bridge::EventRecord;
using bridge::TimelinePage;

class Encryption : public ::testing::Test {
 protected:
  void SetUp() override { m_pair = std::make_unique<RoomPair>(RoomPair::make("Tresorraum", true)); }
  RoomPair& pair() { return *m_pair; }

 private:
  std::unique_ptr<RoomPair> m_pair;
};

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using KeyPointer = std::unique_ptr<EVP_PKEY, KeyFree>;

std::string unpaddedBase64(const unsigned char* bytes, std::size_t size) {
  std::string out(4 * ((size + 2) / 3) + 1, '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes, static_cast<int>(size));
  out.resize(static_cast<std::size_t>(written));
  while (!out.empty() && out.back() == '=') out.pop_back();
  return out;
}

std::string publicKeyOf(EVP_PKEY* key) {
  unsigned char raw[32];
  std::size_t size = sizeof raw;
  if (EVP_PKEY_get_raw_public_key(key, raw, &size) != 1) throw std::runtime_error("no raw public key");
  return unpaddedBase64(raw, size);
}

// Device keys under the user's device id made from fresh keys and signed by them: what a server
// that swapped a device's keys hands out, well-formed and self-signed, but not the device's own.
Json swappedDeviceKeys(const std::string& userId, const std::string& deviceId) {
  const KeyPointer signing(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
  const KeyPointer agreement(EVP_PKEY_Q_keygen(nullptr, nullptr, "X25519"));
  if (!signing || !agreement) throw std::runtime_error("no key pair");
  // Signed over the canonical JSON: keys sorted, compact, which nlohmann::json writes.
  nlohmann::json keys = {{"user_id", userId},
                         {"device_id", deviceId},
                         {"algorithms", {"m.olm.v1.curve25519-aes-sha2", "m.megolm.v1.aes-sha2"}},
                         {"keys",
                          {{"curve25519:" + deviceId, publicKeyOf(agreement.get())},
                           {"ed25519:" + deviceId, publicKeyOf(signing.get())}}}};
  const std::string canonical = keys.dump();
  const std::unique_ptr<EVP_MD_CTX, KeyFree> context(EVP_MD_CTX_new());
  unsigned char signature[64];
  std::size_t size = sizeof signature;
  if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, signing.get()) != 1 ||
      EVP_DigestSign(context.get(), signature, &size, reinterpret_cast<const unsigned char*>(canonical.data()),
                     canonical.size()) != 1) {
    throw std::runtime_error("signing failed");
  }
  keys["signatures"] = {{userId, {{"ed25519:" + deviceId, unpaddedBase64(signature, size)}}}};
  return Json::parse(keys.dump());
}

// Whether /keys/query shows the device's keys to the asking member.
bool publishedDevice(const NativeAccount& asking, const QString& userId, const QString& deviceId) {
  const MatrixHttp http(TestHomeserver::instance());
  const Json answer = http.callOk("POST", "/_matrix/client/v3/keys/query",
                                  Json{{"device_keys", {{s(userId), Json::array({s(deviceId)})}}}}, asking.token());
  return answer.value("device_keys", Json::object()).value(s(userId), Json::object()).contains(s(deviceId));
}

// Waits until the server lists the member's device, so that the other one can encrypt for it.
void awaitPublishedDevice(const NativeAccount& asking, NativeAccount& member) {
  const QString device = q(member.credentials().deviceId);
  if (publishedDevice(asking, member.userId(), device)) return;
  member.syncUntil("the device keys on the server",
                   [&](const bridge::SyncResult&) { return publishedDevice(asking, member.userId(), device); });
}

const Json* eventById(const Json& events, const QString& eventId) {
  for (const Json& event : events) {
    if (event.value("event_id", "") == s(eventId)) return &event;
  }
  return nullptr;
}

// Each event is Megolm ciphertext on the server, and no plaintext shows anywhere in the room.
void expectOnlyCiphertext(const Json& events, const std::vector<QString>& eventIds,
                          const std::vector<std::string>& plaintexts) {
  for (const QString& id : eventIds) {
    const Json* event = eventById(events, id);
    ASSERT_NE(event, nullptr) << s(id) << " is not on the server";
    EXPECT_EQ(event->value("type", ""), "m.room.encrypted") << event->dump();
    const Json content = event->value("content", Json::object());
    EXPECT_EQ(content.value("algorithm", ""), "m.megolm.v1.aes-sha2") << event->dump();
    EXPECT_TRUE(content.value("ciphertext", Json()).is_string()) << event->dump();
    EXPECT_TRUE(content.value("session_id", Json()).is_string()) << event->dump();
  }
  const std::string all = events.dump();
  for (const std::string& text : plaintexts) EXPECT_EQ(all.find(text), std::string::npos) << "plaintext: " << text;
}

// The window's event with this body, decrypted.
std::optional<EventRecord> decryptedWithBody(const TimelinePage& page, const QString& body) {
  for (const EventRecord& event : page.events) {
    if (!event.undecryptable && event.body == body) return event;
  }
  return std::nullopt;
}

TimelinePage untilDecrypted(NativeAccount& account, const QString& roomId, const QString& body) {
  return RoomPair::windowUntil(account, roomId, "\"" + s(body) + "\" decrypted",
                               [&](const TimelinePage& page) { return decryptedWithBody(page, body).has_value(); });
}

TEST_F(Encryption, TextEditReactionAndFileArriveDecryptedWhileTheServerHoldsOnlyCiphertext) {
  const QString text = QStringLiteral("Treffen um 18 Uhr im Vereinsheim");
  const QString edited = QStringLiteral("Treffen um 19 Uhr im Vereinsheim");
  const QString message = RoomPair::sendConfirmed(pair().a, pair().roomId, text);
  const auto received = decryptedWithBody(untilDecrypted(pair().b, pair().roomId, text), text);
  EXPECT_EQ(received->eventId, message);
  EXPECT_EQ(received->senderId, pair().a.userId());
  EXPECT_EQ(received->eventType, QStringLiteral("m.room.message"));

  runTask(bridge::nativeEditMessage(pair().a.mirror(), pair().roomId, message, edited));
  const auto afterEdit = decryptedWithBody(untilDecrypted(pair().b, pair().roomId, edited), edited);
  EXPECT_EQ(afterEdit->eventId, message) << "the edit is folded into the message it replaces";

  runTask(bridge::nativeSendReaction(pair().b.mirror(), pair().roomId, message, QStringLiteral("🎉")));
  const TimelinePage reacted =
      RoomPair::windowUntil(pair().a, pair().roomId, "the reaction", [&](const TimelinePage& page) {
        const auto event = findEvent(page, message);
        return event && !event->reactions.isEmpty() &&
               event->reactions.constFirst().eventId.startsWith(QLatin1Char('$'));
      });
  const auto withReaction = findEvent(reacted, message);
  ASSERT_EQ(withReaction->reactions.size(), 1);
  EXPECT_EQ(withReaction->reactions[0].key, QStringLiteral("🎉"));
  EXPECT_EQ(withReaction->reactions[0].userId, pair().b.userId());

  QByteArray bytes(qsizetype{64} * 1024, Qt::Uninitialized);
  for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 37 + i / 512) & 0xff);
  bytes.replace(0, 20, "Sitzungsprotokoll 42");
  const QString file =
      runTask(bridge::nativeSendFile(pair().a.mirror(), pair().roomId, QStringLiteral("sitzungsprotokoll.pdf"),
                                     QStringLiteral("application/pdf"), QStringLiteral("m.file"), bytes, std::nullopt,
                                     std::nullopt, std::nullopt, QStringLiteral("{}"), std::nullopt, std::nullopt,
                                     std::nullopt, std::nullopt, QStringLiteral("u-verschluesselt")),
              60000);
  const TimelinePage withFile = RoomPair::windowUntil(pair().b, pair().roomId, "the file", [&](const TimelinePage& p) {
    const auto event = findEvent(p, file);
    return event && !event->undecryptable;
  });
  const Json content = parse(findEvent(withFile, file)->contentJson);
  EXPECT_EQ(content.value("msgtype", ""), "m.file");
  EXPECT_EQ(content.value("body", ""), "sitzungsprotokoll.pdf");
  ASSERT_TRUE(content.contains("file")) << "an encrypted room's file travels as an encrypted attachment: "
                                        << content.dump();
  EXPECT_FALSE(content.contains("url")) << content.dump();
  const QByteArray downloaded = runTask(
      bridge::nativeFetchMedia(pair().b.mirror(), q(Json{{"file", content["file"]}}.dump()), false, 0, 0), 60000);
  EXPECT_TRUE(downloaded == bytes);

  // The server holds the file's bytes encrypted, and the room's events as ciphertext.
  const std::string mxc = content["file"].value("url", "");
  ASSERT_EQ(mxc.rfind("mxc://", 0), 0u) << mxc;
  const MatrixHttp http(TestHomeserver::instance());
  const HttpAnswer stored = http.downloadMedia(mxc, pair().a.token());
  ASSERT_EQ(stored.status, 200) << stored.body.substr(0, 200);
  EXPECT_EQ(stored.body.size(), std::size_t(bytes.size()));
  EXPECT_EQ(stored.body.find("Sitzungsprotokoll 42"), std::string::npos);
  const Json events = RoomPair::serverEvents(pair().a, pair().roomId);
  // A relation stays readable for the server, the annotation's key with it; the rest is ciphertext.
  expectOnlyCiphertext(events, {message, withReaction->reactions[0].eventId, file},
                       {s(text), s(edited), "Sitzungsprotokoll", "sitzungsprotokoll.pdf"});
}

// What the server sees of a picture with its preview: in an encrypted room no file name at all
// (it lives only inside the encrypted event), in a plain room the name as the uploads give it.
TEST_F(Encryption, AnEncryptedRoomsUploadsCarryNoFileName) {
  FakeHomeserver* fake = TestHomeserver::instance().fake();
  if (fake == nullptr) GTEST_SKIP() << "reads the upload targets the fake server records";
  const QString plainRoom = pair().a.createRoom(NewRoom{});
  const QByteArray picture(4096, 'p');
  const QByteArray preview(512, 'v');
  const struct {
    const char* what;
    QString roomId;
    bool encrypted;
  } cases[] = {{"encrypted room", pair().roomId, true}, {"plain room", plainRoom, false}};
  for (const auto& c : cases) {
    const auto before = fake->requestTargets("POST", "/_matrix/media/v3/upload").size();
    runTask(
        bridge::nativeSendFile(pair().a.mirror(), c.roomId, QStringLiteral("urlaub-am-see.jpg"),
                               QStringLiteral("image/jpeg"), QStringLiteral("m.image"), picture, 64, 64, std::nullopt,
                               QStringLiteral("{}"), preview, QStringLiteral("image/jpeg"), 16, 16, std::nullopt),
        60000);
    const std::vector<std::string> targets = fake->requestTargets("POST", "/_matrix/media/v3/upload");
    ASSERT_EQ(targets.size(), before + 2) << c.what << ": the file and its preview";
    for (std::size_t i = before; i < targets.size(); ++i) {
      if (c.encrypted) {
        EXPECT_EQ(targets[i].find("filename"), std::string::npos) << c.what << ": " << targets[i];
        EXPECT_EQ(targets[i].find("urlaub"), std::string::npos) << c.what << ": " << targets[i];
      } else {
        EXPECT_NE(targets[i].find("urlaub-am-see.jpg"), std::string::npos) << c.what << ": " << targets[i];
      }
    }
  }
}

// A server that fails while the room's key is shared: the client gets the native text as a
// NativeError, never a panic, and the next attempt shares the key.
TEST_F(Encryption, AFailingKeyQueryReachesTheClientAsANativeError) {
  FakeHomeserver* fake = TestHomeserver::instance().fake();
  if (fake == nullptr) GTEST_SKIP() << "needs the fake server's failure control";
  const int queries = fake->requestCount("POST", "/_matrix/client/v3/keys/query");
  fake->failNext("/_matrix/client/v3/keys/query", 502, "<html>Bad Gateway</html>");
  const QString text =
      failureText<bridge::NativeError>(bridge::nativePrepareRoomEncryption(pair().a.mirror(), pair().roomId));
  EXPECT_GT(fake->requestCount("POST", "/_matrix/client/v3/keys/query"), queries) << "the members' devices were asked";
  EXPECT_TRUE(text.contains(QStringLiteral("502"))) << s(text);
  runTask(bridge::nativePrepareRoomEncryption(pair().a.mirror(), pair().roomId));
  const QString after = QStringLiteral("Nach dem Ausfall");
  RoomPair::sendConfirmed(pair().a, pair().roomId, after);
  untilDecrypted(pair().b, pair().roomId, after);
}

TEST_F(Encryption, ASecondDeviceReadsWhatFollowsAndAfterAKeyRequestWhatCameBefore) {
  const QString before = QStringLiteral("Vor dem zweiten Gerät");
  RoomPair::sendConfirmed(pair().a, pair().roomId, before);
  untilDecrypted(pair().b, pair().roomId, before);

  NativeAccount second = pair().b.signInAgain();
  ASSERT_NE(second.credentials().deviceId, pair().b.credentials().deviceId);
  second.openMirror();
  const QString id = pair().roomId;
  second.syncUntil("the room on the second device", [&](const bridge::SyncResult& r) {
    const auto room = findRoom(r, id);
    return room && room->membership == QStringLiteral("join");
  });

  // Once the new device published its keys, Anna's next sync names Bernd's device list as
  // changed and her next message is encrypted for that device too.
  const QString device = q(second.credentials().deviceId);
  if (!publishedDevice(pair().a, second.userId(), device)) {
    second.syncUntil("the second device's keys on the server",
                     [&](const bridge::SyncResult&) { return publishedDevice(pair().a, second.userId(), device); });
  }
  pair().a.sync();
  const QString after = QStringLiteral("Nach dem zweiten Gerät");
  RoomPair::sendConfirmed(pair().a, pair().roomId, after);
  const TimelinePage fresh = untilDecrypted(second, pair().roomId, after);
  EXPECT_FALSE(decryptedWithBody(fresh, before).has_value()) << "no key for what came before it signed in";

  // Bernd's first device answers the request for the older session.
  const bridge::KeyRequestResult asked = runTask(bridge::nativeRequestRoomKeys(second.mirror(), pair().roomId));
  EXPECT_GE(asked.undecryptableSeen, 1u);
  EXPECT_GE(asked.sessionsRequested, 1u);
  pair().b.syncUntil("the key request answered", [](const bridge::SyncResult& r) { return r.answeredKeyRequests > 0; });
  untilDecrypted(second, pair().roomId, before);
}

TEST_F(Encryption, TheNewsOfAnEncryptedRoomIsHandedOutInThePlain) {
  const QString text = QStringLiteral("Neuigkeit aus dem Tresorraum");
  const QString sent = RoomPair::sendConfirmed(pair().a, pair().roomId, text);
  QList<bridge::FetchedEvent> news;
  pair().b.syncUntil("the message among the pending events", [&](const bridge::SyncResult&) {
    for (const bridge::FetchedEvent& fetched : runTask(bridge::nativeFetchPendingEvents(pair().b.mirror()))) {
      if (fetched.event.eventId == sent) news.append(fetched);
    }
    return !news.isEmpty();
  });
  ASSERT_EQ(news.size(), 1);
  EXPECT_EQ(news[0].roomId, pair().roomId);
  EXPECT_FALSE(news[0].event.undecryptable);
  EXPECT_EQ(news[0].event.eventType, QStringLiteral("m.room.message"));
  EXPECT_EQ(news[0].event.body, text);
  EXPECT_EQ(news[0].event.senderId, pair().a.userId());
}

// A message sent into a room that is encrypted, before this device's next sync has brought the
// room's state, still leaves as ciphertext: right after creating the room encrypted, right after
// switching its encryption on, and right after joining it.
TEST(EncryptionFromTheFirstMessage, AMessageSentBeforeTheNextSyncIsEncrypted) {
  RoomPair pair = RoomPair::accounts();
  const QString secret = QStringLiteral("Gleich nach dem Anlegen");
  NewRoom created;
  created.name = QStringLiteral("Frisch verschlüsselt");
  created.encrypted = true;
  created.invitees = {pair.b.userId()};
  const QString encryptedRoom = pair.a.createRoom(created);
  const QString first =
      runTask(bridge::nativeSendEvent(pair.a.mirror(), encryptedRoom, QStringLiteral("m.room.message"),
                                      q(Json{{"msgtype", "m.text"}, {"body", s(secret)}}.dump())));
  expectOnlyCiphertext(RoomPair::serverEvents(pair.a, encryptedRoom), {first}, {s(secret)});

  const QString switched = QStringLiteral("Gleich nach dem Einschalten");
  NewRoom plain;
  plain.name = QStringLiteral("Erst offen");
  plain.invitees = {pair.b.userId()};
  const QString laterRoom = pair.a.createRoom(plain);
  pair.a.sync();
  runTask(bridge::nativeEnableEncryption(pair.a.mirror(), laterRoom));
  const QString second = runTask(bridge::nativeSendEvent(pair.a.mirror(), laterRoom, QStringLiteral("m.room.message"),
                                                         q(Json{{"msgtype", "m.text"}, {"body", s(switched)}}.dump())));
  expectOnlyCiphertext(RoomPair::serverEvents(pair.a, laterRoom), {second}, {s(switched)});

  const QString joined = QStringLiteral("Gleich nach dem Beitreten");
  runTask(bridge::nativeJoinRoom(pair.b.mirror(), encryptedRoom));
  const QString third =
      runTask(bridge::nativeSendEvent(pair.b.mirror(), encryptedRoom, QStringLiteral("m.room.message"),
                                      q(Json{{"msgtype", "m.text"}, {"body", s(joined)}}.dump())));
  expectOnlyCiphertext(RoomPair::serverEvents(pair.b, encryptedRoom), {third}, {s(joined)});

  // And the members read each other's first messages.
  EXPECT_TRUE(decryptedWithBody(untilDecrypted(pair.b, encryptedRoom, secret), secret));
  EXPECT_TRUE(decryptedWithBody(untilDecrypted(pair.a, encryptedRoom, joined), joined));
}

// A busy server answers a sync that was waiting while a room was being made with the room as far
// as it was made: its m.room.create and the creator's join, without the m.room.encryption that
// followed. A message sent into the room made encrypted here still leaves as ciphertext.
TEST(EncryptionFromTheFirstMessage, AMessageSentAfterASyncBroughtTheRoomHalfMadeIsEncrypted) {
  DIZ_REQUIRE_FAKE_HOMESERVER();
  FakeHomeserver& fake = *TestHomeserver::instance().fake();
  NativeAccount anna = NativeAccount::registerNew("anna");
  anna.openMirror();
  anna.takeOverSession();
  anna.sync();
  const std::string since = s(anna.since().value_or(QString()));
  NewRoom created;
  created.name = QStringLiteral("Halb angelegt");
  created.encrypted = true;
  const QString roomId = anna.createRoom(created);

  const std::string user = s(anna.userId());
  const Json halfMade = {{"next_batch", since},
                         {"rooms",
                          {{"join",
                            {{s(roomId),
                              {{"timeline",
                                {{"limited", false},
                                 {"events", Json::array({{{"type", "m.room.create"},
                                                          {"state_key", ""},
                                                          {"sender", user},
                                                          {"event_id", "$angelegt"},
                                                          {"origin_server_ts", 1},
                                                          {"content", {{"room_version", "10"}}}},
                                                         {{"type", "m.room.member"},
                                                          {"state_key", user},
                                                          {"sender", user},
                                                          {"event_id", "$beigetreten"},
                                                          {"origin_server_ts", 2},
                                                          {"content", {{"membership", "join"}}}}})}}},
                               {"state", {{"events", Json::array()}}}}}}}}}};
  fake.answerNext("/_matrix/client/v3/sync", RawAnswer(200, halfMade.dump()));
  const bridge::SyncResult half = anna.sync();
  const auto room = findRoom(half, roomId);
  ASSERT_TRUE(room && room->membership == QStringLiteral("join")) << "the half-made room is in the mirror";

  const QString secret = QStringLiteral("Gleich nach dem halben Abgleich");
  const QString sent = runTask(bridge::nativeSendEvent(anna.mirror(), roomId, QStringLiteral("m.room.message"),
                                                       q(Json{{"msgtype", "m.text"}, {"body", s(secret)}}.dump())));
  expectOnlyCiphertext(RoomPair::serverEvents(anna, roomId), {sent}, {s(secret)});
}

// Anna holds the account's signing identity; the device the server then adds under her account
// is not signed by it.
TEST_F(Encryption, AnOwnDeviceTheIdentityDidNotSignGetsNoKeysAndTheKeysItHandsOnAreRefused) {
  NativeAccount& anna = pair().a;
  NativeAccount& bernd = pair().b;
  ASSERT_PRED1(NativeAccount::isMadeAndSigned, anna.makeSigningIdentity());
  NativeAccount added = anna.signInAgain();
  added.openMirror();
  const QString roomId = pair().roomId;
  added.syncUntil("the room on the added device", [&](const bridge::SyncResult& r) {
    const auto room = findRoom(r, roomId);
    return room && room->membership == QStringLiteral("join");
  });
  const QString addedDevice = q(added.credentials().deviceId);
  if (!publishedDevice(anna, anna.userId(), addedDevice)) {
    added.syncUntil("the added device's keys on the server",
                    [&](const bridge::SyncResult&) { return publishedDevice(anna, anna.userId(), addedDevice); });
  }
  anna.sync();
  bernd.sync();

  // Anna's device shares its session only with what her identity signed; Bernd, who judges
  // nobody's signatures, shares his with every device of hers.
  const QString fromAnna = QStringLiteral("Nur für signierte Geräte");
  const QString annaMessage = RoomPair::sendConfirmed(anna, roomId, fromAnna);
  const QString fromBernd = QStringLiteral("Von Bernd an alle Geräte");
  const QString berndMessage = RoomPair::sendConfirmed(bernd, roomId, fromBernd);
  const TimelinePage page = untilDecrypted(added, roomId, fromBernd);
  ASSERT_TRUE(findEvent(page, annaMessage).has_value());
  EXPECT_TRUE(findEvent(page, annaMessage)->undecryptable) << "the added device got no key of Anna's device";

  // Its key request reaches Anna's device, which does not answer it.
  const bridge::KeyRequestResult asked = runTask(bridge::nativeRequestRoomKeys(added.mirror(), roomId));
  EXPECT_GE(asked.sessionsRequested, 1u);
  std::uint32_t answered = 0;
  anna.syncUntil("the request refused", [&](const bridge::SyncResult& r) {
    answered += r.answeredKeyRequests;
    for (const QString& line : r.keyLogLines) {
      if (line.contains(addedDevice) && line.contains(QStringLiteral("nicht vertraut"))) return true;
    }
    return false;
  });
  anna.sync();
  EXPECT_EQ(answered, 0u);

  // The added device, which holds no identity itself, answers a request of Anna's device for
  // Bernd's session; Anna's device refuses the key it hands on.
  const Json held = RoomPair::serverEvents(anna, roomId);
  const Json* encrypted = eventById(held, berndMessage);
  ASSERT_NE(encrypted, nullptr);
  const Json request{{"action", "request"},
                     {"body",
                      {{"algorithm", "m.megolm.v1.aes-sha2"},
                       {"room_id", s(roomId)},
                       {"sender_key", encrypted->at("content").value("sender_key", "")},
                       {"session_id", encrypted->at("content").value("session_id", "")}}},
                     {"request_id", "anfrage-1"},
                     {"requesting_device_id", anna.credentials().deviceId}};
  const MatrixHttp http(TestHomeserver::instance());
  http.callOk("PUT", "/_matrix/client/v3/sendToDevice/m.room_key_request/anfrage-1",
              Json{{"messages", {{s(anna.userId()), {{s(addedDevice), request}}}}}}, anna.token());
  added.syncUntil("the added device answers", [](const bridge::SyncResult& r) { return r.answeredKeyRequests > 0; });
  std::uint32_t taken = 0;
  anna.syncUntil("the handed-on key refused", [&](const bridge::SyncResult& r) {
    taken += r.takenOverSessions;
    for (const QString& line : r.keyLogLines) {
      if (line.contains(QStringLiteral("weitergereichter Schlüssel von einem nicht vertrauten eigenen Gerät"))) {
        return true;
      }
    }
    return false;
  });
  EXPECT_EQ(taken, 0u);
}

TEST_F(Encryption, ARestartedStoreGoesOnDecrypting) {
  const QString before = QStringLiteral("Vor dem Neustart");
  RoomPair::sendConfirmed(pair().a, pair().roomId, before);
  untilDecrypted(pair().b, pair().roomId, before);

  pair().b.openMirrorIn(pair().b.storeDir(), pair().b.storeKey());
  pair().b.sync();
  untilDecrypted(pair().b, pair().roomId, before);
  const QString after = QStringLiteral("Nach dem Neustart");
  RoomPair::sendConfirmed(pair().a, pair().roomId, after);
  untilDecrypted(pair().b, pair().roomId, after);
  // And the other way round: Anna reads what the restarted device sends.
  const QString reply = QStringLiteral("Antwort nach dem Neustart");
  const QString replyId = RoomPair::sendConfirmed(pair().b, pair().roomId, reply);
  untilDecrypted(pair().a, pair().roomId, reply);
  expectOnlyCiphertext(RoomPair::serverEvents(pair().a, pair().roomId), {replyId}, {s(before), s(after), s(reply)});
}

TEST(EncryptionKeys, AMessageFromADeviceWhoseKeysTheServerSwappedStaysUnreadable) {
  RoomPair two = RoomPair::accounts();
  NativeAccount& anna = two.a;
  NativeAccount& bernd = two.b;
  awaitPublishedDevice(anna, bernd);
  const QString device = q(bernd.credentials().deviceId);
  // From now on the server hands out other, self-signed keys under Bernd's device id, before
  // Anna ever asked for his devices.
  const MatrixHttp http(TestHomeserver::instance());
  http.callOk("POST", "/_matrix/client/v3/keys/upload",
              Json{{"device_keys", swappedDeviceKeys(s(bernd.userId()), s(device))}}, bernd.token());

  RoomPair pair = RoomPair::inRoom(std::move(two.a), std::move(two.b), "Schlüsseltausch", true);
  const QString roomId = pair.roomId;

  // Bernd's real device shares its session before the message leaves, so Anna's cycle that
  // brings the message has had the key too: its Olm sender is not the device the server shows.
  const QString text = QStringLiteral("Von Bernds echtem Gerät");
  const QString sent = RoomPair::sendConfirmed(pair.b, roomId, text);
  const TimelinePage page = RoomPair::windowUntil(
      pair.a, roomId, "Bernd's message", [&](const TimelinePage& p) { return findEvent(p, sent).has_value(); });
  const auto event = findEvent(page, sent);
  EXPECT_TRUE(event->undecryptable);
  EXPECT_NE(event->body, text);
  EXPECT_FALSE(decryptedWithBody(page, text).has_value());
  bool listed = false;
  for (const bridge::SelfCheckFinding& finding : runTask(bridge::nativeDecryptionFindings(pair.a.mirror(), roomId))) {
    listed = listed || finding.eventId == sent;
  }
  EXPECT_TRUE(listed) << "the unreadable message is among the room's findings";
}

// A member invited after a message was sent reads it once he joined, when the room's history is
// shared: the invite hands his devices the room's earlier sessions. With history for joined
// members only he reads only what follows his join.
TEST(EncryptionHistory, AMemberInvitedLaterReadsTheEarlierMessageOnlyWhenTheHistoryIsShared) {
  struct Case {
    const char* visibility;
    bool readsEarlier;
  };
  for (const Case& c : {Case{"shared", true}, Case{"joined", false}}) {
    SCOPED_TRACE(c.visibility);
    RoomPair pair = RoomPair::accounts();
    NativeAccount& anna = pair.a;
    NativeAccount& bernd = pair.b;
    awaitPublishedDevice(anna, bernd);
    NewRoom created;
    created.name = QStringLiteral("Später eingeladen");
    created.encrypted = true;
    created.initialState = Json::array({Json{{"type", "m.room.history_visibility"},
                                             {"state_key", ""},
                                             {"content", {{"history_visibility", c.visibility}}}}});
    const QString roomId = anna.createRoom(created);
    const QString earlier = QStringLiteral("Bevor Bernd eingeladen war");
    const QString earlierId = RoomPair::sendConfirmed(anna, roomId, earlier);

    runTask(bridge::nativeInvite(anna.mirror(), roomId, bernd.userId()));
    bernd.syncUntil("the invite", [&](const bridge::SyncResult& r) {
      const auto room = findRoom(r, roomId);
      return room && room->membership == QStringLiteral("invite");
    });
    runTask(bridge::nativeJoinRoom(bernd.mirror(), roomId));
    // What Anna sends after the join reaches Bernd's device in any case.
    const QString later = QStringLiteral("Nachdem Bernd beigetreten war");
    const QString laterId = RoomPair::sendConfirmed(anna, roomId, later);
    const TimelinePage page = untilDecrypted(bernd, roomId, later);
    if (c.readsEarlier) {
      const TimelinePage read = untilDecrypted(bernd, roomId, earlier);
      EXPECT_EQ(decryptedWithBody(read, earlier)->eventId, earlierId);
    } else {
      // A server that keeps such history from him shows him nothing of it; one that shows the
      // event shows it undecryptable.
      if (const auto event = findEvent(page, earlierId)) EXPECT_TRUE(event->undecryptable);
      EXPECT_FALSE(decryptedWithBody(page, earlier).has_value());
    }
    expectOnlyCiphertext(RoomPair::serverEvents(anna, roomId), {earlierId, laterId}, {s(earlier), s(later)});
  }
}

}  // namespace
}  // namespace diz::testing
