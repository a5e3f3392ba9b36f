// The client's half of the wire, as the tests need it without Qt: handles go out as a bare
// address and come back as address + external size, like the real client's codec.
#pragma once

#include "diz_abi.h"
#include "diz_interface.h"
#include "diz_wire.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace diz::testclient {

using Bool = bool;
using I16 = std::int16_t;
using I32 = std::int32_t;
using U32 = std::uint32_t;
using I64 = std::int64_t;
using U64 = std::uint64_t;
using Text = std::string;
using Bytes = std::vector<std::uint8_t>;
// With no members to compare, any two values are equal, so a tuple that holds one can still be
// compared as a whole.
struct Unit {
  bool operator==(const Unit&) const = default;
};
template <class T>
using Opt = std::optional<T>;
template <class T>
using List = std::vector<T>;

// A type of its own, though built like DizSpiegel, so that overloads and pointHandlesAt can tell
// the two apart. Equality covers externalSize as well as the address.
struct DizSession {
  std::uint64_t address = 0;
  std::int32_t externalSize = 0;
  bool operator==(const DizSession&) const = default;
};
struct DizSpiegel {
  std::uint64_t address = 0;
  std::int32_t externalSize = 0;
  bool operator==(const DizSpiegel&) const = default;
};

inline void writeValue(wire::Writer& w, const Text& v) { w.text(v); }
// Builds an owning string, so the value stays usable after the frame it was read from is gone.
inline void readValue(wire::Reader& r, Text& v) { v = std::string(r.text()); }
inline void writeValue(wire::Writer& w, const Bytes& v) { w.byteList(v.data(), v.size()); }
inline void readValue(wire::Reader& r, Bytes& v) {
  const auto s = r.byteList();
  v.assign(s.begin(), s.end());
}
// Only the address goes out, while the matching readValue also takes an externalSize. What encode
// makes of a handle therefore cannot be read back with readValue.
inline void writeValue(wire::Writer& w, const DizSession& v) { w.integer<std::uint64_t>(v.address); }
inline void writeValue(wire::Writer& w, const DizSpiegel& v) { w.integer<std::uint64_t>(v.address); }
// The two reads must stay in this order, since the reader moves on with each one.
inline void readValue(wire::Reader& r, DizSession& v) {
  v.address = r.integer<std::uint64_t>();
  v.externalSize = r.integer<std::int32_t>();
}
inline void readValue(wire::Reader& r, DizSpiegel& v) {
  v.address = r.integer<std::uint64_t>();
  v.externalSize = r.integer<std::int32_t>();
}

#include "diz_codegen.inc"

// The third argument can be ignored because realloc keeps the old contents itself. With null data
// it acts as malloc, which covers the first growth in encode.
inline std::uint8_t* growMalloc(void*, std::uint8_t* data, std::int32_t, std::int32_t capacity) {
  return static_cast<std::uint8_t*>(std::realloc(data, static_cast<std::size_t>(capacity)));
}

template <class... T>
std::vector<std::uint8_t> encode(const T&... values) {
  // Starts without a buffer, so the memory comes from growMalloc and belongs to this function. The
  // fold below then writes the values left to right with nothing between them.
  wire::Writer w(nullptr, 0, &growMalloc, nullptr);
  (writeValue(w, values), ...);
  // The bytes must be copied before the free below, which pairs with the realloc in growMalloc.
  std::vector<std::uint8_t> out(w.data(), w.data() + w.length());
  std::free(w.data());
  return out;
}

template <class Tuple>
std::vector<std::uint8_t> encodeTuple(const Tuple& values) {
  return std::apply([](const auto&... each) { return encode(each...); }, values);
}

// Points every handle among `args` at `address`; returns how many handles there are.
template <class Tuple>
int pointHandlesAt(Tuple& args, std::uint64_t address) {
  int handles = 0;
  auto point = [&](auto& value) {
    using V = std::decay_t<decltype(value)>;
    // The branch is dropped at compile time for other types, which have no address to set. Only
    // direct elements of the tuple count: a handle inside an Opt or List is neither pointed nor
    // counted.
    if constexpr (std::is_same_v<V, DizSession> || std::is_same_v<V, DizSpiegel>) {
      value.address = address;
      ++handles;
    }
  };
  std::apply([&](auto&... each) { (point(each), ...); }, args);
  return handles;
}

// A frame of action + text and nothing else.
struct TextReply {
  std::uint8_t action = 0;
  std::string text;
};

inline std::optional<TextReply> readTextReply(const std::vector<std::uint8_t>& frame) {
  try {
    wire::Reader r(frame.data(), frame.size());
    TextReply reply;
    reply.action = r.u8();
    reply.text = std::string(r.text());
    // Bytes left over make the frame invalid, just as a decode error does: action, text and one
    // extra byte give nullopt.
    if (!r.atEnd()) return std::nullopt;
    return reply;
  } catch (const wire::DecodeError&) {
    return std::nullopt;
  }
}

// Builds what readTextReply accepts: the action byte first, then the text as encode writes it.
inline std::vector<std::uint8_t> textFrame(std::uint8_t action, const std::string& text) {
  std::vector<std::uint8_t> frame{action};
  const auto body = encode(text);
  frame.insert(frame.end(), body.begin(), body.end());
  return frame;
}

// One row per operation, generated from the interface description.
struct OperationRow {
  int id;
  std::string name;
  iface::Mode mode;
  // Default-valued arguments, encoded, with every handle pointed at `handleAddress`.
  std::vector<std::uint8_t> (*arguments)(std::uint64_t handleAddress);
  int handleCount;
};

template <int Id>
std::vector<std::uint8_t> defaultArguments(std::uint64_t handleAddress) {
  // The braces value-initialise the tuple, so numbers are zero and texts, lists and optionals are
  // empty. Only the handle addresses differ from that.
  typename OpInfo<Id>::Args args{};
  pointHandlesAt(args, handleAddress);
  return encodeTuple(args);
}

template <int Id>
int handleCountOf() {
  typename OpInfo<Id>::Args args{};
  // The tuple is thrown away and only the count is wanted, so the address passed here has no
  // effect.
  return pointHandlesAt(args, 0);
}

inline const std::vector<OperationRow>& operationRows() {
#define DIZ_TEST_OP_ROW(Id, ...) \
  OperationRow{Id, std::string(OpInfo<Id>::name), OpInfo<Id>::mode, &defaultArguments<Id>, handleCountOf<Id>()},
  // Built once, on the first call, and shared by later callers through the returned reference. The
  // macro takes the id and ignores the other columns, as name and mode come from OpInfo.
  static const std::vector<OperationRow> rows{DIZ_OPERATIONS(DIZ_TEST_OP_ROW)};
#undef DIZ_TEST_OP_ROW
  return rows;
}

}  // namespace diz::testclient
