// The typed operations through the real bridge against the scriptable double: the exact
// argument bytes each operation sends, reply decoding per action code, replies in any order,
// synchronous calls and handle reference counts.

#include "bridge/loaded_library.h"
#include "bridge/native_errors.h"
#include "bridge/operation_constants.h"
#include "bridge/operations.h"
#include "bridge/reply_hub.h"
#include "double_fixture.h"
#include "failure_text.h"
#include "run_task.h"

#include <QCoroTask>
#include <QTest>

#include <gtest/gtest.h>

#include <coroutine>
#include <exception>
#include "test_text.h"

using namespace diz::bridge;
using namespace diz::bridge::testing;
using diz::testing::failureText;

namespace {

// Drives the typed operations through the real bridge into a scriptable double: a test queues
// reply bytes by function id, runs the operation's coroutine, then checks the result or the call
// the double recorded. The process shares one double and one started NativeLib, so each test
// begins by resetting the double. Most tests first open a mirror, which is itself a recorded call,
// and take their counts after that. Later tests hold or delay replies, drop awaiters, and follow
// reply buffers and handle references until they are released.
NativeDouble& theDouble() {
  static NativeDouble d(QStringLiteral(DIZ_DOUBLE_PATH));
  return d;
}

// Starts the process-wide NativeLib once, before any test runs. It opens the same file as
// theDouble(), so what a test scripts there is what the bridge gets back.
class BridgeEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    NativeLibOverrides o;
    o.library = LoadedLibrary::open(QStringLiteral(DIZ_DOUBLE_PATH), QStringLiteral("by open(test double)"));
    diz::testing::runTask(NativeLib::instance().start(o));
  }
};
// Initialised before main, which registers the environment in time for the run. GoogleTest owns
// the object and deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new BridgeEnvironment);

class BridgeCalls : public ::testing::Test {
 protected:
  // Call indexes start again at 0, which lets a test address its first call as callArgs(0).
  void SetUp() override { theDouble().reset(); }

  // Scripts a handle of kind 1 for function 41 before calling, because an unscripted call would be
  // answered with an error.
  DizSpiegel openMirror() {
    theDouble().script(41, theDouble().handleReply(1));
    return diz::testing::runTask(
        openMirrorAtStart(s("https://hs"), QString(), s("c"), s("r"), {}, s("/store"), std::nullopt, s("{}")));
  }
  // The argument bytes of the last call, without the leading handle address.
  QByteArray lastArgsAfterHandle() {
    const QByteArray args = theDouble().callArgs(theDouble().callCount() - 1);
    // The address is a 64-bit value that is not known in advance, so fixed expected bytes can only
    // start after it.
    return args.mid(8);
  }
};

