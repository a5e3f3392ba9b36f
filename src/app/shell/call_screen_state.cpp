/*
 * Turns the call provider's stage into what the call screen shows and decides when the screen
 * closes. Each change signal of the provider passes through onProviderChanged, which checks for
 * the end of the call and then emits changed; the texts and flags are computed from the provider
 * on each read and not stored. Closing has two steps: requestClose announces it once, and
 * finishClosing moves the router in a later turn of the event loop. componentComplete takes the
 * wake lock and prepares the renderers.
 */
#include "app/shell/call_screen_state.h"

#include "app/router/router.h"
#include "calls/screen_wake_lock.h"
#include "ui/i18n.h"

namespace diz::app {

namespace {

// One factory for the whole process. Replacing it affects only screens completed afterwards, and
// an empty function means a screen without a wake lock.
CallScreenState::WakeLockFactory& wakeLockFactory() {
  static CallScreenState::WakeLockFactory factory = [] { return std::make_unique<calls::ScreenWakeLock>(); };
  return factory;
}

QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

}  // namespace

void CallScreenState::setWakeLockFactory(WakeLockFactory factory) { wakeLockFactory() = std::move(factory); }

CallScreenState::CallScreenState(QObject* parent) : QObject(parent) {}

CallScreenState::~CallScreenState() {
  if (m_wakeLock) m_wakeLock->release();
}

void CallScreenState::setProvider(CallProvider* provider) {
  // Setting the same provider again must not repeat follow(), nor announce a change.
  if (m_provider == provider) return;
  m_provider = provider;
  follow();
  emit providerChanged();
}

void CallScreenState::follow() {
  // Without this, a replaced provider would go on driving the screen. Disconnecting the initial,
  // empty connection does nothing.
  disconnect(m_connection);
  if (m_provider) m_connection = connect(m_provider, &CallProvider::changed, this, &CallScreenState::onProviderChanged);
  onProviderChanged();
}

void CallScreenState::componentComplete() {
  // QML assigns the declared properties before this call, so a provider set there wins over the
  // app-wide one.
  if (!m_provider && CallProvider::appWide()) setProvider(CallProvider::appWide());
  if (const WakeLockFactory& make = wakeLockFactory()) {
    m_wakeLock = make();
    if (m_wakeLock) {
      // Connected before acquire, so a change of held during it already reaches keepsDisplayOn.
      connect(m_wakeLock.get(), &calls::ScreenWakeLock::heldChanged, this, &CallScreenState::changed);
      m_wakeLock->acquire(QStringLiteral("Anruf"));
    }
  }
  if (m_provider) m_provider->ensureRenderers();
}

bool CallScreenState::keepsDisplayOn() const { return m_wakeLock && m_wakeLock->held(); }

void CallScreenState::onProviderChanged() {
  const CallProvider::Stage stage = m_provider ? m_provider->stage() : CallProvider::Stage::idle;
  // An idle stage closes the screen only after a call was seen: opened on idle it stays, while
  // ringing and then idle closes it.
  if (stage != CallProvider::Stage::idle && stage != CallProvider::Stage::ended) m_hasBeenActive = true;
  if (stage == CallProvider::Stage::ended || (stage == CallProvider::Stage::idle && m_hasBeenActive)) requestClose();
  emit changed();
}

void CallScreenState::requestClose() {
  // Never set back: after hangUp, the provider's later ended stage asks for no second close.
  if (m_closing) return;
  m_closing = true;
  emit closeRequested();
  // After the current frame, and only while the screen is still the router's current one.
  QMetaObject::invokeMethod(this, &CallScreenState::finishClosing, Qt::QueuedConnection);
}

QString CallScreenState::statusText() const {
  const CallProvider::Stage stage = m_provider ? m_provider->stage() : CallProvider::Stage::idle;
  switch (stage) {
    case CallProvider::Stage::connected: return elapsedText(m_provider->durationSeconds());
    case CallProvider::Stage::ringing: return ui::I18n::translate(QStringLiteral("Klingelt..."));
    case CallProvider::Stage::connecting: return ui::I18n::translate(QStringLiteral("Verbindet..."));
    case CallProvider::Stage::idle:
    case CallProvider::Stage::ended: break;
  }
  return ui::I18n::translate(QStringLiteral("Anruf beendet"));
}

bool CallScreenState::showsVideo() const {
  return m_provider && m_provider->videoCall() && m_provider->stage() == CallProvider::Stage::connected;
}

bool CallScreenState::showsPreview() const { return showsVideo() && m_provider->videoOn(); }

QStringList CallScreenState::controls() const { return controlsFor(m_provider && m_provider->videoCall()); }

QStringList CallScreenState::controlsFor(bool video) {
  if (video) {
    return {QStringLiteral("microphone"), QStringLiteral("camera"),       QStringLiteral("speaker"),
            QStringLiteral("screen"),     QStringLiteral("switchCamera"), QStringLiteral("hangUp")};
  }
  return {QStringLiteral("microphone"), QStringLiteral("speaker"), QStringLiteral("screen"), QStringLiteral("hangUp")};
}

QString CallScreenState::elapsedText(int seconds) {
  // 3725 gives 1 hour, 2 minutes and 5 seconds, "01:02:05"; 65 gives "01:05", and a negative value
  // "00:00".
  const int total = std::max(0, seconds);
  const int hours = total / 3600;
  const int minutes = (total / 60) % 60;
  const QString rest = twoDigits(minutes) + QLatin1Char(':') + twoDigits(total % 60);
  return hours > 0 ? twoDigits(hours) + QLatin1Char(':') + rest : rest;
}

void CallScreenState::hangUp() {
  if (m_provider) m_provider->hangUp();
  requestClose();
}

void CallScreenState::finishClosing() {
  // If another page came up meanwhile, going back would leave that one instead.
  if (Router::instance().currentPath() == QLatin1String("/call")) closeCallScreen();
}

void CallScreenState::closeCallScreen() {
  Router& router = Router::instance();
  if (!router.back()) router.go(QStringLiteral("/"));
}

}  // namespace diz::app

#include "moc_call_screen_state.cpp"  // NOLINT(bugprone-suspicious-include): moc output
