// The runtime of the test double: the same ABI as the core library, but every call is
// recorded and answered from a script queue per operation, with optional delay or hold.
#pragma once

#include "delayed_poster.h"
#include "runtime/native_runtime.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

namespace diz::native {

class DoubleRuntime : public NativeRuntime {
 public:
  DoubleRuntime();
  ~DoubleRuntime() override;

  std::int32_t contentHash() const override { return m_contentHash.load(); }
  void setContentHash(std::int32_t hash) { m_contentHash.store(hash); }
  void reset();

  void script(std::int32_t functionId, const std::uint8_t* frame, std::int32_t length, std::int32_t delayMs);
  void setHold(bool on);
  std::int32_t heldCount() const;
  std::int32_t release(std::int32_t index);

  std::int32_t callCount() const;
  std::int32_t callFunction(std::int32_t index) const;
  std::int32_t callArguments(std::int32_t index, std::uint8_t* out, std::int32_t cap) const;
  std::int32_t callBufferCapacity(std::int32_t index) const;

  std::uint64_t newHandle(std::int32_t kind);
  std::int32_t incrementCount(std::uint64_t address) const;
  std::int32_t replyFreeCount() const { return m_replyFrees.load(); }

  void replyFree(DizReply reply) override;
  void incrementStrong(std::uint64_t address) override;

 protected:
  void serveAsync(Call call) override;
  Frame serveSync(Call call) override;
  void stopServing() override;

 private:
  struct Script {
    std::vector<std::uint8_t> frame;
    std::int32_t delayMs = 0;
  };
  struct Record {
    std::int32_t functionId = 0;
    std::vector<std::uint8_t> arguments;
    std::int32_t capacity = 0;
  };
  struct Held {
    std::int64_t port = 0;
    Frame frame;
  };

  // Records the call, takes its script and releases its handle arguments.
  Script take(const Call& call);
  const Record* record(std::int32_t index) const;

  mutable std::mutex m_mutex;
  std::map<std::int32_t, std::deque<Script>> m_scripts;
  std::vector<Record> m_records;
  std::vector<Held> m_held;
  std::map<std::uint64_t, std::int32_t> m_increments;
  bool m_hold = false;
  std::atomic<std::int32_t> m_contentHash;
  std::atomic<std::int32_t> m_replyFrees{0};
  DelayedPoster m_poster;
};

}  // namespace diz::native