TEST_F(BridgeCalls, OperationsSendTheirArgumentsInWireOrder) {
  const DizSpiegel m = openMirror();
  struct Case {
    const char* name;
    int functionId;
    // Nothing is sent until this is invoked. The coroutine lambdas reach `m` through their
    // closure, so the closure must outlive the running task; `cases` keeps it alive.
    std::function<QCoro::Task<void>()> call;
    const char* expected;  // hex after the handle
  };
  // Texts carry a four-byte little-endian length: "s1" is 02000000 then 7331. An optional is one
  // byte, 00 for absent or 01 followed by the value. Integer width follows the operation: 30 is
  // 1e000000 as the catch-up timeout but 1e00 as the older-events count.
  const Case cases[] = {
      {"catch-up without since token", 24,
       [&]() -> QCoro::Task<void> { co_await nativeCatchUp(m, std::nullopt, constants::kCatchUpFirstTimeoutSeconds); },
       "00"
       "00000000"},
      {"catch-up with since token", 24,
       [&]() -> QCoro::Task<void> { co_await nativeCatchUp(m, s("s1"), constants::kCatchUpTimeoutSeconds); },
       "01"
       "020000007331"
       "1e000000"},
      {"file without preview", 36,
       [&]() -> QCoro::Task<void> {
         // Each absent optional still takes its 00 byte, so dropping or swapping one would shift
         // everything the native side reads after it.
         co_await nativeSendFile(m, s("!r"), s("a.txt"), s("text/plain"), s("m.file"), QByteArray("x"), std::nullopt,
                                 std::nullopt, std::nullopt, s("{}"), std::nullopt, std::nullopt, std::nullopt,
                                 std::nullopt, std::nullopt);
       },
       "020000002172"
       "05000000612e747874"
       "0a000000746578742f706c61696e"
       "060000006d2e66696c65"
       "0100000078"
       "00"
       "00"
       "00"
       "020000007b7d"
       "00"
       "00"
       "00"
       "00"
       "00"},
      {"file with upload id", 36,
       [&]() -> QCoro::Task<void> {
         // Empty file content is a present value of length 0 (00000000), unlike an absent optional
         // (00). The sizes show the byte order: 640 is 0x280, sent as 80020000, and 480 is 0x1e0,
         // sent as e0010000.
         co_await nativeSendFile(m, s("!r"), s("a"), s("b"), s("c"), QByteArray(), 640, 480, std::nullopt, s("{}"),
                                 std::nullopt, std::nullopt, std::nullopt, std::nullopt, s("u1"));
       },
       "020000002172"
       "0100000061"
       "0100000062"
       "0100000063"
       "00000000"
       "0180020000"
       "01e0010000"
       "00"
       "020000007b7d"
       "00"
       "00"
       "00"
       "00"
       "01020000007531"},
      {"room without name and topic", 64,
       [&]() -> QCoro::Task<void> {
         // The four flags take one byte each, here 01 00 01 00. The empty list that follows is a
         // four-byte count of 0, while "[]" is an ordinary text of length 2.
         co_await nativeCreateRoom(m, std::nullopt, std::nullopt, true, false, true, false, {}, s("[]"), std::nullopt,
                                   std::nullopt);
       },
       "00"
       "00"
       "01"
       "00"
       "01"
       "00"
       "00000000"
       "020000005b5d"
       "00"
       "00"},
      {"kick without reason", 70,
       [&]() -> QCoro::Task<void> { co_await nativeKick(m, s("!r"), s("@u"), std::nullopt); },
       "020000002172"
       "020000004075"
       "00"},
      {"older events", 101,
       [&]() -> QCoro::Task<void> { co_await nativeLoadOlder(m, s("!r"), constants::kLoadOlderDefaultCount); },
       "020000002172"
       "1e00"},
      {"invalidate without rooms", 27, [&]() -> QCoro::Task<void> { co_await nativeInvalidateOldKey(m, s("b"), {}); },
       "0100000062"
       "00000000"},
      {"read marker private", 53,
       [&]() -> QCoro::Task<void> { co_await nativeSetReadMarker(m, s("!r"), s("$e"), false); },
       "020000002172"
       "020000002465"
       "00"},
  };
  for (const Case& c : cases) {
    // The count before the call is also the index the new call will get.
    const int before = theDouble().callCount();
    failureText<NativeError>(c.call());  // nothing scripted: the double answers an error
    // Fatal on purpose: without a new call, the checks below would read the arguments of an
    // earlier one.
    ASSERT_EQ(theDouble().callCount(), before + 1) << c.name;
    EXPECT_EQ(theDouble().callFunction(before), c.functionId) << c.name;
    // Compared as hex text so that a mismatch prints readable bytes.
    EXPECT_EQ(lastArgsAfterHandle().toHex(), hex(c.expected).toHex()) << c.name;
  }
}

TEST_F(BridgeCalls, OperationsWithoutHandleAndWithTheSession) {
  // No handle precedes these arguments, so the whole buffer is compared. The list of one text is
  // its count 01000000 followed by the text "P" with its own length.
  failureText<NativeError>(takeOverSession(s("h"), QString(), s("c"), s("r"), s("@u"), s("D"), s("t"), {s("P")}));
  EXPECT_EQ(theDouble().callFunction(0), 1);
  EXPECT_EQ(theDouble().callArgs(0).toHex(), hex("0100000068"
                                                 "00000000"
                                                 "0100000063"
                                                 "0100000072"
                                                 "020000004075"
                                                 "0100000044"
                                                 "0100000074"
                                                 "01000000"
                                                 "0100000050")
                                                 .toHex());

  // The first call ran unscripted and failed; this one gets a session handle (kind 0), which the
  // upload below needs as its leading argument.
  theDouble().script(1, theDouble().handleReply(0));
  const DizSession session =
      diz::testing::runTask(takeOverSession(s("h"), QString(), s("c"), s("r"), s("@u"), s("D"), s("t"), {}));
  failureText<NativeError>(nativeUpload(session, QByteArray("ab"), s("f"), QString()));
  EXPECT_EQ(lastArgsAfterHandle().toHex(), hex("020000006162"
                                               "0100000066"
                                               "00000000")
                                               .toHex())
      << "no mime type is the empty text, not an absent value";
}

