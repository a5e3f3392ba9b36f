// The runtime in-process: references, handles, typed handler registration and the workers.
#include "client_codec.h"
#include "runtime/dispatcher.h"
#include "runtime/live_objects.h"
#include "runtime/native_types.h"
#include "runtime/ref.h"
#include "runtime/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace diz::native {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testclient::encode;
using testclient::readTextReply;
using testclient::textFrame;

// Tells its test when it is destroyed.
class Probe : public RefCounted {
 public:
  // The flag belongs to the caller and is written from the destructor, so it must outlive the
  // probe. Without one the probe dies silently.
  explicit Probe(bool* destroyed = nullptr) : m_destroyed(destroyed) {}
  ~Probe() override {
    if (m_destroyed) *m_destroyed = true;
  }
  // A value no other type here returns, so a test that reads 77 back knows it reached a Probe,
  // directly or through an encoded handle.
  std::int32_t externalSize() const override { return 77; }

 private:
  bool* m_destroyed;
};

// A second kind of object, unrelated to Probe, so that a handle can be asked for a type it does
// not hold.
class OtherProbe : public RefCounted {
 public:
  std::int32_t externalSize() const override { return 1; }
};

// Copies the frame's bytes into a vector, which can be compared with == and kept after the frame
// is gone.
Bytes bytesOf(const Frame& frame) { return Bytes(frame.data(), frame.data() + frame.size()); }

// The number a client would send for the object. It is the handle LiveObjects gives out, and the
// stale handle test needs it to differ even for objects that reuse the same memory.
std::uint64_t addressOf(const RefCounted* object) { return LiveObjects::handleOf(object); }

TEST(RefTest, CountsCopiesAndDeletesWithTheLastReference) {
  bool destroyed = false;
  {
    // makeRef hands over the first reference, so the count starts at 1. The copy makes it 2 and
    // the Ref to the base class 3; the move leaves it at 3 because it only changes the holder.
    Ref<Probe> first = makeRef<Probe>(&destroyed);
    EXPECT_EQ(first->strongCount(), 1);
    Ref<Probe> copy = first;
    EXPECT_EQ(first->strongCount(), 2);
    Ref<RefCounted> base = copy;
    EXPECT_EQ(first->strongCount(), 3);
    Ref<Probe> moved = std::move(copy);
    EXPECT_EQ(copy.get(), nullptr);  // NOLINT(bugprone-use-after-move): the moved-from state
    EXPECT_EQ(first->strongCount(), 3);
    base.reset();
    // Assigning null drops a reference just as reset() does. Both together take the count from 3
    // to 1, so only first still keeps the probe alive until the block ends.
    moved = nullptr;
    EXPECT_EQ(first->strongCount(), 1);
    EXPECT_FALSE(destroyed);
  }
  EXPECT_TRUE(destroyed);
}

TEST(RefTest, AdoptAndReleaseHandReferencesOver) {
  bool destroyed = false;
  // release() gives up the Ref without lowering the count, so from here on the test owns that one
  // reference by hand.
  Probe* raw = makeRef<Probe>(&destroyed).release();
  EXPECT_EQ(raw->strongCount(), 1);
  // Adds the reference that adopt() takes over below. adopt() does not count, so the 2 stays 2,
  // while retain() adds its own and makes it 3. Both Refs drop theirs at the end of the block,
  // which leaves the 1 from makeRef.
  raw->incrementStrong();
  {
    Ref<Probe> adopted = Ref<Probe>::adopt(raw);
    EXPECT_EQ(raw->strongCount(), 2);
    Ref<Probe> retained = Ref<Probe>::retain(raw);
    EXPECT_EQ(raw->strongCount(), 3);
  }
  EXPECT_EQ(raw->strongCount(), 1);
  // No Ref holds the last reference, so it has to be given back by hand, and that destroys the
  // probe.
  raw->decrementStrong();
  EXPECT_TRUE(destroyed);
}

TEST(RefTest, ConcurrentCopiesKeepTheCountExact) {
  Ref<Probe> shared = makeRef<Probe>();
  std::vector<std::thread> threads;
  threads.reserve(8);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int k = 0; k < 20000; ++k) {
        // Every pass takes two references and drops two, 320000 of each over all threads. An
        // update lost between threads would leave the final count away from 1 or destroy the probe
        // early.
        Ref<Probe> copy = shared;  // NOLINT(performance-unnecessary-copy-initialization): counted
        Ref<RefCounted> base = copy;
      }
    });
  }
  // The threads use shared by reference, and the count is only settled once all of them have
  // ended.
  for (auto& t : threads) t.join();
  EXPECT_EQ(shared->strongCount(), 1);
}

