// The core library through its plain C ABI, loaded from the built file.
#include "client_codec.h"
#include "fake_homeserver.h"
#include "loaded_native.h"
#include "reply_collector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <set>
#include <thread>

namespace diz::testing {
namespace {

using testclient::encode;
using testclient::operationRows;
using testclient::readTextReply;
using testclient::textFrame;

// Loads the library once for the whole test program; a function-local static is initialised on
// first use, even with several threads. The object is never deleted, so its destructor never
// unloads the library under worker threads that may still run.
LoadedNative& library() {
  static LoadedNative* lib = [] {
    auto* l = new LoadedNative(DIZ_NATIVE_LIB_PATH);
    // A failed load leaves every entry pointer null, so start() would call through null; SetUp
    // reports the load error instead.
    if (l->isLoaded()) l->start();
    return l;
  }();
  return *lib;
}

class LibraryTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test calls through an
  // unresolved pointer.
  void SetUp() override { ASSERT_TRUE(library().isLoaded()) << library().error(); }

  // Sends one call the way its mode asks and returns the reply frame.
  std::vector<std::uint8_t> call(int id, iface::Mode mode, const std::vector<std::uint8_t>& args) {
    // A synchronous reply comes back as the return value and needs no port. An asynchronous one is
    // looked up under a port made for this call alone, so front() is its own reply. If the wait
    // runs out, the result is an empty frame.
    if (mode == iface::Mode::Sync) return library().dispatchSync(id, args);
    const std::int64_t port = ReplyCollector::newPort();
    library().dispatchAsync(id, port, args);
    if (!ReplyCollector::instance().waitFor(port)) return {};
    return ReplyCollector::instance().repliesTo(port).front().frame;
  }

  // Expects an error frame whose text starts with "<function> (<id>)".
  static void expectErrorNaming(const std::vector<std::uint8_t>& frame, const testclient::OperationRow& op) {
    const auto reply = readTextReply(frame);
    ASSERT_TRUE(reply.has_value()) << "not a text frame";
    EXPECT_EQ(reply->action, DIZ_ACTION_ERROR);
    // rfind with start position 0 can match only at the very beginning, so this is a prefix test:
    // "nativeSignOut (26): ..." passes, the same name later in the text does not.
    EXPECT_EQ(reply->text.rfind(op.name + " (" + std::to_string(op.id) + ")", 0), 0u) << reply->text;
  }
};

TEST_F(LibraryTest, ExportsTheWholeAbiAndReportsTheContentHash) {
  // Looking up a missing symbol yields null without any error at load time, so a lost export would
  // otherwise show only when its pointer is called.
  for (const char* name :
       {DIZ_SYM_CONTENT_HASH, DIZ_SYM_BUFFER_ALLOC, DIZ_SYM_BUFFER_RESIZE, DIZ_SYM_DISPATCH_ASYNC,
        DIZ_SYM_DISPATCH_SYNC, DIZ_SYM_REPLY_FREE, DIZ_SYM_STORE_POST, DIZ_SYM_INIT_HOST, DIZ_SYM_SHUTDOWN,
        DIZ_SYM_INC_SESSION, DIZ_SYM_DEC_SESSION, DIZ_SYM_INC_SPIEGEL, DIZ_SYM_DEC_SPIEGEL}) {
    EXPECT_NE(library().symbol(name), nullptr) << name;
  }
  EXPECT_EQ(library().contentHash(), iface::kContentHash);
  // The runtime stays inside: none of its C++ symbols is visible.
  EXPECT_EQ(library().symbol("_ZN3diz6native13NativeRuntime8shutdownEv"), nullptr);
}

TEST_F(LibraryTest, HostInterfaceIsCheckedForSizeAndVersion) {
  struct Case {
    std::uint32_t size;
    std::uint32_t version;
    bool accepted;
  };
  // The size may be larger than the library knows but not smaller, and the version must match
  // exactly. The size field is only a claim: the object passed below keeps its real size even in
  // the row that says 16 bytes more.
  const Case cases[] = {
      {sizeof(DizHostInterface), DIZ_ABI_VERSION, true},
      {sizeof(DizHostInterface) + 16, DIZ_ABI_VERSION, true},
      {sizeof(DizHostInterface) - 1, DIZ_ABI_VERSION, false},
      {sizeof(DizHostInterface), DIZ_ABI_VERSION + 1, false},
      {sizeof(DizHostInterface), 0, false},
  };
  for (const Case& c : cases) {
    const DizHostInterface host{c.size, c.version};
    // 0 means accepted, any other result refused.
    EXPECT_EQ(library().initHost(&host) == 0, c.accepted) << c.size << "/" << c.version;
  }
  EXPECT_NE(library().initHost(nullptr), 0);
}

TEST_F(LibraryTest, BufferResizeKeepsTheBytes) {
  std::uint8_t* data = library().bufferAlloc(4);
  ASSERT_NE(data, nullptr);
  const std::uint8_t bytes[] = {'a', 'b', 'c', 'd'};
  std::memcpy(data, bytes, sizeof bytes);
  // The returned pointer replaces the old one; the arguments are the pointer, the old capacity 4
  // and the new capacity 4096.
  data = library().bufferResize(data, 4, 4096);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::memcmp(data, bytes, sizeof bytes), 0);
  // The library owns a dispatched buffer: it answers and frees it.
  const auto frame = [&] {
    // Capacity comes before length: 4096 bytes are allocated but only the first 4 were written, so
    // only those may count as arguments.
    DizReply reply = library().dispatchSyncRaw(999, data, 4096, 4);
    // The reply's memory belongs to the library, so the bytes are copied before replyFree gives it
    // back.
    std::vector<std::uint8_t> bytes(reply.ptr, reply.ptr + reply.len);
    library().replyFree(reply);
    return bytes;
  }();
  // 999 is no operation, so the four letters are never judged as arguments and the answer depends
  // on the id alone.
  EXPECT_EQ(frame, textFrame(DIZ_ACTION_ERROR, "unbekannte Operation 999"));
}

