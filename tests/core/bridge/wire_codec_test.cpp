// Golden bytes of every wire type and the decoder's answers to malformed input.

#include "bridge/call_handler.h"
#include "bridge/native_errors.h"
#include "bridge/records.h"
#include "failure_text.h"
#include "wire_test_util.h"

#include <gtest/gtest.h>

using namespace diz::bridge;
using namespace diz::bridge::testing;

namespace {

// Numbers are little-endian at a fixed width, so -2 as a 32-bit value becomes fe ff ff ff. Texts
// and byte arrays start with a 32-bit count. If one of these expectations changes, the wire format
// has changed, and the other side of the bridge must change with it.
TEST(WireCodec, ScalarsAndTextsHaveTheirGoldenBytes) {
  EXPECT_EQ(encodeAll(true, false), hex("0100"));
  EXPECT_EQ(encodeAll(std::int32_t(-2)), hex("feffffff"));
  EXPECT_EQ(encodeAll(std::uint32_t(0xfffffffe)), hex("feffffff"));
  EXPECT_EQ(encodeAll(std::int16_t(30)), hex("1e00"));
  EXPECT_EQ(encodeAll(std::int64_t(-1)), hex("ffffffffffffffff"));
  EXPECT_EQ(encodeAll(std::uint64_t(0x0102030405060708)), hex("0807060504030201"));
  // A null QString is written as an empty text; the wire has no separate form for null.
  EXPECT_EQ(encodeAll(QString()), hex("00000000"));
  // The count is in UTF-8 bytes, not characters: the single letter takes two bytes, c3 a4, so the
  // count is 2.
  EXPECT_EQ(encodeAll(QStringLiteral("ä")), hex("02000000c3a4"));
  // The explicit length 2 is needed because the data starts with a zero byte, at which a plain C
  // string would end.
  EXPECT_EQ(encodeAll(QByteArray("\x00\xff", 2)), hex("0200000000ff"));
  EXPECT_EQ(encodeAll(Opt<Text>()), hex("00"));
  // An optional starts with a presence byte. An absent one is just 00, while a present empty text
  // is 01 followed by the count 0, so the two stay distinct.
  EXPECT_EQ(encodeAll(Opt<Text>(QString())), hex("0100000000"));
  EXPECT_EQ(encodeAll(Opt<I32>(7)), hex("0107000000"));
  EXPECT_EQ(encodeAll(List<Text>()), hex("00000000"));
  // Count 2, then length 1 with 61, then length 2 with 62 63. Elements follow one another without
  // padding.
  EXPECT_EQ(encodeAll(List<Text>{QStringLiteral("a"), QStringLiteral("bc")}), hex("02000000010000006102000000"
                                                                                  "6263"));
  // Enumerations travel as a 32-bit index. Reordering the enumerators would change these bytes.
  EXPECT_EQ(encodeAll(DizSendezustand::gescheitert), hex("02000000"));
}

// The same bytes must give different values depending on the requested type: ff ff ff ff is
// 4294967295 as U32 and -1 as I32.
TEST(WireCodec, DecodingReadsUnsignedWithoutSignExtensionAndAnyNonZeroAsTrue) {
  EXPECT_EQ(decodeOne<U32>(hex("ffffffff")), 0xffffffffu);
  EXPECT_EQ(decodeOne<U64>(hex("ffffffffffffffff")), UINT64_MAX);
  EXPECT_EQ(decodeOne<I32>(hex("ffffffff")), -1);
  // The encoder writes 01 for true, but the decoder also accepts other non-zero bytes such as 02.
  EXPECT_TRUE(decodeOne<Bool>(hex("02")));
  EXPECT_FALSE(decodeOne<Bool>(hex("00")));
  EXPECT_EQ(decodeOne<Text>(hex("02000000c3a4")), QStringLiteral("ä"));
  EXPECT_FALSE(decodeOne<Opt<Text>>(hex("00")).has_value());
  // The outer optional must be present although the text in it is empty; losing the presence byte
  // would turn this into nullopt.
  EXPECT_EQ(decodeOne<Opt<Text>>(hex("0100000000")), std::optional<QString>(QString()));
  EXPECT_EQ(decodeOne<DizSicherungsStand>(hex("03000000")), DizSicherungsStand::unvollstaendig);
}

// A record has no field names, tags or total length on the wire. Its meaning rests on the field
// order alone, so swapping two texts in the struct would still decode, but into the wrong fields.
TEST(WireCodec, RecordsAreTheirFieldsInOrder) {
  StateEventRecord e{QStringLiteral("com.diz.x"), QString(), QStringLiteral("{}"), QStringLiteral("@a:b"), 5};
  EXPECT_EQ(encodeAll(e), hex("09000000636f6d2e64697a2e78"  // type
                              "00000000"                    // state key
                              "020000007b7d"                // content
                              "0400000040613a62"            // sender
                              "0500000000000000"));         // time stamp
  EXPECT_EQ(decodeOne<StateEventRecord>(encodeAll(e)), e);

  // An optional record is the presence byte and then the record's own bytes: 10 is 0a and 20 is
  // 14, both as 64-bit numbers.
  UploadProgress p{10, 20};
  EXPECT_EQ(encodeAll(Opt<UploadProgress>(p)), hex("01"
                                                   "0a00000000000000"
                                                   "1400000000000000"));
}

// Fills lists, records inside lists, optionals and a record inside an optional, then checks chosen
// fields and finally the bytes as a whole. Fields not compared one by one are covered by encoding
// the decoded record again.
TEST(WireCodec, RecordsRoundTripThroughEveryNestedType) {
  SyncResult s;
  s.nextBatch = QStringLiteral("s42");
  s.roomListComplete = true;
  RoomSummary room;
  room.roomId = QStringLiteral("!r:x");
  room.displayName = QStringLiteral("Raum ü");
  room.topic = QStringLiteral("Thema");
  room.membership = QStringLiteral("knock");
  // Negative here and the largest unsigned value in the next field, so that a mixed-up signedness
  // or a narrower integer type would show.
  room.powerLevel = -5;
  room.notificationCount = UINT64_MAX;
  room.parentSpaceIds = {QStringLiteral("!s:x")};
  room.lastMessage = LastMessageSummary{QStringLiteral("$e"),
                                        -1,
                                        QStringLiteral("@u:x"),
                                        QString(),
                                        QStringLiteral("m.text"),
                                        true,
                                        QStringLiteral("hi"),
                                        QStringLiteral("m.room.message"),
                                        false};
  s.roomSummaries = {room};
  s.stateBatches = {RoomStateBatch{QStringLiteral("!r:x"), {StateEventRecord{}}}};
  s.presence = {PresenceRecord{QStringLiteral("@u:x"), QStringLiteral("online"), 12, std::nullopt}};
  s.answeredKeyRequests = 3;
  s.changedStateTypes = {StateTypeChange{QStringLiteral("!r:x"), {QStringLiteral("com.diz.a")}}};

  const QByteArray bytes = encodeAll(s);
  const auto back = decodeOne<SyncResult>(bytes);
  EXPECT_EQ(back.nextBatch, s.nextBatch);
  // Asserted, not just expected, because the following lines index into the list.
  ASSERT_EQ(back.roomSummaries.size(), 1);
  EXPECT_EQ(back.roomSummaries[0].displayName, room.displayName);
  EXPECT_EQ(back.roomSummaries[0].notificationCount, UINT64_MAX);
  EXPECT_EQ(back.roomSummaries[0].lastMessage->timestamp, -1);
  // The sender name was null before encoding and comes back as an empty text; QString compares the
  // two as equal.
  EXPECT_EQ(back.roomSummaries[0].lastMessage->senderName, QString());
  EXPECT_EQ(back.presence[0].lastActiveTs, std::optional<std::int64_t>(12));
  EXPECT_EQ(back.changedStateTypes[0].types, QStringList{QStringLiteral("com.diz.a")});
  // Re-encoding what was decoded gives the same bytes.
  EXPECT_EQ(encodeAll(back), bytes);
}

// Comparing records with lists looks at whether they share the same list, not at the elements. Two
// decodings of the same bytes build separate lists and are therefore unequal, while a copy shares
// its lists with the source and is equal. Code that uses this equality to detect changes sees a
// newly decoded record as changed even if its content is the same.
TEST(WireCodec, RecordEqualityComparesListsByIdentity) {
  SyncResult s;
  s.timelineRooms = {QStringLiteral("!a:x")};
  const QByteArray bytes = encodeAll(s);
  const auto first = decodeOne<SyncResult>(bytes);
  const auto second = decodeOne<SyncResult>(bytes);
  EXPECT_FALSE(first == second);
  const SyncResult copy = first;  // NOLINT(performance-unnecessary-copy-initialization): compared
  EXPECT_TRUE(copy == first);
  // Records without lists compare by value.
  EXPECT_EQ(decodeOne<ReceiptRecord>(encodeAll(ReceiptRecord{QStringLiteral("@u:x"), QStringLiteral("$e"), 1})),
            (ReceiptRecord{QStringLiteral("@u:x"), QStringLiteral("$e"), 1}));
}

// One malformed input. The bytes are hex text, and the function fixes the type to decode, since a
// template argument cannot be chosen from a table at run time.
struct MalformedCase {
  const char* name;
  const char* bytes;
  std::function<void(const QByteArray&)> decode;
};

// Has no state of its own; it only carries the parameter, so that a failing input shows up as a
// test of its own.
class WireCodecMalformed : public ::testing::TestWithParam<MalformedCase> {};

// The decoder must answer with DecodeError and no other exception type. decodeOne throws the same
// type itself when bytes are left over after the value.
TEST_P(WireCodecMalformed, FailsWithDecodeError) {
  const MalformedCase& c = GetParam();
  EXPECT_THROW(c.decode(hex(c.bytes)), diz::wire::DecodeError) << c.name;
}

// The length rows claim more than the frame holds: 05 00 00 00 promises five bytes and three
// follow, and ff ff ff 7f promises 2147483647 elements. The UTF-8 rows have a correct length but
// forbidden content: c0 80 is a two-byte form of U+0000, ed a0 80 is U+D800 and f4 90 80 80 is
// U+110000. The handle row runs with the null context that decodeOne passes by default.
INSTANTIATE_TEST_SUITE_P(
    Cases, WireCodecMalformed,
    ::testing::Values(
        MalformedCase{"truncated integer", "0100", [](const QByteArray& b) { decodeOne<I32>(b); }},
        MalformedCase{"empty bool", "", [](const QByteArray& b) { decodeOne<Bool>(b); }},
        MalformedCase{"text longer than the frame", "05000000616263", [](const QByteArray& b) { decodeOne<Text>(b); }},
        MalformedCase{"negative text length", "ffffffff", [](const QByteArray& b) { decodeOne<Text>(b); }},
        MalformedCase{"oversize list count", "ffffff7f00", [](const QByteArray& b) { decodeOne<List<Text>>(b); }},
        MalformedCase{"negative byte list", "feffffff", [](const QByteArray& b) { decodeOne<Bytes>(b); }},
        MalformedCase{"overlong UTF-8", "02000000c080", [](const QByteArray& b) { decodeOne<Text>(b); }},
        MalformedCase{"UTF-16 surrogate in UTF-8", "03000000eda080", [](const QByteArray& b) { decodeOne<Text>(b); }},
        MalformedCase{"beyond U+10FFFF", "04000000f4908080", [](const QByteArray& b) { decodeOne<Text>(b); }},
        MalformedCase{"cut multibyte sequence", "01000000c3", [](const QByteArray& b) { decodeOne<Text>(b); }},
        MalformedCase{"stray continuation byte", "0100000080", [](const QByteArray& b) { decodeOne<Text>(b); }},
        MalformedCase{"enum index past the end", "03000000",
                      [](const QByteArray& b) { decodeOne<DizSendezustand>(b); }},
        MalformedCase{"negative enum index", "ffffffff", [](const QByteArray& b) { decodeOne<DizSicherungsStand>(b); }},
        MalformedCase{"truncated record", "0100000061", [](const QByteArray& b) { decodeOne<StateKeyContent>(b); }},
        MalformedCase{"handle without started bridge", "01000000000000000800000000",
                      [](const QByteArray& b) { decodeOne<DizSession>(b); }}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name, so "negative
      // enum index" becomes "negative_enum_index". The names must stay unique after this
      // replacement, too.
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(WireCodec, ValidUtf8OfEveryLengthIsAccepted) {
  // Covers the four UTF-8 lengths: "a" takes one byte, U+00E4 two, U+20AC three and U+1F600 four.
  // The last one is a surrogate pair in the QString and must come back as such.
  const QString mixed = QStringLiteral("a\u00e4\u20ac\U0001F600 ok");
  EXPECT_EQ(decodeOne<Text>(encodeAll(mixed)), mixed);
  // 1000 is e8 03 00 00 on the wire, so this text also needs more than the lowest byte of the
  // count.
  const QString longAscii(1000, QLatin1Char('x'));
  EXPECT_EQ(decodeOne<Text>(encodeAll(longAscii)), longAscii);
}

// Reply frames as the call handler decodes them, per action code.
class ReplyFrames : public ::testing::Test {
 protected:
  // Both constructor arguments are null, because these tests only decode frames and make no call.
  CallHandler handler{nullptr, nullptr};
  // Decodes a frame as the reply to an operation named "testOp", the name that the malformed-reply
  // messages are checked for. The first byte of the frame is the action code; the rest depends on
  // it.
  template <class R>
  ResultOf<R> decode(const QByteArray& frame, diz::iface::Errors errors = diz::iface::Errors::NativeErr) {
    return handler.decode<R>("testOp", errors, reinterpret_cast<const std::uint8_t*>(frame.constData()),
                             std::size_t(frame.size()));
  }
};

// Action code 00 is followed by the encoded result. Unit has no bytes, so its whole frame is that
// one code.
TEST_F(ReplyFrames, SuccessDecodesTheResult) {
  EXPECT_EQ(decode<Text>(hex("00") + encodeAll(QStringLiteral("$ev"))), QStringLiteral("$ev"));
  EXPECT_NO_THROW(decode<Unit>(hex("00")));
  // The first 00 is the success code and the second the presence byte of an absent optional.
  EXPECT_EQ(decode<Opt<Text>>(hex("0000")), std::nullopt);
}

// Repeated short texts in one frame come back as the same QString storage, which saves memory when
// identifiers repeat. isSharedWith checks the storage, not the content, so the long texts are
// equal and yet not shared.
TEST_F(ReplyFrames, EqualShortTextsOfOneFrameShareTheirStorage) {
  const QString longText(100, QLatin1Char('x'));
  const List<Text> sent{QStringLiteral("com.diz.a"),
                        QStringLiteral("com.diz.b"),
                        QStringLiteral("com.diz.a"),
                        longText,
                        longText,
                        QString()};
  const List<Text> got = decode<List<Text>>(hex("00") + encodeAll(sent));
  // Checks content and size before the indexed accesses below; sharing must not change what is
  // decoded.
  ASSERT_EQ(got, sent);
  EXPECT_TRUE(got[0].isSharedWith(got[2]));
  EXPECT_FALSE(got[0].isSharedWith(got[1]));
  EXPECT_FALSE(got[3].isSharedWith(got[4])) << "long texts are decoded on their own";
}

// Action code 01 carries an encoded text when the operation declares native errors. The
// exception's text is exactly that text, with no operation name in front, so its markers can still
// be read from it.
TEST_F(ReplyFrames, ErrorWithDecoderIsNativeErrorCarryingTheTextUnchanged) {
  const QString text = QStringLiteral("M_FORBIDDEN: the server returned an error");
  const QString got = diz::testing::failureText<NativeError>([&] { decode<Text>(hex("01") + encodeAll(text)); });
  EXPECT_EQ(got, text);
}

// With NoErr there is no agreed format for the payload, so the frame is shown as hex instead of
// being decoded: code 01, count 01 00 00 00 and 78 for "x".
TEST_F(ReplyFrames, ErrorWithoutDecoderIsABridgeFailureShowingTheRawBytes) {
  const QString got = diz::testing::failureText<BridgeFailure>(
      [&] { decode<Opt<Text>>(hex("01") + encodeAll(QStringLiteral("x")), diz::iface::Errors::NoErr); });
  EXPECT_TRUE(got.contains(QStringLiteral("no error decoder"))) << got.toStdString();
  EXPECT_TRUE(got.contains(QStringLiteral("01 01 00 00 00 78"))) << got.toStdString();
}

// Code 02 reports a closed stream and 03 a panic with its text. A code the handler does not know,
// here 05, must fail the call and name the number instead of passing as a result.
TEST_F(ReplyFrames, OtherActionCodes) {
  EXPECT_TRUE(diz::testing::failureText<BridgeFailure>([&] {
                decode<Unit>(hex("02"));
              }).contains(QStringLiteral("closed the stream")));
  EXPECT_EQ(
      diz::testing::failureText<NativePanic>([&] { decode<Unit>(hex("03") + encodeAll(QStringLiteral("boom"))); }),
      QStringLiteral("NativePanic: boom"));
  EXPECT_TRUE(diz::testing::failureText<BridgeFailure>([&] {
                decode<Unit>(hex("05"));
              }).contains(QStringLiteral("unknown action code 5")));
}

// Decoding errors must reach the caller as a BridgeFailure that names the operation, not as a bare
// DecodeError. The empty frame lacks even the action code, c3 28 is invalid UTF-8 under a correct
// length, and the last frame is a complete empty text with one byte too many.
TEST_F(ReplyFrames, MalformedPayloadsFailTheCallWithABridgeFailure) {
  // "000300": the success code 00 and a cut text length.
  for (const char* frame : {"", "00", "000100", "0002000000c328", "000300", "000000000000"}) {
    const QString got = diz::testing::failureText<BridgeFailure>([&] { decode<Text>(hex(frame)); });
    EXPECT_TRUE(got.startsWith(QStringLiteral("testOp: malformed reply"))) << frame << ": " << got.toStdString();
  }
  // An out-of-range enumeration in a success payload, and a text error payload that is cut.
  diz::testing::failureText<BridgeFailure>([&] { decode<DizSicherungsStand>(hex("0004000000")); });
  diz::testing::failureText<BridgeFailure>([&] { decode<Unit>(hex("01050000")); });
  // A panic whose own text has the length -1 is reported as a BridgeFailure too, not as a
  // NativePanic with a made-up text.
  diz::testing::failureText<BridgeFailure>([&] { decode<Unit>(hex("03ffffffff")); });
}

}  // namespace
