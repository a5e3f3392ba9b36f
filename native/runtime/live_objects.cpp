#include "runtime/live_objects.h"

#include "runtime/ref_counted.h"

#include <mutex>
#include <unordered_map>

namespace diz::native {

namespace {

struct Registry {
  std::mutex mutex;
  std::unordered_map<std::uint64_t, const RefCounted*> objects;
  std::uint64_t lastHandle = 0;
};

// Never destroyed: objects may still be released while the process ends.
Registry& registry() {
  static Registry* r = new Registry();
  return *r;
}

}  // namespace

std::uint64_t LiveObjects::add(const RefCounted* object) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const std::uint64_t handle = ++r.lastHandle;
  r.objects.emplace(handle, object);
  return handle;
}

void LiveObjects::remove(std::uint64_t handle) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.objects.erase(handle);
}

Ref<RefCounted> LiveObjects::retain(std::uint64_t handle) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const auto it = r.objects.find(handle);
  // Under the lock: a dying object unregisters through the same lock before its destruction
  // starts, so it is still there to be asked; it refuses once its count reached zero.
  if (it == r.objects.end() || !it->second->tryIncrementStrong()) return {};
  return Ref<RefCounted>::adopt(const_cast<RefCounted*>(it->second));
}

void LiveObjects::release(std::uint64_t handle) {
  // Our own reference keeps the object while the caller's goes; the last one ends with ours.
  if (Ref<RefCounted> object = retain(handle)) object->decrementStrong();
}

std::int32_t LiveObjects::strongCountAt(std::uint64_t handle) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const auto it = r.objects.find(handle);
  return it == r.objects.end() ? 0 : it->second->strongCount();
}

std::uint64_t LiveObjects::handleOf(const RefCounted* object) { return object->handle(); }

}  // namespace diz::native
