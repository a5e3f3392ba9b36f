// Shutting a library down, on a private copy of the file so the rest of the suite keeps its
// loaded instance running.
#include "client_codec.h"
#include "loaded_native.h"
#include "reply_collector.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace diz::testing {
namespace {

namespace fs = std::filesystem;
using testclient::encode;

class ShutdownTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "diz-native-shutdown-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_dir = pattern;
    const fs::path copy = m_dir / "libdiz_matrix.so";
    fs::copy_file(GetParam(), copy);
    m_lib = std::make_unique<LoadedNative>(copy.string());
    ASSERT_TRUE(m_lib->isLoaded()) << m_lib->error();
    m_lib->start();
  }
  void TearDown() override {
    m_lib.reset();
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }

  fs::path m_dir;
  std::unique_ptr<LoadedNative> m_lib;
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
  m_lib.reset();
  EXPECT_TRUE(ReplyCollector::instance().repliesTo(after).empty());
}

INSTANTIATE_TEST_SUITE_P(Libraries, ShutdownTest,
                         ::testing::Values(DIZ_NATIVE_LIB_PATH, DIZ_DOUBLE_LIB_PATH),
                         [](const auto& info) { return info.index == 0 ? "Core" : "Double"; });

}  // namespace
}  // namespace diz::testing
