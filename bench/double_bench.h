#pragma once

// What the benchmarks against the native double share: the double's scripting entry points, the
// bridge started on it once, and the CPU time of the calling thread.

#include "bridge/loaded_library.h"
#include "bridge/native_lib.h"
#include "bridge/records.h"
#include "native_double.h"
#include "run_task.h"
#include "wire_test_util.h"

#include <QByteArray>
#include <QLibrary>
#include <QString>

#include <ctime>
#include <stdexcept>

namespace diz::bench {

class Double : public NativeDoubleApi {
 public:
  Double() : m_lib(QStringLiteral(DIZ_DOUBLE_PATH)) {
    if (!m_lib.load()) throw std::runtime_error("cannot load the native double");
    static_cast<NativeDoubleApi&>(*this) =
        NativeDoubleApi([this](const char* name) { return reinterpret_cast<void*>(m_lib.resolve(name)); });
  }
  void script(int id, const QByteArray& frame) {
    scriptRaw(id, reinterpret_cast<const uint8_t*>(frame.constData()), int32_t(frame.size()), 0);
  }
  QByteArray handleReply(int kind) {
    return bridge::testing::hex("00") + bridge::testing::encodeAll(bridge::U64(newHandle(kind)), bridge::I32(64));
  }

 private:
  QLibrary m_lib;
};

inline Double& theDouble() {
  static Double d;
  return d;
}

inline void startBridge() {
  static bool started = false;
  if (started) return;
  bridge::NativeLibOverrides o;
  o.library = bridge::LoadedLibrary::open(QStringLiteral(DIZ_DOUBLE_PATH), QStringLiteral("by open(bench double)"));
  diz::testing::runTask(bridge::NativeLib::instance().start(o));
  started = true;
}

inline double cpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
inline double threadCpuMs() { return cpuMs(CLOCK_THREAD_CPUTIME_ID); }
// Of every thread of the process.
inline double processCpuMs() { return cpuMs(CLOCK_PROCESS_CPUTIME_ID); }

}  // namespace diz::bench
