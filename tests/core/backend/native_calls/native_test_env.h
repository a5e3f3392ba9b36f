#pragma once

// What the backend's native-call tests share: the bridge started on the scriptable double,
// reply frames, recorded arguments, a developer-log capture and the DebugLog counters.

#include <QString>

#include <ostream>

// Readable failure output for texts; declared before GoogleTest's printers are seen.
#include "backend/session/native_session_provider.h"
#include "bridge/native_handle.h"
#include "double_fixture.h"
#include "log/debug_log.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include "test_text.h"

namespace diz::backend::testing {

bridge::testing::NativeDouble& theDouble();

// Reply frames.
inline QByteArray okText(const QString& text) { return bridge::testing::hex("00") + bridge::testing::encodeAll(text); }
inline QByteArray okUnit() { return bridge::testing::hex("00"); }
inline QByteArray nativeError(const QString& text) {
  return bridge::testing::hex("01") + bridge::testing::encodeAll(text);
}

// A timeline window of confirmed messages with these event ids.
QByteArray windowReply(std::initializer_list<const char*> eventIds, bool hasOlder = false);

// A mirror handle from the double (scripts and calls operation 41).
bridge::DizSpiegel openMirror();

// A session provider of "@a:hs" whose session the double has already taken over (operation 1).
std::unique_ptr<NativeSessionProvider> takenOverSessionProvider();

// The argument bytes of every recorded call of `functionId`, in order.
QList<QByteArray> callsOf(int functionId);
int callCountOf(int functionId);
// The text argument after the handle of a recorded call (operations 49/50 and the like).
QString textAfterHandle(const QByteArray& args);
// The first `count` text arguments after the handle.
QStringList textsAfterHandle(const QByteArray& args, int count);

// The developer log lines ("[Tag] text") written while it lives.
class DevLogCapture {
 public:
  DevLogCapture();
  ~DevLogCapture();
  DevLogCapture(const DevLogCapture&) = delete;
  DevLogCapture& operator=(const DevLogCapture&) = delete;

  QStringList lines() const;
  void clear();
  QStringList linesWithTag(const QString& tag) const;
};

// Each test starts with a fresh double and an empty DebugLog.
class NativeTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // The double and both logs as at the start of a test, for each case of a table.
  void resetEnvironment();
  const log::OperationCounter counter(const QString& key) const;
  // The DebugLog lines: "key" for a native call or a note, "fallback key[: detail]".
  QStringList debugLines() const;

  // With the double holding replies: lets held replies go until the newest call, of operation
  // `functionId`, is the one held.
  static bool holdAt(int functionId);
  // Releases the one held reply, then stops holding and makes one more native call on `handle`
  // (operation 49), whose reply is posted after the released one: when it returns, what the
  // released reply resumed has run. Answers the native calls made in between (none, when what
  // resumed stopped at its guard).
  static int releaseAndCountCallsMeanwhile(const bridge::DizSpiegel& handle);

  DevLogCapture m_devLog;
};

}  // namespace diz::backend::testing
