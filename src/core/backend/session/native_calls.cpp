/*
 * Holds the non-template half of the native call shapes: it tells server refusals from other
 * failures by their text and does the counting and status text around each call. The templates in
 * the header call these helpers before and after the awaited operation, so the order of count,
 * note and status is fixed here. No state is kept in this code; it goes to the shared DebugLog and
 * status line.
 */
#include "backend/session/native_calls.h"

#include "backend/base/backend_errors.h"
#include "bridge/native_status_line.h"
#include "log/debug_log.h"
#include "log/dev_log.h"

#include <QRegularExpression>

namespace diz::backend {

namespace {
const QString kSessionTag = QStringLiteral("NativeSession");
}  // namespace

bool isServerRefusal(const QString& text) {
  if (text.contains(QStringLiteral("the server returned an error"))) return true;
  // Unicode word characters, so that a code glued to any preceding letter is not a code.
  static const QRegularExpression matrixCode(QStringLiteral("\\bM_[A-Z][A-Z_]+\\b"),
                                             QRegularExpression::UseUnicodePropertiesOption);
  // At least two characters must follow "M_": "M_FORBIDDEN" matches, while "M_X", "xM_FORBIDDEN"
  // and "M_FORBIDDEN2" do not.
  return matrixCode.match(text).hasMatch();
}

bool isServerRefusal(const std::exception& error) { return isServerRefusal(errorText(error)); }

// A null pointer means no failure and is answered false before any text is read from it.
bool isServerRefusal(const std::exception_ptr& error) { return error && isServerRefusal(errorText(error)); }

namespace native_calls_detail {

void failWithoutSession(const QString& name) {
  log::DebugLog::instance().recordFallback(name, QStringLiteral("keine Native-Sitzung"));
  throw NoSdkPathError(name);
}

void markNativeStart(const QString& name) {
  bridge::NativeStatusLine::instance().setText(QStringLiteral("zuletzt über Native: ") + name);
}

void recordNativeSuccess(const QString& name) { log::DebugLog::instance().recordNative(name); }

void recordNativeFailure(const QString& name, const std::exception_ptr& error) {
  const QString line = name + QStringLiteral(" fehlgeschlagen: ") + errorText(error);
  // A failed native call is a native call all the same.
  log::DebugLog::instance().recordNative(name);
  log::DebugLog::instance().note(line);
  bridge::NativeStatusLine::instance().setText(line);
  log::devLog(kSessionTag, line);
}

void recordFallback(const QString& key, const std::optional<QString>& detail) {
  log::DebugLog::instance().recordFallback(key, detail);
}

// `start` must come from the same steady clock, read before the operation; the span includes time
// the coroutine was suspended. Server refusals are timed here as well as successes.
void recordTimedNative(const QString& key, std::chrono::steady_clock::time_point start) {
  log::DebugLog::instance().recordNative(
      key, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start));
}

void logMirrorFallback(const QString& errorText) {
  log::devLog(QStringLiteral("Spiegel"), QStringLiteral("Aufruf über Native fehlgeschlagen, nutze SDK: ") + errorText);
}

}  // namespace native_calls_detail

}  // namespace diz::backend
