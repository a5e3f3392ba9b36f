// The scriptable double through its C ABI and its scripting entry points.
#include "client_codec.h"
#include "loaded_native.h"
#include "native_double.h"
#include "reply_collector.h"

#include <gtest/gtest.h>

#include <thread>

namespace diz::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testclient::encode;
using testclient::operationRows;
using testclient::textFrame;

// Drives the double library from two sides: LoadedNative calls it as a client would, while this
// type reaches its scripting functions by symbol name. A test queues reply frames for an operation
// id, dispatches calls with a fresh port each, and picks up the answers from ReplyCollector by
// port. The fixture's tests share one loaded library, so its SetUp resets scripts, recorded calls,
// held replies and the content hash before each of them. The last test loads a separate build of
// the library and works without the fixture.
struct DoubleApi : NativeDoubleApi {
  explicit DoubleApi(const LoadedNative& lib)
      : NativeDoubleApi([&lib](const char* name) { return lib.symbol(name); }) {}

  void script(int id, const Bytes& frame, int delayMs = 0) const {
    scriptRaw(id, frame.data(), static_cast<std::int32_t>(frame.size()), delayMs);
  }
  // Asks twice: with no buffer to learn the length, then to fill a buffer of that size. The index
  // must belong to a recorded call, since the length is -1 otherwise and would turn into a huge
  // size.
  Bytes recordedArgs(int index) const {
    Bytes out(static_cast<std::size_t>(callArgsRaw(index, nullptr, 0)));
    callArgsRaw(index, out.data(), static_cast<std::int32_t>(out.size()));
    return out;
  }
};

// Loads the library on first use and keeps it for the whole process; the object is never deleted.
// It is started only if loading worked, and SetUp reports the failure otherwise.
LoadedNative& doubleLibrary() {
  static LoadedNative* lib = [] {
    auto* l = new LoadedNative(DIZ_DOUBLE_LIB_PATH);
    if (l->isLoaded()) l->start();
    return l;
  }();
  return *lib;
}

class DoubleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both checks must come before the reset, which calls into the library. A fatal failure here
    // makes GoogleTest skip the test body.
    ASSERT_TRUE(lib().isLoaded()) << lib().error();
    ASSERT_TRUE(api().complete());
    api().reset();
  }
  static LoadedNative& lib() { return doubleLibrary(); }
  static const DoubleApi& api() {
    static const DoubleApi a(doubleLibrary());
    return a;
  }
  // Returns at once with the port, without waiting for the reply. The new port for each call is
  // what lets a test match replies to calls.
  static std::int64_t send(int id, const Bytes& args = {}) {
    const std::int64_t port = ReplyCollector::newPort();
    lib().dispatchAsync(id, port, args);
    return port;
  }
  // Waits for the port and returns its first frame. A timeout also gives an empty frame, so a test
  // that expects an empty reply has to call waitFor itself.
  static Bytes replyTo(std::int64_t port) {
    if (!ReplyCollector::instance().waitFor(port)) return {};
    return ReplyCollector::instance().repliesTo(port).front().frame;
  }
};

TEST_F(DoubleTest, ScriptedFramesComeBackByteExact) {
  // Well-formed frames stand beside ones that no client could decode; the double has to hand on
  // the bytes without parsing them.
  const Bytes frames[] = {
      Bytes{DIZ_ACTION_SUCCESS},
      [] {
        Bytes f{DIZ_ACTION_SUCCESS};
        const auto body = encode(std::string("$event:example.org"));
        f.insert(f.end(), body.begin(), body.end());
        return f;
      }(),
      textFrame(DIZ_ACTION_ERROR, "M_FORBIDDEN: nein"),
      Bytes{DIZ_ACTION_CLOSE_STREAM},
      textFrame(DIZ_ACTION_PANIC, "index out of bounds"),
      Bytes{0x05},
      Bytes{0x00, 0x02, 0x00, 0x00, 0x00, 0xc3, 0x28},
      Bytes{0x01, 0xff, 0xff},
  };
  for (const Bytes& frame : frames) {
    // Queued and used up within one pass, so each call meets exactly the frame of its own turn.
    api().script(74, frame);
    EXPECT_EQ(replyTo(send(74, encode(std::uint64_t{0}, std::string("!r"), std::string("t"), std::string("{}")))),
              frame);
  }
}

