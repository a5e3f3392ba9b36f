/*
 * Turns the source's call records into the call screen's state: stage, partner, switches, duration
 * and two video renderers. On callChanged the current record is read anew and onCallState either
 * fills the state or resets it to idle; mediaChanged refreshes only the streams. User actions are
 * passed on to the source without changing the call state kept here. The duration ticks and the
 * profile load can outlast the call that started them, so they compare a generation number or the
 * call id before they write.
 */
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

namespace {

QPointer<CallProvider>& appWideProvider() {
  static QPointer<CallProvider> provider;
  return provider;
}

}  // namespace

CallProvider* CallProvider::appWide() { return appWideProvider().data(); }

CallProvider::~CallProvider() = default;

void CallRenderer::initialise() {
  if (m_ready) return;
  m_ready = true;
  emit changed();
}

void CallRenderer::setSource(QObject* room, const VideoStream& stream) {
  // Streams are set again with each call record, so an unchanged source must not signal.
  if (m_room == room && m_stream == stream) return;
  m_room = room;
  m_stream = stream;
  emit changed();
}

void CallRenderer::clearSource() {
  if (!m_room && !m_stream) return;
  m_room.clear();
  m_stream.reset();
  emit changed();
}

CallProvider::CallProvider(CallSource* source, Parts parts, QObject* parent)
    : QObject(parent),
      m_source(source),
      m_parts(std::move(parts)),
      m_localRenderer(new CallRenderer(this)),
      m_remoteRenderer(new CallRenderer(this)) {
  // The provider made last is the app-wide one; the QPointer turns null when it is destroyed.
  appWideProvider() = this;
  if (!source) return;
  connect(source, &CallSource::callChanged, this, [this] {
    if (m_source) onCallState(m_source->currentCall());
  });
  connect(source, &CallSource::mediaChanged, this, [this] {
    // Without a call a media notice must not fill the renderers that reset() has cleared.
    if (m_stage == Stage::idle) return;
    updateStreams();
    emit changed();
  });
}

void CallProvider::ensureRenderers() {
  if (m_renderersReady) return;
  m_localRenderer->initialise();
  m_remoteRenderer->initialise();
  // Has to be set before updateStreams(), which does nothing while it is false. That call then
  // picks up streams that were there before the renderers.
  m_renderersReady = true;
  updateStreams();
  emit changed();
}

void CallProvider::updateStreams() {
  if (!m_renderersReady || !m_source) return;
  QObject* room = m_source->mediaRoom();
  if (!room) return;
  // An absent stream leaves its renderer as it was; reset() is what empties both.
  if (const std::optional<VideoStream> local = m_source->localVideoStream()) m_localRenderer->setSource(room, *local);
  if (const std::optional<VideoStream> remote = m_source->remoteVideoStream()) {
    m_remoteRenderer->setSource(room, *remote);
  }
}

void CallProvider::clearRenderers() {
  m_localRenderer->clearSource();
  m_remoteRenderer->clearSource();
}

void CallProvider::switchCamera() {
  if (m_source) m_source->switchCamera();
}

void CallProvider::toggleScreenShare() {
  if (m_source) m_source->setScreenShare(!m_source->screenSharing());
  emit changed();
}

void CallProvider::toggleSpeaker() {
  if (m_source) m_source->toggleSpeaker();
}

void CallProvider::toggleCamera() {
  if (m_source) m_source->toggleCamera();
}

void CallProvider::toggleMicrophone() {
  if (m_source) m_source->toggleMicrophone();
}

void CallProvider::hangUp() {
  if (m_source) m_source->hangUp();
}

void CallProvider::onCallState(const std::optional<CallRecord>& call) {
  if (!call || call->stage == DizCallStage::ended) {
    reset();
    return;
  }
  m_callKind = call->kind;
  m_callId = call->callId;
  // The partner is worked out afresh for each record. A display name in the record wins; without a
  // user id the room's name stands in; otherwise "@user:host" shows as "user" until the profile
  // arrives.
  m_partnerAvatar.reset();
  if (call->partnerDisplayName && !call->partnerDisplayName->isEmpty()) {
    m_partnerName = *call->partnerDisplayName;
  } else if (!call->partnerUserId) {
    const std::optional<QString> room = m_parts.roomName ? m_parts.roomName(call->roomId) : std::nullopt;
    m_partnerName = room.value_or(QString());
  } else {
    m_partnerName = localPart(*call->partnerUserId);
    // The call id goes along so that the answer can be matched to the call it was asked for.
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
  updateStreams();
  emit changed();
}

void CallProvider::startDurationTimer() {
  // A tick already scheduled cannot be taken back, so it is made stale instead. If a timer ran as
  // generation 1, a reset makes it 2 and the next call 3; the old tick finds 1 and ends without
  // scheduling another.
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
  // Stops the duration timer, as the pending tick no longer matches.
  ++m_timerGeneration;
  m_stage = Stage::idle;
  m_durationSeconds = 0;
  m_microphoneMuted = false;
  m_videoOn = false;
  m_speakerOn = false;
  m_callKind.reset();
  // With the id gone, a profile still loading for this call is dropped when it arrives.
  m_callId.clear();
  clearRenderers();
  emit changed();
}

// The ids are taken by value because the caller goes on while this waits; references to its record
// could dangle by then.
QCoro::Task<void> CallProvider::loadPeerProfile(QString userId, QString callId) {
  // The provider may be destroyed during the wait, so members are reached through this pointer
  // afterwards.
  const QPointer<CallProvider> self(this);
  const auto load = m_parts.loadProfile;
  Profile profile;
  try {
    profile = co_await load(userId);
  } catch (const std::exception& e) {
    log::devLog(QStringLiteral("CallProvider: profile fetch failed for ") + userId + QStringLiteral(": ") +
                QString::fromUtf8(e.what()));
    // The name taken from the user id stays.
    co_return;
  }
  // The profile of an earlier call changes nothing of the current one.
  if (!self || self->m_callId != callId) co_return;
  // An empty profile name keeps the earlier one, while the avatar is taken over even when there is
  // none.
  if (profile.displayName && !profile.displayName->isEmpty()) self->m_partnerName = *profile.displayName;
  self->m_partnerAvatar = profile.avatarUrl;
  emit self->changed();
}

}  // namespace diz::app

#include "moc_call_provider.cpp"  // NOLINT(bugprone-suspicious-include): moc output