TEST_F(BridgeCalls, RepliesDecodePerActionCode) {
  const DizSpiegel m = openMirror();
  // The first byte of a reply is the action code: 00 is success, 01 an error, 02 a closed stream
  // and 03 a panic. The rest is decoded according to it.
  theDouble().script(74, hex("00") + encodeAll(s("$ev")));
  EXPECT_EQ(diz::testing::runTask(nativeSendEvent(m, s("!r"), s("m.room.message"), s("{}"))), s("$ev"));

  theDouble().script(74, hex("01") + encodeAll(s("M_LIMIT_EXCEEDED: too many")));
  EXPECT_EQ(failureText<NativeError>(nativeSendEvent(m, s("!r"), s("t"), s("{}"))), s("M_LIMIT_EXCEEDED: too many"));

  // The same code 01 ends differently here: operation 45 has no error decoder, so the text cannot
  // become a NativeError and the call fails as a BridgeFailure.
  theDouble().script(45, hex("01") + encodeAll(s("kaputt")));
  const QString undecodable = failureText<BridgeFailure>(nativeDeviceId(m));
  EXPECT_TRUE(undecodable.contains(s("no error decoder"))) << undecodable.toStdString();

  theDouble().script(74, hex("02"));
  EXPECT_TRUE(
      failureText<BridgeFailure>(nativeSendEvent(m, s("!r"), s("t"), s("{}"))).contains(s("closed the stream")));

  theDouble().script(74, hex("03") + encodeAll(s("index out of bounds")));
  EXPECT_EQ(failureText<NativePanic>(nativeSendEvent(m, s("!r"), s("t"), s("{}"))),
            s("NativePanic: index out of bounds"));

  theDouble().script(74, hex("05"));
  EXPECT_TRUE(
      failureText<BridgeFailure>(nativeSendEvent(m, s("!r"), s("t"), s("{}"))).contains(s("unknown action code 5")));

  // The length 2 is correct, but c3 28 is not valid UTF-8: c3 opens a two-byte sequence and 28
  // cannot continue it. Decoding must fail rather than substitute characters.
  theDouble().script(74, hex("00"
                             "02000000c328"));
  EXPECT_TRUE(failureText<BridgeFailure>(nativeSendEvent(m, s("!r"), s("t"), s("{}"))).contains(s("malformed reply")));

  // The four bytes are complete and decode to 7, but that is no valid value for this result, so
  // the range check has to refuse it.
  theDouble().script(84, hex("00"
                             "07000000"));
  EXPECT_TRUE(failureText<BridgeFailure>(nativeBackupState(m)).contains(s("out of range")));

  // The empty result of op 75 decodes as the empty text; callers read it as no event id.
  theDouble().script(75, hex("00"
                             "00000000"));
  EXPECT_EQ(diz::testing::runTask(nativeSendEventNow(m, s("!r"), constants::sendNowEventType(), s("{}"))), QString());
}

// Completes `tasks` and returns the order in which they finished.
QList<int> completionOrder(std::vector<QCoro::Task<QString>> tasks) {
  // Each task is wrapped in a watcher coroutine that appends its index once the task is done. The
  // watchers hold references to `order` and `pending`, so this function waits for them before it
  // returns.
  QList<int> order;
  int pending = int(tasks.size());
  std::vector<QCoro::Task<void>> watchers;
  watchers.reserve(tasks.size());
  for (int i = 0; i < int(tasks.size()); ++i) {
    // Everything is passed as a parameter instead of captured: parameters live in the coroutine
    // frame, while the closure of this temporary lambda is gone after the statement, before the
    // watcher resumes.
    watchers.push_back([](QCoro::Task<QString> t, int index, QList<int>& out, int& left) -> QCoro::Task<void> {
      co_await std::move(t);
      out.append(index);
      --left;
    }(std::move(tasks[std::size_t(i)]), i, order, pending));
  }
  // Runs the event loop for up to five seconds. On a timeout the check fails and the order
  // gathered so far is returned.
  EXPECT_TRUE(QTest::qWaitFor([&] { return pending == 0; }, 5000));
  return order;
}

TEST_F(BridgeCalls, RepliesMayArriveInAnyOrder) {
  const DizSpiegel m = openMirror();
  // With hold on, the double keeps finished replies back until release() names them by their
  // position among those still held.
  theDouble().setHold(1);
  for (const char* id : {"$a", "$b", "$c"}) theDouble().script(74, hex("00") + encodeAll(s(id)));
  std::vector<QCoro::Task<QString>> tasks;
  tasks.reserve(3);
  for (int i = 0; i < 3; ++i) tasks.push_back(nativeSendEvent(m, s("!r"), s("t"), s("{}")));
  // All three calls must be held before releasing, or the positions used below would not match the
  // calls.
  ASSERT_TRUE(QTest::qWaitFor([] { return theDouble().heldCount() == 3; }, 5000));
  // Release the newest first, then the oldest, then the middle one.
  theDouble().release(2);
  // Positions close up after each release: with call 2 gone, calls 0 and 1 remain; releasing
  // position 0 twice then frees call 0 and call 1, which gives the order 2, 0, 1.
  theDouble().release(0);
  theDouble().release(0);
  theDouble().setHold(0);
  EXPECT_EQ(completionOrder(std::move(tasks)), (QList<int>{2, 0, 1}));
}

