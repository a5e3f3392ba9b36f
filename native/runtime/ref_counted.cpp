#include "runtime/ref_counted.h"

#include "runtime/live_objects.h"

namespace diz::native {

RefCounted::RefCounted() : m_handle(LiveObjects::add(this)) {}

// Also for an object that never went through decrementStrong (a constructor that threw).
RefCounted::~RefCounted() { LiveObjects::remove(m_handle); }

bool RefCounted::tryIncrementStrong() const noexcept {
  std::int32_t count = m_strong.load(std::memory_order_relaxed);
  while (count > 0) {
    if (m_strong.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel, std::memory_order_relaxed))
      return true;
  }
  return false;
}

void RefCounted::decrementStrong() const noexcept {
  if (m_strong.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  // Gone from the registry before any destructor runs: no lookup can find it half destroyed.
  LiveObjects::remove(m_handle);
  delete this;
}

}  // namespace diz::native