TEST_F(DoubleTest, EmptyScriptedFrameIsPostedEmpty) {
  api().script(74, Bytes{});
  const std::int64_t port = send(74);
  ASSERT_TRUE(ReplyCollector::instance().waitFor(port));
  EXPECT_TRUE(ReplyCollector::instance().repliesTo(port).front().frame.empty());
}

TEST_F(DoubleTest, ScriptsAreFifoPerOperation) {
  const Bytes a = textFrame(DIZ_ACTION_ERROR, "a"), b = textFrame(DIZ_ACTION_ERROR, "b"),
              c = textFrame(DIZ_ACTION_ERROR, "c"), d = textFrame(DIZ_ACTION_ERROR, "d");
  api().script(24, a);
  api().script(25, d);
  api().script(24, b);
  api().script(24, c);
  // Operation 24 has a, b and c queued and 25 has d, so the calls get a, d, b, c. The fourth call
  // to 24 finds its queue empty and gets the error that names the operation.
  const std::int64_t p1 = send(24), p2 = send(25), p3 = send(24), p4 = send(24), p5 = send(24);
  EXPECT_EQ(replyTo(p1), a);
  EXPECT_EQ(replyTo(p2), d);
  EXPECT_EQ(replyTo(p3), b);
  EXPECT_EQ(replyTo(p4), c);
  EXPECT_EQ(replyTo(p5), textFrame(DIZ_ACTION_ERROR, "double: keine Antwort für Operation 24"));
  // The reply is delivered on a thread other than the one that made the call.
  EXPECT_NE(ReplyCollector::instance().repliesTo(p1).front().thread, std::this_thread::get_id());
}

TEST_F(DoubleTest, DelayedReplyArrivesAfterAnImmediateOne) {
  // The first call takes the slow frame and the second the fast one. The 400 ms must delay only
  // their own reply, so the later call is answered first.
  api().script(74, textFrame(DIZ_ACTION_ERROR, "slow"), 400);
  api().script(74, textFrame(DIZ_ACTION_ERROR, "fast"), 0);
  const std::int64_t slow = send(74), fast = send(74);
  ASSERT_TRUE(ReplyCollector::instance().waitForAll({slow, fast}));
  EXPECT_EQ(ReplyCollector::instance().arrivalOrder({slow, fast}), (std::vector<std::int64_t>{fast, slow}));
  EXPECT_EQ(replyTo(slow), textFrame(DIZ_ACTION_ERROR, "slow"));
}

TEST_F(DoubleTest, HeldRepliesAreReleasedInAnyOrder) {
  api().setHold(1);
  std::vector<std::int64_t> ports;
  for (const char* name : {"first", "second", "third"}) {
    api().script(74, textFrame(DIZ_ACTION_ERROR, name));
    ports.push_back(send(74));
  }
  EXPECT_EQ(api().heldCount(), 3);
  for (std::int64_t port : ports) EXPECT_TRUE(ReplyCollector::instance().repliesTo(port).empty());
  // Three replies are held, so the valid indexes are 0 to 2.
  EXPECT_EQ(api().release(3), -1);
  // The index is into the list as it is now.
  EXPECT_EQ(api().release(2), 0);
  // With "third" gone the list is "first", "second", so index 1 is "second" and index 0 then
  // "first". The replies therefore arrive in the reverse of the order they were sent.
  EXPECT_EQ(api().release(1), 0);
  EXPECT_EQ(api().release(0), 0);
  EXPECT_EQ(api().heldCount(), 0);
  EXPECT_EQ(api().release(0), -1);
  ASSERT_TRUE(ReplyCollector::instance().waitForAll(ports));
  EXPECT_EQ(ReplyCollector::instance().arrivalOrder(ports), (std::vector<std::int64_t>{ports[2], ports[1], ports[0]}));
  EXPECT_EQ(replyTo(ports[0]), textFrame(DIZ_ACTION_ERROR, "first"));
  EXPECT_EQ(replyTo(ports[2]), textFrame(DIZ_ACTION_ERROR, "third"));
}

