/*
 * Runs the key backup screen as a set of coroutines that the QML invokables start detached.
 * Setting up, renewing and restoring share one path: ask what is needed, work with the crypto
 * service, hand the key to the recovery code store, then call load() to read the resulting state
 * back. Questions go through m_prompt, one at a time, and a new key is shown through
 * m_keyPresenter. Each wait that is followed by member access has a guard.check() in between,
 * because the controller may have gone meanwhile. Failures end in reportError(), which also takes
 * the screen out of its busy state.
 */
#include "keys/key_backup_controller.h"

#include "backend/base/backend_errors.h"
#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/time_limited.h"
#include "backend/base/user_message_error.h"
#include "backend/services/crypto_service.h"
#include "backend/storage/preferences_store.h"
#include "log/debug_log.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

#include <QGuiApplication>

namespace diz::keys {

namespace {

// For wording that goes through translation; fixed() below skips it, so its texts appear in German
// whatever language is set.
QString t(const char16_t* german) { return ui::I18n::translate(QString::fromUtf16(german)); }
QString fixed(const char16_t* german) { return QString::fromUtf16(german); }

log::DebugLog& debugLog() { return log::DebugLog::instance(); }

// Fails both when no crypto getter is installed and when the getter yields null, so callers get a
// usable reference or an exception. Called inside their try blocks, which turns the exception into
// the error text on the screen.
backend::CryptoService& cryptoOrFail() {
  const auto crypto = KeyBackupServices::current().crypto;
  backend::CryptoService* service = crypto ? crypto() : nullptr;
  if (!service) throw backend::UserMessageError(ui::I18n::translate(QStringLiteral("Nicht angemeldet")));
  return *service;
}

accounts::RecoveryCodeStore codesOf() {
  const auto codes = KeyBackupServices::current().codes;
  if (!codes) throw backend::UserMessageError(ui::I18n::translate(QStringLiteral("Nicht angemeldet")));
  return codes();
}

// The hook is optional: without one this does nothing.
void clearPrompts() {
  if (const auto clear = KeyBackupServices::current().clearBackupPrompt) clear();
}

void snack(const QString& text) { ui::SnackBarHost::instance().show(text); }

}  // namespace

KeyBackupController::KeyBackupController(QObject* parent)
    : QObject(parent),
      m_prompt(std::make_unique<KeyBackupPrompt>()),
      m_keyPresenter(std::make_unique<RecoveryKeyPresenter>()) {
  // Both helpers' signals are passed on as this object's own, so a change in the prompt or the
  // presenter also makes bindings on the controller read again.
  connect(m_prompt.get(), &KeyBackupPrompt::changed, this, &KeyBackupController::changed);
  connect(m_keyPresenter.get(), &RecoveryKeyPresenter::changed, this, &KeyBackupController::changed);
}

// Members go in reverse order of declaration: m_lifetime first, m_prompt last. The prompt's
// destructor answers an open question with nothing, and a coroutine resumed by that has to meet
// guard.check() before it touches a member. Keep m_lifetime declared last.
KeyBackupController::~KeyBackupController() = default;

// The names are what QML compares against, so they must stay as they are. The return after the
// switch serves none and also a value outside the enum.
QString KeyBackupController::stateName() const {
  switch (m_backupState) {
    case backend::DizBackupState::ready: return QStringLiteral("ready");
    case backend::DizBackupState::locked: return QStringLiteral("locked");
    case backend::DizBackupState::none: break;
  }
  return QStringLiteral("none");
}

QString KeyBackupController::statusText() const {
  switch (m_backupState) {
    case backend::DizBackupState::ready: return t(u"Schlüsselsicherung ist aktiv");
    case backend::DizBackupState::locked: return t(u"Sicherung vorhanden — auf diesem Gerät noch nicht vollständig");
    case backend::DizBackupState::none: break;
  }
  return t(u"Keine Schlüsselsicherung eingerichtet");
}

// m_unifiedMarker is an optional, and an empty one also compares unequal to true. So a ready
// backup with a stored code still shows the line while the marker is unread or false; it goes only
// when the marker is true.
bool KeyBackupController::showsKeyUnknownLine() const { return m_ready && (!m_storedCode || m_unifiedMarker != true); }

// The property is declared CONSTANT, so QML is not told to read the map again: nothing in it may
// depend on the backup state. The keys are looked up by name from QML, where a renamed one would
// give undefined.
QVariantMap KeyBackupController::texts() const {
  return {
      {QStringLiteral("title"), t(u"Schlüsselsicherung")},
      {QStringLiteral("purposeTitle"), t(u"Wofür der Recovery-Code da ist")},
      {QStringLiteral("purpose"),
       t(u"Dein Konto hat keine E-Mail-Adresse. Wenn du dein Passwort vergisst, setzt du es auf der Anmeldeseite mit "
         u"deinem Recovery-Code neu.\n\nDer Recovery-Code ist der Schlüssel deiner Schlüsselsicherung — es gibt nur "
         u"diesen einen. Er öffnet deine verschlüsselten Nachrichten auf einem neuen Gerät und setzt dein Passwort "
         u"zurück.\n\nBewahre ihn dort auf, wo du ihn ohne dieses Gerät wiederfindest, etwa im Passwort-Manager oder "
         u"ausgedruckt.")},
      {QStringLiteral("keyUnknown"),
       t(u"Dieses Gerät kennt deinen Sicherungsschlüssel noch nicht. Gib ihn einmal zum Wiederherstellen ein — dann "
         u"gilt er auch für das Passwort.")},
      {QStringLiteral("noIdentity"),
       t(u"Dieses Gerät hat noch keine Signaturidentität. Bis es eine hat, gelten deine anderen Geräte hier als nicht "
         u"bestätigt: Schlüsselringe nimmt es von ihnen nur auf eine eigene Anfrage an, und ihr Abnehmen eines Anrufs "
         u"beendet das Klingeln hier nicht.")},
      {QStringLiteral("showCode"), t(u"Recovery-Code anzeigen")},
      {QStringLiteral("showCodeHint"), t(u"Auf diesem Gerät hinterlegt — hinter der Gerätesperre")},
      {QStringLiteral("whyTitle"), t(u"Warum ist das wichtig?")},
      {QStringLiteral("why"),
       t(u"Deine Nachrichten werden Ende-zu-Ende-verschlüsselt. Das bedeutet, nur du und deine Gesprächspartner "
         u"können sie lesen.\n\nDie Schlüssel dafür sind auf deinem Gerät gespeichert. Wenn du dein Gerät verlierst "
         u"oder die App neu installierst, sind alle verschlüsselten Nachrichten unwiederbringlich verloren.\n\nMit "
         u"der Schlüsselsicherung werden deine Schlüssel verschlüsselt auf dem Server gesichert. So kannst du sie auf "
         u"einem neuen Gerät wiederherstellen.")},
      {QStringLiteral("active"),
       t(u"Deine Schlüssel werden automatisch gesichert. Du kannst sie auf einem neuen Gerät mit deiner Passphrase "
         u"oder deinem Wiederherstellungsschlüssel wiederherstellen.")},
      {QStringLiteral("setUp"), t(u"Sicherung einrichten")},
      {QStringLiteral("renew"), fixed(u"Neuen Schlüssel erzeugen")},
      {QStringLiteral("restore"), t(u"Sicherung wiederherstellen")},
      {QStringLiteral("codeTitle"), t(u"Dein Recovery-Code")},
      {QStringLiteral("codeText"),
       t(u"Er stellt Konto-Zugang und verschlüsselte Nachrichten wieder her. Gib ihn niemandem weiter.")},
      {QStringLiteral("copy"), t(u"Kopieren")},
      {QStringLiteral("ok"), t(u"OK")},
      {QStringLiteral("keyTitle"), t(u"Wiederherstellungsschlüssel sichern")},
      {QStringLiteral("keyWarning"),
       t(u"Bewahren Sie diesen Schlüssel sicher auf! Ohne ihn können verschlüsselte Nachrichten nicht "
         u"wiederhergestellt werden.")},
      {QStringLiteral("hiddenTitle"), fixed(u"Ausgeblendet")},
      {QStringLiteral("hiddenText"),
       fixed(u"Der Schlüssel wurde ausgeblendet, weil die App im Hintergrund war. Hast du ihn nicht gesichert, "
             u"erzeuge einen neuen — er lässt sich nicht noch einmal anzeigen.")},
      {QStringLiteral("hiddenPlaceholder"), fixed(u"••••  ••••  ••••")},
  };
}

// Going busy drops the previous error, so an old failure does not stand beside a new attempt.
// Going idle leaves the error alone.
void KeyBackupController::setBusy(bool busy) {
  m_loading = busy;
  if (busy) m_errorText.reset();
  emit changed();
}

// The log gets the technical text and the screen the one meant for users. The step names the
// action in the log: "status" is recorded as "sicherung:status".
void KeyBackupController::reportError(const QString& step, const std::exception_ptr& error) {
  debugLog().recordFallback(QStringLiteral("sicherung:") + step, backend::errorText(error));
  m_errorText = ui::userErrorText(error);
  m_loading = false;
  emit changed();
}

// QML cannot await these coroutines, so each invokable starts one detached and returns without its
// result; the outcome reaches the screen through changed().
void KeyBackupController::start() { backend::startDetached(load()); }
void KeyBackupController::setUpBackup() { backend::startDetached(setUp()); }
void KeyBackupController::renewBackup() { backend::startDetached(renew()); }
void KeyBackupController::restoreFromKey() { backend::startDetached(restore()); }
void KeyBackupController::revealRecoveryCode() { backend::startDetached(showRecoveryCode()); }

// Reads four values one after another and keeps them in locals until all have arrived. If one read
// throws, the members keep the values of the last complete load, and the screen does not show a
// mix of old and new state.
QCoro::Task<void> KeyBackupController::load() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  setBusy(true);
  std::exception_ptr failure;
  try {
    backend::CryptoService& crypto = cryptoOrFail();
    const accounts::RecoveryCodeStore codes = codesOf();
    const backend::DizBackupState state = co_await crypto.backupState();
    guard.check();
    const backend::CryptoService::SigningStand signing = co_await crypto.signingStand();
    guard.check();
    accounts::RecoveryCodeStore markerStore = codes;
    const bool marker = co_await markerStore.hasUnifiedRecovery();
    guard.check();
    accounts::RecoveryCodeStore codeStore = codes;
    const std::optional<QString> code = co_await codeStore.readStoredRecoveryCode();
    guard.check();
    // From here on there is no wait, so all members change together before the one signal.
    // m_hasSigningIdentity steers renew(), while m_identityHere only drives the line about the
    // missing identity.
    m_backupState = state;
    m_ready = state == backend::DizBackupState::ready;
    m_hasSigningIdentity = signing.identity;
    m_identityHere = signing.heldHere;
    m_unifiedMarker = marker;
    m_storedCode = code;
    m_loading = false;
    emit changed();
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) reportError(QStringLiteral("status"), failure);
}

