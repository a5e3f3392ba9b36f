#pragma once

// The call shapes through which backend operations reach the native core: runNative on the
// session, and the native-or-fallback call on the mirror handle. They decide which handle the
// operation gets, whether a failure is passed on or answered by the fallback, and what the
// DebugLog counts.

#include "backend/base/error_text.h"
#include "backend/base/lifetime_token.h"
#include "backend/session/native_session_provider.h"
#include "bridge/native_handle.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

namespace diz::backend {

// How a call reaches the mirror: its handle (none while no store is open) and whether the
// room mirror has loaded its rooms.
struct MirrorAccess {
  std::function<std::optional<bridge::DizSpiegel>()> handle;
  std::function<bool()> loaded;
};

// A refusal by the server (never answered by a fallback): the text holds "the server returned
// an error" or a Matrix error code (\bM_[A-Z][A-Z_]+\b, case-sensitive).
bool isServerRefusal(const QString& text);
bool isServerRefusal(const std::exception& error);
bool isServerRefusal(const std::exception_ptr& error);

namespace native_calls_detail {
// No session: counts the fallback and throws NoSdkPathError.
[[noreturn]] void failWithoutSession(const QString& name);
void markNativeStart(const QString& name);
void recordNativeSuccess(const QString& name);
void recordNativeFailure(const QString& name, const std::exception_ptr& error);
void recordFallback(const QString& key, const std::optional<QString>& detail);
void recordTimedNative(const QString& key, std::chrono::steady_clock::time_point start);
void logMirrorFallback(const QString& errorText);
}  // namespace native_calls_detail

// Runs `op` with the account's native session. Without one: a counted fallback with the detail
// "keine Native-Sitzung" and NoSdkPathError. A failure is counted as a native call, noted and
// passed on unchanged; runNative never falls back itself.
template <class T>
QCoro::Task<T> runNative(NativeSessionProvider& provider, QString name,
                         std::function<QCoro::Task<T>(bridge::DizSession)> op) {
  namespace d = native_calls_detail;
  const std::optional<bridge::DizSession> session = co_await provider.session();
  if (!session) d::failWithoutSession(name);
  d::markNativeStart(name);
  std::exception_ptr failure;
  try {
    if constexpr (std::is_void_v<T>) {
      co_await op(*session);
      d::recordNativeSuccess(name);
      co_return;
    } else {
      T result = co_await op(*session);
      d::recordNativeSuccess(name);
      co_return result;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  d::recordNativeFailure(name, failure);
  std::rethrow_exception(failure);
}

// Runs `op` with the mirror handle once the room mirror has loaded, else the fallback. A refusal
// by the server is counted as native and passed on; any other failure is logged, counted as a
// fallback with the error's text and answered by the fallback; when the fallback fails too, the
// native error itself reaches the caller.
template <class T>
QCoro::Task<T> callNativeOrFallback(MirrorAccess mirror, std::function<QCoro::Task<T>(bridge::DizSpiegel)> op,
                                    std::function<QCoro::Task<T>()> fallback, QString key) {
  namespace d = native_calls_detail;
  const std::optional<bridge::DizSpiegel> handle = mirror.handle ? mirror.handle() : std::nullopt;
  if (!handle || !(mirror.loaded && mirror.loaded())) {
    d::recordFallback(key, std::nullopt);
    co_return co_await fallback();
  }
  const auto start = std::chrono::steady_clock::now();
  std::exception_ptr failure;
  try {
    if constexpr (std::is_void_v<T>) {
      co_await op(*handle);
      d::recordTimedNative(key, start);
      co_return;
    } else {
      T result = co_await op(*handle);
      d::recordTimedNative(key, start);
      co_return result;
    }
  } catch (const ObjectGone&) {
    // The caller's object went: no failure of the native path, and nothing left to fall back on.
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  if (isServerRefusal(failure)) {
    d::recordTimedNative(key, start);
    std::rethrow_exception(failure);
  }
  const QString text = errorText(failure);
  d::logMirrorFallback(text);
  d::recordFallback(key, text);
  try {
    co_return co_await fallback();
  } catch (...) {
    // The fallback's own error is dropped: the native failure is the one that matters.
  }
  std::rethrow_exception(failure);
}

// The quiet native reads: with the handle (and, when `needsLoaded`, the loaded mirror) run `op`;
// without, answer the fallback and count nothing. A failure is never passed on: it counts a
// fallback with the error's text and answers the fallback. ObjectGone from `op` (its object
// went) is passed on in both shapes, uncounted.
template <class T>
QCoro::Task<T> quietNativeRead(MirrorAccess mirror, std::function<QCoro::Task<T>(bridge::DizSpiegel)> op,
                               std::function<QCoro::Task<T>()> fallback, QString key, bool needsLoaded = false) {
  namespace d = native_calls_detail;
  const std::optional<bridge::DizSpiegel> handle = mirror.handle ? mirror.handle() : std::nullopt;
  if (!handle || (needsLoaded && !(mirror.loaded && mirror.loaded()))) co_return co_await fallback();
  std::optional<QString> failureText;
  try {
    co_return co_await op(*handle);
  } catch (const ObjectGone&) {
    throw;
  } catch (...) {
    failureText = errorText(std::current_exception());
  }
  d::recordFallback(key, failureText);
  co_return co_await fallback();
}

}  // namespace diz::backend
