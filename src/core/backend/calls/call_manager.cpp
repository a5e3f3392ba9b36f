#include "backend/calls/call_manager.h"

#include "log/debug_log.h"
#include "log/dev_log.h"

namespace diz::backend {

CallManager::CallManager(QObject* parent) : QObject(parent) {}

void CallManager::logCall(const QString& text) {
  log::devLog(QStringLiteral("Anruf"), text);
  log::DebugLog::instance().note(QStringLiteral("Anruf: ") + text);
}

void CallManager::setCall(std::optional<CurrentCall> call) {
  m_call = std::move(call);
  emit callChanged();
}

void CallManager::reset() {
  if (!m_call) return;
  const QString roomId = m_call->roomId;
  setCall(std::nullopt);
  // Copied: the slot may be replaced by what it calls.
  const EndPlatformCall end = m_endPlatformCall;
  if (end) end(roomId);
}

void CallManager::answeredElsewhere(const QString& callId, const QString& roomId) {
  if (!m_call || m_call->stage != CallStage::ringing) return;
  const bool matches = callId.isEmpty() ? roomId == m_call->roomId : callId == m_call->callId;
  if (!matches) return;
  logCall(QStringLiteral("Anderswo abgenommen — hier still"));
  setCall(std::nullopt);
  // Copied: the slot may be replaced by what it calls.
  const EndPlatformCall end = m_endPlatformCall;
  if (end) end(roomId);
}

}  // namespace diz::backend
