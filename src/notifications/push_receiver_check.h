#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace diz::log {
class DebugLog;
}

namespace diz::notifications {

// What the check of the push receiver reads; an empty wait does not wait.
struct PushReceiverParts {
  // Until the mirror service is ready.
  std::function<QCoro::Task<void>()> waitMirrorReady;
  // Until the session's first sync completed (at once when it has).
  std::function<QCoro::Task<void>()> waitFirstSync;
  std::function<bool()> hasSession;
  std::function<std::optional<QString>()> accessToken;
  std::function<std::optional<QString>()> userId;
  // The background catch-up's registration (nothing on this desktop).
  std::function<QCoro::Task<void>()> registerBackgroundSync;
  // Whether the local notification service completed its set-up.
  std::function<bool()> pushInitialized;
};

// The local notification service's set-up completed (the start's "Benachrichtigungen" step).
void setPushServiceInitialized(bool done);
bool pushServiceInitialized();

inline const QString kPushReceiverOperation = QStringLiteral("push:empfaenger");

// Operation "push:empfaenger": once the mirror is ready and the first sync done, a session
// without token or user counts as a fallback "nicht angemeldet (Token …, Konto …)"; otherwise the
// background catch-up registers, and a local notification service that is not set up counts as
// "Push-Dienst nicht eingerichtet (Erlaubnis fehlt?)". Never fails.
QCoro::Task<void> checkPushReceiver(PushReceiverParts parts, log::DebugLog& log);

}  // namespace diz::notifications