TEST_F(BridgeCalls, DelayedRepliesOvertakenByQuickOnes) {
  const DizSpiegel m = openMirror();
  // Replies are used in the order scripted, so the first call gets the one delayed by 200 ms and
  // finishes after the second.
  theDouble().script(74, hex("00") + encodeAll(s("$slow")), 200);
  theDouble().script(74, hex("00") + encodeAll(s("$fast")), 0);
  std::vector<QCoro::Task<QString>> tasks;
  tasks.push_back(nativeSendEvent(m, s("!r"), s("t"), s("{}")));
  tasks.push_back(nativeSendEvent(m, s("!r"), s("t"), s("{}")));
  EXPECT_EQ(completionOrder(std::move(tasks)), (QList<int>{1, 0}));
}

// A coroutine whose frame the test destroys while it waits, as a frame that goes with its owner.
struct DroppableCall {
  struct promise_type {
    DroppableCall get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
    // The body runs at once up to its first suspension, so the caller gets back a frame that is
    // already waiting for the reply.
    std::suspend_never initial_suspend() noexcept { return {}; }
    // Staying suspended at the end keeps the frame valid until destroy() is called, even if the
    // body has finished.
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  // Nothing destroys the frame automatically; whoever holds the call must do it exactly once.
  std::coroutine_handle<promise_type> frame;
};

// Operation 49 straight on the call handler: the awaiter of its reply.
ReplyHub::PendingReply readOutbox(const DizSpiegel& m) {
  // Goes below nativeReadOutbox to obtain the pending reply itself, whose port the test can then
  // follow in the hub.
  return NativeLib::instance().operations().handler().sendAsync(49, OpInfo<49>::name,
                                                                [&m](diz::wire::Writer& w) { writeValue(w, m); });
}
// Awaits it and counts its resumptions.
DroppableCall awaitOutbox(ReplyHub::PendingReply reply, int& resumed) {
  // The reply was moved into this frame as a parameter, so destroying the frame destroys the
  // pending reply as well.
  co_await std::move(reply);
  ++resumed;
}

TEST_F(BridgeCalls, ACallWhoseAwaiterWentIsCancelledAndItsLateReplyDropped) {
  const DizSpiegel m = openMirror();
  struct Case {
    const char* name;
    bool awaited;  // else the awaiter goes unawaited
  };
  for (const Case c : {Case{"the awaiting frame destroyed while it waits", true}, Case{"never awaited", false}}) {
    // Clears what the previous case left, so that the held count starts from 0 again.
    theDouble().reset();
    theDouble().setHold(1);
    theDouble().script(49, hex("00") + encodeAll(s("zu spät")));
    int resumed = 0;
    // Held in an optional so that the test decides the moment at which the awaiter is destroyed.
    std::optional<ReplyHub::PendingReply> reply(readOutbox(m));
    // Read now, because the awaiter is moved away or destroyed before the port is checked again.
    const qint64 port = reply->port();
    // The call has to reach the library before it is cancelled; only then does its reply count as
    // late.
    ASSERT_TRUE(QTest::qWaitFor([] { return theDouble().heldCount() == 1; }, 5000)) << c.name;
    EXPECT_TRUE(ReplyHub::instance().isPending(port)) << c.name;
    if (c.awaited) {
      DroppableCall call = awaitOutbox(std::move(*reply), resumed);
      // Destroys the moved-from awaiter. This must not cancel the port, which now belongs to the
      // frame.
      reply.reset();
      EXPECT_TRUE(ReplyHub::instance().isPending(port)) << c.name << ": the waiting call owns the port";
      call.frame.destroy();
    } else {
      reply.reset();
    }
    EXPECT_FALSE(ReplyHub::instance().isPending(port)) << c.name;

    theDouble().release(0);
    // Holding ends before the next call, whose reply would otherwise be kept back too.
    theDouble().setHold(0);
    // Posted after the released reply: once this one is back, the late one has arrived.
    theDouble().script(49, hex("00") + encodeAll(s("danach")));
    EXPECT_EQ(diz::testing::runTask(nativeReadOutbox(m)), s("danach")) << c.name;
    EXPECT_EQ(resumed, 0) << c.name << ": nothing resumed the frame that went";
    EXPECT_FALSE(ReplyHub::instance().isPending(port)) << c.name;
  }
}

TEST_F(BridgeCalls, SynchronousCallsDecodeInPlaceAndAlwaysReleaseTheReply) {
  const DizSpiegel m = openMirror();
  const int freedBefore = theDouble().replyFreeCount();

  // After the success code, 01 marks the optional as present, followed by two 64-bit numbers: 5
  // sent and 9 in total. The next script sends 00 instead, which yields no value.
  theDouble().script(94, hex("00"
                             "01") +
                             encodeAll(U64(5), U64(9)));
  const auto progress = nativeUploadProgress(m, s("u1"));
  ASSERT_TRUE(progress.has_value());
  EXPECT_EQ(progress->sent, 5u);
  EXPECT_EQ(progress->total, 9u);

  theDouble().script(94, hex("00"
                             "00"));
  EXPECT_FALSE(nativeUploadProgress(m, s("u2")).has_value());

  // An error reply to this operation surfaces as a BridgeFailure, not as a NativeError. The reply
  // after it is a success whose body does not decode.
  theDouble().script(103, hex("01") + encodeAll(s("x")));
  EXPECT_THROW(startDiagnostics(m), BridgeFailure);

  theDouble().script(103, hex("00"
                              "0105"));
  EXPECT_THROW(startDiagnostics(m), BridgeFailure);

  // Four synchronous calls, four releases: the buffer is freed on the two throwing paths as well
  // as on the two successful ones.
  EXPECT_EQ(theDouble().replyFreeCount(), freedBefore + 4);
}

TEST_F(BridgeCalls, ArgumentsThatCannotBeEncodedNeverReachTheLibrary) {
  const int before = theDouble().callCount();
  // A synchronous call whose encoding throws is reported as an aborted call.
  try {
    nativeUploadProgress(DizSpiegel(), s("u"));
    ADD_FAILURE() << "the call succeeded";
  } catch (const NativePanic& e) {
    EXPECT_TRUE(e.panicMessage().startsWith(s("aborted synchronous call: cannot pass an empty DizSpiegel handle")))
        << e.message().toStdString();
  }
  // The asynchronous path passes the encoding error on as an ArgumentError, without the wrapping
  // seen above.
  EXPECT_TRUE(failureText<diz::ArgumentError>(nativeRoomList(DizSpiegel())).contains(s("empty DizSpiegel")));
  EXPECT_EQ(theDouble().callCount(), before);
}

TEST_F(BridgeCalls, HandlesAreCountedAcrossTheBoundary) {
  quint64 address = 0;
  // Also hands out the raw address, by which the double reports the reference counts of this
  // object.
  theDouble().script(41, theDouble().handleReply(1, &address));
  std::optional<DizSpiegel> m =
      diz::testing::runTask(openMirrorAtStart(s("h"), QString(), s("c"), s("r"), {}, s("/s"), std::nullopt, s("{}")));
  ASSERT_EQ(m->address(), address);
  // The size comes from the reply: handleReply sends 64 after the address.
  EXPECT_EQ(m->externalSize(), 64);
  EXPECT_EQ(theDouble().strongCount(address), 1);

  // Passing a handle gives the native side a reference of its own, so three calls add three
  // increments even though all of them fail.
  const int incrementsBefore = theDouble().incrementCount(address);
  for (int i = 0; i < 3; ++i) failureText<NativeError>(nativeRoomList(*m));
  EXPECT_EQ(theDouble().incrementCount(address), incrementsBefore + 3);
  // Each operation's native side released its own reference again.
  EXPECT_EQ(theDouble().strongCount(address), 1);

  // Optionals let the test drop each client handle at a chosen point and read the count in
  // between.
  std::optional<DizSpiegel> copy = *m;
  m.reset();
  EXPECT_EQ(theDouble().strongCount(address), 1) << "a copy keeps the one client reference";
  copy.reset();
  EXPECT_EQ(theDouble().strongCount(address), 0) << "the last client reference released the object";
}

TEST_F(BridgeCalls, AHandleInAFailedReplyIsReleased) {
  quint64 address = 0;
  // A handle followed by trailing garbage: the call fails and the decoded handle is dropped.
  theDouble().script(41, theDouble().handleReply(1, &address) + hex("ff"));
  failureText<BridgeFailure>(openMirrorAtStart(s("h"), QString(), s("c"), s("r"), {}, s("/s"), std::nullopt, s("{}")));
  EXPECT_EQ(theDouble().strongCount(address), 0);
}

}  // namespace