TEST(LiveObjectsTest, KnowsLiveObjectsOnly) {
  Ref<Probe> probe = makeRef<Probe>();
  const std::uint64_t address = addressOf(probe.get());
  EXPECT_EQ(LiveObjects::retain(address).get(), probe.get());
  // The Ref returned by the lookup above was a temporary and is gone by now, so the count is back
  // to 1.
  EXPECT_EQ(LiveObjects::strongCountAt(address), 1);
  // Drops the last reference. The number kept in address must then resolve to nothing, with a
  // count of 0 instead of a read from freed memory.
  probe.reset();
  EXPECT_EQ(LiveObjects::retain(address).get(), nullptr);
  EXPECT_EQ(LiveObjects::strongCountAt(address), 0);
  // Zero stands for no object, and looking it up gives an empty Ref.
  EXPECT_EQ(LiveObjects::retain(0).get(), nullptr);
}

// Counts its destructions, so a second destruction of one object shows.
class CountedProbe : public RefCounted {
 public:
  // The counter is shared by all probes of a test and must outlive them. It is atomic because the
  // last release, and so the destructor, may run on any of the racing threads.
  explicit CountedProbe(std::atomic<int>& destroyed) : m_destroyed(destroyed) {}
  ~CountedProbe() override { m_destroyed.fetch_add(1); }
  std::int32_t externalSize() const override { return 1; }

 private:
  std::atomic<int>& m_destroyed;
};

TEST(LiveObjectsTest, AStaleHandleFindsNothingWhereALaterObjectTookTheMemory) {
  Ref<Probe> first = makeRef<Probe>();
  const std::uint64_t stale = addressOf(first.get());
  first.reset();
  // The allocator hands the freed block to the next object of that size, as a rule.
  std::vector<Ref<Probe>> later(64);
  // All 64 stay alive together, which makes it likely that one of them sits where first was. The
  // stale handle must match none of them and still find nothing.
  for (Ref<Probe>& probe : later) probe = makeRef<Probe>();
  for (const Ref<Probe>& probe : later) EXPECT_NE(addressOf(probe.get()), stale);
  EXPECT_EQ(LiveObjects::retain(stale).get(), nullptr);
  EXPECT_EQ(LiveObjects::strongCountAt(stale), 0);
}

// The client's entry points racing the last release: a lookup either takes its own reference
// or finds nothing; it never revives an object whose count reached zero.
TEST(LiveObjectsTest, LookupsRacingTheLastReleaseNeverDestroyAnObjectTwice) {
  constexpr int kObjects = 100000;
  std::atomic<int> destroyed{0};
  // The handle the clients look up, replaced for each new object. It is 0 only until the first
  // object is published.
  std::atomic<std::uint64_t> current{0};
  std::atomic<bool> done{false};
  std::atomic<int> taken{0};
  auto client = [&] {
    while (!done.load()) {
      const std::uint64_t handle = current.load();
      if (handle == 0) continue;
      // As diz_matrix_arc_increment / _decrement do, and as a handle argument is read.
      if (Ref<RefCounted> held = LiveObjects::retain(handle)) {
        taken.fetch_add(1);
        // Takes one more reference by handle, strips it of its Ref so that nothing drops it, and
        // gives it back by handle in the next line. held keeps the object alive in between, so
        // both calls meet a live object.
        static_cast<void>(LiveObjects::retain(handle).release());
        LiveObjects::release(handle);
      }
    }
  };
  // Two clients, so that they race each other for the last reference as well as the main thread.
  std::thread a(client);
  std::thread b(client);
  int made = 0;
  // Until the clients met live objects at all, so the race did happen.
  for (; made < kObjects || (taken.load() == 0 && made < 100 * kObjects); ++made) {
    // Made without a Ref, because the test itself gives back the object's first reference two
    // lines further down.
    auto* object = new CountedProbe(destroyed);
    // The handle is published before the release, so clients can look it up while the count falls
    // to zero.
    current.store(addressOf(object));
    object->decrementStrong();  // the last reference, while the clients look it up
  }
  // Both clients must have ended before the totals are compared, since a client may hold the last
  // reference and destroy the object after the loop is over.
  done.store(true);
  a.join();
  b.join();
  // One destruction for each object made: a higher number means that one was destroyed twice, a
  // lower one that a reference leaked.
  EXPECT_EQ(destroyed.load(), made);
  EXPECT_EQ(LiveObjects::strongCountAt(current.load()), 0);
  EXPECT_GT(taken.load(), 0) << "the clients never met a live object";
}