// Cancelling or entering only blanks ends this without a trace: the screen has not gone busy yet
// and no error is set.
QCoro::Task<void> KeyBackupController::restore() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::optional<QString> key = co_await askRecoveryKey();
  guard.check();
  if (!key || key->trimmed().isEmpty()) co_return;
  setBusy(true);
  std::exception_ptr failure;
  try {
    backend::CryptoService& crypto = cryptoOrFail();
    accounts::RecoveryCodeStore codes = codesOf();
    // The restore comes first. If it throws, the next call is skipped, so a key that did not
    // complete a restore is not adopted as the recovery code.
    co_await crypto.restoreBackup(*key);
    guard.check();
    co_await codes.adoptKeyAsRecoveryCode(*key, false);
    guard.check();
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    reportError(QStringLiteral("wiederherstellen"), failure);
    co_return;
  }
  // Busy ends before the message is shown; load() then sets it again while it reads the new state.
  m_loading = false;
  emit changed();
  clearPrompts();
  snack(t(u"Sicherung wiederhergestellt"));
  co_await load();
}

// Gives nullopt for a cancelled dialog and the text as typed for a confirmed one, which may be
// empty; restore() tests for that. No guard is needed after the wait, as no member is used there.
QCoro::Task<std::optional<QString>> KeyBackupController::askRecoveryKey() {
  KeyBackupPrompt::Request request;
  request.title = t(u"Sicherung wiederherstellen");
  request.text =
      t(u"Gib deinen Recovery-Kit-Code, deinen Wiederherstellungsschlüssel oder deine frühere Passphrase "
        u"ein — was davon passt, findet die App selbst.");
  request.hasField = true;
  request.fieldLabel = t(u"Wiederherstellungsschlüssel");
  request.multiLine = true;
  request.cancelLabel = t(u"Abbrechen");
  request.confirmLabel = t(u"OK");
  const KeyBackupPrompt::Answer answer = co_await m_prompt->ask(std::move(request));
  if (!answer.confirmed) co_return std::nullopt;
  co_return answer.text;
}

