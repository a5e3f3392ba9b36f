#include "runtime/live_objects.h"

#include "runtime/ref_counted.h"

#include <mutex>
#include <unordered_set>

namespace diz::native {

namespace {

struct Registry {
  std::mutex mutex;
  std::unordered_set<const RefCounted*> objects;
};

// Never destroyed: objects may still be released while the process ends.
Registry& registry() {
  static Registry* r = new Registry();
  return *r;
}

// A handle is its object's address; it is only looked up, never dereferenced before it is found.
const RefCounted* objectAt(std::uint64_t address) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  return reinterpret_cast<const RefCounted*>(static_cast<std::uintptr_t>(address));
}

}  // namespace

void LiveObjects::add(const RefCounted* object) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.objects.insert(object);
}

void LiveObjects::remove(const RefCounted* object) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.objects.erase(object);
}

RefCounted* LiveObjects::find(std::uint64_t address) {
  Registry& r = registry();
  const RefCounted* wanted = objectAt(address);
  std::lock_guard lock(r.mutex);
  auto it = r.objects.find(wanted);
  return it == r.objects.end() ? nullptr : const_cast<RefCounted*>(*it);
}

std::int32_t LiveObjects::strongCountAt(std::uint64_t address) {
  Registry& r = registry();
  const RefCounted* wanted = objectAt(address);
  // Under the lock: a dying object removes itself through the same lock, so it is still
  // readable here.
  std::lock_guard lock(r.mutex);
  auto it = r.objects.find(wanted);
  return it == r.objects.end() ? 0 : (*it)->strongCount();
}

std::uint64_t LiveObjects::addressOf(const RefCounted* object) {
  return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object));
}

}  // namespace diz::native