TEST(HandleRefTest, AsChecksEmptinessAndKind) {
  DizSpiegel empty;
  // An empty handle is reported by exception, so as<>() has no null to return.
  EXPECT_THROW(empty.as<Probe>(), NativeError);
  DizSpiegel probe(makeRef<Probe>());
  EXPECT_EQ(probe.as<Probe>().externalSize(), 77);
  try {
    (void)probe.as<OtherProbe>();
    ADD_FAILURE() << "a foreign object passed as<>()";
  } catch (const NativeError& e) {
    // The whole text is compared, including the name of the handle type, so a change of wording
    // has to be made here too.
    EXPECT_EQ(std::string(e.what()), "DizSpiegel: Handle auf ein fremdes Objekt");
  }
}

// Each test gets a fresh fixture and with it an empty dispatcher, so handlers registered by one
// test are unknown to the next.
class DispatcherTest : public ::testing::Test {
 protected:
  // Calls the dispatcher directly, without a worker pool, so a test can look at what its handler
  // stored as soon as this returns.
  Bytes run(int id, const Bytes& args) const { return bytesOf(m_dispatcher.dispatch(id, args.data(), args.size())); }
  Dispatcher m_dispatcher;
};

TEST_F(DispatcherTest, UnregisteredOperationsAreNotAvailable) {
  // Operation 24 has a name but no handler here, while 7 is not an operation at all. The two cases
  // answer with different texts.
  EXPECT_EQ(run(24, encode(std::uint64_t{0}, std::optional<std::string>(), std::int32_t{30})),
            textFrame(DIZ_ACTION_ERROR, "nativeCatchUp (24) ist noch nicht verfügbar"));
  EXPECT_EQ(run(7, {}), textFrame(DIZ_ACTION_ERROR, "unbekannte Operation 7"));
  // Names are known without any handler being registered; an unknown number gives an empty name.
  EXPECT_EQ(Dispatcher::operationName(110), "storeRoomSnapshot");
  EXPECT_TRUE(Dispatcher::operationName(7).empty());
}

TEST_F(DispatcherTest, TypedHandlerGetsDecodedArgumentsAndItsResultIsEncoded) {
  // nativeCatchUp (24): DizSpiegel, Opt<Text>, I32 -> SyncResult.
  Ref<Probe> mirror = makeRef<Probe>();
  std::optional<std::string> seenSince;
  std::int32_t seenPoll = 0;
  // The operation number fixes the argument types and the result type, and the handler takes the
  // arguments in the order in which they stand in the frame.
  m_dispatcher.registerHandler<24>([&](const DizSpiegel& m, const Opt<Text>& since, I32 poll) {
    EXPECT_EQ(m.get(), mirror.get());
    seenSince = since;
    seenPoll = poll;
    SyncResult result;
    result.nextBatch = "s72_ü";
    result.roomSummaries.resize(2);
    return result;
  });
  mirror->incrementStrong();  // the client's reference for the call
  const Bytes frame = run(24, encode(addressOf(mirror.get()), std::optional<std::string>("s71"), std::int32_t{30}));
  EXPECT_EQ(seenSince, std::optional<std::string>("s71"));
  EXPECT_EQ(seenPoll, 30);
  // The count was 2 going into the call, one for mirror and one for the call. Back at 1, the
  // dispatcher has dropped exactly the reference that came with the argument.
  EXPECT_EQ(mirror->strongCount(), 1) << "the call's reference is released after the handler";

  ASSERT_FALSE(frame.empty());
  EXPECT_EQ(frame[0], DIZ_ACTION_SUCCESS);
  // The first byte is the action code, so the encoded result starts one byte later and is one byte
  // shorter than the frame.
  wire::Reader r(frame.data() + 1, frame.size() - 1);
  testclient::SyncResult decoded;
  testclient::readValue(r, decoded);
  // Nothing may be left over: extra bytes would mean that the encoder and the client's decoder
  // disagree about the layout.
  EXPECT_TRUE(r.atEnd());
  EXPECT_EQ(decoded.nextBatch, "s72_ü");
  EXPECT_EQ(decoded.roomSummaries.size(), 2u);
}