TEST_F(DoubleTest, RecordsEveryCallWithItsExactBytes) {
  const Bytes asyncArgs = encode(std::uint64_t{0}, std::string("!raum:example.org"), true);
  const Bytes syncArgs = encode(std::uint64_t{0}, std::string("upload-7"));
  std::uint8_t* buffer = lib().buffer(asyncArgs, 256);
  // Passes a capacity of 256 apart from the shorter argument length, so the test can tell that the
  // double records both and keeps just the used bytes as arguments.
  lib().dispatchAsyncRaw(92, ReplyCollector::newPort(), buffer, 256, static_cast<std::int32_t>(asyncArgs.size()));
  lib().dispatchSync(94, syncArgs);
  // An id with no script and no known operation is recorded like the others.
  lib().dispatchAsync(4242, ReplyCollector::newPort(), Bytes{9, 9});

  ASSERT_EQ(api().callCount(), 3);
  EXPECT_EQ(api().callFunction(0), 92);
  EXPECT_EQ(api().recordedArgs(0), asyncArgs);
  EXPECT_EQ(api().callBufferCapacity(0), 256);
  EXPECT_EQ(api().callFunction(1), 94);
  EXPECT_EQ(api().recordedArgs(1), syncArgs);
  EXPECT_EQ(api().callFunction(2), 4242);
  EXPECT_EQ(api().recordedArgs(2), (Bytes{9, 9}));
  // A short output buffer gets the first bytes; the full length is still returned.
  std::uint8_t first[4] = {};
  EXPECT_EQ(api().callArgsRaw(0, first, 4), static_cast<std::int32_t>(asyncArgs.size()));
  EXPECT_EQ(Bytes(first, first + 4), Bytes(asyncArgs.begin(), asyncArgs.begin() + 4));
  // Three calls are recorded, so index 3 is past the end and both queries answer -1.
  EXPECT_EQ(api().callFunction(3), -1);
  EXPECT_EQ(api().callArgsRaw(3, nullptr, 0), -1);
}

TEST_F(DoubleTest, SyncCallsAnswerFromTheScriptQueue) {
  const Bytes progress{0x00, 0x01, 5, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0};
  api().script(94, progress, 5000);
  api().script(103, textFrame(DIZ_ACTION_SUCCESS, "x"));
  // Taken before the three synchronous calls, each of which hands out one reply that must be freed
  // exactly once, the error reply included.
  const int freesBefore = api().replyFreeCount();
  EXPECT_EQ(lib().dispatchSync(94, encode(std::uint64_t{0}, std::string("u"))), progress);
  EXPECT_EQ(lib().dispatchSync(103, encode(std::uint64_t{0})), textFrame(DIZ_ACTION_SUCCESS, "x"));
  EXPECT_EQ(lib().dispatchSync(94, encode(std::uint64_t{0}, std::string("u"))),
            textFrame(DIZ_ACTION_ERROR, "double: keine Antwort für Operation 94"));
  EXPECT_EQ(api().replyFreeCount(), freesBefore + 3);
}

TEST_F(DoubleTest, ContentHashCanBeSetAndIsReset) {
  EXPECT_EQ(lib().contentHash(), iface::kContentHash);
  api().setContentHash(42);
  EXPECT_EQ(lib().contentHash(), 42);
  api().script(24, Bytes{0});
  api().setHold(1);
  send(24);
  // Makes sure there is a call and a held reply to clear; otherwise the zeros after the reset
  // would prove nothing.
  ASSERT_EQ(api().callCount(), 1);
  ASSERT_EQ(api().heldCount(), 1);

  api().reset();
  EXPECT_EQ(lib().contentHash(), iface::kContentHash);
  EXPECT_EQ(api().callCount(), 0);
  EXPECT_EQ(api().heldCount(), 0);
  EXPECT_EQ(api().replyFreeCount(), 0);
  // Scripts are gone and hold is off again.
  EXPECT_EQ(replyTo(send(24)), textFrame(DIZ_ACTION_ERROR, "double: keine Antwort für Operation 24"));
}

TEST_F(DoubleTest, HandleArgumentReferencesAreReleased) {
  const std::uint64_t mirror = api().newHandle(1);
  ASSERT_NE(mirror, 0u);
  EXPECT_EQ(api().strongCount(mirror), 1);
  // Three calls, each with the one reference the client adds for it.
  std::vector<std::int64_t> ports;
  for (int k = 0; k < 3; ++k) {
    // The reference is added before the call, which takes it over and releases it. Three calls
    // give 1 + 3 - 3 = 1.
    lib().incrementSpiegel(mirror);
    ports.push_back(send(24, encode(mirror, std::optional<std::string>("s1"), std::int32_t{30})));
  }
  EXPECT_EQ(api().incrementCount(mirror), 3);
  // Read before waiting for the replies: the references are released by the time the dispatch
  // returns, not when the answer arrives.
  EXPECT_EQ(api().strongCount(mirror), 1);
  ASSERT_TRUE(ReplyCollector::instance().waitForAll(ports));
  // The client's own reference is the last one.
  lib().decrementSpiegel(mirror);
  EXPECT_EQ(api().strongCount(mirror), 0);
  // A released address is ignored from then on.
  lib().decrementSpiegel(mirror);
  EXPECT_EQ(api().strongCount(mirror), 0);
}

