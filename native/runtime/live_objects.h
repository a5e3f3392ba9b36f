// Every RefCounted object that exists, by handle. A handle is a number handed out once per
// object and never again, so a stale one finds nothing, even when a later object took the old
// one's memory. Handles arrive from the client as plain numbers; they are only ever looked up.
#pragma once

#include "runtime/ref.h"
#include "runtime/ref_counted.h"

#include <cstdint>

namespace diz::native {

class LiveObjects {
 public:
  // Registers a new object; answers its handle (never 0).
  static std::uint64_t add(const RefCounted* object);
  // Unregisters it; a handle that is not registered (any more) is ignored.
  static void remove(std::uint64_t handle);
  // A new reference to the object behind `handle`, taken under the registry's lock; empty when
  // there is none, or when it is already dying (its last reference went).
  static Ref<RefCounted> retain(std::uint64_t handle);
  // Drops one reference the caller owns on the object behind `handle`; nothing when none.
  static void release(std::uint64_t handle);
  // The strong count of the object behind `handle`, 0 when there is none.
  static std::int32_t strongCountAt(std::uint64_t handle);
  static std::uint64_t handleOf(const RefCounted* object);
};

}  // namespace diz::native