TEST_F(DispatcherTest, ReturnedHandleCarriesTheClientsReference) {
  // openMirrorAtStart (41) returns a DizSpiegel.
  bool destroyed = false;
  // The handler ignores its arguments and keeps no Ref of its own, so the only reference to the
  // probe travels out with the result.
  m_dispatcher.registerHandler<41>([&](auto&&...) -> DizSpiegel { return makeRef<Probe>(&destroyed); });
  const Bytes frame = run(41, testclient::encodeTuple(testclient::OpInfo<41>::Args{}));
  // One byte of action code, eight of handle and four of external size, 13 in all.
  ASSERT_EQ(frame.size(), 1u + 8u + 4u);
  wire::Reader r(frame.data() + 1, frame.size() - 1);
  testclient::DizSpiegel handle;
  testclient::readValue(r, handle);
  EXPECT_EQ(handle.externalSize, 77);
  // Exactly one reference is left after the call, and it belongs to the client. With none the
  // handle would already be dead; with two the release below would not destroy the probe.
  EXPECT_EQ(LiveObjects::strongCountAt(handle.address), 1);
  EXPECT_FALSE(destroyed);
  LiveObjects::release(handle.address);
  EXPECT_TRUE(destroyed);
}

TEST_F(DispatcherTest, UnitResultIsTheBareSuccessCode) {
  std::string seen;
  m_dispatcher.registerHandler<92>(
      [&](const DizSpiegel&, const Text& roomId, Bool typing) { seen = roomId + (typing ? "+" : "-"); });
  // Handle 0 decodes to an empty DizSpiegel. That is no error in itself, since this handler does
  // not look at the object.
  EXPECT_EQ(run(92, encode(std::uint64_t{0}, std::string("!r"), true)), (Bytes{DIZ_ACTION_SUCCESS}));
  EXPECT_EQ(seen, "!r+");
}

TEST_F(DispatcherTest, FailuresBecomeErrorOrPanicFrames) {
  struct Case {
    const char* what;
    std::function<void()> fail;
    Bytes expected;
  };
  const Case cases[] = {
      {"native error, text unchanged", [] { throw NativeError("M_FORBIDDEN: Zugriff verweigert"); },
       textFrame(DIZ_ACTION_ERROR, "M_FORBIDDEN: Zugriff verweigert")},
      {"other exception panics", [] { throw std::out_of_range("index 4 out of range"); },
       textFrame(DIZ_ACTION_PANIC, "index 4 out of range")},
      {"invalid UTF-8 in a panic is replaced", [] { throw std::runtime_error("bad \xC3("); },
       textFrame(DIZ_ACTION_PANIC, "bad \xEF\xBF\xBD(")},
      {"invalid UTF-8 in an error is replaced", [] { throw NativeError("Server antwortete HTTP 502: gest\xF6rt"); },
       textFrame(DIZ_ACTION_ERROR, "Server antwortete HTTP 502: gest\xEF\xBF\xBDrt")},
      {"not an exception at all", [] { throw 42; },
       textFrame(DIZ_ACTION_PANIC, "nativeSetAvatar (16): unbekannte Ausnahme")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Registers the same operation again on every pass. The new handler has to replace the one
    // before, or the second case would get the first one's answer.
    m_dispatcher.registerHandler<16>([&](const DizSession&, const Text&) { c.fail(); });
    EXPECT_EQ(run(16, encode(std::uint64_t{0}, std::string("mxc://a/b"))), c.expected);
  }
}

TEST_F(DispatcherTest, UndecodableArgumentsNeverReachTheHandler) {
  bool called = false;
  m_dispatcher.registerHandler<24>([&](const DizSpiegel&, const Opt<Text>&, I32) -> SyncResult {
    called = true;
    return {};
  });
  Ref<Probe> mirror = makeRef<Probe>();
  // The reference that belongs to the call. It takes the count to 2, and the failed decoding has
  // to bring it back to 1.
  mirror->incrementStrong();
  // The poll interval is cut off: the decoded handle is still released.
  Bytes args = encode(addressOf(mirror.get()), std::optional<std::string>(), std::int32_t{30});
  // The poll interval is the last four bytes, so cutting two leaves the handle and the absent text
  // whole and only the number unreadable.
  args.resize(args.size() - 2);
  const auto reply = readTextReply(run(24, args));
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->action, DIZ_ACTION_ERROR);
  // Finding the text at position 0 makes this a check of the beginning only; more detail may
  // follow it.
  EXPECT_EQ(reply->text.rfind("nativeCatchUp (24): Argumente nicht lesbar: truncated frame", 0), 0u) << reply->text;
  EXPECT_FALSE(called);
  EXPECT_EQ(mirror->strongCount(), 1);
}

