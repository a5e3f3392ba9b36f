#pragma once

// Access to the scriptable native double from client tests: its scripting entry points,
// resolved from the same loaded file the bridge uses.

#include "native_double.h"
#include "wire_test_util.h"

#include <QLibrary>

#include <gtest/gtest.h>

namespace diz::bridge::testing {

class NativeDouble : public NativeDoubleApi {
 public:
  explicit NativeDouble(const QString& path) : m_lib(path) {
    if (!m_lib.load()) ADD_FAILURE() << "cannot load the double: " << m_lib.errorString().toStdString();
    static_cast<NativeDoubleApi&>(*this) =
        NativeDoubleApi([this](const char* name) { return reinterpret_cast<void*>(m_lib.resolve(name)); });
    if (!complete()) ADD_FAILURE() << "the double does not export every scripting entry point";
  }

  void script(int functionId, const QByteArray& frame, int delayMs = 0) {
    scriptRaw(functionId, reinterpret_cast<const uint8_t*>(frame.constData()), int32_t(frame.size()), delayMs);
  }
  QByteArray callArgs(int index) {
    const int32_t n = callArgsRaw(index, nullptr, 0);
    QByteArray out(n, Qt::Uninitialized);
    callArgsRaw(index, reinterpret_cast<uint8_t*>(out.data()), n);
    return out;
  }
  // A success frame carrying a new native handle of the given kind (0 session, 1 spiegel).
  QByteArray handleReply(int kind, quint64* address = nullptr) {
    const quint64 a = newHandle(kind);
    if (address) *address = a;
    return hex("00") + encodeAll(U64(a), I32(64));
  }

 private:
  QLibrary m_lib;
};

}  // namespace diz::bridge::testing
