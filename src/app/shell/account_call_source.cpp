/*
 * Presents the account's call manager to the call screens as a CallSource, translating the
 * backend's call and stream types into the shell's own. Signals flow from the manager outward,
 * while reads and user actions go inward to it on demand, so no call state is cached here. Each
 * read or action first checks m_manager: without a manager, reads give empty, null or false and
 * actions do nothing.
 */
#include "app/shell/account_call_source.h"

#include "backend/base/detached_task.h"
#include "backend/calls/call_manager.h"

namespace diz::app {

AccountCallSource::AccountCallSource(backend::CallManager& manager) : CallSource(&manager), m_manager(&manager) {
  connect(&manager, &backend::CallManager::callChanged, this, &CallSource::callChanged);
  connect(&manager, &backend::CallManager::mediaChanged, this, &CallSource::mediaChanged);
  // The manager keeps the hook, so the lambda holds a guarded pointer instead of a bare this; once
  // this object is destroyed, the pointer reads null and the request is dropped.
  const QPointer<AccountCallSource> self(this);
  manager.setOverlayHook([self](const backend::DizCall& call) {
    if (self) emit self->showCallRequested(recordOf(call));
  });
}

AccountCallSource::~AccountCallSource() {
  if (m_manager) m_manager->setOverlayHook({});
}

CallRecord AccountCallSource::recordOf(const backend::DizCall& call) {
  CallRecord record;
  record.callId = call.id;
  record.roomId = call.roomId;
  // The two stage enums are separate types, mapped by name rather than cast, so reordering either
  // one cannot shift the meaning. A new backend stage needs its own case, or the record keeps its
  // initial stage.
  switch (call.stage) {
    case backend::DizCallStage::ringing: record.stage = DizCallStage::ringing; break;
    case backend::DizCallStage::connecting: record.stage = DizCallStage::connecting; break;
    case backend::DizCallStage::connected: record.stage = DizCallStage::connected; break;
    case backend::DizCallStage::ended: record.stage = DizCallStage::ended; break;
  }
  // Any kind other than video is shown as voice.
  record.kind = call.kind == backend::DizCallKind::video ? CallKind::video : CallKind::voice;
  record.partnerUserId = call.partnerId;
  record.partnerDisplayName = call.partnerName;
  record.microphoneMuted = call.muted;
  record.videoOn = call.cameraOn;
  return record;
}

std::optional<CallRecord> AccountCallSource::currentCall() const {
  if (!m_manager) return std::nullopt;
  // Read once into a local, so the emptiness check and the conversion see the same call.
  const std::optional<backend::DizCall> call = m_manager->call();
  if (!call) return std::nullopt;
  return recordOf(*call);
}

bool AccountCallSource::speakerOn() const { return m_manager && m_manager->speakerOn(); }

// Starts the manager's task and does not wait for it, so returning does not mean the call is
// accepted yet.
void AccountCallSource::accept(const QString& callId) {
  if (m_manager) backend::startDetached(m_manager->accept(callId));
}

// The manager's decline() takes no id, so callId does not select the call.
void AccountCallSource::decline(const QString& callId) {
  Q_UNUSED(callId);
  if (m_manager) backend::startDetached(m_manager->decline());
}

namespace {

std::optional<VideoStream> streamOf(const std::optional<backend::MediaStream>& stream) {
  if (!stream) return std::nullopt;
  return VideoStream{stream->participant, stream->kind};
}

}  // namespace

QObject* AccountCallSource::mediaRoom() const { return m_manager ? m_manager->mediaRoom() : nullptr; }

std::optional<VideoStream> AccountCallSource::localVideoStream() const {
  return m_manager ? streamOf(m_manager->localVideoStream()) : std::nullopt;
}

std::optional<VideoStream> AccountCallSource::remoteVideoStream() const {
  return m_manager ? streamOf(m_manager->remoteVideoStream()) : std::nullopt;
}

bool AccountCallSource::screenSharing() const { return m_manager && m_manager->screenSharing(); }

void AccountCallSource::switchCamera() {
  if (m_manager) backend::startDetached(m_manager->switchCamera());
}

void AccountCallSource::setScreenShare(bool on) {
  if (m_manager) backend::startDetached(m_manager->setScreenShare(on));
}

// Unlike the camera and microphone toggles, this is a direct call with no detached task.
void AccountCallSource::toggleSpeaker() {
  if (m_manager) m_manager->toggleSpeaker();
}

void AccountCallSource::toggleCamera() {
  if (m_manager) backend::startDetached(m_manager->toggleCamera());
}

void AccountCallSource::toggleMicrophone() {
  if (m_manager) backend::startDetached(m_manager->toggleMicrophone());
}

void AccountCallSource::hangUp() {
  if (m_manager) backend::startDetached(m_manager->hangUp(true));
}

}  // namespace diz::app

#include "moc_account_call_source.cpp"  // NOLINT(bugprone-suspicious-include): moc output