// The operations of the session, the mirror, timelines, sending, rooms, the exchange, the key backup and the migration
// have real handlers; the others still answer "noch nicht verfügbar". With an empty handle or empty texts, each
// operation answers exactly one error frame (the push decryption: nothing) and never crashes.
TEST_F(LibraryTest, EveryOperationAnswersOneErrorForEmptyArguments) {
  // Ties the client's table to the interface's count, so that the loop below cannot silently skip
  // an operation.
  ASSERT_EQ(operationRows().size(), static_cast<std::size_t>(iface::kOperationCount));
  // Ids with a real handler. An operation that gains one must be added here, because an id outside
  // this set is held to the exact "noch nicht verfügbar" text.
  const std::set<int> built = {1,   2,   3,   5,   6,   8,   9,   11,  14,  16,  17,  18,  20,  21,  22,  23,  24,
                               25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  37,  38,  39,  40,  41,
                               42,  43,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,
                               61,  62,  63,  64,  65,  66,  67,  68,  69,  70,  71,  73,  74,  75,  76,  77,  78,
                               79,  80,  83,  84,  85,  86,  87,  88,  89,  90,  91,  92,  93,  94,  95,  96,  99,
                               100, 101, 102, 103, 104, 105, 106, 107, 109, 110, 111, 112, 113, 122, 125, 126, 127};
  // The push decryption has no error decoder: what it cannot decrypt answers nothing.
  const std::set<int> answerNothing = {124};
  // An ASSERT inside the lambda leaves only the lambda. It has to come first, since frame[0] is
  // read further down.
  const auto check = [&](const testclient::OperationRow& op, const std::vector<std::uint8_t>& frame) {
    ASSERT_FALSE(frame.empty()) << op.name;
    if (answerNothing.count(op.id)) {
      // Even "nothing" is a frame, made of two zero bytes, so it passes the check for an empty one
      // above.
      EXPECT_EQ(frame, (std::vector<std::uint8_t>{0, 0})) << op.name;
      return;
    }
    EXPECT_EQ(frame[0], DIZ_ACTION_ERROR) << op.name;
    const std::string notAvailable = op.name + " (" + std::to_string(op.id) + ") ist noch nicht verfügbar";
    if (built.count(op.id)) {
      // A built operation only has to fail with some other text; which one is not checked here.
      EXPECT_NE(frame, textFrame(DIZ_ACTION_ERROR, notAvailable)) << op.name;
    } else {
      EXPECT_EQ(frame, textFrame(DIZ_ACTION_ERROR, notAvailable)) << op.name;
    }
  };
  // The asynchronous calls are all sent first and awaited together, so their running times overlap
  // instead of adding up.
  std::vector<std::pair<const testclient::OperationRow*, std::int64_t>> pending;
  for (const auto& op : operationRows()) {
    const auto args = op.arguments(0);
    if (op.mode == iface::Mode::Sync) {
      check(op, library().dispatchSync(op.id, args));
    } else {
      const std::int64_t port = ReplyCollector::newPort();
      library().dispatchAsync(op.id, port, args);
      // Keeps the row's address beyond the loop, which requires operationRows() to hand out a
      // lasting table and not a fresh copy.
      pending.emplace_back(&op, port);
    }
  }
  std::vector<std::int64_t> ports;
  ports.reserve(pending.size());
  for (const auto& p : pending) ports.push_back(p.second);
  // The wait must succeed before replies are read; afterwards a port with two replies fails the
  // count just as one with none does.
  ASSERT_TRUE(ReplyCollector::instance().waitForAll(ports));
  for (const auto& [op, port] : pending) {
    const auto replies = ReplyCollector::instance().repliesTo(port);
    ASSERT_EQ(replies.size(), 1u) << op->name;
    check(*op, replies[0].frame);
  }
}