TEST_F(DoubleTest, EveryOperationReleasesItsHandleArguments) {
  // Guards the loop below: an operation without a row in the table would otherwise go untested
  // without notice.
  ASSERT_EQ(operationRows().size(), static_cast<std::size_t>(iface::kOperationCount));
  for (const auto& op : operationRows()) {
    SCOPED_TRACE(op.name);
    const std::uint64_t handle = api().newHandle(op.id % 2);
    // One reference for each handle argument. An operation with two of them goes from 1 to 3 and
    // has to be back at 1 after the call, while incrementCount stays at 2.
    for (int k = 0; k < op.handleCount; ++k) lib().incrementSession(handle);
    const Bytes args = op.arguments(handle);
    if (op.mode == iface::Mode::Sync) {
      lib().dispatchSync(op.id, args);
    } else {
      send(op.id, args);
    }
    EXPECT_EQ(api().incrementCount(handle), op.handleCount);
    EXPECT_EQ(api().strongCount(handle), 1);
    lib().decrementSession(handle);
    EXPECT_EQ(api().strongCount(handle), 0);
  }
}

TEST_F(DoubleTest, ScriptedHandleReplyCarriesTheNewReference) {
  const std::uint64_t mirror = api().newHandle(1);
  Bytes frame{DIZ_ACTION_SUCCESS};
  const Bytes body = encode(mirror, std::int32_t{64});
  frame.insert(frame.end(), body.begin(), body.end());
  api().script(41, frame);
  const Bytes reply = replyTo(send(41));
  ASSERT_EQ(reply, frame);
  // Skips the action byte, as the encoded value starts after it.
  wire::Reader r(reply.data() + 1, reply.size() - 1);
  testclient::DizSpiegel decoded;
  testclient::readValue(r, decoded);
  EXPECT_EQ(decoded.address, mirror);
  EXPECT_EQ(decoded.externalSize, 64);
  // Delivering the frame neither adds nor drops a reference. The one from newHandle now belongs to
  // whoever decoded the reply, who has to release it.
  EXPECT_EQ(api().strongCount(mirror), 1);
  lib().decrementSpiegel(decoded.address);
  EXPECT_EQ(api().strongCount(mirror), 0);
}

TEST_F(DoubleTest, GarbageArgumentsAreRecordedNotFatal) {
  api().script(26, Bytes{0});
  const Bytes garbage{0xef, 0xbe, 0xad, 0xde, 0x01, 0x02, 0x03, 0x04, 0x05};
  EXPECT_EQ(replyTo(send(26, garbage)), Bytes{0});
  // Index 0 is this call because SetUp has cleared the earlier ones.
  EXPECT_EQ(api().recordedArgs(0), garbage);
}

TEST(DoubleWithoutHash, LacksOnlyTheContentHashEntryPoint) {
  LoadedNative lib(DIZ_DOUBLE_NOHASH_LIB_PATH);
  ASSERT_TRUE(lib.isLoaded()) << lib.error();
  EXPECT_EQ(lib.symbol(DIZ_SYM_CONTENT_HASH), nullptr);
  // The other entry points must be there, so that a missing content hash is the one difference a
  // client meets.
  for (const char* name :
       {DIZ_SYM_BUFFER_ALLOC, DIZ_SYM_BUFFER_RESIZE, DIZ_SYM_DISPATCH_ASYNC, DIZ_SYM_DISPATCH_SYNC, DIZ_SYM_REPLY_FREE,
        DIZ_SYM_STORE_POST, DIZ_SYM_INIT_HOST, DIZ_SYM_SHUTDOWN, DIZ_SYM_INC_SESSION, DIZ_SYM_DEC_SESSION,
        DIZ_SYM_INC_SPIEGEL, DIZ_SYM_DEC_SPIEGEL, "diz_double_reset", "diz_double_script"}) {
    EXPECT_NE(lib.symbol(name), nullptr) << name;
  }
  EXPECT_NE(LoadedNative(DIZ_DOUBLE_LIB_PATH).symbol(DIZ_SYM_CONTENT_HASH), nullptr);
}

}  // namespace
}  // namespace diz::testing