// Creates a backup without asking first, unlike renew(), which replaces an existing key. The key
// is declared outside the try block because it is shown after it, once both the backup and the
// adoption have gone through.
QCoro::Task<void> KeyBackupController::setUp() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  setBusy(true);
  std::exception_ptr failure;
  QString key;
  try {
    backend::CryptoService& crypto = cryptoOrFail();
    accounts::RecoveryCodeStore codes = codesOf();
    key = co_await crypto.renewBackup(std::nullopt);
    guard.check();
    co_await codes.adoptKeyAsRecoveryCode(key, false);
    guard.check();
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    reportError(QStringLiteral("einrichten"), failure);
    co_return;
  }
  m_loading = false;
  emit changed();
  clearPrompts();
  // Awaited before load(), so the state is read again only after the presentation of the key has
  // ended.
  co_await showRecoveryKey(key);
  guard.check();
  co_await load();
}

// Goes through up to three gates before a new key is made: the question, the owner check in
// confirmRenewal() and, if the identity is missing, its repair. Refusing any of them leaves the
// old key as it is, since renewBackup() comes after them all.
QCoro::Task<void> KeyBackupController::renew() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  KeyBackupPrompt::Request question;
  question.title = fixed(u"Neuen Schlüssel erzeugen?");
  // The flag comes from the last load() and is true until one has finished. It picks the wording
  // here and decides below whether the repair runs, so the user is told beforehand about the extra
  // sign-in step.
  question.text = m_hasSigningIdentity
                      ? fixed(
                            u"Du bekommst einen neuen Wiederherstellungsschlüssel und siehst ihn genau einmal.\n\nDer "
                            u"bisherige Schlüssel wird dabei ungültig — notiere den neuen, bevor du das Fenster "
                            u"schließt.")
                      : fixed(
                            u"Deiner Sicherung fehlt der Nachweis, dass dieses Konto zu dir gehört — sie kann gerade "
                            u"nicht arbeiten. Das wird zuerst in Ordnung gebracht; dazu bestätigst du dich einmal so, "
                            u"wie du dich anmeldest.\n\nDanach bekommst du einen neuen Wiederherstellungsschlüssel und "
                            u"siehst ihn genau einmal. Der bisherige wird dabei ungültig — notiere den neuen, bevor du "
                            u"das Fenster schließt.");
  question.cancelLabel = t(u"Abbrechen");
  question.confirmLabel = fixed(u"Neuen Schlüssel erzeugen");
  question.destructive = true;
  const KeyBackupPrompt::Answer asked = co_await m_prompt->ask(std::move(question));
  guard.check();
  if (!asked.confirmed) co_return;
  const bool confirmed = co_await confirmRenewal();
  guard.check();
  if (!confirmed) co_return;
  // The repair has to succeed before the renewal starts. On false it has already shown its own
  // error or notice, or the user cancelled, so nothing more is reported here.
  if (!m_hasSigningIdentity) {
    const bool repaired = co_await repairSigningIdentity();
    guard.check();
    if (!repaired) co_return;
  }
  setBusy(true);
  debugLog().note(QStringLiteral("Sicherung erneuern: Knopf gedrückt"));
  std::exception_ptr failure;
  QString key;
  try {
    backend::CryptoService& crypto = cryptoOrFail();
    accounts::RecoveryCodeStore codes = codesOf();
    // The wait is bounded by kRenewLimit, 90 seconds, handed over as 90000 milliseconds. When no
    // key arrives in time the optional is empty, which becomes an exception below and so takes the
    // same path as any other failure.
    QCoro::Task<std::optional<QString>> limited =
        backend::awaitWithin(crypto.renewBackup(std::nullopt), crypto.functions().clock,
                             std::chrono::duration_cast<std::chrono::milliseconds>(kRenewLimit));
    const std::optional<QString> made = co_await std::move(limited);
    guard.check();
    if (!made)
      throw backend::UserMessageError(QStringLiteral("Die Sicherung antwortet nicht. Bitte später erneut versuchen."));
    key = *made;
    debugLog().note(QStringLiteral("Sicherung erneuern: Code steht"));
    // Reached only with a key in hand; if adopting it throws, the catch below leads to the error
    // text and the key is not presented.
    co_await codes.adoptKeyAsRecoveryCode(key, true);
    guard.check();
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    reportError(QStringLiteral("erneuern"), failure);
    co_return;
  }
  m_loading = false;
  emit changed();
  co_await showRecoveryKey(key);
  guard.check();
  co_await load();
}

