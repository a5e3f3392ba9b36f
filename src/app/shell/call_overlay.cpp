/*
 * Holds the one call record shown above every screen and opens the call screen once a call is past
 * ringing. The source drives it: showCallRequested puts a record up, and callChanged takes a
 * ringing one down when another call or none is current, then hands the current record to
 * openCallScreen. The user's answer goes back to the source by call id.
 */
#include "app/shell/call_overlay.h"

#include "log/debug_log.h"

namespace diz::app {

namespace {

QString stageName(DizCallStage stage) {
  switch (stage) {
    case DizCallStage::ringing: return QStringLiteral("ringing");
    case DizCallStage::connecting: return QStringLiteral("connecting");
    case DizCallStage::connected: return QStringLiteral("connected");
    case DizCallStage::ended: break;
  }
  return QStringLiteral("ended");
}

}  // namespace

CallOverlayState::CallOverlayState(CallSource* source, Navigate navigate, QObject* parent)
    : QObject(parent), m_source(source), m_navigate(std::move(navigate)) {
  if (!source) return;
  connect(source, &CallSource::showCallRequested, this, [this](const CallRecord& call) { show(call); });
  connect(source, &CallSource::callChanged, this, [this] {
    if (!m_source) return;
    const std::optional<CallRecord> current = m_source->currentCall();
    // A ringing call that stopped (the caller's end, another own device, the deadline) leaves.
    if (ringing() && (!current || current->callId != m_call->callId)) hide();
    openCallScreen(current);
  });
}

void CallOverlayState::show(const CallRecord& call) {
  m_call = call;
  emit changed();
}

void CallOverlayState::restore() {
  if (!m_source) return;
  const std::optional<CallRecord> call = m_source->currentCall();
  if (call && call->stage == DizCallStage::ringing) show(*call);
}

void CallOverlayState::hide() {
  if (!m_call) return;
  m_call.reset();
  emit changed();
}

void CallOverlayState::accept() {
  // Read before hide(), which drops the record the id comes from. Hiding first also means that a
  // notice sent during the source's answer finds nothing ringing here.
  const QString id = callId();
  hide();
  if (m_source && !id.isEmpty()) m_source->accept(id);
}

void CallOverlayState::decline() {
  const QString id = callId();
  hide();
  if (m_source && !id.isEmpty()) m_source->decline(id);
}

void CallOverlayState::openCallScreen(const std::optional<CallRecord>& call) {
  if (!call || call->stage == DizCallStage::ended) {
    m_lastOpenedCallId.reset();
    return;
  }
  // A ringing call shows in the overlay; the screen opens once per call when it connects.
  if (call->stage == DizCallStage::ringing || m_lastOpenedCallId == call->callId) return;
  // Set before navigating, so a notice arriving meanwhile stops at the check above. A call that
  // opened the screen as connecting stops there too when its connected record comes, as the id is
  // the same.
  m_lastOpenedCallId = call->callId;
  log::DebugLog::instance().note(QStringLiteral("Anruf: Bildschirm geöffnet (") + stageName(call->stage) +
                                 QStringLiteral(")"));
  hide();
  if (const Navigate navigate = m_navigate) navigate(QStringLiteral("/call"));
}

}  // namespace diz::app

#include "moc_call_overlay.cpp"  // NOLINT(bugprone-suspicious-include): moc output
