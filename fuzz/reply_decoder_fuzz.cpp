// Feeds arbitrary bytes to the reply decoder as the reply frame of operations with the richest
// result types. Any outcome but a result or one of the bridge's own errors is a finding.

#include "bridge/call_handler.h"
#include "bridge/native_errors.h"

#include <cstddef>
#include <cstdint>

using namespace diz::bridge;

namespace {

void noRef(uint64_t) {}
const HandleTables kTables{{&noRef, &noRef}, {&noRef, &noRef}};
CallHandler& handler() {
  static CallHandler h(nullptr, &kTables);
  return h;
}

template <class R>
void decodeAs(diz::iface::Errors errors, const uint8_t* data, size_t size) {
  try {
    (void)handler().decode<R>("fuzz", errors, data, size);
  } catch (const diz::DizError&) {
    // A clear failure of that one call is the expected answer to bad input.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte picks the result type, the rest is the frame.
  const uint8_t pick = data[0];
  ++data;
  --size;
  using E = diz::iface::Errors;
  switch (pick % 9) {
    case 0: decodeAs<SyncResult>(E::NativeErr, data, size); break;
    case 1: decodeAs<TimelinePage>(E::NativeErr, data, size); break;
    case 2: decodeAs<Opt<EventRecord>>(E::NativeErr, data, size); break;
    case 3: decodeAs<List<RoomSummary>>(E::NativeErr, data, size); break;
    case 4: decodeAs<DizSpiegel>(E::NativeErr, data, size); break;
    case 5: decodeAs<Opt<Text>>(E::NoErr, data, size); break;
    case 6: decodeAs<DizSicherungsStand>(E::NoErr, data, size); break;
    case 7: decodeAs<RatchetImportResult>(E::NativeErr, data, size); break;
    default: decodeAs<Unit>(E::NativeErr, data, size); break;
  }
  return 0;
}
