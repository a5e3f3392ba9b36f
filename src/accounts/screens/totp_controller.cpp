/*
 * Drives the second-factor screen on top of a TotpScreenState: it picks the view, words the
 * errors, filters the typed code and starts the state's requests. Each request gets its client
 * from a function handed to the state, so the access token is read only when a request needs it.
 * The state's change signal is forwarded as changed(), on which QML reads all properties again,
 * texts included. Copying the secret is the one asynchronous step run here and not in the state,
 * and therefore has its own lifetime guard.
 */
#include "accounts/screens/totp_controller.h"

#include "accounts/screens/inline_texts.h"
#include "accounts/server/account_server.h"
#include "accounts/twofactor/totp_code_entry.h"
#include "backend/base/detached_task.h"
#include "backend/base/user_message_error.h"
#include "ui/i18n.h"

namespace diz::accounts {

TotpController::TotpController(QObject* parent) : TotpController(currentAccountTools(), parent) {}

// The tools are completed and stored first, since the client function takes its server and hooks
// from them. It captures copies and not the controller, so it needs nothing of this object when it
// is called.
TotpController::TotpController(AccountTools tools, QObject* parent)
    : QObject(parent), m_tools(withAppDefaults(std::move(tools), this)) {
  // The client is made at each request with the token of that moment; without an account
  // server or a token the request fails, which the state shows as its failure.
  TotpScreenState::ClientSource client = [server = m_tools.server, hooks = m_tools.hooks] {
    if (!server) throw backend::UserMessageError(QStringLiteral("Nicht angemeldet"));
    return TotpClient(*server, requireAccessToken(hooks.token()));
  };
  m_state = std::make_unique<TotpScreenState>(std::move(client));
  connect(m_state.get(), &TotpScreenState::changed, this, &TotpController::changed);
}

// The order decides: an enabled second factor shows "active" even if a secret is still held. The
// set-up view needs both secret and URI; with just one of them the result is "intro".
QString TotpController::view() const {
  if (m_state->enabled()) return QStringLiteral("active");
  if (m_state->secret() && m_state->uri()) return QStringLiteral("setup");
  return QStringLiteral("intro");
}

// Turns the state's failure into a text in the current language. The state's text only serves to
// tell two cases apart: the invalid code gets its own wording, and every other failure gets the
// general one, so the original message is not shown.
QString TotpController::errorText() const {
  const std::optional<QString> text = m_state->errorText();
  if (!text) return {};
  if (*text == TotpScreenState::invalidCodeText()) {
    // The entries stand in a fixed order: German, English, Dutch, French, Spanish, Italian,
    // Portuguese. A new or changed list must keep it, because only the position tells the
    // languages apart.
    return inlineText({u"Ungültiger Code. Bitte versuche es erneut.", u"Invalid code. Please try again.",
                       u"Ongeldige code. Probeer het opnieuw.", u"Code invalide. Réessaie.",
                       u"Código no válido. Inténtalo de nuevo.", u"Codice non valido. Riprova.",
                       u"Código inválido. Tente novamente."});
  }
  return inlineText({u"Ein Fehler ist aufgetreten. Bitte versuche es erneut.", u"An error occurred. Please try again.",
                     u"Er is een fout opgetreden. Probeer het opnieuw.", u"Une erreur s’est produite. Réessaie.",
                     u"Se ha producido un error. Inténtalo de nuevo.", u"Si è verificato un errore. Riprova.",
                     u"Ocorreu um erro. Tente novamente."});
}

// Takes the raw content of the field and hands only its digits to the state. With "12345" kept,
// typing "12345a" gives "12345" again: the state is left alone, but the field still shows the
// letter until it reads the property anew.
void TotpController::setCode(const QString& typed) {
  const QString digits = TotpCodeEntry::digitsOf(typed);
  if (digits == m_state->code()) {
    // The field may hold more than was kept: it is told to show what was kept.
    emit changed();
    return;
  }
  m_state->setCode(digits);
}

// Built anew at each read, so the texts follow the language of that moment. The keys are what the
// QML side looks up, so renaming one here breaks its binding without a compile error.
QVariantMap TotpController::texts() const {
  const QString deactivate = inlineText({u"2FA deaktivieren", u"Disable 2FA", u"2FA uitschakelen", u"Désactiver la 2FA",
                                         u"Desactivar 2FA", u"Disattiva 2FA", u"Desativar 2FA"});
  return {
      {QStringLiteral("title"),
       inlineText({u"Zwei-Faktor-Authentifizierung", u"Two-Factor Authentication", u"Tweestapsverificatie",
                   u"Authentification à deux facteurs", u"Autenticación de dos factores",
                   u"Autenticazione a due fattori", u"Autenticação de dois fatores"})},
      {QStringLiteral("activeTitle"),
       inlineText({u"2FA ist aktiviert", u"2FA is enabled", u"2FA is ingeschakeld", u"La 2FA est activée",
                   u"2FA está activada", u"2FA è attiva", u"2FA está ativada"})},
      {QStringLiteral("activeText"),
       inlineText({u"Dein Konto ist durch einen zweiten Faktor geschützt.",
                   u"Your account is protected by a second factor.", u"Je account is beschermd met een tweede factor.",
                   u"Ton compte est protégé par un second facteur.", u"Tu cuenta está protegida por un segundo factor.",
                   u"Il tuo account è protetto da un secondo fattore.",
                   u"A sua conta está protegida por um segundo fator."})},
      {QStringLiteral("deactivate"), deactivate},
      {QStringLiteral("introText"),
       inlineText({u"Schütze dein Konto mit einem zeitbasierten Einmalpasswort (TOTP) aus einer Authenticator-App.",
                   u"Protect your account with a time-based one-time password (TOTP) from an authenticator app.",
                   u"Bescherm je account met een tijdgebonden eenmalig wachtwoord (TOTP) uit een authenticator-app.",
                   u"Protège ton compte avec un mot de passe à usage unique basé sur le temps (TOTP) d’une application "
                   u"d’authentification.",
                   u"Protege tu cuenta con una contraseña de un solo uso basada en el tiempo (TOTP) de una app de "
                   u"autenticación.",
                   u"Proteggi il tuo account con una password monouso basata sul tempo (TOTP) di un’app di "
                   u"autenticazione.",
                   u"Proteja a sua conta com uma palavra-passe de uso único baseada no tempo (TOTP) de uma app de "
                   u"autenticação."})},
      {QStringLiteral("setUp"), inlineText({u"2FA einrichten", u"Set up 2FA", u"2FA instellen", u"Configurer la 2FA",
                                            u"Configurar 2FA", u"Configura 2FA", u"Configurar 2FA"})},
      {QStringLiteral("scan"),
       inlineText({u"QR-Code mit Authenticator-App scannen", u"Scan the QR code with your authenticator app",
                   u"Scan de QR-code met je authenticator-app",
                   u"Scanne le code QR avec ton application d’authentification",
                   u"Escanea el código QR con tu app de autenticación",
                   u"Scansiona il codice QR con la tua app di autenticazione",
                   u"Leia o código QR com a sua app de autenticação"})},
      {QStringLiteral("enterCode"), inlineText({u"Code eingeben", u"Enter Code", u"Code invoeren", u"Saisir le code",
                                                u"Introducir código", u"Inserisci codice", u"Introduzir código"})},
      {QStringLiteral("confirmCode"),
       inlineText({u"Code bestätigen", u"Verify Code", u"Code bevestigen", u"Vérifier le code", u"Verificar código",
                   u"Verifica codice", u"Verificar código"})},
      {QStringLiteral("activate"), inlineText({u"2FA aktivieren", u"Enable 2FA", u"2FA inschakelen", u"Activer la 2FA",
                                               u"Activar 2FA", u"Attiva 2FA", u"Ativar 2FA"})},
      {QStringLiteral("copy"), ui::I18n::translate(QStringLiteral("Kopieren"))},
  };
}

// The flag is set before the load begins, so a second call does nothing even while the first load
// is still running. It is not reset, so a failed load is not repeated by calling this again.
void TotpController::start() {
  if (m_started) return;
  m_started = true;
  backend::startDetached(m_state->loadStatus());
}

void TotpController::startSetup() { backend::startDetached(m_state->startSetup()); }

void TotpController::enable() { backend::startDetached(m_state->enable()); }

// A direct call without a detached task, unlike its neighbours: it has finished when it returns.
// The request itself is made by disable().
void TotpController::askForRemovalCode() { m_state->askForRemovalCode(); }

void TotpController::disable() { backend::startDetached(m_state->disable()); }

// secret() is empty while the state holds none; then nothing is copied and no snack bar appears.
void TotpController::copySecret() {
  const QString secret = this->secret();
  if (secret.isEmpty()) return;
  backend::startDetached(copy(secret));
}

// Everything needed after the suspension is taken into locals first, because the controller may be
// destroyed while the copy is awaited. The secret is a parameter by value for the same reason: it
// lives in the coroutine's frame and not in the caller's.
QCoro::Task<void> TotpController::copy(QString secret) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::function<QCoro::Task<void>(QString)> copySecret = m_tools.copySecret;
  const ScreenHooks hooks = m_tools.hooks;
  // Never the plain clipboard: the secret copy clears it again.
  if (copySecret) co_await copySecret(std::move(secret));
  // Must stay between the awaited copy and the snack bar: it is the check of whether the
  // controller still lives once the coroutine resumes.
  guard.check();
  hooks.showSnackBar(ui::I18n::translate(QStringLiteral("Kopieren")));
}

}  // namespace diz::accounts

#include "moc_totp_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
