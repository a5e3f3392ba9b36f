/*
 * Turns values into wire bytes, wire bytes into one value and hex text into bytes, with the
 * client's own Writer and Reader.
 */
#pragma once

#include "bridge/records.h"

#include <QByteArray>

#include <cstdlib>

namespace diz::bridge::testing {

inline std::uint8_t* growHeap(void*, std::uint8_t* data, std::int32_t, std::int32_t newCapacity) {
  return static_cast<std::uint8_t*>(std::realloc(data, std::size_t(newCapacity)));
}

// Encodes values with the client's codec into plain bytes.
template <class... T>
QByteArray encodeAll(const T&... values) {
  wire::Writer w(static_cast<std::uint8_t*>(std::malloc(8)), 8, &growHeap, nullptr);
  (writeValue(w, values), ...);
  QByteArray out(reinterpret_cast<const char*>(w.data()), w.length());
  // Growing may have moved the buffer, so the writer's current pointer is freed, not the one from
  // malloc.
  std::free(w.data());
  return out;
}

template <class T>
T decodeOne(const QByteArray& bytes, void* context = nullptr) {
  wire::Reader r(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()), context);
  T value{};
  readValue(r, value);
  // A value must use up its input; surplus bytes count as malformed.
  if (!r.atEnd()) throw wire::DecodeError("trailing bytes");
  return value;
}

inline QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text)); }

}  // namespace diz::bridge::testing