// Blanks around the word and its case do not matter: " erneuern " is trimmed and raised to
// "ERNEUERN" and passes, while "erneuer" does not.
bool KeyBackupController::isRenewalWord(const QString& text) {
  return text.trimmed().toUpper() == QLatin1String("ERNEUERN");
}

// Uses the device's own check if there is one, and the typed word otherwise. A failed device check
// ends in false and does not fall back to typing, so the weaker way is open only where the
// stronger one is unavailable.
QCoro::Task<bool> KeyBackupController::confirmRenewal() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const KeyBackupServices& services = KeyBackupServices::current();
  // Both functions are copied before the first wait, so the calls below do not depend on what the
  // services hold by then.
  const auto canCheck = services.canAuthenticate;
  const auto check = services.authenticate;
  bool checkable = false;
  if (canCheck) {
    checkable = co_await canCheck();
    guard.check();
  }
  if (checkable && check) {
    const bool passed = co_await check(fixed(u"Neuen Wiederherstellungsschlüssel erzeugen"));
    guard.check();
    if (!passed) snack(t(u"Authentifizierung fehlgeschlagen"));
    co_return passed;
  }
  KeyBackupPrompt::Request request;
  request.title = fixed(u"Bitte bestätigen");
  request.text = fixed(
      u"Dieses Gerät kann dich nicht per Fingerabdruck oder Gesicht erkennen. Tippe zur Bestätigung "
      u"ERNEUERN ein.");
  request.hasField = true;
  request.fieldHint = fixed(u"ERNEUERN");
  request.cancelLabel = t(u"Abbrechen");
  request.confirmLabel = fixed(u"Bestätigen");
  // After this wait only the local answer and a static function are used, which is why no guard
  // check follows.
  const KeyBackupPrompt::Answer answer = co_await m_prompt->ask(std::move(request));
  co_return answer.confirmed&& isRenewalWord(answer.text);
}

