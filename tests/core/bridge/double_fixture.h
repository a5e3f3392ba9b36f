#pragma once

// Access to the scriptable native double from client tests: its scripting entry points,
// resolved from the same loaded file the bridge uses.

#include "native_double.h"
#include "wire_test_util.h"

#include <QLibrary>

#include <gtest/gtest.h>

namespace diz::bridge::testing {

class NativeDouble {
 public:
  explicit NativeDouble(const QString& path) : m_lib(path) {
    if (!m_lib.load()) ADD_FAILURE() << "cannot load the double: " << m_lib.errorString().toStdString();
    reset = resolve<decltype(&diz_double_reset)>("diz_double_reset");
    setContentHash = resolve<decltype(&diz_double_set_content_hash)>("diz_double_set_content_hash");
    scriptRaw = resolve<decltype(&diz_double_script)>("diz_double_script");
    setHold = resolve<decltype(&diz_double_set_hold)>("diz_double_set_hold");
    heldCount = resolve<decltype(&diz_double_held_count)>("diz_double_held_count");
    release = resolve<decltype(&diz_double_release)>("diz_double_release");
    callCount = resolve<decltype(&diz_double_call_count)>("diz_double_call_count");
    callFunction = resolve<decltype(&diz_double_call_function)>("diz_double_call_function");
    callArgsRaw = resolve<decltype(&diz_double_call_args)>("diz_double_call_args");
    newHandle = resolve<decltype(&diz_double_new_handle)>("diz_double_new_handle");
    strongCount = resolve<decltype(&diz_double_strong_count)>("diz_double_strong_count");
    incrementCount = resolve<decltype(&diz_double_increment_count)>("diz_double_increment_count");
    replyFreeCount = resolve<decltype(&diz_double_reply_free_count)>("diz_double_reply_free_count");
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

  decltype(&diz_double_reset) reset;
  decltype(&diz_double_set_content_hash) setContentHash;
  decltype(&diz_double_script) scriptRaw;
  decltype(&diz_double_set_hold) setHold;
  decltype(&diz_double_held_count) heldCount;
  decltype(&diz_double_release) release;
  decltype(&diz_double_call_count) callCount;
  decltype(&diz_double_call_function) callFunction;
  decltype(&diz_double_call_args) callArgsRaw;
  decltype(&diz_double_new_handle) newHandle;
  decltype(&diz_double_strong_count) strongCount;
  decltype(&diz_double_increment_count) incrementCount;
  decltype(&diz_double_reply_free_count) replyFreeCount;

 private:
  template <class Fn>
  Fn resolve(const char* name) {
    auto fn = reinterpret_cast<Fn>(m_lib.resolve(name));
    if (!fn) ADD_FAILURE() << "the double does not export " << name;
    return fn;
  }
  QLibrary m_lib;
};

}  // namespace diz::bridge::testing
