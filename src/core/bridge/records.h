#pragma once

// The client's side of the interface description: the wire types as Qt types, and every record,
// enumeration and operation fact generated from interface/.

#include "bridge/native_handle.h"
#include "diz_interface.h"
#include "diz_wire.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <string_view>
#include <tuple>
#include <unordered_map>

namespace diz::bridge {

using Bool = bool;
using I16 = std::int16_t;
using I32 = std::int32_t;
using U32 = std::uint32_t;
using I64 = std::int64_t;
using U64 = std::uint64_t;
using Text = QString;
using Bytes = QByteArray;
struct Unit {
  bool operator==(const Unit&) const = default;
};
template <class T>
using Opt = std::optional<T>;
template <class T>
using List = QList<T>;

// What the client's decoder carries through one reply frame (the reader's context): the handle
// tables, and the short texts already decoded from this frame. Event types, senders and
// memberships repeat thousands of times in a sync result; equal short texts share one QString.
struct DecodeContext {
  const HandleTables* tables = nullptr;
  std::unordered_map<std::string_view, QString> shortTexts;
};

void writeValue(wire::Writer& w, const QString& v);
void readValue(wire::Reader& r, QString& v);
void writeValue(wire::Writer& w, const QByteArray& v);
void readValue(wire::Reader& r, QByteArray& v);
// Adds one strong reference for the native side, then writes the address.
void writeValue(wire::Writer& w, const DizSession& v);
void writeValue(wire::Writer& w, const DizSpiegel& v);
// Needs a DecodeContext with the handle tables as the reader's context.
void readValue(wire::Reader& r, DizSession& v);
void readValue(wire::Reader& r, DizSpiegel& v);

// Records compare lists by identity: two separately decoded lists are different values even
// when their elements are equal; copies of one decoded record share their lists.
template <class T>
bool fieldEqual(const QList<T>& a, const QList<T>& b) {
  return a.isSharedWith(b);
}

#include "diz_codegen.inc"

// The text form of an enumeration value: "DizSendezustand.bestaetigt".
template <class E>
QString enumText(E v) {
  const auto type = enumTypeName(E{});
  const auto value = enumValueName(v);
  return QString::fromLatin1(type.data(), qsizetype(type.size())) + QLatin1Char('.') +
         QString::fromLatin1(value.data(), qsizetype(value.size()));
}

}  // namespace diz::bridge
