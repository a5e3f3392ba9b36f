// What members exchange besides room events, through the real bridge and the real native
// library: read receipts and markers, media and thumbnails, device messages, the member list
// live and from the store, and the refusal of malformed input before any request.

#include "bridge/native_errors.h"
#include "bridge/operations.h"
#include "failure_text.h"
#include "fake_homeserver.h"
#include "native_account.h"
#include "room_pair.h"
#include "run_task.h"
#include "sync_lookup.h"
#include "test_homeserver.h"

#include <QBuffer>
#include <QImage>

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace diz::testing {
namespace {

using bridge::NativeError;
using bridge::ReceiptRecord;

// GoogleTest builds a new fixture object for each test, so SetUp gives every test its own RoomPair
// and no receipt, message or stored member list carries over from one test to the next. The tests
// call the bridge for Anna and Bernd through pair() and wait for results by syncing the account
// that should see them. pair() dereferences without a null check and is therefore valid only once
// SetUp has run.
class Exchange : public ::testing::Test {
 protected:
  void SetUp() override { m_pair = std::make_unique<RoomPair>(RoomPair::make()); }
  RoomPair& pair() { return *m_pair; }

 private:
  std::unique_ptr<RoomPair> m_pair;
};

// Gives the first matching entry. A user without a receipt yields nullopt, which compares unequal
// to every event id, so a missing receipt cannot pass for a matching one.
std::optional<QString> receiptOf(const QList<ReceiptRecord>& receipts, const QString& userId) {
  for (const ReceiptRecord& r : receipts) {
    if (r.userId == userId) return r.eventId;
  }
  return std::nullopt;
}

// Cycles the account until its stored receipts of the room satisfy matches.
QList<ReceiptRecord> receiptsUntil(NativeAccount& account, const QString& roomId, const std::string& what,
                                   const std::function<bool(const QList<ReceiptRecord>&)>& matches) {
  // The store is read before any sync, so a condition that already holds costs no cycle. Otherwise
  // the callback ignores the sync result and reads the store again after a cycle. It writes into
  // the outer variable, so the list returned is the one that satisfied matches, not a later
  // reading.
  QList<ReceiptRecord> receipts = runTask(bridge::nativeReadReceipts(account.mirror(), roomId));
  if (matches(receipts)) return receipts;
  account.syncUntil(what, [&](const bridge::SyncResult&) {
    receipts = runTask(bridge::nativeReadReceipts(account.mirror(), roomId));
    return matches(receipts);
  });
  return receipts;
}

TEST_F(Exchange, APublicReceiptIsSeenByTheOtherMemberAPrivateOneOnlyByItsOwner) {
  // Bernd writes and Anna reads: her window has to show the message before she marks it, so that
  // the receipt refers to an event her mirror knows.
  const QString first = RoomPair::sendConfirmed(pair().b, pair().roomId, QStringLiteral("Erste Nachricht"));
  RoomPair::windowUntil(pair().a, pair().roomId, "Bernd's message",
                        [&](const bridge::TimelinePage& page) { return findEvent(page, first).has_value(); });
  // The last argument selects the kind of receipt: true sends the public one that Bernd must see,
  // false further down the private one.
  runTask(bridge::nativeSetReadMarker(pair().a.mirror(), pair().roomId, first, true));
  const QList<ReceiptRecord> seen =
      receiptsUntil(pair().b, pair().roomId, "Anna's public receipt",
                    [&](const QList<ReceiptRecord>& r) { return receiptOf(r, pair().a.userId()) == first; });
  // The loop alone would pass on a list without Anna; it is the wait above that demands her entry.
  // Here only its timestamp is checked.
  for (const ReceiptRecord& r : seen) {
    if (r.userId == pair().a.userId()) {
      EXPECT_GT(r.timestamp, 0);
    }
  }
  // Anna's mirror is polled through her own cycles, separately from Bernd's, because the two
  // accounts learn of the receipt by different syncs.
  pair().a.syncUntil("Anna's own receipt", [&](const bridge::SyncResult&) {
    return runTask(bridge::nativeOwnReadReceipt(pair().a.mirror(), pair().roomId)) == std::optional<QString>(first);
  });

  // A private receipt moves Anna's own, but Bernd still sees the public one.
  const QString second = RoomPair::sendConfirmed(pair().b, pair().roomId, QStringLiteral("Zweite Nachricht"));
  RoomPair::windowUntil(pair().a, pair().roomId, "the second message",
                        [&](const bridge::TimelinePage& page) { return findEvent(page, second).has_value(); });
  runTask(bridge::nativeSetReadMarker(pair().a.mirror(), pair().roomId, second, false));
  pair().a.syncUntil("Anna's private receipt", [&](const bridge::SyncResult&) {
    return runTask(bridge::nativeOwnReadReceipt(pair().a.mirror(), pair().roomId)) == std::optional<QString>(second);
  });
  // Anna's full list has to agree with her own receipt: under her id it now names the second
  // message, while Bernd's list must stay at the first.
  EXPECT_EQ(receiptOf(runTask(bridge::nativeReadReceipts(pair().a.mirror(), pair().roomId)), pair().a.userId()),
            std::optional<QString>(second));
  // Bernd's mirror has synced past the private receipt once it shows a later message.
  const QString third = RoomPair::sendConfirmed(pair().a, pair().roomId, QStringLiteral("Dritte Nachricht"));
  // Bernd's list already names the first message, so checking it at once would pass even if the
  // private receipt were still on its way to him. The third message is sent after that receipt,
  // and waiting for it puts the check behind the moment at which a leak would have shown.
  RoomPair::windowUntil(pair().b, pair().roomId, "the third message",
                        [&](const bridge::TimelinePage& page) { return findEvent(page, third).has_value(); });
  EXPECT_EQ(receiptOf(runTask(bridge::nativeReadReceipts(pair().b.mirror(), pair().roomId)), pair().a.userId()),
            std::optional<QString>(first));
}

// Encodes a single-coloured image in memory. QImage leaves its pixels uninitialised, so fill has
// to come before save, and the buffer must be open for writing or save stores nothing in bytes.
QByteArray pngImage(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QColor(30, 120, 200));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

QString sourceOf(const QString& uri) { return q(Json{{"url", s(uri)}}.dump()); }

TEST_F(Exchange, MediaComesWholeOrAsAThumbnail) {
  const QByteArray image = pngImage(640, 480);
  const QString uri = runTask(
      bridge::nativeUpload(pair().a.session(), image, QStringLiteral("bild.png"), QStringLiteral("image/png")), 60000);
  ASSERT_TRUE(uri.startsWith(QStringLiteral("mxc://"))) << s(uri);

  // Anna uploads and Bernd fetches, so the bytes must have passed through the server and cannot
  // come from the uploader's side. The comparison is byte for byte, not by pixels.
  const QByteArray whole = runTask(bridge::nativeFetchMedia(pair().b.mirror(), sourceOf(uri), false, 0, 0), 60000);
  EXPECT_EQ(whole, image);
  const QByteArray thumbnail = runTask(bridge::nativeFetchMedia(pair().b.mirror(), sourceOf(uri), true, 96, 96), 60000);
  const QImage decoded = QImage::fromData(thumbnail);
  ASSERT_FALSE(decoded.isNull()) << "the thumbnail is an image";
  // A server may answer with another size than the one asked for, so the bound is the width of the
  // original and not 96. The requested size itself is checked below on the request target.
  EXPECT_LE(decoded.width(), 640);

  if (FakeHomeserver* fake = TestHomeserver::instance().fake()) {
    const auto targets = fake->requestTargets("GET", "/_matrix/client/v1/media/thumbnail/");
    ASSERT_FALSE(targets.empty());
    EXPECT_NE(targets.back().find("width=96&height=96&method=scale"), std::string::npos) << targets.back();
    // A server that does not know the authenticated path after all serves the older one.
    const int before = fake->requestCount("GET", "/_matrix/media/v3/download/");
    // The refusal applies to the next download on the authenticated path. The fetch must still
    // return the whole image, and exactly one more request on the older path shows that the
    // fallback delivered it, without a second attempt there.
    fake->failNext("/_matrix/client/v1/media/download/", 404,
                   R"({"errcode":"M_UNRECOGNIZED","error":"Unrecognized request"})");
    EXPECT_EQ(runTask(bridge::nativeFetchMedia(pair().b.mirror(), sourceOf(uri), false, 0, 0), 60000), image);
    EXPECT_EQ(fake->requestCount("GET", "/_matrix/media/v3/download/"), before + 1);
  }
}

std::string unpaddedBase64(const unsigned char* data, std::size_t size, bool urlSafe) {
  // EVP_EncodeBlock writes four characters for every three bytes begun, plus a terminating NUL,
  // hence the extra byte. For 32 bytes that is 4 * 11 + 1 = 45; it returns 44, and stripping one
  // '=' leaves 43. For 16 bytes it returns 24, and 22 remain after two '='. The resize drops the
  // NUL, which would otherwise hide the padding from the loop.
  std::string out(4 * ((size + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, int(size));
  out.resize(std::size_t(n));
  while (!out.empty() && out.back() == '=') out.pop_back();
  if (urlSafe) {
    // The URL-safe alphabet differs in two characters only: '+' becomes '-' and '/' becomes '_'.
    // The JSON web key needs this form, while the iv and the hash use the standard alphabet.
    for (char& c : out) c = c == '+' ? '-' : c == '/' ? '_' : c;
  }
  return out;
}

// The test encrypts with OpenSSL itself and describes the file in JSON, so the decryption behind
// nativeFetchMedia is checked against a separate encryption and not against its own counterpart.
TEST_F(Exchange, AnEncryptedFileIsDecryptedAfterItsHashMatched) {
  const QByteArray plain("Vertrauliches Protokoll der Sitzung");
  std::array<unsigned char, 32> key{};
  std::array<unsigned char, 16> iv{};
  RAND_bytes(key.data(), int(key.size()));
  // CTR mode counts upwards from the last byte of the block. Starting that half at zero keeps the
  // count from carrying into the random half.
  RAND_bytes(iv.data(), 8);  // the counter half stays zero
  // CTR works as a stream cipher, so the ciphertext is exactly as long as the plaintext. One
  // update call fills this buffer, and there is no padding for a final call to write.
  QByteArray cipher(plain.size(), '\0');
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int written = 0;
  EVP_EncryptInit_ex(ctx, EVP_aes_256_ctr(), nullptr, key.data(), iv.data());
  EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(cipher.data()), &written,
                    reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size()));
  EVP_CIPHER_CTX_free(ctx);
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  // The digest covers the ciphertext, not the plaintext, so the receiver can compare it before
  // decrypting anything.
  SHA256(reinterpret_cast<const unsigned char*>(cipher.constData()), std::size_t(cipher.size()), digest.data());

  const QString uri = runTask(bridge::nativeUpload(pair().a.session(), cipher, QStringLiteral("protokoll"),
                                                   QStringLiteral("application/octet-stream")),
                              60000);
  // The encodings must not be mixed up: "k" is URL-safe base64, "iv" and "sha256" are standard
  // base64, and all three go without padding.
  Json file = {{"v", "v2"},
               {"url", s(uri)},
               {"key",
                {{"kty", "oct"},
                 {"alg", "A256CTR"},
                 {"ext", true},
                 {"key_ops", Json::array({"encrypt", "decrypt"})},
                 {"k", unpaddedBase64(key.data(), key.size(), true)}}},
               {"iv", unpaddedBase64(iv.data(), iv.size(), false)},
               {"hashes", {{"sha256", unpaddedBase64(digest.data(), digest.size(), false)}}}};
  const QString source = q(Json{{"file", file}}.dump());
  EXPECT_EQ(runTask(bridge::nativeFetchMedia(pair().b.mirror(), source, false, 0, 0), 60000), plain);
  // The server cannot scale what it cannot read: a thumbnail request gets the whole file.
  EXPECT_EQ(runTask(bridge::nativeFetchMedia(pair().b.mirror(), source, true, 96, 96), 60000), plain);

  // Flipping one bit of the digest leaves the uploaded bytes, key and iv as they were. The same
  // fetch that just succeeded can therefore fail only at the hash comparison, which the expected
  // text confirms.
  digest[0] ^= 1;
  file["hashes"]["sha256"] = unpaddedBase64(digest.data(), digest.size(), false);
  EXPECT_TRUE(
      failureText<NativeError>(bridge::nativeFetchMedia(pair().b.mirror(), q(Json{{"file", file}}.dump()), false, 0, 0))
          .contains(QStringLiteral("Prüfsumme")));
}

TEST_F(Exchange, ADeviceMessageArrivesInTheNextCycleOfTheOtherDevice) {
  const Json ping = {{"ring", "!raum"}, {"nummer", 7}};
  runTask(bridge::nativeSendToDevices(pair().a.mirror(), {pair().b.userId()}, QStringLiteral("com.diz.test.ping"),
                                      q(ping.dump())));
  QList<bridge::ToDeviceRecord> received;
  pair().b.syncUntil("Anna's device message", [&](const bridge::SyncResult&) {
    // A fetch hands out a message once, so the results are collected across cycles instead of
    // being replaced. The size check afterwards also catches a message delivered twice in the same
    // fetch.
    received += runTask(bridge::nativeFetchDeviceMessages(pair().b.mirror()));
    return !received.isEmpty();
  });
  ASSERT_EQ(received.size(), 1);
  EXPECT_EQ(received[0].senderId, pair().a.userId());
  EXPECT_EQ(received[0].eventType, QStringLiteral("com.diz.test.ping"));
  // Compares parsed JSON, so a different key order or spacing after transport does not matter.
  EXPECT_EQ(parse(received[0].contentJson), ping);
  EXPECT_TRUE(received[0].encrypted) << "it travelled Olm-encrypted";

  // One device of one user; what was fetched once is not fetched again.
  const Json answer = {{"antwort", "ring"}};
  EXPECT_TRUE(
      runTask(bridge::nativeSendToDevice(pair().a.mirror(), pair().b.userId(), q(pair().b.credentials().deviceId),
                                         QStringLiteral("com.diz.vault.send"), q(answer.dump()))));
  // Without this the ping would still be in the list and the wait below would end after its first
  // cycle, whether or not the answer had come.
  received.clear();
  pair().b.syncUntil("the vault answer", [&](const bridge::SyncResult&) {
    received += runTask(bridge::nativeFetchDeviceMessages(pair().b.mirror()));
    return !received.isEmpty();
  });
  ASSERT_EQ(received.size(), 1);
  EXPECT_EQ(received[0].eventType, QStringLiteral("com.diz.vault.send"));
  EXPECT_EQ(parse(received[0].contentJson), answer);
  // One more cycle before the last fetch, so that an empty result also rules out a message being
  // delivered again by a later sync.
  pair().b.sync();
  EXPECT_TRUE(runTask(bridge::nativeFetchDeviceMessages(pair().b.mirror())).isEmpty());
}

TEST_F(Exchange, TheMemberListIsLoadedOnceThenReadFromTheStore) {
  FakeHomeserver* fake = TestHomeserver::instance().fake();
  // Without the fake server the counter stays at 0, which is why the request checks below are
  // guarded by fake while the checks of the lists run either way.
  const auto memberRequests = [&] { return fake ? fake->requestCount("GET", "/_matrix/client/v3/rooms/") : 0; };
  const int before = memberRequests();
  const QList<bridge::MemberRecord> live = runTask(bridge::nativeMembers(pair().b.mirror(), pair().roomId));
  ASSERT_EQ(live.size(), 2);
  for (const bridge::MemberRecord& m : live) {
    EXPECT_EQ(m.membership, QStringLiteral("join"));
    // The power level is part of the record although it is not part of a membership: Anna has 100,
    // Bernd 0.
    EXPECT_EQ(m.powerLevel, m.userId == pair().a.userId() ? 100 : 0) << s(m.userId);
  }
  if (fake) {
    EXPECT_EQ(memberRequests(), before + 1);
  }

  // The same list from the store, also after the store was opened again.
  const QList<bridge::MemberRecord> stored = runTask(bridge::nativeMembers(pair().b.mirror(), pair().roomId));
  EXPECT_EQ(stored.size(), live.size());
  // Opens the same directory with the same key. The read that follows can then rely only on what
  // was written to disk, not on a list kept in memory by the earlier mirror.
  pair().b.openMirrorIn(pair().b.storeDir(), pair().b.storeKey());
  const QList<bridge::MemberRecord> reopened = runTask(bridge::nativeMembers(pair().b.mirror(), pair().roomId));
  ASSERT_EQ(reopened.size(), live.size());
  for (const bridge::MemberRecord& m : reopened) {
    // The order of the two lists is not compared. Equal sizes, together with a live match for
    // every reopened record, are enough because a user appears once in a member list.
    EXPECT_TRUE(std::any_of(live.begin(), live.end(), [&](const bridge::MemberRecord& l) {
      return l.userId == m.userId && l.membership == m.membership && l.powerLevel == m.powerLevel;
    })) << s(m.userId);
  }
  if (fake) {
    EXPECT_EQ(memberRequests(), before + 1) << "the store held every member";
  }

  // The count always asks the server.
  EXPECT_EQ(runTask(bridge::nativeMemberCount(pair().b.mirror(), pair().roomId)), 2u);
  if (fake) {
    // One request for the first list, none for the two reads from the store and one for the count.
    // That last request is also the newest target, so back() below is the count's.
    EXPECT_EQ(memberRequests(), before + 2);
    const auto targets = fake->requestTargets("GET", "/_matrix/client/v3/rooms/");
    EXPECT_NE(targets.back().find("/members?at="), std::string::npos) << targets.back();
  }
}

TEST_F(Exchange, MalformedInputIsRefusedBeforeAnyRequest) {
  FakeHomeserver* fake = TestHomeserver::instance().fake();
  const bridge::DizSpiegel& m = pair().a.mirror();
  const QString room = pair().roomId;
  const QString event = QStringLiteral("$abc");
  const QString kEmpty = QStringLiteral("{}");
  // One size serves as width and height. With the defaults the whole file is requested, so the
  // source alone can be the reason for a refusal; the thumbnail case passes true and 0 to test the
  // size instead.
  const auto media = [&](const std::string& source, bool thumbnail = false, int size = 0) {
    return bridge::nativeFetchMedia(m, q(source), thumbnail, size, size);
  };
  // The call is stored as a function and not as a running task, so no bridge call starts while the
  // table is being built. text is the part of the message that names the rejected argument.
  struct Case {
    const char* what;
    std::function<QCoro::Task<void>()> call;
    const char* text;
  };
  // The bridge calls return tasks of different result types; this turns them into one type for the
  // table. The result is dropped, but an exception passes through co_await to the caller. The task
  // is taken by value so that it lives in the coroutine's frame as long as it is awaited.
  const auto done = [](auto task) -> QCoro::Task<void> { co_await std::move(task); };
  // A case spoils one argument and keeps the others valid, so the expected text shows which check
  // refused it. Several values come close to valid: "!a b" has the right first character but a
  // space, "#alias:x" is an alias and no room id, and "x/../y" would change the path of a request.
  const std::vector<Case> cases = {
      {"members of no room id", [&] { return done(bridge::nativeMembers(m, QStringLiteral("kein raum"))); }, "Raum-ID"},
      {"member count, empty", [&] { return done(bridge::nativeMemberCount(m, QString())); }, "Raum-ID"},
      {"own receipt", [&] { return done(bridge::nativeOwnReadReceipt(m, QStringLiteral("!a b"))); }, "Raum-ID"},
      {"receipts", [&] { return done(bridge::nativeReadReceipts(m, QStringLiteral("raum"))); }, "Raum-ID"},
      {"marker, bad room", [&] { return done(bridge::nativeSetReadMarker(m, QStringLiteral("x/../y"), event, true)); },
       "Raum-ID"},
      {"marker, bad event", [&] { return done(bridge::nativeSetReadMarker(m, room, QStringLiteral("abc"), true)); },
       "Ereignis-ID"},
      {"preview", [&] { return done(bridge::nativeDecryptedPreview(m, QStringLiteral("#alias:x"))); }, "Raum-ID"},
      {"media, no JSON", [&] { return done(media("mxc://fake.test/abc")); }, "Medienquelle"},
      {"media, no url", [&] { return done(media(R"({"uri":"mxc://fake.test/abc"})")); }, "Medienquelle"},
      {"media, http", [&] { return done(media(R"({"url":"https://fake.test/abc"})")); }, "keine mxc-Adresse"},
      {"media, path in id", [&] { return done(media(R"({"url":"mxc://fake.test/../../_matrix/x"})")); },
       "Medienkennung"},
      {"media, query in id", [&] { return done(media(R"({"url":"mxc://fake.test/abc?x=1"})")); }, "Medienkennung"},
      {"media, bad server", [&] { return done(media(R"({"url":"mxc://fake test/abc"})")); }, "Servername"},
      {"media, encrypted without url", [&] { return done(media(R"({"file":{"iv":"x"}})")); }, "url"},
      {"thumbnail without size", [&] { return done(media(R"({"url":"mxc://fake.test/abc"})", true, 0)); },
       "Breite und Höhe"},
      {"to devices, bad user",
       [&] { return done(bridge::nativeSendToDevices(m, {QStringLiteral("bernd")}, QStringLiteral("t"), kEmpty)); },
       "Benutzer-ID"},
      {"to devices, nobody", [&] { return done(bridge::nativeSendToDevices(m, {}, QStringLiteral("t"), kEmpty)); },
       "Empfänger"},
      {"to devices, no type",
       [&] { return done(bridge::nativeSendToDevices(m, {pair().b.userId()}, QString(), kEmpty)); }, "Nachrichtentyp"},
      {"to devices, content no object",
       [&] {
         // Valid JSON, but an array: parsing alone is not enough, the content has to be an object.
         return done(bridge::nativeSendToDevices(m, {pair().b.userId()}, QStringLiteral("t"), QStringLiteral("[1]")));
       },
       "JSON-Objekt"},
      {"to device, every device",
       [&] {
         // In Matrix "*" addresses all devices of a user. The call for a single device must refuse
         // it, or a message such as this vault answer would reach every one of them.
         return done(bridge::nativeSendToDevice(m, pair().b.userId(), QStringLiteral("*"),
                                                QStringLiteral("com.diz.vault.send"), kEmpty));
       },
       "Geräte-ID"},
      {"to device, bad user",
       [&] {
         // The user id begins correctly with "@" but lacks the ":server" part, unlike "bernd"
         // above, which lacks both.
         return done(bridge::nativeSendToDevice(m, QStringLiteral("@bernd"), QStringLiteral("GERAET"),
                                                QStringLiteral("com.diz.vault.send"), kEmpty));
       },
       "Benutzer-ID"},
  };
  // Taken after the fixture has set up the room, so the requests made for that do not count.
  const int before = fake ? fake->requestCount("", "/_matrix/") : 0;
  for (const Case& c : cases) {
    const QString text = failureText<NativeError>(c.call());
    // EXPECT lets the remaining cases run after a failure, and what names the case. The request
    // count below is compared once for the whole table, so a difference there does not tell which
    // case caused it.
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.text))) << c.what << ": " << s(text);
  }
  if (fake) {
    EXPECT_EQ(fake->requestCount("", "/_matrix/"), before) << "a refused call sent a request";
  }
}

TEST_F(Exchange, ThePreviewIsTheRoomsSummaryWithItsLastMessage) {
  const QString message = RoomPair::sendConfirmed(pair().a, pair().roomId, QStringLiteral("Vorschau bitte"));
  // The preview is read from Bernd's mirror, so the message has to arrive there before it can be
  // the last one.
  RoomPair::windowUntil(pair().b, pair().roomId, "the message",
                        [&](const bridge::TimelinePage& page) { return findEvent(page, message).has_value(); });
  const auto preview = runTask(bridge::nativeDecryptedPreview(pair().b.mirror(), pair().roomId));
  ASSERT_TRUE(preview.has_value());
  EXPECT_EQ(preview->roomId, pair().roomId);
  ASSERT_TRUE(preview->lastMessage.has_value());
  EXPECT_EQ(preview->lastMessage->eventId, message);
  EXPECT_EQ(preview->lastMessage->body, QStringLiteral("Vorschau bitte"));
  EXPECT_FALSE(preview->lastMessage->undecryptable);
  // A well-formed id of an unknown room gives an empty result, not an error; a malformed id is
  // refused, as the "preview" case above expects.
  EXPECT_FALSE(
      runTask(bridge::nativeDecryptedPreview(pair().b.mirror(), QStringLiteral("!unbekannt:fake.test"))).has_value());
  EXPECT_TRUE(runTask(bridge::nativeRoomsWithGaps(pair().b.mirror())).isEmpty()) << "no limited sync came";
}

TEST_F(Exchange, ALimitedSyncLeavesAGapUntilPagingBackClosesIt) {
  const QString seen = RoomPair::sendConfirmed(pair().a, pair().roomId, QStringLiteral("Vor der Lücke"));
  RoomPair::windowUntil(pair().b, pair().roomId, "the message before the gap",
                        [&](const bridge::TimelinePage& page) { return findEvent(page, seen).has_value(); });
  // Shows that the room starts without a gap, so the one found later must come from the messages
  // sent in between.
  EXPECT_TRUE(runTask(bridge::nativeRoomsWithGaps(pair().b.mirror())).isEmpty());

  // More than a sync's timeline holds while Bernd's mirror does not sync.
  for (int i = 0; i < 30; ++i) {
    const Json content = {{"msgtype", "m.text"}, {"body", "Während der Lücke " + std::to_string(i)}};
    // Each send is awaited before the next, so the 30 messages are sent in order. Bernd must not
    // sync during the loop: he would pick them up in small portions and no gap would form.
    runTask(
        bridge::nativeSendEvent(pair().a.mirror(), pair().roomId, QStringLiteral("m.room.message"), q(content.dump())));
  }
  const QString last = RoomPair::sendConfirmed(pair().a, pair().roomId, QStringLiteral("Nach der Lücke"));
  RoomPair::windowUntil(pair().b, pair().roomId, "the message after the gap",
                        [&](const bridge::TimelinePage& page) { return findEvent(page, last).has_value(); });
  // Seeing the newest message does not close the gap: the room must still be listed, and listed
  // once.
  EXPECT_EQ(runTask(bridge::nativeRoomsWithGaps(pair().b.mirror())), QList<QString>{pair().roomId});

  // Paging back brings the message before the gap again: the gap is closed.
  bool found = false;
  // Ten rounds of 30 ask for up to 300 events, well above the 31 messages sent after the one being
  // sought, and the limit keeps a failure from looping forever. found is set before hasOlder is
  // examined, so a hit on the very last page still counts.
  for (int round = 0; round < 10 && !found; ++round) {
    const bridge::TimelinePage page = runTask(bridge::nativeLoadOlder(pair().b.mirror(), pair().roomId, 30));
    found = findEvent(page, seen).has_value();
    if (!page.hasOlder) break;
  }
  EXPECT_TRUE(found);
  // Finding the old message is not enough: the stored gap record must be gone as well.
  EXPECT_TRUE(runTask(bridge::nativeRoomsWithGaps(pair().b.mirror())).isEmpty());
}

}  // namespace
}  // namespace diz::testing
