// Base of every native object a handle can point at: an atomic strong count that starts at one
// (the creator's reference) and deletes the object when the last reference goes.
#pragma once

#include <atomic>
#include <cstdint>

namespace diz::native {

class RefCounted {
 public:
  RefCounted();
  virtual ~RefCounted();
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;

  void incrementStrong() const noexcept { m_strong.fetch_add(1, std::memory_order_relaxed); }
  // Deletes the object when this was the last reference.
  void decrementStrong() const noexcept {
    if (m_strong.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  std::int32_t strongCount() const noexcept { return m_strong.load(std::memory_order_acquire); }

  // What the client is told the object weighs (it may use it for memory accounting).
  virtual std::int32_t externalSize() const = 0;

 private:
  mutable std::atomic<std::int32_t> m_strong{1};
};

}  // namespace diz::native
