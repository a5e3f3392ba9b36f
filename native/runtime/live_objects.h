// Every RefCounted object that exists, by address. Addresses arrive from the client as plain
// numbers; looking them up here means a stale or made-up address fails instead of being
// dereferenced.
#pragma once

#include <cstdint>

namespace diz::native {

class RefCounted;

class LiveObjects {
 public:
  static void add(const RefCounted* object);
  static void remove(const RefCounted* object);
  // The object at `address`, or nullptr. The caller must own a reference that keeps it alive
  // after the lookup.
  static RefCounted* find(std::uint64_t address);
  // The strong count of the object at `address`, 0 when there is none.
  static std::int32_t strongCountAt(std::uint64_t address);
  static std::uint64_t addressOf(const RefCounted* object);
};

}  // namespace diz::native