TEST_F(DispatcherTest, ReleaseArgumentsDropsHandleReferences) {
  // nativePresence (2): DizSession, Text. Each call carries one reference added for it.
  Ref<Probe> session = makeRef<Probe>();
  // Encoding the handle adds no reference. The same bytes serve several calls, so each call that
  // is to release one needs its own incrementStrong() first.
  const Bytes args = encode(addressOf(session.get()), std::string("@a:b"));
  session->incrementStrong();
  EXPECT_TRUE(m_dispatcher.releaseArguments(2, args.data(), args.size()));
  EXPECT_EQ(session->strongCount(), 1);
  // Cut short after the handle: the handle was decoded, so it is released all the same.
  session->incrementStrong();
  // One byte short cuts into the text. The result is false because not everything could be read.
  EXPECT_FALSE(m_dispatcher.releaseArguments(2, args.data(), args.size() - 1));
  EXPECT_EQ(session->strongCount(), 1);
  // An unknown operation has no argument types: nothing is decoded or released.
  EXPECT_FALSE(m_dispatcher.releaseArguments(7, args.data(), args.size()));
  EXPECT_EQ(session->strongCount(), 1);
}

TEST(WorkerPoolTest, RunsTasksOnItsOwnThreads) {
  WorkerPool pool(3);
  std::mutex mutex;
  std::condition_variable done;
  std::set<std::thread::id> threads;
  int finished = 0;
  for (int k = 0; k < 60; ++k) {
    ASSERT_TRUE(pool.submit([&] {
      // The lock guards the set and the counter and is still held while notifying. The pool is
      // declared first and so destroyed last; a task that notified after unlocking could reach the
      // condition variable when it is already gone.
      std::lock_guard lock(mutex);
      threads.insert(std::this_thread::get_id());
      ++finished;
      done.notify_all();
    }));
  }
  std::unique_lock lock(mutex);
  // The time limit turns a lost task into a failed test instead of a hang.
  ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(20), [&] { return finished == 60; }));
  EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
  EXPECT_LE(threads.size(), 3u);
}

TEST(WorkerPoolTest, StopDropsQueuedTasksAndIsIdempotent) {
  // The limit of one thread keeps the pool from growing, so the ten later tasks have to wait
  // behind the blocked one.
  WorkerPool pool(1, 1);
  std::mutex gate;
  // Closed before the first task is submitted, so that task cannot finish before the test lets it.
  std::unique_lock closed(gate);
  std::atomic<bool> started{false};
  std::atomic<int> ran{0};
  ASSERT_TRUE(pool.submit([&] {
    started = true;
    std::lock_guard wait(gate);
    ++ran;
  }));
  for (int k = 0; k < 10; ++k) ASSERT_TRUE(pool.submit([&] { ++ran; }));
  while (!started) std::this_thread::yield();
  // stop() waits for the running task, and that task waits for the gate held by this thread.
  // Called from here it would block forever.
  std::thread stopper([&] { pool.stop(); });
  // The running task finishes once let go; the ten behind it never start.
  while (!pool.isStopped()) std::this_thread::yield();
  // Opened only once the pool counts as stopped; earlier, the worker could finish its task and
  // start on the queued ones.
  closed.unlock();
  stopper.join();
  EXPECT_EQ(ran.load(), 1);
  // A stopped pool refuses new tasks by returning false, and stopping it again has no effect.
  EXPECT_FALSE(pool.submit([&] { ++ran; }));
  pool.stop();
  EXPECT_EQ(ran.load(), 1);
}

// Tasks that block (long polls, timeline waits) must not starve the rest: with every thread
// held, a new task still runs once it has waited a little.
TEST(WorkerPoolTest, GrowsWhenEveryThreadIsHeld) {
  WorkerPool pool(2, 8);
  std::mutex gate;
  std::unique_lock closed(gate);
  std::atomic<int> held{0};
  for (int k = 0; k < 2; ++k) {
    ASSERT_TRUE(pool.submit([&] {
      ++held;
      std::lock_guard wait(gate);
    }));
  }
  while (held < 2) std::this_thread::yield();
  // The third task needs a mutex of its own, because gate stays locked until the pool has grown.
  std::mutex mutex;
  std::condition_variable done;
  bool ran = false;
  ASSERT_TRUE(pool.submit([&] {
    std::lock_guard lock(mutex);
    ran = true;
    done.notify_all();
  }));
  {
    std::unique_lock lock(mutex);
    EXPECT_TRUE(done.wait_for(lock, std::chrono::seconds(20), [&] { return ran; }));
  }
  // One thread was added to the two held ones for the one waiting task, although the limit would
  // allow eight.
  EXPECT_EQ(pool.threadCount(), 3);
  // The gate opens before stop(), which waits for the two held tasks. Stopping here also ends them
  // before gate and held go out of scope, as both are destroyed before the pool.
  closed.unlock();
  pool.stop();
}

}  // namespace
}  // namespace diz::native