// Tries up to two ways to renew the signing key: without a password, then with one if the service
// asks for it. A refusal that names interactive authentication is put off to the next sign-in
// instead. True means renew() may go on; false means the user has cancelled or has been told.
QCoro::Task<bool> KeyBackupController::repairSigningIdentity() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  setBusy(true);
  std::exception_ptr failure;
  bool needsPassword = false;
  try {
    backend::CryptoService& crypto = cryptoOrFail();
    const QString result = co_await crypto.renewSigningKey();
    guard.check();
    debugLog().note(QStringLiteral("Reparatur: ") + result);
    // The screen stays busy on success, because renew() goes straight on with its own work.
    co_return true;
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (const backend::KeyResetNeedsPasswordError&) {
    // Only noted here, since C++ does not allow co_await inside a catch handler and asking for the
    // password needs one.
    needsPassword = true;
  } catch (...) {
    failure = std::current_exception();
  }
  if (needsPassword) {
    // Busy is lifted while the password dialog is open and set again for the second attempt.
    // Cancelling therefore leaves an idle screen without an error.
    m_loading = false;
    emit changed();
    const std::optional<QString> password = co_await askPassword();
    guard.check();
    if (!password) co_return false;
    setBusy(true);
    try {
      backend::CryptoService& crypto = cryptoOrFail();
      const QString result = co_await crypto.renewSigningKey(*password);
      guard.check();
      debugLog().note(QStringLiteral("Reparatur: ") + result);
      co_return true;
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      failure = std::current_exception();
    }
    // A failure of the second attempt is reported as it is; it does not reach the deferral below,
    // which handles only the attempt without a password.
    reportError(QStringLiteral("signatur"), failure);
    co_return false;
  }
  // The case is recognised by the wording of the error text, so a change in that wording would
  // send it to the plain error report at the end.
  if (backend::errorText(failure).contains(QStringLiteral("User-Interactive Authentication"))) {
    // Leaves a mark under the crypto service's own key. The preferences are optional, and without
    // them no mark is stored.
    if (const std::shared_ptr<backend::PreferencesStore> preferences = KeyBackupServices::current().preferences) {
      preferences->setBool(backend::CryptoService::kPendingRenewalKey, true);
    }
    debugLog().note(QStringLiteral("Reparatur: für die nächste Anmeldung vorgemerkt"));
    m_loading = false;
    emit changed();
    KeyBackupPrompt::Request notice;
    notice.title = fixed(u"Wird beim nächsten Anmelden erledigt");
    notice.text = fixed(
        u"Der Server erlaubt diesen Schritt nur unmittelbar nach einer Anmeldung.\n\nDu musst nichts "
        u"weiter tun: Melde dich irgendwann ab und wieder an — danach kannst du den neuen Schlüssel "
        u"erzeugen.");
    // With no cancelLabel set, the prompt is a notice with a single button, and its answer is
    // ignored: the renewal ends here either way.
    notice.confirmLabel = fixed(u"Verstanden");
    co_await m_prompt->ask(std::move(notice));
    co_return false;
  }
  reportError(QStringLiteral("signatur"), failure);
  co_return false;
}

