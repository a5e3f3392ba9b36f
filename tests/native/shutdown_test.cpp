// Shutting a library down, on a private copy of the file so the rest of the suite keeps its
// loaded instance running.
#include "client_codec.h"
#include "loaded_native.h"
#include "reply_collector.h"

#include "fake_homeserver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace diz::testing {
namespace {

namespace fs = std::filesystem;
using testclient::encode;

// A private copy of a library, loaded and started.
class PrivateLibrary {
 public:
  explicit PrivateLibrary(const char* path) {
    std::string pattern = (fs::temp_directory_path() / "diz-native-shutdown-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_dir = pattern;
    const fs::path copy = m_dir / "libdiz_matrix.so";
    fs::copy_file(path, copy);
    m_lib = std::make_unique<LoadedNative>(copy.string());
    if (m_lib->isLoaded()) m_lib->start();
  }
  ~PrivateLibrary() {
    m_lib.reset();
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }
  LoadedNative& lib() { return *m_lib; }
  const fs::path& dir() const { return m_dir; }
  void unload() { m_lib.reset(); }

 private:
  fs::path m_dir;
  std::unique_ptr<LoadedNative> m_lib;
};

class ShutdownTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    m_copy = std::make_unique<PrivateLibrary>(GetParam());
    m_lib = &m_copy->lib();
    ASSERT_TRUE(m_lib->isLoaded()) << m_lib->error();
  }
  void TearDown() override { m_copy.reset(); }

  std::unique_ptr<PrivateLibrary> m_copy;
  LoadedNative* m_lib = nullptr;
};

TEST_P(ShutdownTest, StopsAnsweringAndIsIdempotent) {
  const std::int64_t before = ReplyCollector::newPort();
  m_lib->dispatchAsync(25, before, encode(std::uint64_t{0}));
  ASSERT_TRUE(ReplyCollector::instance().waitFor(before));

  // Calls still queued when it stops are dropped, never answered twice.
  std::vector<std::int64_t> inFlight;
  for (int k = 0; k < 200; ++k) {
    inFlight.push_back(ReplyCollector::newPort());
    m_lib->dispatchAsync(25, inFlight.back(), encode(std::uint64_t{0}));
  }
  m_lib->shutdown();
  m_lib->shutdown();

  const std::int64_t after = ReplyCollector::newPort();
  m_lib->dispatchAsync(25, after, encode(std::uint64_t{0}));
  DizReply reply = m_lib->dispatchSyncRaw(94, m_lib->buffer(encode(std::uint64_t{0}, std::string("u"))), 13, 13);
  EXPECT_EQ(reply.ptr, nullptr);
  EXPECT_EQ(reply.len, 0);
  m_lib->replyFree(reply);
  m_lib->shutdown();

  // Everything posted was posted before shutdown returned, since it waits for the workers.
  EXPECT_TRUE(ReplyCollector::instance().repliesTo(after).empty());
  for (std::int64_t port : inFlight) EXPECT_LE(ReplyCollector::instance().repliesTo(port).size(), 1u);
  // Unloading after shutdown is clean: the unload hook shuts down once more.
  m_copy->unload();
  EXPECT_TRUE(ReplyCollector::instance().repliesTo(after).empty());
}

INSTANTIATE_TEST_SUITE_P(Libraries, ShutdownTest, ::testing::Values(DIZ_NATIVE_LIB_PATH, DIZ_DOUBLE_LIB_PATH),
                         [](const auto& info) { return info.index == 0 ? "Core" : "Double"; });

// A first sync may wait minutes for a server still building the answer; the library's shutdown,
// which waits for its workers, must not wait with it.
TEST(ShutdownWhileWaiting, EndsAFirstSyncThatABusyServerHolds) {
  using namespace std::chrono_literals;
  FakeHomeserver server;
  const SeededUser me = server.seedUserWithRooms("ich", 1, 0);
  PrivateLibrary copy(DIZ_NATIVE_LIB_PATH);
  LoadedNative& lib = copy.lib();
  ASSERT_TRUE(lib.isLoaded()) << lib.error();

  const std::int64_t opened = ReplyCollector::newPort();
  testclient::OpInfo<89>::Args open{server.baseUrl(),
                                    "",
                                    "c",
                                    "r",
                                    {server.caPem()},
                                    (copy.dir() / "store").string(),
                                    std::string("c2NobMO8c3NlbA"),
                                    me.userId,
                                    me.deviceId,
                                    me.accessToken};
  lib.dispatchAsync(89, opened, testclient::encodeTuple(open));
  ASSERT_TRUE(ReplyCollector::instance().waitFor(opened));
  const std::vector<std::uint8_t> frame = ReplyCollector::instance().repliesTo(opened).at(0).frame;
  wire::Reader reader(frame.data(), frame.size());
  ASSERT_EQ(reader.u8(), 0) << "the mirror did not open";
  testclient::DizSpiegel mirror;
  testclient::readValue(reader, mirror);

  const std::string syncPath = "/_matrix/client/v3/sync";
  server.stallNext(syncPath, 90s);
  lib.dispatchAsync(24, ReplyCollector::newPort(),
                    encode(mirror, testclient::Opt<testclient::Text>{}, testclient::I32{0}));
  ASSERT_TRUE(server.awaitRequests("GET", syncPath, 1)) << "the first sync never reached the server";

  const auto started = std::chrono::steady_clock::now();
  lib.shutdown();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s) << "shutdown waited for the held first sync";
}

}  // namespace
}  // namespace diz::testing