TEST_F(LibraryTest, UnknownOperationIds) {
  // 0 and -1 lie below the first id, 4 is a gap in the numbering, and 128 follows directly on 127,
  // the highest id with a handler.
  for (int id : {0, 4, 128, 999, -1}) {
    const auto expected = textFrame(DIZ_ACTION_ERROR, "unbekannte Operation " + std::to_string(id));
    // Three meaningless bytes and an empty buffer must give the same text, so the id is checked
    // before the arguments are decoded.
    EXPECT_EQ(call(id, iface::Mode::Async, {1, 2, 3}), expected) << id;
    EXPECT_EQ(call(id, iface::Mode::Sync, {}), expected) << id;
  }
}

TEST_F(LibraryTest, TruncatedArgumentsAnswerAnErrorNamingTheOperation) {
  for (const auto& op : operationRows()) {
    SCOPED_TRACE(op.name);
    auto args = op.arguments(0);
    ASSERT_FALSE(args.empty());
    // One missing byte is enough. Decoding comes before the handler, so operations without a
    // handler, and the push decryption that otherwise answers nothing, must report the unreadable
    // arguments too.
    args.pop_back();
    const auto frame = call(op.id, op.mode, args);
    expectErrorNaming(frame, op);
    EXPECT_NE(readTextReply(frame)->text.find("Argumente nicht lesbar: truncated frame"), std::string::npos);
  }
}

TEST_F(LibraryTest, TrailingBytesAnswerAnErrorNamingTheOperation) {
  for (const auto& op : operationRows()) {
    SCOPED_TRACE(op.name);
    auto args = op.arguments(0);
    // The arguments themselves stay valid; the decoder must also insist that the frame ends with
    // the last one, and it reports how many bytes are left over, here 1.
    args.push_back(0x7f);
    const auto frame = call(op.id, op.mode, args);
    expectErrorNaming(frame, op);
    EXPECT_NE(readTextReply(frame)->text.find("1 bytes after the last argument"), std::string::npos);
  }
}

TEST_F(LibraryTest, GarbageArgumentsNeverCrash) {
  // The fixed seed makes a failure repeatable: the standard defines this generator's output
  // exactly. The bytes an operation gets still depend on the order of the table and on the lengths
  // below.
  std::mt19937 random(20240611);
  for (const auto& op : operationRows()) {
    SCOPED_TRACE(op.name);
    for (std::size_t length : {1u, 7u, 8u, 13u, 64u, 300u}) {
      std::vector<std::uint8_t> garbage(length);
      for (auto& b : garbage) b = static_cast<std::uint8_t>(random());
      expectErrorNaming(call(op.id, op.mode, garbage), op);
    }
  }
}

