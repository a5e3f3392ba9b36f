#include "app/shell/call_provider.h"

#include "backend/base/detached_task.h"
#include "log/dev_log.h"

#include <chrono>

namespace diz::app {

namespace {

// The text before the first ":" without the "@".
QString localPart(const QString& userId) {
  QString local = userId.section(QLatin1Char(':'), 0, 0);
  if (local.startsWith(QLatin1Char('@'))) local.remove(0, 1);
  return local;
}

}  // namespace

CallProvider::CallProvider(CallSource* source, Parts parts, QObject* parent)
    : QObject(parent), m_source(source), m_parts(std::move(parts)) {
  if (!source) return;
  connect(source, &CallSource::callChanged, this, [this] {
    if (m_source) onCallState(m_source->currentCall());
  });
}

void CallProvider::onCallState(const std::optional<CallRecord>& call) {
  if (!call || call->stage == DizCallStage::ended) {
    reset();
    return;
  }
  m_callKind = call->kind;
  m_callId = call->callId;
  m_partnerAvatar.reset();
  if (call->partnerDisplayName && !call->partnerDisplayName->isEmpty()) {
    m_partnerName = *call->partnerDisplayName;
  } else if (!call->partnerUserId) {
    const std::optional<QString> room = m_parts.roomName ? m_parts.roomName(call->roomId) : std::nullopt;
    m_partnerName = room.value_or(QString());
  } else {
    m_partnerName = localPart(*call->partnerUserId);
    if (m_parts.loadProfile) backend::startDetached(loadPeerProfile(*call->partnerUserId, call->callId));
  }
  switch (call->stage) {
    case DizCallStage::ringing: m_stage = Stage::ringing; break;
    case DizCallStage::connecting: m_stage = Stage::connecting; break;
    case DizCallStage::connected:
      // A later connected record of the same call keeps the running duration.
      if (m_stage != Stage::connected) {
        m_stage = Stage::connected;
        startDurationTimer();
      }
      break;
    case DizCallStage::ended: break;
  }
  m_microphoneMuted = call->microphoneMuted;
  m_videoOn = call->videoOn;
  m_speakerOn = m_source && m_source->speakerOn();
  emit changed();
}

void CallProvider::startDurationTimer() {
  ++m_timerGeneration;
  m_durationSeconds = 0;
  scheduleTick(m_timerGeneration);
}

void CallProvider::scheduleTick(quint64 generation) {
  m_parts.clock.callLater(std::chrono::seconds(1), this, [this, generation] {
    if (generation != m_timerGeneration) return;
    ++m_durationSeconds;
    emit changed();
    scheduleTick(generation);
  });
}

void CallProvider::reset() {
  ++m_timerGeneration;
  m_stage = Stage::idle;
  m_durationSeconds = 0;
  m_microphoneMuted = false;
  m_videoOn = false;
  m_speakerOn = false;
  m_callKind.reset();
  m_callId.clear();
  emit changed();
}

QCoro::Task<void> CallProvider::loadPeerProfile(QString userId, QString callId) {
  const QPointer<CallProvider> self(this);
  const auto load = m_parts.loadProfile;
  Profile profile;
  try {
    profile = co_await load(userId);
  } catch (const std::exception& e) {
    log::devLog(QStringLiteral("CallProvider: profile fetch failed for ") + userId + QStringLiteral(": ") +
                QString::fromUtf8(e.what()));
    co_return;
  }
  // The profile of an earlier call changes nothing of the current one.
  if (!self || self->m_callId != callId) co_return;
  if (profile.displayName && !profile.displayName->isEmpty()) self->m_partnerName = *profile.displayName;
  self->m_partnerAvatar = profile.avatarUrl;
  emit self->changed();
}

}  // namespace diz::app
