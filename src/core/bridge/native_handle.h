#pragma once

#include "diz_abi.h"

#include <QtGlobal>

#include <memory>

namespace diz::bridge {

// The two reference-count entry points of one handle type in one loaded library.
struct RefCountTable {
  DizRefCountFn increment = nullptr;
  DizRefCountFn decrement = nullptr;
};

// One strong reference to a native object; released through the library's decrement entry
// point when the last copy of the handle goes away.
class NativeHandleCore {
 public:
  NativeHandleCore(quint64 address, qint32 externalSize, const RefCountTable* table)
      : m_address(address), m_externalSize(externalSize), m_table(table) {}
  ~NativeHandleCore() {
    if (m_table && m_table->decrement) m_table->decrement(m_address);
  }
  NativeHandleCore(const NativeHandleCore&) = delete;
  NativeHandleCore& operator=(const NativeHandleCore&) = delete;

  quint64 address() const { return m_address; }
  qint32 externalSize() const { return m_externalSize; }
  const RefCountTable* table() const { return m_table; }

 private:
  quint64 m_address;
  qint32 m_externalSize;
  const RefCountTable* m_table;
};

// A typed, copyable handle (DizSession, DizSpiegel). Copies share the one native reference.
template <class Tag>
class NativeHandle {
 public:
  NativeHandle() = default;
  explicit NativeHandle(std::shared_ptr<NativeHandleCore> core) : m_core(std::move(core)) {}

  bool isNull() const { return !m_core; }
  quint64 address() const { return m_core ? m_core->address() : 0; }
  qint32 externalSize() const { return m_core ? m_core->externalSize() : 0; }
  const NativeHandleCore* core() const { return m_core.get(); }

  bool operator==(const NativeHandle& other) const { return address() == other.address(); }

 private:
  std::shared_ptr<NativeHandleCore> m_core;
};

struct DizSessionTag {};
struct DizSpiegelTag {};
using DizSession = NativeHandle<DizSessionTag>;
using DizSpiegel = NativeHandle<DizSpiegelTag>;

// The tables of both handle types, built from a started library; handed to the reply decoder.
struct HandleTables {
  RefCountTable session;
  RefCountTable spiegel;
};

}  // namespace diz::bridge