TEST_F(LibraryTest, MalformedValuesAreRejected) {
  // nativeSetPresence (3): DizSession, Text. Each row breaks the text in another way.
  const testclient::OperationRow* op = nullptr;
  for (const auto& row : operationRows()) {
    if (row.id == 3) op = &row;
  }
  ASSERT_NE(op, nullptr);
  // A zero handle decodes without complaint and is refused only later by the handler, so the error
  // seen here must come from the text behind it.
  const std::vector<std::uint8_t> session = encode(std::uint64_t{0});
  struct Case {
    const char* what;
    std::vector<std::uint8_t> text;
    const char* expected;
  };
  // A text is a four-byte little-endian length followed by UTF-8. ff ff ff ff reads as -1; 10 00
  // 00 00 promises 16 bytes where one follows; c3 opens a two-byte character that 28 cannot
  // continue; ed a0 80 would be U+D800, a surrogate, which UTF-8 forbids.
  const Case cases[] = {
      {"negative length", {0xff, 0xff, 0xff, 0xff}, "negative length"},
      {"length beyond the frame", {0x10, 0, 0, 0, 'a'}, "exceeds"},
      {"invalid UTF-8", {2, 0, 0, 0, 0xc3, 0x28}, "malformed UTF-8"},
      {"surrogate", {3, 0, 0, 0, 0xed, 0xa0, 0x80}, "malformed UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto args = session;
    args.insert(args.end(), c.text.begin(), c.text.end());
    const auto frame = call(op->id, op->mode, args);
    expectErrorNaming(frame, *op);
    EXPECT_NE(readTextReply(frame)->text.find(c.expected), std::string::npos) << readTextReply(frame)->text;
  }
}

TEST_F(LibraryTest, UnknownHandleAddressesDoNotDecode) {
  // nativeSignOut (26) with an address no object lives at, and with one just freed.
  const auto bogus = encode(std::uint64_t{0xdeadbeef0});
  // The address must be looked up among the live objects, not followed: reading memory there would
  // crash the process.
  const auto frame = call(26, iface::Mode::Async, bogus);
  const auto reply = readTextReply(frame);
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->action, DIZ_ACTION_ERROR);
  EXPECT_NE(reply->text.find("nativeSignOut (26): Argumente nicht lesbar: DizSpiegel"), std::string::npos)
      << reply->text;
  // The reference-count entry points ignore such addresses as well.
  library().incrementSpiegel(0xdeadbeef0);
  library().decrementSession(0xdeadbeef0);
}

// A dropped handle stays dead even where a later object took its memory, and a thread that
// passes a handle while another drops its last reference gets the object with a reference of
// its own or nothing: the object is destroyed once.
TEST_F(LibraryTest, HandlesAreNeverReusedNorRevivedWhileTheirLastReferenceDrops) {
  FakeHomeserver server;
  const SeededUser me = server.seedUserWithRooms("ich", 1, 0);
  // Signs in with the seeded access token through operation 1. The returned handle carries one
  // reference that the caller must drop with decrementSession.
  const auto takeOver = [&] {
    const testclient::OpInfo<1>::Args args{server.baseUrl(), "", "", "", me.userId, me.deviceId, me.accessToken,
                                           {server.caPem()}};
    const auto frame = call(1, iface::Mode::Async, testclient::encodeTuple(args));
    // A success frame is one action byte followed by the encoded session.
    wire::Reader r(frame.data(), frame.size());
    EXPECT_EQ(r.u8(), DIZ_ACTION_SUCCESS);
    testclient::DizSession session;
    testclient::readValue(r, session);
    return session.address;
  };
  // nativeFetchAll (5) finds no object behind the handle.
  const auto isGone = [&](std::uint64_t handle) {
    const auto reply = readTextReply(
        call(5, iface::Mode::Async, encode(handle, std::string("!r:fake.test"), std::string("com.diz.test"))));
    // Only the decoder's own text counts. A live handle would get past decoding, and whatever the
    // handler answered would not match.
    return reply && reply->text.find("nativeFetchAll (5): Argumente nicht lesbar: DizSession") != std::string::npos;
  };

  const std::uint64_t first = takeOver();
  library().decrementSession(first);
  const std::uint64_t second = takeOver();
  // The allocator is free to give the second object the memory of the first, so the handle's value
  // has to differ even then.
  EXPECT_NE(second, first);
  EXPECT_TRUE(isGone(first));
  library().decrementSession(second);

  for (int i = 0; i < 100; ++i) {
    const std::uint64_t handle = takeOver();
    std::atomic<bool> passing{false};
    std::thread passer([&] {
      passing.store(true);
      for (int k = 0; k < 5000; ++k) {
        // Once the object is gone, both calls of a pair must do nothing. If the increment still
        // succeeds, this thread holds a reference of its own, and its decrement may be the one
        // that destroys the object.
        library().incrementSession(handle);
        library().decrementSession(handle);
      }
    });
    // Waits until the other thread has started, so that the drop below falls among its 5000 pairs
    // and not before them.
    while (!passing.load()) {
    }
    library().decrementSession(handle);  // the last reference, while the other thread passes it
    // The join comes before the check because the other thread may hold the last reference for a
    // moment after the drop above.
    passer.join();
    EXPECT_TRUE(isGone(handle)) << i;
  }
}

