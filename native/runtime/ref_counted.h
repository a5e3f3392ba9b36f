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

  // Only for a holder of a reference: the count cannot be zero then.
  void incrementStrong() const noexcept { m_strong.fetch_add(1, std::memory_order_relaxed); }
  // For a lookup without a reference: fails once the count reached zero (the object is dying).
  bool tryIncrementStrong() const noexcept;
  // Unregisters and deletes the object when this was the last reference.
  void decrementStrong() const noexcept;
  std::int32_t strongCount() const noexcept { return m_strong.load(std::memory_order_acquire); }

  // Its handle for the client, unique for the process's lifetime.
  std::uint64_t handle() const noexcept { return m_handle; }

  // What the client is told the object weighs (it may use it for memory accounting).
  virtual std::int32_t externalSize() const = 0;

 private:
  mutable std::atomic<std::int32_t> m_strong{1};
  std::uint64_t m_handle;
};

}  // namespace diz::native
