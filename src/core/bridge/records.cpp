#include "records.h"

namespace diz::bridge {

void writeValue(wire::Writer& w, const QString& v) {
  const QByteArray utf8 = v.toUtf8();
  w.text(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

void readValue(wire::Reader& r, QString& v) {
  const std::string_view s = r.text();
  v = QString::fromUtf8(s.data(), qsizetype(s.size()));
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
  if (!core || !core->table() || !core->table()->increment) {
    throw wire::DecodeError(std::string("cannot pass an empty ") + type + " handle");
  }
  core->table()->increment(core->address());
  w.integer<std::uint64_t>(core->address());
}

template <class Handle>
void readHandle(wire::Reader& r, Handle& v, const RefCountTable HandleTables::*which) {
  const auto* tables = static_cast<const HandleTables*>(r.context());
  const std::uint64_t address = r.integer<std::uint64_t>();
  const std::int32_t externalSize = r.integer<std::int32_t>();
  if (!tables) throw wire::DecodeError("a handle arrived without a started bridge");
  if (address == 0) throw wire::DecodeError("a handle arrived with address 0");
  v = Handle(std::make_shared<NativeHandleCore>(address, externalSize, &(tables->*which)));
}

}  // namespace

void writeValue(wire::Writer& w, const DizSession& v) { writeHandle(w, v, "DizSession"); }
void writeValue(wire::Writer& w, const DizSpiegel& v) { writeHandle(w, v, "DizSpiegel"); }
void readValue(wire::Reader& r, DizSession& v) { readHandle(r, v, &HandleTables::session); }
void readValue(wire::Reader& r, DizSpiegel& v) { readHandle(r, v, &HandleTables::spiegel); }

}  // namespace diz::bridge
