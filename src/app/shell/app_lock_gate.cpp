/*
 * Decides whether the routed app may be seen, from two flags: m_locked, which a passed check or a
 * fresh sign-in clears, and m_covered, which also goes on return to the foreground. Lifecycle,
 * settings and session signals feed them, and changed() makes the bound properties read again.
 * Both flags count only while lockEnabled() holds. The check runs as a detached coroutine in
 * unlockAppLock; m_unlocking keeps it to one at a time and stops the prompt's own focus loss from
 * counting as time away.
 */
#include "app/shell/app_lock_gate.h"

#include "app/start/app_settings_controller.h"
#include "app/start/session_controller.h"
#include "backend/base/detached_task.h"
#include "ui/i18n.h"

namespace diz::app {

AppLockGate::AppLockGate(AppLifecycle& lifecycle, Parts parts, QObject* parent)
    : QObject(parent), m_parts(std::move(parts)) {
  m_lifecycleConnection = connect(&lifecycle, &AppLifecycle::stateChanged, this,
                                  [this](LifecycleState state) { onLifecycleChanged(state); });
  if (m_parts.settings) {
    m_settingsConnection = connect(m_parts.settings.data(), &AppSettingsController::changed, this, [this] {
      // The settings may load after the gate was shown, so their notice tries the first prompt
      // again.
      scheduleFirstPrompt();
      emit changed();
    });
  }
  if (m_parts.session) {
    m_sessionConnection =
        connect(m_parts.session.data(), &SessionController::changed, this, [this] { onSessionChanged(); });
    m_freshSignInConnection =
        connect(m_parts.session.data(), &SessionController::signedInAfresh, this, [this] { onFreshSignIn(); });
  }
}

AppLockGate::~AppLockGate() {
  // Cut here and not left to QObject's destructor, which runs only after the members these
  // handlers use are gone.
  QObject::disconnect(m_lifecycleConnection);
  QObject::disconnect(m_settingsConnection);
  QObject::disconnect(m_sessionConnection);
  QObject::disconnect(m_freshSignInConnection);
}

bool AppLockGate::isSignedIn() const { return !m_parts.signedIn || m_parts.signedIn(); }

// A change of the session never opens the lock: the user id arrives only once the mirror opened,
// which may be long after the start. Signed out there is nothing to guard, and the next account
// signs in afresh; signed in, the first prompt comes once the lock applies.
void AppLockGate::onSessionChanged() {
  if (!isSignedIn()) {
    // This does not hide the sign-in, because lockEnabled() is false while signed out. It makes
    // the next session start locked until a fresh sign-in or a passed check.
    m_locked = true;
    m_covered = false;
    m_awaySince.reset();
    dismissOpenPrompt();
  }
  scheduleFirstPrompt();
  emit changed();
}

// The sign-in flow just proved the password.
void AppLockGate::onFreshSignIn() {
  m_locked = false;
  m_covered = false;
  m_awaySince.reset();
  // The dismissed prompt answers cancelled, and unlockAppLock never sets m_locked, so the gate
  // stays open.
  dismissOpenPrompt();
  emit changed();
}

void AppLockGate::dismissOpenPrompt() {
  if (!m_unlocking) return;
  // The local copy keeps the callable alive even if the call ends up destroying the gate.
  if (const auto dismiss = m_parts.dismissPrompt) dismiss();
}

// Without a settings controller there is no lock setting: the app shows.
bool AppLockGate::settingsLoaded() const { return !m_parts.settings || m_parts.settings->isLoaded(); }

bool AppLockGate::lockEnabled() const {
  return m_parts.settings && m_parts.settings->isLoaded() && m_parts.settings->settings().biometricLockEnabled &&
         isSignedIn();
}

bool AppLockGate::showsApp() const {
  // Whether the lock is on is not known yet, so the app stays hidden.
  if (!settingsLoaded()) return false;
  return !lockEnabled() || (!m_locked && !m_covered);
}

void AppLockGate::setShown(bool shown) {
  if (m_shown == shown) return;
  m_shown = shown;
  scheduleFirstPrompt();
  emit changed();
}

// Prompts once in the gate's life, as m_promptScheduled is not cleared again. Showing the gate,
// the settings and the session may therefore all call this in whatever order they get ready; the
// first call that meets every condition wins. Later prompts come from a resume or from unlock().
void AppLockGate::scheduleFirstPrompt() {
  if (m_promptScheduled || !m_shown || !lockEnabled() || !m_locked) return;
  m_promptScheduled = true;
  // After the frame that shows the cover.
  m_parts.clock.callLater(std::chrono::milliseconds(0), this, [this] { unlock(); });
}

void AppLockGate::onLifecycleChanged(LifecycleState state) {
  if (!m_shown || !lockEnabled()) return;
  switch (state) {
    case LifecycleState::detached: return;
    case LifecycleState::inactive:
    case LifecycleState::hidden:
    case LifecycleState::paused:
      // The prompt itself takes the focus: neither a cover nor time away.
      if (m_unlocking) return;
      // A locked app is hidden already, so only an open one needs the cover.
      if (!m_covered && !m_locked) {
        m_covered = true;
        emit changed();
      }
      // Inactive, hidden and paused can follow one another; only the first sets the time, or the
      // absence would be measured too short.
      if (!m_awaySince) m_awaySince = m_parts.clock.now();
      return;
    case LifecycleState::resumed: break;
  }
  // A focus change made by the prompt leaves m_awaySince empty and so counts as 0 ms.
  const qint64 awayMs = m_awaySince ? m_awaySince->msecsTo(m_parts.clock.now()) : 0;
  m_awaySince.reset();
  // The division drops the fraction: 5999 ms away give 5 and keep the app open, 6000 ms give 6 and
  // lock it.
  if (awayMs / 1000 > kGraceSeconds) {
    if (const auto forget = m_parts.forgetConfirmedSpaces) forget();
    m_locked = true;
    m_covered = false;
    emit changed();
    unlock();
  } else if (m_locked) {
    // Still locked after a short absence, for example after a cancelled prompt: ask again. If a
    // prompt is still open, unlock() returns without a second one.
    m_covered = false;
    emit changed();
    unlock();
  } else if (m_covered) {
    m_covered = false;
    emit changed();
  }
}

void AppLockGate::unlock() { backend::startDetached(unlockAppLock()); }

QCoro::Task<void> AppLockGate::unlockAppLock() {
  if (m_unlocking) co_return;
  // Taken before the first suspension and checked before members are used again, since the gate
  // may go while the prompt is open.
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_unlocking = true;
  m_statusText.clear();
  emit changed();
  // The copy lives in the coroutine's frame, so the callable lasts as long as the wait for its
  // answer.
  const auto authenticate = m_parts.authenticate;
  Outcome outcome = Outcome::unavailable;
  try {
    if (authenticate) outcome = co_await authenticate(reasonText());
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // A failed check counts as no check, so m_locked keeps its value.
    outcome = Outcome::unavailable;
  }
  guard.check();
  // A confirmation that arrives after the gate stopped being shown does not open it.
  if (outcome == Outcome::confirmed && m_shown) {
    m_locked = false;
    m_covered = false;
  }
  m_statusText = outcomeText(outcome);
  m_unlocking = false;
  emit changed();
}

QString AppLockGate::reasonText() {
  return ui::I18n::pickLocalized(
      ui::I18n::languageMap({u"Bitte bestätige deine Identität", u"Please verify your identity",
                             u"Bevestig je identiteit", u"Veuillez confirmer votre identité", u"Confirma tu identidad",
                             u"Conferma la tua identità", u"Confirme a sua identidade"}));
}

QString AppLockGate::switchTitle() {
  return ui::I18n::pickLocalized(
      ui::I18n::languageMap({u"App-Sperre", u"App lock", u"App-vergrendeling", u"Verrouillage de l’app",
                             u"Bloqueo de la app", u"Blocco dell’app", u"Bloqueio da app"}));
}

QString AppLockGate::switchSubtitle() {
  return ui::I18n::pickLocalized(ui::I18n::languageMap(
      {u"Zum Entsperren fragt die App nach deinem Kontopasswort", u"To unlock, the app asks for your account password",
       u"Om te ontgrendelen vraagt de app om je accountwachtwoord",
       u"Pour déverrouiller, l’app demande le mot de passe de ton compte",
       u"Para desbloquear, la app pide la contraseña de tu cuenta",
       u"Per sbloccare, l’app chiede la password del tuo account",
       u"Para desbloquear, a app pede a palavra-passe da sua conta"}));
}

QString AppLockGate::outcomeText(Outcome outcome) {
  switch (outcome) {
    case Outcome::confirmed:
    case Outcome::cancelled: return {};
    case Outcome::refused: return ui::I18n::translate(QStringLiteral("Passwort falsch. Die App bleibt gesperrt."));
    case Outcome::unreachable:
      return ui::I18n::translate(
          QStringLiteral("Server nicht erreichbar. Ohne Prüfung des Passworts bleibt die App gesperrt."));
    case Outcome::unavailable:
      return ui::I18n::translate(
          QStringLiteral("Dieses Konto kann hier nicht geprüft werden. Die App bleibt gesperrt."));
  }
  return {};
}

}  // namespace diz::app

#include "moc_app_lock_gate.cpp"  // NOLINT(bugprone-suspicious-include): moc output
