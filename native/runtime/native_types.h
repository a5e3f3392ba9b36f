// The native side's wire types and, generated from the interface description, its records,
// enumerations, their codec and the facts of every operation (OpInfo<id>).
#pragma once

#include "diz_interface.h"
#include "diz_wire.h"
#include "runtime/handle_ref.h"
#include "runtime/live_objects.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace diz::native {

using Bool = bool;
using I16 = std::int16_t;
using I32 = std::int32_t;
using U32 = std::uint32_t;
using I64 = std::int64_t;
using U64 = std::uint64_t;
using Text = std::string;
using Bytes = std::vector<std::uint8_t>;
struct Unit {
  bool operator==(const Unit&) const = default;
};
template <class T>
using Opt = std::optional<T>;
template <class T>
using List = std::vector<T>;

struct SessionTag {
  static constexpr std::string_view name = "DizSession";
};
struct SpiegelTag {
  static constexpr std::string_view name = "DizSpiegel";
};
using DizSession = HandleRef<SessionTag>;
using DizSpiegel = HandleRef<SpiegelTag>;

inline void writeValue(wire::Writer& w, const Text& v) { w.text(v); }
inline void readValue(wire::Reader& r, Text& v) { v = std::string(r.text()); }
inline void writeValue(wire::Writer& w, const Bytes& v) { w.byteList(v.data(), v.size()); }
inline void readValue(wire::Reader& r, Bytes& v) {
  const std::string_view s = r.byteList();
  v.assign(s.begin(), s.end());
}
inline void writeValue(wire::Writer&, const Unit&) {}
inline void readValue(wire::Reader&, Unit&) {}

// Towards the client: handle and external size; the reference added here is the client's.
template <class Tag>
void writeValue(wire::Writer& w, const HandleRef<Tag>& v) {
  const RefCounted* object = v.get();
  if (!object) throw std::invalid_argument(std::string(Tag::name) + ": leerer Handle im Ergebnis");
  w.integer<std::uint64_t>(LiveObjects::handleOf(object));
  w.integer<std::int32_t>(object->externalSize());
  object->incrementStrong();
}

// From the client: a handle that carries one reference added for this call, taken over here.
// Handle 0 is empty; a handle with no live object behind it does not decode. The lookup takes
// a reference of its own first, so a handle whose object is dying finds nothing.
template <class Tag>
void readValue(wire::Reader& r, HandleRef<Tag>& v) {
  const std::size_t at = r.position();
  const std::uint64_t handle = r.integer<std::uint64_t>();
  if (handle == 0) {
    v = HandleRef<Tag>();
    return;
  }
  Ref<RefCounted> object = LiveObjects::retain(handle);
  if (!object) {
    throw wire::DecodeError(std::string(Tag::name) + " at offset " + std::to_string(at) +
                            ": no live object at address " + std::to_string(handle));
  }
  object->decrementStrong();  // the call's reference is now the one we hold
  v = HandleRef<Tag>(std::move(object));
}

#include "diz_codegen.inc"

}  // namespace diz::native
