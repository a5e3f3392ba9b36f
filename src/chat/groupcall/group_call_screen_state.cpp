/*
 * Drives a group call screen, or the running-call bar, from a GroupCallProvider. Provider changes
 * arrive in onProviderChanged(), which checks consent, asks a screen to close once the call is
 * over, drops a stale focus or full-window share and emits changed(); view and layout are computed
 * afresh from the provider on each read. The count of shown screens is shared by all instances, so
 * that a bar stays quiet while a screen asks. The clock, the recording and the error display are
 * reached through the installed GroupCallHooks.
 */
#include "chat/groupcall/group_call_screen_state.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "log/dev_log.h"

#include <chrono>

namespace diz::groupcall {

namespace {

GroupCallHooks& installedHooks() {
  static GroupCallHooks hooks;
  return hooks;
}

constexpr std::chrono::seconds kControlsShownFor{4};

int& shownScreenCount() {
  static int count = 0;
  return count;
}

}  // namespace

void GroupCallHooks::install(GroupCallHooks hooks) { installedHooks() = std::move(hooks); }
const GroupCallHooks& GroupCallHooks::current() { return installedHooks(); }

GroupCallScreenState::GroupCallScreenState(QObject* parent) : QObject(parent) {}

GroupCallScreenState::~GroupCallScreenState() {
  QObject::disconnect(m_providerChanges);
  // A screen destroyed while shown gives its count back; otherwise bars would stay silent for
  // good.
  if (m_shown && !m_bar) --shownScreenCount();
}

int GroupCallScreenState::shownScreens() { return shownScreenCount(); }

void GroupCallScreenState::setBar(bool bar) {
  if (bar == m_bar) return;
  // Bars are not counted, so a single shown screen turned into a bar takes the count from 1 to 0.
  if (m_shown) shownScreenCount() += bar ? -1 : 1;
  m_bar = bar;
  emit changed();
}

void GroupCallScreenState::setProvider(shared::GroupCallProvider* provider) {
  if (provider == m_provider) return;
  QObject::disconnect(m_providerChanges);
  m_provider = provider;
  if (provider) {
    m_providerChanges =
        connect(provider, &shared::GroupCallProvider::changed, this, &GroupCallScreenState::onProviderChanged);
  }
  emit providerChanged();
  // The new provider may already be connected or over, so its state is evaluated at once instead
  // of at its next change.
  onProviderChanged();
}

void GroupCallScreenState::setShown(bool shown) {
  if (shown == m_shown) return;
  m_shown = shown;
  if (!m_bar) shownScreenCount() += shown ? 1 : -1;
  emit changed();
  // While hidden, provider changes only emit changed(); showing catches up on consent, closing and
  // a stale focus.
  if (shown) onProviderChanged();
}

// Connecting wins over an error, and an error over connected. Without a provider, or once it is
// destroyed and the QPointer reads null, the view is "over".
QString GroupCallScreenState::view() const {
  const shared::GroupCallProvider* call = m_provider.data();
  if (call && call->connecting()) return QStringLiteral("connecting");
  if (call && call->hasError()) return QStringLiteral("error");
  if (call && call->connected()) return QStringLiteral("call");
  return QStringLiteral("over");
}

StagePlan GroupCallScreenState::plan() const {
  const shared::GroupCallProvider* call = m_provider.data();
  if (!call) return {};
  return planStage(call->participants(), call->screenShare().has_value(), m_focused, call->speakerCandidate());
}

QString GroupCallScreenState::layout() const {
  switch (plan().layout) {
    case StageLayout::share: return QStringLiteral("share");
    case StageLayout::focus: return QStringLiteral("focus");
    case StageLayout::grid: return QStringLiteral("grid");
    case StageLayout::empty: break;
  }
  return QStringLiteral("empty");
}

void GroupCallScreenState::setShareFullWindow(bool on) {
  if (on == m_shareFullWindow) return;
  m_shareFullWindow = on;
  emit changed();
}

void GroupCallScreenState::onProviderChanged() {
  if (!m_shown) {
    emit changed();
    return;
  }
  checkConsent();
  // The bar closes nothing: it only follows the call.
  if (m_bar) {
    emit changed();
    return;
  }
  if (view() == QLatin1String("over")) {
    if (!m_closing) {
      // Never reset, so closeRequested() goes out at most once in this object's life; set before
      // the emits in case a handler leads back here.
      m_closing = true;
      emit changed();
      emit closeRequested();
    }
    return;
  }
  const shared::GroupCallProvider* call = m_provider.data();
  // A focused participant who left, or a share that ended, return to the automatic layout.
  if (!m_focused.isEmpty() && call && !call->participants().contains(m_focused)) m_focused.clear();
  // Reset here, or a later share would open in the full window by itself.
  if (m_shareFullWindow && call && !call->screenShare()) m_shareFullWindow = false;
  emit changed();
}

void GroupCallScreenState::toggleFocus(const QString& identity) {
  m_focused = m_focused == identity ? QString() : identity;
  emit changed();
}

void GroupCallScreenState::toggleChat() {
  m_chatOpen = !m_chatOpen;
  if (m_chatOpen) m_participantsOpen = false;
  emit changed();
}

void GroupCallScreenState::toggleParticipants() {
  m_participantsOpen = !m_participantsOpen;
  if (m_participantsOpen) m_chatOpen = false;
  emit changed();
}

void GroupCallScreenState::closePanels() {
  m_chatOpen = false;
  m_participantsOpen = false;
  emit changed();
}

void GroupCallScreenState::showControlsBriefly() {
  // With calls at 0 s and 3 s, the first timer fires at 4 s with generation 1, finds 2 and does
  // nothing; the second hides the bar at 7 s.
  const quint64 generation = ++m_hideGeneration;
  if (!m_controlsVisible && m_shown) {
    m_controlsVisible = true;
    emit changed();
  }
  GroupCallHooks::current().clock.callLater(kControlsShownFor, this, [this, generation] {
    if (generation != m_hideGeneration || !m_shown) return;
    // With a side panel open the bar stays.
    if (m_chatOpen || m_participantsOpen) return;
    m_controlsVisible = false;
    emit changed();
  });
}

QVariantList GroupCallScreenState::cameraTapped() {
  shared::GroupCallProvider* call = m_provider.data();
  if (!call) return {};
  if (call->cameraOn()) {
    call->disableCamera();
    return {};
  }
  const QList<shared::CameraDevice> cameras = call->listCameras();
  if (cameras.size() < 2) {
    // With no camera listed the id is empty; with one it is that camera's, so no picker is needed.
    call->enableCamera(cameras.isEmpty() ? QString() : cameras.first().deviceId);
    return {};
  }
  return call->cameraList();
}

void GroupCallScreenState::cameraPicked(const QString& deviceId) {
  // The pick comes later than the tap, so the screen may be hidden or the provider gone by now.
  if (!m_shown || deviceId.isEmpty() || !m_provider) return;
  m_provider->enableCamera(deviceId);
}

QVariantList GroupCallScreenState::shareTapped() {
  shared::GroupCallProvider* call = m_provider.data();
  if (!call) return {};
  if (call->screenSharing()) {
    call->setScreenShare(false, QString());
    return {};
  }
  QList<shared::ScreenSource> sources;
  try {
    sources = call->screenSources();
  } catch (...) {
    log::devLog(QStringLiteral("getSources failed: ") + backend::errorText(std::current_exception()));
    return {};
  }
  if (!m_shown) return {};
  QVariantList list;
  for (const shared::ScreenSource& source : sources) {
    list.append(QVariantMap{{QStringLiteral("id"), source.id}, {QStringLiteral("name"), source.name}});
  }
  return list;
}

void GroupCallScreenState::sourcePicked(const QString& sourceId) {
  if (!m_shown || sourceId.isEmpty() || !m_provider) return;
  m_provider->setScreenShare(true, sourceId);
}

// No call, no room record or no installed reader all give none, which recordingActive() reads as
// not active.
std::optional<calls::MeetingRecordingState> GroupCallScreenState::recording() const {
  const shared::GroupCallProvider* call = m_provider.data();
  if (!call || !call->roomRecord()) return std::nullopt;
  const GroupCallHooks& hooks = GroupCallHooks::current();
  if (!hooks.readRecording) return std::nullopt;
  return hooks.readRecording(call->roomRecord()->roomId);
}

bool GroupCallScreenState::recordingActive() const {
  const std::optional<calls::MeetingRecordingState> state = recording();
  return state && state->active;
}

void GroupCallScreenState::checkConsent() {
  const shared::GroupCallProvider* call = m_provider.data();
  if (!call || !call->roomRecord()) return;
  // While a group call screen is shown, that screen asks.
  if (m_bar && shownScreenCount() > 0) return;
  const std::optional<calls::MeetingRecordingState> state = recording();
  if (!state || !state->active) {
    // Forgetting the key lets the next recording ask even if its key repeats, as "active" does
    // when neither start time nor job id is known.
    m_consentKey.reset();
    return;
  }
  const GroupCallHooks& hooks = GroupCallHooks::current();
  const std::optional<QString> key = consentKeyOf(state, hooks.ownUserId ? hooks.ownUserId() : std::nullopt);
  // An equal key means this recording was already asked about on an earlier change; no key means
  // the user started it.
  if (!key || key == m_consentKey) return;
  m_consentKey = key;
  // Stored before the signals because consentStarterName() reads it; it is kept after the
  // recording ends, so the name stays available.
  m_asked = state;
  emit changed();
  if (m_shown) emit consentRequested(consentStarterName());
}

QString GroupCallScreenState::consentStarterName() const {
  if (!m_asked || !m_asked->startedBy) return {};
  const GroupCallHooks& hooks = GroupCallHooks::current();
  if (hooks.shortName) return hooks.shortName(*m_asked->startedBy);
  // Without a hook, "@ben:host" is cut at the colon to "@ben", then loses the sign and gives
  // "ben".
  QString name = m_asked->startedBy->section(QLatin1Char(':'), 0, 0);
  if (name.startsWith(QLatin1Char('@'))) name.remove(0, 1);
  return name;
}

void GroupCallScreenState::objectToRecording() { backend::startDetached(stopRecording()); }

QCoro::Task<void> GroupCallScreenState::stopRecording() {
  // The screen can be destroyed during the await; after it, members are reached only through this
  // guard.
  const QPointer<GroupCallScreenState> self(this);
  // A copy, since install() may replace the shared set while the coroutine is suspended.
  const GroupCallHooks hooks = GroupCallHooks::current();
  std::exception_ptr failure;
  try {
    const shared::GroupCallProvider* call = m_provider.data();
    // A call that lost its room sends nothing.
    if (!call || !call->roomRecord()) throw calls::MeetingRecordingError(QStringLiteral("no active recording"));
    if (!hooks.stopRecording) throw calls::MeetingRecordingError(QStringLiteral("not logged in"));
    co_await hooks.stopRecording(call->roomRecord()->roomId);
  } catch (...) {
    failure = std::current_exception();
  }
  // A failure that arrives after the screen was hidden or destroyed is dropped without a message.
  if (!failure || !self || !self->m_shown) co_return;
  hooks.showError(failure);
}

}  // namespace diz::groupcall

#include "moc_group_call_screen_state.cpp"  // NOLINT(bugprone-suspicious-include): moc output
