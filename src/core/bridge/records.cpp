/*
 * Converts texts, byte lists and native handles between Qt types and the wire. Short texts are
 * shared within a frame through the reader's context. Handles travel as addresses, and each one
 * written or read accounts for one strong reference.
 */
#include "bridge/records.h"

namespace diz::bridge {

void writeValue(wire::Writer& w, const QString& v) {
  const QByteArray utf8 = v.toUtf8();
  w.text(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

namespace {
constexpr std::size_t kSharedTextMaxBytes = 64;
}

void readValue(wire::Reader& r, QString& v) {
  const std::string_view s = r.text();
  auto* context = static_cast<DecodeContext*>(r.context());
  // A text of 64 bytes is still shared, one of 65 is decoded on its own, as is any text without a
  // context.
  if (!context || s.size() > kSharedTextMaxBytes) {
    v = QString::fromUtf8(s.data(), qsizetype(s.size()));
    return;
  }
  // The view points into the frame, which outlives the decode and so the map.
  auto [it, added] = context->shortTexts.try_emplace(s);
  // When "m.room.member" comes a second time, added is false and v shares the first QString's data
  // without another UTF-8 conversion.
  if (added) it->second = QString::fromUtf8(s.data(), qsizetype(s.size()));
  v = it->second;
}

void writeValue(wire::Writer& w, const QByteArray& v) { w.byteList(v.constData(), std::size_t(v.size())); }

void readValue(wire::Reader& r, QByteArray& v) {
  const std::string_view s = r.byteList();
  v = QByteArray(s.data(), qsizetype(s.size()));
}

namespace {

template <class Handle>
void writeHandle(wire::Writer& w, const Handle& v, const char* type) {
  const NativeHandleCore* core = v.core();
  // Checked before the increment, so a refused handle leaves the count unchanged.
  if (!core || !core->table() || !core->table()->increment) {
    throw wire::DecodeError(std::string("cannot pass an empty ") + type + " handle");
  }
  core->table()->increment(core->address());
  w.integer<std::uint64_t>(core->address());
}

template <class Handle>
void readHandle(wire::Reader& r, Handle& v, const RefCountTable HandleTables::*which) {
  const auto* context = static_cast<const DecodeContext*>(r.context());
  const HandleTables* tables = context ? context->tables : nullptr;
  const std::uint64_t address = r.integer<std::uint64_t>();
  const std::int32_t externalSize = r.integer<std::int32_t>();
  if (!tables) throw wire::DecodeError("a handle arrived without a started bridge");
  if (address == 0) throw wire::DecodeError("a handle arrived with address 0");
  // No increment here: the new core takes over the reference that came with the reply and gives it
  // back by one decrement. It keeps a pointer into the tables, so they must outlive the handle.
  v = Handle(std::make_shared<NativeHandleCore>(address, externalSize, &(tables->*which)));
}

}  // namespace

void writeValue(wire::Writer& w, const DizSession& v) { writeHandle(w, v, "DizSession"); }
void writeValue(wire::Writer& w, const DizSpiegel& v) { writeHandle(w, v, "DizSpiegel"); }
void readValue(wire::Reader& r, DizSession& v) { readHandle(r, v, &HandleTables::session); }
void readValue(wire::Reader& r, DizSpiegel& v) { readHandle(r, v, &HandleTables::spiegel); }

}  // namespace diz::bridge
