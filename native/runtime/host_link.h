// What the library knows of its host: the posting entry for asynchronous replies and whether
// the host has been shut down. After close() nothing more is posted.
#pragma once

#include "diz_abi.h"

#include <atomic>
#include <cstdint>

namespace diz::native {

class HostLink {
 public:
  // Host-interface check codes; 0 accepts.
  enum Refusal : std::int32_t { kAccepted = 0, kMissing = 1, kTooSmall = 2, kOtherAbi = 3 };

  void storePost(DizPostFn post) { m_post.store(post); }
  static std::int32_t checkHost(const DizHostInterface* host);
  // False when there is no posting entry yet or the link is closed.
  bool post(std::int64_t port, const std::uint8_t* data, std::int32_t length) const;
  void close() { m_closed.store(true); }
  bool isClosed() const { return m_closed.load(); }

 private:
  std::atomic<DizPostFn> m_post{nullptr};
  std::atomic<bool> m_closed{false};
};

}  // namespace diz::native
