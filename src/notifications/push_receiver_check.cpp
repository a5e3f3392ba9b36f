#include "notifications/push_receiver_check.h"

#include "log/debug_log.h"

namespace diz::notifications {

namespace {
QString flag(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }
bool& initializedFlag() {
  static bool initialized = false;
  return initialized;
}
}  // namespace

void setPushServiceInitialized(bool done) { initializedFlag() = done; }
bool pushServiceInitialized() { return initializedFlag(); }

QCoro::Task<void> checkPushReceiver(PushReceiverParts parts, log::DebugLog& log) {
  try {
    if (parts.waitMirrorReady) co_await parts.waitMirrorReady();
    if (parts.waitFirstSync) co_await parts.waitFirstSync();
    const bool session = parts.hasSession && parts.hasSession();
    const std::optional<QString> token = parts.accessToken ? parts.accessToken() : std::nullopt;
    const std::optional<QString> user = parts.userId ? parts.userId() : std::nullopt;
    const bool hasToken = token && !token->isEmpty();
    const bool hasUser = user && !user->isEmpty();
    if (!session || !hasToken || !hasUser) {
      log.recordFallback(kPushReceiverOperation, QStringLiteral("nicht angemeldet (Token ") + flag(hasToken) +
                                                     QStringLiteral(", Konto ") + flag(hasUser) + QStringLiteral(")"));
      co_return;
    }
    if (parts.registerBackgroundSync) co_await parts.registerBackgroundSync();
    if (parts.pushInitialized && parts.pushInitialized()) co_return;
    log.recordFallback(kPushReceiverOperation, QStringLiteral("Push-Dienst nicht eingerichtet (Erlaubnis fehlt?)"));
  } catch (...) {
    // The check only reports; a failure leaves the receiver as it is.
  }
}

}  // namespace diz::notifications