TEST_F(LibraryTest, InvalidBufferLengthsAnswerAnError) {
  std::uint8_t* data = library().bufferAlloc(8);
  // Claims 9 bytes in a buffer of 8, so decoding would read past its end. The buffer is not freed
  // here, since dispatching handed it to the library.
  DizReply reply = library().dispatchSyncRaw(94, data, 8, 9);
  const std::vector<std::uint8_t> frame(reply.ptr, reply.ptr + reply.len);
  library().replyFree(reply);
  const auto text = readTextReply(frame);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->action, DIZ_ACTION_ERROR);
  EXPECT_EQ(text->text, "nativeUploadProgress (94): Argumentpuffer ungültig (Länge 9, Kapazität 8)");
}

TEST_F(LibraryTest, SyncDispatchReturnsAFrameOnTheCallersThread) {
  const auto args = encode(std::uint64_t{0}, std::string("upload-1"));
  DizReply reply = library().dispatchSyncRaw(94, library().buffer(args), static_cast<std::int32_t>(args.size()),
                                             static_cast<std::int32_t>(args.size()));
  ASSERT_NE(reply.ptr, nullptr);
  const std::vector<std::uint8_t> frame(reply.ptr, reply.ptr + reply.len);
  library().replyFree(reply);
  // The arguments are valid, so this text comes from behind the decoder and lacks the "name (id)"
  // prefix of decoding errors.
  EXPECT_EQ(frame, textFrame(DIZ_ACTION_ERROR, "DizSpiegel: leerer Handle"));
}

TEST_F(LibraryTest, AsyncRepliesComeFromWorkerThreads) {
  const std::int64_t port = ReplyCollector::newPort();
  library().dispatchAsync(24, port, encode(std::uint64_t{0}, std::optional<std::string>(), std::int32_t{30}));
  ASSERT_TRUE(ReplyCollector::instance().waitFor(port));
  const auto replies = ReplyCollector::instance().repliesTo(port);
  ASSERT_EQ(replies.size(), 1u);
  // The collector records the thread that posted the reply; the caller's own id would mean that
  // the work ran inside dispatchAsync.
  EXPECT_NE(replies[0].thread, std::this_thread::get_id());
  EXPECT_EQ(replies[0].frame, textFrame(DIZ_ACTION_ERROR, "DizSpiegel: leerer Handle"));
}

TEST_F(LibraryTest, ManyConcurrentCallsAreEachAnsweredOnce) {
  constexpr int kThreads = 8;
  constexpr int kCallsPerThread = 250;
  std::vector<std::vector<std::int64_t>> portsByThread(kThreads);
  // All ports are made before any thread starts, so the callers only read the nested vectors and
  // need no lock.
  for (auto& ports : portsByThread) {
    for (int k = 0; k < kCallsPerThread; ++k) ports.push_back(ReplyCollector::newPort());
  }
  std::vector<std::thread> callers;
  callers.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it while earlier threads still run.
    callers.emplace_back([&, t] {
      for (int k = 0; k < kCallsPerThread; ++k) {
        // Alternate a known and an unknown operation.
        const int id = k % 2 == 0 ? 25 : 1000 + t;
        // Thread 3, for example, sends 25, 1003, 25, 1003 and so on, 125 of each.
        library().dispatchAsync(id, portsByThread[t][k], encode(std::uint64_t{0}));
      }
    });
  }
  for (auto& c : callers) c.join();
  std::vector<std::int64_t> all;
  for (const auto& ports : portsByThread) all.insert(all.end(), ports.begin(), ports.end());
  // Waits for 8 times 250, that is 2000 ports.
  ASSERT_TRUE(ReplyCollector::instance().waitForAll(all));
  std::set<std::thread::id> threads;
  for (int t = 0; t < kThreads; ++t) {
    for (int k = 0; k < kCallsPerThread; ++k) {
      const auto replies = ReplyCollector::instance().repliesTo(portsByThread[t][k]);
      ASSERT_EQ(replies.size(), 1u);
      // Repeats the choice of id by parity. As the unknown id contains t, a reply delivered to
      // another thread's port shows up as a wrong number.
      const auto expected = k % 2 == 0
                                ? textFrame(DIZ_ACTION_ERROR, "DizSpiegel: leerer Handle")
                                : textFrame(DIZ_ACTION_ERROR, "unbekannte Operation " + std::to_string(1000 + t));
      EXPECT_EQ(replies[0].frame, expected);
      threads.insert(replies[0].thread);
    }
  }
  EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

}  // namespace
}  // namespace diz::testing