// Cancelling and confirming with nothing but blanks both give nullopt, so repairSigningIdentity()
// does not call the service with an empty password.
QCoro::Task<std::optional<QString>> KeyBackupController::askPassword() {
  KeyBackupPrompt::Request request;
  request.title = fixed(u"Dein Passwort");
  request.text =
      fixed(u"Zur Sicherheit fragt der Server noch einmal nach — es ist dasselbe Passwort, mit dem du dich anmeldest.");
  request.hasField = true;
  request.fieldLabel = fixed(u"Passwort");
  request.obscured = true;
  request.cancelLabel = t(u"Abbrechen");
  request.confirmLabel = fixed(u"Weiter");
  const KeyBackupPrompt::Answer answer = co_await m_prompt->ask(std::move(request));
  const QString password = answer.text.trimmed();
  if (!answer.confirmed || password.isEmpty()) co_return std::nullopt;
  co_return password;
}

// Takes the key by value and moves it into the presenter, so this coroutine keeps no second copy
// for the time it is shown.
QCoro::Task<void> KeyBackupController::showRecoveryKey(QString key) {
  co_await m_keyPresenter->present(std::move(key));
}

// Reads the key from the presenter and not from the coroutine that made it; once the presenter
// holds none, the button does nothing.
void KeyBackupController::copyNewKey() {
  const QString key = m_keyPresenter->key();
  if (key.isEmpty()) return;
  if (const auto copy = KeyBackupServices::current().copySecret) backend::startDetached(copy(key));
  snack(fixed(u"Kopiert — die Zwischenablage wird nach einer Minute geleert. Fuege ihn jetzt ein."));
}

// Without an owner check or a stored code this ends silently: the code is not shown unchecked, and
// there is no typed word as in confirmRenewal(). A failed check also leaves the screen unchanged.
QCoro::Task<void> KeyBackupController::showRecoveryCode() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const auto check = KeyBackupServices::current().authenticate;
  if (!check || !m_storedCode) co_return;
  const bool passed = co_await check(t(u"Recovery-Code anzeigen"));
  guard.check();
  // The code is tested a second time because a load() may have finished during the check and
  // replaced it with nothing; reading an empty optional would be undefined behaviour.
  if (!passed || !m_storedCode) co_return;
  m_shownCode = *m_storedCode;
  emit changed();
}

// Works on the shown copy and not on m_storedCode, so copying is possible only after the owner
// check has passed and until the dialog is closed.
void KeyBackupController::copyShownCode() {
  if (m_shownCode.isEmpty()) return;
  // Cleared again after a minute, unlike a plain copy.
  if (const auto copy = KeyBackupServices::current().copySecret) backend::startDetached(copy(m_shownCode));
  snack(t(u"Code kopiert"));
}

// Empties only the shown copy. m_storedCode stays, so the code can be shown again, but only
// through another owner check. A second call finds nothing to clear and emits no signal.
void KeyBackupController::closeShownCode() {
  if (m_shownCode.isEmpty()) return;
  m_shownCode.clear();
  emit changed();
}

}  // namespace diz::keys

#include "moc_key_backup_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
